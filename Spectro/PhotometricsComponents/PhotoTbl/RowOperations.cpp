// Row operations of the table: selected rows deleted (an average row with its repeats), repeat
// rows hidden or shown ("S&how Repeats"), the table's settings and rows cleared, and the checks
// and settings of automatic sample IDs.
#include "Common/TevUtil/MessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdRules.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableHistory.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"

#include <algorithm>
#include <new>

namespace PhotoTbl {

// Deletes the one row named here, whatever the grid's selection is.
BOOL CTableRowOperations::DeleteTblRowsWithUndo(short row, BOOL undo)
{
    return DeleteTblRows(row, TRUE, undo, 0);
}

using TevGrid::ROWCOL;

namespace {

// The history code of clearing the rows.

bool isRepeatType(short type)
{
    return type == sampleRepeat || type == sampleBlankRepeat;
}

void showMessage(UINT id, UINT style = MB_OK)
{
    TevUtil::Message m;
    m.text = tableString(id);
    m.id = id;
    m.style = style;
    TevUtil::messageService().show(m);
}

} // namespace

// ---- deletion ----

BOOL CTableRowOperations::DeleteTblRows(short row, BOOL useRow, BOOL undo, long)
{
    // Without a grid there is nothing to delete, which counts as success; 0 is kept for a failure.
    if (!m_table.Grid())
        return 1;
    try {
        std::vector<ROWCOL> listed;
        if (useRow) {
            listed.push_back(ROWCOL(row));
        } else {
            // Row 0 is the header and is left out of the selection.
            for (ROWCOL r : m_table.Grid()->GetSelectedRows())
                if (r >= 1)
                    listed.push_back(r);
        }
        QStringList ids;
        // The IDs are read before anything is deleted, while the listed row numbers still hold.
        m_table.Grid()->GetRowSampleIds(listed, ids);
        // The rows are found again by their IDs after each deletion: the rows below move up.
        const auto removeCollected = [this](std::vector<short>& collected) {
            // Removes the gathered rows from the grid in ascending order and empties the list, so
            // that the next deletion does not remove the same positions again.
            std::sort(collected.begin(), collected.end());
            std::vector<ROWCOL> rows(collected.begin(), collected.end());
            m_table.Grid()->RemoveRows(rows);
            collected.clear();
        };
        std::vector<short> collected;
        int i = 0;
        // Each pass either moves i on or takes at least one ID out of ids, so the loop ends. Most
        // deletions start again at 0, because an average takes its repeats' IDs out of the list as
        // well, possibly from places before i.
        while (i < ids.size()) {
            const QString id = ids[i];
            // A blank ID, or one whose row is not found, gets a position below 1 and is passed
            // over.
            const short at = id.isEmpty() ? short(-1) : m_table.Model().GetRowPosBySampleIdName(id);
            if (at < 1) {
                ++i;
                continue;
            }
            // With fewer than two repetitions there are no groups of rows to respect, so the row
            // goes whatever its type.
            if (m_table.RepeatState().GetRepetitionCount() < 2) {
                DeleteSampleRow(id, ids, at, collected, undo);
                removeCollected(collected);
                i = 0;
                continue;
            }
            const short type = m_table.SampleRows().GetSampleIDType(at);
            if (isRepeatType(type)) {
                // The repeat's stem leads to its average row: for a repeat of S1, the average of
                // S1 is looked up. If that row exists, the average was built from this reading,
                // and the repeat can only go together with it.
                if (m_table.Model().GetSampleIDCurrentTblPos(
                        CTableRepeatState::AverageRowName(CTableRepeatState::BaseSampleName(id))) > 0) {
                    // An averaged repeat stays; it is only selected.
                    m_table.Grid()->SelectRange(TevGrid::CGXRange().SetRows(ROWCOL(at)));
                    ++i;
                } else if (m_table.EntryState().GetDataAcquireMode() != 0) {
                    // While data is being acquired, the sample's series is broken off from this
                    // row down. DeleteRepeatRows takes the rows out of the grid itself, so nothing
                    // is collected here.
                    DeleteRepeatRows({at}, undo);
                    RemoveNameFromList(ids, id);
                } else {
                    // i stays as it is: the deleted ID leaves the list and the next one moves into
                    // its place.
                    DeleteSampleRow(id, ids, at, collected, undo);
                    removeCollected(collected);
                }
                continue;
            }
            if (type == sampleAverage || type == 9) {
                // An average takes its repeats and a following SD or SEM row with it; type 9 is
                // handled the same way.
                DeleteSampleRowWithRepeats(id, ids, at, collected, undo);
                removeCollected(collected);
                i = 0;
            } else if (type == sampleStdDev || type == sampleStdErr || type == sampleStatMean ||
                       type == sampleStatStdDev) {
                // A statistics row goes alone; the average and the repeats above it stay.
                DeleteSampleRow(id, ids, at, collected, undo);
                removeCollected(collected);
                i = 0;
            } else if (type == sampleNone) {
                // The row now in this place is the next one to look at.
                DeleteSampleRow(id, ids, at, collected, undo);
                removeCollected(collected);
            } else {
                // Rows of the remaining types are left in the table.
                ++i;
            }
        }
    } catch (const CTableError&) {
        // Rows deleted in earlier passes stay deleted; nothing is rolled back here.
        ReportTableFailure(QStringLiteral("Table: DeleteTblRows()."));
        return 0;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("Table: DeleteTblRows()."));
        return 0;
    }
    return 1;
}

