/*
 * Holds the results of the Michaelis-Menten, Hill and inhibitor analyses and converts between
 * their quantities. The update methods store a line and the given constants, let EnzymeMath derive
 * the rest, and set m_nValid only when that succeeds. The getters and conversions read the flag
 * first and return 0 when it is clear, so an update has to succeed, or a valid result be loaded,
 * before they give values. The derived classes extend the base's clearing and serialization with
 * their own two fields.
 */
#include "Spectro/KineticsComponents/EnzymeData/Outputs.h"

#include "Spectro/KineticsComponents/EnzymeData/Math/EnzymeMath.h"

using EnzymeData::EnzymeMath;

IMPLEMENT_SERIAL(CBaseOutput, CObject, 1)
IMPLEMENT_SERIAL(CMOutput, CBaseOutput, 1)
IMPLEMENT_SERIAL(CHillOutput, CBaseOutput, 1)
IMPLEMENT_SERIAL(CInhibitorOutput, CBaseOutput, 1)

int CBaseOutput::XtoY(double x, double* y) const
{
    // Without a valid result this returns 0 and leaves *y as it was.
    return m_nValid ? EnzymeMath::LineXtoY(m_dIntercept, m_dSlope, x).storeIn(y) : 0;
}

int CBaseOutput::YtoX(double y, double* x) const
{
    return m_nValid ? EnzymeMath::LineYtoX(m_dIntercept, m_dSlope, y).storeIn(x) : 0;
}

void CBaseOutput::DeleteContents()
{
    m_nValid = 0;
    m_dVmax = m_dKm = m_dIntercept = m_dSlope = m_dR2 = 0.0;
}

void CBaseOutput::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The flag is written as a qint32 so that its stored width does not depend on the member's
        // type. The order here must match the reading branch.
        ar << qint32(m_nValid) << m_dVmax << m_dKm << m_dIntercept << m_dSlope << m_dR2;
    } else {
        qint32 valid = 0;
        ar >> valid >> m_dVmax >> m_dKm >> m_dIntercept >> m_dSlope >> m_dR2;
        m_nValid = valid;
    }
}

// The pointers are written without a null check, so all of them must be set. When 0 is returned
// none has been written.
int CMOutput::GetMOutputValues(double* vmax, double* km, double* intercept, double* slope, double* r2) const
{
    if (!m_nValid)
        return 0;
    *vmax = m_dVmax;
    *km = m_dKm;
    *intercept = m_dIntercept;
    *slope = m_dSlope;
    *r2 = m_dR2;
    return 1;
}

// Derives Vmax and Km from a fitted line. An unknown transform changes only the flag. If the
// constants are refused, the line and r² are still stored, while Vmax and Km keep their earlier
// values and the result stays invalid.
int CMOutput::UpdateMOutputValues(int transform, double intercept, double slope, double r2)
{
    m_nValid = 0;
    const EnzymeData::MichaelisMentenResult mm =
        EnzymeMath::ConstantsFromLine(transform, intercept, slope, r2);
    if (transform < 0 || transform >= EnzymeData::kTransformCount)
        return 0;
    m_dIntercept = intercept;
    m_dSlope = slope;
    m_dR2 = r2;
    if (!mm.valid)
        return 0;
    m_dVmax = mm.vmax;
    m_dKm = mm.km;
    m_nValid = 1;
    return 1;
}

// Works the other way, from given constants to their line: on Woolf, Vmax 10 and Km 2 give
// intercept 10 and slope −2. The given constants are kept even when no line can be derived.
int CMOutput::UpdateMOutputValues(int transform, double vmax, double km)
{
    m_nValid = 0;
    if (transform < 0 || transform >= EnzymeData::kTransformCount)
        return 0;
    const EnzymeData::MichaelisMentenResult mm = EnzymeMath::LineFromConstants(transform, vmax, km);
    m_dVmax = vmax;
    m_dKm = km;
    // The line follows exactly from the constants, so there is no scatter to measure.
    m_dR2 = 1.0;
    if (!mm.valid)
        return 0;
    m_dIntercept = mm.line.intercept;
    m_dSlope = mm.line.slope;
    m_nValid = 1;
    return 1;
}

int CMOutput::StoV(double s, double* v) const
{
    return m_nValid ? EnzymeMath::MichaelisMentenStoV(m_dVmax, m_dKm, s).storeIn(v) : 0;
}

int CMOutput::VtoS(double v, double* s) const
{
    return m_nValid ? EnzymeMath::MichaelisMentenVtoS(m_dVmax, m_dKm, v).storeIn(s) : 0;
}

