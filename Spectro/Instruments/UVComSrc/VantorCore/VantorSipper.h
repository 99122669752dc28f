// The sipper units of the newer-generation link: the peristaltic sipper and its LED and key, the
// syringe sipper, the auto sample changer's signal and the start switch's LED. A collaborator of
// the link object over the shared exchange core.
#pragma once

#include "Spectro/Instruments/UVComSrc/VantorCore/VantorLink.h"

class CVantorSipper : public CVantorLinkUser {
public:
    using CVantorLinkUser::CVantorLinkUser;

    LinkStatus SetSampleChangerSignal(int signal);
    // direction 0..2 (the instrument's 1, 2, 0).
    LinkStatus ControlSipper(int speed, int time, int direction);
    LinkStatus InitializeSyringeSipper();
    LinkStatus ControlSyringeSipper(int speed, int amount, int mode);
    LinkResult<bool> IsSyringeSipperInitialized();
    LinkStatus SetSipperLED(bool on);
    LinkResult<int> GetSipperKey();
    LinkStatus SetStartSwitchLED(bool on);
};
