/*
 * Finds the last row, going down the table without a gap, that counts as measured. Walk works out
 * from the live columns what a row must have, then steps down until the grid shows no ID or
 * rowStopsWalk objects, closing the IDs of measured rows on the way where they are locked. A walk
 * from the start leaves its outcome in m_memo with the state it depended on, and resumeRow
 * compares that with the present state to skip unchanged rows. A walk from the current entry row
 * neither reads nor updates the memo.
 */
#include "Spectro/PhotometricsComponents/UnknownGrid/NextRowWalk.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"

#include <algorithm>

namespace UnknownGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

bool CNextRowWalk::rowStopsWalk(short row, bool hasWavelength, const QStringList& equations) const
{
    // With repeats this is the sole test, since the equations count only without them; blanks are
    // exempt from the equations too.
    if (hasWavelength && !m_unknown.RepeatRows().HasAllWavelengthReadings(row))
        return true;
    // Without wavelength readings to wait for, a row is done once its equations have values.
    return m_unknown.RepetitionCount() <= 1 && !equations.isEmpty() &&
           m_unknown.SampleRows().GetSampleIDType(row) != sampleBlank &&
           !m_unknown.OperandsValid(equations, row, TRUE);
}

QList<int> CNextRowWalk::columnsKey() const
{
    QList<int> key;
    key.reserve(qsizetype(m_unknown.Columns().size()) * 4);
    // Four entries per column in column order, deleted columns included, so deleting, moving or
    // retyping one makes the key differ from the remembered one.
    for (const auto& column : m_unknown.Columns())
        key << int(column->m_bDeleted) << column->m_nColumnType << column->m_nTablePos
            << column->m_nColumnKind;
    return key;
}

short CNextRowWalk::resumeRow(const QList<int>& columns, bool lockIds, bool equationsDecide) const
{
    // A row's equations may rest on other rows (statistics) and on values the grid does not show.
    if (equationsDecide || !m_memo.valid || m_memo.columns != columns ||
        m_memo.repetitions != m_unknown.RepetitionCount() || m_memo.lockIds != lockIds ||
        m_memo.meanRows != m_unknown.Model().SampleTypeChanges(CUnknownGridCtrl::kMeanRowType) ||
        m_memo.sdRows != m_unknown.Model().SampleTypeChanges(CUnknownGridCtrl::kSDRowType))
        return 0;
    const int changed = std::min(m_unknown.View().FirstChangedRow(),
                                 CellRow::FirstRowChangedSince(m_memo.cellChanges, m_memo.passed));
    // The first changed row must itself be looked at again. With 8 rows passed, a change in row 5
    // gives 4 and the walk resumes at row 5; a change in row 20 gives 19, held to 8.
    return short(std::clamp(changed - 1, 0, int(m_memo.passed)));
}

short CNextRowWalk::Walk(bool fromStart)
{
    bool hasWavelength = false;
    QStringList equations;
    for (const auto& column : m_unknown.Columns()) {
        if (column->m_bDeleted)
            continue;
        hasWavelength = hasWavelength || column->m_nColumnType == colWavelength;
        if (column->m_nColumnType == colEquation)
            equations << column->m_strName;
    }
    const bool lockIds = m_unknown.RepetitionCount() > 1 || m_unknown.RowOperations().IsAutoFillSelected();
    const bool equationsDecide = m_unknown.RepetitionCount() <= 1 && !equations.isEmpty();
    const QList<int> columns = fromStart ? columnsKey() : QList<int>();
    // From the start: the rows the last walk passed and nothing changed since pass again.
    short last = fromStart ? resumeRow(columns, lockIds, equationsDecide)
                           : std::max<short>(m_unknown.CurrentEntryRow(), 0);
    for (short r = short(last + 1); ROWCOL(r) <= m_unknown.Grid()->GetRowCount(); ++r) {
        // The grid's: a restored sample is in the model before its row is back.
        const QString id = m_unknown.View().GridIdAtRow(r);
        if (id.isEmpty() || rowStopsWalk(r, hasWavelength, equations))
            break;
        // A measured row keeps its name.
        if (lockIds && m_unknown.RepeatRows().HasAllWavelengthReadings(r))
            if (CColumnNode* ids = m_unknown.Model().FindColumnByType(colSampleId))
                m_unknown.View().MakeCellEditable(*ids, r, ids->m_nTablePos, TRUE);
        last = r;
    }
    if (fromStart) {
        // Taken after the loop, so the change count already covers whatever the walk itself
        // changed.
        m_memo = {true,
                  last,
                  columns,
                  m_unknown.RepetitionCount(),
                  lockIds,
                  CellRow::ChangeCount(),
                  m_unknown.Model().SampleTypeChanges(CUnknownGridCtrl::kMeanRowType),
                  m_unknown.Model().SampleTypeChanges(CUnknownGridCtrl::kSDRowType)};
        // Only a walk from the start may drop these marks: one from the entry row has not looked
        // at the rows above it.
        m_unknown.View().ForgetChangedRows();
    }
    return last;
}

} // namespace UnknownGrid
