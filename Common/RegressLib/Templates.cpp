/*
 * Converts between x and y through three exchangeable objects: an x axis, a y axis and a solution
 * that links the transformed values tX and tY. Normal templates treat the solution as tY over tX,
 * reversed ones as tX over tY, and the base class supplies the conversion paths for both. Fitted
 * templates also keep standards; changing them resets the solution, so UpdateWorkingCurve has to
 * run again before values are converted. That update prepares the axes, fits, stores fitted values
 * and builds one set of statistics in original and one in transformed units, from which residuals,
 * bands and limits are read.
 */
#include "Common/RegressLib/Templates.h"
#include "Common/RegressLib/EditTrans.h"
#include "Common/RegressLib/RegressCodes.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

namespace RegressLib {

REGRESS_IMPLEMENT_DYNAMIC(CBaseCCTemplate, CObject)
REGRESS_IMPLEMENT_DYNAMIC(CPureBasePolyTemplate, CBaseCCTemplate)
REGRESS_IMPLEMENT_DYNAMIC(CBasePolyTemplate, CPureBasePolyTemplate)
REGRESS_IMPLEMENT_DYNCREATE(CNormalPolyTemplate, CBasePolyTemplate)
REGRESS_IMPLEMENT_DYNCREATE(CRevPolyTemplate, CBasePolyTemplate)
REGRESS_IMPLEMENT_DYNCREATE(CSimpleCCTemplate, CBaseCCTemplate)
REGRESS_IMPLEMENT_DYNAMIC(CBaseEditTemplate, CPureBasePolyTemplate)
REGRESS_IMPLEMENT_DYNCREATE(CNormalEditTemplate, CBaseEditTemplate)
REGRESS_IMPLEMENT_DYNCREATE(CRevEditTemplate, CBaseEditTemplate)

namespace {

// A new object of cls when it is a concrete class derived from base, else null.
template <typename T> std::unique_ptr<T> Make(const CRuntimeClass* cls, const CRuntimeClass* base)
{
    // This check is what makes the static_cast below valid, because CreateObject does not return a
    // T pointer. The caller owns the result.
    if (!cls || !cls->IsDerivedFrom(base))
        return nullptr;
    return std::unique_ptr<T>(static_cast<T*>(cls->CreateObject()));
}

} // namespace

// ---- CBaseCCTemplate ----

CBaseCCTemplate::~CBaseCCTemplate() = default;

bool CBaseCCTemplate::Initialize(const CRuntimeClass* solution, const CRuntimeClass* xAxis,
                                 const CRuntimeClass* yAxis)
{
    // A null class leaves that part as it is. A class that cannot be created also keeps the old
    // object but turns the answer to false, while the other parts are still replaced; false
    // therefore does not mean that nothing changed.
    bool ok = true;
    if (xAxis) {
        auto axis = Make<CBaseCCXAxis>(xAxis, &CBaseCCXAxis::classCBaseCCXAxis);
        ok = ok && axis;
        if (axis)
            m_xAxis = std::move(axis);
    }
    if (yAxis) {
        auto axis = Make<CBaseCCYAxis>(yAxis, &CBaseCCYAxis::classCBaseCCYAxis);
        ok = ok && axis;
        if (axis)
            m_yAxis = std::move(axis);
    }
    if (solution) {
        auto trans = Make<CBaseTrans>(solution, &CBaseTrans::classCBaseTrans);
        ok = ok && trans;
        if (trans)
            m_trans = std::move(trans);
    }
    return ok;
}

int CBaseCCTemplate::NormalXtoY(double x, double* y) const
{
    if (!HasObjects())
        return RL_E_CURVE_INVALID;
    // The path is x → tX → tY → y, and the first step that fails ends it with its own code.
    double tX = 0.0, tY = 0.0;
    if (int rc = m_xAxis->XtotX(x, &tX); rc != RL_OK)
        return rc;
    if (int rc = m_trans->tXtotY(tX, &tY); rc != RL_OK)
        return rc;
    return m_yAxis->tYtoY(tY, y);
}

int CBaseCCTemplate::NormalYtoX(double y, double* x) const
{
    if (!HasObjects())
        return RL_E_CURVE_INVALID;
    double tX = 0.0, tY = 0.0;
    if (int rc = m_yAxis->YtotY(y, &tY); rc != RL_OK)
        return rc;
    if (int rc = m_trans->tYtotX(tY, &tX); rc != RL_OK)
        return rc;
    return m_xAxis->tXtoX(tX, x);
}

int CBaseCCTemplate::ReversedXtoY(double x, double* y) const
{
    if (!HasObjects())
        return RL_E_CURVE_INVALID;
    double tX = 0.0, tY = 0.0;
    if (int rc = m_xAxis->XtotX(x, &tX); rc != RL_OK)
        return rc;
    // The solution of a reversed curve takes tY as its input, so going from x to y means inverting
    // it: tX is passed where the solution expects its output value. ReversedYtoX is the direct
    // evaluation.
    if (int rc = m_trans->tYtotX(tX, &tY); rc != RL_OK)
        return rc;
    return m_yAxis->tYtoY(tY, y);
}

int CBaseCCTemplate::ReversedYtoX(double y, double* x) const
{
    if (!HasObjects())
        return RL_E_CURVE_INVALID;
    double tX = 0.0, tY = 0.0;
    if (int rc = m_yAxis->YtotY(y, &tY); rc != RL_OK)
        return rc;
    if (int rc = m_trans->tXtotY(tY, &tX); rc != RL_OK)
        return rc;
    return m_xAxis->tXtoX(tX, x);
}

// ---- CBasePolyTemplate: standards ----

CBasePolyTemplate::~CBasePolyTemplate() = default;

void CBasePolyTemplate::ResetSolution()
{
    // Run after each change to the standards, so that a solution fitted to the old list is not
    // used with the new one.
    if (m_trans)
        m_trans->InitNonPersistentParameters();
}

int CBasePolyTemplate::AddStandard(double x, double y, double weight)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative weights.
    if (!(weight > 0.0))
        return RL_E_WEIGHT;
    try {
        m_standards.emplace_back(x, y, weight);
    } catch (const std::bad_alloc&) {
        return RL_E_MEMORY;
    }
    ResetSolution();
    return RL_OK;
}