// Deletes the rows of one sample from rows.front() down to the end of the grid. Only the first
// entry of the list is used, to find the start row and the stem; rows of the same sample above it
// stay.
void CTableRowOperations::DeleteRepeatRows(const std::vector<short>& rows, BOOL)
{
    if (rows.empty() || !m_table.Grid())
        return;
    const QString base = CTableRepeatState::BaseSampleName(m_table.View().SampleIdAtRow(rows.front()));
    std::vector<ROWCOL> collected;
    // Samples are deleted during the walk but the grid rows only after it, so r keeps pointing at
    // the right row.
    for (ROWCOL r = ROWCOL(rows.front()); r <= m_table.Grid()->GetRowCount(); ++r) {
        const QString id = m_table.View().SampleIdAtRow(int(r));
        if (id.isEmpty() || CTableRepeatState::BaseSampleName(id) != base)
            continue;
        m_table.SampleRows().DeleteSample(id);
        m_table.History().AddRowHistory(id, historyDeleted);
        collected.push_back(r);
    }
    m_table.Grid()->RemoveRows(collected);
    // With its rows gone the series starts over: the collected repeat data is dropped, and each
    // wavelength column's own count of received repeats goes back to 0.
    m_table.RepeatRows().ClearRepeatData(FALSE);
    for (const auto& c : m_table.Model().Columns())
        if (auto* w = dynamic_cast<CWavelengthColNode*>(c.get()))
            w->m_nRepeatsReceived = 0;
}

void CTableRowOperations::OnRowDeleted(short tablePosition)
{
    // If the deleted row was the one to be read next, the column must forget it, or the next
    // reading would be aimed at a row that now holds something else.
    auto* ids = dynamic_cast<CSampleIDColNode*>(m_table.Model().FindColumnByType(colSampleId));
    if (ids && ids->m_nNextSampleRow == tablePosition)
        ids->SetCurrentSample(nullptr, 0);
}

// ---- visibility ----

void CTableRowOperations::HideOrShowRepeat(const QString& sampleName)
{
    m_table.SaveState().SetDirtyFlag(TRUE);
    auto* ids = dynamic_cast<CSampleIDColNode*>(m_table.Model().FindColumnByType(colSampleId));
    if (!ids)
        return;
    // The row is touched only when its own flag differs from the table's setting; a repeat already
    // shown while repeats are on is left as it is.
    const BOOL shown = ids->GetShowByName(sampleName);
    if (m_table.RepeatState().GetShowRepeats() && !shown)
        m_table.SampleRows().ShowSampleRow(sampleName, TRUE);
    else if (!m_table.RepeatState().GetShowRepeats() && shown)
        m_table.SampleRows().HideSampleRow(sampleName, TRUE);
}

