/*
 * Implements the text columns of the table on one shared base, so that the concrete columns differ
 * in little more than their cell class, string ids and message texts. A cell enters through a
 * column's AddCell, which makes the matching cell object and hands it to addTextCell for its row
 * name, position and text. From then on automation reads it as a BSTR through GetData or
 * GetColumnData, and the grid gets it through FillGrid. Cells come back from CColumnNode as base
 * pointers and are cast without a check, so a column must hold only cells of its own kind.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/TextColumns.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnVariants.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"

namespace PhotoTbl {

// The description's id is kept next to its loaded text. Only the constructors with parameters call
// this; the default ones leave name and description alone.
void LoadColumnTexts(CColumnNode& column, UINT nameId, UINT descriptionId)
{
    column.m_strName = tableString(nameId);
    column.m_strDescription = tableString(descriptionId);
    column.m_dwDescriptionId = descriptionId;
}

// Writes the text alone. ReadFields must take back the same fields in the same order, or
// everything after them in the archive is misread.
void CTextCellBase::WriteFields(CArchive& ar)
{
    ar << m_strText;
}

void CTextCellBase::ReadFields(CArchive& ar)
{
    ar >> m_strText;
}

// A text that matches no known type is still stored, and the cell then keeps the type it had
// before.
void CTypeData::SetTypeText(const QString& text)
{
    m_strText = text;
    // The string ids from IDS_TYPE_UNKNOWN to IDS_TYPE_AVERAGE must be consecutive and in the
    // order of the type numbers, because the type is the distance from the first id: a match on
    // IDS_TYPE_UNKNOWN gives 0, on the id after it 1.
    for (UINT id = IDS_TYPE_UNKNOWN; id <= IDS_TYPE_AVERAGE; ++id) {
        const QString known = tableString(id);
        // An empty table string is passed over, so that an empty cell text cannot match it and
        // change the type.
        if (!known.isEmpty() && text.compare(known, Qt::CaseInsensitive) == 0) {
            m_nSampleType = short(id - IDS_TYPE_UNKNOWN);
            return;
        }
    }
}

// ---- shared text-column behaviour ----

short CTextColumnBase::addTextCell(std::unique_ptr<CTextCellBase> cell, const QString& rowName, short pos,
                                   const QString& text)
{
    // The cell is filled before appendCell takes ownership; after the move the local pointer is
    // empty. Initial and current position start out equal.
    cell->SetRowName(rowName);
    cell->m_nInitPos = cell->m_nCurPos = pos;
    cell->m_strText = text;
    return appendCell(std::move(cell));
}

// Answers FALSE, with the variant untouched, when the sample has no cell or no variant is given.
BOOL CTextColumnBase::GetData(const QString& sampleId, VARIANT* value, int)
{
    auto* c = static_cast<CTextCellBase*>(FindCell(sampleId));
    if (!c || !value)
        return FALSE;
    // Only bstrVal is set: the caller must have given the variant its type beforehand, as
    // GetDataInAscii does. The string is a new allocation that passes to the caller with the
    // variant.
    value->bstrVal = SysAllocQString(c->m_strText);
    return TRUE;
}

// Deleted cells give no text, yet the count handed on covers them too: five cells with one deleted
// pass four texts and a count of 5.
BOOL CTextColumnBase::GetColumnData(VARIANT* value, int)
{
    QStringList texts;
    for (const auto& c : m_cells)
        if (!c->m_bDeleted)
            texts << static_cast<const CTextCellBase&>(*c).m_strText;
    return PutTextColumn(value, texts, int(m_cells.size()));
}

// Without an undeleted cell at the row the caller's text stays as it was; it is not emptied.
void CTextColumnBase::GetCellText(short row, QString& text)
{
    if (auto* c = static_cast<CTextCellBase*>(lastUndeletedCellAtRow(row)))
        text = c->m_strText;
}

// Deleted cells are written as well, unlike in GetColumnData. Each text goes to the cell's current
// position, not to its index in m_cells.
BOOL CTextColumnBase::FillGrid(IColumnGrid& grid, int)
{
    for (const auto& c : m_cells)
        grid.SetCellText(c->m_nCurPos, m_nTablePos, static_cast<const CTextCellBase&>(*c).m_strText);
    return TRUE;
}

// ---- type ----

IMPLEMENT_SERIAL(CTypeColNode, CColumnNode, 1)

CTypeColNode::CTypeColNode()
{
    // The default constructor is the one serialization creates the object with, so the value type
    // is set here instead of coming in as a parameter.
    m_nValueType = VT_BSTR;
}

CTypeColNode::CTypeColNode(short type, short valueType, short width, DWORD vAlign, DWORD hAlign,
                           BOOL readOnly)
    : CTextColumnBase(type, valueType, width, vAlign, hAlign, readOnly)
{
    LoadColumnTexts(*this, IDS_NAME_TYPE, IDS_DESC_TYPE);
}

const ColumnTexts& CTypeColNode::texts() const
{
    // One static table serves every instance of the column; its third entry is null.
    static const ColumnTexts t{"TypeNode: AddCell().", "TypeNode: WriteColToStg().", nullptr,
                               "TypeNode: ReadColFromStg()."};
    return t;
}

// The type comes from the caller and the text is stored as given: unlike SetTypeText, nothing is
// matched here, so the two may differ.
short CTypeColNode::AddCell(const QString& rowName, short sampleType, short pos, const QString& text)
{
    auto cell = std::make_unique<CTypeData>();
    cell->m_nSampleType = sampleType;
    return addTextCell(std::move(cell), rowName, pos, text);
}

// Goes through SetTypeText, so changing the text can change the cell's sample type too. FALSE
// means there is no cell at that index.
BOOL CTypeColNode::SetTypeTextAt(int n, const QString& text)
{
    auto* c = static_cast<CTypeData*>(CellAt(n));
    if (!c)
        return FALSE;
    c->SetTypeText(text);
    return TRUE;
}

// ---- date ----

IMPLEMENT_SERIAL(CDateColNode, CColumnNode, 1)

CDateColNode::CDateColNode()
{
    m_nValueType = VT_BSTR;
}

CDateColNode::CDateColNode(short type, short valueType, short width, DWORD vAlign, DWORD hAlign,
                           BOOL readOnly)
    : CTextColumnBase(type, valueType, width, vAlign, hAlign, readOnly)
{
    LoadColumnTexts(*this, IDS_NAME_DATE, IDS_DESC_DATE);
}

const ColumnTexts& CDateColNode::texts() const
{
    static const ColumnTexts t{"DateNode: AddCell().", "DateNode: WriteColToStg().", nullptr,
                               "DateNode: ReadColFromStg()."};
    return t;
}

short CDateColNode::AddCell(const QString& rowName, short pos, const QString& text)
{
    return addTextCell(std::make_unique<CDateData>(), rowName, pos, text);
}

// ---- time ----

IMPLEMENT_SERIAL(CTimeColNode, CColumnNode, 1)

CTimeColNode::CTimeColNode()
{
    m_nValueType = VT_BSTR;
}

CTimeColNode::CTimeColNode(short type, short valueType, short width, DWORD vAlign, DWORD hAlign,
                           BOOL readOnly)
    : CTextColumnBase(type, valueType, width, vAlign, hAlign, readOnly)
{
    LoadColumnTexts(*this, IDS_NAME_TIME, IDS_DESC_TIME);
}

const ColumnTexts& CTimeColNode::texts() const
{
    static const ColumnTexts t{"TimeNode: AddCell().", "TimeNode: WriteColToStg().", nullptr,
                               "TimeNode: ReadColFromStg()."};
    return t;
}

short CTimeColNode::AddCell(const QString& rowName, short pos, const QString& text)
{
    return addTextCell(std::make_unique<CTimeData>(), rowName, pos, text);
}

// Replaces the text only; position and row name stay. The index is one into the cells, not a grid
// row.
BOOL CTimeColNode::SetTextAt(int n, const QString& text)
{
    auto* c = TextCellAt(n);
    if (!c)
        return FALSE;
    c->m_strText = text;
    return TRUE;
}

// ---- comments ----

IMPLEMENT_SERIAL(CCommentsColNode, CColumnNode, 1)

CCommentsColNode::CCommentsColNode()
{
    m_nValueType = VT_BSTR;
}

CCommentsColNode::CCommentsColNode(short type, short valueType, short width, DWORD vAlign, DWORD hAlign,
                                   BOOL readOnly)
    : CTextColumnBase(type, valueType, width, vAlign, hAlign, readOnly)
{
    LoadColumnTexts(*this, IDS_NAME_COMMENTS, IDS_DESC_COMMENTS);
}

const ColumnTexts& CCommentsColNode::texts() const
{
    static const ColumnTexts t{"TextNode: AddCell().", "TextNode: WriteColToStg().", nullptr,
                               "TextNode: ReadColFromStg()."};
    return t;
}

short CCommentsColNode::AddCell(const QString& rowName, short pos, const QString& text)
{
    return addTextCell(std::make_unique<CTextData>(), rowName, pos, text);
}

// Finds the cell by its grid row, whereas SetTextAt of the time column goes by index. FALSE means
// that no cell was found and nothing was stored.
BOOL CCommentsColNode::SetCellTextAtRow(short row, const QString& text)
{
    auto* c = static_cast<CTextCellBase*>(FindCellAtRow(row));
    if (!c)
        return FALSE;
    c->m_strText = text;
    return TRUE;
}

} // namespace PhotoTbl
