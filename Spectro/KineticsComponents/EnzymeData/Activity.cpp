/*
 * Holds one measured record, hands it out raw or as a point on a linearising transform, and
 * archives it. The transform arithmetic is left to EnzymeMath, whose refusal becomes a return of
 * 0.
 */
#include "Spectro/KineticsComponents/EnzymeData/Activity.h"

#include "Spectro/KineticsComponents/EnzymeData/Math/EnzymeMath.h"

IMPLEMENT_SERIAL(CMMActivity, CObject, 1)

void CMMActivity::SetActivityData(const QString& name, double s, double i, double v, int weight)
{
    m_strName = name;
    m_dS = s;
    m_dI = i;
    m_dV = v;
    m_nWeight = weight;
}

void CMMActivity::GetActivityData(QString& name, double* s, double* i, double* v, int* weight) const
{
    name = m_strName;
    *s = m_dS;
    *i = m_dI;
    *v = m_dV;
    *weight = m_nWeight;
}

int CMMActivity::GetXData(int transform, double* x) const
{
    // Both S and v go in, since a linearised axis can combine them, as v/S does; the inhibitor
    // plays no part.
    const EnzymeData::ValueResult r = EnzymeData::EnzymeMath::TransformX(transform, m_dS, m_dV);
    if (!r.valid)
        return 0;
    *x = r.value;
    return 1;
}

int CMMActivity::GetYData(int transform, double* y) const
{
    const EnzymeData::ValueResult r = EnzymeData::EnzymeMath::TransformY(transform, m_dS, m_dV);
    if (!r.valid)
        return 0;
    *y = r.value;
    return 1;
}

void CMMActivity::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The order and the 32-bit weight are the stored format, so the reading branch must match
        // them exactly.
        ar << m_strName << m_dS << m_dI << m_dV << qint32(m_nWeight);
    } else {
        qint32 weight = 0;
        ar >> m_strName >> m_dS >> m_dI >> m_dV >> weight;
        m_nWeight = weight;
    }
}

CGraphAttribute::~CGraphAttribute() = default;

void CGraphAttribute::SetGraphAttribute(unsigned int style, long colour1, long value3, long value4,
                                        unsigned long colour2, long value6)
{
    m_uStyle = style;
    m_lColour1 = colour1;
    m_lValue3 = value3;
    m_lValue4 = value4;
    m_ulColour2 = colour2;
    m_lValue6 = value6;
    // The defaulted comparison includes this flag, so an attribute set to the default values still
    // differs from an untouched one.
    m_nSet = 1;
}