// Asks the callback about every sample ID and shows, hides or leaves its row. The names are copied
// into a list first, so changing rows does not disturb the walk, and the change lock is held until
// the last row is done.
void CTableRowOperations::setRowsShown(const std::function<RowShown(const QString&)>& shown)
{
    CPhotoTblCtrl::ChangeLock lock(m_table);
    QStringList names;
    m_table.Model().GetSampleIdNames(names);
    for (const QString& id : names) {
        switch (shown(id)) {
        case RowShown::Show:
            m_table.SampleRows().ShowSampleRow(id, TRUE);
            break;
        case RowShown::Hide:
            m_table.SampleRows().HideSampleRow(id, TRUE);
            break;
        case RowShown::Leave:
            break;
        }
    }
}

// Works in two ways. With repeatsOnly, the table's show-repeats setting is applied to the repeat
// rows and all others are left; without it, every typed row is set to the flag stored for its own
// ID. Tables without repeats are left to HideOrShowRow.
void CTableRowOperations::HideOrShowRepeat(BOOL repeatsOnly, BOOL redraw)
{
    if (m_table.RepeatState().GetRepetitionCount() <= 1 || !m_table.Grid())
        return;
    auto* ids = dynamic_cast<CSampleIDColNode*>(m_table.Model().FindColumnByType(colSampleId));
    if (!ids)
        return;
    setRowsShown([&](const QString& id) {
        const short type = ids->GetCellType(id, FALSE);
        if (type == sampleNone || (repeatsOnly && !isRepeatType(type)))
            return RowShown::Leave;
        const bool show =
            repeatsOnly ? bool(m_table.RepeatState().GetShowRepeats()) : bool(ids->GetShowByName(id));
        return show ? RowShown::Show : RowShown::Hide;
    });
    // A change of the repeats redraws even when redraw is FALSE; OnMenuColShowRepeats relies on
    // this.
    if (redraw || repeatsOnly)
        m_table.Grid()->Redraw();
}

// The counterpart of HideOrShowRepeat for tables with at most one repetition: each returns at once
// in the other's case, so the two never work on the same table state.
void CTableRowOperations::HideOrShowRow(BOOL redraw)
{
    if (m_table.RepeatState().GetRepetitionCount() > 1 || !m_table.Grid())
        return;
    auto* ids = dynamic_cast<CSampleIDColNode*>(m_table.Model().FindColumnByType(colSampleId));
    if (!ids)
        return;
    setRowsShown([&](const QString& id) { return ids->GetShowByName(id) ? RowShown::Show : RowShown::Hide; });
    if (redraw)
        m_table.Grid()->Redraw();
}

void CTableRowOperations::ApplyInitialRowVisibility()
{
    if (!m_table.Grid())
        return;
    // The choice matches the guards of the two methods; the wrong one would return without doing
    // anything.
    if (m_table.RepeatState().GetRepetitionCount() <= 1)
        HideOrShowRow(TRUE);
    else
        HideOrShowRepeat(FALSE, TRUE);
    m_table.Storage().SetInitialVisibility(TRUE);
}

void CTableRowOperations::UpdateSampleIDColShowRepeatsStatus()
{
    // The column keeps its own copy of the setting, which has to be brought in line after each
    // change.
    if (auto* ids = dynamic_cast<CSampleIDColNode*>(m_table.Model().FindColumnByType(colSampleId)))
        ids->m_bShowRepeats = m_table.RepeatState().GetShowRepeats();
}

BOOL CTableRowOperations::HasAverageRows() const
{
    QStringList averages;
    m_table.SampleRows().GetGridSampleIds(averages, TRUE);
    return !averages.isEmpty();
}

