// Where the standards table's columns go in its grid, its default columns and the digits its
// columns show.
#include "Spectro/PhotometricsComponents/StandardGrid/StandardColumnPlacement.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableFailureReport.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"

#include <new>

namespace StandardGrid {

using namespace PhotoTbl;

// The same table is kept twice: the base class takes it as the framework's table, while
// m_standards gives this class the standards table's own parts, such as its blanks and blank
// corrections.
CStandardColumnPlacement::CStandardColumnPlacement(CStandardGridCtrl& table)
    : CTableColumnPlacement(table), m_standards(table)
{
}

BOOL CStandardColumnPlacement::CreateDefaultColumns()
{
    // CreateColumn stands to the left of && so that the weight-factor column is still created when
    // the framework's columns failed; ok then carries either failure to the caller.
    BOOL ok = CTableColumnPlacement::CreateDefaultColumns();
    ok = CreateColumn(colFactor, TRUE, QStringLiteral("Wgt.Factor"), QString()) && ok;
    if (CColumnNode* factor = m_standards.Model().FindColumnByType(colFactor))
        factor->m_nColumnKind = kWeightFactorKind;
    HideColumnByName(m_standards.Automation().GetDateColName());
    HideColumnByName(m_standards.Automation().GetTimeColName());
    // Nothing has been entered or read at this point, so the flags for row data and measurement
    // start cleared together with the empty mark.
    m_standards.SetTableEmpty(TRUE);
    m_standards.SetHasRowData(FALSE);
    m_standards.SetHaveMeasurementFlag(FALSE);
    m_standards.m_bRenaming = FALSE;
    return ok;
}

int CStandardColumnPlacement::GetColumnInsertPosition(int kind, int freeColumn)
{
    // Without a grid there are no places to look through, so the caller's free place is taken as
    // it is, for fixed kinds too.
    if (!m_standards.Grid())
        return freeColumn;
    // The last grid place before the free one that holds a column of the kind; 0 for none.
    const auto lastOf = [&](int wanted) {
        int last = 0;
        for (int c = 1; c < freeColumn; ++c)
            if (m_standards.Grid()->GetColumnTypeAt(c) == wanted)
                last = c;
        return last;
    };
    // Kinds are tried in order of preference, and the first one with a column decides. With
    // wavelength columns at 7 and 8 and the free place at 10, a new wavelength column gets 8 + 1 =
    // 9; with none of the kinds present the result is 1.
    const auto afterFirstOf = [&](std::initializer_list<int> kinds) {
        for (int k : kinds)
            if (const int last = lastOf(k); last > 0)
                return last + 1;
        return 1;
    };
    // A fixed kind's own place is its number plus one. For kind 2 that is place 3: the free place
    // is returned if place 3 has type -1 or is not below freeColumn, otherwise -1. The test looks
    // only at whether the place is taken, not at which kind holds it.
    if (kind >= colSampleId && kind <= colTime)
        return m_standards.Grid()->GetColumnTypeAt(kind + 1) == -1 || kind + 1 >= freeColumn ? freeColumn
                                                                                             : -1;
    if (kind == colComments)
        return lastOf(colComments) == 0 ? freeColumn : -1;
    // Unlike the kinds below, this gives the place of the present column itself, not the one after
    // it.
    if (kind == colConcentration) {
        const int last = lastOf(colConcentration);
        return last > 0 ? last : 6;
    }
    if (kind == colWavelength)
        return afterFirstOf({colWavelength, colConcentration});
    // The kind comes first in its own list, so a second equation column follows the first: with
    // wavelengths at 7 and 8 and an equation at 9, the next goes to 10, where the first one went
    // to 9.
    if (kind == colFactor || kind == colEquation || kind == kWeightFactorKind)
        return afterFirstOf({kind, colWavelength, colConcentration});
    return 1;
}

void CStandardColumnPlacement::UpdateColumnsToDigitFormat(int places)
{
    try {
        m_standards.SetDigitFormatValue(places);
        for (const auto& column : m_standards.Columns()) {
            if (column->IsPurged())
                continue;
            // A deleted column still takes the new number of digits, so it does not keep the old
            // one; only the reformatting of its cells is skipped.
            column->m_nDecimals = places;
            if (column->m_bDeleted)
                continue;
            // While blanks are measured the readings keep the correction of blanks not excluded.
            const bool blanks =
                m_standards.Automation().IsDoingBlanks() && dynamic_cast<CWavelengthColNode*>(column.get());
            if (blanks)
                column->SetBlankSampleIDs(m_standards.Blanks().BlankManager().ExcludedBlanks());
            // A wavelength column is given TRUE while blanks are measured, whatever the table's
            // own subtraction state says; the excluded blanks have to be handed over before this
            // call. The other columns follow the table's state.
            column->SetDigitFormat(m_standards.View(), places,
                                   blanks ? TRUE : m_standards.IsBlankSubtractionApplied());
        }
        m_standards.BlankCorrections().SchedulePendingCheck();
        m_standards.MarkModified();
    } catch (const std::bad_alloc&) {
        // Running out of memory ends the loop where it stands: columns already passed have the new
        // digits, and the steps after the loop do not run.
        ReportTableFailure(QStringLiteral("StdCtl: UpdateColumnsToDigitFormat()."));
    }
}

} // namespace StandardGrid
