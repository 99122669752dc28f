/*
 * Turns activity rows and the seeded Michaelis-Menten results into a Hill or an inhibitor result
 * per transform. ComputeResults takes Vmax and Km from SeededValues, fits a line to the rows and
 * stores the outcome in m_own, which FormatResult reads back once IsResultValid agrees. The fits
 * write results but don't clear old ones, so ResetResults has to run before a refit if stale
 * values must not survive. The archive gets the seeded results and not m_own, so the fits have to
 * run again after loading.
 */
#include "Spectro/KineticsComponents/EnzymeFit/SeededGds.h"

#include "Spectro/KineticsComponents/EnzymeFit/EnzymeCallbacks.h"
#include "Spectro/KineticsComponents/EnzymeFit/EnzymeFitStrings.h"

#include <cmath>

namespace EnzymeFit {

using EnzymeData::EnzymeMath;

// ---- CSeededGds --------------------------------------------------------------------------------

bool CSeededGds::SeededValues(int transform, double& vmax, double& km) const
{
    // The range check comes before the cast: -1 as size_t would index far past the four results.
    if (transform < 0 || transform >= EnzymeData::kTransformCount)
        return false;
    double intercept = 0, slope = 0, r2 = 0;
    return m_results[size_t(transform)].GetMOutputValues(&vmax, &km, &intercept, &slope, &r2) != 0;
}

QString CSeededGds::HeaderLine(int transform) const
{
    double vmax = 0, km = 0;
    return SeededValues(transform, vmax, km) ? SeededLine(transform) : enzymeFitString(IDS_INVALID);
}

QString CSeededGds::CaptionLine(int transform) const
{
    double vmax = 0, km = 0;
    // The own result is tested as well, so a caption shows no constants for a transform whose fit
    // failed, while HeaderLine still shows them.
    return IsResultValid(transform) && SeededValues(transform, vmax, km) ? SeededLine(transform)
                                                                         : enzymeFitString(IDS_INVALID);
}

// The order base contents, own fields, seeded results is the archive layout; storing and loading
// share this one path, so a change of order makes existing archives unreadable.
UINT CSeededGds::SerializeDataset(CArchive& ar)
{
    const UINT count = CGdsBase::SerializeDataset(ar);
    SerializeOwnFields(ar);
    for (CMOutput& result : m_results) {
        result.Serialize(ar);
        // Only valid results that were just loaded need the check below; storing writes them as
        // they are.
        if (ar.IsStoring() || !result.GetValidFlag())
            continue;
        double values[5] = {};
        result.GetMOutputValues(&values[0], &values[1], &values[2], &values[3], &values[4]);
        for (double v : values)
            if (!std::isfinite(v)) {
                // One NaN or infinity among the five values discards the whole result, so
                // SeededValues then refuses this transform and no fit starts from it.
                result.DeleteContents();
                break;
            }
    }
    return count;
}

// ---- CHillGds ----------------------------------------------------------------------------------

void CHillGds::ComputeResults()
{
    if (RowCount() < kMinFitRows)
        return;
    // Each transform has its own Vmax, so each is fitted on its own.
    for (int i = 0; i < EnzymeData::kTransformCount; ++i) {
        // A transform without a valid seed is skipped and its entry in m_own stays as it was.
        double vmax = 0, km = 0;
        if (!SeededValues(i, vmax, km))
            continue;
        // The Vmax changes every point's ordinate: v = 5 gives ln(5/5) = 0 with Vmax 10, but
        // ln(5/10), about -0.69, with Vmax 15.
        const std::optional<RowLine> line = FitLine(EnzymeData::KindLogS, EnzymeData::KindHillRatio, vmax);
        if (line)
            m_own[size_t(i)].UpdateHillOutput(vmax, km, line->intercept, line->slope, line->r2);
    }
}

QString CHillGds::FormatResult(int transform) const
{
    // This check also guards the index into m_own below, as it is false for a transform outside 0
    // to 3.
    if (!IsResultValid(transform))
        return {};
    double vmax = 0, km = 0, intercept = 0, slope = 0, r2 = 0, n = 0, k = 0;
    m_own[size_t(transform)].GetHillOutputValues(&vmax, &km, &intercept, &slope, &r2, &n, &k);
    // The coefficient n takes the slope's decimals because it is the slope of the Hill line. The
    // values must stay in the order the string's places expect.
    return fillLine(IDS_HILL_RESULT_LINE, {formatNumber(n, decimals(&CDecimal_callback::GetSlopeDecimals)),
                                           formatNumber(k, decimals(&CDecimal_callback::GetKDecimals)),
                                           formatNumber(r2, decimals(&CDecimal_callback::GetR2Decimals))});
}

// The result of SeededValues is not tested here because HeaderLine and CaptionLine call this only
// after it has succeeded.
QString CHillGds::SeededLine(int transform) const
{
    double vmax = 0, km = 0;
    SeededValues(transform, vmax, km);
    return fillLine(IDS_VMAX_LINE, {formatNumber(vmax, decimals(&CDecimal_callback::GetVmaxDecimals))});
}

QString CHillGds::GetPlotCaption(int transform) const
{
    return fillLine(IDS_HILL_CAPTION, {CGdsBase::GetPlotCaption(transform), FormatVmaxLine(transform)});
}

HRESULT CHillGds::GetDatasetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = CLSID_HillGds;
    return S_OK;
}

