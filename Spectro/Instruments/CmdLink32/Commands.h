// Rules of the command set that are worth testing on their own.
#pragma once

namespace CmdLink32 {

// Time-out of ControlUVSipper: |amount| x 2000 ms, or the configured time-out when that is longer.
int sipperTimeoutMs(int amount, int configuredMs);
// Time-out of ControlUVSipper2: fixed by speed for modes 1..3, the configured one otherwise.
int sipper2TimeoutMs(int speed, int mode, int configuredMs);

} // namespace CmdLink32
