/*
 * Turns small integer codes into the regression classes that make up a curve, by plain lookup in
 * constant tables. Each lookup takes codes that the caller has already range-checked, for instance
 * with validCode, because an index outside a table would read past its end. The tables hold
 * pointers to runtime class descriptors and create no objects, so the results stay valid for the
 * whole run and are never freed.
 */
#include "Spectro/PhotometricsComponents/CurveView/Model/CurveTables.h"

#include "Common/RegressLib/Axes.h"
#include "Common/RegressLib/EditTrans.h"
#include "Common/RegressLib/PolyTrans.h"
#include "Common/RegressLib/SplineTrans.h"
#include "Common/RegressLib/Templates.h"

namespace CurveView {

namespace {

using namespace RegressLib;

const RegressLib::CRuntimeClass* const kTemplates[kCalibrationTypes][kEquations] = {
    {&CNormalPolyTemplate::classCNormalPolyTemplate, &CRevPolyTemplate::classCRevPolyTemplate},
    {&CNormalEditTemplate::classCNormalEditTemplate, &CRevEditTemplate::classCRevEditTemplate},
};

// Rows are calibration types, columns are orders. Type 0 with order 1 gives C2With0 or C2Without0
// and 3 coefficients. Where both pointers name the same class, zero interception does not change
// the class chosen. A count of 0 means the entry offers no coefficient list.
const CurveClass kCurves[kCalibrationTypes][kOrders] = {
    {
        {&C1With0::classC1With0, &C1Without0::classC1Without0, 2},
        {&C2With0::classC2With0, &C2Without0::classC2Without0, 3},
        {&C3With0::classC3With0, &C3Without0::classC3Without0, 4},
        {&CSplineWith0::classCSplineWith0, &CSplineTrans::classCSplineTrans, 0},
        {&CAverageofTangents::classCAverageofTangents, &CAverageofTangents::classCAverageofTangents, 2},
    },
    {
        {&CEditPoly1::classCEditPoly1, &CEditPoly1::classCEditPoly1, 2},
        {&CEditPoly2::classCEditPoly2, &CEditPoly2::classCEditPoly2, 3},
        {&CEditPoly3::classCEditPoly3, &CEditPoly3::classCEditPoly3, 4},
        {&CEditPoly1::classCEditPoly1, &CEditPoly1::classCEditPoly1, 0},
        {&CEditPoly1::classCEditPoly1, &CEditPoly1::classCEditPoly1, 0},
    },
};

const RegressLib::CRuntimeClass* const kXAxes[kTransforms] = {
    &CLinearCCXAxis::classCLinearCCXAxis,
    &CLogCCXAxis::classCLogCCXAxis,
    &CSqrtCCXAxis::classCSqrtCCXAxis,
    &CInverseCCXAxis::classCInverseCCXAxis,
    &CSqrdInverseCCXAxis::classCSqrdInverseCCXAxis,
};

// The Y-axis classes of the same transforms (an X-axis class does not fit the Y slot).
const RegressLib::CRuntimeClass* const kYAxes[kTransforms] = {
    &CLinearCCYAxis::classCLinearCCYAxis,
    &CLogCCYAxis::classCLogCCYAxis,
    &CSqrtCCYAxis::classCSqrtCCYAxis,
    &CInverseCCYAxis::classCInverseCCYAxis,
    &CSqrdInverseCCYAxis::classCSqrdInverseCCYAxis,
};

} // namespace

// Row first, then column: (0, 1) gives CRevPolyTemplate, while (1, 0) gives CNormalEditTemplate.
const RegressLib::CRuntimeClass* templateClass(int calibrationType, int equation)
{
    return kTemplates[calibrationType][equation];
}

const CurveClass& curveClass(int calibrationType, int order)
{
    return kCurves[calibrationType][order];
}

const RegressLib::CRuntimeClass* xAxisClass(int code)
{
    return kXAxes[code];
}

const RegressLib::CRuntimeClass* yAxisClass(int code)
{
    return kYAxes[code];
}

} // namespace CurveView
