// Working curves that are not fitted polynomials: a natural cubic spline through the standards
// and the average of the standards' tangents y/x.
#pragma once

#include "Common/RegressLib/PolyTrans.h"

#include <cfloat>
#include <vector>

namespace RegressLib {

// Natural cubic spline (second derivative 0 at both ends) through the standards, which need
// distinct x values; inverted by Newton's method.
class ORVEXA_EXPORT CSplineTrans : public CNormalPolyTrans {
    REGRESS_DECLARE_DYNCREATE(CSplineTrans)
public:
    CSplineTrans();
    int CreateTransObject(const CDataPairList& standards) override;
    int tXtotY(double tX, double* tY) const override;
    int tYtotX(double tY, double* tX) const override;
    // A spline has no coefficients: answers 0 and four zeros.
    int GetPolyCoefs(double& c3, double& c2, double& c1, double& c0) const override;
    void InitNonPersistentParameters() override;

    int fx(double tX, double* tY) const { return tXtotY(tX, tY); }
    int dfx(double tX, double* slope) const;
    // Second derivatives of the interior knots from the tridiagonal system; the ends stay 0.
    int SolveMatrix();
    void CleanUpXY2ndDerivativeData();
    // Sorts the knots by ascending x, each y moving with its x.
    void Sort();

    int GetNoOfKnots() const { return static_cast<int>(m_x.size()); }
    const std::vector<double>& GetKnotsX() const { return m_x; }
    const std::vector<double>& GetKnotsY() const { return m_y; }
    const std::vector<double>& Get2ndDerivatives() const { return m_y2; }

    static constexpr int kMaxPasses = 101;
    static constexpr double kRelativeStep = 4.0 * DBL_EPSILON; // Newton stops once |Δx| <= this · |x|

protected:
    // Takes the knots (any order), sorts and solves; RL_OK or the failure with nothing kept.
    int BuildSpline(std::vector<double> x, std::vector<double> y);
    // Index of the interval [lo, lo + 1] used for tX (the end intervals extend outwards).
    int Interval(double tX) const;
    // Value and slope at tX, and the size of the terms that make up the value (the scale of its
    // rounding noise), from one search of the interval.
    void Evaluate(double tX, double* value, double* slope, double* magnitude) const;

    std::vector<double> m_x, m_y, m_y2; // knots and second derivatives
};

// The same spline with the origin as an extra knot when no standard lies at x = 0.
class ORVEXA_EXPORT CSplineWith0 : public CSplineTrans {
    REGRESS_DECLARE_DYNCREATE(CSplineWith0)
public:
    int CreateTransObject(const CDataPairList& standards) override;
};

// A line through the origin whose slope is the weighted mean of the standards' slopes:
// c1 = Σ(w·y/x) / Σw.
class ORVEXA_EXPORT CAverageofTangents : public CNormalPolyTrans {
    REGRESS_DECLARE_DYNCREATE(CAverageofTangents)
public:
    CAverageofTangents();
    int CreateTransObject(const CDataPairList& standards) override;
    int tYtotX(double tY, double* tX) const override; // tX = tY / c1

    static int GetAverageSlopeofStandards(const CDataPairList& standards, double* slope);
    static int CheckNegativeWeight(const CDataPairList& standards); // 1 when every weight > 0
    static int CheckXValues(const CDataPairList& standards);        // 1 when every |x| >= FLT_MIN
};

} // namespace RegressLib
