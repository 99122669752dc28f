#include "Spectro/PhotometricsComponents/PhotoTbl/TableConfigRecord.h"

namespace PhotoTbl {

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
    const_cast<CBlankManager&>(blanks).Serialize(ar);
    ar << curveColumnName << qint32(hasCalibrationRecord ? 1 : 0);
    if (hasCalibrationRecord)
        const_cast<CTableCalibrationData&>(calibration).Serialize(ar);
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
    storedFlag = stored == 1;
    glp = glp ? 1 : 0;
    blanks.Serialize(ar);
    ar >> curveColumnName >> hasCalibrationRecord;
    if (hasCalibrationRecord)
        calibration.Serialize(ar);
    qint32 count = 0;
    ar >> undeletedColumns >> count;
    if (count < 0 || count > kLayoutEntries)
        ar.ThrowError(CArchiveException::badIndex, QStringLiteral("a column layout count of %1").arg(count));
    ar.CheckCount(quint64(count), 4, "the column layout");
    layout.assign(size_t(kLayoutEntries), -1);
    for (qint32 i = 0; i < count; ++i)
        ar >> layout[size_t(i)];
    grid.Read(ar);
}

} // namespace PhotoTbl