void CTableRowOperations::GetShowRepeatsState(bool& enabled, bool& checked) const
{
    // The check mark follows the setting even while the menu item is disabled. The item is enabled
    // only when the table uses repeats and at least one average row exists.
    checked = m_table.RepeatState().GetShowRepeats() != FALSE;
    enabled = m_table.RepeatState().GetRepetitionCount() > 1 && HasAverageRows();
}

void CTableRowOperations::OnMenuColShowRepeats()
{
    try {
        // The setting is switched first, because both following calls read it: one copies it to
        // the column, the other applies it to the repeat rows.
        m_table.RepeatRows().SetShowRepeats(!m_table.RepeatState().GetShowRepeats());
        UpdateSampleIDColShowRepeatsStatus();
        HideOrShowRepeat(TRUE, FALSE);
        m_table.SaveState().SetDirtyFlag(TRUE);
    } catch (...) {
        // Everything is caught, so no exception leaves the menu handler.
        ReportTableFailure(QStringLiteral("Table: OnMenuColShowRepeats()."));
    }
}

// ---- reset ----

void CTableRowOperations::ResetTableState()
{
    CTableEntryState& entry = m_table.EntryState();
    CTableRepeatState& repeats = m_table.RepeatState();
    entry.m_nNewSampleIdA = 0;
    entry.m_nNewSampleIdB = 0;
    // A count of 0 reads as no repeats in the tests against 1 and 2 used here, while the current
    // repeat starts at 1 because repeats are numbered from 1.
    repeats.m_nRepetitionCount = 0;
    repeats.m_nCurrentRepeat = 1;
    repeats.m_strCurrentRepeatSample.clear();
    entry.m_nExcludeResult = 0;
    entry.m_nReadPosition = 0;
    entry.m_nDataAcquireMode = 1;
    m_table.Blanks().ResetBlanks();
    // Row 1 is kept as the first row of the emptied table. The qualified name calls the
    // CGXGridCore version directly, without virtual dispatch.
    if (m_table.Grid() && m_table.Grid()->GetRowCount() > 1)
        m_table.Grid()->CGXGridCore::RemoveRows(2, m_table.Grid()->GetRowCount());
    // Comes last, since the stored tasks refer to rows and states that are now gone.
    m_table.RemoveAllUndoRedoTasks();
}

BOOL CTableRowOperations::ResetTable()
{
    // The state is cleared before the default columns are created, and the result is that of the
    // column creation alone.
    ResetTableState();
    return m_table.Placement().CreateDefaultColumns();
}

// Resets the settings around the rows, not the rows themselves. The short form ends the
// measurement, automatic filling and edit states; the full form also resets the sample ID column,
// the repeat state, the statistics row, undo and the blanks.
void CTableRowOperations::ClearTableSettings(BOOL full)
{
    try {
        m_table.SetHaveMeasurement(FALSE);
        m_table.EntryState().SetTableEmptyFlag(TRUE);
        m_table.EntryState().SetInstrumentReading(FALSE);
        ClearAutoFillSelected(TRUE);
        if (full) {
            if (CColumnNode* ids = m_table.Model().FindColumnByType(colSampleId))
                ids->ResetSettings();
            m_table.Presentation().NotifyPagesChanged();
            m_table.EntryState().SetCheckCompletedSamples(FALSE);
            m_table.RepeatState().SetRepeatState(1);
            // The repetition count itself is not reset here, so a table with repeats still needs
            // its collected repeat data dropped.
            if (m_table.RepeatState().GetRepetitionCount() > 1)
                m_table.RepeatRows().ClearRepeatData(FALSE);
            m_table.RepeatState().SetStatisticsRowSetting(statsNone);
            m_table.Undo().ResetUndoState();
            m_table.Blanks().BlankManager().ClearDeletedBlanks();
            m_table.Blanks().ResetBlanks();
        }
        m_table.RepeatState().SetCurrentEntryRow(0);
        m_table.EntryState().SetGridRows(1);
        m_table.RepeatState().SetAverageDue(FALSE);
        m_table.RepeatState().SetEditOfAveraged(FALSE);
        m_table.EntryState().SetEditInProgress(FALSE);
        m_table.SetTakeOverHold(FALSE);
        if (m_table.Grid())
            m_table.Grid()->Redraw();
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("Table: ClearTableSettings()."));
    }
}

