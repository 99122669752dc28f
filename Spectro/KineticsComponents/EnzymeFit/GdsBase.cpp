/*
 * Keeps a data set's rows together with one fitted line per transform, and turns those results
 * into text. Rows enter through AddData, which checks names against a case-folded index that is
 * rebuilt when it no longer matches the rows. Results are either handed over by SetMmResults or
 * fitted when first asked for: EnsureResult calls ComputeResults, which in CMmGds fits each
 * transform through FitLine and stores the line. A valid result is not fitted again, and the
 * formatting functions only read what is stored.
 */
#include "Spectro/KineticsComponents/EnzymeFit/GdsBase.h"

#include "Common/TevUtil/IntlNumber.h"
#include "Spectro/KineticsComponents/EnzymeFit/EnzymeCallbacks.h"
#include "Spectro/KineticsComponents/EnzymeFit/EnzymeFitStrings.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace EnzymeFit {

using EnzymeData::EnzymeMath;

namespace {

// Guards m_results against a caller's number. The value -1, which GetPlotCaption accepts for the
// equation's own plot, fails here.
bool validTransform(int transform)
{
    return transform >= 0 && transform < EnzymeData::kTransformCount;
}

} // namespace

// ---- CGdsBase ----------------------------------------------------------------------------------

bool CGdsBase::namesCurrent() const
{
    // Compares the row count and the two end pointers instead of the names, so the test costs the
    // same for any number of rows. An index made for 5 rows is stale once there are 6.
    return m_namesValid && m_namesCount == m_rows.size() &&
           (m_rows.empty() || (m_namesFirst == m_rows.front() && m_namesLast == m_rows.back()));
}

void CGdsBase::indexNames()
{
    m_names.clear();
    m_names.reserve(qsizetype(m_rows.size()));
    // Folding makes "r1" and "R1" one name. Such rows share an entry, which is why the count below
    // is taken from m_rows and not from m_names.
    for (const TevGrid::CGridData* row : m_rows)
        m_names.insert(row->RowName().toCaseFolded());
    m_namesValid = true;
    m_namesCount = m_rows.size();
    m_namesFirst = m_rows.empty() ? nullptr : m_rows.front();
    m_namesLast = m_rows.empty() ? nullptr : m_rows.back();
}

TevGrid::CGridDataset::AddResult CGdsBase::AddData(TevGrid::CGridData* row)
{
    if (!row)
        return failed;
    if (!namesCurrent())
        indexNames();
    const QString folded = row->RowName().toCaseFolded();
    // A name already present is left to the base class to settle. The index is dropped first,
    // since that call may change the rows.
    if (m_names.contains(folded)) {
        m_namesValid = false;
        return CGridDataset::AddData(row);
    }
    try {
        m_rows.insert(AddDataWhere(), row);
    } catch (...) {
        m_namesValid = false;
        return failed;
    }
    SetDirty();
    // The index follows the insertion step by step, so adding many new names does not rebuild it
    // for each row.
    m_names.insert(folded);
    m_namesCount = m_rows.size();
    m_namesFirst = m_rows.front();
    m_namesLast = m_rows.back();
    return added;
}

void CGdsBase::SetMmResults(const MmResultArrays& results)
{
    for (int i = 0; i < EnzymeData::kTransformCount; ++i) {
        const size_t t = size_t(i);
        // An entry not flagged valid leaves the stored result as it was, while a flagged one with
        // a NaN or infinity in any of its five numbers clears it.
        if (!results.valid[t])
            continue;
        const double given[] = {results.vmax[t], results.km[t], results.intercept[t], results.slope[t],
                                results.r2[t]};
        if (!std::all_of(std::begin(given), std::end(given), [](double v) { return std::isfinite(v); })) {
            m_results[t].DeleteContents();
            continue;
        }
        // Vmax and Km follow from the line, whatever was handed over beside it.
        m_results[t].UpdateMOutputValues(i, results.intercept[t], results.slope[t], results.r2[t]);
    }
}

BOOL CGdsBase::GetOutputs(int kind, MmResultArrays& out) const
{
    // Only kind 0 is served; for others out stays untouched. TRUE means the arrays were filled,
    // and out.valid tells for each transform whether there is a result.
    if (kind != 0)
        return FALSE;
    for (size_t i = 0; i < m_results.size(); ++i)
        out.valid[i] = m_results[i].GetMOutputValues(&out.vmax[i], &out.km[i], &out.intercept[i],
                                                     &out.slope[i], &out.r2[i]);
    return TRUE;
}

QString CGdsBase::GetResultText(int transform)
{
    return EnsureResult(transform) ? FormatResult(transform) : QString();
}

