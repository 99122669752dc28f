/*
 * Keeps the state of one calibration curve and drives the regression template that computes it.
 * With calibration type 0 the curve is fitted: raw standards are sorted, optionally averaged into
 * a working list, loaded into the template and turned into coefficients. Otherwise the
 * coefficients held in the members are pushed into the template's editable curve object. Setters
 * that alter the shape of the curve end in UpdateTemplate, which selects and initialises the
 * template and runs one of these two paths. Conversions and statistics are then answered by that
 * template, so they reflect the last recomputation.
 */
#include "Spectro/PhotometricsComponents/CurveView/Model/CalCurve.h"

#include "Common/RegressLib/EditTrans.h"
#include "Common/RegressLib/PolyTrans.h"
#include "Common/RegressLib/RegressCodes.h"
#include "Common/TevUtil/VariantArchive.h"
#include "Spectro/PhotometricsComponents/CurveView/Model/CurveTables.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <vector>

namespace CurveView {

using namespace RegressLib;

namespace {

// The template's curve object as a T (T's class record names it), or null.
template <class T> T* transAs(const CBaseCCTemplate* curve, const RegressLib::CRuntimeClass& record)
{
    // A null template or a template without a curve object ends as null here, and the IsKindOf
    // test is what makes the static_cast valid. Callers use the result as a condition, so a curve
    // object of another class is skipped without an error.
    CBaseTrans* trans = curve ? curve->GetTransObject() : nullptr;
    return trans && trans->IsKindOf(&record) ? static_cast<T*>(trans) : nullptr;
}

} // namespace

// Chop(v) = 0 for -1e-07 < v < 1e-07, else v.
double Chop(double value)
{
    // Both bounds are exclusive: 5e-08 becomes 0, while exactly 1e-07 is kept. A NaN fails both
    // comparisons and is passed on unchanged.
    return value > -kChopLimit && value < kChopLimit ? 0.0 : value;
}

CCalCurve::CCalCurve()
{
    // Builds a template from the member defaults, so that m_template is set before another method
    // runs. XtoY, YtoX and the coefficient methods use it without a null test.
    UpdateTemplate();
}

CCalCurve::~CCalCurve() = default;

CBasePolyTemplate* CCalCurve::PolyTemplate() const
{
    // The downcast is guarded by the run-time class. Most statistics getters rely on the null
    // given for another template class and turn it into kCurveNotAvailable.
    return m_template && m_template->IsKindOf(&CBasePolyTemplate::classCBasePolyTemplate)
               ? static_cast<CBasePolyTemplate*>(m_template.get())
               : nullptr;
}

long CCalCurve::UpdateTemplate()
{
    const RegressLib::CRuntimeClass* wanted = templateClass(m_calibrationType, m_equation);
    // The template object is replaced only when the type and equation call for another class;
    // otherwise the existing one is initialised again. m_template owns the new object, so pointers
    // taken from the old template must not be kept across this call.
    if (!m_template || m_template->GetRuntimeClass() != wanted)
        m_template.reset(static_cast<CBaseCCTemplate*>(wanted->CreateObject()));
    // The table row depends on type and order, and the through-zero flag chooses between the two
    // curve classes of that row. Any non-zero flag counts as set.
    const CurveClass& curve = curveClass(m_calibrationType, m_order);
    m_template->Initialize(m_throughZero ? curve.withZero : curve.withoutZero, xAxisClass(m_xAxisTransform),
                           yAxisClass(m_yAxisTransform));
    // Must follow Initialize, because the curve object asked for here belongs to the curve class
    // just passed in. The test lets the flag reach only a C2Without0 curve.
    if (auto* quadratic = transAs<C2Without0>(m_template.get(), C2Without0::classC2Without0))
        quadratic->SetSolutionFlag(m_selectSolution);
    // The order matters: the statistics fill the working list, the working list fills the
    // template, and only then can the coefficients be computed. PolyTemplate() is used unchecked,
    // so templateClass has to give a class derived from CBasePolyTemplate for type 0.
    if (m_calibrationType == 0) {
        // The stored value goes to the template as it stands: 1 F distribution, else t.
        PolyTemplate()->SetDistributionType(m_distribution);
        BuildReplicateStatistics();
        LoadTemplateStandards();
        return RecomputeCoefficients();
    }
    if (m_order == kThirdOrder) {
        if (auto* cubic = transAs<CEditPoly3>(m_template.get(), CEditPoly3::classCEditPoly3))
            cubic->SetFirstCandidate(m_estimatedSolution);
    }
    // Without standards to fit, the members are the source of the curve: they go into the curve
    // object first, and the recomputation then works from them.
    ApplyCoefficients();
    return RecomputeCoefficients();
}

CalibrationSettings CCalCurve::Settings() const
{
    CalibrationSettings s;
    s.calibrationType = m_calibrationType;
    s.equation = m_equation;
    s.order = m_order;
    s.throughZero = m_throughZero;
    s.xAxisTransform = m_xAxisTransform;
    s.yAxisTransform = m_yAxisTransform;
    s.k0 = m_k0;
    s.k1 = m_k1;
    s.k2 = m_k2;
    s.k3 = m_k3;
    s.distribution = m_distribution;
    s.estimatedSolution = m_estimatedSolution;
    s.selectSolution = short(m_selectSolution);
    s.stats = m_stats;
    return s;
}

long CCalCurve::TakeSettings(const CalibrationSettings& s)
{
    // All codes are checked before the first member is assigned, so a rejected set of settings
    // leaves the curve as it was.
    if (!validCode(s.calibrationType, kCalibrationTypes) || !validCode(s.equation, kEquations) ||
        !validCode(s.order, kOrders) || !validCode(s.xAxisTransform, kTransforms) ||
        !validCode(s.yAxisTransform, kTransforms))
        return kCurveInvalidArgument;
    m_calibrationType = s.calibrationType;
    m_equation = s.equation;
    // The sort key has to follow the equation, since BuildReplicateStatistics looks for replicates
    // only among neighbours: y is the key for equation 1, x otherwise.
    m_raw.SetSortByY(s.equation == 1);
    m_order = s.order;
    m_throughZero = s.throughZero;
    m_xAxisTransform = s.xAxisTransform;
    m_yAxisTransform = s.yAxisTransform;
    m_k0 = s.k0;
    m_k1 = s.k1;
    m_k2 = s.k2;
    m_k3 = s.k3;
    m_distribution = s.distribution;
    m_estimatedSolution = s.estimatedSolution;
    // Settings() makes the opposite cast, so a negative short survives the round trip: -1 is held
    // as 65535 and handed out as -1 again.
    m_selectSolution = static_cast<unsigned short>(s.selectSolution);
    m_stats = s.stats;
    return UpdateTemplate();
}

void CCalCurve::BuildReplicateStatistics()
{
    if (m_calibrationType != 0)
        return;
    // With averaging off the working list takes the raw points as they are, with their own weights
    // and deviations, and replicates stay separate entries.
    if (!m_replicateAveraging) {
        m_working = m_raw;
        return;
    }
    m_working.RemoveAll();
    m_working.SetSortByY(m_raw.IsSortedByY());
    const double *x = nullptr, *y = nullptr;
    const int n = m_raw.GetXY(&x, &y);
    const bool byY = m_equation == 1;
    // The key is the coordinate that replicates share, and the other one is averaged. Everything
    // below is written in these terms and swapped back only when the point is added.
    const double* key = byY ? y : x;
    const double* measured = byY ? x : y;
    for (int first = 0; first < n;) {
        int end = first + 1;
        // Keys are compared with the first key of the run, not with their neighbour, so a run
        // cannot creep along a series of close values. With e for kMatchEpsilon, keys 0, 0.6e and
        // 1.2e give a run of two and a run of one. This needs m_raw sorted by the key.
        while (end < n && std::fabs(key[end] - key[first]) < kMatchEpsilon)
            ++end;
        const int count = end - first;
        double sum = 0.0;
        for (int i = first; i < end; ++i)
            sum += measured[i];
        // For readings 0.10, 0.12 and 0.14 the mean is 0.12, the squares add up to 0.0004 + 0 +
        // 0.0004 = 0.0008, and the deviation is sqrt(0.0008 / 2) = 0.02.
        const double mean = sum / count;
        double squares = 0.0;
        for (int i = first; i < end; ++i)
            squares += (measured[i] - mean) * (measured[i] - mean);
        // standard deviation = sqrt(sum of (value - mean)² / (n - 1)), 0 for a single point
        const double sd = count > 1 ? std::sqrt(squares / (count - 1)) : 0.0;
        // The number of replicates becomes the weight, so a mean of three readings enters the fit
        // with weight 3. Index -1 means that the template does not hold the point yet;
        // LoadTemplateStandards sets the real one.
        if (byY)
            m_working.Add(mean, key[first], double(count), sd, -1);
        else
            m_working.Add(key[first], mean, double(count), sd, -1);
        first = end;
    }
    m_working.Sort();
}

bool CCalCurve::LoadTemplateStandards()
{
    CBasePolyTemplate* poly = PolyTemplate();
    // A template that takes no standards has nothing to load, which counts as success.
    if (!poly)
        return true;
    poly->DeleteAllStandards();
    bool all = true;
    int accepted = 0;
    for (int i = 0; i < m_working.GetCount(); ++i) {
        CData point;
        m_working.GetAt(i, point);
        // The index stored in the working list is the standard's position in the template, not in
        // the list. If the second of three points is refused, the indices become 0, -1 and 1.
        // DeleteStandards and GetZScores depend on this mapping.
        if (poly->AddStandard(point.x, point.y, point.wf) == RL_OK) {
            point.index = accepted++;
        } else {
            point.index = -1;
            all = false;
        }
        m_working.SetAt(i, point);
    }
    return all;
}

long CCalCurve::RecomputeCoefficients()
{
    const int rc = m_template->UpdateWorkingCurve();
    double k3 = 0.0, k2 = 0.0, k1 = 0.0, k0 = 0.0;
    auto* poly = static_cast<CPureBasePolyTemplate*>(m_template.get());
    // The members change only if the update succeeded and the template delivers coefficients;
    // after a failure they keep their earlier values. The caller gets the code of the update.
    if (rc == RL_OK && poly->GetCoefficients(k3, k2, k1, k0)) {
        m_k3 = Chop(k3);
        m_k2 = Chop(k2);
        m_k1 = Chop(k1);
        m_k0 = Chop(k0);
    }
    return rc;
}

void CCalCurve::ApplyCoefficients()
{
    // The order decides which members are used, and order 0 is the straight line. If the
    // template's curve object is not the matching editable class, nothing is passed on. The spline
    // order has no case of its own and falls to the default.
    switch (m_order) {
    case 0:
        if (auto* line = transAs<CEditPoly1>(m_template.get(), CEditPoly1::classCEditPoly1))
            line->SetCoefficients(m_k1, m_k0);
        break;
    case kSecondOrder:
        if (auto* quadratic = transAs<CEditPoly2>(m_template.get(), CEditPoly2::classCEditPoly2))
            quadratic->SetCoefficients(m_k2, m_k1, m_k0);
        break;
    case kThirdOrder:
        if (auto* cubic = transAs<CEditPoly3>(m_template.get(), CEditPoly3::classCEditPoly3))
            cubic->SetCoefficients(m_k3, m_k2, m_k1, m_k0);
        break;
    case kAverageOfTangentsOrder:
        // A straight line through the origin.
        m_k0 = 0.0;
        if (auto* line = transAs<CEditPoly1>(m_template.get(), CEditPoly1::classCEditPoly1))
            line->SetCoefficients(m_k1, 0.0);
        break;
    default:
        break;
    }
}

// ---- standards ----

long CCalCurve::AddStandards(const VARIANT& x, const VARIANT& y, const VARIANT& wf, const VARIANT& sd)
{
    if (m_calibrationType != 0)
        return kCurveNotAvailable;
    return AppendPoints(x, y, wf, sd, true);
}

long CCalCurve::AppendPoints(const VARIANT& x, const VARIANT& y, const VARIANT& wf, const VARIANT& sd,
                             bool fit)
{
    // The list checks every array before it appends anything.
    if (FAILED(m_raw.AddFromVariants(x, y, wf, sd)))
        return kCurveInvalidArgument;
    // Sorting has to come before the statistics, which find replicates only when they lie side by
    // side.
    m_raw.Sort();
    // The host's own weights switch averaging off for good.
    if (wf.vt == (VT_ARRAY | VT_R8))
        m_replicateAveraging = FALSE;
    BuildReplicateStatistics();
    const bool all = LoadTemplateStandards();
    // Without fit the standards are loaded but the coefficients stay as they were, so the caller
    // has to start the computation itself.
    const long rc = fit ? RecomputeCoefficients() : kCurveOk;
    // A refused standard outranks the result of the fit: RL_E_WEIGHT is returned even when the
    // curve was computed from the remaining points. The refused point stays in the lists.
    return all ? rc : long(RL_E_WEIGHT);
}

long CCalCurve::DeleteAllStandards()
{
    if (m_calibrationType != 0)
        return kCurveNotAvailable;
    m_raw.RemoveAll();
    m_working.RemoveAll();
    // The template keeps its own set of standards, so emptying the two lists is not enough. The
    // recomputation then runs on an empty template, and its code is what the caller receives.
    PolyTemplate()->DeleteAllStandards();
    return RecomputeCoefficients();
}

long CCalCurve::DeleteStandards(const VARIANT& x, const VARIANT& y, const VARIANT& wf)
{
    if (m_calibrationType != 0)
        return kCurveNotAvailable;
    Platform::Com::Variant removed;
    if (FAILED(m_working.DeleteFromVariants(x, y, wf, &removed)))
        return kCurveInvalidArgument;
    std::vector<int32_t> gone;
    if (removed.parray && removed.parray->pvData) {
        const auto* indices = static_cast<const int32_t*>(removed.parray->pvData);
        gone.assign(indices, indices + removed.parray->rgsabound[0].cElements);
    }
    // Points with index -1 were refused by the template, so there is nothing to delete there for
    // them.
    gone.erase(std::remove(gone.begin(), gone.end(), -1), gone.end());
    // From the back, so that each index still names its standard; the template closes each gap,
    // and the points behind it move down in the working list as well.
    std::sort(gone.begin(), gone.end(), std::greater<>());
    CBasePolyTemplate* poly = PolyTemplate();
    // Example with template positions 0 to 4 and 3 and 1 to be removed: deleting 3 turns 4 into 3,
    // then deleting 1 turns 2 into 1 and 3 into 2. The remaining points carry 0, 1 and 2, as in
    // the template.
    for (int32_t index : gone) {
        poly->DeleteStandard(index);
        for (int i = 0; i < m_working.GetCount(); ++i) {
            CData point;
            m_working.GetAt(i, point);
            if (point.index > index) {
                --point.index;
                m_working.SetAt(i, point);
            }
        }
    }
    return RecomputeCoefficients();
}

long CCalCurve::GetNumStandards(long* count)
{
    *count = m_raw.GetCount();
    return kCurveOk;
}

long CCalCurve::GetStandards(VARIANT* x, VARIANT* y, VARIANT* wf, VARIANT* sd)
{
    if (m_calibrationType != 0)
        return kCurveNotAvailable;
    m_raw.ToVariants(x, y, wf, sd, nullptr);
    return kCurveOk;
}

long CCalCurve::GetReplicateInfo(VARIANT* x, VARIANT* y, VARIANT* wf, VARIANT* sd) const
{
    if (m_calibrationType != 0)
        return kCurveNotAvailable;
    // Reads the working list, where GetStandards reads the raw one. With averaging on, each entry
    // is a group of replicates, wf its size and sd its spread.
    m_working.ToVariants(x, y, wf, sd, nullptr);
    return kCurveOk;
}

// ---- setters: an unchanged value answers 0 and rebuilds nothing ----

long CCalCurve::SetCalibrationType(short type)
{
    if (!validCode(type, kCalibrationTypes))
        return kCurveInvalidArgument;
    if (type == m_calibrationType)
        return kCurveOk;
    m_calibrationType = type;
    // Entered coefficients replace the standards, so switching back to type 0 starts with empty
    // lists. The members m_k0 to m_k3 are kept, and UpdateTemplate uses them as the first entered
    // curve.
    if (type == 1) {
        m_raw.RemoveAll();
        m_working.RemoveAll();
    }
    return UpdateTemplate();
}

long CCalCurve::SetEquation(short value)
{
    if (!validCode(value, kEquations))
        return kCurveInvalidArgument;
    if (value == m_equation)
        return kCurveOk;
    m_equation = value;
    // Replicates of one key value lie next to each other.
    m_raw.SetSortByY(value == 1);
    return UpdateTemplate();
}

long CCalCurve::SetOrder(short value)
{
    if (!validCode(value, kOrders))
        return kCurveInvalidArgument;
    if (value == m_order)
        return kCurveOk;
    if (m_calibrationType == 1 && (m_order == kSplineOrder || m_order == kAverageOfTangentsOrder))
        return kCurveNotAvailable;
    m_order = value;
    return UpdateTemplate();
}

long CCalCurve::SetThroughZero(long flag)
{
    if (flag == m_throughZero)
        return kCurveOk;
    m_throughZero = flag;
    return UpdateTemplate();
}

long CCalCurve::SetXAxisTransform(short code)
{
    if (!validCode(code, kTransforms))
        return kCurveInvalidArgument;
    if (code == m_xAxisTransform)
        return kCurveOk;
    m_xAxisTransform = code;
    return UpdateTemplate();
}

long CCalCurve::SetYAxisTransform(short code)
{
    if (!validCode(code, kTransforms))
        return kCurveInvalidArgument;
    if (code == m_yAxisTransform)
        return kCurveOk;
    m_yAxisTransform = code;
    return UpdateTemplate();
}

long CCalCurve::SetSelectSolution(short value)
{
    if (static_cast<unsigned short>(value) == m_selectSolution)
        return kCurveOk;
    m_selectSolution = static_cast<unsigned short>(value);
    // The choice of solution matters only for the second order. For other orders it is just
    // stored, and the next UpdateTemplate that meets a C2Without0 curve applies it.
    return m_order == kSecondOrder ? UpdateTemplate() : kCurveOk;
}

long CCalCurve::SetEstimatedSolution(double value)
{
    if (!usable(value))
        return kCurveInvalidArgument;
    m_estimatedSolution = value;
    // Only an entered cubic uses the estimate; otherwise it waits in the member for a later
    // UpdateTemplate.
    return m_order == kThirdOrder && m_calibrationType == 1 ? UpdateTemplate() : kCurveOk;
}

long CCalCurve::SetDistribution(short value)
{
    if (value == m_distribution)
        return kCurveOk;
    m_distribution = value;
    // The same mapping as UpdateTemplate: the stored value as it stands.
    if (CBasePolyTemplate* poly = PolyTemplate())
        poly->SetDistributionType(m_distribution);
    return RecomputeCoefficients();
}

long CCalCurve::SetStats(long flags)
{
    m_stats = flags;
    return kCurveOk;
}

long CCalCurve::ApplyAfterSet()
{
    // The setters store their member first, because ApplyCoefficients sends the whole set for the
    // order and not just the changed value. The recomputation reads the set back through Chop, so
    // an entered 5e-08 can end up as 0.
    ApplyCoefficients();
    return RecomputeCoefficients();
}

long CCalCurve::SetK0(const double* value)
{
    if (!value || !usable(*value))
        return kCurveInvalidArgument;
    // The average of tangents is a line through the origin: its K0 is always 0.
    if (m_calibrationType != 1 || m_order == kSplineOrder || m_order == kAverageOfTangentsOrder)
        return kCurveNotAvailable;
    m_k0 = *value;
    return ApplyAfterSet();
}

long CCalCurve::SetK1(const double* value)
{
    if (!value || !usable(*value))
        return kCurveInvalidArgument;
    if (m_calibrationType != 1 || m_order == kSplineOrder)
        return kCurveNotAvailable;
    m_k1 = *value;
    return ApplyAfterSet();
}

long CCalCurve::SetK2(const double* value)
{
    if (!value || !usable(*value))
        return kCurveInvalidArgument;
    if (m_calibrationType != 1 || m_order == kSplineOrder)
        return kCurveNotAvailable;
    m_k2 = *value;
    // A straight line has no quadratic term, so there the value is stored without touching the
    // template.
    return m_order == kSecondOrder || m_order == kThirdOrder ? ApplyAfterSet() : kCurveOk;
}

long CCalCurve::SetK3(const double* value)
{
    if (!value || !usable(*value))
        return kCurveInvalidArgument;
    if (m_calibrationType != 1 || m_order == kSplineOrder)
        return kCurveNotAvailable;
    m_k3 = *value;
    if (m_order == kThirdOrder)
        ApplyAfterSet();
    return kCurveOk;
}

long CCalCurve::SetCoefficients(const VARIANT* coefficients)
{
    const double* values = nullptr;
    int count = 0;
    if (!coefficients || !doubleVector(*coefficients, values, count) ||
        !std::all_of(values, values + count, usable))
        return kCurveInvalidArgument;
    if (m_calibrationType != 1 || m_order == kSplineOrder)
        return kCurveNotAvailable;
    // An array that is too short is refused before any member changes, while surplus elements are
    // ignored. The switch below relies on this count to cover the highest element it reads.
    if (count < curveClass(1, m_order).coefficientCount)
        return kCurveNotAvailable;
    // Element i holds the coefficient of power i, and the cases fall through from the highest. For
    // the third order, {1, 2, 0.5, 0.1} sets K3 = 0.1, K2 = 0.5, K1 = 2 and K0 = 1.
    switch (m_order) {
    case kThirdOrder:
        m_k3 = values[3];
        [[fallthrough]];
    case kSecondOrder:
        m_k2 = values[2];
        [[fallthrough]];
    case 0:
        m_k1 = values[1];
        m_k0 = values[0];
        break;
    case kAverageOfTangentsOrder:
        // Its row counts no coefficients: K1 is read when the array has it.
        m_k0 = 0.0;
        if (count > 1)
            m_k1 = values[1];
        break;
    default:
        break;
    }
    return ApplyAfterSet();
}

// ---- plain getters ----

long CCalCurve::GetCalibrationType(short* value) const
{
    *value = m_calibrationType;
    return kCurveOk;
}

long CCalCurve::GetDistribution(short* value) const
{
    if (m_calibrationType != 0)
        return kCurveNotAvailable;
    *value = m_distribution;
    return kCurveOk;
}

long CCalCurve::GetEquation(short* value) const
{
    *value = m_equation;
    return kCurveOk;
}

long CCalCurve::GetOrder(short* value) const
{
    *value = m_order;
    return kCurveOk;
}

long CCalCurve::GetSelectSolution(short* value) const
{
    *value = static_cast<short>(m_selectSolution);
    return kCurveOk;
}

long CCalCurve::GetXAxisTransform(short* value) const
{
    *value = m_xAxisTransform;
    return kCurveOk;
}

long CCalCurve::GetYAxisTransform(short* value) const
{
    *value = m_yAxisTransform;
    return kCurveOk;
}

long CCalCurve::GetThroughZero(long* value) const
{
    *value = m_throughZero;
    return kCurveOk;
}

long CCalCurve::GetStats(long* value) const
{
    *value = m_stats;
    return kCurveOk;
}

long CCalCurve::GetEstimatedSolution(double* value) const
{
    *value = m_estimatedSolution;
    return kCurveOk;
}

// ---- coefficients ----

long CCalCurve::GetCoefficients(VARIANT* coefficients)
{
    if (m_order == kSplineOrder)
        return kCurveNotAvailable;
    double k[4] = {};
    auto* poly = static_cast<CPureBasePolyTemplate*>(m_template.get());
    if (poly->GetCoefficients(k[3], k[2], k[1], k[0]) != 1)
        return kCurveNoCoefficients;
    for (double& v : k)
        v = Chop(v);
    // The array starts with K0 and is as long as the table row for the order says, so a caller
    // must not expect four elements.
    TevUtil::CVariant::CreateSafeArrayVariant(*coefficients, k,
                                              curveClass(m_calibrationType, m_order).coefficientCount);
    // Reading also refreshes all four members, so a later Settings() reports these chopped values.
    // Coefficient() leaves the members alone.
    m_k0 = k[0];
    m_k1 = k[1];
    m_k2 = k[2];
    m_k3 = k[3];
    return kCurveOk;
}

long CCalCurve::Coefficient(int which, double* value) const
{
    if (m_order == kSplineOrder)
        return kCurveNotAvailable;
    double k[4] = {};
    auto* poly = static_cast<CPureBasePolyTemplate*>(m_template.get());
    // The value comes from the template, not from the members, so it belongs to the curve in use.
    // The argument order is K3 first, while k is indexed by power; which must therefore be 0 to 3.
    if (poly->GetCoefficients(k[3], k[2], k[1], k[0]) != 1)
        return kCurveNoCoefficients;
    *value = Chop(k[which]);
    return kCurveOk;
}

long CCalCurve::GetK0(double* value) const
{
    return Coefficient(0, value);
}

long CCalCurve::GetK1(double* value) const
{
    return Coefficient(1, value);
}

long CCalCurve::GetK2(double* value) const
{
    return Coefficient(2, value);
}

long CCalCurve::GetK3(double* value) const
{
    return Coefficient(3, value);
}

// ---- statistics ----

long CCalCurve::GetBasicStandardDeviation(double* value) const
{
    const CBasePolyTemplate* poly = PolyTemplate();
    return poly ? poly->GetStandardDeviationofErros(1, value) : kCurveNotAvailable;
}

long CCalCurve::GetEstStdDevOfError(double* value) const
{
    const CBasePolyTemplate* poly = PolyTemplate();
    return poly ? poly->GetStandardDeviationofErros(2, value) : kCurveNotAvailable;
}

long CCalCurve::GetCorrelationCoefficient(double* value) const
{
    const CBasePolyTemplate* poly = PolyTemplate();
    return poly ? poly->GetCorrelationCoef_Trn(value) : kCurveNotAvailable;
}

long CCalCurve::GetMVCorrelation(double* value) const
{
    const CBasePolyTemplate* poly = PolyTemplate();
    return poly ? poly->GetFitness_Trn(value) : kCurveNotAvailable;
}

long CCalCurve::GetSumofSquaresofErrors(double* value) const
{
    const CBasePolyTemplate* poly = PolyTemplate();
    return poly ? poly->GetSumofSquaresofErrors(value) : kCurveNotAvailable;
}

long CCalCurve::GetChiSquare(double* value) const
{
    *value = 0.0;
    const int n = m_working.GetCount();
    if (n == 0)
        return kCurveChiSquareUndefined;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        double x = 0.0, y = 0.0;
        m_working.GetPoint(i, &x, &y);
        double observed = y, expected = 0.0;
        long rc = kCurveOk;
        // The expected value is computed in the direction of the equation: y from x for equation
        // 0, otherwise x from y, with the measured x as the observed value.
        if (m_equation == 0) {
            rc = XtoY(x, &expected);
        } else {
            observed = x;
            rc = YtoX(y, &expected);
        }
        if (rc != kCurveOk)
            return rc;
        // The expected value is the divisor of the term, so one close to zero makes the whole sum
        // undefined. The output stays at the 0 set at the start.
        if (std::fabs(expected) <= kMatchEpsilon)
            return kCurveChiSquareUndefined;
        // An observed 0.52 against an expected 0.50 adds 0.02² / 0.50 = 0.0008. The points come
        // from the working list, so averaged replicates add one term together.
        sum += (observed - expected) * (observed - expected) / expected;
    }
    *value = sum;
    return kCurveOk;
}

