// The X-Y stage of the newer-generation link: its moves and stored sequences under the stage wait
// (the status window, the operation's cancel when the user asks), its urgency stop and the flags
// the settings keep about it. A collaborator of the link object over the shared exchange core.
#pragma once

#include "Spectro/Instruments/UVComSrc/VantorCore/StageStatus.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorLink.h"

#include <memory>
#include <span>

class CVantorStage : public CVantorLinkUser {
public:
    struct Position {
        int value[4] = {0, 0, 0, 0};
    };
    struct EmergencyStop {
        bool first = false;
        bool second = false;
    };

    using CVantorLinkUser::CVantorLinkUser;

    LinkResult<Uv3XYStageVersionInfo> GetXYStageVersion();
    LinkStatus SetEmergencyStopDisable(bool disable);

    // The stage waits show the status window and send the operation's cancel when the user asks for
    // it (the wait then ends done, answering true for "cancelled"). Once the wait has begun, its
    // answer carries "cancelled" (or "reached") whatever the fault.
    LinkResult<bool> InitializeXYStage();
    LinkResult<bool> IsXYStageInitialized();
    LinkStatus MoveXYStage(int x, int y);
    // true when the stage ended at the place.
    LinkResult<bool> MoveXYStageToBase();
    LinkResult<bool> MoveXYStageToDetach();
    LinkResult<Position> GetXYStagePosition();
    LinkStatus SetXYStageAxisType(int type);
    LinkStatus SetXYStageMeasurementMode(int mode);
    LinkStatus SetXYStageSequenceFlag(bool flag);
    LinkResult<bool> GetXYStageSequenceFlag();
    LinkStatus WriteXYStageSequence(std::span<const BYTE> data);
    LinkStatus DeleteXYStageSequence();
    LinkStatus StartXYStageSequence(int mode, int value);
    LinkResult<WORD> CheckXYStageSequence();
    LinkStatus CancelXYStageSequence();
    LinkResult<Uv3XYStageSequenceStatus> GetXYStageSequenceStatus();
    LinkResult<EmergencyStop> GetXYStageEmergencyStop();
    // A step of the stored sequence (StartXYStageSequence) waited for as the moves are: the status
    // window in its moving form, the sequence's cancel when asked (true: cancelled).
    LinkResult<bool> WaitXYStageSequence();

    // The status window (see StageStatus.h), opened for the stage waits.
    void setStatusWindow(std::shared_ptr<IStageStatusWindow> window) { m_window = std::move(window); }
    const std::shared_ptr<IStageStatusWindow>& statusWindow() const { return m_window; }
    // Opens the window in mode 1 (moving) or 2 (origin search), closing an open one first.
    LinkStatus ShowStatus(int mode);
    void CloseStatus();
    bool statusShown() const { return m_windowOpen; }
    // When the user pressed Cancel: that operation's cancel (true: it was sent; false: nothing was
    // asked).
    LinkResult<bool> CancelPositionMoveIfRequested();
    LinkResult<bool> CancelDetachMoveIfRequested();
    LinkResult<bool> CancelBaseMoveIfRequested();
    LinkResult<bool> CancelStageInitializationIfRequested();
    // Also clears the request, whatever the instrument answers.
    LinkResult<bool> CancelSequenceIfRequested();
    // Disables the application's main window (remembering the focus) or enables it again and gives
    // the focus back; false when there is no main window.
    static bool EnableMainWindow(bool enable);

    // The stored sequence: deleted by the next settings transfer when the cleanup flag is set.
    void setSequenceCleanup(bool cleanup) { m_sequenceCleanup = cleanup; }
    bool sequenceCleanup() const { return m_sequenceCleanup; }
    // Deletes a stored sequence (a stage that cannot tell keeps the flag).
    LinkStatus cleanUpSequence();
    void setSequenceTransferred(bool transferred) { m_sequenceTransferred = transferred; }
    bool sequenceTransferred() const { return m_sequenceTransferred; }
    // Whether the urgency stop is off; the link object clears it when opening switched the stop on.
    void setEmergencyStopDisabled(bool disabled) { m_emergencyStopDisabled = disabled; }
    bool emergencyStopDisabled() const { return m_emergencyStopDisabled; }

private:
    // The stage wait: the status window in that mode, the check until the operation ends, the
    // cancel when asked. *ended: the progress the operation ended with (only when it ended).
    template <class Check, class CancelCommand>
    LinkStatus waitStage(int mode, Check check, CancelCommand cancel, WORD* ended, bool* cancelled);
    template <class CancelCommand> LinkResult<bool> cancelIfRequested(CancelCommand cancel);
    using Uv3Action = BOOL (*)(Uv3SystemHandle, int*);
    using Uv3Check = BOOL (*)(Uv3SystemHandle, int*, WORD*);
    // A move to a fixed place under the stage wait; true when it ended there.
    LinkResult<bool> moveTo(Uv3Action move, Uv3Check check, Uv3Action cancel);
    // The stage wait of an operation whose answer is "cancelled".
    template <class Check, class CancelCommand>
    LinkResult<bool> waitCancellable(int mode, Check check, CancelCommand cancel);

    std::shared_ptr<IStageStatusWindow> m_window;
    bool m_windowOpen = false;
    bool m_sequenceCleanup = false;
    bool m_sequenceTransferred = false;
    bool m_emergencyStopDisabled = false;
};
