/*
 * Holds the table's columns and answers questions about them by name, type and position, and about
 * samples by ID or row. A sample has its cells spread over the columns under its ID, so a change
 * to a sample walks the columns, and the sample-ID column tells which row it stands in. Deleted
 * columns stay in the list with a flag. Rows without a sample ID keep their typed texts apart, as
 * entry rows sorted by row number, and the text getters at the end join both sources.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/TableModel.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ExcludeColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"

#include <algorithm>

namespace PhotoTbl {

namespace {

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// ---- columns ----

CColumnNode& CTableModel::AppendColumn(std::unique_ptr<CColumnNode> column)
{
    // The reference is taken before the move, after which the pointer is null.
    CColumnNode& added = *column;
    m_columns.push_back(std::move(column));
    // The array position is the index in m_columns, so the first column gets 0.
    added.m_nArrayPos = short(m_columns.size() - 1);
    return added;
}

// Compares names without regard to case and returns the first match in array order. A purged
// deleted column is not found even with includeDeleted. An empty name finds nothing.
CColumnNode* CTableModel::FindColumnByName(const QString& name, BOOL includeDeleted) const
{
    if (name.isEmpty())
        return nullptr;
    for (const auto& c : m_columns) {
        const bool eligible = !c->m_bDeleted || (includeDeleted && !c->IsPurged());
        if (eligible && sameName(c->m_strName, name))
            return c.get();
    }
    return nullptr;
}

// Placed means a table position of 1 or more; a column of another class gives null as well.
CWavelengthColNode* CTableModel::FindPlacedWavelengthColumn(const QString& name) const
{
    auto* column = dynamic_cast<CWavelengthColNode*>(FindColumnByName(name, FALSE));
    return column && column->m_nTablePos >= 1 ? column : nullptr;
}

CColumnNode* CTableModel::FindColumnByType(short type) const
{
    if (type == -1)
        return nullptr;
    for (const auto& c : m_columns)
        if (!c->m_bDeleted && c->m_nColumnType == type)
            return c.get();
    return nullptr;
}

// Unlike the search by name, includeDeleted here lets purged columns match too.
CColumnNode* CTableModel::FindColumnByTblPos(short tablePos, BOOL includeDeleted) const
{
    for (const auto& c : m_columns)
        if ((!c->m_bDeleted || includeDeleted) && c->m_nTablePos == tablePos)
            return c.get();
    return nullptr;
}

QString CTableModel::GetColNameAtTblPos(short tablePos) const
{
    const CColumnNode* c = FindColumnByTblPos(tablePos, FALSE);
    return c ? c->m_strName : QString();
}

// Deleted columns count here, so the name may belong to a column that FindColumnByType would pass
// over.
QString CTableModel::GetFirstColNameOfType(short type) const
{
    for (const auto& c : m_columns)
        if (c->m_nColumnType == type)
            return c->m_strName;
    return {};
}

CColumnNode* CTableModel::GetColumnAt(int index) const
{
    return index >= 0 && size_t(index) < m_columns.size() ? m_columns[size_t(index)].get() : nullptr;
}

void CTableModel::GetColNames(QStringList& names, BOOL includeDeleted) const
{
    for (const auto& c : m_columns)
        if (!c->m_bDeleted || (includeDeleted && !c->IsPurged()))
            names.append(c->m_strName);
}

// Names are appended, so the caller's list is not emptied first; the other name getters do the
// same.
void CTableModel::GetDeletedColNames(QStringList& names, BOOL skipPurged) const
{
    for (const auto& c : m_columns)
        if (c->m_bDeleted && !(skipPurged && c->IsPurged()))
            names.append(c->m_strName);
}

void CTableModel::GetDeletedColNamesOfSubKind(QStringList& names, short subKind, BOOL skipPurged) const
{
    for (const auto& c : m_columns)
        if (c->m_bDeleted && c->m_nColumnKind == subKind && !(skipPurged && c->IsPurged()))
            names.append(c->m_strName);
}

void CTableModel::GetColNamesOfSubKind(QStringList& names, short subKind, BOOL includeDeleted) const
{
    for (const auto& c : m_columns)
        if (c->m_nColumnKind == subKind && (!c->m_bDeleted || (includeDeleted && !c->IsPurged())))
            names.append(c->m_strName);
}

BOOL CTableModel::GetColNamesOfType(QStringList& names, short type) const
{
    BOOL any = FALSE;
    for (const auto& c : m_columns) {
        if (!c->m_bDeleted && c->m_nColumnType == type) {
            names.append(c->m_strName);
            any = TRUE;
        }
    }
    return any;
}

BOOL CTableModel::IsColumnName(const QString& name) const
{
    return FindColumnByName(name, FALSE) != nullptr;
}

short CTableModel::GetColumnTblPos(const QString& name) const
{
    const CColumnNode* c = FindColumnByName(name, FALSE);
    return c ? c->m_nTablePos : short(-1);
}

short CTableModel::GetColumnType(const QString& name) const
{
    const CColumnNode* c = FindColumnByName(name, FALSE);
    return c ? c->m_nColumnType : short(-1);
}

// The last one in array order, which need not be the rightmost: columns of the type at positions 6
// and then 4 give 4. Returns -1 when there is none.
short CTableModel::GetLastColumnTblPosOfType(short type) const
{
    short pos = -1;
    for (const auto& c : m_columns)
        if (!c->m_bDeleted && c->m_nColumnType == type)
            pos = c->m_nTablePos;
    return pos;
}

short CTableModel::GetColumnTblPosOfType(short type) const
{
    const CColumnNode* c = FindColumnByType(type);
    return c ? c->m_nTablePos : short(-1);
}

BOOL CTableModel::IsColumnOfTypeAt(short tablePos, short type) const
{
    const CColumnNode* c = FindColumnByTblPos(tablePos, FALSE);
    return c && c->m_nColumnType == type;
}

BOOL CTableModel::GetColumnShownFlag(const QString& name) const
{
    const CColumnNode* c = FindColumnByName(name, FALSE);
    return c ? c->m_bShown : FALSE;
}

BOOL CTableModel::IsColumnProtected(const QString& name) const
{
    const CColumnNode* c = FindColumnByName(name, FALSE);
    return c ? c->m_bDeleteProtected : FALSE;
}

// Collects numbers from a concentration or equation column only; any other column gives FALSE. IDs
// without a row or with an invalid value are skipped, so three IDs may yield two values and the
// results can't be matched to the IDs by index. TRUE does not mean that a value was found.
BOOL CTableModel::GetColumnValues(const QString& name, std::vector<double>& values,
                                  const QStringList& ids) const
{
    CColumnNode* c = FindColumnByName(name, FALSE);
    if (!c || (c->m_nColumnType != colConcentration && c->m_nColumnType != colEquation))
        return FALSE;
    for (const QString& id : ids) {
        const short row = c->GetCurrentCellPos(id);
        if (row < 1)
            continue;
        double v = kInvalidValue;
        c->GetValue(row, v);
        if (v != kInvalidValue)
            values.push_back(v);
    }
    return TRUE;
}

short CTableModel::GetUndeletedColumnCount() const
{
    short n = 0;
    for (const auto& c : m_columns)
        n += !c->m_bDeleted;
    return n;
}

// ---- one sample's cells ----

void CTableModel::DeleteSample(const QString& sampleId)
{
    // A column that already holds a deleted cell for this ID is passed over, so its active cell,
    // if any, stays.
    for (const auto& c : m_columns)
        if (!c->m_bDeleted && !c->FindDeletedCell(sampleId))
            c->DeleteCell(sampleId);
}

void CTableModel::UnDeleteSample(const QString& sampleId)
{
    for (const auto& c : m_columns)
        if (!c->m_bDeleted)
            c->UnDeleteCell(sampleId);
}

void CTableModel::PurgeDeletedSample(const QString& sampleId)
{
    for (const auto& c : m_columns) {
        if (c->m_bDeleted)
            continue;
        const BOOL had = c->PurgeDeletedSample(sampleId);
        // When the sample-ID column had nothing to purge, the walk ends and the columns after it
        // in the array are left alone. The array order therefore matters here.
        if (!had && c->m_nColumnType == colSampleId)
            break;
    }
}

void CTableModel::SetSampleType(const QString& sampleId, short type)
{
    CColumnNode* ids = FindColumnByType(colSampleId);
    // The old type must be read before the cells are changed below. A change from type 1 to type 2
    // raises the counters of both, since both groups of samples changed; setting the same type
    // again raises none. Without a sample-ID column the old type counts as sampleNone.
    if (const short was = ids ? ids->GetCellType(sampleId, FALSE) : short(sampleNone); was != type) {
        ++m_sampleTypeChanges[was];
        ++m_sampleTypeChanges[type];
    }
    for (const auto& c : m_columns)
        if (!c->m_bDeleted)
            c->SetCellType(sampleId, type);
}

short CTableModel::SampleTypeOf(const QString& sampleId) const
{
    CColumnNode* ids = sampleId.isEmpty() ? nullptr : FindColumnByType(colSampleId);
    return ids ? ids->GetCellType(sampleId, FALSE) : short(sampleNone);
}

// Deleted columns are included as long as they have an active cell for the sample. The result is
// TRUE even when no cell was changed.
BOOL CTableModel::SetSampleExcluded(const QString& sampleId, BOOL excluded)
{
    for (const auto& c : m_columns)
        if (c->HasActiveCell(sampleId))
            c->SetCellExcludeAttribute(sampleId, excluded);
    return TRUE;
}

// Renames in deleted columns too, so that a column brought back later still has its cells under
// the current ID. Mind the order: the new ID comes first here and second in SetCellRowName.
void CTableModel::RenameSampleId(const QString& newId, const QString& oldId)
{
    for (const auto& c : m_columns)
        c->SetCellRowName(oldId, newId);
}

void CTableModel::MoveSampleCells(const QString& sampleId, short row)
{
    for (const auto& c : m_columns) {
        if (c->m_bDeleted || !c->HasActiveCell(sampleId))
            continue;
        // The present row is saved as the initial one before it is overwritten: a sample moved
        // from row 3 to row 5 ends with 3 as initial and 5 as current. The other order would lose
        // the 3.
        c->SetInitCellPos(sampleId, c->GetCurrentCellPos(sampleId));
        c->SetCurrentCellPos(sampleId, row);
    }
}

// A sample that is not found gives 0 here, but -1 from GetRowPosBySampleIdName.
short CTableModel::GetSampleIDCurrentTblPos(const QString& sampleId) const
{
    CColumnNode* ids = FindColumnByType(colSampleId);
    if (!ids)
        return 0;
    const short pos = ids->GetCurrentCellPos(sampleId);
    return pos < 0 ? short(0) : pos;
}

short CTableModel::GetRowPosBySampleIdName(const QString& sampleId) const
{
    if (sampleId.isEmpty())
        return -1;
    auto* ids = dynamic_cast<CSampleIDColNode*>(FindColumnByType(colSampleId));
    if (!ids)
        return -1;
    const short pos = ids->GetSampleRowPos(sampleId);
    return pos < 1 ? short(-1) : pos;
}

// -1 means that no deleted cell has this ID, compared without regard to case.
short CTableModel::GetDeletedSampleIDType(const QString& sampleId) const
{
    if (sampleId.isEmpty())
        return -1;
    CColumnNode* ids = FindColumnByType(colSampleId);
    const CCellData* cell = ids ? ids->FindDeletedCellNoCase(sampleId) : nullptr;
    return cell ? cell->m_nSampleType : short(-1);
}

// Returns the mark itself, or -1 when there is no exclude column or no cell for the sample, so
// test for -1 before using it as a truth value.
short CTableModel::IsSampleIdExcludeBitOn(const QString& sampleId) const
{
    CColumnNode* ex = FindColumnByType(colExclude);
    if (!ex)
        return -1;
    const auto* cell = dynamic_cast<const CExcludeData*>(ex->FindCellNoCase(sampleId));
    return cell ? cell->m_nMark : short(-1);
}

BOOL CTableModel::IsSampleIdSetExcluded(const QString& sampleId) const
{
    CColumnNode* ids = FindColumnByType(colSampleId);
    return ids ? ids->GetCellExcludeAttribute(sampleId) : FALSE;
}

// Counts cells, deleted and unnamed ones included, so it can exceed the number of names from
// GetSampleIdNames.
int CTableModel::GetSampleIdNamesCnt() const
{
    const CColumnNode* ids = FindColumnByType(colSampleId);
    return ids ? ids->CellArraySize() : 0;
}

void CTableModel::GetSampleIdNames(QStringList& names) const
{
    const CColumnNode* ids = FindColumnByType(colSampleId);
    if (!ids)
        return;
    for (int i = 0; i < ids->CellArraySize(); ++i)
        if (!ids->CellAt(i)->RowName().isEmpty())
            names.append(ids->CellAt(i)->RowName());
}

QString CTableModel::SampleIdAtRow(short row) const
{
    const auto* ids = dynamic_cast<const CSampleIDColNode*>(FindColumnByType(colSampleId));
    return ids && row >= 1 ? ids->GetRowNameAtRow(row) : QString();
}

// The highest row in use and not a number of samples: samples in rows 1 and 4 give 4. Deleted and
// unnamed cells don't count, and an empty table gives 0.
short CTableModel::SampleRowCount() const
{
    const CColumnNode* ids = FindColumnByType(colSampleId);
    short last = 0;
    for (int i = 0; ids && i < ids->CellArraySize(); ++i) {
        const CCellData* cell = ids->CellAt(i);
        if (!cell->m_bDeleted && !cell->RowName().isEmpty())
            last = std::max<short>(last, cell->m_nCurPos);
    }
    return last;
}

// The IDs are copied first, and each one's delete state and row are read just before its visit.
// The sample-ID column is looked up once, so visit must not destroy it.
void CTableModel::ForEachUndeletedSampleRow(const std::function<void(const QString&, short)>& visit) const
{
    QStringList ids;
    GetSampleIdNames(ids);
    CColumnNode* idColumn = FindColumnByType(colSampleId);
    for (const QString& id : ids) {
        if (!idColumn || idColumn->GetCellDeleteStatus(id))
            continue;
        if (const short row = GetRowPosBySampleIdName(id); row >= 1)
            visit(id, row);
    }
}

CTableModel::EntryRow* CTableModel::findEntryRow(short row)
{
    return const_cast<EntryRow*>(std::as_const(*this).findEntryRow(row));
}

// A binary search, which is right only while m_entryRows is sorted by row with no row twice. Every
// method that changes rows has to keep that.
const CTableModel::EntryRow* CTableModel::findEntryRow(short row) const
{
    const auto it = std::lower_bound(m_entryRows.begin(), m_entryRows.end(), row,
                                     [](const EntryRow& e, short r) { return e.row < r; });
    return it != m_entryRows.end() && it->row == row ? &*it : nullptr;
}

// Finds the entry row or inserts an empty one at its sorted place: with rows 2 and 5 present, row
// 4 goes before 5. The reference holds only until m_entryRows changes again.
CTableModel::EntryRow& CTableModel::entryRowAt(short row)
{
    const auto it = std::lower_bound(m_entryRows.begin(), m_entryRows.end(), row,
                                     [](const EntryRow& e, short r) { return e.row < r; });
    if (it != m_entryRows.end() && it->row == row)
        return *it;
    return *m_entryRows.insert(it, EntryRow{row, QString(), {}});
}

void CTableModel::SetEntryRow(short row, const QString& shownId)
{
    if (row >= 1)
        entryRowAt(row).shownId = shownId;
}

void CTableModel::SetEntryCellText(short row, const QString& columnName, const QString& text)
{
    if (row < 1)
        return;
    auto& cells = entryRowAt(row).cells;
    for (auto& [name, value] : cells)
        if (name.compare(columnName, Qt::CaseInsensitive) == 0) {
            value = text;
            return;
        }
    // An empty text is stored too, and then counts as a cell when DropEntryRowId decides whether
    // the row stays.
    cells.emplace_back(columnName, text);
}

QString CTableModel::EntryCellText(short row, const QString& columnName) const
{
    if (const EntryRow* e = findEntryRow(row))
        for (const auto& [name, value] : e->cells)
            if (name.compare(columnName, Qt::CaseInsensitive) == 0)
                return value;
    return QString();
}

BOOL CTableModel::IsEntryRow(short row) const
{
    return findEntryRow(row) ? TRUE : FALSE;
}

std::vector<short> CTableModel::EntryRows() const
{
    std::vector<short> rows;
    rows.reserve(m_entryRows.size());
    for (const EntryRow& e : m_entryRows)
        rows.push_back(e.row);
    return rows;
}

// Hands the row's contents to the caller and removes the row. When it returns FALSE, both outputs
// are unchanged.
BOOL CTableModel::TakeEntryRow(short row, QString& shownId, std::vector<std::pair<QString, QString>>& cells)
{
    EntryRow* e = findEntryRow(row);
    if (!e)
        return FALSE;
    shownId = std::move(e->shownId);
    cells = std::move(e->cells);
    // The contents were moved out before this, as erasing ends the life of the element e points
    // to.
    m_entryRows.erase(m_entryRows.begin() + (e - m_entryRows.data()));
    return TRUE;
}

// Shifts rows to make room: two rows inserted at 3 turn entry rows 3 and 4 into 5 and 6, while row
// 2 stays. All later rows move by the same amount, so the order holds.
void CTableModel::InsertEntryRowSpace(short row, short count)
{
    if (count <= 0)
        return;
    for (EntryRow& e : m_entryRows)
        if (e.row >= row)
            e.row = short(e.row + count);
}

void CTableModel::RemoveEntryRowSpace(short row, short count)
{
    if (count <= 0)
        return;
    // Erased before the shift. With two rows removed at 3, rows 3 and 4 go and row 5 becomes 3;
    // shifting first would put row 5 into the range being erased.
    std::erase_if(m_entryRows, [&](const EntryRow& e) { return e.row >= row && e.row < row + count; });
    for (EntryRow& e : m_entryRows)
        if (e.row >= row + count)
            e.row = short(e.row - count);
}

// Moves the block first..last so that it starts at row to, and the rows it passes close the gap.
// Moving 2..3 to 5 gives 2 to 5 and 3 to 6, while 4, 5 and 6 become 2, 3 and 4. Moving 5..6 to 2
// turns 2, 3 and 4 into 4, 5 and 6.
void CTableModel::MoveEntryRows(short first, short last, short to)
{
    if (first < 1 || last < first || to < 1 || to == first)
        return;
    const int count = last - first + 1;
    for (EntryRow& e : m_entryRows) {
        if (e.row >= first && e.row <= last)
            e.row = short(e.row - first + to);
        else if (to < first && e.row >= to && e.row < first)
            e.row = short(e.row + count);
        else if (to > first && e.row > last && e.row < to + count)
            e.row = short(e.row - count);
    }
    // The block and the rows it passed have changed places, so the order the searches need is
    // restored here.
    std::sort(m_entryRows.begin(), m_entryRows.end(),
              [](const EntryRow& a, const EntryRow& b) { return a.row < b.row; });
}

// Takes away only the shown ID while the row still has cell texts; a row without any is removed.
void CTableModel::DropEntryRowId(short row)
{
    EntryRow* e = findEntryRow(row);
    if (!e)
        return;
    if (e->cells.empty())
        m_entryRows.erase(m_entryRows.begin() + (e - m_entryRows.data()));
    else
        e->shownId.clear();
}

// A real sample's ID goes before an ID kept in an entry row for the same row.
QString CTableModel::ShownIdAtRow(short row) const
{
    if (QString id = SampleIdAtRow(row); !id.isEmpty())
        return id;
    const EntryRow* e = findEntryRow(row);
    return e ? e->shownId : QString();
}

QString CTableModel::TypeTextAtRow(short row) const
{
    const short typePos = GetTypeColumnTblPos();
    const CColumnNode* typeColumn = typePos >= 1 ? FindColumnByTblPos(typePos, FALSE) : nullptr;
    return typeColumn ? TextAtRow(typeColumn->m_strName, row) : QString();
}

// The sample ID decides the source: a row with one reads the column's cells, and any other row
// reads the typed entry texts. A sample's row with no such column gives an empty text and does not
// fall back to the entry row.
QString CTableModel::TextAtRow(const QString& columnName, short row) const
{
    if (!SampleIdAtRow(row).isEmpty()) {
        QString text;
        // A wavelength column's cell text slot takes a cell index, not a row.
        if (CColumnNode* column = FindColumnByName(columnName, FALSE);
            auto* wave = dynamic_cast<CWavelengthColNode*>(column))
            text = wave->GetCellTextAtPos(row, nullptr);
        else if (column)
            column->GetCellText(row, text);
        return text;
    }
    return EntryCellText(row, columnName);
}

short CTableModel::ShownRowCount() const
{
    const short last = SampleRowCount();
    // The last entry row is the highest because the list is sorted: samples down to row 4 and an
    // entry row 7 give 7.
    return m_entryRows.empty() ? last : std::max(last, m_entryRows.back().row);
}

} // namespace PhotoTbl
