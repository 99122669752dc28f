/*
 * Supplies the context menu with two callbacks, one that runs a command and one that tells whether
 * the legend bar is visible. Both look up the active frame at the moment of the call, so they hold
 * no pointer to a frame that has since closed.
 */
#include "Spectro/Spectrum/Window/FrameContextMenu.h"

#include "Common/TevUI/DocView.h"
#include "Spectro/Spectrum/Window/LegendBar.h"
#include "Spectro/Spectrum/Window/SpectrumChildFrame.h"

namespace Spectrum {

namespace {

// Null without an application, a main frame or an active child of this class.
CSpectrumChildFrame* activeSpectrumFrame()
{
    TevUI::CWinApp* app = TevUI::AfxGetApp();
    TevUI::CMDIFrameWnd* main = app ? app->mdiFrame() : nullptr;
    return main ? qobject_cast<CSpectrumChildFrame*>(main->MDIGetActive()) : nullptr;
}

} // namespace

CSpectrumContextMenu::FrameAccess ActiveSpectrumFrameAccess()
{
    CSpectrumContextMenu::FrameAccess access;
    access.sendCommand = [](UINT command) -> BOOL {
        CSpectrumChildFrame* frame = activeSpectrumFrame();
        return frame ? frame->OnCommand(command) : FALSE;
    };
    access.legendShown = []() -> BOOL {
        CSpectrumChildFrame* frame = activeSpectrumFrame();
        return frame && frame->legendBar() && frame->legendBar()->isVisible() ? TRUE : FALSE;
    };
    return access;
}

} // namespace Spectrum
