// Solutions given directly instead of fitted: a single standard through zero, a K factor
// (concentration = K1·signal + K0) and polynomial coefficients typed in by the user.
//
// Until Create has succeeded these solutions evaluate nothing: both directions answer
// RL_E_CURVE_INVALID.
#pragma once

#include "Common/RegressLib/PolyTrans.h"
#include "Common/RegressLib/Polynomials.h"

#include <memory>

namespace RegressLib {

// tY = factor·tX with factor = y/x of the one standard.
class ORVEXA_EXPORT COnePoint : public CBaseTrans {
    REGRESS_DECLARE_DYNCREATE(COnePoint)
public:
    void SetStandards(double x, double y)
    {
        m_x = x;
        m_y = y;
    }
    int Create() override;
    int tXtotY(double tX, double* tY) const override;
    int tYtotX(double tY, double* tX) const override;
    double GetFactor() const { return m_factor; }

private:
    double m_x = 1.0, m_y = 1.0;
    double m_factor = 0.0;
};

// tX = K1·tY + K0, so tY = tX/K1 − K0/K1.
class ORVEXA_EXPORT CKFactor : public CBaseTrans {
    REGRESS_DECLARE_DYNCREATE(CKFactor)
public:
    void SetCoefficients(double k1, double k0)
    {
        m_k1 = k1;
        m_k0 = k0;
    }
    int Create() override;
    int tXtotY(double tX, double* tY) const override;
    int tYtotX(double tY, double* tX) const override;

private:
    double m_k1 = 1.0, m_k0 = 0.0;
    double m_invSlope = 0.0, m_invIntercept = 0.0;
};

// k3·tX³ + k2·tX² + k1·tX + k0 as typed in.
class ORVEXA_EXPORT CBasePolyEdit : public CBaseTrans {
    REGRESS_DECLARE_DYNAMIC(CBasePolyEdit)
public:
    virtual int SetPolyCoefficients(double k3, double k2, double k1, double k0);
    virtual int GetPolyCoefficients(double& k3, double& k2, double& k1, double& k0) const;

protected:
    CBasePolyEdit() = default;
    double m_k3 = 0.0, m_k2 = 0.0, m_k1 = 0.0, m_k0 = 0.0;
};

class ORVEXA_EXPORT CEditPoly1 : public CBasePolyEdit {
    REGRESS_DECLARE_DYNCREATE(CEditPoly1)
public:
    void SetCoefficients(double k1, double k0) { SetPolyCoefficients(0.0, 0.0, k1, k0); }
    int Create() override;
    int tXtotY(double tX, double* tY) const override;
    int tYtotX(double tY, double* tX) const override;
};

// Of two roots, root selection 1 takes the smaller, anything else the larger.
class ORVEXA_EXPORT CEditPoly2 : public CBasePolyEdit {
    REGRESS_DECLARE_DYNCREATE(CEditPoly2)
public:
    void SetCoefficients(double k2, double k1, double k0) { SetPolyCoefficients(0.0, k2, k1, k0); }
    void SetSolutionSelect(int select) { m_select = select; }
    int GetSolutionSelect() const { return m_select; }
    int Create() override;
    void InitNonPersistentParameters() override;
    int tXtotY(double tX, double* tY) const override;
    int tYtotX(double tY, double* tX) const override;

private:
    int m_select = 2;
    std::unique_ptr<C2ndPolynomial> m_poly; // built by Create from the coefficients of that moment
};

// Inverted by Newton's method from the first candidate.
class ORVEXA_EXPORT CEditPoly3 : public CBasePolyEdit {
    REGRESS_DECLARE_DYNCREATE(CEditPoly3)
public:
    void SetCoefficients(double k3, double k2, double k1, double k0) { SetPolyCoefficients(k3, k2, k1, k0); }
    void SetFirstCandidate(double x0) { m_firstCandidate = x0; }
    double GetFirstCandidate() const { return m_firstCandidate; }
    int Create() override;
    void InitNonPersistentParameters() override;
    int tXtotY(double tX, double* tY) const override;
    int tYtotX(double tY, double* tX) const override;

private:
    double m_firstCandidate = 1.0;
    std::unique_ptr<C3rdPolynomial> m_poly; // built by Create from the coefficients of that moment
};

} // namespace RegressLib
