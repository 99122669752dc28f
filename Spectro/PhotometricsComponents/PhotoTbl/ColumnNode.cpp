/*
 * Holds a column's cells, finds them by sample ID or grid row, and stores the column as one stream
 * in a structured storage. Cells point back to their column, so a rename or deletion through
 * setNames keeps the four name indexes right; the row index is rebuilt on demand once the shared
 * row generation has moved. Counters shared by all columns record which rows changed, so a caller
 * can refresh from the first one. Reading fills a fresh object and adopts it only after the whole
 * stream succeeded, so damaged data leaves the column untouched.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnNode.h"

#include "Common/TevUtil/IntlNumber.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"

#include <algorithm>
#include <array>
#include <new>

namespace PhotoTbl {

IColumnGrid::~IColumnGrid() = default;

QString FormatNumber(double value, int decimals)
{
    // Places come from files and callers; beyond the double's own digits they only cost memory.
    decimals = std::clamp(decimals, -1, kMaxDecimals);
    TevUtil::CIntlNumber number(LOCALE_USER_DEFAULT, value, decimals);
    return number.Text();
}

// Reads by the user's locale, as FormatNumber writes. A text that cannot be read returns false and
// leaves the value as it was.
bool ParseNumber(const QString& text, double& value)
{
    TevUtil::CIntlNumber number(LOCALE_USER_DEFAULT, 0.0, -1);
    if (!number.Parse(text))
        return false;
    value = number.GetNumber();
    return true;
}

QString InvalidText()
{
    return tableString(IDS_INVALID_VALUE);
}

bool IsInvalidText(const QString& text)
{
    return text.compare(InvalidText(), Qt::CaseInsensitive) == 0;
}

// An empty or unreadable text changes nothing, and the invalid text sets both values. A number
// always replaces value but fills firstValue only while that is kNoValue: entering 2.5 and then 3
// leaves value 3 and firstValue 2.5.
void TakeNumberText(const QString& text, double& value, double& firstValue)
{
    if (text.isEmpty())
        return;
    if (IsInvalidText(text)) {
        value = firstValue = kInvalidValue;
        return;
    }
    double v;
    if (ParseNumber(text, v)) {
        value = v;
        if (firstValue == kNoValue)
            firstValue = v;
    }
}

// ---- CellRow --------------------------------------------------------------------------------

namespace {
// The generation moves only when cells change rows and tells the row indexes to rebuild. The
// second counter also moves for changed content and dates each entry below. Both are plain
// globals, so cells should change on one thread.
quint64 g_rowGeneration = 0;
quint64 g_changes = 0;
// The last changes of what rows show, by count; older ones count as changes of every row.
struct RowChange {
    quint64 count = 0;
    short row = 0;
};
constexpr size_t kKeptChanges = 512;
std::array<RowChange, kKeptChanges> g_rowChanges;
quint64 g_allRowsChanged = 0; // the last change of every row (or one no longer kept)

// Records the change just counted, so g_changes must be raised before the call. The slot is the
// count modulo 512, and the entry it replaces is folded into g_allRowsChanged: change 513 takes
// the slot of change 1, and whoever last looked before change 1 must then refresh every row.
void noteRow(short row)
{
    // Rows below 1 are not data rows; the change is counted but no row is noted.
    if (row < 1)
        return;
    RowChange& slot = g_rowChanges[size_t(g_changes % kKeptChanges)];
    if (slot.count != 0)
        g_allRowsChanged = std::max(g_allRowsChanged, slot.count);
    slot = {g_changes, row};
}
} // namespace

quint64 CellRow::Generation()
{
    return g_rowGeneration;
}

// For changes that cannot be tied to single rows; anyone holding an older count is sent back to
// row 1.
void CellRow::changed()
{
    ++g_rowGeneration;
    g_allRowsChanged = ++g_changes;
}

// Both the row left and the row entered need a refresh. Each gets its own count because a slot
// holds one row.
void CellRow::changed(short from, short to)
{
    ++g_rowGeneration;
    ++g_changes;
    noteRow(from);
    if (to != from) {
        ++g_changes;
        noteRow(to);
    }
}

// The generation stays, because the cell has not moved and the row indexes remain valid.
void CellRow::ContentChanged(short row)
{
    ++g_changes;
    noteRow(row);
}

quint64 CellRow::ChangeCount()
{
    return g_changes;
}

// Gives the first row to refresh, or last + 1 when nothing up to last changed. With last 20 and
// later changes in rows 7 and 12 it returns 7, with none 21. Unused slots have count 0 and so
// never match.
int CellRow::FirstRowChangedSince(quint64 count, int last)
{
    if (g_allRowsChanged > count)
        return 1;
    int first = last + 1;
    for (const RowChange& change : g_rowChanges)
        if (change.count > count)
            first = std::min(first, int(change.row));
    return first;
}

// ---- CCellData -------------------------------------------------------------------------------

CCellData::CCellData(const CCellData& o)
    : m_nDecimals(o.m_nDecimals), m_nSampleType(o.m_nSampleType), m_nInitPos(o.m_nInitPos),
      m_nCurPos(o.m_nCurPos), m_nArrayPos(o.m_nArrayPos), m_bDeleted(o.m_bDeleted),
      m_bExcluded(o.m_bExcluded), m_bShown(o.m_bShown), m_bRead(o.m_bRead), m_strRowName(o.m_strRowName),
      m_strSavedRowName(o.m_strSavedRowName)
{
}

CCellData::~CCellData() = default;

// The names are taken by value on purpose of Delete and UnDelete, which pass the cell's own
// fields: with references, the first assignment would overwrite the text meant for the second.
void CCellData::setNames(QString rowName, QString savedName)
{
    // The column needs the old names to find the index entries to remove. A cell without an owner
    // is in no index, so nothing is told.
    const QString oldName = m_strRowName, oldSaved = m_strSavedRowName;
    m_strRowName = rowName;
    m_strSavedRowName = savedName;
    if (m_owner)
        m_owner->CellRenamed(this, oldName, oldSaved);
}

void CCellData::SetRowName(const QString& name)
{
    setNames(name, m_strSavedRowName);
}

// Moves the name aside: a cell named A7 gets an empty row name and the saved name A7, so FindCell
// no longer finds it while FindDeletedCell does.
void CCellData::Delete()
{
    m_bDeleted = TRUE;
    setNames(QString(), m_strRowName);
}

void CCellData::UnDelete()
{
    m_bDeleted = FALSE;
    setNames(m_strSavedRowName, QString());
}

// Drops both names, so the cell cannot be found for restoring. The object stays in the column,
// which keeps the array positions of the cells after it.
void CCellData::Purge()
{
    m_bDeleted = TRUE;
    setNames(QString(), QString());
}

void CCellData::WriteFields(CArchive&) {}
void CCellData::ReadFields(CArchive&) {}

// Returns 0 on success and 1 on failure or when the archive is loading. The flag inFields notes
// whether the common part was done, so that a failure in a derived type's fields is reported with
// its own text and the archive's message as the detail.
int CCellData::Write(CArchive& ar)
{
    if (!ar.IsStoring())
        return 1;
    bool inFields = false;
    try {
        // Order and widths here are the record format and must match Read. The saved name and the
        // read flag are not stored.
        ar << m_nSampleType << m_nInitPos << short(m_nCurPos) << m_nArrayPos;
        ar << qint32(m_bDeleted) << qint32(m_bExcluded) << qint32(m_bShown) << qint32(m_nDecimals);
        ar << m_strRowName;
        inFields = true;
        WriteFields(ar);
    } catch (const CArchiveException& e) {
        const char* own = inFields ? WriteFailureText() : nullptr;
        ReportTableFailure(own ? QString::fromLatin1(own) : e.message(), own ? e.message() : QString());
        return 1;
    }
    return 0;
}

// Mirrors Write. Some members are already overwritten when a later field fails, so after a result
// of 1 the cell should be discarded, as ReadColFromStg does.
int CCellData::Read(CArchive& ar)
{
    if (!ar.IsLoading())
        return 1;
    bool inFields = false;
    try {
        qint32 deleted, excluded, shown, decimals;
        short row = -1;
        QString name;
        ar >> m_nSampleType >> m_nInitPos >> row >> m_nArrayPos;
        m_nCurPos = row;
        ar >> deleted >> excluded >> shown >> decimals;
        // Checked before the value reaches the cell, so a damaged record cannot bring in an
        // unusable number of places.
        if (!isValidDecimals(decimals))
            ar.ThrowError(
                CArchiveException::genericException,
                QStringLiteral("a cell with %1 decimal places (at most %2)").arg(decimals).arg(kMaxDecimals));
        ar >> name;
        m_bDeleted = deleted;
        m_bExcluded = excluded;
        m_bShown = shown;
        m_nDecimals = decimals;
        m_bRead = FALSE;
        // The record holds no saved name, so it starts empty. While loading a column the cell has
        // no owner yet, and this touches no index.
        setNames(name, QString());
        inFields = true;
        ReadFields(ar);
    } catch (const CArchiveException& e) {
        const char* own = inFields ? ReadFailureText() : nullptr;
        ReportTableFailure(own ? QString::fromLatin1(own) : e.message(), own ? e.message() : QString());
        return 1;
    }
    return 0;
}

// ---- CColumnNode: construction and the index --------------------------------------------------

IMPLEMENT_DYNAMIC(CColumnNode, CObject)

CColumnNode::CColumnNode() = default;

CColumnNode::CColumnNode(short type, short valueType, short width, DWORD vAlign, DWORD hAlign, BOOL readOnly)
    : m_nColumnType(type), m_nWidth(width), m_bReadOnly(readOnly), m_bDeleteProtected(TRUE),
      m_nValueType(valueType), m_dwHAlign(hAlign), m_dwVAlign(vAlign)
{
}

CColumnNode::~CColumnNode() = default;

// Several cells may share a name, so each key has a list of cell positions in rising order, and
// its front is the first such cell in the column. Adding 5 to the list 2, 9 gives 2, 5, 9.
void CColumnNode::indexInsert(QHash<QString, IndexList>& index, const QString& key, int i)
{
    IndexList& list = index[key];
    list.insert(std::lower_bound(list.begin(), list.end(), i), i);
}

// A missing key or position is ignored. An emptied list is removed with its key, which is why the
// look-ups may take front() without a test.
void CColumnNode::indexErase(QHash<QString, IndexList>& index, const QString& key, int i)
{
    auto it = index.find(key);
    if (it == index.end())
        return;
    IndexList& list = *it;
    auto at = std::lower_bound(list.begin(), list.end(), i);
    if (at != list.end() && *at == i)
        list.erase(at);
    if (list.empty())
        index.erase(it);
}

// Empty names are indexed too, so cells that were never deleted stand together under the empty
// saved name.
void CColumnNode::indexCell(int i)
{
    const CCellData& c = *m_cells[size_t(i)];
    indexInsert(m_byName, c.m_strRowName, i);
    indexInsert(m_bySaved, c.m_strSavedRowName, i);
    indexInsert(m_byNameFolded, c.m_strRowName.toCaseFolded(), i);
    indexInsert(m_bySavedFolded, c.m_strSavedRowName.toCaseFolded(), i);
}

void CColumnNode::rebuildIndex()
{
    m_byName.clear();
    m_bySaved.clear();
    m_byNameFolded.clear();
    m_bySavedFolded.clear();
    for (int i = 0; i < int(m_cells.size()); ++i)
        indexCell(i);
}

// Called after the cell took its new names. Only the entries whose text changed are moved, and the
// cell's array position is trusted only if that slot really holds this cell.
void CColumnNode::CellRenamed(CCellData* cell, const QString& oldName, const QString& oldSaved)
{
    const int i = cell->m_nArrayPos;
    if (i < 0 || i >= int(m_cells.size()) || m_cells[size_t(i)].get() != cell) {
        rebuildIndex(); // the position was changed by hand; find everything again
        return;
    }
    if (oldName != cell->m_strRowName) {
        indexErase(m_byName, oldName, i);
        indexErase(m_byNameFolded, oldName.toCaseFolded(), i);
        indexInsert(m_byName, cell->m_strRowName, i);
        indexInsert(m_byNameFolded, cell->m_strRowName.toCaseFolded(), i);
    }
    if (oldSaved != cell->m_strSavedRowName) {
        indexErase(m_bySaved, oldSaved, i);
        indexErase(m_bySavedFolded, oldSaved.toCaseFolded(), i);
        indexInsert(m_bySaved, cell->m_strSavedRowName, i);
        indexInsert(m_bySavedFolded, cell->m_strSavedRowName.toCaseFolded(), i);
    }
}

// Takes ownership and returns the new position, or -1 after reporting. Positions are stored as
// short, so a column holds at most 32767 cells, at 0 to 32766.
short CColumnNode::appendCell(std::unique_ptr<CCellData> cell)
{
    try {
        const int i = int(m_cells.size());
        if (i >= 0x7FFF)
            throw std::bad_alloc();
        // Position and owner must be set before indexing, because later renames find the index
        // entries through them.
        cell->m_nArrayPos = short(i);
        cell->m_owner = this;
        m_cells.push_back(std::move(cell));
        indexCell(i);
        return short(i);
    } catch (const std::bad_alloc&) {
        reportFailure(texts().addCell);
        return -1;
    }
}

// Cells read from a stream have no saved name and share one key in the saved-name indexes, so only
// the other two need room.
void CColumnNode::reserveCells(int count)
{
    m_cells.reserve(size_t(count));
    for (auto* index : {&m_byName, &m_byNameFolded})
        index->reserve(count);
}

void CColumnNode::clearCells()
{
    m_cells.clear();
    // Pointers and positions found earlier no longer apply, so every row counts as changed.
    CellRow::changed();
    rebuildIndex();
}

CCellData* CColumnNode::CellAt(int index) const
{
    return index >= 0 && index < int(m_cells.size()) ? m_cells[size_t(index)].get() : nullptr;
}

void CColumnNode::reportFailure(const char* text, const QString& detail) const
{
    ReportTableFailure(QString::fromLatin1(text), detail);
}

// ---- look-ups ---------------------------------------------------------------------------------

std::pair<const int*, const int*> CColumnNode::cellsAtRow(short row) const
{
    RowIndex& x = m_byRow;
    // Stale when a cell in any column changed its row, as the generation is shared, or when this
    // column's cell count changed, which covers an appended cell.
    if (x.generation != CellRow::Generation() || x.cells != m_cells.size()) {
        // Counting sort by row: one pass to size the rows, one to place the indexes.
        int low = 0, high = -1;
        for (const auto& c : m_cells) {
            const int r = c->m_nCurPos;
            // True only for the first cell, which sets both ends; the range then grows with the
            // others.
            if (high < low)
                low = high = r;
            low = std::min(low, r);
            high = std::max(high, r);
        }
        x.first = low;
        // One entry per row, one for the end of the last row. For rows 3, 1, 3 the counts 0, 1, 0,
        // 2 sum up to 0, 1, 1, 3 and the order becomes 1, 0, 2, so row 3 covers order entries 1
        // and 2, cells 0 and 2. An empty column gets a single entry, and no row passes the range
        // test below.
        x.begin.assign(size_t(high - low + 2), 0);
        for (const auto& c : m_cells)
            ++x.begin[size_t(c->m_nCurPos - low + 1)];
        for (size_t i = 1; i < x.begin.size(); ++i)
            x.begin[i] += x.begin[i - 1];
        x.order.resize(m_cells.size());
        // A running copy, so the starts in begin survive. Walking the cells in order keeps those
        // of one row in column order, which the first and last look-ups below rely on.
        std::vector<int> next(x.begin.begin(), x.begin.end() - 1);
        for (int i = 0; i < int(m_cells.size()); ++i)
            x.order[size_t(next[size_t(m_cells[size_t(i)]->m_nCurPos - low)]++)] = i;
        x.generation = CellRow::Generation();
        x.cells = m_cells.size();
    }
    // Rows outside the range give two null pointers and empty rows two equal ones, so callers can
    // treat both as an empty range. The pointers last until the next rebuild.
    const int at = row - x.first;
    if (at < 0 || at + 1 >= int(x.begin.size()))
        return {nullptr, nullptr};
    const int* base = x.order.data();
    return {base + x.begin[size_t(at)], base + x.begin[size_t(at) + 1]};
}

// The result refers into the index, so it must not be held across a rename, an added cell or a
// rebuild. An unknown name gives a shared empty list.
const std::vector<int>& CColumnNode::cellsNamed(const QString& id) const
{
    static const IndexList none;
    auto it = m_byName.constFind(id);
    return it == m_byName.cend() ? none : *it;
}

const std::vector<int>& CColumnNode::cellsNamedNoCase(const QString& id) const
{
    static const IndexList none;
    auto it = m_byNameFolded.constFind(id.toCaseFolded());
    return it == m_byNameFolded.cend() ? none : *it;
}

// Returns the first cell at the row even if it is marked deleted; the two functions below skip
// such cells.
CCellData* CColumnNode::FindCellAtRow(short row)
{
    const auto [from, to] = cellsAtRow(row);
    return from != to ? m_cells[size_t(*from)].get() : nullptr;
}

CCellData* CColumnNode::lastUndeletedCellAtRow(short row) const
{
    const auto [from, to] = cellsAtRow(row);
    // Walks backwards from one past the end, hence the index of -1.
    for (const int* i = to; i != from; --i)
        if (!m_cells[size_t(i[-1])]->m_bDeleted)
            return m_cells[size_t(i[-1])].get();
    return nullptr;
}

CCellData* CColumnNode::firstUndeletedCellAtRow(short row) const
{
    const auto [from, to] = cellsAtRow(row);
    for (const int* i = from; i != to; ++i)
        if (!m_cells[size_t(*i)]->m_bDeleted)
            return m_cells[size_t(*i)].get();
    return nullptr;
}

// Matches the exact case and takes the first cell of that name. The deleted mark is not tested
// here, so callers that care check it themselves.
CCellData* CColumnNode::FindCell(const QString& id)
{
    auto it = m_byName.constFind(id);
    return it == m_byName.cend() ? nullptr : m_cells[size_t(it->front())].get();
}

// Searches the names set aside by Delete, so a live cell is not found by its current name.
CCellData* CColumnNode::FindDeletedCell(const QString& id)
{
    auto it = m_bySaved.constFind(id);
    return it == m_bySaved.cend() ? nullptr : m_cells[size_t(it->front())].get();
}

// Unlike FindCell, this passes over cells marked deleted and goes on to the next of the same name.
CCellData* CColumnNode::FindCellNoCase(const QString& id) const
{
    auto it = m_byNameFolded.constFind(id.toCaseFolded());
    if (it == m_byNameFolded.cend())
        return nullptr;
    for (int i : *it)
        if (!m_cells[size_t(i)]->m_bDeleted)
            return m_cells[size_t(i)].get();
    return nullptr;
}

CCellData* CColumnNode::FindDeletedCellNoCase(const QString& id) const
{
    auto it = m_bySavedFolded.constFind(id.toCaseFolded());
    return it == m_bySavedFolded.cend() ? nullptr : m_cells[size_t(it->front())].get();
}

// ---- base virtual operations --------------------------------------------------------------------

void CColumnNode::GetValue(short, double& value)
{
    // The base column has no numbers; a type with values has to override this.
    value = kInvalidValue;
}

void CColumnNode::GetCellText(short, QString&) {}

void CColumnNode::GetColumnName(QString& name)
{
    name = m_strName;
}

BOOL CColumnNode::SetDeleted(BOOL value)
{
    // Only exactly 1 marks the column deleted; any other value clears the mark.
    m_bDeleted = value == 1 ? TRUE : FALSE;
    return m_bDeleted;
}

BOOL CColumnNode::IsPurged() const
{
    // Being deleted is not enough: type and kind must both have been set to -1 as well.
    return m_bDeleted && m_nColumnType == -1 && m_nColumnKind == -1;
}

int CColumnNode::GetUndeletedCellCount() const
{
    return int(std::count_if(m_cells.begin(), m_cells.end(), [](const auto& c) { return !c->m_bDeleted; }));
}

// ---- cells by sample ID --------------------------------------------------------------------------

namespace {

// A field of the sample's cell set unless the cell is deleted; the cell, if any.
template <class Field, class Value>
CCellData* setUndeletedCellField(CCellData* cell, Field CCellData::*field, Value value)
{
    // A deleted cell is returned without being changed, so a non-null result does not prove that
    // the field was set.
    if (cell && !cell->m_bDeleted)
        cell->*field = value;
    return cell;
}

// A flag of the sample's cell, deleted or not (FALSE: no cell).
BOOL cellFlagOf(const CCellData* cell, BOOL CCellData::*flag)
{
    return cell ? cell->*flag : FALSE;
}

} // namespace

CCellData* CColumnNode::SetCellType(const QString& id, short type)
{
    return setUndeletedCellField(FindCell(id), &CCellData::m_nSampleType, type);
}

// The flag switches the search to the saved names instead of adding them, so with it set a live
// cell is not found by its current name. Returns -1 when no cell fits.
short CColumnNode::GetCellType(const QString& id, BOOL includeDeleted)
{
    CCellData* c = includeDeleted ? FindDeletedCell(id) : FindCell(id);
    if (!c || (c->m_bDeleted && !includeDeleted))
        return -1;
    return c->m_nSampleType;
}

CCellData* CColumnNode::SetInitCellPos(const QString& id, short pos)
{
    return setUndeletedCellField(FindCell(id), &CCellData::m_nInitPos, pos);
}

CCellData* CColumnNode::SetCurrentCellPos(const QString& id, short pos)
{
    return setUndeletedCellField(FindCell(id), &CCellData::m_nCurPos, pos);
}

short CColumnNode::GetCurrentCellPos(const QString& id)
{
    CCellData* c = FindCell(id);
    // Deleted cells keep their row, but here they answer -1 like a missing one.
    return c && !c->m_bDeleted ? c->m_nCurPos : short(-1);
}

CCellData* CColumnNode::SetCellShowAttribute(const QString& id, BOOL shown)
{
    return setUndeletedCellField(FindCell(id), &CCellData::m_bShown, shown);
}

BOOL CColumnNode::GetCellShowAttribute(const QString& id)
{
    return cellFlagOf(FindCell(id), &CCellData::m_bShown);
}

CCellData* CColumnNode::SetCellExcludeAttribute(const QString& id, BOOL excluded)
{
    // The mark is set on a deleted cell as well.
    CCellData* c = FindCell(id);
    if (c)
        c->m_bExcluded = excluded;
    return c;
}

BOOL CColumnNode::GetCellExcludeAttribute(const QString& id)
{
    return cellFlagOf(FindCell(id), &CCellData::m_bExcluded);
}

CCellData* CColumnNode::SetCellReadStatus(const QString& id, BOOL read)
{
    return setUndeletedCellField(FindCell(id), &CCellData::m_bRead, read);
}

BOOL CColumnNode::GetCellReadStatus(const QString& id)
{
    return cellFlagOf(FindCell(id), &CCellData::m_bRead);
}

BOOL CColumnNode::GetCellDeleteStatus(const QString& savedId)
{
    CCellData* c = FindDeletedCell(savedId);
    // FALSE means either that the cell is not deleted or that no cell has this saved name.
    return c ? c->m_bDeleted : FALSE;
}

short CColumnNode::GetCellArrayPosition(const QString& id)
{
    CCellData* c = FindCell(id);
    return c ? c->m_nArrayPos : short(-1);
}

BOOL CColumnNode::HasActiveCell(const QString& id)
{
    CCellData* c = FindCell(id);
    return c && c->m_bDeleted != 1;
}

void CColumnNode::SetCellRowName(const QString& id, const QString& newId)
{
    CCellData* c = FindCell(id);
    if (c && !c->m_bDeleted) {
        c->SetRowName(newId);
        // The row shows a different ID now, but the cell did not move, so only the content is
        // reported.
        CellRow::ContentChanged(c->m_nCurPos);
    }
}

// The cell keeps its row and its place in the array, so UnDeleteCell brings it back where it was.
void CColumnNode::DeleteCell(const QString& id)
{
    if (CCellData* c = FindCell(id)) {
        c->Delete();
        CellRow::ContentChanged(c->m_nCurPos);
    }
}

void CColumnNode::UnDeleteCell(const QString& savedId)
{
    if (CCellData* c = FindDeletedCell(savedId)) {
        c->UnDelete();
        CellRow::ContentChanged(c->m_nCurPos);
    }
}

BOOL CColumnNode::PurgeDeletedSample(const QString& savedId)
{
    CCellData* c = FindDeletedCell(savedId);
    // The empty name must be refused: live cells are indexed under it, and Purge would strip one
    // of them of its name.
    if (!c || savedId.isEmpty())
        return FALSE;
    c->Purge();
    return TRUE;
}

// ---- the column record -----------------------------------------------------------------------------

int CColumnNode::WriteColumn(CArchive& ar)
{
    // An archive open in the wrong direction gives 1 without a report.
    if (!ar.IsStoring())
        return 1;
    try {
        // ReadColumn reads the same fields in the same order and widths, so any change here must
        // be made there too.
        ar << m_nColumnType << m_nColumnKind << m_nTablePos << m_nArrayPos << m_nWidth;
        ar << qint32(m_bDeleted) << qint32(m_bReadOnly) << qint32(m_bShown) << qint32(m_bDeleteProtected)
           << quint32(m_dwSpare1);
        ar << m_strName << m_strDescription;
        ar << quint32(m_dwDescriptionId) << m_nValueType;
        ar << quint32(m_dwHAlign) << quint32(m_dwVAlign) << quint32(m_dwCellControl) << quint32(m_dwSpare2);
        ar << m_nMaxTextLength << qint32(m_nDecimals) << qint32(m_bConfigOnly);
    } catch (const CArchiveException& e) {
        reportFailure("ColNode: WriteColumn().", e.message());
        return 1;
    }
    return 0;
}

int CColumnNode::ReadColumn(CArchive& ar)
{
    if (!ar.IsLoading())
        return 1;
    try {
        // Flags and numbers are stored with fixed widths and pass through locals of those widths,
        // which keeps the record independent of the members' types.
        qint32 deleted, readOnly, shown, protect, decimals, configOnly;
        quint32 spare1, descId, hAlign, vAlign, control, spare2;
        ar >> m_nColumnType >> m_nColumnKind >> m_nTablePos >> m_nArrayPos >> m_nWidth;
        ar >> deleted >> readOnly >> shown >> protect >> spare1;
        ar >> m_strName >> m_strDescription;
        ar >> descId >> m_nValueType;
        ar >> hAlign >> vAlign >> control >> spare2;
        ar >> m_nMaxTextLength >> decimals >> configOnly;
        // Comes before the assignments below, so none of them happen for a damaged record; the
        // fields read directly above are already changed by then.
        if (!isValidDecimals(decimals))
            ar.ThrowError(CArchiveException::genericException,
                          QStringLiteral("a column with %1 decimal places (at most %2)")
                              .arg(decimals)
                              .arg(kMaxDecimals));
        m_bDeleted = deleted;
        m_bReadOnly = readOnly;
        m_bShown = shown;
        m_bDeleteProtected = protect;
        m_dwSpare1 = spare1;
        m_dwDescriptionId = descId;
        m_dwHAlign = hAlign;
        m_dwVAlign = vAlign;
        m_dwCellControl = control;
        m_dwSpare2 = spare2;
        m_nDecimals = decimals;
        m_bConfigOnly = configOnly;
    } catch (const CArchiveException& e) {
        reportFailure("ColNode: ReadColumn().", e.message());
        return 1;
    }
    return 0;
}

// ---- streams -----------------------------------------------------------------------------------------

int CColumnNode::writeCell(CArchive& ar, const CCellData& cell, BOOL)
{
    // Write is not declared const, though it changes no field of the base cell. The flag is not
    // used here.
    return const_cast<CCellData&>(cell).Write(ar);
}

HRESULT CColumnNode::WriteColToStg(IStorage* storage, BOOL configOnly)
{
    return writeColumnStream(storage, m_strName, configOnly, texts().writeColumn);
}

HRESULT CColumnNode::writeColumnStream(IStorage* storage, const QString& name, BOOL configOnly,
                                       const char* failure)
{
    // Failure is reported as 1, which is not a negative HRESULT, so callers should compare the
    // result with 0.
    if (!storage)
        return 1;
    ComPtr<IStream> stream;
    // STGM_CREATE replaces an existing stream of the same name.
    if (FAILED(storage->CreateStream(olestr(name), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                     stream.put()))) {
        reportFailure(failure, QStringLiteral("The stream \"%1\" cannot be created.").arg(name));
        return 1;
    }
    // The flag records what the last write left out; templates are written from copies, so the
    // cells and settings themselves stay as they are.
    m_bConfigOnly = recordConfigOnly(configOnly);
    try {
        CArchive ar(stream.get(), CArchive::store, DescribeStorageElement(stream.get()));
        const int result = WriteColumn(ar);
        // WriteColumn has already reported its failure, so it is passed on without a second
        // report.
        if (result != 0)
            return result;
        writeExtras(ar, m_bConfigOnly);
        if (writesCells()) {
            // The count must equal the number of records that follow, so both leave out the
            // deleted cells. It fits 16 bits because appendCell stops at 32767.
            ar << qint16(GetUndeletedCellCount());
            for (const auto& c : m_cells)
                if (!c->m_bDeleted && writeCell(ar, *c, m_bConfigOnly) != 0)
                    throw CArchiveException(CArchiveException::genericException, ar.GetFileName(),
                                            QStringLiteral("a cell record could not be written"));
        }
        writeTrailer(ar);
        // Closed inside the try block so that a failure at this point reaches the handlers below.
        ar.Close();
    } catch (const CArchiveException& e) {
        reportFailure(failure, e.message());
        return 1;
    } catch (const std::bad_alloc&) {
        reportFailure(failure);
        return 1;
    }
    return 0;
}

HRESULT CColumnNode::WriteColDataToStg(IStorage* storage)
{
    // Without a failure text for the data stream, the column type has none to write, and that
    // counts as success.
    if (!texts().writeData)
        return S_OK;
    return writeDataStream(storage, m_strName, m_nColumnKind, dataTexts(), texts().writeData);
}

HRESULT CColumnNode::writeDataStream(IStorage* storage, const QString& name, short second,
                                     const QStringList& list, const char* failure)
{
    if (!storage)
        return 1;
    ComPtr<IStream> stream;
    if (FAILED(storage->CreateStream(olestr(name), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                     stream.put()))) {
        reportFailure(failure, QStringLiteral("The stream \"%1\" cannot be created.").arg(name));
        return 1;
    }
    try {
        CArchive ar(stream.get(), CArchive::store, DescribeStorageElement(stream.get()));
        // The record is the column type, a second number chosen by the caller, the count of texts
        // and then the texts.
        ar << m_nColumnType << second << qint16(list.size());
        for (const QString& t : list)
            ar << t;
        ar.Close();
    } catch (const CArchiveException& e) {
        reportFailure(failure, e.message());
        return 1;
    }
    return 0;
}

// Takes over every base field and the cells of another column, which is left without cells.
void CColumnNode::adoptBase(CColumnNode& f)
{
    m_nColumnType = f.m_nColumnType;
    m_nColumnKind = f.m_nColumnKind;
    m_nTablePos = f.m_nTablePos;
    m_nArrayPos = f.m_nArrayPos;
    m_nWidth = f.m_nWidth;
    m_nMaxTextLength = f.m_nMaxTextLength;
    m_nDecimals = f.m_nDecimals;
    m_bDeleted = f.m_bDeleted;
    m_bReadOnly = f.m_bReadOnly;
    m_bShown = f.m_bShown;
    m_bDeleteProtected = f.m_bDeleteProtected;
    m_dwSpare1 = f.m_dwSpare1;
    m_bConfigOnly = f.m_bConfigOnly;
    m_strName = f.m_strName;
    m_strDescription = f.m_strDescription;
    m_dwDescriptionId = f.m_dwDescriptionId;
    m_nValueType = f.m_nValueType;
    m_dwHAlign = f.m_dwHAlign;
    m_dwVAlign = f.m_dwVAlign;
    m_dwCellControl = f.m_dwCellControl;
    m_dwSpare2 = f.m_dwSpare2;
    m_cells = std::move(f.m_cells);
    // The cell objects do not move in memory, but their owner must be changed, or renames would go
    // to the indexes of the old column.
    for (auto& c : m_cells)
        c->m_owner = this;
    // The old and the new column may have the same number of cells, so the count test in
    // cellsAtRow alone might keep a stale row index.
    CellRow::changed();
    // The cells keep their order, so the name indexes move with them.
    m_byName = std::move(f.m_byName);
    m_bySaved = std::move(f.m_bySaved);
    m_byNameFolded = std::move(f.m_byNameFolded);
    m_bySavedFolded = std::move(f.m_bySavedFolded);
    // Leaves the other column with empty but consistent indexes.
    f.rebuildIndex();
}

void CColumnNode::adopt(CColumnNode& fresh)
{
    adoptBase(fresh);
}

// Returns 0 on success, STG_E_FILENOTFOUND without a report for a missing stream, and 1 for the
// other failures.
HRESULT CColumnNode::ReadColFromStg(IStorage* storage, const QString& streamName)
{
    if (!storage)
        return 1;
    ComPtr<IStream> stream;
    const HRESULT hr =
        storage->OpenStream(olestr(streamName), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put());
    if (hr == STG_E_FILENOTFOUND)
        return STG_E_FILENOTFOUND; // the table decides whether a missing stream is damage
    // Set before the failure test because later messages need it too; without a stream, the
    // requested name has to do.
    const QString where = stream ? DescribeStorageElement(stream.get()) : streamName;
    if (FAILED(hr)) {
        reportFailure(texts().readColumn,
                      QStringLiteral("The stream \"%1\" cannot be opened.").arg(streamName));
        return 1;
    }
    // Creates an object of this column's own run-time class, so that the derived readers below
    // handle their own parts. If none can be made, the column stays as it is.
    std::unique_ptr<CObject> object(GetRuntimeClass()->CreateObject());
    auto* fresh = dynamic_cast<CColumnNode*>(object.get());
    if (!fresh)
        return 1;
    try {
        CArchive ar(stream.get(), CArchive::load, where);
        if (fresh->ReadColumn(ar) != 0)
            throw CArchiveException(CArchiveException::genericException, where,
                                    QStringLiteral("the column record is damaged"));
        fresh->readExtras(ar);
        if (fresh->readsCells()) {
            qint16 count;
            ar >> count;
            // Must come before the conversion to unsigned, where -1 would become a huge count.
            if (count < 0)
                throw CArchiveException(CArchiveException::badIndex, where,
                                        QStringLiteral("a cell count of %1").arg(count));
            // Checked against the smallest possible record before room is reserved for that many
            // cells.
            ar.CheckCount(quint64(count), CCellData::kMinRecordSize, "the cell count");
            fresh->reserveCells(count);
            for (int i = 0; i < count; ++i) {
                std::unique_ptr<CCellData> cell = fresh->newCell();
                // The cell is read before it joins the column, so it is indexed once, under its
                // final name.
                if (cell->Read(ar) != 0)
                    throw CArchiveException(
                        CArchiveException::genericException, where,
                        QStringLiteral("cell record %1 of %2 is damaged").arg(i + 1).arg(count));
                // appendCell has caught and reported its own failure; the throw here stops the
                // loading as a whole.
                if (fresh->appendCell(std::move(cell)) < 0)
                    throw std::bad_alloc();
            }
        }
        // The parts are read in the order writeColumnStream wrote them: record, extras, cells,
        // trailer. Only then can afterRead work on a complete column.
        fresh->readTrailer(ar);
        fresh->afterRead();
    } catch (const CArchiveException& e) {
        reportFailure(texts().readColumn, e.message());
        return 1;
    } catch (const std::bad_alloc&) {
        reportFailure(texts().readColumn, where);
        return 1;
    }
    // Reached only when nothing above failed; until here this column has not been changed.
    adopt(*fresh);
    return 0;
}

} // namespace PhotoTbl
