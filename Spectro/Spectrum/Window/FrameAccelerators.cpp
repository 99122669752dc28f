// The spectrum frame's accelerator keys: each key runs its command as the menu item would, only
// while the frame is the one the user works in and the command is enabled. Escape resets the
// sipper only while the tool bar shows one, so that it keeps its ordinary meaning otherwise.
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
    {QKeyCombination(Qt::Key_Escape), CSpectrumDoc::ID_RESET_SIPPER_COMMAND},
};

} // namespace

void CSpectrumChildFrame::installAccelerators()
{
    for (const Accelerator& a : kAccelerators) {
        auto* shortcut = new QShortcut(QKeySequence(a.key), this);
        shortcut->setContext(Qt::WindowShortcut);
        const UINT command = a.command;
        connect(shortcut, &QShortcut::activated, this, [this, command] {
            if (isActiveFrame() || !mdiArea())
                OnCommand(command);
        });
        if (a.command == CSpectrumDoc::ID_RESET_SIPPER_COMMAND) {
            m_escapeShortcut = shortcut;
            shortcut->setEnabled(false);
        }
    }
}

void CSpectrumChildFrame::updateEscapeKey()
{
    CSpectrumDoc* doc = GetSpectrumDoc();
    if (m_escapeShortcut)
        m_escapeShortcut->setEnabled(doc && doc->GetAccessoryShown() == CSpectrumDoc::AccessorySipper);
}

} // namespace Spectrum