int CHillOutput::GetHillOutputValues(double* vmax, double* km, double* intercept, double* slope, double* r2,
                                     double* n, double* k) const
{
    if (!m_nValid)
        return 0;
    *vmax = m_dVmax;
    *km = m_dKm;
    *intercept = m_dIntercept;
    *slope = m_dSlope;
    *r2 = m_dR2;
    *n = m_dN;
    *k = m_dK;
    return 1;
}

// The line is that of the Hill plot: intercept −ln 4 and slope 2 give n = 2 and K = 4. Vmax and Km
// are stored as passed in; Vmax is needed later by StoV and VtoS.
int CHillOutput::UpdateHillOutput(double vmax, double km, double intercept, double slope, double r2)
{
    m_dVmax = vmax;
    m_dKm = km;
    m_dIntercept = intercept;
    m_dSlope = slope;
    m_dR2 = r2;
    const EnzymeData::HillResult hill = EnzymeMath::HillFromLine(intercept, slope);
    m_nValid = hill.valid ? 1 : 0;
    if (!hill.valid)
        return 0;
    m_dN = hill.n;
    m_dK = hill.k;
    return 1;
}

int CHillOutput::StoV(double s, double* v) const
{
    // Takes S itself, whereas the inherited XtoY works in plot coordinates and expects ln S.
    return m_nValid ? EnzymeMath::HillStoV(m_dVmax, m_dN, m_dK, s).storeIn(v) : 0;
}

int CHillOutput::VtoS(double v, double* s) const
{
    return m_nValid ? EnzymeMath::HillVtoS(m_dVmax, m_dN, m_dK, v).storeIn(s) : 0;
}

void CHillOutput::DeleteContents()
{
    CBaseOutput::DeleteContents();
    m_dN = m_dK = 0.0;
}

void CHillOutput::Serialize(CArchive& ar)
{
    // The base fields come first in both directions; changing this order would make existing
    // archives unreadable.
    CBaseOutput::Serialize(ar);
    if (ar.IsStoring())
        ar << m_dN << m_dK;
    else
        ar >> m_dN >> m_dK;
}

int CInhibitorOutput::GetInhibitorOutputValues(double* vmax, double* km, double* intercept, double* slope,
                                               double* r2, double* s, double* ki) const
{
    if (!m_nValid)
        return 0;
    *vmax = m_dVmax;
    *km = m_dKm;
    *intercept = m_dIntercept;
    *slope = m_dSlope;
    *r2 = m_dR2;
    *s = m_dS;
    *ki = m_dKi;
    return 1;
}

// Ki comes from Vmax, Km, the slope of the Dixon line and the fixed concentration s: 10, 2, 1/30
// and 2 give 3. If it is refused, the inputs remain stored but m_dKi is not updated.
int CInhibitorOutput::UpdateInhibitorOutput(double vmax, double km, double intercept, double slope, double r2,
                                            double s)
{
    m_dVmax = vmax;
    m_dKm = km;
    m_dIntercept = intercept;
    m_dSlope = slope;
    m_dR2 = r2;
    m_dS = s;
    m_nValid = 0;
    const EnzymeData::ValueResult ki = EnzymeMath::InhibitionConstant(vmax, km, slope, s);
    if (!ki.valid)
        return 0;
    m_dKi = ki.value;
    m_nValid = 1;
    return 1;
}

int CInhibitorOutput::ItoV(double i, double* v) const
{
    // Needs only the Dixon line: intercept 0.2 and slope 0.1 at i = 3 give v = 1/0.5 = 2. VtoI
    // inverts this.
    return m_nValid ? EnzymeMath::DixonItoV(m_dIntercept, m_dSlope, i).storeIn(v) : 0;
}

int CInhibitorOutput::VtoI(double v, double* i) const
{
    return m_nValid ? EnzymeMath::DixonVtoI(m_dIntercept, m_dSlope, v).storeIn(i) : 0;
}

void CInhibitorOutput::DeleteContents()
{
    // The base call also clears m_nValid, which blocks the getter and the conversions until the
    // next successful update or load.
    CBaseOutput::DeleteContents();
    m_dS = m_dKi = 0.0;
}

void CInhibitorOutput::Serialize(CArchive& ar)
{
    CBaseOutput::Serialize(ar);
    if (ar.IsStoring())
        ar << m_dS << m_dKi;
    else
        ar >> m_dS >> m_dKi;
}
