// Where the next reading goes, after the walk to the first row not yet measured (NextRowWalk.h),
// the automatic ID of the next row and the factors a repeat or average row takes over from the row
// above it.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/NextRowWalk.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/SampleNaming.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridStrings.h"

#include <algorithm>

namespace UnknownGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

CNextRowWalk::CNextRowWalk(CUnknownGridCtrl& table) : CTitledRowSequence(table), m_unknown(table) {}

// Sets the entry row to what the walk returns, then brings the grid, the sample marked as next and
// the row headers into line with it. A table without sample IDs goes back to entry row 0 and drops
// the walk's state.
void CNextRowWalk::FindNextRowToRead(int fromStart)
{
    CTblGrid* grid = m_unknown.Grid();
    if (!grid)
        return;
    if (m_unknown.Model().GetSampleIdNamesCnt() == 0) {
        m_unknown.SetCurrentEntryRow(0);
        Forget();
        return;
    }
    m_unknown.SetCurrentEntryRow(Walk(fromStart != 0));
    // One row more than the entry row stays open for the next sample: entry row 3 gives 4 entry
    // rows.
    grid->SetEntryRowCount(short(m_unknown.CurrentEntryRow() + 1));
    CSampleIDColNode* ids = m_unknown.sampleIdColumn();
    if (m_unknown.DataAcquireMode() != 0 && fromStart && ids) {
        const short next = short(m_unknown.CurrentEntryRow() + 1);
        // At entry row 0 there is no row above to go by, so row 1 becomes current without an ID.
        // Further down, a next row without an ID leaves the current sample as it was.
        if (m_unknown.CurrentEntryRow() == 0) {
            ids->SetCurrentSample(nullptr, 1);
        } else if (const QString id = m_unknown.View().SampleIdAtRow(next); !id.isEmpty()) {
            ids->SetCurrentSample(&id, next);
            // Only one row is the next to read: the one marked before shows its number again.
            ids->ShowRowNumber(m_unknown.View());
            ids->MarkNextSample(m_unknown.View());
        }
    }
    m_unknown.RowOperations().SetForNextSampleToRead(QString());
    // A sample read already is no next sample (the host is not offered it): its row shows its
    // plain number, not the mark it had while it waited.
    if (ids && m_unknown.RepetitionCount() <= 1)
        if (const short row = ids->GetSampleRowPos(ids->m_strNextSample);
            row >= 1 && row <= m_unknown.CurrentEntryRow() &&
            m_unknown.RepeatRows().HasAllWavelengthReadings(row))
            m_unknown.View().SetRowHeaderText(row, QString::number(row));
}

// Tells whether the rows up to the entry row end on a whole group, so that the next row may start
// a new sample. The counter m starts as the entry row and loses the leading blank and, with
// statistics columns, the statistics rows above the entry row.
bool CNextRowWalk::repeatGroupComplete(short row)
{
    CTableSampleRows& rows = m_unknown.SampleRows();
    short m = m_unknown.CurrentEntryRow();
    if (m < 1)
        return true;
    const bool leadingBlank = rows.GetSampleIDType(1) == sampleBlank;
    if (row == 2 && m == 1 && leadingBlank)
        return true;
    if (leadingBlank)
        --m;
    if (m_unknown.Placement().HasStatisticsColumns())
        for (short r = 1; r < m_unknown.CurrentEntryRow(); ++r)
            if (IsStatisticsRowType(rows.GetSampleIDType(r)))
                --m;
    // A group: the repeats, the average and, when one is written, the statistics row.
    const int group =
        m_unknown.RepetitionCount() + 1 + (m_unknown.StatisticsRowSetting() != statsNone ? 1 : 0);
    // With 3 repeats and a statistics row a group is 3 + 1 + 1 = 5 rows. Without a leading blank
    // or statistics columns, entry rows 5 and 10 close a group, while 7 leaves 2 and keeps it open
    // unless row 7 has a statistics type.
    return (m == 1 && leadingBlank) || m % group == 0 || IsStatisticsRowType(rows.GetSampleIDType(m));
}

// Gives an empty row its automatic ID and enters it as a sample. A row that already shows an ID is
// left alone. Row 1 takes its ID from the default name, a later row from a changed default name or
// else from the nearest usable row above.
void CNextRowWalk::AutoFillSampleIds(short row, BOOL withRepeats)
{
    CTableSampleRows& rows = m_unknown.SampleRows();
    CTableView& view = m_unknown.View();
    CSampleIDColNode* ids = m_unknown.sampleIdColumn();
    if (!ids || !ids->m_bAutoFill || !m_unknown.Grid() || row < 1)
        return;
    if (!view.SampleIdAtRow(row).isEmpty())
        return;
    // While a sample's repeats are being read the next row belongs to them, not to a new ID.
    const bool repeats = withRepeats && m_unknown.RepetitionCount() > 1;
    if (repeats && !repeatGroupComplete(row))
        return;
    const auto inUse = [this](const QString& id) { return m_unknown.TitledRows().IsIdShownElsewhere(id, 0); };
    QString id;
    if (row == 1) {
        if (m_unknown.HaveMeasurementFlag())
            return;
        const QString& stem = ids->m_strDefaultName;
        bool number = false;
        stem.toInt(&number);
        // A whole number is used as it stands, so "7" stays "7", while "Sample" becomes
        // "Sample_1". An empty default name stays empty and ends at the check below without a
        // sample.
        id = number || stem.isEmpty() ? stem : QStringLiteral("%1_1").arg(stem);
    } else {
        QString stem = m_unknown.UnknownAutomation().StemChanged() ? ids->m_strDefaultName : QString();
        // The loop runs only while no stem is known, so a changed, non-empty default name wins
        // over the rows above. Mean and deviation rows are passed over, and with repeats the base
        // name is taken, so that the new ID does not continue a repeat's own name.
        for (short above = short(row - 1); stem.isEmpty() && above >= 1; --above) {
            const short type = rows.GetSampleIDType(above);
            if (type != sampleStatMean && type != sampleStatStdDev)
                stem = m_unknown.RepetitionCount() > 1
                           ? CTableRepeatState::BaseSampleName(view.SampleIdAtRow(above))
                           : view.SampleIdAtRow(above);
        }
        const auto next = NextAutomaticSampleId(stem, ids->m_nStepValue, inUse);
        if (!next) {
            m_unknown.ShowTableMessage(IDS_UNK_ID_IN_USE);
            return;
        }
        id = *next;
        // Marks the changed default name as used. Otherwise the next row would start from it again
        // instead of going on from the row above.
        m_unknown.UnknownAutomation().StemTaken();
    }
    if (id.isEmpty() || inUse(id))
        return;
    m_unknown.UnknownEntry().AddSampleAtRow(id, row);
    if (row == 1) {
        if (m_unknown.DataAcquireMode() == 1)
            ids->SetCurrentSample(&id, 1);
        // The first sample opens the repeat sequence: its ID becomes the stem and the count starts
        // at repeat 1.
        if (repeats) {
            m_unknown.SetCurrentRepeatStem(id);
            m_unknown.SetCurrentRepeat(1);
        }
    }
}

// Copies the factors by sample ID, so both rows must show one; row 1 has no row above it. The
// result is 1 on every path, including those where nothing is copied.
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
        // The value and its text are copied together, so that the cell shows the factor exactly as
        // the row above does, not formatted anew.
        to->SetValue(factor);
        to->SetText(from->m_strText);
        view.SetCellText(row, column->m_nTablePos, from->m_strText);
    }
    return 1;
}

} // namespace UnknownGrid
