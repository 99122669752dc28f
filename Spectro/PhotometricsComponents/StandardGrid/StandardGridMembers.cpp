// The standards table's property members and its simple methods.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridStrings.h"

#include <new>

namespace StandardGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

QString CStandardGridCtrl::GetDefaultSampleIDName()
{
    // The stem follows the last standard; an empty row there says nothing about it.
    return StemFollowingLastRow("GetDefaultSampleIDName", true);
}

// TakeNewStem receives two callbacks here: rename, which treats the row of an old name, and a test
// for instrument mode (1). A row that already holds a concentration or a reading is not renamed;
// automatic filling runs instead.
void CStandardGridCtrl::SetDefaultSampleIDName(const QString& name)
{
    const auto rename = [&](const QString& old) {
        const short row = Model().GetRowPosBySampleIdName(old);
        const short concPos = Model().GetConcColumnTblPos();
        const QString conc = row >= 1 && concPos >= 1 && Grid()
                                 ? Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(concPos))
                                 : QString();
        const bool hasConc = !conc.isEmpty() && conc != InvalidText();
        // With 6 grid rows and a current entry row of 5, 5 + 1 matches and filling gets row 6;
        // with a current entry row of 3 it gets row 5. The lower bound of 1 keeps the row valid in
        // a nearly empty grid.
        if (hasConc || View().HasWavelengthReading(old)) {
            const short rows = Grid() ? short(Grid()->GetRowCount()) : short(0);
            if (rows == RepeatState().m_nCurrentEntryRow + 1)
                AutoFillSampleIds(rows, FALSE);
            else
                AutoFillSampleIds(std::max<short>(1, short(rows - 1)), RepeatState().m_nRepetitionCount > 1);
        } else if (row >= 1 && Grid()) {
            // The column and the grid each hold the ID, so both take the new name.
            Model().RenameSampleId(name, old);
            Grid()->SetCellText(ROWCOL(row), 1, name);
        }
    };
    TakeNewStem(name, false, rename, [&] { return EntryState().m_nDataAcquireMode == 1; });
}

QString CStandardGridCtrl::GetDataAcquiredSetting()
{
    return stdString(EntryState().m_nDataAcquireMode == 1 ? IDS_STD_INSTRUMENT : IDS_STD_USER_ENTRY);
}

double CStandardGridCtrl::GetInitialFactorValue()
{
    // Without a factor column the answer is 0.0, a value the setter below never stores.
    const auto* factor = dynamic_cast<const CFactorColNode*>(Model().FindColumnByType(colFactor));
    return factor ? factor->m_dInitialFactor : 0.0;
}

void CStandardGridCtrl::SetInitialFactorValue(double value)
{
    auto* factor = dynamic_cast<CFactorColNode*>(Model().FindColumnByType(colFactor));
    // Written as a negated comparison so that NaN is refused together with 0 and negative numbers.
    if (!factor || !(value > 0.0) || !isValidValue(value))
        return;
    factor->m_dInitialFactor = value;
    NotifyPagesChanged();
    SetModifiedFlag();
}

void CStandardGridCtrl::SetRepeatCount(SHORT count)
{
    withSampleIds("SetRepeatCount", [&](CSampleIDColNode&) {
        Automation().SetSampleRepetitionsCnt(count);
        NotifyPagesChanged();
        tableModified();
    });
}

void CStandardGridCtrl::SetInstrumentReadingMember(BOOL on)
{
    // The state is set before the signals, because the weight-factor page loads again on the first
    // one and then asks the table whether its edit may be open.
    EntryState().SetInstrumentReading(on);
    TitledRows().LockSampleIdsForReading(on, true);
    emit BoundPropertyChanged(DISPID_STD_UPDATEFACTORPPG);
    emit BoundPropertyChanged(DISPID_STD_UPDATESTDPAGE);
}

void CStandardGridCtrl::ClearTable()
{
    // Dropped before the base class empties the table, so that nothing it triggers still finds a
    // recalibration pending.
    EntryState().m_bRecalibrationPending = FALSE;
    CTitledTableCtrl::ClearTable();
}

Platform::Com::Variant CStandardGridCtrl::GetWLColNames()
{
    // Stays an empty variant when no wavelength column names are found.
    Platform::Com::Variant out;
    QStringList names;
    if (Model().GetColNamesOfType(names, colWavelength))
        StringArrayToVariant(&out, names);
    return out;
}

} // namespace StandardGrid
