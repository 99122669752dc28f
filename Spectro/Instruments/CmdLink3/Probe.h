// The identity probe of cmdlink3 (Probe.cpp).
#pragma once

#include <QString>

namespace CmdLink3 {

// After the switch to the binary protocol the instrument needs this long before it listens.
inline constexpr int SwitchSettleMs = 500;
// Another model answered (UV3ERR_WRONG_MODEL).
inline constexpr int WrongModel = 105;

// Whether the instrument on the port of settingsKey's "RSSettings" still speaks the framed
// protocol and is the expected model; switches it to the binary protocol. 0 when switched, else
// the framed link's code or 105 for another model.
int ProbeInstrumentIdentity(const QString& settingsKey);

} // namespace CmdLink3
