// Where the unknown-sample table's columns go in its grid, its default columns, the digits its
// columns show and whether it holds a statistics column.
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownColumnPlacement.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableFailureReport.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"

#include <new>

namespace UnknownGrid {

using namespace PhotoTbl;

namespace {

// Equation-like kinds share one placement group.
int placementGroup(int kind)
{
    return kind >= colEquation && kind <= 16 && kind != 13 ? colEquation : kind;
}

} // namespace

CUnknownColumnPlacement::CUnknownColumnPlacement(CUnknownGridCtrl& table)
    : CTableColumnPlacement(table), m_unknown(table)
{
}

BOOL CUnknownColumnPlacement::CreateDefaultColumns()
{
    const BOOL ok = CTableColumnPlacement::CreateDefaultColumns();
    // Readings carry their own time and date; the columns are there for reports.
    HideColumnByName(m_unknown.Automation().GetTimeColName());
    HideColumnByName(m_unknown.Automation().GetDateColName());
    m_unknown.View().SetColumnsHidden(TRUE);
    return ok;
}

BOOL CUnknownColumnPlacement::HasStatisticsColumns()
{
    for (const auto& c : m_unknown.Columns())
        if (!c->m_bDeleted && c->m_nColumnKind == CUnknownGridCtrl::kindStatisticsCol)
            return TRUE;
    return FALSE;
}

short CUnknownColumnPlacement::FindGridColumnOfType(short kind)
{
    if (!m_unknown.Grid())
        return 0;
    return short(m_unknown.Grid()->FindLastColumnOfType(kind, 1, CUnknownGridCtrl::kMaxColumns + 1));
}

int CUnknownColumnPlacement::GetColumnInsertPosition(int kind, int freeColumn)
{
    if (!m_unknown.Grid())
        return freeColumn;
    // The last grid position before the new column holding a column of one of the kinds, plus 1.
    auto after = [&](std::initializer_list<int> kinds) {
        int last = 0;
        for (int c = 1; c < freeColumn; ++c) {
            const int k = m_unknown.Grid()->GetColumnTypeAt(c);
            for (int wanted : kinds)
                if (k != -1 && (wanted == colEquation ? placementGroup(k) == colEquation : k == wanted))
                    last = c;
        }
        return last;
    };
    auto afterFirstOf = [&](std::initializer_list<std::initializer_list<int>> chain) {
        for (auto kinds : chain)
            if (const int last = after(kinds); last > 0)
                return last + 1;
        return 1;
    };
    if (kind >= colSampleId && kind <= colTime)
        return m_unknown.Grid()->GetColumnTypeAt(kind + 1) == -1 || kind + 1 >= freeColumn ? freeColumn : -1;
    if (kind == colComments)
        return after({colComments}) == 0 ? freeColumn : -1;
    if (kind == colConcentration) {
        const int last = after({colConcentration});
        return last > 0 ? last : 6;
    }
    if (kind == colWavelength)
        return afterFirstOf({{colWavelength}, {colConcentration}});
    if (kind == CUnknownGridCtrl::kindStatisticsCol)
        return afterFirstOf(
            {{CUnknownGridCtrl::kindStatisticsCol}, {colEquation}, {colWavelength}, {colConcentration}});
    if (kind == colFactor)
        return afterFirstOf({{colFactor}, {colWavelength}, {colConcentration}});
    if (placementGroup(kind) == colEquation)
        return afterFirstOf({{colEquation}, {colWavelength}, {colConcentration}});
    return 1;
}

void CUnknownColumnPlacement::UpdateColumnsToDigitFormat(int places)
{
    try {
        m_unknown.SetDigitFormatValue(places);
        QStringList blanks;
        if (m_unknown.Automation().IsDoingBlanks())
            m_unknown.Blanks().GetBlankSampleIds(blanks);
        for (const auto& column : m_unknown.Columns()) {
            if (column->IsPurged())
                continue;
            // A pass/fail column shows its texts, which no digit count changes; a deleted column
            // keeps the digits for when it comes back, its grid place may be another's by now.
            if (column->m_nColumnKind == CUnknownGridCtrl::kindPassFailCol || column->m_bDeleted) {
                column->m_nDecimals = places;
                for (int i = 0; i < column->CellArraySize(); ++i)
                    column->CellAt(i)->m_nDecimals = places;
                continue;
            }
            column->m_nDecimals = places;
            if (column->m_nColumnType == colWavelength && m_unknown.Automation().IsDoingBlanks())
                column->SetBlankSampleIDs(blanks);
            column->SetDigitFormat(m_unknown.View(), places, m_unknown.IsBlankSubtractionApplied());
        }
        m_unknown.RecheckExcludedBlanks();
        m_unknown.MarkModified();
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("UnkCtl: UpdateColumnsToDigitFormat()."));
    }
}

} // namespace UnknownGrid