void CTableRowOperations::ClearAllRows()
{
    if (!m_table.Model().FindColumnByType(colSampleId) || !m_table.Grid())
        return;
    {
        // The lock ends with this block, so the redraw below runs after it is released.
        CPhotoTblCtrl::ChangeLock lock(m_table);
        QStringList names;
        m_table.Model().GetSampleIdNames(names);
        // The position is looked up anew for each name, because rows move up after a deletion and
        // an average may already have taken others with it. A repeat that has an average is left
        // at its own turn and goes at the average's turn.
        for (const QString& id : names)
            if (const short row = m_table.Model().GetSampleIDCurrentTblPos(id); row >= 1)
                DeleteTblRowsWithUndo(row, FALSE);
        // Follows the deletions, so that the undo state and the blanks they touched are reset as
        // well.
        ClearTableSettings(TRUE);
        m_table.History().AddHistoryText(historyClearedAll, tableString(IDS_ROW_DATA));
        m_table.Grid()->SetCurrentCell(1, 1);
    }
    m_table.Grid()->Redraw();
}

// ---- automatic sample IDs ----

void CTableRowOperations::SetForNextSampleToRead(const QString& sampleName)
{
    if (m_table.EntryState().GetDataAcquireMode() == 0)
        return;
    try {
        auto* ids = dynamic_cast<CSampleIDColNode*>(m_table.Model().FindColumnByType(colSampleId));
        if (!ids || !m_table.Grid())
            return;
        QString name = sampleName;
        // Without a name, the sample in the current entry row is meant. If no entry row is set
        // yet, reading starts at row 1 with the first repeat.
        if (name.isEmpty()) {
            if (m_table.RepeatState().GetCurrentEntryRow() < 1) {
                ids->SetCurrentSampleByRow(1);
                m_table.RepeatState().SetRepeatState(1);
                ids->MarkNextSample(m_table.View());
                return;
            }
            name = m_table.Grid()->GetValueRowCol(ROWCOL(m_table.RepeatState().GetCurrentEntryRow()), 1);
        }
        const bool repeats = m_table.RepeatState().GetRepetitionCount() > 1;
        // The column's next sample is compared by stem, so the name of a single repeat has to lose
        // its suffix first.
        if (repeats)
            name = CTableRepeatState::BaseSampleName(name);
        // Only the sample that is due moves the mark on. Tables with repeats but without automatic
        // filling are exempt, and there any name gets through.
        if (name.compare(ids->m_strNextSample, Qt::CaseInsensitive) != 0 &&
            !(repeats && !IsAutoFillSelected()))
            return;
        int row = m_table.RepeatState().GetSampleSequence();
        if (repeats) {
            // The sample's cycle is over once the row the setting asks for is written.
            const BOOL done = m_table.RepeatState().GetStatisticsRowSetting() == statsStdDev
                                  ? m_table.RepeatState().IsSDDone()
                              : m_table.RepeatState().GetStatisticsRowSetting() == statsStdErr
                                  ? m_table.RepeatState().IsSEMDone()
                                  : m_table.RepeatState().IsAveraging();
            // Skips the whole group: the repeats, the average and, if set, the statistics row.
            // With the sample in row 1, 3 repeats and an SD row, this gives 1 + 1 + 3 + 1 = 6,
            // after repeats in 1 to 3, the average in 4 and the SD in 5; without a statistics row
            // it gives 5.
            if (done)
                row = (m_table.RepeatState().GetStatisticsRowSetting() != statsNone ? 1 : 0) +
                      ids->m_nNextSampleRow + m_table.RepeatState().GetRepetitionCount() + 1;
        }
        // The new row is set first, as the two calls after it display the column's current state.
        ids->SetCurrentSampleByRow(row);
        ids->ShowRowNumber(m_table.View());
        ids->MarkNextSample(m_table.View());
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("Table: SetForNextSampleToRead()."));
    }
}

