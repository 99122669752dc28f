// The driver's lamp numbers, as GetLampUsedTime and the maintenance pages count them.
#pragma once

namespace UVCom {

constexpr int D2 = 0, WI = 1;

} // namespace UVCom
