// Solutions of a working curve in transformed units (tX, tY): the weighted least-squares
// polynomials of order 1 to 3 with and without a constant term, their forward and inverse
// evaluation and their detection limits.
#pragma once

#include "Common/RegressLib/DataPair.h"
#include "Common/RegressLib/RegressCodes.h"
#include "Common/RegressLib/RuntimeClass.h"

namespace RegressLib {

// The abstract solution of a working curve.
class ORVEXA_EXPORT CBaseTrans : public CObject {
    REGRESS_DECLARE_DYNAMIC(CBaseTrans)
public:
    virtual int tYtotX(double tY, double* tX) const = 0; // inverse evaluation
    virtual int tXtotY(double tX, double* tY) const = 0; // forward evaluation
    virtual int Create() = 0;
    virtual int IsWorkingCurveValid() const { return m_valid; }
    virtual void InitNonPersistentParameters() { m_valid = 0; }

protected:
    int m_valid = 0; // set once the solution has been created successfully
};

// A fitted polynomial c3·tX³ + c2·tX² + c1·tX + c0.
//
// A fitted coefficient whose term, over the standards' range of tX, stays below DBL_EPSILON of the
// curve's largest term is rounding noise and is stored as exactly 0; an off-diagonal entry of the
// inverse normal matrix whose correlation is below DBL_EPSILON likewise. Until a fit succeeds, and
// after one failed, every evaluation answers the failure (RL_E_CURVE_INVALID before any fit).
class ORVEXA_EXPORT CPolyTrans : public CBaseTrans {
    REGRESS_DECLARE_DYNAMIC(CPolyTrans)
public:
    // Fitted solutions are created by CreateTransObject; this one does nothing.
    int Create() override { return 1; }
    // Clears the flags, the coefficients and the standards' ranges (the inverse matrix stays).
    void InitNonPersistentParameters() override;

    // 1 and the coefficients when fitted, else 0 and four zeros.
    virtual int GetPolyCoefs(double& c3, double& c2, double& c1, double& c0) const;
    // Fits the solution to the (transformed) standards.
    virtual int CreateTransObject(const CDataPairList& standards) = 0;
    virtual int ExecuteRegression(const CDataPairList& standards);
    virtual int ExecuteRegressionWith0(const CDataPairList& standards);

    // (XᵀWX)⁻¹ of the last fit, 4 × 4 row-major, index = power of tX; zero rows and columns for
    // powers that were not fitted.
    const double* GetInverseMatrix() const { return m_inverse; }
    // Whether the solution's last fit left an inverse normal matrix (splines and the average of
    // tangents have none).
    bool HasInverseMatrix() const { return m_inverseValid; }
    // Number of fitted parameters, which the statistics subtract from the number of standards.
    int GetRestriction() const { return m_restriction; }
    int GetOrder() const { return m_order; }

    // Extremes of the transformed standards recorded by orders 2 and 3.
    void SetMinMaxInfo(const CDataPairList& standards);
    double GetMaxX() const { return m_maxX; }
    double GetMinX() const { return m_minX; }
    double GetMaxY() const { return m_maxY; }
    double GetMinY() const { return m_minY; }

    // Counts of distinct values; values closer than FLT_MIN count as one, and the NonZero forms
    // skip values within FLT_MIN of zero.
    static int GetNoOfDifXValues(const CDataPairList& standards);
    static int GetNoOfDifYValues(const CDataPairList& standards);
    static int GetNoOfNonZeroDifXValues(const CDataPairList& standards);
    static int GetNoOfNonZeroDifYValues(const CDataPairList& standards);

protected:
    CPolyTrans() = default;

    // Weighted least squares, solved so that its accuracy does not depend on the units of x, y or
    // the weights (scaled by powers of two, then Householder QR). RL_E_TOO_FEW for too few points
    // or a rank-deficient system (judged against the problem's own scale), RL_E_WEIGHT for a
    // negative weight, RL_E_OUT_OF_RANGE for non-finite values or a curve whose coefficients or
    // inverse normal matrix do not fit in a double. A standard of weight 0 takes no part.
    int Regression(int n, const double* x, const double* y, const double* w);
    // The same without a constant term (the curve passes through zero).
    int RegressionWith0(int n, const double* x, const double* y, const double* w);
    // RL_E_OUT_OF_RANGE for a non-finite x, y or weight, RL_E_WEIGHT for a negative weight.
    static int CheckStandards(const CDataPairList& standards);

