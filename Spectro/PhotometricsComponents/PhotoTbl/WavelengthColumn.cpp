/*
 * Holds a table column of measured values, where each cell keeps its raw number and text and the
 * name of the blank it is corrected against. Correction happens on reading and leaves the raw
 * value alone: the blank is looked up by name among the column's own cells, and the measuring mode
 * selects a ratio or a difference. The reading methods differ in what they do when a blank is
 * missing or has no value. Separately, SetSpectrum hands in a spectrum that Evaluate reduces to
 * one number. Raw and corrected texts go to separate streams, and a restored column passes its
 * state on through adopt.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"

#include "Common/SpectrumMath/DataOperations.h"
#include "Common/SpectrumMath/PeakValleyFinder.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnVariants.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TextColumns.h"

namespace PhotoTbl {

namespace {

// In these modes a value is divided by its blank and given in percent, so a blank of 0 yields no
// result.
bool isRatioMode(int mode)
{
    return mode == modeTransmittance || mode == modeReflectance;
}

// In these modes the blank is subtracted, so a reference of 0 leaves the value as it is. A mode in
// neither group makes GetCorrectedValue return kInvalidValue.
bool isDifferenceMode(int mode)
{
    return mode == modeAbsorbance || mode == modeEnergy;
}

// The evaluation uses these, not the stored threshold and minimum points.
constexpr double kPeakThreshold = 0.001;
constexpr int kPeakMinRun = 4;

} // namespace

// ---- the cell ----

void CWaveLengthData::SetValue(double x)
{
    // An invalid number replaces the value and its text but leaves m_dFirstValue alone, so a cell
    // that has had no valid value still shows as empty in GetValueText.
    if (!isValidValue(x)) {
        m_strValueText = InvalidText();
        m_dValue = kInvalidValue;
        return;
    }
    // Only the first valid value is kept here; later ones change m_dValue alone.
    if (m_dFirstValue == kNoValue)
        m_dFirstValue = x;
    m_dValue = x;
    m_strValueText = FormatNumber(x, m_nDecimals);
}

// Keeps the text exactly as given; TakeNumberText works on both number fields, so they follow the
// text.
void CWaveLengthData::SetValueText(const QString& text)
{
    m_strValueText = text;
    TakeNumberText(text, m_dValue, m_dFirstValue);
}

// Formats the number afresh instead of returning m_strValueText, so the current m_nDecimals
// applies. m_dFirstValue tells a cell that is still empty (empty text) from one whose value is
// invalid (the invalid text).
QString CWaveLengthData::GetValueText() const
{
    if (m_dFirstValue == kNoValue)
        return QString();
    return isValidValue(m_dValue) ? FormatNumber(m_dValue, m_nDecimals) : InvalidText();
}

// Ratio modes give v / r * 100, so 0.5 against a blank of 0.8 gives 62.5; difference modes give v
// - r, so 1.2 against 0.2 gives 1.0. An invalid r is not tested for here: callers replace or skip
// a blank without value first.
double CWaveLengthData::GetCorrectedValue(double r, int mode) const
{
    const double v = m_dValue;
    if (!isValidValue(v))
        return kInvalidValue;
    if (isRatioMode(mode)) {
        if (r == 0.0)
            return kInvalidValue;
        // Both markers mean there is nothing to divide by, and the raw value passes through. In
        // the difference modes only kNoValue is recognised, so kNoReference belongs to ratio modes
        // alone.
        if (r == kNoReference || r == kNoValue)
            return v;
        return SpectrumMath::Checked(v / r * 100.0);
    }
    if (isDifferenceMode(mode))
        return SpectrumMath::Checked(v - (r == kNoValue ? 0.0 : r));
    return kInvalidValue;
}

QString CWaveLengthData::GetCorrectedText(double reference, int mode) const
{
    const double v = GetCorrectedValue(reference, mode);
    return isValidValue(v) ? FormatNumber(v, m_nDecimals) : InvalidText();
}

// The order and widths must match ReadFields exactly, since the archive carries no field names.
// m_nDecimals is not among the stored fields.
void CWaveLengthData::WriteFields(CArchive& ar)
{
    ar << m_strValueText << m_dValue << m_dFirstValue << qint32(m_bBlank) << m_strBlankName
       << qint32(m_bHasRepeats) << m_nRepeatPos << m_nRepeatCount << qint32(m_bAveraged) << qint32(m_nMarker);
}

void CWaveLengthData::ReadFields(CArchive& ar)
{
    // The flags were written as 32-bit integers, so they are read into locals of that width and
    // then assigned to the members.
    qint32 blank, repeats, averaged, marker;
    ar >> m_strValueText >> m_dValue >> m_dFirstValue >> blank >> m_strBlankName >> repeats >> m_nRepeatPos >>
        m_nRepeatCount >> averaged >> marker;
    m_bBlank = blank;
    m_bHasRepeats = repeats;
    m_bAveraged = averaged;
    m_nMarker = marker;
}

// ---- the column ----

IMPLEMENT_SERIAL(CWavelengthColNode, CColumnNode, 1)

CWavelengthColNode::CWavelengthColNode()
    : m_strRangeKind(tableString(IDS_KIND_POINT)), m_strEvaluation(tableString(IDS_EVAL_PEAK))
{
    m_nValueType = VT_R8;
}

CWavelengthColNode::CWavelengthColNode(short type, short valueType, short width, DWORD vAlign, DWORD hAlign,
                                       BOOL readOnly)
    : CColumnNode(type, valueType, width, vAlign, hAlign, readOnly),
      m_strRangeKind(tableString(IDS_KIND_POINT)), m_strEvaluation(tableString(IDS_EVAL_PEAK))
{
    LoadColumnTexts(*this, IDS_NAME_WAVELENGTH, IDS_DESC_WAVELENGTH);
}

const ColumnTexts& CWavelengthColNode::texts() const
{
    static const ColumnTexts t{"WaveNode: AddCell().", "WaveNode: WriteColToStg().",
                               "WaveNode: WriteOrgColDataToStg().", "WaveNode: ReadColFromStg()."};
    return t;
}

// Serves both as the second name GetColumnName gives and as the stream name for the corrected
// data, so a column "A" becomes "A Modified" in both places.
QString CWavelengthColNode::ModifiedName() const
{
    return QStringLiteral("%1 %2").arg(m_strName, QStringLiteral("Modified"));
}

// Ignores case. GetData, GetColumnData, RefreshCellTexts and ApplyDigitFormat apply no blank while
// its name is on this list; lookupValue and shownText do not consult it.
bool CWavelengthColNode::isPending(const QString& blank) const
{
    return m_pendingBlanks.contains(blank, Qt::CaseInsensitive);
}

CWaveLengthData* CWavelengthColNode::firstActive(const QString& sampleId) const
{
    // Through the column's name index: a recalculation asks once per row and operand.
    return static_cast<CWaveLengthData*>(FindCellNoCase(sampleId));
}

CWaveLengthData* CWavelengthColNode::firstActiveAt(unsigned pos) const
{
    // A position above 0x7FFF would turn negative in the cast to short, so it counts as having no
    // cell.
    return pos <= 0x7FFF ? static_cast<CWaveLengthData*>(firstUndeletedCellAtRow(short(pos))) : nullptr;
}

// The text is stored as given and is not parsed. With kNoValue the number fields keep their
// initial state. Ownership of the cell goes to appendCell, whose result is returned.
short CWavelengthColNode::AddCell(const QString& sampleId, short pos, const QString& text, double value,
                                  int decimals, BOOL hasRepeats, short repeatPos, short repeatCount)
{
    auto cell = std::make_unique<CWaveLengthData>();
    cell->SetRowName(sampleId);
    cell->m_nInitPos = cell->m_nCurPos = pos;
    cell->m_strValueText = text;
    cell->m_nDecimals = decimals;
    cell->m_bHasRepeats = hasRepeats;
    cell->m_nRepeatPos = repeatPos;
    cell->m_nRepeatCount = repeatCount;
    if (value != kNoValue)
        cell->m_dValue = cell->m_dFirstValue = value;
    return appendCell(std::move(cell));
}

// Several cells may share the name, so the first undeleted one flagged as a blank decides, even if
// its own value is invalid. The result is kInvalidValue when there is none, and callers must test
// it with isValidValue before calculating.
double CWavelengthColNode::GetBlankValue(const QString& blankName) const
{
    // Through the name index: the passes over a whole column ask once per cell.
    for (int i : cellsNamedNoCase(blankName)) {
        const auto& cell = static_cast<const CWaveLengthData&>(*m_cells[size_t(i)]);
        if (!cell.m_bDeleted && cell.m_bBlank)
            return cell.m_dValue;
    }
    return kInvalidValue;
}

// Corrects only when the caller's blank name equals the cell's own, with case respected, and the
// cell is marked; otherwise the raw value is returned. In a difference mode, 0.9 with a blank of
// 0.1 gives 0.8.
double CWavelengthColNode::lookupValue(const CWaveLengthData& cell, const QString* blankName, bool) const
{
    if (!blankName || *blankName != cell.m_strBlankName || !cell.m_nMarker)
        return cell.m_dValue;
    double ref = GetBlankValue(*blankName);
    // With 0 as the reference, a difference mode returns the raw value while a ratio mode returns
    // kInvalidValue.
    if (!isValidValue(ref))
        ref = 0.0; // a blank without value counts as 0
    return cell.GetCorrectedValue(ref, m_nMeasuringMode);
}

double CWavelengthColNode::GetCellValue(const QString& sampleId, const QString* blankName)
{
    auto* c = firstActive(sampleId);
    return c ? lookupValue(*c, blankName, false) : kInvalidValue;
}

// Goes by the row position in the table, unlike GetValue and GetCellTextAt, which take an index
// into the column's cells.
double CWavelengthColNode::GetCellValueAtPos(unsigned pos, const QString* blankName) const
{
    auto* c = firstActiveAt(pos);
    return c ? lookupValue(*c, blankName, false) : kInvalidValue;
}

QString CWavelengthColNode::GetCellBlankName(const QString& sampleId)
{
    auto* c = firstActive(sampleId);
    return c ? c->m_strBlankName : QString();
}

int CWavelengthColNode::GetCellHasRepeats(const QString& sampleId)
{
    auto* c = firstActive(sampleId);
    return c ? c->m_bHasRepeats : 0;
}

short CWavelengthColNode::GetCellRepeatPos(const QString& sampleId)
{
    auto* c = firstActive(sampleId);
    return c ? c->m_nRepeatPos : short(0);
}

int CWavelengthColNode::GetCellAveraged(const QString& sampleId)
{
    auto* c = firstActive(sampleId);
    return c ? c->m_bAveraged : 0;
}

void CWavelengthColNode::SetCellAveraged(const QString& sampleId, int value, BOOL meanRow)
{
    auto* c = firstActive(sampleId);
    if (!c)
        return;
    c->m_bAveraged = value;
    // The mean row is numbered one past the last repeat, so with 3 repeats it gets 4.
    // WriteOrgColDataToStg relies on this number to pick out the means.
    if (meanRow)
        c->m_nRepeatPos = short(m_nRepeatCount + 1);
}

// The text counterpart of lookupValue, with the same three conditions for correcting. blankless is
// the reference used when the blank has no value: in a ratio mode 0.0 gives the invalid text,
// while kNoReference gives the uncorrected number.
QString CWavelengthColNode::shownText(const CWaveLengthData* c, const QString* blankName,
                                      double blankless) const
{
    if (!c)
        return QString();
    if (!blankName || *blankName != c->m_strBlankName || !c->m_nMarker)
        return c->GetValueText();
    const double ref = GetBlankValue(*blankName);
    return c->GetCorrectedText(isValidValue(ref) ? ref : blankless, m_nMeasuringMode);
}

QString CWavelengthColNode::GetCellTextAtPos(short pos, const QString* blankName) const
{
    return shownText(pos >= 0 ? firstActiveAt(unsigned(pos)) : nullptr, blankName, 0.0);
}

QString CWavelengthColNode::GetCellTextAt(short index, const QString* blankName) const
{
    // Uncorrected either way when the blank has no value.
    return shownText(WaveCellAt(index), blankName, isRatioMode(m_nMeasuringMode) ? kNoReference : 0.0);
}

// takeText is the value that means "use the text instead". Any other value is stored as a number
// and the text is ignored. A null blankName keeps the cell's present blank.
BOOL CWavelengthColNode::setCellValue(CWaveLengthData* c, const QString& text, double value,
                                      const QString* blankName, double takeText)
{
    if (!c)
        return FALSE;
    if (value != takeText)
        c->SetValue(value);
    else
        c->SetValueText(text);
    if (blankName)
        c->m_strBlankName = *blankName;
    return TRUE;
}

BOOL CWavelengthColNode::SetCellValueAtPos(short pos, const QString& text, double value,
                                           const QString* blankName)
{
    // Here 0.0 selects the text: a value of 0.0 with "0.25" stores 0.25, and a value of 0.3 with
    // the same text stores 0.3. A true zero therefore has to come in as text.
    return setCellValue(static_cast<CWaveLengthData*>(FindCellAtRow(pos)), text, value, blankName, 0.0);
}

BOOL CWavelengthColNode::SetCellValueAt(short index, const QString& text, double value,
                                        const QString* blankName)
{
    // Here kInvalidValue selects the text, so 0.0 is stored as an ordinary number.
    return setCellValue(WaveCellAt(index), text, value, blankName, kInvalidValue);
}

BOOL CWavelengthColNode::SetBlankCellValue(short index, const QString& text, double value)
{
    // Fails when the index has no cell, which is why the lookup below needs no null check.
    if (!SetCellValueAt(index, text, value, nullptr))
        return FALSE;
    // From here on GetBlankValue can find the cell, and GetData and GetColumnData return it
    // uncorrected.
    WaveCellAt(index)->m_bBlank = 1;
    return TRUE;
}

// A null sampleId marks every cell, deleted ones included; otherwise each cell of that name is
// marked.
void CWavelengthColNode::SetCellMarker(int marker, const QString* sampleId)
{
    if (!sampleId) {
        for (const auto& c : m_cells)
            static_cast<CWaveLengthData&>(*c).m_nMarker = marker;
    } else {
        for (int i : cellsNamed(*sampleId))
            static_cast<CWaveLengthData&>(*m_cells[size_t(i)]).m_nMarker = marker;
    }
    // The column keeps the first nonzero marker it receives. A later marker does not replace it,
    // and clearing the cells with 0 does not reset it.
    if (marker != 0 && m_nMarker == 0)
        m_nMarker = marker;
}

// The column's own m_nMarker stays set, but with m_bModified at 0 GetValue and GetCellText pass no
// blank and so return uncorrected values.
void CWavelengthColNode::ClearCellMarkers()
{
    SetCellMarker(0, nullptr);
    m_bModified = 0;
}

// ---- column slots ----

BOOL CWavelengthColNode::GetData(const QString& sampleId, VARIANT* value, int corrected)
{
    auto* c = static_cast<CWaveLengthData*>(FindCell(sampleId));
    if (!c || !value)
        return FALSE;
    double v = c->m_dValue;
    // Blank cells, cells without a blank name and cells whose blank is pending keep the raw value,
    // as do cells whose blank has no valid value.
    if (corrected && !c->m_bBlank && !c->m_strBlankName.isEmpty() && !isPending(c->m_strBlankName)) {
        const double ref = GetBlankValue(c->m_strBlankName);
        if (isValidValue(ref))
            v = c->GetCorrectedValue(ref, m_nMeasuringMode);
    }
    // Only dblVal is written; the VARIANT's type tag stays as the caller set it. TRUE means the
    // cell was found, and the number may still be kInvalidValue.
    value->dblVal = v;
    return TRUE;
}

// Collects the valid values of the cells that are neither deleted nor excluded. Cells without a
// usable value are left out, so the result can be shorter than the column and its indexes do not
// correspond to rows.
BOOL CWavelengthColNode::GetColumnData(VARIANT* value, int corrected)
{
    std::vector<double> values;
    for (const auto& p : m_cells) {
        const auto& c = static_cast<const CWaveLengthData&>(*p);
        if (c.m_bDeleted || c.m_bExcluded)
            continue;
        double v = c.m_dValue;
        if (corrected && !c.m_bBlank) {
            const bool noBlank = c.m_strBlankName.isEmpty() || isPending(c.m_strBlankName);
            if (noBlank && isRatioMode(m_nMeasuringMode))
                continue; // a ratio without its blank means nothing
            double ref = noBlank ? 0.0 : GetBlankValue(c.m_strBlankName);
            // A blank that has a name but no value counts as 0: differences stay unchanged, while
            // ratios become invalid and drop out below.
            if (!isValidValue(ref))
                ref = 0.0;
            if (!noBlank || isDifferenceMode(m_nMeasuringMode))
                v = c.GetCorrectedValue(ref, m_nMeasuringMode);
        }
        if (isValidValue(v))
            values.push_back(v);
    }
    return PutValueColumn(value, values);
}

void CWavelengthColNode::GetValue(short index, double& value)
{
    auto* c = WaveCellAt(index);
    if (!c) {
        value = kInvalidValue;
        return;
    }
    const bool pass = m_bModified && m_nMarker;
    // The index only supplies the names; the value comes from the lookup by sample id. When
    // several cells share an id, the first one found answers, whereas GetCellText reads the
    // indexed cell itself.
    value = GetCellValue(c->RowName(), pass ? &c->m_strBlankName : nullptr);
}

void CWavelengthColNode::GetCellText(short index, QString& text)
{
    auto* c = WaveCellAt(index);
    const bool pass = c && m_bModified && m_nMarker;
    text = GetCellTextAt(index, pass ? &c->m_strBlankName : nullptr);
}

// Successive calls on a modified column alternate: the first gives "A", the second "A Modified",
// the third "A" again. Callers that want both names must call in pairs, since a single extra call
// shifts the order for the next caller.
void CWavelengthColNode::GetColumnName(QString& name)
{
    if (m_bModified && m_bNameToggle) {
        name = ModifiedName();
        m_bNameToggle = 0;
        return;
    }
    name = m_strName;
    if (m_bModified)
        m_bNameToggle = 1;
}

// Writes to the grid only and changes no cell. Uncorrected cells show their stored text; a cell
// whose blank has no value shows its raw number formatted with m_nDecimals.
BOOL CWavelengthColNode::RefreshCellTexts(IColumnGrid& grid, BOOL corrected)
{
    for (const auto& p : m_cells) {
        const auto& c = static_cast<const CWaveLengthData&>(*p);
        QString text = c.m_strValueText;
        if (corrected && !c.m_bBlank && !c.m_strBlankName.isEmpty() && !isPending(c.m_strBlankName)) {
            const double ref = GetBlankValue(c.m_strBlankName);
            text = isValidValue(ref) ? c.GetCorrectedText(ref, m_nMeasuringMode) : c.GetValueText();
        }
        grid.SetCellText(c.m_nCurPos, m_nTablePos, text);
    }
    return TRUE;
}

void CWavelengthColNode::ApplyDigitFormat(IColumnGrid& grid, short decimals, BOOL corrected)
{
    for (const auto& p : m_cells) {
        auto& c = static_cast<CWaveLengthData&>(*p);
        if (c.m_bDeleted)
            continue;
        // Later formatting by GetValueText and GetCorrectedText uses this count too, while
        // m_strValueText keeps its old digits.
        c.m_nDecimals = decimals;
        double v = c.m_dValue;
        if (corrected && !c.m_bBlank && !isPending(c.m_strBlankName)) {
            double ref = c.m_strBlankName.isEmpty() ? kInvalidValue : GetBlankValue(c.m_strBlankName);
            // Picks the reference that leaves the value unchanged: 45.2 / 100 * 100 is 45.2 in a
            // ratio mode, and 45.2 - 0 is 45.2 in a difference mode.
            if (!isValidValue(ref))
                ref = isRatioMode(m_nMeasuringMode) ? 100.0 : 0.0;
            v = c.GetCorrectedValue(ref, m_nMeasuringMode);
        }
        // A cell without a valid result keeps whatever text the grid already shows.
        if (isValidValue(v))
            grid.SetCellText(c.m_nCurPos, m_nTablePos, FormatNumber(v, decimals));
    }
}

// ---- evaluation ----

void CWavelengthColNode::SetRangeKind(BOOL range)
{
    m_nRangeKind = range ? 1 : 0;
    m_strRangeKind = tableString(range ? IDS_KIND_RANGE : IDS_KIND_POINT);
}

void CWavelengthColNode::SetEvaluationType(short type)
{
    // The type is used as an index, so the order here must follow the evaluation numbers. A type
    // outside 0 to 4 is still stored, with the text for an unknown type.
    static const UINT ids[] = {IDS_EVAL_PEAK, IDS_EVAL_VALLEY, IDS_EVAL_MAXIMUM, IDS_EVAL_MINIMUM,
                               IDS_EVAL_AREA};
    m_nEvaluation = type;
    m_strEvaluation = tableString(type >= 0 && type <= 4 ? ids[type] : IDS_TYPE_UNKNOWN);
}

// Copies both arrays without comparing their lengths; Evaluate handles a mismatch according to the
// evaluation type.
void CWavelengthColNode::SetSpectrum(const std::vector<double>& y, const std::vector<double>& x)
{
    m_spectrumY = y;
    m_spectrumX = x;
}

// Returns kInvalidValue when there is no result. m_dLastValue is cleared first, and the peak,
// valley, maximum and minimum cases set it again. Only maximum and minimum update
// m_dLastWavelength; the other cases leave the earlier wavelength in place.
double CWavelengthColNode::Evaluate()
{
    m_dLastValue = 0.0;
    const std::vector<double>& x = m_spectrumX;
    const std::vector<double>& y = m_spectrumY;
    // The shorter length bounds the search, so surplus values or wavelengths at the end are
    // ignored. The area case does not use n and demands equal lengths.
    const size_t n = std::min(x.size(), y.size());
    switch (m_nEvaluation) {
    case evalPeak:
    case evalValley: {
        SpectrumMath::CPeakValleyFinder finder(x.data(), y.data(), n, kPeakThreshold, kPeakMinRun);
        double px, py;
        const int found =
            m_nEvaluation == evalPeak ? finder.GetHighestPeak(px, py) : finder.GetLowestValley(px, py);
        // Exactly 0.0 is what the finder gives when it found nothing: no value, found or not.
        if (!found || py == 0.0)
            return kInvalidValue;
        m_dLastValue = py;
        return py;
    }
    case evalMaximum:
    case evalMinimum: {
        if (n == 0)
            return kInvalidValue;
        size_t best = 0;
        for (size_t i = 1; i < n; ++i)
            if (m_nEvaluation == evalMaximum ? y[i] > y[best] : y[i] < y[best])
                best = i;
        m_dLastValue = y[best];
        m_dLastWavelength = x[best];
        return y[best];
    }
    case evalArea: {
        // Equal lengths of at least two points, running from the longer to the shorter wavelength.
        if (x.size() != y.size() || x.size() < 2)
            return kInvalidValue;
        // The wavelengths are compared in whole hundredths, so ends that round to the same
        // hundredth, such as 400.004 and 400.001, count as an empty range.
        const auto a = static_cast<long long>(x[x.size() - 1] * 100 + 0.5);
        const auto b = static_cast<long long>(x[0] * 100 + 0.5);
        if (!(b > a))
            return kInvalidValue;
        double area = 0;
        // The last index is passed before the first because the wavelengths fall along the array.
        if (!SpectrumMath::IntegrateRange(x.data(), y.data(), x.size(), x.size() - 1, 0, area))
            return kInvalidValue;
        return SpectrumMath::Checked(area);
    }
    default:
        return kInvalidValue;
    }
}

// Averages the m_nRepeatCount rows that end at lastPos: with 3 repeats and lastPos 5 these are
// rows 3, 4 and 5. One missing or invalid value makes the whole mean invalid, so a mean over fewer
// repeats is not returned.
double CWavelengthColNode::MeanOverRepeats(unsigned lastPos, const QString* blankName) const
{
    const int k = m_nRepeatCount;
    // Without this test a group reaching before row 0, such as 3 repeats ending at row 1, would
    // wrap the unsigned start position below.
    if (k <= 0 || unsigned(k) > lastPos + 1)
        return kInvalidValue;
    double sum = 0;
    for (unsigned p = lastPos - unsigned(k) + 1; p <= lastPos; ++p) {
        const double v = GetCellValueAtPos(p, blankName);
        if (!isValidValue(v))
            return kInvalidValue;
        sum += v;
    }
    return SpectrumMath::Checked(sum / k);
}

// ---- streams ----

HRESULT CWavelengthColNode::WriteModColToStg(IStorage* storage, BOOL configOnly)
{
    return writeColumnStream(storage, ModifiedName(), configOnly, "WaveNode: WriteModColToStg().");
}

HRESULT CWavelengthColNode::WriteColDataToStg(IStorage* storage)
{
    const HRESULT hr = WriteOrgColDataToStg(storage);
    // Any result other than 0 ends the writing, so the corrected data is written only after the
    // raw data went through.
    if (hr != 0 || !m_bModified)
        return hr;
    return WriteModifiedColDataToStg(storage);
}

HRESULT CWavelengthColNode::WriteOrgColDataToStg(IStorage* storage)
{
    QStringList list;
    for (const auto& p : m_cells) {
        const auto& c = static_cast<const CWaveLengthData&>(*p);
        // With more than one repeat only the mean rows are written, recognised by the position
        // SetCellAveraged gives them. With a single measurement every undeleted row qualifies.
        if (c.m_bDeleted || (m_nRepeatCount > 1 && c.m_nRepeatPos != m_nRepeatCount + 1))
            continue;
        const QString text = c.m_strValueText;
        // Empty and invalid texts are dropped without a placeholder, so a place in the list does
        // not identify a row.
        if (!text.isEmpty() && !IsInvalidText(text))
            list << text;
    }
    return writeDataStream(storage, m_strName, m_nTablePos, list, "WaveNode: WriteOrgColDataToStg().");
}

HRESULT CWavelengthColNode::WriteModifiedColDataToStg(IStorage* storage)
{
    QStringList list;
    for (const auto& p : m_cells) {
        const auto& c = static_cast<const CWaveLengthData&>(*p);
        if (c.m_bDeleted)
            continue;
        // A missing blank counts as 0, which leaves a difference unchanged but makes a ratio
        // invalid, so that row is dropped below. Unlike the raw stream, this one takes the single
        // repeats as well as the mean rows.
        double ref = c.m_strBlankName.isEmpty() ? 0.0 : GetBlankValue(c.m_strBlankName);
        if (!isValidValue(ref))
            ref = 0.0;
        const QString text = c.GetCorrectedText(ref, m_nMeasuringMode);
        if (!text.isEmpty() && !IsInvalidText(text))
            list << text;
    }
    return writeDataStream(storage, ModifiedName(), m_nTablePos, list,
                           "WaveNode: WriteModifiedColDataToStg().");
}

// readExtras reads these fields in the same order and widths, so a change here needs the same
// change there.
void CWavelengthColNode::writeExtras(CArchive& ar, BOOL)
{
    ar << qint32(m_nRangeKind) << m_nEvaluation << m_dRangeStart << m_dRangeEnd << m_strRangeKind
       << m_strEvaluation << m_dThreshold << m_dLastValue << m_dLastWavelength << qint32(m_nMinPoints)
       << m_nRepeatCount << m_nRepeatsReceived << qint32(m_bNameToggle) << qint32(m_nMarker)
       << qint32(m_bModified) << qint32(m_nMeasuringMode);
    // Both counts are still written for an empty spectrum, so the reader finds two numbers either
    // way. Wavelengths held without values are not stored.
    if (m_spectrumY.empty()) {
        ar << qint32(0) << qint32(0);
        return;
    }
    ar << qint32(m_spectrumY.size());
    for (double v : m_spectrumY)
        ar << v;
    ar << qint32(m_spectrumX.size());
    for (double v : m_spectrumX)
        ar << v;
}

void CWavelengthColNode::writeTrailer(CArchive& ar)
{
    // Serialize works in both directions, depending on the archive, so readTrailer makes the same
    // call.
    m_calibration.Serialize(ar);
}

void CWavelengthColNode::readExtras(CArchive& ar)
{
    qint32 kind, minPoints, toggle, marker, modified, mode, count;
    ar >> kind >> m_nEvaluation >> m_dRangeStart >> m_dRangeEnd >> m_strRangeKind >> m_strEvaluation >>
        m_dThreshold >> m_dLastValue >> m_dLastWavelength >> minPoints >> m_nRepeatCount >>
        m_nRepeatsReceived >> toggle >> marker >> modified >> mode;
    m_nRangeKind = kind;
    m_nMinPoints = minPoints;
    m_bNameToggle = toggle;
    m_nMarker = marker;
    m_bModified = modified;
    m_nMeasuringMode = mode;
    auto readArray = [&](std::vector<double>& out, const char* what) {
        ar >> count;
        // Tested before the cast to quint64, where a negative count would become a huge one.
        if (count < 0)
            ar.ThrowError(CArchiveException::badIndex,
                          QStringLiteral("a count of %1 in %2").arg(count).arg(what));
        // The count is checked at 8 bytes per number before resize, so that a damaged stream is
        // caught before memory is allocated for it.
        ar.CheckCount(quint64(count), 8, what);
        out.resize(size_t(count));
        for (double& v : out)
            ar >> v;
    };
    readArray(m_spectrumY, "the spectrum values");
    if (!m_spectrumY.empty()) {
        readArray(m_spectrumX, "the spectrum wavelengths");
    } else {
        ar >> count; // an empty spectrum stores a second 0, and the wavelengths stay as they were
        m_keepX = true;
    }
}

void CWavelengthColNode::readTrailer(CArchive& ar)
{
    m_calibration.Serialize(ar);
}

// Takes over the state of a freshly read column. fresh must be a CWavelengthColNode, because the
// cast is unchecked, and its spectrum is moved out, so it should not be used as a complete column
// afterwards.
void CWavelengthColNode::adopt(CColumnNode& fresh)
{
    auto& f = static_cast<CWavelengthColNode&>(fresh);
    m_calibration = f.m_calibration;
    m_bNameToggle = f.m_bNameToggle;
    m_nMarker = f.m_nMarker;
    m_bModified = f.m_bModified;
    m_nRangeKind = f.m_nRangeKind;
    m_nEvaluation = f.m_nEvaluation;
    m_dRangeStart = f.m_dRangeStart;
    m_dRangeEnd = f.m_dRangeEnd;
    m_dThreshold = f.m_dThreshold;
    m_dLastValue = f.m_dLastValue;
    m_dLastWavelength = f.m_dLastWavelength;
    m_nMinPoints = f.m_nMinPoints;
    m_nMeasuringMode = f.m_nMeasuringMode;
    m_nRepeatCount = f.m_nRepeatCount;
    m_nRepeatsReceived = f.m_nRepeatsReceived;
    m_strRangeKind = f.m_strRangeKind;
    m_strEvaluation = f.m_strEvaluation;
    m_spectrumY = std::move(f.m_spectrumY);
    // When the stream held an empty spectrum, this column's own wavelengths stay while its values
    // are replaced by the empty array.
    if (!f.m_keepX)
        m_spectrumX = std::move(f.m_spectrumX);
    CColumnNode::adopt(fresh);
}

} // namespace PhotoTbl