int CBasePolyTemplate::DeleteStandard(int index)
{
    // Answers 1 or 0 here, not an RL code as AddStandard and GetStandard do. A bad index leaves
    // the list and the solution untouched.
    if (index < 0 || index >= GetNoOfStandards())
        return 0;
    m_standards.erase(m_standards.begin() + index);
    ResetSolution();
    return 1;
}

int CBasePolyTemplate::GetStandard(int index, double& x, double& y, double& weight) const
{
    if (index < 0 || index >= GetNoOfStandards())
        return RL_E_INDEX;
    m_standards[index].GetDataInfo(x, y, weight);
    return RL_OK;
}

void CBasePolyTemplate::DeleteAllStandards()
{
    m_standards.clear();
    ResetSolution();
}

// ---- CBasePolyTemplate: the fit ----

int CBasePolyTemplate::IsWorkingCurveValid() const
{
    return HasObjects() && m_trans->IsWorkingCurveValid() ? 1 : 0;
}

int CBasePolyTemplate::Update(bool reversed)
{
    // Old statistics go first, so that an early return cannot leave them beside a changed list of
    // standards.
    m_orgStats.reset();
    m_trnStats.reset();
    m_transformed.clear();
    // The fit needs CreateTransObject and the inverse matrix access of CPolyTrans; another kind of
    // solution is refused.
    auto* poly = dynamic_cast<CPolyTrans*>(m_trans.get());
    if (!poly || !m_xAxis || !m_yAxis)
        return RL_E_CURVE_INVALID;
    // The axes are set up from the standards before a value is transformed, since the loop below
    // already converts through them.
    if (!m_xAxis->CreateCCXAxis(m_standards) || !m_yAxis->CreateCCYAxis(m_standards))
        return RL_E_AXIS_UNUSABLE;
    poly->InitNonPersistentParameters();

    // Any failure from here on leaves the curve invalid: no half-made curve without statistics.
    auto fail = [this](int rc) {
        ResetSolution();
        m_orgStats.reset();
        m_trnStats.reset();
        return rc;
    };
    try {
        m_transformed.reserve(m_standards.size());
        for (const CDataPair& p : m_standards) {
            double tX = 0.0, tY = 0.0;
            if (int rc = m_xAxis->XtotX(p.x(), &tX); rc != RL_OK)
                return fail(rc);
            if (int rc = m_yAxis->YtotY(p.y(), &tY); rc != RL_OK)
                return fail(rc);
            // A reversed curve fits tX as a polynomial of tY.
            m_transformed.emplace_back(reversed ? tY : tX, reversed ? tX : tY, p.weight());
        }
        // From here on the fit sees only transformed pairs, and for a reversed curve their x is
        // tY.
        if (int rc = poly->CreateTransObject(m_transformed); rc != RL_OK)
            return fail(rc);
        // Fitted values in original units come from the public conversion, which refuses to work
        // without a valid curve; this loop must therefore follow the fit. For a reversed curve the
        // fitted value is an x, computed from the standard's y.
        for (CDataPair& p : m_standards) {
            double fitted = 0.0;
            const int rc = reversed ? YtoX(p.y(), &fitted) : XtoY(p.x(), &fitted);
            if (rc != RL_OK)
                return fail(rc);
            p.setFitted(fitted);
        }
        // No case for reversed curves is needed: the pairs were swapped when they were built, so x
        // is the solution's input either way.
        for (CDataPair& p : m_transformed) {
            double fitted = 0.0;
            if (int rc = poly->tXtotY(p.x(), &fitted); rc != RL_OK)
                return fail(rc);
            p.setFitted(fitted);
        }

        auto makeStatistics = [this]() -> std::unique_ptr<CCPolyStatistics> {
            if (m_distributionType == 1)
                return std::make_unique<CCCFDistribution>();
            return std::make_unique<CCCTDistribution>();
        };
        m_orgStats = makeStatistics();
        m_trnStats = makeStatistics();
        // Must come before Update, which derives the degrees of freedom, and from them the
        // multiplier, from this number.
        m_orgStats->SetRestrictedDegree(poly->GetRestriction());
        m_trnStats->SetRestrictedDegree(poly->GetRestriction());
        // A statistic that cannot be had is reported by the getters; the curve itself stands.
        int orgRc = RL_OK;
        // The statistics take the residual as y minus fitted. Swapping x and y makes that the
        // measured x minus the fitted x, which is what a reversed curve predicts.
        if (reversed) {
            CDataPairList swapped;
            swapped.reserve(m_standards.size());
            for (const CDataPair& p : m_standards) {
                swapped.emplace_back(p.y(), p.x(), p.weight());
                swapped.back().setFitted(p.fitted());
            }
            orgRc = m_orgStats->Update(swapped);
        } else {
            orgRc = m_orgStats->Update(m_standards);
        }
        // The inverse matrix belongs to the fit in transformed units, so only the transformed
        // statistics get it. Bands and coefficient variances must be asked of m_trnStats, not of
        // m_orgStats.
        if (poly->HasInverseMatrix())
            m_trnStats->SetCorrelations(poly->GetInverseMatrix());
        const int trnRc = m_trnStats->Update(m_transformed);
        // Sums that overflow leave a curve without statistics: refused rather than half made.
        if (orgRc == RL_E_OUT_OF_RANGE || trnRc == RL_E_OUT_OF_RANGE)
            return fail(RL_E_OUT_OF_RANGE);
    } catch (const std::bad_alloc&) {
        return fail(RL_E_MEMORY);
    }
    return RL_OK;
}

