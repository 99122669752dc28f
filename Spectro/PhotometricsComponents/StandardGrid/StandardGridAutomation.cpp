// The standards table's own property members and its simple methods.
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridAutomation.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridStrings.h"

namespace StandardGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

CStandardGridAutomation::CStandardGridAutomation(CStandardGridCtrl& table, const TitledTableKind& kind,
                                                 const QString& caption)
    : CTitledTableAutomation(table, kind, caption), m_table(table)
{
}

QString CStandardGridAutomation::GetDefaultSampleIDName()
{
    // The stem follows the last standard; an empty row there says nothing about it.
    return m_table.TitledRows().StemFollowingLastRow("GetDefaultSampleIDName", true);
}

// Decides for each old ID that TakeNewStem passes in whether its row is renamed or only the
// automatic IDs continue from it. A standard with a concentration or a reading keeps its name, so
// results stay under the ID they were entered for.
void CStandardGridAutomation::SetDefaultSampleIDName(const QString& name)
{
    CStandardGridCtrl& t = m_table;
    const auto rename = [&](const QString& old) {
        const short row = t.Model().GetRowPosBySampleIdName(old);
        const short concPos = t.Model().GetConcColumnTblPos();
        const QString conc = row >= 1 && concPos >= 1 && t.Grid()
                                 ? t.Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(concPos))
                                 : QString();
        // The text for an invalid value counts as no concentration, like an empty cell or a
        // missing row or column.
        const bool hasConc = !conc.isEmpty() && conc != InvalidText();
        if (hasConc || t.View().HasWavelengthReading(old)) {
            const short rows = t.View().GridRows();
            // If only the last row is still incomplete, filling starts there: 5 rows with entry
            // row 4 start at 5. Otherwise it starts one row above the last, so 5 rows with entry
            // row 5 start at 4, and a single row starts at 1 because of the lower limit.
            if (rows == t.CurrentEntryRow() + 1)
                t.RowSequence().AutoFillSampleIds(rows, FALSE);
            else
                t.RowSequence().AutoFillSampleIds(std::max<short>(1, short(rows - 1)),
                                                  t.RepetitionCount() > 1);
        } else if (row >= 1 && t.Grid()) {
            // Neither concentration nor reading hangs on the old ID, so this one row can take the
            // new name directly.
            t.View().RenameSampleAtRow(row, old, name);
        }
    };
    t.TakeNewStem(name, false, rename, [&] { return t.DataAcquireMode() == 1; });
}

QString CStandardGridAutomation::GetDataAcquiredSetting()
{
    return stdString(m_table.DataAcquireMode() == 1 ? IDS_STD_INSTRUMENT : IDS_STD_USER_ENTRY);
}

double CStandardGridAutomation::GetInitialFactorValue()
{
    // The cast gives null both for a missing column and for one of another class, and both end in
    // 0.0.
    const auto* factor = dynamic_cast<const CFactorColNode*>(m_table.Model().FindColumnByType(colFactor));
    return factor ? factor->m_dInitialFactor : 0.0;
}

void CStandardGridAutomation::SetInitialFactorValue(double value)
{
    auto* factor = dynamic_cast<CFactorColNode*>(m_table.Model().FindColumnByType(colFactor));
    // Written as !(value > 0.0) rather than value <= 0.0 so that NaN is refused as well. A refused
    // value leaves the old factor, the pages and the modified flag untouched.
    if (!factor || !(value > 0.0) || !isValidValue(value))
        return;
    factor->m_dInitialFactor = value;
    m_table.Presentation().NotifyPagesChanged();
    m_table.SetModifiedFlag();
}

void CStandardGridAutomation::SetUpdateStdPage(BOOL)
{
    m_table.SettingsPageChanged();
}

void CStandardGridAutomation::SetUpdateFactorPpg(BOOL)
{
    m_table.PageChanged(DISPID_STD_UPDATEFACTORPPG);
}

BOOL CStandardGridAutomation::HaveCalibrationData()
{
    return m_table.Storage().HasCalibrationDataFlag();
}

void CStandardGridAutomation::SetInstrumentReadingMember(BOOL on)
{
    // The reading state and the ID locks are set before the two signals, so a page that reads the
    // table on hearing them finds the new state.
    m_table.SetInstrumentReading(on);
    m_table.TitledRows().LockSampleIdsForReading(on, true);
    emit m_table.BoundPropertyChanged(DISPID_STD_UPDATEFACTORPPG);
    emit m_table.BoundPropertyChanged(DISPID_STD_UPDATESTDPAGE);
}

void CStandardGridAutomation::ClearTable()
{
    // The waiting re-calibration is dropped before the framework's clearing starts, so that it is
    // no longer pending while the rows go.
    m_table.SetRecalibrationPending(FALSE);
    m_table.TitledAutomation().ClearTable();
}

} // namespace StandardGrid
