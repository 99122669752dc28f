/*
 * Holds the cells and columns for concentrations and factors, which share their reading and
 * writing by index through CNumberColumn. A cell keeps a text, a current value and the first value
 * it was given; GetText rebuilds the text from the numbers, so the numbers decide what is shown.
 * The two kinds mark a missing first value differently: kNoValue for concentrations, kInvalidValue
 * for factors. Columns push texts to the grid in FillGrid and SetDigitFormat, and dataTexts lists
 * them without the grid.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnVariants.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TextColumns.h"

namespace PhotoTbl {

// ---- concentration cell ----

void CConcData::SetText(const QString& text)
{
    m_strText = text;
    TakeNumberText(text, m_dValue, m_dFirstValue);
}

void CConcData::SetValue(double value)
{
    // Only the first number is kept here; later ones change m_dValue alone. Setting 2.0 and then
    // 3.0 leaves m_dFirstValue at 2.0 and m_dValue at 3.0.
    if (m_dFirstValue == kNoValue)
        m_dFirstValue = value;
    m_dValue = value;
    m_strText = FormatNumber(value, m_nDecimals);
}

QString CConcData::GetText()
{
    // A cell that never got a number shows nothing, while one whose number became invalid shows
    // the invalid mark. The stored text is overwritten in each case, so a text set without a
    // number does not survive this call.
    if (m_dFirstValue == kNoValue)
        m_strText.clear();
    else if (isValidValue(m_dValue))
        m_strText = FormatNumber(m_dValue, m_nDecimals);
    else
        m_strText = InvalidText();
    return m_strText;
}

void CConcData::WriteFields(CArchive& ar)
{
    // ReadFields takes the three fields back in this same order; both must change together or
    // stored cells are misread.
    ar << m_strText << m_dValue << m_dFirstValue;
}

void CConcData::ReadFields(CArchive& ar)
{
    ar >> m_strText >> m_dValue >> m_dFirstValue;
}

// ---- factor cell ----

void CFactorData::SetText(const QString& text)
{
    m_strText = text;
    // An empty or unreadable text leaves m_dValue alone, so a factor of 2 is still 2 and GetText
    // shows it again. The invalid mark sets the neutral factor 1 instead.
    if (text.isEmpty())
        return;
    if (IsInvalidText(text)) {
        m_dValue = 1.0;
        return;
    }
    double v;
    if (ParseNumber(text, v)) {
        m_dValue = v;
        if (m_dFirstValue == kInvalidValue)
            m_dFirstValue = v;
    }
}

void CFactorData::SetValue(double value)
{
    // An invalid number turns into 1, as value and as first value, so multiplying by this factor
    // changes nothing.
    if (!isValidValue(value)) {
        m_strText = QStringLiteral("1");
        m_dValue = m_dFirstValue = 1.0;
        return;
    }
    if (m_dFirstValue == kInvalidValue)
        m_dFirstValue = value;
    m_dValue = value;
    m_strText = FormatNumber(value, m_nDecimals);
}

QString CFactorData::GetText()
{
    // Unlike a concentration, an invalid factor shows as an empty cell and not as the invalid
    // mark.
    m_strText = isValidValue(m_dValue) ? FormatNumber(m_dValue, m_nDecimals) : QString();
    return m_strText;
}

void CFactorData::WriteFields(CArchive& ar)
{
    // Same order as in ReadFields below; the two belong together.
    ar << m_strText << m_dValue << m_dFirstValue;
}

void CFactorData::ReadFields(CArchive& ar)
{
    ar >> m_strText >> m_dValue >> m_dFirstValue;
}

// ---- shared numeric column ----

template <class Cell> BOOL CNumberColumn<Cell>::GetColumnData(VARIANT* value, int)
{
    std::vector<double> values;
    for (const auto& c : this->m_cells) {
        const auto& cell = static_cast<const Cell&>(*c);
        // Skipped cells leave no gap, so an index in the result is not a row: 1.0, an excluded 2.0
        // and 3.0 give two values, 1.0 and 3.0.
        if (!cell.m_bDeleted && !cell.m_bExcluded && isValidValue(cell.m_dValue))
            values.push_back(cell.m_dValue);
    }
    return PutValueColumn(value, values);
}

template <class Cell> void CNumberColumn<Cell>::GetValue(short row, double& value)
{
    // A row can have several cells once some are deleted; the last one still in use counts.
    // Without one the caller gets kInvalidValue.
    auto* c = static_cast<Cell*>(this->lastUndeletedCellAtRow(row));
    value = c ? c->m_dValue : kInvalidValue;
}

template <class Cell> void CNumberColumn<Cell>::GetCellText(short row, QString& text)
{
    // Without a cell in that row, text keeps what the caller put in it.
    if (auto* c = static_cast<Cell*>(this->lastUndeletedCellAtRow(row)))
        text = c->GetText();
}

template <class Cell> BOOL CNumberColumn<Cell>::MakeCellsEditable(IColumnGrid& grid)
{
    for (const auto& c : this->m_cells)
        if (!c->m_bDeleted)
            grid.MakeCellEditable(*this, c->m_nCurPos, this->m_nTablePos, c->m_bRead);
    return TRUE;
}

template <class Cell> BOOL CNumberColumn<Cell>::SetCellAt(int n, const QString& text, double value)
{
    auto* c = NumberCellAt(n);
    if (!c)
        return FALSE;
    // kInvalidValue stands for "no number given" and lets the text decide. With text "2.5" and
    // value 3.0 the cell takes 3.0; with kInvalidValue it goes through SetText.
    if (value != kInvalidValue)
        c->SetValue(value);
    else
        c->SetText(text);
    return TRUE;
}

template <class Cell> QString CNumberColumn<Cell>::GetTextAt(int n) const
{
    auto* c = NumberCellAt(n);
    return c ? c->GetText() : QString();
}

// The member templates are defined in this source, so each cell type needs its instantiation here
// or users of the column fail to link.
template class CNumberColumn<CConcData>;
template class CNumberColumn<CFactorData>;

// ---- concentration column ----

IMPLEMENT_SERIAL(CConcColNode, CColumnNode, 1)

CConcColNode::CConcColNode()
{
    m_nValueType = VT_R8;
}

CConcColNode::CConcColNode(short type, short valueType, short width, DWORD vAlign, DWORD hAlign,
                           BOOL readOnly)
    : CNumberColumn(type, valueType, width, vAlign, hAlign, readOnly)
{
    LoadColumnTexts(*this, IDS_NAME_CONC, IDS_DESC_CONC);
}

const ColumnTexts& CConcColNode::texts() const
{
    static const ColumnTexts t{"ConcNode: AddCell().", "ConcNode: WriteColToStg().",
                               "ConcNode: WriteColDataToStg().", "ConcNode: ReadColFromStg()."};
    return t;
}

short CConcColNode::AddCell(const QString& rowName, short pos, const QString& text, double value, BOOL read,
                            int decimals)
{
    // The text is stored without being parsed; only value sets the numbers, and kNoValue leaves
    // them at their defaults. Later GetText calls go by the numbers.
    auto cell = std::make_unique<CConcData>();
    cell->SetRowName(rowName);
    cell->m_nInitPos = cell->m_nCurPos = pos;
    cell->m_strText = text;
    cell->m_bRead = read;
    cell->m_nDecimals = decimals;
    if (value != kNoValue)
        cell->m_dValue = cell->m_dFirstValue = value;
    return appendCell(std::move(cell));
}

BOOL CConcColNode::GetData(const QString& sampleId, VARIANT* value, int)
{
    if (!value)
        return FALSE;
    for (const auto& c : m_cells) {
        auto& cell = static_cast<CConcData&>(*c);
        // A cell without a text is passed over, so the search goes on to a later cell of the same
        // sample. Only dblVal is written; the variant's type is left to the caller.
        if (cell.RowName() == sampleId && !cell.GetText().isEmpty()) {
            value->dblVal = cell.m_dValue;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CConcColNode::FillGrid(IColumnGrid& grid, int)
{
    constexpr short kPredictedConcentration = 17;
    for (const auto& c : m_cells) {
        auto& cell = static_cast<CConcData&>(*c);
        QString text = cell.GetText();
        // In a column of this kind the sample type of the row decides whether the number is shown.
        // The listed types get an empty grid cell; type 7 does so only while its value is
        // kNoValue. Just the shown text is cleared, the cell keeps its numbers.
        if (m_nColumnKind == kPredictedConcentration) {
            switch (grid.GetRowSampleType(cell.m_nCurPos)) {
            case 2:
            case 5:
            case 6:
            case 8:
            case 10:
            case 11:
                text.clear();
                break;
            case 7:
                if (cell.m_dValue == kNoValue)
                    text.clear();
                break;
            default:
                break;
            }
        }
        grid.SetCellText(cell.m_nCurPos, m_nTablePos, text);
    }
    return TRUE;
}

void CConcColNode::SetDigitFormat(IColumnGrid& grid, int places, int)
{
    for (const auto& c : m_cells) {
        auto& cell = static_cast<CConcData&>(*c);
        if (cell.m_bDeleted)
            continue;
        // Cells without a valid value take the new places too, so a number that arrives later is
        // formatted alike. Their grid text stays as it is. The value itself is not rounded:
        // 1.23456 at two places is still 1.23456 in m_dValue.
        cell.m_nDecimals = places;
        if (isValidValue(cell.m_dValue))
            grid.SetCellText(cell.m_nCurPos, m_nTablePos, FormatNumber(cell.m_dValue, places));
    }
}

QStringList CConcColNode::dataTexts() const
{
    QStringList list;
    for (const auto& c : m_cells) {
        if (c->m_bDeleted)
            continue;
        const QString text = static_cast<CConcData&>(*c).GetText();
        // Cells without a number and cells with the invalid mark are left out, so the list can be
        // shorter than the column.
        if (!text.isEmpty() && !IsInvalidText(text))
            list << text;
    }
    return list;
}

// ---- factor column ----

IMPLEMENT_SERIAL(CFactorColNode, CColumnNode, 1)

CFactorColNode::CFactorColNode()
{
    m_nValueType = VT_R8;
}

CFactorColNode::CFactorColNode(short type, short valueType, short width, DWORD vAlign, DWORD hAlign,
                               BOOL readOnly)
    : CNumberColumn(type, valueType, width, vAlign, hAlign, readOnly)
{
    LoadColumnTexts(*this, IDS_NAME_FACTOR, IDS_DESC_FACTOR);
    m_bDeleteProtected = FALSE;
}

const ColumnTexts& CFactorColNode::texts() const
{
    static const ColumnTexts t{"FactNode: AddCell().", "FactNode: WriteColToStg().",
                               "FactNode: WriteColDataToStg().", "FactNode: ReadColFromStg()."};
    return t;
}

short CFactorColNode::AddCell(const QString& rowName, short pos, const QString& text, double value, BOOL read,
                              int decimals)
{
    auto cell = std::make_unique<CFactorData>();
    cell->SetRowName(rowName);
    cell->m_nInitPos = cell->m_nCurPos = pos;
    cell->m_strText = text;
    cell->m_bRead = read;
    cell->m_nDecimals = decimals;
    // Here 0.0 means "no value given", so the first value keeps its default. A given value wins
    // over the text: "2" with 3.0 stores 3.0. With 0.0, and while the first value is
    // kInvalidValue, "2" is parsed into m_dValue only, and the next SetValue supplies the first
    // value.
    if (value != 0.0)
        cell->m_dFirstValue = value;
    double parsed;
    if (!text.isEmpty() && cell->m_dFirstValue == kInvalidValue && ParseNumber(text, parsed))
        cell->m_dValue = parsed;
    else
        cell->m_dValue = cell->m_dFirstValue;
    return appendCell(std::move(cell));
}

BOOL CFactorColNode::GetData(const QString& sampleId, VARIANT* value, int)
{
    auto* c = static_cast<CFactorData*>(FindCell(sampleId));
    if (!c || !value)
        return FALSE;
    value->dblVal = c->m_dValue;
    return TRUE;
}

BOOL CFactorColNode::FillGrid(IColumnGrid& grid, int)
{
    for (const auto& c : m_cells) {
        auto& cell = static_cast<CFactorData&>(*c);
        const QString text = cell.GetText();
        // A cell that is not shown is blank in the grid but keeps its factor for GetFactorValue
        // and GetData.
        grid.SetCellText(cell.m_nCurPos, m_nTablePos, cell.m_bShown ? text : QString());
    }
    return TRUE;
}

void CFactorColNode::SetDigitFormat(IColumnGrid& grid, int places, int)
{
    for (const auto& c : m_cells) {
        auto& cell = static_cast<CFactorData&>(*c);
        if (cell.m_bDeleted)
            continue;
        cell.m_nDecimals = places;
        if (isValidValue(cell.m_dValue))
            grid.SetCellText(cell.m_nCurPos, m_nTablePos,
                             cell.m_bShown ? FormatNumber(cell.m_dValue, places) : QString());
    }
}

double CFactorColNode::GetFactorValue(const QString& sampleId) const
{
    auto* c = static_cast<CFactorData*>(FindCellNoCase(sampleId));
    // An unknown sample answers kInvalidValue, not 1, so a caller has to test the result before
    // multiplying.
    return c ? c->m_dValue : kInvalidValue;
}

std::unique_ptr<CFactorData> CFactorColNode::templateCopy(const CFactorData& cell) const
{
    // The clone keeps the row name and the other cell data, and the column's own cell is not
    // touched. SetValue turns an invalid initial factor into 1.
    std::unique_ptr<CFactorData> copy(static_cast<CFactorData*>(cell.Clone().release()));
    copy->SetValue(m_dInitialFactor);
    return copy;
}

void CFactorColNode::writeExtras(CArchive& ar, BOOL)
{
    // The flag travels as a fixed 32-bit integer, and readExtras expects it after the initial
    // factor.
    ar << m_dInitialFactor << qint32(m_bNoCells);
}

void CFactorColNode::readExtras(CArchive& ar)
{
    qint32 noCells;
    ar >> m_dInitialFactor >> noCells;
    m_bNoCells = noCells;
}

int CFactorColNode::writeCell(CArchive& ar, const CCellData& cell, BOOL configOnly)
{
    if (!configOnly)
        return CColumnNode::writeCell(ar, cell, configOnly);
    // A configuration-only stream gets the initial factor in place of the current one: with an
    // initial factor of 1 and a cell at 2.5, 1 is written and the cell stays at 2.5.
    return templateCopy(static_cast<const CFactorData&>(cell))->Write(ar);
}

void CFactorColNode::afterRead()
{
    CColumnNode::afterRead();
    // The flag read by readExtras holds only during loading; left set, it would keep dataTexts
    // empty for good.
    m_bNoCells = FALSE;
}

QStringList CFactorColNode::dataTexts() const
{
    QStringList list;
    if (m_bNoCells)
        return list;
    for (const auto& c : m_cells) {
        if (c->m_bDeleted)
            continue;
        const auto& cell = static_cast<const CFactorData&>(*c);
        // Makes the same choice as writeCell, but by the column's m_bConfigOnly, so the texts
        // match what such a stream holds. Empty texts are listed too, one entry for each cell that
        // is not deleted.
        list << (m_bConfigOnly ? templateCopy(cell)->GetText() : static_cast<CFactorData&>(*c).GetText());
    }
    return list;
}

void CFactorColNode::adopt(CColumnNode& fresh)
{
    // The cast is unchecked, so fresh must be a factor column. Its own fields are copied before
    // the base class gets it as a modifiable object.
    auto& f = static_cast<CFactorColNode&>(fresh);
    m_dInitialFactor = f.m_dInitialFactor;
    m_bNoCells = f.m_bNoCells;
    CColumnNode::adopt(fresh);
}

} // namespace PhotoTbl
