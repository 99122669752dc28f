// The photometric window's accelerator keys, run by the module frame's window keys, and the walk
// through the panes by keys. Keys that the menus show beside their items (Ctrl+M, Ctrl+T, ...)
// belong to those items alone: a second owner in the same main window would make Qt drop the key
// as ambiguous.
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
    {QKeyCombination(Qt::SHIFT, Qt::Key_F6), ID_NEXT_PANE},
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

} // namespace

void CPhotoChildFrame::ActivateNextPane()
{
    const auto at = std::find(m_views.begin(), m_views.end(), m_pActiveView);
    const int current = at == m_views.end() ? kPaneCount - 1 : int(at - m_views.begin());
    for (int step = 1; step <= kPaneCount; ++step) {
        const int next = (current + step) % kPaneCount;
        if (m_views[size_t(next)] && IsPaneShown(next)) {
            // The pane hands the focus on to its control as Tab would: a table reached so becomes
            // the active one.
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