int CBasePolyTemplate::SetCoefficients(double, double, double, double)
{
    // The coefficients of a fitted curve come from its standards and cannot be set by hand; the
    // edit templates override this.
    return 0;
}

int CBasePolyTemplate::GetCoefficients(double& c3, double& c2, double& c1, double& c0) const
{
    if (auto* poly = dynamic_cast<const CPolyTrans*>(m_trans.get()))
        return poly->GetPolyCoefs(c3, c2, c1, c0);
    c3 = c2 = c1 = c0 = 0.0;
    return 0;
}

// ---- CBasePolyTemplate: statistics ----

int CBasePolyTemplate::GetCorrelationCoef_Org(double* r) const
{
    if (!IsWorkingCurveValid() || !HasStatistics())
        return RL_E_CURVE_INVALID;
    // The same code also covers standards without spread in x or y, where a correlation has no
    // meaning however many there are.
    if (GetNoOfStandards() < 2 || !m_orgStats->GetCorrelationCoefficient(r))
        return RL_E_TOO_FEW;
    return RL_OK;
}

int CBasePolyTemplate::GetCorrelationCoef_Trn(double* r) const
{
    if (!IsWorkingCurveValid() || !HasStatistics())
        return RL_E_CURVE_INVALID;
    if (m_transformed.size() < 2 || !m_trnStats->GetCorrelationCoefficient(r))
        return RL_E_TOO_FEW;
    return RL_OK;
}

