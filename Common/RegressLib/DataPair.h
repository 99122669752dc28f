// One point of a calibration curve: concentration x, signal y, weight and the curve's fitted value.
#pragma once

#include "Platform/Base/Export.h"

#include <vector>

namespace RegressLib {

class ORVEXA_EXPORT CDataPair {
public:
    CDataPair() = default;
    CDataPair(double x, double y, double weight) : m_x(x), m_y(y), m_weight(weight) {}

    void SetDataInfo(double x, double y, double weight)
    {
        m_x = x;
        m_y = y;
        m_weight = weight;
    }
    void SetDataInfo(double x, double y, double weight, double fitted)
    {
        SetDataInfo(x, y, weight);
        m_fitted = fitted;
    }
    void GetDataInfo(double& x, double& y, double& weight) const
    {
        x = m_x;
        y = m_y;
        weight = m_weight;
    }
    void GetDataInfo(double& x, double& y, double& weight, double& fitted) const
    {
        GetDataInfo(x, y, weight);
        fitted = m_fitted;
    }

    double x() const { return m_x; }
    double y() const { return m_y; }
    double weight() const { return m_weight; }
    double fitted() const { return m_fitted; }
    void setFitted(double fitted) { m_fitted = fitted; }

private:
    double m_x = 0.0;
    double m_y = 0.0;
    double m_weight = 1.0;
    double m_fitted = 0.0; // 0 until a curve sets it
};

// The standards of a curve, in the order they were added.
using CDataPairList = std::vector<CDataPair>;

} // namespace RegressLib
