// One activity record of an enzyme data set, and the drawing attribute that the kinetics
// module's graphs keep with a data set.
#pragma once

#include "Platform/Archive/Archive.h"

#include <QString>

class ORVEXA_EXPORT CMMActivity : public CObject {
    DECLARE_SERIAL(CMMActivity)
public:
    CMMActivity() = default;
    CMMActivity(const CMMActivity&) = default;
    CMMActivity& operator=(const CMMActivity&) = default;

    // Replaces all five values without any check.
    void SetActivityData(const QString& name, double s, double i, double v, int weight);
    void GetActivityData(QString& name, double* s, double* i, double* v, int* weight) const;
    // The record's point on a linearising transform; 0, nothing written, when refused.
    int GetXData(int transform, double* x) const;
    int GetYData(int transform, double* y) const;
    // Text name, doubles S, I, v, int32 weight.
    void Serialize(CArchive& ar) override;

    const QString& Name() const { return m_strName; }
    double Substrate() const { return m_dS; }
    double Inhibitor() const { return m_dI; }
    double Velocity() const { return m_dV; }
    int Weight() const { return m_nWeight; }

private:
    QString m_strName;
    double m_dS = 0.0; // substrate concentration [S]
    double m_dI = 0.0; // inhibitor concentration [I]
    double m_dV = 0.0; // velocity v
    int m_nWeight = 1; // weight of the record in the fits
};

// A drawing attribute: kept and copied here, drawn by the kinetics module's graphs.
class ORVEXA_EXPORT CGraphAttribute {
public:
    CGraphAttribute() = default;
    CGraphAttribute(const CGraphAttribute&) = default;
    CGraphAttribute& operator=(const CGraphAttribute&) = default;
    virtual ~CGraphAttribute();

    // Stores the six values and marks the attribute set.
    void SetGraphAttribute(unsigned int style, long colour1, long value3, long value4, unsigned long colour2,
                           long value6);
    bool operator==(const CGraphAttribute&) const = default;

    int m_nSet = 0; // nonzero once the values were set
    unsigned int m_uStyle = 0;
    long m_lColour1 = 255; // a colour reference
    long m_lValue3 = 0;
    long m_lValue4 = 1;
    unsigned long m_ulColour2 = 255; // a colour reference
    long m_lValue6 = 0;
};