long CCalCurve::GetZScores(long kind, VARIANT* x, VARIANT* y, VARIANT* wf, VARIANT* z) const
{
    const CBasePolyTemplate* poly = PolyTemplate();
    if (!poly)
        return kCurveNotAvailable;
    m_working.ToVariants(x, y, wf, nullptr, nullptr);
    const int n = m_working.GetCount();
    std::vector<double> scores(size_t(n), 0.0);
    const int32_t* indices = nullptr;
    // The template is asked by its own index, which differs from the list position as soon as a
    // point has been refused.
    m_working.GetArrays(nullptr, nullptr, nullptr, nullptr, &indices);
    long rc = kCurveOk;
    // Stops at the first failure. The array is still delivered with its full length, the scores
    // not reached being 0, so the return code has to be checked before the scores are used.
    for (int i = 0; i < n && rc == kCurveOk; ++i)
        rc = poly->GetZScoreofErrors(int(kind), indices[i], &scores[size_t(i)]);
    TevUtil::CVariant::CreateSafeArrayVariant(*z, scores.data(), n);
    return rc;
}

long CCalCurve::Get95Confidence(double value, double* upper, double* lower) const
{
    const CBasePolyTemplate* poly = PolyTemplate();
    return poly ? poly->Get95Confidence(value, upper, lower) : kCurveNotAvailable;
}

