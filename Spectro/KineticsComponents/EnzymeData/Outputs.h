// The results of the enzyme analyses, one object per linearising transform: the line
// y = intercept + slope · x in the transform's coordinates with the constants derived from it.
// A result is invalid until an update succeeds; every reading operation refuses an invalid one.
// Operations answer 1 for success and 0 for failure.
#pragma once

#include "Platform/Archive/Archive.h"

class ORVEXA_EXPORT CBaseOutput : public CObject {
    DECLARE_SERIAL(CBaseOutput)
public:
    CBaseOutput() = default;
    CBaseOutput(const CBaseOutput&) = default;
    CBaseOutput& operator=(const CBaseOutput&) = default;

    int GetValidFlag() const { return m_nValid; }
    // y = x · slope + intercept.
    int XtoY(double x, double* y) const;
    // x = (y − intercept) / slope.
    int YtoX(double y, double* x) const;
    // Invalid, every value 0.
    virtual void DeleteContents();
    // int32 valid flag, then doubles Vmax, Km, intercept, slope, r2 (44 bytes).
    void Serialize(CArchive& ar) override;

protected:
    int m_nValid = 0;
    double m_dVmax = 0.0;      // maximal velocity
    double m_dKm = 0.0;        // Michaelis constant
    double m_dIntercept = 0.0; // of the line in the transform's coordinates
    double m_dSlope = 0.0;
    double m_dR2 = 0.0; // square of the correlation coefficient; 1 for constants typed in
};

class ORVEXA_EXPORT CMOutput : public CBaseOutput {
    DECLARE_SERIAL(CMOutput)
public:
    int GetMOutputValues(double* vmax, double* km, double* intercept, double* slope, double* r2) const;
    // Vmax and Km from a fitted line of the transform; the line is kept even when they cannot be
    // derived (the result then stays invalid).
    int UpdateMOutputValues(int transform, double intercept, double slope, double r2);
    // The transform's line through given constants, r2 1.
    int UpdateMOutputValues(int transform, double vmax, double km);
    // v = S · Vmax / (S + Km).
    int StoV(double s, double* v) const;
    // S = v · Km / (Vmax − v).
    int VtoS(double v, double* s) const;
};

class ORVEXA_EXPORT CHillOutput : public CBaseOutput {
    DECLARE_SERIAL(CHillOutput)
public:
    int GetHillOutputValues(double* vmax, double* km, double* intercept, double* slope, double* r2, double* n,
                            double* k) const;
    // The Hill line ln(v / (Vmax − v)) = n · ln S − ln K with the Michaelis-Menten constants it used:
    // n = slope, K = e^(−intercept). 0, invalid, when K is not finite.
    int UpdateHillOutput(double vmax, double km, double intercept, double slope, double r2);
    // v = S^n · Vmax / (S^n + K).
    int StoV(double s, double* v) const;
    // S = (v · K / (Vmax − v))^(1/n).
    int VtoS(double v, double* s) const;
    void DeleteContents() override;
    // The 44 bytes of the base, then doubles n and K (60 bytes).
    void Serialize(CArchive& ar) override;

protected:
    double m_dN = 0.0; // Hill coefficient
    double m_dK = 0.0; // Hill constant
};

class ORVEXA_EXPORT CInhibitorOutput : public CBaseOutput {
    DECLARE_SERIAL(CInhibitorOutput)
public:
    int GetInhibitorOutputValues(double* vmax, double* km, double* intercept, double* slope, double* r2,
                                 double* s, double* ki) const;
    // The Dixon line 1/v = intercept + slope · I at the common substrate concentration S of a
    // competitive inhibitor: Ki = Km / (Vmax · slope · S).
    int UpdateInhibitorOutput(double vmax, double km, double intercept, double slope, double r2, double s);
    // v = 1 / (I · slope + intercept).
    int ItoV(double i, double* v) const;
    // I = (1/v − intercept) / slope.
    int VtoI(double v, double* i) const;
    void DeleteContents() override;
    // The 44 bytes of the base, then doubles S and Ki (60 bytes).
    void Serialize(CArchive& ar) override;

protected:
    double m_dS = 0.0;  // common substrate concentration
    double m_dKi = 0.0; // inhibition constant
};
