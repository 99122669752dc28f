// The photometric window's accelerator keys: each key runs its command as the menu item or tool
// button would, on the photometric window the user works in and only while the command is
// enabled. The keys belong to the main window, so that they act wherever the focus is inside it
// but not in a modal dialog; while no photometric window is the active one they are off, so that
// another module's window keeps its own keys.
#include "Spectro/Photometric/Window/PhotoChildFrame.h"

#include "Container/Interfaces/CmdUI.h"
#include "Spectro/Photometric/Document/PhotoInstrumentCommands.h"
#include "Spectro/Photometric/Window/WindowStrings.h"

#include <QMdiArea>
#include <QShortcut>

namespace Photometric {

namespace {

struct Accelerator {
    QKeyCombination key;
    UINT command;
};
const Accelerator kAccelerators[] = {
    {QKeyCombination(Qt::Key_F5), ID_CELL_BLANK},
    {QKeyCombination(Qt::Key_F6), ID_AUTO_ZERO},
    {QKeyCombination(Qt::Key_F7), ID_BASELINE},
    {QKeyCombination(Qt::Key_F8), ID_GOTO_WAVELENGTH},
    {QKeyCombination(Qt::Key_F9), ID_READ},
    {QKeyCombination(Qt::Key_F10), ID_STOP},
    {QKeyCombination(Qt::Key_F11), CPhotoInstrumentCommands::ID_ACCESSORY_F11},
    {QKeyCombination(Qt::Key_F12), CPhotoInstrumentCommands::ID_ACCESSORY_F12},
    {QKeyCombination(Qt::CTRL, Qt::Key_F12), CPhotoInstrumentCommands::ID_ACCESSORY_CTRL_F12},
};

// The photometric windows of one main window share one set of keys.
const char kKeysName[] = "photometricAccelerators";

CPhotoChildFrame* workingFrame(QMdiArea* area)
{
    auto* frame = qobject_cast<CPhotoChildFrame*>(area ? area->activeSubWindow() : nullptr);
    // A hidden frame may stay the area's active one; it is not the window the user works in.
    return frame && frame->isVisible() ? frame : nullptr;
}

void enableKeys(QWidget* host, QMdiArea* area)
{
    const bool on = workingFrame(area) != nullptr;
    for (QShortcut* key :
         host->findChildren<QShortcut*>(QLatin1String(kKeysName), Qt::FindDirectChildrenOnly))
        key->setEnabled(on);
}

} // namespace

void CPhotoChildFrame::installAccelerators()
{
    QMdiArea* area = mdiArea();
    if (!area)
        return;
    QWidget* host = area->window();
    if (!host->findChild<QShortcut*>(QLatin1String(kKeysName), Qt::FindDirectChildrenOnly)) {
        QPointer<QMdiArea> keysArea(area);
        for (const Accelerator& a : kAccelerators) {
            auto* shortcut = new QShortcut(QKeySequence(a.key), host);
            shortcut->setObjectName(QLatin1String(kKeysName));
            shortcut->setContext(Qt::WindowShortcut);
            const UINT command = a.command;
            connect(shortcut, &QShortcut::activated, host, [keysArea, command] {
                CPhotoChildFrame* frame = workingFrame(keysArea);
                if (!frame)
                    return;
                CCmdUI ui(command);
                frame->OnUpdateCommand(command, &ui);
                if (!ui.enableSet() || ui.enabled())
                    frame->OnCommand(command);
            });
        }
        connect(area, &QMdiArea::subWindowActivated, host, [host, keysArea] { enableKeys(host, keysArea); });
    }
    updateAcceleratorKeys();
}

void CPhotoChildFrame::updateAcceleratorKeys()
{
    QMdiArea* area = mdiArea();
    if (!area)
        return;
    enableKeys(area->window(), area);
    // An activation under way shows the frame only after this call: look again once it is done.
    QMetaObject::invokeMethod(
        area,
        [area] {
            if (area->window())
                enableKeys(area->window(), area);
        },
        Qt::QueuedConnection);
}

} // namespace Photometric