int CBasePolyTemplate::GetFitness_Org(double* r) const
{
    if (!IsWorkingCurveValid() || !HasStatistics())
        return RL_E_CURVE_INVALID;
    if (GetNoOfStandards() < 2 || !m_orgStats->GetFitnessValue(r))
        return RL_E_TOO_FEW;
    return RL_OK;
}

int CBasePolyTemplate::GetFitness_Trn(double* r) const
{
    if (!IsWorkingCurveValid() || !HasStatistics())
        return RL_E_CURVE_INVALID;
    if (GetNoOfStandards() < 2 || !m_trnStats->GetFitnessValue(r))
        return RL_E_TOO_FEW;
    return RL_OK;
}

int CBasePolyTemplate::GetSumofSquaresofErrors(double* sse) const
{
    // The sum of squares is a plain number without a validity flag, so IsUpdated has to be asked
    // here.
    if (!IsWorkingCurveValid() || !HasStatistics() || !m_orgStats->IsUpdated())
        return RL_E_CURVE_INVALID;
    return SetFinite(m_orgStats->GetSumofSquaresofErrors(), sse, RL_E_NOT_AVAILABLE);
}

int CBasePolyTemplate::GetStandardDeviationofErros(int kind, double* s) const
{
    if (!IsWorkingCurveValid() || !HasStatistics())
        return RL_E_CURVE_INVALID;
    // Kind 1 is the unweighted deviation about the mean residual, divided by n − 1. Any other kind
    // gives the weighted sqrt(SSE / ν), which does not subtract the mean.
    const int ok =
        kind == 1 ? m_orgStats->GetStandardDeviationofErrors(s) : m_orgStats->GetEstimatedErrorDeviation(s);
    return ok ? RL_OK : RL_E_NOT_AVAILABLE;
}

int CBasePolyTemplate::Gett90Value(double* t) const
{
    if (!IsWorkingCurveValid() || !HasStatistics() || !m_trnStats->Gett90Constant(t))
        return RL_E_CURVE_INVALID;
    return RL_OK;
}

int CBasePolyTemplate::IsIntervalsValid() const
{
    // Draws on both sets: the multiplier and deviations are tested in original units, the matrix
    // in transformed units, where it is stored.
    return IsWorkingCurveValid() && HasStatistics() && m_orgStats->IsIntervalsValid() &&
                   m_trnStats->HasCorrelations()
               ? 1
               : 0;
}

int CBasePolyTemplate::Residual(int index, bool reversed, double* error) const
{
    if (!IsWorkingCurveValid() || !HasStatistics())
        return RL_E_CURVE_INVALID;
    if (index < 0 || index >= GetNoOfStandards())
        return RL_E_INDEX;
    const CDataPair& p = m_standards[index];
    // The fitted value is an x for a reversed curve and a y for a normal one, so it is compared
    // with the matching coordinate.
    return SetFinite((reversed ? p.x() : p.y()) - p.fitted(), error, RL_E_NOT_AVAILABLE);
}

