// What the two halves of the photometric document's reading road share (starting a reading and
// taking its end): the repeat timer, the stop button's forms, and the values and events they hand on.
#pragma once

#include "Platform/Com/Automation.h"
#include "Spectro/Photometric/Method/TimingEvents.h"

#include <QCoreApplication>
#include <QWidget>

namespace Photometric::Reading {

inline constexpr UINT kRepeatTimer = 702;
inline constexpr int kStopOff = 0;

inline Platform::Com::Variant doubleValue(double value)
{
    Platform::Com::Variant v;
    v.vt = VT_R8;
    v.dblVal = value;
    return v;
}

inline void postTimingResult(QWidget* requester, long seconds)
{
    if (requester)
        QCoreApplication::postEvent(requester, new CTimingResultEvent(seconds));
}

} // namespace Photometric::Reading
