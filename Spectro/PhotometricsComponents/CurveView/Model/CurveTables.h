// Which regression classes make a calibration curve: one constant table each for the template (by
// calibration type and equation), the curve (by type, order and zero interception) and the axis
// transforms (by code).
#pragma once

#include "Common/RegressLib/RuntimeClass.h"

namespace CurveView {

inline constexpr int kCalibrationTypes = 2; // 0 fitted to standards, 1 given by coefficients
inline constexpr int kEquations = 2;        // 0 y = f(x), 1 x = f(y)
inline constexpr int kOrders = 5;           // first, second, third order, spline, average of tangents
inline constexpr int kTransforms = 5;       // linear, log, square root, inverse, inverse squared

inline constexpr int kSplineOrder = 3;
inline constexpr int kAverageOfTangentsOrder = 4;
inline constexpr int kThirdOrder = 2;
inline constexpr int kSecondOrder = 1;

struct CurveClass {
    const RegressLib::CRuntimeClass* withZero;
    const RegressLib::CRuntimeClass* withoutZero;
    int coefficientCount;
};

const RegressLib::CRuntimeClass* templateClass(int calibrationType, int equation);
const CurveClass& curveClass(int calibrationType, int order);
const RegressLib::CRuntimeClass* xAxisClass(int code);
const RegressLib::CRuntimeClass* yAxisClass(int code);

inline bool validCode(int value, int count)
{
    return value >= 0 && value < count;
}

} // namespace CurveView