int CBasePolyTemplate::ZScore(int kind, int index, bool reversed, double* z) const
{
    if (!IsWorkingCurveValid() || !HasStatistics())
        return RL_E_CURVE_INVALID;
    if (index < 0 || index >= GetNoOfStandards())
        return RL_E_INDEX;
    // Kind 1 centres on the mean residual, in line with its deviation. Kind 2 leaves the centre at
    // 0, because its deviation is measured from the curve itself.
    double deviation = 0.0, centre = 0.0;
    if (kind == 1) {
        if (!m_orgStats->GetStandardDeviationofErrors(&deviation))
            return RL_E_TOO_FEW;
        centre = m_orgStats->GetMeanofErrors();
    } else if (kind == 2) {
        if (!m_orgStats->GetEstimatedErrorDeviation(&deviation))
            return RL_E_TOO_FEW;
    } else {
        return RL_E_TOO_FEW;
    }
    // A deviation at the rounding noise of the values themselves is zero: the standards lie on the
    // curve, and their z-scores would be noise divided by noise.
    const double scale =
        std::hypot(std::sqrt(m_orgStats->GetSWYY() / m_orgStats->GetSumW()), m_orgStats->GetAveWY());
    // The scale is the root mean square of the measured values: a spread of 3 about a mean of 4
    // gives 5. For a scale of 100 the limit is about 1.4e-12, and a NaN deviation is refused too.
    if (!(deviation > 64.0 * DBL_EPSILON * scale))
        return RL_E_ZERO_DEVIATION;
    double residual = 0.0;
    if (int rc = Residual(index, reversed, &residual); rc != RL_OK)
        return rc;
    // With a residual of 0.3, a mean of 0.1 and a deviation of 0.1, the kind 1 score is 2.
    return SetFinite((residual - centre) / deviation, z, RL_E_NOT_AVAILABLE);
}

int CBasePolyTemplate::Band(double v, bool reversed, bool prediction, double* upper, double* lower) const
{
    if (!IsWorkingCurveValid() || !HasStatistics())
        return RL_E_CURVE_INVALID;
    // Into the solution's own input units, offset there, and back out through the output axis.
    double in = 0.0, out = 0.0, offset = 0.0, a = 0.0, b = 0.0;
    // v is an x for a normal curve and a y for a reversed one; either way the result is the input
    // of the solution.
    if (int rc = reversed ? m_yAxis->YtotY(v, &in) : m_xAxis->XtotX(v, &in); rc != RL_OK)
        return rc;
    const int offsetRc = prediction ? m_trnStats->GetErrorPredictionOffset(in, &offset)
                                    : m_trnStats->Get95ConfidenceOffset(in, &offset);
    if (offsetRc != RL_OK)
        return offsetRc;
    if (int rc = m_trans->tXtotY(in, &out); rc != RL_OK)
        return rc;
    // The offset is added before the way back, so the band need not be symmetric in original
    // units. An axis that runs downwards even swaps the ends: if the way back were 1/t, 2 ± 0.5
    // would become 0.4 and 0.667, which is why the larger value is picked as upper below.
    auto back = [&](double t, double* value) {
        return reversed ? m_xAxis->tXtoX(t, value) : m_yAxis->tYtoY(t, value);
    };
    if (int rc = back(out + offset, &a); rc != RL_OK)
        return rc;
    if (int rc = back(out - offset, &b); rc != RL_OK)
        return rc;
    *upper = std::max(a, b);
    *lower = std::min(a, b);
    return RL_OK;
}

int CBasePolyTemplate::GetDetectionLimitDeviation(int deviationKind, double* deviation) const
{
    if (!IsWorkingCurveValid() || !HasStatistics())
        return RL_E_CURVE_INVALID;
    double s = 0.0;
    if (!m_trnStats->GetEstimatedErrorDeviation(&s))
        return RL_E_NOT_AVAILABLE;
    // Kind 0 is the residual deviation alone, in transformed units. Kind 1 adds the uncertainty of
    // the constant term: s = 0.3 and var(c0) = 0.16 give sqrt(0.09 + 0.16) = 0.5.
    if (deviationKind == 0) {
        *deviation = s;
        return RL_OK;
    }
    if (deviationKind != 1)
        return RL_E_NOT_SUPPORTED;
    double v0 = 0.0, v1 = 0.0, v2 = 0.0, v3 = 0.0;
    if (!m_trnStats->GetVarianceofCoefficients(&v0, &v1, &v2, &v3))
        return RL_E_NOT_SUPPORTED;
    return SetFinite(std::sqrt(s * s + v0), deviation, RL_E_NOT_AVAILABLE); // sqrt(s² + var(c0))
}

