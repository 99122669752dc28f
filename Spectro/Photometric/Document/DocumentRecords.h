// The small records the photometric document keeps beside the data of its hosted controls: the
// pending blanks of the standards and sample tables, the drawing attributes of the lines on the
// calibration curve and the sample graph, and the standards last handed to the curve. The blank
// arrays and the two line-attribute maps are stored in the document file in the archive forms
// below, so that files written by one build read in another.
//
// Archive forms (little-endian, no padding; counts and texts in the archive's own forms):
//   blank:           used flag (8-bit), kind (32-bit), index (32-bit), keep flag (8-bit), name (text)
//   blank array:     count, then the blanks
//   line attributes: name (text), colour, line type, line width, annotation type, annotation colour
//                    (32-bit each)
//   line map:        count, then pairs of key (text) and line attributes; a later pair with the
//                    same key replaces the earlier one
// Every count read is bounded by the bytes left before anything is made for it; a damaged or
// short record throws CArchiveException and leaves the collection being read as it was.
#pragma once

#include "Platform/Archive/Archive.h"
#include "Platform/Base/WinTypes.h"

#include <QList>
#include <QMap>
#include <QString>

namespace Photometric {

struct Blank {
    // Where the blank is: a row of the table (by its 1-based position) or a cell of the changer.
    enum Kind : qint32 { KindNone = 0, KindRow = 1, KindCell = 2 };

    BYTE used = 1; // 0 in the add-blanks dialog's list of candidate rows
    qint32 kind = KindNone;
    qint32 index = 0; // row position (KindRow) or cell number (KindCell), 1-based
    BYTE keep = 0;    // KindCell: the blank stays pending after it was read
    QString name;     // KindRow: the sample ID of the blank row

    // The row position of a table blank, the cell number of a cell blank; FALSE for the other kind.
    BOOL GetTablePosition(int* position) const { return take(KindRow, position); }
    BOOL GetCellPosition(int* cell) const { return take(KindCell, cell); }
    // The keep flag of a cell blank; 0 for any other kind.
    BOOL IsRepeat() const { return kind == KindCell ? BOOL(keep) : FALSE; }
    bool operator==(const Blank&) const = default;

private:
    BOOL take(qint32 wanted, int* out) const
    {
        if (kind != wanted)
            return FALSE;
        if (out)
            *out = index;
        return TRUE;
    }
};

using CBlankArray = QList<Blank>;

// The drawing attributes of one line of a calibration-curve control.
struct CurveViewLineAttributes {
    CurveViewLineAttributes() = default;
    explicit CurveViewLineAttributes(const QString& lineName) : name(lineName) {}

    QString name;
    qint32 colour = 0; // COLORREF 0x00BBGGRR
    qint32 lineType = 0;
    qint32 lineWidth = 1;
    qint32 annotationType = 0;
    qint32 annotationColour = 0;

    bool operator==(const CurveViewLineAttributes&) const = default;
};

// Line attributes by line name.
using CLineAttributeMap = QMap<QString, CurveViewLineAttributes>;

// One standard as handed to the calibration curve (kept in memory only).
struct graph_point {
    double concentration = 0.0;
    double calibrationValue = 0.0; // the value of the calibration column
    double factor = 0.0;           // the value of the first factor column
};

void WriteBlankArray(CArchive& ar, const CBlankArray& blanks);
// Replaces blanks with the array read.
void ReadBlankArray(CArchive& ar, CBlankArray& blanks);

void WriteLineAttributes(CArchive& ar, const CurveViewLineAttributes& attributes);
void ReadLineAttributes(CArchive& ar, CurveViewLineAttributes& attributes);
void WriteLineAttributeMap(CArchive& ar, const CLineAttributeMap& map);
// Adds the pairs read to map (the document empties it beforehand when it starts anew).
void ReadLineAttributeMap(CArchive& ar, CLineAttributeMap& map);

} // namespace Photometric
