// The spectrum frame's accelerator keys: each key runs its command as the menu item would, on the
// spectrum window the user works in and only while the command is enabled. The function keys
// belong to the main window, so that they act wherever the focus is inside it (a dock bar too) but
// not in a modal dialog; an MDI child's own window keys would need the focus inside the child.
// While no spectrum window is the active one the keys are off, so that they reach the window the
// user works in (another module's window has keys and fields of its own).
// Escape resets the sipper only while the tool bar shows one, and only from the window itself, so
// that it keeps its ordinary meaning otherwise.
#include "Spectro/Spectrum/Window/SpectrumChildFrame.h"

#include "Spectro/Spectrum/Window/WindowStrings.h"

#include <QMdiArea>
#include <QShortcut>

namespace Spectrum {

namespace {

struct Accelerator {
    QKeyCombination key;
    UINT command;
};
const Accelerator kAccelerators[] = {
    {QKeyCombination(Qt::Key_F6), ID_AUTO_ZERO},
    {QKeyCombination(Qt::Key_F7), ID_BASELINE},
    {QKeyCombination(Qt::Key_F8), ID_GOTO_WAVELENGTH},
    {QKeyCombination(Qt::Key_F9), ID_START},
    {QKeyCombination(Qt::Key_F10), ID_STOP},
    {QKeyCombination(Qt::Key_F11), CSpectrumDoc::ID_ACCESSORY_F11_COMMAND},
    {QKeyCombination(Qt::Key_F12), CSpectrumDoc::ID_ACCESSORY_F12_COMMAND},
    {QKeyCombination(Qt::CTRL, Qt::Key_F12), CSpectrumDoc::ID_ACCESSORY_RESET_COMMAND},
};

// The spectrum windows of one main window share one set of keys.
const char kKeysName[] = "spectrumAccelerators";

void enableKeys(QWidget* host, const QMdiArea& area)
{
    // A hidden frame may stay the area's active one; it is not the window the user works in.
    auto* frame = qobject_cast<CSpectrumChildFrame*>(area.activeSubWindow());
    const bool on = frame && !frame->isHidden();
    for (QShortcut* key :
         host->findChildren<QShortcut*>(QLatin1String(kKeysName), Qt::FindDirectChildrenOnly))
        key->setEnabled(on);
}

} // namespace

void CSpectrumChildFrame::installAccelerators()
{
    QMdiArea* area = mdiArea();
    QWidget* host = area ? area->window() : this;
    if (!host->findChild<QShortcut*>(QLatin1String(kKeysName), Qt::FindDirectChildrenOnly)) {
        QPointer<QMdiArea> keysArea(area);
        for (const Accelerator& a : kAccelerators) {
            auto* shortcut = new QShortcut(QKeySequence(a.key), host);
            shortcut->setObjectName(QLatin1String(kKeysName));
            shortcut->setContext(Qt::WindowShortcut);
            const UINT command = a.command;
            connect(shortcut, &QShortcut::activated, host, [host, keysArea, command] {
                auto* frame = qobject_cast<CSpectrumChildFrame*>(
                    keysArea ? static_cast<QWidget*>(keysArea->activeSubWindow()) : host);
                // A hidden frame may stay the area's active one; it is not the window the user
                // works in.
                if (frame && frame->isVisible())
                    frame->OnCommand(command);
            });
        }
        if (area)
            connect(area, &QMdiArea::subWindowActivated, host, [host, keysArea] {
                if (keysArea)
                    enableKeys(host, *keysArea);
            });
    }
    updateAcceleratorKeys();

    m_escapeShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_escapeShortcut->setContext(Qt::WindowShortcut);
    m_escapeShortcut->setEnabled(false);
    connect(m_escapeShortcut, &QShortcut::activated, this, [this] {
        if (isActiveFrame() || !mdiArea())
            OnCommand(CSpectrumDoc::ID_RESET_SIPPER_COMMAND);
    });
}

void CSpectrumChildFrame::updateAcceleratorKeys()
{
    if (QMdiArea* area = mdiArea())
        enableKeys(area->window(), *area);
}

void CSpectrumChildFrame::updateEscapeKey()
{
    CSpectrumDoc* doc = GetSpectrumDoc();
    if (m_escapeShortcut)
        m_escapeShortcut->setEnabled(doc && doc->GetAccessoryShown() == CSpectrumDoc::AccessorySipper);
}

} // namespace Spectrum