    void ClearFlags();
    void SetFlags();
    // Records a failed fit: the coefficients are cleared and every evaluation answers rc.
    int Failed(int rc);
    // RL_OK once fitted; otherwise what the last fit failed with (RL_E_CURVE_INVALID before any).
    int Evaluable() const { return m_valid ? RL_OK : m_lastError; }

    int m_lastError = RL_E_CURVE_INVALID;
    int m_coefsValid = 0;
    double m_c[4] = {0.0, 0.0, 0.0, 0.0}; // c0..c3, ascending power
    double m_inverse[16] = {};
    bool m_inverseValid = false;
    int m_order = 1;
    int m_restriction = 0;
    double m_maxX = 0.0, m_minX = 0.0, m_maxY = 0.0, m_minY = 0.0;

private:
    int Solve(int n, const double* x, const double* y, const double* w, int first);
    int RunRegression(const CDataPairList& standards, bool withConstant);
};

// Common base of the polynomial solutions: forward evaluation and the fit.
class ORVEXA_EXPORT CNormalPolyTrans : public CPolyTrans {
    REGRESS_DECLARE_DYNAMIC(CNormalPolyTrans)
public:
    int tXtotY(double tX, double* tY) const override;
    // The tX at which the curve has moved by delta from its value at zero, in its rising or
    // falling direction. RL_E_NOT_SUPPORTED for solutions without a detection limit.
    virtual int GetDetectionLimit(double delta, double* tX) const;
    int CreateTransObject(const CDataPairList& standards) override;

protected:
    CNormalPolyTrans() = default;
    // Order, number of fitted parameters and whether the constant term is fitted.
    void Configure(int order, bool withConstant);
    bool m_withConstant = true;
};

class ORVEXA_EXPORT C1Without0 : public CNormalPolyTrans {
    REGRESS_DECLARE_DYNCREATE(C1Without0)
public:
    C1Without0() { Configure(1, true); }
    int tYtotX(double tY, double* tX) const override; // tX = (tY - c0) / c1
    int GetDetectionLimit(double delta, double* tX) const override;
};

class ORVEXA_EXPORT C1With0 : public C1Without0 {
    REGRESS_DECLARE_DYNCREATE(C1With0)
public:
    C1With0() { Configure(1, false); }
};

// Second order; the solution flag chooses between two roots in the standards' X range (low byte)
// or outside it (high byte): 1 refuses, 2 takes the smaller root, 4 the larger.
class ORVEXA_EXPORT C2Without0 : public CNormalPolyTrans {
    REGRESS_DECLARE_DYNCREATE(C2Without0)
public:
    C2Without0() { Configure(2, true); }
    int tYtotX(double tY, double* tX) const override;
    int GetDetectionLimit(double delta, double* tX) const override;
    void SetSolutionFlag(unsigned short flag) { m_solutionFlag = flag; }
    unsigned short GetSolutionFlag() const { return m_solutionFlag; }

    static constexpr unsigned char kRefuse = 1, kSmaller = 2, kLarger = 4;

private:
    unsigned short m_solutionFlag = 0x0102;
};

class ORVEXA_EXPORT C2With0 : public C2Without0 {
    REGRESS_DECLARE_DYNCREATE(C2With0)
public:
    C2With0() { Configure(2, false); }
};

// Third order, inverted by Newton's method started on the monotone segment of the standards' range
// that holds the signal.
class ORVEXA_EXPORT C3Without0 : public CNormalPolyTrans {
    REGRESS_DECLARE_DYNCREATE(C3Without0)
public:
    C3Without0() { Configure(3, true); }
    int CreateTransObject(const CDataPairList& standards) override;
    int tYtotX(double tY, double* tX) const override;
    int GetDetectionLimit(double delta, double* tX) const override;
    virtual int Get3rdOrderSolution(double x0, double tY, double* tX) const;
    // The abscissas of the extreme points; answers their number (0, 1 or 2).
    int GetPoles(double* p1, double* p2) const;
    // First i with tY between values[i] and values[i + 1] (either order, bounds included), or -1.
    static int FindGoodIndex(int count, double tY, const double* values);

private:
    void PrepareInverse();
    struct Inverse {
        int rc = RL_OK;              // failure of evaluating the curve at the points below
        double yLo = 0.0, yHi = 0.0; // the curve at the ends of the standards' range
        int count = 0;               // 0, or 3 or 4 ends of monotone segments when the curve turns inside
        double xs[4] = {}, values[4] = {};
    } m_inverseTable;
};

class ORVEXA_EXPORT C3With0 : public C3Without0 {
    REGRESS_DECLARE_DYNCREATE(C3With0)
public:
    C3With0() { Configure(3, false); }
};

} // namespace RegressLib
