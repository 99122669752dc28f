/*
 * Holds the cells of a calculated table column, computes values for them and formats them for the
 * grid. The compute functions only hand back a text and a value; SetCellValue or AddCell stores
 * them in a cell, and FillGrid shows them according to the column kind and the sample type of the
 * row. Operand values, spectra and wavelengths come from a host, which ComputeValue keeps with the
 * current row for the calculator's callback. The three operands are result labels in a pass/fail
 * column, but column names for the area and three-wavelength calculations. Mean and standard
 * deviation work on m_storedValues, not on the cells.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"

#include "Common/SpectrumMath/DataOperations.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnVariants.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationCalculator.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TextColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"

#include <cmath>

namespace PhotoTbl {

IEquationHost::~IEquationHost() = default;

namespace {

// Tolerance by which GetData recognises 0 and 1; it is about the spacing of doubles near 1, so
// only practically exact values match.
constexpr double kEps = 2.220446e-16;

} // namespace

// ---- the cell ----

CEquationData::CEquationData(const QString& rowName, short pos, const QString& text, double value,
                             int decimals)
{
    SetRowName(rowName);
    m_nInitPos = m_nCurPos = pos;
    m_nDecimals = decimals;
    m_strText = text;
    // The value is taken when it comes with a real text, or without text but different from
    // kNoValue. A value that comes with the invalid text is ignored.
    if ((!text.isEmpty() && !IsInvalidText(text)) || (text.isEmpty() && value != kNoValue))
        m_dValue = m_dFirstValue = value;
    // Such a cell has kInvalidValue as its value but still kNoValue as its first value, the pair
    // by which gridText knows a cell that never received one.
    if (m_dFirstValue == kNoValue)
        m_dValue = kInvalidValue;
}

void CEquationData::SetText(const QString& text)
{
    // An empty text leaves the cell as it was; it does not erase the value.
    if (text.isEmpty())
        return;
    m_strText = text;
    if (IsInvalidText(text)) {
        m_dValue = m_dFirstValue = kInvalidValue;
        return;
    }
    double v;
    // A text that is not a number changes m_strText only and leaves the value alone.
    if (ParseNumber(text, v)) {
        if (m_dValue == kNoValue)
            m_dFirstValue = v;
        m_dValue = v;
    }
}

void CEquationData::SetValue(double value)
{
    if (!isValidValue(value)) {
        m_strText = InvalidText();
        m_dFirstValue = kInvalidValue;
        return;
    }
    // The first value is set once, while it is still kNoValue; later results change only the
    // current value.
    if (m_dFirstValue == kNoValue)
        m_dFirstValue = value;
    m_dValue = value;
    m_strText = FormatNumber(value, m_nDecimals);
}

QString CEquationData::GetText() const
{
    // The text is formatted from the value each time rather than taken from m_strText, so a change
    // of m_nDecimals takes effect at once.
    if (m_dFirstValue == kNoValue || !isValidValue(m_dValue))
        return InvalidText();
    return FormatNumber(m_dValue, m_nDecimals);
}

// ---- the column ----

IMPLEMENT_SERIAL(CEquationColNode, CColumnNode, 1)

CEquationColNode::CEquationColNode()
{
    m_nValueType = VT_R8;
}

CEquationColNode::CEquationColNode(short type, short valueType, short width, DWORD vAlign, DWORD hAlign,
                                   BOOL readOnly, const QString& formula, const QString& unmodifiedFormula)
    : CColumnNode(type, valueType, width, vAlign, hAlign, readOnly), m_strFormula(formula),
      m_strUnmodifiedFormula(unmodifiedFormula)
{
    LoadColumnTexts(*this, IDS_NAME_EQUATION, IDS_DESC_EQUATION);
}

const ColumnTexts& CEquationColNode::texts() const
{
    static const ColumnTexts t{"EquNode: AddCell().", "EquNode: WriteColToStg().",
                               "EquNode: WriteColDataToStg().", "EquNode: ReadColFromStg()."};
    return t;
}

QString CEquationColNode::formatted(double value) const
{
    return FormatNumber(value, m_nDecimals);
}

short CEquationColNode::AddCell(const QString& rowName, short pos, const QString& text, double value,
                                int decimals)
{
    return appendCell(std::make_unique<CEquationData>(rowName, pos, text, value, decimals));
}

BOOL CEquationColNode::SetCellValue(int index, const QString& text, double value)
{
    auto* c = EquationCellAt(index);
    if (!c)
        return FALSE;
    // A valid value wins and the text is then ignored. Otherwise the text decides, and an empty
    // one leaves the cell unchanged.
    if (isValidValue(value))
        c->SetValue(value);
    else
        c->SetText(text);
    return TRUE;
}

void CEquationColNode::SetFormulas(const QString& formula, const QString& unmodified)
{
    m_strFormula = formula;
    m_strUnmodifiedFormula = unmodified;
}

void CEquationColNode::SetOperands(const QString& first, const QString& second, const QString& third,
                                   const QString& operators)
{
    m_operands[0] = first;
    m_operands[1] = second;
    m_operands[2] = third;
    m_strSpare = operators;
}

void CEquationColNode::SetOperand(int index, const QString& text)
{
    if (index >= 0 && index < 3)
        m_operands[index] = text;
}

void CEquationColNode::SetUsedSamples(const QStringList& samples)
{
    m_usedSamples = samples;
    // The first list that is not empty is kept as the initial one; later calls replace only the
    // current list.
    if (m_initialUsedSamples.isEmpty())
        m_initialUsedSamples = samples;
}

void CEquationColNode::GetOperandValue(const QString& name, double& value)
{
    // Without a host value is left untouched, so the caller must set it beforehand, as the
    // callback in ComputeValue does with the invalid value.
    if (m_host)
        value = m_host->GetOperandValue(name, m_nCurrentRow);
}

BOOL CEquationColNode::GetData(const QString& sampleId, VARIANT* value, int asText)
{
    auto* c = static_cast<CEquationData*>(FindCell(sampleId));
    if (!c || !value)
        return FALSE;
    // The numeric form hands out the stored value as it is, even when that is the invalid value.
    if (!asText) {
        value->dblVal = c->m_dValue;
        return TRUE;
    }
    QString text;
    // As text, 0 gives the second operand and 1 the first, the labels gridText uses for a
    // pass/fail column. Any other value gives an empty text.
    if (std::fabs(c->m_dValue) < kEps)
        text = m_operands[1];
    else if (std::fabs(c->m_dValue - 1.0) < kEps)
        text = m_operands[0];
    value->bstrVal = SysAllocQString(text);
    return TRUE;
}

BOOL CEquationColNode::GetColumnData(VARIANT* value, int)
{
    std::vector<double> values;
    for (const auto& p : m_cells) {
        const auto& c = static_cast<const CEquationData&>(*p);
        // Deleted, excluded and invalid cells are left out, so a position in the result is not a
        // row number.
        if (!c.m_bDeleted && !c.m_bExcluded && isValidValue(c.m_dValue))
            values.push_back(c.m_dValue);
    }
    return PutValueColumn(value, values);
}

void CEquationColNode::GetValue(short row, double& value)
{
    // A row without an undeleted cell leaves value as the caller set it; GetCellText treats its
    // text in the same way.
    if (auto* c = static_cast<CEquationData*>(lastUndeletedCellAtRow(row)))
        value = c->m_dValue;
}

void CEquationColNode::GetCellText(short row, QString& text)
{
    if (auto* c = static_cast<CEquationData*>(lastUndeletedCellAtRow(row)))
        text = c->GetText();
}

void CEquationColNode::SetDigitFormat(IColumnGrid& grid, int places, int)
{
    for (const auto& p : m_cells) {
        auto& c = static_cast<CEquationData&>(*p);
        if (c.m_bDeleted)
            continue;
        // A cell with an invalid value takes the new number of places too, for a later value, but
        // is not redrawn because its text does not depend on them.
        c.m_nDecimals = places;
        if (isValidValue(c.m_dValue))
            grid.SetCellText(c.m_nCurPos, m_nTablePos, FormatNumber(c.m_dValue, places));
    }
}

QString CEquationColNode::gridText(const CEquationData& c, int index, short sampleType) const
{
    QString text;
    if (m_nColumnKind == kindPassFail) {
        // A pass/fail column shows a label instead of the number: the first operand above zero,
        // the second for zero or less. A formula ending in a comparison gives 1 or 0 and so
        // selects one of them.
        if (c.m_dValue == kInvalidValue || c.m_dValue == kNoValue)
            text = InvalidText();
        else
            text = c.m_dValue > 0 ? m_operands[0] : m_operands[1];
    } else {
        text = c.GetText();
    }
    switch (sampleType) {
    case 0:
        if (m_nColumnKind == kindStatistics)
            return QString();
        // In a data-set column a cell that never received a value stays blank once its index is
        // past the stored values: with three stored values this applies from index 3 on. Before
        // that it shows the invalid text.
        if (m_nColumnKind == kindDataSet && index >= int(m_storedValues.size()) &&
            c.m_dValue == kInvalidValue && c.m_dFirstValue == kNoValue)
            return QString();
        return text;
    case 1:
        return text;
    case 3:
        return m_nColumnKind == kindStatistics || m_nColumnKind == kindDataSet ? QString() : text;
    case 7:
        // Only the column that bears the difference name shows anything in such a row, and only
        // when the cell has a value.
        return m_strName == tableString(IDS_NAME_DIFF) && c.m_dValue != kNoValue ? text : QString();
    case 8:
    case 10: {
        // A statistics column shows a value only in its own mean or standard deviation row, found
        // by comparing the cell's row name with the stored one, case aside.
        const QString& row = sampleType == 8 ? m_strMeanRowName : m_strSDRowName;
        const bool mine =
            m_nColumnKind == kindStatistics && c.RowName().compare(row, Qt::CaseInsensitive) == 0;
        return mine && c.m_dValue != kNoValue ? text : QString();
    }
    case -1:
    case 2:
    case 4:
    case 5:
    case 6:
    case 9:
    case 11:
        return QString();
    default:
        return text;
    }
}

BOOL CEquationColNode::FillGrid(IColumnGrid& grid, int)
{
    // The loop index goes to gridText as well as the cell, because the data-set case compares it
    // with the number of stored values.
    for (int i = 0; i < int(m_cells.size()); ++i) {
        const auto& c = static_cast<const CEquationData&>(*m_cells[size_t(i)]);
        grid.SetCellText(c.m_nCurPos, m_nTablePos, gridText(c, i, grid.GetRowSampleType(c.m_nCurPos)));
    }
    return TRUE;
}

// ---- computations ----

int CEquationColNode::ComputeValue(QString& text, double& value, int row, IEquationHost* host)
{
    if (m_nColumnKind == kindDataSet) {
        const QString id = host ? host->GetSampleIdRowName(row) : QString();
        // A data-set column computes only for the samples in its list. Others get kNoValue rather
        // than kInvalidValue, which keeps "not included" apart from "failed".
        if (m_usedSamples.isEmpty() || !m_usedSamples.contains(id, Qt::CaseInsensitive)) {
            text = InvalidText();
            value = kNoValue;
            return 0;
        }
    }
    // The host is kept after the call as well: writeExtras later asks it about deleted samples, so
    // it must still exist then.
    m_host = host;
    m_nCurrentRow = row;
    CCalculator calculator(m_strFormula, [this](const QString& name) {
        double v = kInvalidValue;
        GetOperandValue(name, v);
        return v;
    });
    double result = kInvalidValue;
    if (!calculator.ComputeEquation(result)) {
        text = InvalidText();
        value = kInvalidValue;
        return 0;
    }
    // A formula that was evaluated without a valid result still answers 1, with the invalid text;
    // a formula that could not be evaluated has already answered 0.
    value = isValidValue(result) ? result : kInvalidValue;
    text = isValidValue(result) ? formatted(result) : InvalidText();
    return 1;
}

int CEquationColNode::ComputeAreaUnderCurve(QString& text, double& value, IEquationHost* host)
{
    // Both results start as invalid, so each early return below leaves them that way.
    text = InvalidText();
    value = kInvalidValue;
    std::vector<double> x, y;
    if (m_operands[0].isEmpty() || !host || !host->GetColumnSpectrum(m_operands[0], x, y) || x.empty() ||
        y.empty())
        return 0;
    // The curve must run from long to short wavelengths with X and Y of one length.
    if (x.size() != y.size() || x.size() < 2 || !(std::lround(x.back() * 100) < std::lround(x.front() * 100)))
        return 0;
    // The order test above compares whole hundredths, so ends at 400.001 and 400.004 count as
    // equal and are refused, while 700 down to 400 passes. As the points descend, the range is
    // given from the last index to 0, from the short end to the long one.
    double area = 0;
    if (!SpectrumMath::IntegrateRange(x.data(), y.data(), x.size(), x.size() - 1, 0, area) ||
        !isValidValue(area))
        return 0;
    value = area;
    text = formatted(area);
    return 1;
}

int CEquationColNode::ComputeThreeWavelength(QString& text, double& value, IEquationHost* host, int row)
{
    // A failure answers 0 without setting value, and this first exit leaves text alone too, so
    // callers must go by the answer.
    const QStringList names{m_operands[0], m_operands[1], m_operands[2]};
    std::vector<double> w;
    if (!host || !host->OperandsValid(names, row) || !host->GetWavelengthValues(names, w))
        return 0;
    double a[3];
    for (int i = 0; i < 3; ++i) {
        CWavelengthColNode* column = host->GetWavelengthColumn(names[i]);
        a[i] = kInvalidValue;
        if (column) {
            // With a blank active, a sample's value is read together with the name of the blank
            // recorded for it. The blank's own row, and a table without an active blank, pass no
            // name.
            if (host->IsBlankActive() && !host->IsBlankRow(row)) {
                const QString blank = column->GetCellBlankName(host->GetSampleIdRowName(row));
                a[i] = column->GetCellValueAtPos(unsigned(row), &blank);
            } else {
                a[i] = column->GetCellValueAtPos(unsigned(row), nullptr);
            }
        }
        if (!isValidValue(a[i])) {
            text = InvalidText();
            return 0;
        }
    }
    // The ranking below reads w[0] to w[2], so there must be exactly three wavelengths.
    if (w.size() != 3) {
        text = InvalidText();
        return 0;
    }
    // Rank the wavelengths (largest, middle, smallest) with the values that go with them.
    int hi, mid, lo;
    // Only indices are ranked, so each wavelength keeps its value in a. For 260, 320, 290 the
    // second branch gives hi = 1, mid = 2, lo = 0. Equal wavelengths may take either place.
    if (w[0] > w[1]) {
        if (w[1] > w[2]) {
            hi = 0;
            mid = 1;
            lo = 2;
        } else if (w[0] > w[2]) {
            hi = 0;
            mid = 2;
            lo = 1;
        } else {
            hi = 2;
            mid = 0;
            lo = 1;
        }
    } else {
        if (w[1] < w[2]) {
            hi = 2;
            mid = 1;
            lo = 0;
        } else if (w[0] < w[2]) {
            hi = 1;
            mid = 2;
            lo = 0;
        } else {
            hi = 1;
            mid = 0;
            lo = 2;
        }
    }
    // The peak above the straight baseline between the outer wavelengths.
    const double span = w[hi] - w[lo];
    // Each outer value is weighted by the middle's distance from the opposite end. With 0.4 at
    // 260, 0.9 at 290 and 0.2 at 320 the baseline at 290 is (30 * 0.4 + 30 * 0.2) / 60 = 0.3 and
    // the result 0.6. A span of zero means that all three wavelengths are equal, and the division
    // is skipped.
    const double result =
        span == 0
            ? kInvalidValue
            : SpectrumMath::Checked(a[mid] - ((w[hi] - w[mid]) * a[lo] + (w[mid] - w[lo]) * a[hi]) / span);
    if (!isValidValue(result)) {
        text = InvalidText();
        return 0;
    }
    value = result;
    text = formatted(result);
    return 1;
}

int CEquationColNode::ComputeMean(QString& text, double& value) const
{
    // An empty list has no mean; leaving here also avoids dividing by zero.
    if (m_storedValues.empty()) {
        text = InvalidText();
        value = kInvalidValue;
        return 0;
    }
    double sum = 0;
    for (double v : m_storedValues)
        sum += v;
    value = SpectrumMath::Checked(sum / double(m_storedValues.size()));
    if (!isValidValue(value)) {
        text = InvalidText();
        value = kInvalidValue;
        return 0;
    }
    text = formatted(value);
    return 1;
}

int CEquationColNode::ComputeStdDev(QString& text, double& value) const
{
    QString meanText;
    double mean;
    const size_t n = m_storedValues.size();
    // The sum of squares is divided by n - 1, so at least two values are needed. For 2, 4, 6 the
    // mean is 4, the squares add up to 8, the variance is 8 / 2 = 4 and the result 2.
    if (!ComputeMean(meanText, mean) || n < 2) {
        text = InvalidText();
        value = kInvalidValue;
        return 0;
    }
    double sum = 0;
    for (double v : m_storedValues) {
        double d = v - mean, sq;
        SpectrumMath::PowerValues(&d, 1, &sq, false, 2.0);
        sum += sq;
    }
    double variance = SpectrumMath::Checked(sum / double(n - 1)), sd;
    SpectrumMath::SqrtValues(&variance, 1, &sd, false);
    if (!isValidValue(sd)) {
        text = InvalidText();
        value = kInvalidValue;
        return 0;
    }
    value = sd;
    text = formatted(sd);
    return 1;
}

// ---- storage ----

void CEquationColNode::writeExtras(CArchive& ar, BOOL)
{
    // A data-set calculation drops the samples the table has deleted, with their values.
    if (m_nColumnKind == kindDataSet && m_host) {
        // A stored value belongs to the sample of the same index, so both go together; there may
        // be fewer values than samples, hence the size test. Going backwards keeps the remaining
        // indices right. The column's own lists are shortened, not just what is written.
        for (qsizetype i = m_usedSamples.size() - 1; i >= 0; --i)
            if (m_host->IsSampleDeleted(m_usedSamples[i])) {
                m_usedSamples.removeAt(i);
                if (size_t(i) < m_storedValues.size())
                    m_storedValues.erase(m_storedValues.begin() + i);
            }
    }
    // readExtras reads these fields in exactly this order and width: the flags as qint32, and each
    // list after its count. A change here needs the same change there.
    ar << m_strFormula << m_strUnmodifiedFormula;
    ar << m_dScalar << qint32(m_bHasMeanRow) << qint32(m_bHasSDRow) << m_nEquationKind;
    for (const QString& op : m_operands)
        ar << op;
    ar << m_strSDRowName << m_strMeanRowName << m_strSpare;
    ar << m_nColumnType;
    ar << qint32(m_storedValues.size());
    for (double v : m_storedValues)
        ar << v;
    ar << qint32(m_usedSamples.size());
    for (const QString& s : m_usedSamples)
        ar << s;
}

void CEquationColNode::readExtras(CArchive& ar)
{
    qint32 mean, sd, count;
    short type;
    ar >> m_strFormula >> m_strUnmodifiedFormula;
    ar >> m_dScalar >> mean >> sd >> m_nEquationKind;
    for (QString& op : m_operands)
        ar >> op;
    ar >> m_strSDRowName >> m_strMeanRowName >> m_strSpare;
    // Read to keep the stream in step with writeExtras; the column keeps the type it already has.
    ar >> type;
    m_bHasMeanRow = mean;
    m_bHasSDRow = sd;
    ar >> count;
    // The count is tested before it becomes a size, since a negative number converted to size_t
    // would ask for an enormous list.
    if (count < 0)
        ar.ThrowError(CArchiveException::badIndex, QStringLiteral("a stored-value count of %1").arg(count));
    ar.CheckCount(quint64(count), 8, "the stored values");
    m_storedValues.resize(size_t(count));
    for (double& v : m_storedValues)
        ar >> v;
    ar >> count;
    if (count < 0)
        ar.ThrowError(CArchiveException::badIndex, QStringLiteral("a used-sample count of %1").arg(count));
    // The entry size given is 1 here, against 8 for a double above, because the length of a string
    // is not known in advance.
    ar.CheckCount(quint64(count), 1, "the used samples");
    m_usedSamples.clear();
    for (qint32 i = 0; i < count; ++i) {
        QString s;
        ar >> s;
        m_usedSamples << s;
    }
    // The list just read becomes the initial one, even if the column already had one;
    // SetUsedSamples would keep the earlier list.
    m_initialUsedSamples = m_usedSamples;
}

QStringList CEquationColNode::dataTexts() const
{
    QStringList list;
    for (const auto& p : m_cells) {
        if (p->m_bDeleted)
            continue;
        // Cells that would show the invalid text are left out, so the list can be shorter than the
        // number of undeleted cells.
        const QString text = static_cast<const CEquationData&>(*p).GetText();
        if (!text.isEmpty() && !IsInvalidText(text))
            list << text;
    }
    return list;
}

void CEquationColNode::adopt(CColumnNode& fresh)
{
    // The cast is unchecked, so fresh must be an equation column.
    auto& f = static_cast<CEquationColNode&>(fresh);
    m_strFormula = f.m_strFormula;
    m_strUnmodifiedFormula = f.m_strUnmodifiedFormula;
    m_nEquationKind = f.m_nEquationKind;
    m_dScalar = f.m_dScalar;
    m_bHasMeanRow = f.m_bHasMeanRow;
    m_bHasSDRow = f.m_bHasSDRow;
    for (int i = 0; i < 3; ++i)
        m_operands[i] = f.m_operands[i];
    m_strSDRowName = f.m_strSDRowName;
    m_strMeanRowName = f.m_strMeanRowName;
    m_strSpare = f.m_strSpare;
    m_calibration = f.m_calibration;
    m_usedSamples = f.m_usedSamples;
    m_initialUsedSamples = f.m_initialUsedSamples;
    // The stored values are moved, so fresh no longer holds them afterwards. A field added to the
    // column must be taken over here too, or it keeps its old content.
    m_storedValues = std::move(f.m_storedValues);
    CColumnNode::adopt(fresh);
}

} // namespace PhotoTbl
