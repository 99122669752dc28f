// Names the photometer bar's own sources share (kept here once, as the sources are compiled in
// batches); not part of the bar's interface.
#pragma once

#include "Common/TevUtil/IntlNumber.h"

#include <QString>

namespace PhotometerBar {

inline constexpr UINT MB_ICONEXCLAMATION_ = 0x30;
inline const QString kNoInstrument = QStringLiteral("NO INSTRUMENT");

// A reading in the user's number format.
inline QString number(double v, int digits)
{
    TevUtil::CIntlNumber n;
    return n.Format(v, digits);
}

} // namespace PhotometerBar