// Runs after a cell edit: passes a typed ID on as a user entry or fills in IDs when the cell was
// left empty. It works on the grid's current cell; the row argument only says where filling
// starts. The result is 0 in every case.
BOOL CTableRowOperations::AutoFillAfterEdit(short row, short mode)
{
    auto* ids = dynamic_cast<CSampleIDColNode*>(m_table.Model().FindColumnByType(colSampleId));
    if (!ids || !m_table.Grid())
        return 0;
    ROWCOL curRow = 0;
    ROWCOL curCol = 0;
    m_table.Grid()->GetCurrentCell(curRow, curCol);
    // Column 0 is the row header, so the sample ID column is used instead.
    if (curCol == 0)
        curCol = 1;
    const QString text = m_table.Grid()->GetValueRowCol(curRow, curCol);
    const bool autoFill = IsAutoFillSelected();
    const bool repeats = m_table.RepeatState().GetRepetitionCount() > 1;
    bool leftEmpty = false;
    if (autoFill && mode == 1) {
        if (text.isEmpty()) {
            leftEmpty = true;
        } else {
            // With repeats, the entry is made under the stem, not under the name of the single
            // repeat.
            const QString id = repeats ? CTableRepeatState::BaseSampleName(text) : text;
            // The stem itself, or a row before the stem's, is no typed ID.
            if (id != ids->m_strDefaultName && curRow >= ROWCOL(ids->GetSampleRowPos(ids->m_strDefaultName)))
                m_table.UserEntry().GetUserEdit(short(curRow), short(curCol), id, kInvalidValue);
        }
    }
    const bool wavelengthCell = m_table.Model().IsWavelengthColumn(short(curCol));
    // Outside data acquisition, a filled wavelength cell clears the flag and any other cell sets
    // it.
    if (m_table.EntryState().GetDataAcquireMode() == 0 && repeats && autoFill)
        m_table.EntryState().SetRowEntryFlag(!(wavelengthCell && !text.isEmpty()));
    // leftEmpty is set only with automatic filling on and mode 1, so IDs are never filled in
    // otherwise. An empty wavelength cell is a missing reading, not a missing ID.
    if (leftEmpty && !wavelengthCell)
        m_table.RowSequence().AutoFillSampleIds(row, repeats);
    return 0;
}

BOOL CTableRowOperations::IsAutoFillSelected() const
{
    const auto* ids = dynamic_cast<const CSampleIDColNode*>(m_table.Model().FindColumnByType(colSampleId));
    // Without a sample ID column automatic filling counts as off, so callers need no check of
    // their own.
    return ids ? ids->m_bAutoFill : FALSE;
}

BOOL CTableRowOperations::ClearAutoFillSelected(BOOL resetStem)
{
    auto* ids = dynamic_cast<CSampleIDColNode*>(m_table.Model().FindColumnByType(colSampleId));
    if (!ids)
        return 0;
    ids->m_bAutoFill = FALSE;
    // Without resetStem only the switch goes off and the stem is kept for the next time it is
    // turned on.
    if (resetStem) {
        ids->m_strDefaultName = tableString(IDS_DEFAULT_SAMPLE_NAME);
        if (m_table.RepeatState().GetRepetitionCount() > 1)
            m_table.RepeatState().SetCurrentStem(QString());
        m_table.EntryState().SetAutoFillActive(FALSE);
    }
    return 1;
}

int CTableRowOperations::GetAutoStepValue() const
{
    const auto* ids = dynamic_cast<const CSampleIDColNode*>(m_table.Model().FindColumnByType(colSampleId));
    return ids ? ids->m_nStepValue : 0;
}

QString CTableRowOperations::GetAutoSampleName() const
{
    const auto* ids = dynamic_cast<const CSampleIDColNode*>(m_table.Model().FindColumnByType(colSampleId));
    return ids ? ids->m_strDefaultName : QString();
}

