// One legend entry's look and state, and the table of entries by name with its stream layout.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QMap>
#include <QMetaType>
#include <QString>

class CArchive;

namespace LegendCtl {

struct CLegendData {
    LONG lineColor = 0;  // colour reference 0x00BBGGRR
    LONG lineType = 0;   // pen style: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none
    LONG lineWidth = 0;  // pixels
    LONG annotation = 0; // marker 0 (none) to 9
    LONG backColor = 0;  // colour reference of the sample box
    LONG checkState = 0; // 0, 1, or 2 for indeterminate
    LONG drawOption = 0; // DRAW_NORMAL, DRAW_TEXT_ONLY or DRAW_SAMPLE_AT_LEFT
    friend bool operator==(const CLegendData&, const CLegendData&) = default;
};

// The entries by exact name (names differing in case are two entries). The stream: a 32-bit count
// n, the names as a string array (its own count and the strings), then n records of seven 32-bit
// values in field order, the i-th for the i-th name.
class ORVEXA_EXPORT CMapLegendDataObject {
public:
    QMap<QString, CLegendData> entries;

    // Loading checks every count against the bytes left and throws CArchiveException on damage,
    // leaving the table as it was.
    void serialize(CArchive& ar);
};

} // namespace LegendCtl

Q_DECLARE_METATYPE(LegendCtl::CLegendData)
