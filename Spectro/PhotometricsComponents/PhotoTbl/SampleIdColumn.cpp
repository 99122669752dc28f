/*
 * Holds the cells that name the table's rows, and with them the naming settings and the next
 * sample to measure. Cells come in through AddCell or from an archive, and the look-ups by name or
 * row pass over deleted cells, save the one that asks for deleted names. The next sample's name
 * works as a pair with the one before it: the setters move the old name aside, MarkNextSample
 * writes the mark into a row header, and ShowRowNumber puts the plain number back on the previous
 * row. writeExtras and readExtras carry the settings in one fixed order, and adopt copies them
 * from another node of this class.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnVariants.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TextColumns.h"

namespace PhotoTbl {

void CSampleIDData::ReadFields(CArchive& ar)
{
    // The flag is stored as 32 bits, so it is read into a local of that width first. Text, then
    // flag, is the order WriteFields uses and must stay the same in both.
    qint32 numbered;
    ar >> m_strText >> numbered;
    m_bNumbered = numbered;
}

IMPLEMENT_SERIAL(CSampleIDColNode, CColumnNode, 1)

CSampleIDColNode::CSampleIDColNode() : m_strDefaultName(tableString(IDS_DEFAULT_SAMPLE_NAME))
{
    m_nValueType = VT_EMPTY;
}

CSampleIDColNode::CSampleIDColNode(short type, short valueType, short width, DWORD vAlign, DWORD hAlign,
                                   BOOL readOnly)
    : CColumnNode(type, valueType, width, vAlign, hAlign, readOnly),
      m_strDefaultName(tableString(IDS_DEFAULT_SAMPLE_NAME))
{
    LoadColumnTexts(*this, IDS_NAME_SAMPLE_ID, IDS_DESC_SAMPLE_ID);
}

const ColumnTexts& CSampleIDColNode::texts() const
{
    static const ColumnTexts t{"SampNode: AddCell().", "SampNode: WriteColToStg().",
                               "SampNode: WriteColDataToStg().", "SampNode: ReadColFromStg()."};
    return t;
}

short CSampleIDColNode::AddCell(const QString& rowName, short sampleType, short pos, BOOL numbered,
                                int number)
{
    auto cell = std::make_unique<CSampleIDData>();
    cell->SetRowName(rowName);
    cell->m_nSampleType = sampleType;
    cell->m_nInitPos = cell->m_nCurPos = pos;
    cell->m_bNumbered = numbered;
    // With rowName "S" and number 3 the text becomes "S3" while the row name stays "S". An
    // unnumbered cell keeps an empty text.
    if (numbered)
        cell->m_strText = rowName + QString::number(number);
    return appendCell(std::move(cell));
}

void CSampleIDColNode::ResetSettings()
{
    m_bAutoFill = FALSE;
    m_nNextSampleRow = 0;
    m_bTemplateWrite = FALSE;
    m_bShown = TRUE;
    m_bDeleteProtected = TRUE;
    m_nStepValue = 1;
    m_bShowRepeats = TRUE;
    m_strDefaultName = tableString(IDS_DEFAULT_SAMPLE_NAME);
    m_strNextSample.clear();
    m_strPrevNextSample.clear();
}

BOOL CSampleIDColNode::GetData(const QString& sampleId, VARIANT* value, int)
{
    CCellData* c = FindCell(sampleId);
    if (!c || !value)
        return FALSE;
    // Fills in the string but not vt, so the caller must have set the type beforehand, as
    // CTableAutomation::GetData does from m_nValueType. The string is newly allocated and passes
    // to the caller.
    value->bstrVal = SysAllocQString(c->RowName());
    return TRUE;
}

BOOL CSampleIDColNode::GetColumnData(VARIANT* value, int)
{
    QStringList names;
    for (const auto& c : m_cells)
        if (!c->m_bDeleted)
            names << c->RowName();
    // The list has the undeleted names, while the count passed along takes in every cell, deleted
    // ones too.
    return PutTextColumn(value, names, int(m_cells.size()));
}

void CSampleIDColNode::GetCellText(short row, QString& text)
{
    // When the row has no undeleted cell, text keeps what the caller put in it.
    if (CCellData* c = firstUndeletedCellAtRow(row))
        text = c->RowName();
}

CCellData* CSampleIDColNode::FindCellAtRow(short row)
{
    return firstUndeletedCellAtRow(row);
}

BOOL CSampleIDColNode::FillGrid(IColumnGrid& grid, int)
{
    for (const auto& c : m_cells) {
        if (!m_strNextSample.isEmpty() && c->RowName().compare(m_strNextSample, Qt::CaseInsensitive) == 0)
            MarkNextSample(grid);
        grid.SetCellText(c->m_nCurPos, m_nTablePos, c->RowName());
    }
    return TRUE;
}

void CSampleIDColNode::SetCurrentSample(const QString* sampleId, int row)
{
    if (sampleId) {
        m_strPrevNextSample = m_strNextSample;
        m_strNextSample = *sampleId;
    } else {
        m_strNextSample.clear();
    }
    m_nNextSampleRow = row;
}

void CSampleIDColNode::SetCurrentSampleByRow(int row)
{
    // The old name has to be saved before it is replaced below, or ShowRowNumber could not find
    // the row whose mark must go.
    m_strPrevNextSample = m_strNextSample;
    m_nNextSampleRow = row;
    CCellData* c = firstUndeletedCellAtRow(short(row));
    m_strNextSample = c ? c->RowName() : QString();
}

void CSampleIDColNode::SetDefaultCurrentSample()
{
    // A sample chosen already stays. Otherwise the first undeleted, unread cell in list order is
    // taken, and if there is none the name stays empty.
    if (!m_strNextSample.isEmpty())
        return;
    for (const auto& c : m_cells)
        if (!c->m_bDeleted && !c->m_bRead) {
            m_strNextSample = c->RowName();
            return;
        }
}

void CSampleIDColNode::MarkNextSample(IColumnGrid& grid)
{
    // A name with the repeat separator belongs to a repeat or derived row and gets no mark.
    if (m_strNextSample.isEmpty() || m_strNextSample.contains(tableString(IDS_REPEAT_SEPARATOR)))
        return;
    CCellData* c = FindCell(m_strNextSample);
    if (!c)
        return;
    // Row 0 stands for no row set yet. The header below is placed by the cell's own position, not
    // by this number.
    if (m_nNextSampleRow == 0)
        m_nNextSampleRow = 1;
    grid.SetRowHeaderText(c->m_nCurPos,
                          QStringLiteral("%1 %2").arg(c->m_nCurPos).arg(tableString(IDS_NEXT_SAMPLE_MARK)));
}

void CSampleIDColNode::ShowRowNumber(IColumnGrid& grid)
{
    if (m_strPrevNextSample.isEmpty())
        return;
    if (CCellData* c = FindCell(m_strPrevNextSample))
        grid.SetRowHeaderText(c->m_nCurPos, QString::number(c->m_nCurPos));
}

short CSampleIDColNode::GetSampleRowPos(const QString& sampleId) const
{
    CCellData* c = FindCellNoCase(sampleId);
    // 0 means not found, since table rows count from 1.
    return c ? c->m_nCurPos : short(0);
}

BOOL CSampleIDColNode::GetReadStatusByName(const QString& sampleId) const
{
    CCellData* c = FindCellNoCase(sampleId);
    // FALSE answers both for an unread sample and for an unknown name.
    return c ? c->m_bRead : FALSE;
}

BOOL CSampleIDColNode::GetShowByName(const QString& sampleId) const
{
    CCellData* c = FindCellNoCase(sampleId);
    return c ? c->m_bShown : FALSE;
}

void CSampleIDColNode::SetShowByName(const QString& sampleId, BOOL shown)
{
    // Folded once, then compared with every undeleted cell, so several cells with the same name
    // all change.
    const QString key = sampleId.toCaseFolded();
    for (const auto& c : m_cells)
        if (!c->m_bDeleted && c->RowName().toCaseFolded() == key)
            c->m_bShown = shown;
}

BOOL CSampleIDColNode::GetDeleteStatusBySavedName(const QString& sampleId) const
{
    CCellData* c = FindDeletedCellNoCase(sampleId);
    return c ? c->m_bDeleted : FALSE;
}

QString CSampleIDColNode::GetRowNameAt(int n) const
{
    CCellData* c = CellAt(n);
    return c && !c->m_bDeleted ? c->RowName() : QString();
}

QString CSampleIDColNode::GetRowNameAtRow(short row) const
{
    CCellData* c = firstUndeletedCellAtRow(row);
    return c ? c->RowName() : QString();
}

void CSampleIDColNode::writeExtras(CArchive& ar, BOOL configOnly)
{
    // A template stores no next sample; the open table keeps its own.
    const bool blank = m_bTemplateWrite;
    // Widths and order here are the file format and must match readExtras. The row depends on
    // configOnly, the two names below on m_bTemplateWrite.
    ar << qint32(m_bAutoFill) << qint32(m_nRepeatCount) << qint32(m_bShowRepeats) << qint16(m_nStepValue)
       << qint16(configOnly ? 0 : m_nNextSampleRow);
    // Blank names are still written as empty strings, so the reader finds the same number of
    // fields either way.
    ar << m_strDefaultName << (blank ? QString() : m_strNextSample)
       << (blank ? QString() : m_strPrevNextSample);
}

void CSampleIDColNode::readExtras(CArchive& ar)
{
    qint32 autoFill, repeat, showRepeats;
    qint16 step, nextRow;
    ar >> autoFill >> repeat >> showRepeats >> step >> nextRow;
    ar >> m_strDefaultName >> m_strNextSample >> m_strPrevNextSample;
    m_bAutoFill = autoFill;
    m_nRepeatCount = repeat;
    m_bShowRepeats = showRepeats;
    m_nStepValue = step;
    m_nNextSampleRow = nextRow;
}

QStringList CSampleIDColNode::dataTexts() const
{
    QStringList names;
    for (const auto& c : m_cells)
        if (!c->m_bDeleted)
            names << c->RowName();
    return names;
}

void CSampleIDColNode::adopt(CColumnNode& fresh)
{
    // The cast is unchecked: the caller must pass a node of this very class. m_bTemplateWrite is
    // left out of the copying below because it belongs to a running save, not to stored data.
    auto& f = static_cast<CSampleIDColNode&>(fresh);
    m_nRepeatCount = f.m_nRepeatCount;
    m_nStepValue = f.m_nStepValue;
    m_strDefaultName = f.m_strDefaultName;
    m_nNextSampleRow = f.m_nNextSampleRow;
    m_strNextSample = f.m_strNextSample;
    m_strPrevNextSample = f.m_strPrevNextSample;
    m_bAutoFill = f.m_bAutoFill;
    m_bShowRepeats = f.m_bShowRepeats;
    CColumnNode::adopt(fresh);
}

} // namespace PhotoTbl