// Tells whether the text may be used as a sample ID, and shows the user a message for each fault
// CheckSampleIdText reports. Empty text is refused silently.
BOOL CTableRowOperations::ValidateSampleIdText(const QString& text)
{
    if (text.isEmpty())
        return FALSE;
    switch (CheckSampleIdText(text, IsAutoFillSelected())) {
    case sampleIdHasSeparator:
        showMessage(IDS_SAMPLE_ID_SEPARATOR);
        return FALSE;
    case sampleIdEmpty:
        showMessage(IDS_INVALID_SAMPLE_NAME);
        return FALSE;
    case sampleIdNumberTooLarge:
        // With automatic filling, an underscore in the text selects the message about the fill
        // number; otherwise the one about the sample number is shown.
        showMessage(IsAutoFillSelected() && text.contains(QLatin1Char('_')) ? IDS_INVALID_AUTOFILL_NUMBER
                                                                            : IDS_INVALID_SAMPLE_NUMBER);
        return FALSE;
    case sampleIdTooLong:
        showMessage(IDS_SAMPLE_ID_TOO_LONG);
        return FALSE;
    default:
        return TRUE;
    }
}

// Besides answering, this shows a message when the ID is taken, so a caller need not report it
// again.
BOOL CTableRowOperations::IsSampleIdInUse(const QString& text)
{
    if (!m_table.Model().FindColumnByType(colSampleId) || !m_table.Grid())
        return FALSE;
    const bool repeats = m_table.RepeatState().GetRepetitionCount() > 1;
    for (ROWCOL row = 1; row < m_table.Grid()->GetRowCount(); ++row) {
        QString id = m_table.View().SampleIdAtRow(int(row));
        // With repeats the stems are compared, so the text S1 is in use as soon as one repeat of
        // S1 is listed. The text itself is compared as given and has to be a stem already.
        if (repeats)
            id = CTableRepeatState::BaseSampleName(id);
        if (!id.isEmpty() && id.compare(text, Qt::CaseInsensitive) == 0) {
            showMessage(IDS_SAMPLE_ID_IN_USE);
            return TRUE;
        }
    }
    return FALSE;
}

void CTableRowOperations::AutoFillNextSample(const QString&, short row, BOOL afterAverage)
{
    if (!IsAutoFillSelected() || !m_table.Grid())
        return;
    // Stays FALSE for row types the branches below do not name, and then nothing is filled in.
    BOOL complete = FALSE;
    if (afterAverage) {
        const short type = m_table.SampleRows().GetSampleIDType(row);
        // An average or mean row has to be complete by its equations as well, while an SD or SEM
        // row only needs its wavelength readings.
        if (type == sampleAverage || type == sampleStatMean || type == 9)
            complete = m_table.Equations().IsRowComplete(row);
        else if (type == sampleStdDev || type == sampleStdErr)
            complete = m_table.RepeatRows().HasAllWavelengthReadings(row);
    } else {
        complete = m_table.RepeatRows().HasAllWavelengthReadings(row);
    }
    const short next = short(row + 1);
    // The next ID is written only into a free place: a row beyond the end of the grid or one
    // without an ID. A sample already listed there is not overwritten.
    if (!complete ||
        (ROWCOL(next) <= m_table.Grid()->GetRowCount() && !m_table.View().SampleIdAtRow(next).isEmpty()))
        return;
    m_table.RowSequence().AutoFillSampleIds(next, TRUE);
    // After an average the sample's group is finished, so the stem is cleared and the next entry
    // can start a new one.
    if (afterAverage)
        m_table.UserEntry().UpdateCurrentStem(QString());
}

short CTableRowOperations::GetGridRowOfSample(const QString& sampleName) const
{
    // Repeats follow each other from the sample's first row: a sample found in row 4 has its third
    // repeat in 4 + 3 - 1 = 6.
    return short(m_table.Model().GetRowPosBySampleIdName(sampleName) +
                 m_table.RepeatState().GetCurrentRepeat() - 1);
}

} // namespace PhotoTbl