// ---- CInhGds -----------------------------------------------------------------------------------

bool CInhGds::SameSubstrate(double a, double b)
{
    // NaN compares unequal even to itself, so without the second test setting NaN twice would
    // count as a change each time.
    return a == b || (std::isnan(a) && std::isnan(b));
}

void CInhGds::SetCommonSubstrate(double value)
{
    // An equal value returns early and so keeps the fitted results and leaves the data set
    // unmodified.
    if (SameSubstrate(value, m_substrate))
        return;
    // The reset drops results that were derived from the old concentration; nothing is refitted
    // here, so they stay invalid until ComputeResults runs again.
    m_substrate = value;
    SetDirty();
    ResetResults();
}

void CInhGds::ComputeResults()
{
    // A concentration that is not finite (NaN or an infinity from automation or a file) gives
    // no inhibition constant rather than one derived from it.
    if (RowCount() < kMinFitRows || !std::isfinite(m_substrate))
        return;
    // One Dixon line serves every transform; only the seeded Km and Vmax differ.
    const std::optional<RowLine> line =
        FitLine(EnzymeData::KindInhibitor, EnzymeData::KindInverseV, std::nullopt);
    // Without a line no transform gets a result, however many seeds are valid.
    if (!line)
        return;
    for (int i = 0; i < EnzymeData::kTransformCount; ++i) {
        double vmax = 0, km = 0;
        if (SeededValues(i, vmax, km))
            m_own[size_t(i)].UpdateInhibitorOutput(vmax, km, line->intercept, line->slope, line->r2,
                                                   m_substrate);
    }
}

QString CInhGds::FormatResult(int transform) const
{
    if (!IsResultValid(transform))
        return {};
    double vmax = 0, km = 0, intercept = 0, slope = 0, r2 = 0, s = 0, ki = 0;
    m_own[size_t(transform)].GetInhibitorOutputValues(&vmax, &km, &intercept, &slope, &r2, &s, &ki);
    return fillLine(IDS_INH_RESULT_LINE, {formatNumber(ki, decimals(&CDecimal_callback::GetKIDecimals)),
                                          formatNumber(slope, decimals(&CDecimal_callback::GetSlopeDecimals)),
                                          formatNumber(r2, decimals(&CDecimal_callback::GetR2Decimals))});
}

QString CInhGds::SeededLine(int transform) const
{
    double vmax = 0, km = 0;
    SeededValues(transform, vmax, km);
    return fillLine(IDS_KM_VMAX_LINE, {formatNumber(km, decimals(&CDecimal_callback::GetKmDecimals)),
                                       formatNumber(vmax, decimals(&CDecimal_callback::GetVmaxDecimals))});
}

QString CInhGds::GetPlotCaption(int transform) const
{
    // The concentration always with five decimals, whatever the control's substrate decimals.
    return fillLine(IDS_INH_CAPTION, {CGdsBase::GetPlotCaption(transform), formatNumber(m_substrate, 5),
                                      FormatKmVmaxLine(transform)});
}

// Loading assigns the member directly, without the reset of SetCommonSubstrate. A value that is
// not finite is kept as read, and ComputeResults then refuses to fit with it.
void CInhGds::SerializeOwnFields(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_substrate;
    else
        ar >> m_substrate;
}

HRESULT CInhGds::GetDatasetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = CLSID_InhGds;
    return S_OK;
}

} // namespace EnzymeFit
