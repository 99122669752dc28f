// The table configuration record: what a sample table keeps of itself in the "Data" stream of its
// "Table Configuration" storage, field by field in the stored order, with the grid's own record at
// the end. Reading fills a fresh record, so that a damaged stream leaves the table as it was.
#pragma once

#include "Platform/Archive/Archive.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/BlankManager.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableCalibrationData.h"

#include <QString>

#include <vector>

namespace PhotoTbl {

// The grid window's settings and its font.
struct ORVEXA_EXPORT GridRecord {
    qint32 modifiedCell = 0;
    qint16 storedWord1 = 0;
    qint16 entryRows = 0;
    qint16 minEntryRows = 1;
    qint32 storedFlag1 = 1;
    qint32 storedFlag2 = 1;
    qint16 storedWord2 = 0;
    qint16 storedWord3 = 0;
    qint16 usedColumns = 0;
    qint16 rowHeight = 0;
    qint32 storedFlag3 = 0;
    qint32 noAutoEntryRows = 0;
    qint32 storedFlag4 = 0;
    // The font: face, size in tenths of a point, weight, style bits (italic 1, underline 2,
    // strike-out 4).
    QString fontFace;
    qint32 fontTenths = 0;
    qint32 fontWeight = 400;
    qint32 fontStyle = 0;

    void Write(CArchive& ar) const;
    // Row counts above the table's limit, a used-column count above its columns and a font size
    // no screen shows are damage.
    void Read(CArchive& ar);
};

struct ORVEXA_EXPORT TableConfigRecord {
    // The most layout entries a record may carry (one per table position).
    static constexpr qint32 kLayoutEntries = 100;
    // The most rows a stored table may have: every grid row costs memory and layout time, and a
    // count read from a file is trusted only up to here.
    static constexpr qint32 kMaxRows = 5000;
    // The most readings a sample may repeat.
    static constexpr qint32 kMaxRepeats = 100;

    qint32 columnsPending = 0;
    qint16 gridRows = 1;
    qint16 maxColumns = 100;
    qint32 newSampleIdA = 0;
    qint16 newSampleIdB = 0;
    qint16 tableKind = 0;
    qint32 tableCoupled = 0;
    qint32 tableEmpty = 0;
    qint16 repetitionCount = 0;
    qint16 currentRepeat = 1;
    qint32 showRepeats = 0;
    qint32 rowEntrySuspended = 0;
    qint16 excludeResult = 0;
    qint16 templateMode = -1;
    qint16 storedWord = 1;
    qint16 charWidth = 0, secondMetric = 0, defaultColWidth = 0, defaultRowHeight = 0, rowHeight = 0;
    qint16 storedWord2 = 0;
    qint32 securityMode = 0;
    qint32 glp = 0;
    qint32 autoFillActive = 0;
    qint32 haveMeasurement = 0;
    qint32 measureSelector = -1;
    qint32 measureValue = -1;
    qint32 measuringMode = -1;
    qint32 dataAcquireMode = 1;
    qint32 saveAsTemplate = 0;
    qint32 saveSampleIds = 0;
    qint32 statisticsPendingA = 0, statisticsPendingB = 0, statisticsPendingC = 0;
    qint16 sampleSequence = 1;
    qint32 haveCalibrationData = 0;
    qint32 digitFormat = 3;
    qint16 statisticsGroupRow = -1;
    qint32 storedFlag = 0;
    qint32 blankSubtraction = 0;
    CBlankManager blanks;
    QString curveColumnName;
    qint32 hasCalibrationRecord = 0;
    CTableCalibrationData calibration;
    qint16 undeletedColumns = 0;
    std::vector<qint32> layout = std::vector<qint32>(kLayoutEntries, -1);
    GridRecord grid;

    // Archive failures throw CArchiveException; a layout count outside 0 … 100, and a count, row,
    // kind or number of decimal places outside what a table can hold, is damage.
    void Write(CArchive& ar) const;
    void Read(CArchive& ar);
};

} // namespace PhotoTbl
