/*
 * Stores and loads a table's configuration as a plain run of values. The stream carries no field
 * names, so Write and Read must name the same fields, of the same width, in the same order, and a
 * change to one needs the same change to the other. The table's own values come first, then the
 * blanks, the optional calibration, the column layout and last the grid's record. Read fills the
 * members as it goes, so a failure leaves the record partly filled.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/TableConfigRecord.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"

namespace PhotoTbl {

namespace {

// The largest grid font, in tenths of a point.
constexpr qint32 kMaxFontTenths = 1000;

// A stored value outside its range ends the read before anything uses it.
void checkRange(CArchive& ar, qint64 value, qint64 low, qint64 high, const char* what)
{
    // Both limits are allowed values: for a table kind of 0 to 2, a stored 2 passes and a 3 raises
    // the error.
    if (value < low || value > high)
        ar.ThrowError(CArchiveException::genericException, QStringLiteral("%1 of %2 lies outside %3 to %4")
                                                               .arg(QLatin1String(what))
                                                               .arg(value)
                                                               .arg(low)
                                                               .arg(high));
}

} // namespace

void GridRecord::Write(CArchive& ar) const
{
    ar << modifiedCell << storedWord1 << entryRows << minEntryRows << storedFlag1 << storedFlag2
       << storedWord2 << storedWord3 << usedColumns << rowHeight << storedFlag3 << noAutoEntryRows
       << storedFlag4;
    ar << fontFace << fontTenths << fontWeight << fontStyle;
}

void GridRecord::Read(CArchive& ar)
{
    ar >> modifiedCell >> storedWord1 >> entryRows >> minEntryRows >> storedFlag1 >> storedFlag2 >>
        storedWord2 >> storedWord3 >> usedColumns >> rowHeight >> storedFlag3 >> noAutoEntryRows >>
        storedFlag4;
    ar >> fontFace >> fontTenths >> fontWeight >> fontStyle;
    // The checks run after the whole grid record has been read. The values not named here are
    // taken as they stand. The font limit of 1000 tenths allows up to 100 points.
    checkRange(ar, entryRows, 0, TableConfigRecord::kMaxRows, "an entry-row count");
    checkRange(ar, minEntryRows, 0, TableConfigRecord::kMaxRows, "a minimum entry-row count");
    checkRange(ar, usedColumns, 0, TableConfigRecord::kLayoutEntries, "a used-column count");
    checkRange(ar, fontTenths, 0, kMaxFontTenths, "a font size in tenths of a point");
}

void TableConfigRecord::Write(CArchive& ar) const
{
    ar << columnsPending << gridRows << maxColumns << newSampleIdA << newSampleIdB << tableKind
       << tableCoupled << tableEmpty << repetitionCount << currentRepeat << showRepeats << rowEntrySuspended
       << excludeResult << templateMode << storedWord << charWidth << secondMetric << defaultColWidth
       << defaultRowHeight << rowHeight << storedWord2 << securityMode << glp << autoFillActive
       << haveMeasurement << measureSelector << measureValue << measuringMode << dataAcquireMode
       << saveAsTemplate << saveSampleIds << statisticsPendingA << statisticsPendingB << statisticsPendingC
       << sampleSequence << haveCalibrationData << digitFormat << statisticsGroupRow
       << qint32(storedFlag ? 1 : 0) << blankSubtraction;
    // Serialize serves reading and writing alike, so it is not const and the const of this record
    // has to be cast away for the call.
    const_cast<CBlankManager&>(blanks).Serialize(ar);
    // The flag goes out before the calibration, because Read must know whether one follows.
    // Leaving out either would shift every later value.
    ar << curveColumnName << qint32(hasCalibrationRecord ? 1 : 0);
    if (hasCalibrationRecord)
        const_cast<CTableCalibrationData&>(calibration).Serialize(ar);
    // The number of entries precedes them. A layout longer than kLayoutEntries would be written
    // but refused by Read.
    ar << undeletedColumns << qint32(layout.size());
    for (qint32 v : layout)
        ar << v;
    grid.Write(ar);
}

void TableConfigRecord::Read(CArchive& ar)
{
    qint32 stored = 0;
    ar >> columnsPending >> gridRows >> maxColumns >> newSampleIdA >> newSampleIdB >> tableKind >>
        tableCoupled >> tableEmpty >> repetitionCount >> currentRepeat >> showRepeats >> rowEntrySuspended >>
        excludeResult >> templateMode >> storedWord >> charWidth >> secondMetric >> defaultColWidth >>
        defaultRowHeight >> rowHeight >> storedWord2 >> securityMode >> glp >> autoFillActive >>
        haveMeasurement >> measureSelector >> measureValue >> measuringMode >> dataAcquireMode >>
        saveAsTemplate >> saveSampleIds >> statisticsPendingA >> statisticsPendingB >> statisticsPendingC >>
        sampleSequence >> haveCalibrationData >> digitFormat >> statisticsGroupRow >> stored >>
        blankSubtraction;
    // The table's values are checked before the nested records are read, so a damaged start ends
    // the read early.
    checkRange(ar, gridRows, 0, kMaxRows, "a row count");
    checkRange(ar, tableKind, 0, 2, "a table kind");
    checkRange(ar, repetitionCount, 0, kMaxRepeats, "a repetition count");
    checkRange(ar, currentRepeat, 0, kMaxRepeats, "a current repeat");
    // The lower limit of -1 admits the default of a fresh record, as it does for the statistics
    // row below.
    checkRange(ar, templateMode, -1, 2, "a template mode");
    checkRange(ar, digitFormat, 0, kMaxDecimals, "a number of decimal places");
    checkRange(ar, statisticsGroupRow, -1, kMaxRows, "a statistics row");
    // Only a stored 1 sets the flag; a 2 gives 0. For glp below, anything other than 0 becomes 1.
    storedFlag = stored == 1;
    glp = glp ? 1 : 0;
    blanks.Serialize(ar);
    ar >> curveColumnName >> hasCalibrationRecord;
    if (hasCalibrationRecord)
        calibration.Serialize(ar);
    qint32 count = 0;
    ar >> undeletedColumns >> count;
    // The count is checked before it serves as loop limit and index: 100 passes, while 101 or a
    // negative count raises the error.
    if (count < 0 || count > kLayoutEntries)
        ar.ThrowError(CArchiveException::badIndex, QStringLiteral("a column layout count of %1").arg(count));
    ar.CheckCount(quint64(count), 4, "the column layout");
    // All 100 entries start at -1, so a shorter stored layout leaves the rest unset: with a count
    // of 3, entries 0 to 2 are read and 3 to 99 stay -1.
    layout.assign(size_t(kLayoutEntries), -1);
    for (qint32 i = 0; i < count; ++i)
        ar >> layout[size_t(i)];
    // The limit is twice the layout size, so a count of up to 200 is accepted.
    checkRange(ar, undeletedColumns, 0, 2 * kLayoutEntries, "an undeleted-column count");
    grid.Read(ar);
}

} // namespace PhotoTbl
