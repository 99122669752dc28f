// Small helpers shared by the regresslib tests.
#pragma once

#include "Common/RegressLib/RegressLib.h"

#include <initializer_list>
#include <memory>

namespace RegressLibTest {

struct Point {
    double x, y, w = 1.0;
};

inline RegressLib::CDataPairList Pairs(std::initializer_list<Point> points)
{
    RegressLib::CDataPairList list;
    for (const Point& p : points)
        list.emplace_back(p.x, p.y, p.w);
    return list;
}

// A fitted template of type T over the points, with linear axes unless told otherwise.
template <typename T = RegressLib::CNormalPolyTemplate>
std::unique_ptr<T>
Curve(const RegressLib::CRuntimeClass* solution, std::initializer_list<Point> points,
      const RegressLib::CRuntimeClass* xAxis = &RegressLib::CLinearCCXAxis::classCLinearCCXAxis,
      const RegressLib::CRuntimeClass* yAxis = &RegressLib::CLinearCCYAxis::classCLinearCCYAxis)
{
    auto curve = std::make_unique<T>();
    curve->Initialize(solution, xAxis, yAxis);
    for (const Point& p : points)
        curve->AddStandard(p.x, p.y, p.w);
    return curve;
}

} // namespace RegressLibTest
