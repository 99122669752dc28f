// The photometric window's accelerator keys, run by the module frame's window keys, and Shift+F6's
// walk through the panes. Keys that the menus show beside their items (Ctrl+M, Ctrl+T, ...) belong to
// those items alone: a second owner in the same main window would make Qt drop the key as ambiguous.
#include "Spectro/Photometric/Window/PhotoChildFrame.h"

#include "Spectro/Photometric/Document/PhotoInstrumentCommands.h"
#include "Spectro/Photometric/Window/PhotoView.h"
#include "Spectro/Photometric/Window/WindowStrings.h"

#include <algorithm>

namespace Photometric {

namespace {

const Spectrum::CModuleChildFrame::WindowKey kAccelerators[] = {
    {QKeyCombination(Qt::Key_F5), ID_CELL_BLANK},
    {QKeyCombination(Qt::Key_F6), ID_AUTO_ZERO},
    {QKeyCombination(Qt::Key_F7), ID_BASELINE},
    {QKeyCombination(Qt::Key_F8), ID_GOTO_WAVELENGTH},
    {QKeyCombination(Qt::Key_F9), ID_READ},
    {QKeyCombination(Qt::Key_F10), ID_STOP},
    {QKeyCombination(Qt::Key_F11), CPhotoInstrumentCommands::ID_ACCESSORY_F11},
    {QKeyCombination(Qt::Key_F12), CPhotoInstrumentCommands::ID_ACCESSORY_F12},
    {QKeyCombination(Qt::CTRL, Qt::Key_F12), CPhotoInstrumentCommands::ID_ACCESSORY_CTRL_F12},
    {QKeyCombination(Qt::SHIFT, Qt::Key_F6), ID_NEXT_PANE},
};

// The photometric windows of one main window share one set of keys.
const char kKeysName[] = "photometricAccelerators";

} // namespace

void CPhotoChildFrame::ActivateNextPane()
{
    // The panes in reading order; the focus goes into the next shown one, and a table reached so
    // becomes the active table.
    const auto current = std::find(m_views.begin(), m_views.end(), m_pActiveView);
    const int from = current == m_views.end() ? kPaneCount - 1 : int(current - m_views.begin());
    for (int step = 1; step <= kPaneCount; ++step) {
        const int next = (from + step) % kPaneCount;
        if (IsPaneShown(next) && m_views[size_t(next)]) {
            // As Tab would reach it: a table reached so becomes the active table.
            m_views[size_t(next)]->setFocus(Qt::TabFocusReason);
            SetActiveView(m_views[size_t(next)]);
            return;
        }
    }
}

void CPhotoChildFrame::installAccelerators()
{
    if (!mdiArea())
        return;
    installWindowKeys(kKeysName, kAccelerators);
}

} // namespace Photometric
