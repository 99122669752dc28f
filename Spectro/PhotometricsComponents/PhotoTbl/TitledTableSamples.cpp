// Sample rows and readings the titled tables share: the sample-ID column's settings, where a sample stands,
// the first checks of a typed ID, a new sample row, a reading under repeats with its average row, and the
// sample IDs closed while the instrument reads.
#include "Spectro/PhotometricsComponents/PhotoTbl/TitledTableSamples.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/CellPositions.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TitledTableCtrl.h"

#include <new>

namespace PhotoTbl {

using TevGrid::ROWCOL;

namespace {

CSampleIDColNode* sampleIds(const CPhotoTblCtrl& table)
{
    return dynamic_cast<CSampleIDColNode*>(table.Model().FindColumnByType(colSampleId));
}

} // namespace

// The outputs count only when the answer is true: column may already be set, even to null, when a
// later test fails, and row is untouched if the column is not shown.
bool CTitledSampleRows::FindShownCell(const QString& sampleId, const QString& name, CColumnNode*& column,
                                      short& row) const
{
    if (sampleId.isEmpty() || name.isEmpty())
        return false;
    column = m_table.Model().FindColumnByName(name, FALSE);
    if (!column || !column->m_bShown)
        return false;
    row = m_table.Model().GetRowPosBySampleIdName(sampleId);
    return row >= 1 && m_table.Grid() && !m_table.Grid()->IsRowHidden(ROWCOL(row));
}

void CTitledSampleRows::EmptyGrid()
{
    if (!m_table.Grid())
        return;
    // Removal starts at 1, which keeps header row 0, and the count test avoids a range of 1 to 0.
    // The qualified call runs the grid core's own version, passing over any override in the
    // table's grid class.
    if (m_table.Grid()->GetRowCount() > 0)
        m_table.Grid()->CGXGridCore::RemoveRows(1, m_table.Grid()->GetRowCount());
    if (m_table.Grid()->GetColCount() > 0)
        m_table.Grid()->CGXGridCore::RemoveCols(1, m_table.Grid()->GetColCount());
}

// With useRow the given row is taken as it is, without a range check. Otherwise the selection
// decides, less the header: selected rows 0, 2 and 3 give 2 and 3.
std::vector<ROWCOL> CTitledSampleRows::RowsToDelete(short row, BOOL useRow) const
{
    std::vector<ROWCOL> rows;
    if (useRow)
        rows.push_back(ROWCOL(row));
    else if (m_table.Grid())
        for (ROWCOL r : m_table.Grid()->GetSelectedRows())
            if (r >= 1)
                rows.push_back(r);
    return rows;
}

void CTitledSampleRows::UnDeleteLeftOut(const QStringList& ids)
{
    CColumnNode* idColumn = m_table.Model().FindColumnByType(colSampleId);
    if (!idColumn)
        return;
    // Only an ID with a deleted cell and no live one is brought back, so samples that are already
    // present and IDs the column does not know are passed over.
    for (const QString& id : ids)
        if (!idColumn->FindCell(id) && idColumn->FindDeletedCell(id))
            m_table.SampleRows().UnDeleteSample(id);
}

bool CTitledSampleRows::RestoreDeletedRow(const QString& sampleId, short row, short type)
{
    if (!m_table.View().GetSampleDeleteStatus(sampleId))
        return false;
    m_table.Undo().UnDeleteRowToTable(sampleId, row, type);
    return true;
}

void CTitledSampleRows::RestoreRepeatRows(const QString& base, short averageRow, short averageType)
{
    const short repeatType = averageType == sampleAverage ? sampleRepeat : sampleBlankRepeat;
    // The repeats stand directly above their average. With the average in row 5 and a count of 3,
    // first is 2: the base name goes to row 2, repeat 2 to row 3 and repeat 3 to row 4.
    const short first = short(averageRow - m_table.RepeatState().m_nRepetitionCount);
    RestoreDeletedRow(base, first, repeatType);
    for (short n = 2; n <= m_table.RepeatState().m_nRepetitionCount; ++n)
        RestoreDeletedRow(base + tableString(IDS_REPEAT_SEPARATOR) + QString::number(n), short(first + n - 1),
                          repeatType);
}

bool CTitledSampleRows::RestoreStatisticsRow(const QString& base, short averageRow)
{
    if (m_table.RepeatState().GetStatisticsRowSetting() == statsNone)
        return false;
    // Any setting other than none and standard deviation is taken as standard error. Name and type
    // must follow the same choice, as the deleted row is looked up by its name.
    const bool sd = m_table.RepeatState().GetStatisticsRowSetting() == statsStdDev;
    return RestoreDeletedRow(StatisticsName(base, sd), short(averageRow + 1),
                             sd ? sampleStdDev : sampleStdErr);
}

void CTitledSampleRows::RestoreAfterWrite(const QStringList& ids, const CCellPositions& positions,
                                          bool prepared, short entryRows)
{
    // The left-out samples are undeleted before the positions are put back, so that Restore() runs
    // with their cells live again. The saved state is restored only if the caller had prepared it.
    UnDeleteLeftOut(ids);
    positions.Restore();
    m_table.SaveState().ClearDuplicateList();
    if (prepared)
        m_table.Storage().RestoreSaveState();
    if (m_table.Grid())
        m_table.Grid()->SetEntryRowCount(entryRows);
}

void CTitledSampleRows::PassBlankIdsForRead(CColumnNode& column) const
{
    if (column.m_nColumnType != colWavelength || !m_table.Automation().IsDoingBlanks())
        return;
    QStringList blanks;
    m_table.Blanks().GetBlankSampleIds(blanks);
    column.SetBlankSampleIDs(blanks);
}

short CTitledSampleRows::RowOfSample(const QString& name) const
{
    // The model is asked first; the grid's shown IDs, compared without letter case, are the
    // fallback for a name the model has no row for. Callers test for a result below 1.
    if (const short row = m_table.Model().GetRowPosBySampleIdName(name); row >= 1)
        return row;
    if (!m_table.Grid())
        return -1;
    for (ROWCOL r = 1; r <= m_table.Grid()->GetRowCount(); ++r)
        if (m_table.View().SampleIdAtRow(int(r)).compare(name, Qt::CaseInsensitive) == 0)
            return short(r);
    return -1;
}

QString CTitledSampleRows::StemShownAt(short row) const
{
    const QString shown = m_table.View().SampleIdAtRow(row);
    // With repeats on, the row may show a repeat's ID, so it is cut back to its base name;
    // otherwise the shown ID is itself the stem.
    return m_table.RepeatState().m_nRepetitionCount > 1 ? CTableRepeatState::BaseSampleName(shown) : shown;
}

QString CTitledSampleRows::StemFollowingLastRow(const char* member, bool keepOnEmptyRow)
{
    return m_table.withSampleIds(member, {}, [&](CSampleIDColNode& ids) -> QString {
        if (m_table.Grid() && m_table.Grid()->GetRowCount() > 1) {
            // The row before the last one supplies the stem: a grid of 6 rows is read at row 5,
            // and a grid with a single row leaves the stem alone. If that row shows nothing, the
            // stem becomes empty unless keepOnEmptyRow is set.
            const QString shown = StemShownAt(short(m_table.Grid()->GetRowCount() - 1));
            if (!(keepOnEmptyRow && shown.isEmpty()) && shown != ids.m_strDefaultName)
                ids.m_strDefaultName = shown;
        }
        return ids.m_strDefaultName;
    });
}

std::optional<QString> CTitledSampleRows::RenameTypedSample(short row, const QString& old,
                                                            const QString& text, UINT inUse)
{
    // No value means the ID is in use elsewhere. The cell already shows the old ID again by the
    // time the message appears.
    std::optional<QString> renamed = RenameRowSample(row, old, text);
    if (!renamed)
        m_table.ShowTableMessage(inUse);
    return renamed;
}

bool CTitledSampleRows::IsIdShownElsewhere(const QString& id, short row) const
{
    if (!m_table.Grid() || id.isEmpty())
        return false;
    // The row being edited is left out of the search, so retyping its own ID in other letter case
    // is not taken as a clash.
    for (ROWCOL r = 1; r <= m_table.Grid()->GetRowCount(); ++r)
        if (short(r) != row && m_table.View().SampleIdAtRow(int(r)).compare(id, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

UINT CTitledSampleRows::TypedSampleIdMessage(const QString& text, const SampleIdMessages& messages,
                                             bool haveMethod, UINT noMethod) const
{
    const bool autoFill = m_table.RowOperations().IsAutoFillSelected();
    // Faults of form are reported before a missing method, and 0 means the ID can be taken.
    if (const UINT message = SampleIdMessage(messages, CheckSampleIdText(text, autoFill), autoFill, text))
        return message;
    return haveMethod ? 0 : noMethod;
}

std::optional<QString> CTitledSampleRows::RenameRowSample(short row, const QString& old, const QString& text)
{
    // The clash test and the rename both use the Auto Fill form, not the typed text, because that
    // form is what the table will hold.
    const QString name = m_table.RowOperations().IsAutoFillSelected() ? AutoFillForm(text) : text;
    if (IsIdShownElsewhere(name, row)) {
        // The row keeps its sample: its ID goes back into the cell.
        m_table.Grid()->SetCellText(ROWCOL(row), 1, old);
        return std::nullopt;
    }
    m_table.Grid()->SetCellText(ROWCOL(row), 1, name);
    // The new name is the first argument and the old one the second.
    m_table.Model().RenameSampleId(name, old);
    return name;
}

void CTitledSampleRows::PlaceSampleRow(const QString& name, short row, short sampleType, bool editable,
                                       const std::function<void()>& ownCells)
{
    CSampleIDColNode* ids = sampleIds(m_table);
    if (!ids || !m_table.Grid())
        return;
    // Entry rows are added until the target row exists: with 3 rows and row 5 wanted, two are
    // added. The cell texts below need the row to be there.
    while (m_table.Grid()->GetRowCount() < ROWCOL(row))
        m_table.Grid()->AddEntryRow();
    m_table.SampleRows().AddColumnCell(*ids, name, row, name, 0);
    m_table.SampleRows().AddRowToColumns(name, row, QString(), kNoValue);
    m_table.Model().SetSampleType(name, sampleType);
    m_table.View().SetCellText(row, 1, name);
    // The table's own cells are filled once the sample has its column cells and type, and before
    // the row is made editable.
    if (ownCells)
        ownCells();
    if (editable)
        m_table.SampleRows().MakeCellsEditable(name, row);
    // A sample placed on the last entry row or beyond it uses up the free one, so another is
    // added: with 5 entry rows, placing row 5 adds one and placing row 4 does not.
    if (row >= m_table.Grid()->GetEntryRowCount())
        m_table.Grid()->AddEntryRow();
    m_table.EntryState().m_bHasRowData = TRUE;
}

CTitledSampleRows::RepeatAverage
CTitledSampleRows::EnterRepeatReading(const QString& column, const QString& sampleId,
                                      const QString& repeatType, const QString& blankRepeatType,
                                      const std::function<void(const QString&, short)>& addSample,
                                      const std::function<bool(const QString&, const QString&)>& enter)
{
    // A repeat of the current sample goes into the row after its last repeat.
    QString name = sampleId;
    QString type = repeatType;
    // A series is under way only when both a current sample and recorded repeats exist; otherwise
    // the reading starts a new series at repeat 1. The name joins stem, separator and number, so
    // stem "A" at repeat 2 gives "A", the separator and "2".
    if (!m_table.RepeatState().m_strCurrentRepeatSample.isEmpty() &&
        !m_table.RepeatState().RepeatNames().isEmpty()) {
        const QString last = m_table.RepeatState().RepeatNames().last();
        name = m_table.RepeatState().m_strCurrentRepeatSample + tableString(IDS_REPEAT_SEPARATOR) +
               QString::number(m_table.RepeatState().m_nCurrentRepeat);
        // The row may exist already, for instance from this repeat's reading at another
        // wavelength; it is then used again and not inserted twice.
        if (RowOfSample(name) < 1) {
            const short row = m_table.RowSequence().InsertRowAfter(last);
            if (row < 1)
                return {};
            addSample(name, row);
            m_table.RowSequence().UpdateFactorColumnsForRepeats(row);
        }
        // A series keeps its kind: if the last repeat was one of a blank, this one is entered as a
        // blank repeat too.
        if (const short lastRow = RowOfSample(last);
            lastRow >= 1 && m_table.SampleRows().GetSampleIDType(lastRow) == sampleBlankRepeat)
            type = blankRepeatType;
    } else {
        m_table.RepeatState().SetCurrentStem(CTableRepeatState::BaseSampleName(sampleId));
        m_table.RepeatState().SetCurrentRepeat(1);
    }
    if (!enter(name, type))
        return {};
    const short row = RowOfSample(name);
    m_table.RepeatState().m_nCurrentEntryRow = row;
    m_table.RepeatRows().AddRepeatReading(column, name);
    // A repeat is complete only when its row has a reading in all wavelength columns. Until then
    // the default result tells the caller that there is no average, as it also does after a failed
    // insertion or a refused entry.
    if (!m_table.RepeatRows().HasAllWavelengthReadings(row))
        return {};
    // With a count of 3, repeats 1 and 2 are recorded and end here; the third goes on to the
    // average row.
    if (m_table.RepeatState().m_nCurrentRepeat < m_table.RepeatState().m_nRepetitionCount) {
        m_table.RepeatRows().RecordRepeat(name);
        return {};
    }
    m_table.RepeatState().SetAverageDue(TRUE);
    m_table.RowOperations().HideOrShowRepeat(name);
    RepeatAverage average;
    average.ofBlanks = m_table.SampleRows().GetSampleIDType(row) == sampleBlankRepeat;
    // The flag is set just for the duration of AddAvgRow(), so that code reached from it can tell
    // an average of blanks from one of samples.
    m_averagingBlankRepeats = average.ofBlanks;
    average.name = m_table.RepeatRows().AddAvgRow(name);
    m_averagingBlankRepeats = false;
    return average;
}

void CTitledSampleRows::LockSampleIdsForReading(BOOL on, bool blankOnlyOnStop)
{
    if (!m_table.Grid())
        return;
    short row =
        m_table.RepeatState().m_nCurrentEntryRow > 0 ? m_table.RepeatState().m_nCurrentEntryRow : short(1);
    // Stopping begins one row further down: with entry row 4, the call gets row 4 when reading
    // starts and row 5 when it stops. Without an entry row, or with row 1, both use row 1.
    if (!on && row > 1)
        ++row;
    m_table.SampleRows().LockOutColumnExistingRowData(short(m_table.Grid()->GetRowCount()), row,
                                                      sampleIds(m_table), on);
    // A blank in row 1 gets a call of its own. With blankOnlyOnStop it is made only when reading
    // stops, otherwise at the start as well.
    if ((!on || !blankOnlyOnStop) && m_table.SampleRows().GetSampleIDType(1) == sampleBlank)
        m_table.SampleRows().LockOutExistingRowData(1, 1, FALSE, FALSE, FALSE);
}

} // namespace PhotoTbl
