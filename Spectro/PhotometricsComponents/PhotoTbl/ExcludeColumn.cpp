/*
 * Keeps a short mark for each sample's cell, 1 for excluded, and hands it out by sample ID, by
 * cell index, as an array for the column or as grid text. Marks come in through AddCell() or the
 * archive, and SetRowExcluded() and ClearRowExcluded() change them in place. Whether cells are
 * archived at all hangs on m_bNoCells: it is stored with the column's extras, restored from them,
 * and consulted through writesCells() and readsCells().
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/ExcludeColumn.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnVariants.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TextColumns.h"

namespace PhotoTbl {

IMPLEMENT_SERIAL(CExcludeColNode, CColumnNode, 1)

CExcludeColNode::CExcludeColNode()
{
    m_nValueType = VT_EMPTY;
}

CExcludeColNode::CExcludeColNode(short type, short valueType, short width, DWORD vAlign, DWORD hAlign,
                                 BOOL readOnly)
    : CColumnNode(type, valueType, width, vAlign, hAlign, readOnly)
{
    LoadColumnTexts(*this, IDS_NAME_EXCLUDE, IDS_DESC_EXCLUDE);
}

const ColumnTexts& CExcludeColNode::texts() const
{
    static const ColumnTexts t{"ExclNode: AddCell().", "ExclNode: WriteColToStg().", nullptr,
                               "ExclNode: ReadColFromStg()."};
    return t;
}

short CExcludeColNode::AddCell(const QString& rowName, short mark, short pos, BOOL read)
{
    auto cell = std::make_unique<CExcludeData>();
    cell->SetRowName(rowName);
    cell->m_nMark = mark;
    cell->m_nInitPos = cell->m_nCurPos = pos;
    cell->m_bRead = read;
    return appendCell(std::move(cell));
}

BOOL CExcludeColNode::GetData(const QString& sampleId, VARIANT* value, int)
{
    auto* c = static_cast<CExcludeData*>(FindCell(sampleId));
    if (!c || !value)
        return FALSE;
    value->iVal = c->m_nMark;
    return TRUE;
}

BOOL CExcludeColNode::GetColumnData(VARIANT* value, int)
{
    std::vector<short> marks;
    for (const auto& c : m_cells)
        if (!c->m_bDeleted)
            marks.push_back(static_cast<const CExcludeData&>(*c).m_nMark);
    // The marks leave out deleted cells while the count includes them: 5 cells with 1 deleted give
    // 4 marks and a count of 5.
    return PutMarkColumn(value, marks, int(m_cells.size()));
}

void CExcludeColNode::GetCellText(short row, QString& text)
{
    auto* c = static_cast<CExcludeData*>(lastUndeletedCellAtRow(row));
    text = c && c->m_nMark ? QStringLiteral("1") : QString();
}

BOOL CExcludeColNode::FillGrid(IColumnGrid& grid, int)
{
    for (const auto& c : m_cells)
        grid.SetExcludeCell(c->m_nCurPos, m_nTablePos, static_cast<const CExcludeData&>(*c).m_nMark);
    return TRUE;
}

// Takes a cell index, not a table row; FALSE means that there is no such cell.
BOOL CExcludeColNode::SetRowExcluded(int n)
{
    auto* c = static_cast<CExcludeData*>(CellAt(n));
    if (!c)
        return FALSE;
    c->m_nMark = 1;
    return TRUE;
}

BOOL CExcludeColNode::ClearRowExcluded(int n)
{
    auto* c = static_cast<CExcludeData*>(CellAt(n));
    if (!c)
        return FALSE;
    c->m_nMark = 0;
    return TRUE;
}

short CExcludeColNode::GetRowExcluded(int n) const
{
    auto* c = static_cast<CExcludeData*>(CellAt(n));
    // Compare the result with 1 to find excluded rows: the -1 of a missing or deleted cell is
    // nonzero too.
    return !c || c->m_bDeleted ? short(-1) : c->m_nMark;
}

void CExcludeColNode::writeExtras(CArchive& ar, BOOL)
{
    ar << qint32(m_bNoCells);
}

// Must mirror writeExtras() in type and order, and has to run before readsCells() is asked, which
// answers from this flag.
void CExcludeColNode::readExtras(CArchive& ar)
{
    qint32 noCells;
    ar >> noCells;
    m_bNoCells = noCells;
}

int CExcludeColNode::writeCell(CArchive& ar, const CCellData& cell, BOOL configOnly)
{
    if (!configOnly)
        return CColumnNode::writeCell(ar, cell, configOnly);
    // A template carries no marks; the open table keeps its own.
    auto copy = cell.Clone();
    static_cast<CExcludeData&>(*copy).m_nMark = 0;
    return copy->Write(ar);
}

void CExcludeColNode::afterRead()
{
    CColumnNode::afterRead();
    // The flag describes the archive just read. Left set, it would make the next write of this
    // column drop its cells.
    m_bNoCells = FALSE;
}

void CExcludeColNode::adopt(CColumnNode& fresh)
{
    m_bNoCells = static_cast<CExcludeColNode&>(fresh).m_bNoCells;
    CColumnNode::adopt(fresh);
}

} // namespace PhotoTbl
