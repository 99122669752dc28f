/*
 * Turns coefficients or a single standard, stored beforehand by setters, into usable curves
 * without any regression. Create checks the stored input, derives what evaluation needs and marks
 * the curve valid or not; tXtotY and tYtotX then evaluate in the two directions. Setters only
 * store, so Create has to run again after a change before both directions reflect it. Results pass
 * through SetFinite, except for the cubic inverse, which returns its solver's code directly.
 */
#include "Common/RegressLib/EditTrans.h"
#include "Common/RegressLib/RegressCodes.h"

#include <cmath>
#include <new>

namespace RegressLib {

REGRESS_IMPLEMENT_DYNCREATE(COnePoint, CBaseTrans)
REGRESS_IMPLEMENT_DYNCREATE(CKFactor, CBaseTrans)
REGRESS_IMPLEMENT_DYNAMIC(CBasePolyEdit, CBaseTrans)
REGRESS_IMPLEMENT_DYNCREATE(CEditPoly1, CBasePolyEdit)
REGRESS_IMPLEMENT_DYNCREATE(CEditPoly2, CBasePolyEdit)
REGRESS_IMPLEMENT_DYNCREATE(CEditPoly3, CBasePolyEdit)

namespace {
// NaN fails this comparison too, so it is rejected along with values too close to zero.
bool Significant(double v)
{
    return std::fabs(v) > kFltMin;
}
} // namespace

int COnePoint::Create()
{
    // Two acceptable values can still overflow when divided, as 1e300 / 1e-30 does. With x = 2 and
    // y = 10 the factor becomes 5.
    if (!Significant(m_x) || !Significant(m_y) || !std::isfinite(m_y / m_x)) {
        m_valid = 0;
        return RL_E_ONEPOINT_ZERO;
    }
    m_factor = m_y / m_x;
    m_valid = 1;
    return RL_OK;
}

int COnePoint::tXtotY(double tX, double* tY) const
{
    if (!m_valid)
        return RL_E_CURVE_INVALID;
    return SetFinite(tX * m_factor, tY, RL_E_NO_SOLUTION);
}

int COnePoint::tYtotX(double tY, double* tX) const
{
    if (!m_valid)
        return RL_E_CURVE_INVALID;
    // The quotient may underflow to 0 although Create accepted both values, for example 1e-30 /
    // 1e300.
    if (IsZero(m_factor))
        return RL_E_ZERO_SLOPE;
    return SetFinite(tY / m_factor, tX, RL_E_NO_SOLUTION);
}

int CKFactor::Create()
{
    if (!Significant(m_k1) || !std::isfinite(1.0 / m_k1) || !std::isfinite(m_k0 / m_k1)) {
        m_valid = 0;
        return RL_E_KFACTOR_ZERO;
    }
    // K1 = 2 and K0 = 3 give 0.5 and -1.5: signal 4 inverts to 11, and 11 · 0.5 - 1.5 leads back
    // to 4.
    m_invSlope = 1.0 / m_k1;
    m_invIntercept = -m_k0 / m_k1;
    m_valid = 1;
    return RL_OK;
}

int CKFactor::tXtotY(double tX, double* tY) const
{
    if (!m_valid)
        return RL_E_CURVE_INVALID;
    return SetFinite(tX * m_invSlope + m_invIntercept, tY, RL_E_NO_SOLUTION);
}

int CKFactor::tYtotX(double tY, double* tX) const
{
    if (!m_valid)
        return RL_E_CURVE_INVALID;
    if (IsZero(m_invSlope))
        return RL_E_ZERO_SLOPE;
    return SetFinite(m_k1 * tY + m_k0, tX, RL_E_NO_SOLUTION);
}

int CBasePolyEdit::SetPolyCoefficients(double k3, double k2, double k1, double k0)
{
    m_k3 = k3;
    m_k2 = k2;
    m_k1 = k1;
    m_k0 = k0;
    return 1;
}

int CBasePolyEdit::GetPolyCoefficients(double& k3, double& k2, double& k1, double& k0) const
{
    k3 = m_k3;
    k2 = m_k2;
    k1 = m_k1;
    k0 = m_k0;
    return 1;
}

int CEditPoly1::Create()
{
    // Only the slope is tested; a constant of 0 is a legitimate line through the origin.
    m_valid = Significant(m_k1) ? 1 : 0;
    return m_valid ? RL_OK : RL_E_COEFS_ZERO;
}

int CEditPoly1::tXtotY(double tX, double* tY) const
{
    if (!m_valid)
        return RL_E_CURVE_INVALID;
    return SetFinite(m_k1 * tX + m_k0, tY, RL_E_NO_SOLUTION);
}

int CEditPoly1::tYtotX(double tY, double* tX) const
{
    if (!m_valid)
        return RL_E_CURVE_INVALID;
    if (IsZero(m_k1))
        return RL_E_COEFS_ZERO;
    return SetFinite((tY - m_k0) / m_k1, tX, RL_E_NO_SOLUTION);
}

int CEditPoly2::Create()
{
    // Dropped before the checks because the evaluators test m_poly, not m_valid: a failed Create
    // must not leave the previous curve answering.
    m_poly.reset();
    m_valid = 0;
    // Either term alone makes the curve depend on tX; a bare constant could not be inverted.
    if (!Significant(m_k2) && !Significant(m_k1))
        return RL_E_COEFS_ZERO;
    try {
        m_poly = std::make_unique<C2ndPolynomial>(m_k2, m_k1, m_k0);
    } catch (const std::bad_alloc&) {
        return RL_E_MEMORY;
    }
    m_valid = 1;
    return RL_OK;
}

void CEditPoly2::InitNonPersistentParameters()
{
    CBasePolyEdit::InitNonPersistentParameters();
    m_poly.reset();
}

int CEditPoly2::tXtotY(double tX, double* tY) const
{
    if (!m_poly)
        return RL_E_CURVE_INVALID;
    return SetFinite(m_poly->GetForwardValue(tX), tY, RL_E_NO_SOLUTION);
}

int CEditPoly2::tYtotX(double tY, double* tX) const
{
    if (!m_poly)
        return RL_E_CURVE_INVALID;
    if (IsZero(m_k2) && IsZero(m_k1))
        return RL_E_COEFS_ZERO;
    double r1 = 0.0, r2 = 0.0;
    switch (m_poly->GetRealSolution(tY, &r1, &r2)) {
    case 0:
        return RL_E_NO_SOLUTION;
    case 1:
        return SetFinite(r1, tX, RL_E_NO_SOLUTION);
    default:
        // For tX² = 4 the roots are -2 and 2: selection 1 returns -2, the default 2 returns 2.
        return SetFinite(m_select == 1 ? r1 : r2, tX, RL_E_NO_SOLUTION);
    }
}

int CEditPoly3::Create()
{
    m_poly.reset();
    m_valid = 0;
    if (!Significant(m_k3) && !Significant(m_k2) && !Significant(m_k1))
        return RL_E_COEFS_ZERO;
    try {
        m_poly = std::make_unique<C3rdPolynomial>(m_k3, m_k2, m_k1, m_k0);
    } catch (const std::bad_alloc&) {
        return RL_E_MEMORY;
    }
    // The candidate is handed over only here, so a later SetFirstCandidate has no effect until the
    // next Create.
    m_poly->SetFirstCandidate(m_firstCandidate);
    m_valid = 1;
    return RL_OK;
}

void CEditPoly3::InitNonPersistentParameters()
{
    CBasePolyEdit::InitNonPersistentParameters();
    // Without this the evaluators would go on answering from the old polynomial.
    m_poly.reset();
}

int CEditPoly3::tXtotY(double tX, double* tY) const
{
    if (!m_poly)
        return RL_E_CURVE_INVALID;
    return SetFinite(m_poly->GetForwardValue(tX), tY, RL_E_NO_SOLUTION);
}

int CEditPoly3::tYtotX(double tY, double* tX) const
{
    if (!m_poly)
        return RL_E_CURVE_INVALID;
    if (IsZero(m_k3) && IsZero(m_k2) && IsZero(m_k1))
        return RL_E_COEFS_ZERO;
    return m_poly->GetRealSolution(tY, tX);
}

} // namespace RegressLib
