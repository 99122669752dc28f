// Where the next reading goes, after the walk to the first row not yet measured (NextRowWalk.h),
// and the factors a repeat or average row takes over from the row above it.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/NextRowWalk.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"

#include <algorithm>

namespace UnknownGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

CNextRowWalk::CNextRowWalk(CUnknownGridCtrl& table) : CTitledRowSequence(table), m_unknown(table) {}

void CNextRowWalk::FindNextRowToRead(int fromStart)
{
    CTblGrid* grid = m_unknown.Grid();
    if (!grid)
        return;
    CTableRepeatState& repeats = m_unknown.RepeatState();
    if (m_unknown.Model().GetSampleIdNamesCnt() == 0) {
        repeats.m_nCurrentEntryRow = 0;
        Forget();
        return;
    }
    repeats.m_nCurrentEntryRow = Walk(fromStart != 0);
    grid->SetEntryRowCount(short(repeats.m_nCurrentEntryRow + 1));
    auto* ids = dynamic_cast<CSampleIDColNode*>(m_unknown.Model().FindColumnByType(colSampleId));
    if (m_unknown.EntryState().m_nDataAcquireMode != 0 && fromStart && ids) {
        const short next = short(repeats.m_nCurrentEntryRow + 1);
        if (repeats.m_nCurrentEntryRow == 0) {
            ids->SetCurrentSample(nullptr, 1);
        } else if (const QString id = m_unknown.View().SampleIdAtRow(next); !id.isEmpty()) {
            ids->SetCurrentSample(&id, next);
            ids->MarkNextSample(m_unknown.View());
        }
    }
    m_unknown.RowOperations().SetForNextSampleToRead(QString());
    // A sample read already is no next sample (the host is not offered it): its row shows its
    // plain number, not the mark it had while it waited.
    if (ids && repeats.m_nRepetitionCount <= 1)
        if (const short row = ids->GetSampleRowPos(ids->m_strNextSample);
            row >= 1 && row <= repeats.m_nCurrentEntryRow &&
            m_unknown.RepeatRows().HasAllWavelengthReadings(row))
            m_unknown.View().SetRowHeaderText(row, QString::number(row));
}

void CNextRowWalk::AutoFillSampleIds(short row, BOOL withRepeats)
{
    m_unknown.AutoFillSampleIds(row, withRepeats);
}

long CNextRowWalk::UpdateFactorColumnsForRepeats(short row)
{
    if (!m_unknown.Grid() || row <= 1)
        return 1;
    CTableView& view = m_unknown.View();
    const QString above = view.SampleIdAtRow(short(row - 1));
    const QString own = view.SampleIdAtRow(row);
    if (above.isEmpty() || own.isEmpty())
        return 1;
    for (const auto& node : m_unknown.Columns()) {
        auto* column = dynamic_cast<CFactorColNode*>(node.get());
        if (!column || column->m_bDeleted || column->m_nTablePos < 1)
            continue;
        const double factor = column->GetFactorValue(above);
        if (factor == column->GetFactorValue(own))
            continue;
        auto* from = static_cast<CFactorData*>(column->FindCellNoCase(above));
        auto* to = static_cast<CFactorData*>(column->FindCellNoCase(own));
        if (!from || !to)
            continue;
        to->SetValue(factor);
        to->SetText(from->m_strText);
        view.SetCellText(row, column->m_nTablePos, from->m_strText);
    }
    return 1;
}

} // namespace UnknownGrid