long CCalCurve::GetErrorPrediction(double value, double* upper, double* lower) const
{
    const CBasePolyTemplate* poly = PolyTemplate();
    return poly ? poly->GetErrorPrediction(value, upper, lower) : kCurveNotAvailable;
}

long CCalCurve::GetDetectionLimit(short method, short varianceMethod, double* limit,
                                  double userConstant) const
{
    const CBasePolyTemplate* poly = PolyTemplate();
    return poly ? poly->GetDetectionLimit(method, varianceMethod, limit, userConstant) : kCurveNotAvailable;
}

long CCalCurve::GetQuantitationLimit(short method, short varianceMethod, double* limit,
                                     double userConstant) const
{
    const CBasePolyTemplate* poly = PolyTemplate();
    return poly ? poly->GetQuantitationLimit(method, varianceMethod, limit, userConstant)
                : kCurveNotAvailable;
}

long CCalCurve::GetDetectionLimitDeviation(short varianceMethod, double* deviation) const
{
    const CBasePolyTemplate* poly = PolyTemplate();
    return poly ? poly->GetDetectionLimitDeviation(varianceMethod, deviation) : kCurveNotAvailable;
}

long CCalCurve::XtoY(double x, double* y) const
{
    return m_template->XtoY(x, y);
}

long CCalCurve::YtoX(double y, double* x) const
{
    return m_template->YtoX(y, x);
}

long CCalCurve::IsWorkingCurveValid() const
{
    // The return value is the answer itself, 1 or 0, and not a result code as in the neighbouring
    // methods.
    return m_template->IsWorkingCurveValid() ? 1 : 0;
}

long CCalCurve::IsIntervalValid() const
{
    const CBasePolyTemplate* poly = PolyTemplate();
    // The answer shares the return value with kCurveNotAvailable, given when the template has no
    // intervals to offer, so it must not be read as a plain yes or no.
    if (!poly)
        return kCurveNotAvailable;
    return poly->IsIntervalsValid() ? 1 : 0;
}

} // namespace CurveView
