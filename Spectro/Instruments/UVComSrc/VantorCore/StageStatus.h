// The X-Y stage status window as the instrument link sees it while a stage operation runs: opened
// in its moving or origin-search form, asked whether the user pressed Cancel, closed. The stage
// panel provides the window; without one the link waits with nothing shown and nothing to cancel.
#pragma once

class IStageStatusWindow {
public:
    enum Mode { Moving = 1, OriginSearch = 2 };

    virtual ~IStageStatusWindow() = default;
    // Shows the window in that form with no cancel request pending.
    virtual void open(int mode) = 0;
    virtual bool cancelRequested() const = 0;
    // The cancel was sent; the window stops reporting it.
    virtual void clearCancelRequest() = 0;
    virtual void close() = 0;
};