int CBasePolyTemplate::Limit(double multiplier, int deviationKind, double* limit) const
{
    double d = 0.0;
    if (int rc = GetDetectionLimitDeviation(deviationKind, &d); rc != RL_OK)
        return rc;
    // Only solutions derived from CNormalPolyTrans are asked for a limit; others are reported as
    // not supported.
    auto* poly = dynamic_cast<const CNormalPolyTrans*>(m_trans.get());
    if (!poly)
        return RL_E_NOT_SUPPORTED;
    double value = 0.0;
    if (int rc = poly->GetDetectionLimit(d * multiplier, &value); rc != RL_OK)
        return rc;
    // The caller's limit is written only after this test, so it keeps its old value when the
    // result is negative.
    if (value < 0.0)
        return RL_E_NEGATIVE_LIMIT;
    *limit = value;
    return RL_OK;
}

int CBasePolyTemplate::GetDetectionLimit(int kind, int deviationKind, double* limit, double factor) const
{
    if (!IsWorkingCurveValid() || !HasStatistics())
        return RL_E_CURVE_INVALID;
    double multiplier = 0.0;
    // Each kind only picks the factor put before the deviation; the rest is shared with the
    // quantitation limit in Limit. The factor argument is ignored except for kind 4.
    switch (kind) {
    case 0:
        multiplier = 3.3;
        break;
    case 1:
        multiplier = 3.0;
        break;
    case 2:
        multiplier = 2.0;
        break;
    case 3: {
        double t90 = 0.0;
        // There is no t90 when the degrees of freedom are below 1, for instance with as many
        // fitted parameters as standards. With ν = 4 the multiplier is 2 · 2.132 = 4.264.
        if (!m_trnStats->Gett90Constant(&t90))
            return RL_E_NOT_SUPPORTED;
        multiplier = 2.0 * t90;
        break;
    }
    case 4:
        multiplier = factor;
        break;
    default:
        return RL_E_NOT_SUPPORTED;
    }
    return Limit(multiplier, deviationKind, limit);
}

int CBasePolyTemplate::GetQuantitationLimit(int kind, int deviationKind, double* limit, double factor) const
{
    if (!IsWorkingCurveValid() || !HasStatistics())
        return RL_E_CURVE_INVALID;
    if (kind != 0 && kind != 1)
        return RL_E_NOT_SUPPORTED;
    // Kind 0 ignores the factor argument and uses 10; kind 1 takes the caller's factor.
    return Limit(kind == 0 ? 10.0 : factor, deviationKind, limit);
}

// ---- normal and reversed fitted templates ----

int CNormalPolyTemplate::XtoY(double x, double* y) const
{
    // This test also applies inside Update, which calls the conversion right after the fit, before
    // the statistics exist. It therefore asks for a valid solution, not for statistics.
    return IsWorkingCurveValid() ? NormalXtoY(x, y) : RL_E_CURVE_INVALID;
}
int CNormalPolyTemplate::YtoX(double y, double* x) const
{
    return IsWorkingCurveValid() ? NormalYtoX(y, x) : RL_E_CURVE_INVALID;
}
int CNormalPolyTemplate::UpdateWorkingCurve()
{
    // The flag has to agree with the conversions of the class: false goes with NormalXtoY and
    // NormalYtoX, and with false in the residual, z-score and band calls below.
    return Update(false);
}
int CNormalPolyTemplate::GetErrorofStandard(int index, double* error) const
{
    return Residual(index, false, error);
}
int CNormalPolyTemplate::GetZScoreofErrors(int kind, int index, double* z) const
{
    return ZScore(kind, index, false, z);
}
int CNormalPolyTemplate::Get95Confidence(double v, double* upper, double* lower) const
{
    return Band(v, false, false, upper, lower);
}
int CNormalPolyTemplate::GetErrorPrediction(double v, double* upper, double* lower) const
{
    return Band(v, false, true, upper, lower);
}

