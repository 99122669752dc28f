// Before a save: the question about samples that were not measured, and the rows a template keeps.
#include "Common/TevUtil/MessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"

#include <algorithm>

namespace PhotoTbl {

namespace {

// The type column's text of a sample's row.
QString typeText(const CPhotoTblCtrl& t, const QString& id)
{
    // A row below 1 means the ID has no row; that case, like a missing grid, gives an empty text,
    // which callers then compare with the type names.
    const short row = t.Model().GetRowPosBySampleIdName(id);
    return row >= 1 && t.Grid() ? t.Grid()->GetValueRowCol(TevGrid::ROWCOL(row), 2) : QString();
}

} // namespace

// Returns the button code of the yes/no question, or IDYES unasked when a silent save is pending
// under GLP.
int CTableStorage::ConfirmSaveUnmeasured(const QString& first, const QString& last)
{
    if (m_table.EntryState().IsGLPConfigured() && SaveState().m_bSilentSave) {
        // The flag serves one question: it is cleared as it is used, so the next call asks again
        // unless the flag is set anew.
        SaveState().m_bSilentSave = FALSE;
        return IDYES;
    }
    TevUtil::Message m;
    m.text = QStringLiteral("%1: %2 - %3%4")
                 .arg(tableString(IDS_NAME_SAMPLE_ID), first, last, tableString(IDS_NOT_MEASURED));
    m.style = MB_YESNO;
    return TevUtil::messageService().show(m);
}

// Walks down from position, one ID per step, to the first row that would be left out. On return
// position is the last row kept. TRUE means the rows after it may go; FALSE means either that none
// are left over or that the user refused, and only a refusal sets result to E_ABORT.
BOOL CTableStorage::ConfirmUnmeasuredSamples(int count, int& position, const QStringList& ids,
                                             HRESULT& result)
{
    if (count <= 0)
        return FALSE;
    bool early = false;
    for (int i = 0; i < ids.size() && position < count; ++i) {
        ++position;
        if (m_table.UserEntry().IsSampleAveraged(ids[i]))
            continue;
        const short type = m_table.SampleRows().GetSampleIDType(short(position));
        const UnreadRow rule = UnreadRowRule(type);
        if (rule == UnreadRow::KeepWithItsRows) {
            // Skip the rows that belong to it.
            while (position < count) {
                // These rows use up no entry of ids. If row 3 is the sample, rows 4 and 5 go with
                // it and row 6 is sampleNone, position stops at 5 and the next ID is judged
                // against row 6.
                const short next = m_table.SampleRows().GetSampleIDType(short(position + 1));
                if (next == sampleNone || next == sampleRepeat || next == sampleAverage)
                    break;
                ++position;
            }
            continue;
        }
        if (rule == UnreadRow::Keep)
            continue;
        // Steps back off the row just judged: if row 4 fails, position becomes 3 and the question
        // starts at position + 1, row 4.
        --position;
        early = true;
        break;
    }
    if (position >= count)
        return FALSE;
    if (early) {
        const QString first = m_table.View().SampleIdAtRow(position + 1);
        if (!first.isEmpty() && !ConfirmLeavingOut(first, ids.isEmpty() ? first : ids.last(), result))
            return FALSE;
    }
    return TRUE;
}

// Works from the end and ignores the incoming position. With count 10 and rows 8 to 10 of type
// sampleNone, position ends at 7 and the question starts at row 8. If every row is sampleNone it
// ends at 0.
BOOL CTableStorage::ConfirmUnmeasuredTail(int count, int& position, const QStringList& ids, HRESULT& result)
{
    if (count < 1)
        return FALSE;
    position = count;
    for (int steps = 0; steps < count && position >= 1 &&
                        m_table.SampleRows().GetSampleIDType(short(position)) == sampleNone;
         ++steps)
        --position;
    if (position == count)
        return FALSE;
    const QString first = m_table.View().SampleIdAtRow(position + 1);
    return ConfirmLeavingOut(first, ids.isEmpty() ? first : ids.last(), result);
}

// Any answer but IDNO counts as consent; result is written only on refusal.
BOOL CTableStorage::ConfirmLeavingOut(const QString& first, const QString& last, HRESULT& result)
{
    if (ConfirmSaveUnmeasured(first, last) != IDNO)
        return TRUE;
    result = E_ABORT;
    return FALSE;
}

// start is an index into ids, counted from 0; a negative one is taken as 0, and the walk ends at
// the shorter of count and the list.
void CTableStorage::RestorePostAnalysisRows(int, int count, const QStringList& ids, int start)
{
    for (int i = std::max(0, start); i < count && i < ids.size(); ++i)
        if (!ids[i].isEmpty())
            m_table.SampleRows().UnDeleteSample(ids[i]);
}

// Keeps the first ID whose type text is the standard repeat and deletes the others: of A, B, C
// with B and C repeats, only B stays. Deletions made before a failure are not undone here.
BOOL CTableStorage::DeleteSinglePtSampleDuplicatesFromTemplateFile(const QStringList& ids)
{
    try {
        bool kept = false;
        for (const QString& id : ids) {
            if (!kept && typeText(m_table, id) == tableString(IDS_STD_REPEAT)) {
                // The row is looked up only now, since IDs earlier in the list have already been
                // deleted.
                const short row = m_table.Model().GetRowPosBySampleIdName(id);
                if (row >= 1)
                    m_table.SampleRows().RenumberRows(row, row, 1);
                kept = true;
                continue;
            }
            m_table.SampleRows().DeleteSample(id);
        }
        return TRUE;
    } catch (const CTableError&) {
        ReportTableFailure(QStringLiteral("TableIO: DeleteSinglePtSampleDuplicatesFromTemplateFile()."));
        return FALSE;
    }
}

// Returns the number of samples deleted, or -1 on failure. IDs that stay are noted in
// m_duplicates, except blank repeats; the list is not emptied here, so entries from before the
// call also count as known.
short CTableStorage::DeleteAllSampleDuplicatesFromTemplateFile(int count, const QStringList& ids)
{
    try {
        const QString separator = tableString(IDS_REPEAT_SEPARATOR);
        auto known = [this](const QString& id) {
            return std::any_of(SaveState().m_duplicates.begin(), SaveState().m_duplicates.end(),
                               [&](const auto& d) { return d.first == id; });
        };
        auto add = [this](const QString& id) {
            // Numbers run from 1 in the order of adding.
            SaveState().m_duplicates.emplace_back(id, int(SaveState().m_duplicates.size()) + 1);
        };
        short deleted = 0;
        for (int i = 0; i < count && i < ids.size(); ++i) {
            const QString& id = ids[i];
            const bool blankRepeat = typeText(m_table, id) == tableString(IDS_BLANK_REPEAT);
            const int dash = id.indexOf(separator);
            if (dash >= 0) {
                // The whole rest after the first separator must be "1", so a repeat numbered 2 or
                // 10 is deleted unless its full ID is already known.
                if (id.mid(dash + separator.size()) == QLatin1String("1") || known(id)) {
                    if (!blankRepeat && !known(id))
                        add(id);
                } else {
                    m_table.SampleRows().DeleteSample(id);
                    ++deleted;
                }
            } else if (blankRepeat) {
                m_table.SampleRows().DeleteSample(id);
                ++deleted;
            } else if (!known(id)) {
                add(id);
            }
        }
        return deleted;
    } catch (const CTableError&) {
        ReportTableFailure(QStringLiteral("TableIO: DeleteAllSampleDuplicatesFromTemplateFile()."));
        return -1;
    }
}

} // namespace PhotoTbl
