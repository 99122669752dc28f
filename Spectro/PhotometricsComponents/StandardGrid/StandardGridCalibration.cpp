// Calibration settings of the standards table, its default columns and its history texts.
#include "Spectro/PhotometricsComponents/PhotoTbl/CalibrationHistory.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardHistory.h"

namespace StandardGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

namespace {

} // namespace

BOOL CStandardGridCtrl::CreateDefaultColumns()
{
    BOOL ok = CPhotoTblCtrl::CreateDefaultColumns();
    ok = CreateColumn(colFactor, TRUE, QStringLiteral("Wgt.Factor"), QString()) && ok;
    if (CColumnNode* factor = Model().FindColumnByType(colFactor))
        factor->m_nColumnKind = kWeightFactorKind;
    Placement().HideColumnByName(Automation().GetDateColName());
    Placement().HideColumnByName(Automation().GetTimeColName());
    EntryState().m_bTableEmpty = TRUE;
    EntryState().m_bHasRowData = FALSE;
    EntryState().m_bHaveMeasurement = FALSE;
    m_bRenaming = FALSE;
    return ok;
}

int CStandardGridCtrl::GetColumnInsertPosition(int kind, int freeColumn)
{
    if (!Grid())
        return freeColumn;
    // The last grid place before the free one that holds a column of the kind; 0 for none.
    const auto lastOf = [&](int wanted) {
        int last = 0;
        for (int c = 1; c < freeColumn; ++c)
            if (Grid()->GetColumnTypeAt(c) == wanted)
                last = c;
        return last;
    };
    const auto afterFirstOf = [&](std::initializer_list<int> kinds) {
        for (int k : kinds)
            if (const int last = lastOf(k); last > 0)
                return last + 1;
        return 1;
    };
    if (kind >= colSampleId && kind <= colTime)
        return Grid()->GetColumnTypeAt(kind + 1) == -1 || kind + 1 >= freeColumn ? freeColumn : -1;
    if (kind == colComments)
        return lastOf(colComments) == 0 ? freeColumn : -1;
    if (kind == colConcentration) {
        const int last = lastOf(colConcentration);
        return last > 0 ? last : 6;
    }
    if (kind == colWavelength)
        return afterFirstOf({colWavelength, colConcentration});
    if (kind == colFactor || kind == colEquation || kind == kWeightFactorKind)
        return afterFirstOf({kind, colWavelength, colConcentration});
    return 1;
}

// ---- history ----

void CStandardGridHistory::AddParameterHistory(const CHistoryItemList& earlier,
                                               const CHistoryItemList& changes, int)
{
    for (const QString& detail : CalibrationChangeDetails(tableStandards, earlier, changes))
        emit m_table.HistoryUpdate(
            QStringLiteral("%1 - Modified %2").arg(CalibrationParameterWhat(), detail));
}

} // namespace StandardGrid