QString CGdsBase::GetPlotCaption(int transform) const
{
    // Field 4 is the plot of the equation itself, which -1 asks for.
    return enzymeFitField(IDS_MM_PLOT_NAMES, transform == -1 ? EnzymeData::kTransformCount : transform);
}

std::optional<RowLine> CGdsBase::FitLine(unsigned xKind, unsigned yKind, std::optional<double> vmax) const
{
    std::vector<EnzymeData::WeightedPoint> points;
    points.reserve(m_rows.size());
    for (const TevGrid::CGridData* data : m_rows) {
        const auto* row = dynamic_cast<const CMmData*>(data);
        if (!row)
            return std::nullopt;
        const EnzymeData::ValueResult x = row->GetValue(xKind, vmax);
        const EnzymeData::ValueResult y = row->GetValue(yKind, vmax);
        // One row without a usable x or y gives up the whole fit: with 5 rows and one bad value
        // there is no line, rather than a line through 4.
        if (!x.valid || !y.valid)
            return std::nullopt;
        points.push_back({x.value, y.value, double(row->Values().weight)});
    }
    const EnzymeData::LineResult line = EnzymeMath::FitLine(points);
    if (!line.valid)
        return std::nullopt;
    return RowLine{line.intercept, line.slope, line.r2};
}

bool CGdsBase::EnsureResult(int transform)
{
    if (!validTransform(transform))
        return false;
    if (!IsResultValid(transform))
        ComputeResults();
    // Asked again because the computation may leave no result, for instance with too few rows.
    return IsResultValid(transform) != FALSE;
}

QString CGdsBase::formatNumber(double value, short digits)
{
    if (!std::isfinite(value))
        return enzymeFitString(IDS_MM_NO_VALUE);
    TevUtil::CIntlNumber number(value, digits);
    return number.Format(value, digits);
}

QString CGdsBase::fillLine(UINT id, std::initializer_list<QString> values)
{
    QString line = enzymeFitString(id);
    qsizetype at = 0;
    for (const QString& value : values) {
        // Searching on from behind the inserted value keeps a "%s" within it from being filled by
        // the next one.
        at = line.indexOf(QLatin1String("%s"), at);
        if (at < 0)
            break;
        line.replace(at, 2, value);
        at += value.size();
    }
    return line;
}

short CGdsBase::decimals(short (CDecimal_callback::*getter)()) const
{
    // Taking the getter as a member pointer lets this one null test serve all callers; without a
    // callback, numbers get 4 decimals.
    return m_decimals ? (m_decimals->*getter)() : short(4);
}

// ---- CMmGds ------------------------------------------------------------------------------------

void CMmGds::ResetResults()
{
    for (CMOutput& result : m_results)
        result.DeleteContents();
}

BOOL CMmGds::IsResultValid(int transform) const
{
    return validTransform(transform) && m_results[size_t(transform)].GetValidFlag() ? TRUE : FALSE;
}

void CMmGds::ComputeResults()
{
    for (int i = 0; i < EnzymeData::kTransformCount; ++i)
        ComputeResult(i);
}

void CMmGds::ComputeResult(int transform)
{
    // A valid result is kept, including one handed over by SetMmResults, so only the gaps are
    // fitted.
    if (!validTransform(transform) || IsResultValid(transform) || RowCount() < kMinFitRows)
        return;
    // No Vmax is passed, because here it is an outcome of the fit and not an input.
    const std::optional<RowLine> line =
        FitLine(EnzymeMath::XKindOf(transform), EnzymeMath::YKindOf(transform), std::nullopt);
    if (line)
        m_results[size_t(transform)].UpdateMOutputValues(transform, line->intercept, line->slope, line->r2);
}

QString CMmGds::FormatResult(int transform) const
{
    if (!IsResultValid(transform))
        return {};
    double vmax = 0, km = 0, intercept = 0, slope = 0, r2 = 0;
    m_results[size_t(transform)].GetMOutputValues(&vmax, &km, &intercept, &slope, &r2);
    // The values must stand in the order of the conversions in the text: Km, Vmax, slope, r2. The
    // intercept is read but not shown.
    return fillLine(IDS_MM_RESULT_LINE, {formatNumber(km, decimals(&CDecimal_callback::GetKmDecimals)),
                                         formatNumber(vmax, decimals(&CDecimal_callback::GetVmaxDecimals)),
                                         formatNumber(slope, decimals(&CDecimal_callback::GetSlopeDecimals)),
                                         formatNumber(r2, decimals(&CDecimal_callback::GetR2Decimals))});
}

HRESULT CMmGds::GetDatasetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = CLSID_MmGds;
    return S_OK;
}

} // namespace EnzymeFit
