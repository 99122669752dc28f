// The SEP table's property members and its simple methods.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"

#include <new>

namespace SepGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

void CSepGridCtrl::AutoFillTaken(bool refilled)
{
    // Once measured, the switch changes nothing the table holds.
    if (refilled)
        tableModified();
}

QString CSepGridCtrl::GetDefaultSampleIDName()
{
    return StemFollowingLastRow("GetDefaultSampleIDName", false);
}

void CSepGridCtrl::SetDefaultSampleIDName(const QString& name)
{
    const auto rename = [&](const QString& old) {
        const short rows = Grid() ? short(Grid()->GetRowCount()) : short(0);
        const short row = RepeatState().m_nCurrentEntryRow > 0 ? short(RepeatState().m_nCurrentEntryRow + 1)
                                                               : Model().GetRowPosBySampleIdName(old);
        if (row >= 1 && row <= rows) {
            Model().RenameSampleId(name, View().SampleIdAtRow(row));
            Grid()->SetCellText(ROWCOL(row), 1, name);
        }
        AutoFillSampleIds(rows < 3 ? short(1) : short(rows - 1), RepeatState().m_nRepetitionCount > 1);
        tableModified();
    };
    // A table without samples takes the stem as it is.
    TakeNewStem(name, true, rename, [&] { return EntryState().IsInstrumentReading() != FALSE; });
}

SHORT CSepGridCtrl::GetRepeatCount()
{
    return withSampleIds("GetRepeatCount", 0, [&](CSampleIDColNode& ids) -> SHORT {
        if (Model().GetSampleIdNamesCnt() == 0 && Automation().IsTableEmpty())
            RepeatState().m_nRepetitionCount = short(ids.m_nRepeatCount);
        return SHORT(ids.m_nRepeatCount);
    });
}

void CSepGridCtrl::SetRepeatCount(SHORT count)
{
    withSampleIds("SetRepeatCount", [&](CSampleIDColNode& ids) {
        if (!EntryState().m_bHaveMeasurement) {
            ids.m_nRepeatCount = count;
            RepeatState().m_nRepetitionCount = count;
        }
        SetModifiedFlag();
    });
}

void CSepGridCtrl::SetSepSamplesCnt(SHORT count)
{
    m_nSepSamplesCnt = count;
    SetModifiedFlag();
}

QString CSepGridCtrl::GetLabConcColName() const
{
    return sepString(IDS_SEP_LAB_CONC);
}

QString CSepGridCtrl::GetPredictedConcColName() const
{
    return sepString(IDS_SEP_PREDICTED);
}

QString CSepGridCtrl::GetDiffColName() const
{
    return sepString(IDS_SEP_DIFF);
}

Platform::Com::Variant CSepGridCtrl::GetWLColNames()
{
    Platform::Com::Variant out;
    QStringList names;
    if (Model().GetColNamesOfType(names, colWavelength))
        StringArrayToVariant(&out, names);
    return out;
}

QString CSepGridCtrl::GetNextSampleIDToRead()
{
    // The result row closes the set: nothing more to read.
    if (IsSepResultRow(-1))
        return {};
    const QString next = CPhotoTblCtrl::GetNextSampleIDToRead();
    return next.compare(sepString(IDS_SEP_RESULT_ID), Qt::CaseInsensitive) == 0 ? QString() : next;
}

} // namespace SepGrid
