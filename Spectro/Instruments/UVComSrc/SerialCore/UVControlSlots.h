// What the serial driver's slot files share: the small conversions of the slots' arguments.
#pragma once

#include "Spectro/Instruments/UVComSrc/SerialCore/UVControl.h"
#include "Spectro/Instruments/UVComSrc/Shared/DriverText.h"

#include <cmath>
#include <initializer_list>

namespace UVCom {

namespace SerialSlots {

inline HRESULT stringArray(VARIANT* out, std::initializer_list<int> ids, const CLSID& family)
{
    QStringList texts;
    for (int id : ids)
        texts << driverString(id, family);
    return textArray(out, texts);
}

// Tenths of a nanometre or of a second from a double, truncated toward zero.
inline int tenths(double value)
{
    return int(std::trunc(value * 10.0));
}

// The system types the driver knows.
inline bool typeKnown(int type)
{
    return type >= 0 && type <= 9 && type != 5 && type != 7 && type != 8;
}

} // namespace SerialSlots

} // namespace UVCom