int CRevPolyTemplate::XtoY(double x, double* y) const
{
    return IsWorkingCurveValid() ? ReversedXtoY(x, y) : RL_E_CURVE_INVALID;
}
int CRevPolyTemplate::YtoX(double y, double* x) const
{
    return IsWorkingCurveValid() ? ReversedYtoX(y, x) : RL_E_CURVE_INVALID;
}
int CRevPolyTemplate::UpdateWorkingCurve()
{
    // Fits tX as a function of tY, which the Reversed conversions above rely on; mixing the two
    // directions would read the solution the wrong way round.
    return Update(true);
}
int CRevPolyTemplate::GetErrorofStandard(int index, double* error) const
{
    return Residual(index, true, error);
}
int CRevPolyTemplate::GetZScoreofErrors(int kind, int index, double* z) const
{
    return ZScore(kind, index, true, z);
}
int CRevPolyTemplate::Get95Confidence(double v, double* upper, double* lower) const
{
    // Here v is a y value and the band is returned in x, the opposite of the normal template.
    return Band(v, true, false, upper, lower);
}
int CRevPolyTemplate::GetErrorPrediction(double v, double* upper, double* lower) const
{
    return Band(v, true, true, upper, lower);
}

// ---- templates without standards ----

int CSimpleCCTemplate::XtoY(double x, double* y) const
{
    // No extra validity test is needed, since having the three objects is all that validity means
    // for this class and NormalXtoY checks that itself.
    return NormalXtoY(x, y);
}
int CSimpleCCTemplate::YtoX(double y, double* x) const
{
    return NormalYtoX(y, x);
}
int CSimpleCCTemplate::UpdateWorkingCurve()
{
    // Without standards there is nothing to fit; the solution builds itself and its return code is
    // passed on.
    return m_trans ? m_trans->Create() : RL_E_CURVE_INVALID;
}
int CSimpleCCTemplate::IsWorkingCurveValid() const
{
    return HasObjects() ? 1 : 0;
}

int CBaseEditTemplate::UpdateWorkingCurve()
{
    return m_trans ? m_trans->Create() : RL_E_CURVE_INVALID;
}
int CBaseEditTemplate::IsWorkingCurveValid() const
{
    return HasObjects() ? 1 : 0;
}

int CBaseEditTemplate::SetCoefficients(double k3, double k2, double k1, double k0)
{
    // Needs an editable solution; with another kind, or none, it answers 0 and changes nothing.
    // The coefficients run from the highest power down to the constant.
    if (auto* edit = dynamic_cast<CBasePolyEdit*>(m_trans.get()))
        return edit->SetPolyCoefficients(k3, k2, k1, k0);
    return 0;
}

int CBaseEditTemplate::GetCoefficients(double& k3, double& k2, double& k1, double& k0) const
{
    if (auto* edit = dynamic_cast<const CBasePolyEdit*>(m_trans.get()))
        return edit->GetPolyCoefficients(k3, k2, k1, k0);
    // The outputs are zeroed so that a caller who overlooks the 0 answer does not read
    // uninitialised values.
    k3 = k2 = k1 = k0 = 0.0;
    return 0;
}

int CNormalEditTemplate::XtoY(double x, double* y) const
{
    return NormalXtoY(x, y);
}
int CNormalEditTemplate::YtoX(double y, double* x) const
{
    return NormalYtoX(y, x);
}
int CRevEditTemplate::XtoY(double x, double* y) const
{
    // The entered coefficients of a reversed curve describe tX as a function of tY, so this
    // direction inverts the polynomial and YtoX evaluates it.
    return ReversedXtoY(x, y);
}
int CRevEditTemplate::YtoX(double y, double* x) const
{
    return ReversedYtoX(y, x);
}

} // namespace RegressLib
