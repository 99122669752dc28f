// Fit statistics over a curve's standards: weighted sums, correlation, residual deviations,
// coefficient variances and the 95 % confidence and prediction half-widths.
//
// The correlation coefficient is the centred one, r = Sxy / sqrt(Sxx·Syy), for every curve, also
// for curves through zero; its square is the centred R² (and the fitness value's square is
// 1 − SSE/Syy for a least-squares fit with a constant term). For a curve through zero, statistical
// packages usually report the uncentred R² = 1 − SSE / Σw·y² instead; it follows from
// GetSumofSquaresofErrors() and GetSumWYY().
//
// Values that cannot be computed are reported by validity flags (getters answering 0 and writing
// nothing), never as NaN or infinity; an object whose Update failed reports nothing as valid.
#pragma once

#include "Common/RegressLib/DataPair.h"
#include "Common/RegressLib/RuntimeClass.h"

namespace RegressLib {

// A value with a validity flag.
class ORVEXA_EXPORT CCCValueValid : public CObject {
    REGRESS_DECLARE_DYNAMIC(CCCValueValid)
public:
    CCCValueValid() = default;
    CCCValueValid(const CCCValueValid&) = default;
    CCCValueValid& operator=(const CCCValueValid&) = default;

    int GetValidFlag() const { return m_valid; }
    void SetValidFlag(int valid) { m_valid = valid; }
    double GetValue() const { return m_value; }
    void SetValue(double value) { m_value = value; }
    // Sets the value, valid when it is finite.
    void Set(double value);
    void Invalidate() { m_valid = 0; }

private:
    int m_valid = 0;
    double m_value = 0.0;
};

// Weighted sums over pairs (x, y, weight w).
class ORVEXA_EXPORT CCCStatistics : public CObject {
    REGRESS_DECLARE_DYNCREATE(CCCStatistics)
public:
    // Computes the sums afresh over pairs; RL_E_INDEX for an empty list, RL_E_WEIGHT for a
    // negative weight or no weight at all, RL_E_OUT_OF_RANGE for non-finite values or sums that
    // overflow. After a failure nothing is valid.
    virtual int Update(const CDataPairList& pairs);

    int GetNoOfStandards() const { return m_n; }
    double GetSumW() const { return m_sumW; }     // Σw
    double GetSumWX() const { return m_sumWX; }   // Σw·x
    double GetSumWY() const { return m_sumWY; }   // Σw·y
    double GetSumWXX() const { return m_sumWXX; } // Σw·x²
    double GetSumWXY() const { return m_sumWXY; } // Σw·x·y
    double GetSumWYY() const { return m_sumWYY; } // Σw·y²
    double GetAveWX() const { return m_aveX; }    // x̄ = Σw·x / Σw
    double GetAveWY() const { return m_aveY; }    // ȳ = Σw·y / Σw
    double GetSWXX() const { return m_sxx; }      // Sxx = Σw·x² − (Σw·x)²/Σw = Σw·(x − x̄)²
    double GetSWXY() const { return m_sxy; } // Sxy = Σw·x·y − Σw·x·Σw·y/Σw = Σw·(x − x̄)·(y − ȳ)
    double GetSWYY() const { return m_syy; } // Syy = Σw·y² − (Σw·y)²/Σw = Σw·(y − ȳ)²

    // Whether the last Update succeeded.
    bool IsUpdated() const { return m_updated; }

protected:
    // r = sxy / sqrt(sxx·syy), unless either spread is rounding noise beside its mean (a test
    // relative to the values' own scale) or there are fewer than 2 pairs.
    int Correlation(double sxx, double sxy, double syy, double meanX, double meanY, double* r) const;

    bool m_updated = false;
    int m_n = 0;
    double m_sumW = 0.0, m_sumWX = 0.0, m_sumWY = 0.0, m_sumWXX = 0.0, m_sumWXY = 0.0, m_sumWYY = 0.0;
    double m_aveX = 0.0, m_aveY = 0.0;
    double m_sxx = 0.0, m_sxy = 0.0, m_syy = 0.0;
};

// Adds what involves each pair's fitted value f and residual e = y − f.
class ORVEXA_EXPORT CCPolyStatistics : public CCCStatistics {
    REGRESS_DECLARE_DYNCREATE(CCPolyStatistics)
public:
    int Update(const CDataPairList& pairs) override;
    // Half-width of the 95 % confidence band at tX: sqrt(q(tX)) · multiplier · s.
    virtual int Get95ConfidenceOffset(double tX, double* offset) const;
    // Half-width of the prediction band at tX: sqrt(q(tX) + 1) · multiplier · s.
    virtual int GetErrorPredictionOffset(double tX, double* offset) const;
    // 1 and r = Sxy / sqrt(Sxx·Syy), or 0.
    virtual int GetCorrelationCoefficient(double* r) const;
    // 1 and r = Sfy / sqrt(Sff·Syy) (correlation of fitted and measured signal), or 0.
    virtual int GetFitnessValue(double* r) const;
    virtual int IsIntervalsValid() const;

    double GetSumWFX() const { return m_sumWF; }             // Σw·f
    double GetSumWFXFX() const { return m_sumWFF; }          // Σw·f²
    double GetSumWFXY() const { return m_sumWFY; }           // Σw·f·y
    double GetSWFXY() const { return m_sfy; }                // Sfy = Σw·(f − f̄)·(y − ȳ)
    double GetSWFXFX() const { return m_sff; }               // Sff = Σw·(f − f̄)²
    double GetSumAveWFX() const { return m_aveF; }           // f̄ = Σw·f / Σw
    double GetSumofSquaresofErrors() const { return m_sse; } // SSE = Σw·e²
    double GetMeanofErrors() const { return m_meanE; }       // ē = Σe / n (unweighted)

    // The inverse normal matrix of the fit, 16 values row-major, index = power of tX.
    void SetCorrelations(const double* sixteen);
    bool HasCorrelations() const { return m_hasCorrelations; }
    // Number of fitted parameters; ν = n − restricted degree.
    void SetRestrictedDegree(int degree) { m_restricted = degree; }
    int GetRestrictedDegree() const { return m_restricted; }
    int GetDegreesOfFreedom() const { return m_n - m_restricted; }

    // q = v·M·vᵀ with v = (1, tX, tX², tX³); answers 1, or 0 when q overflows.
    int GetSquaredFactorDeviation(double tX, double* q) const;
    // s = sqrt(SSE / ν), the weighted residual deviation; 1 when valid.
    int GetEstimatedErrorDeviation(double* s) const;
    // sqrt(Σ(e − ē)² / (n − 1)), unweighted; 1 when valid.
    int GetStandardDeviationofErrors(double* s) const;
    int Gett90Constant(double* t) const;
    // The confidence multiplier (t or F based); 1 when valid.
    int GetConfidenceMultiplier(double* m) const;
    // var(c_k) = s² · M[k][k], constant term first; 1 when valid.
    int GetVarianceofCoefficients(double* v0, double* v1, double* v2, double* v3) const;

    // Student's t quantiles: 0.95 (t90) and 0.975 (t95), to three decimals up to ν = 30 and by
    // an asymptotic formula beyond. 1, or 0 when ν < 1.
    static int Calculate_t90_Value(int nu, double* t);
    static int Calculate_t95_Value(int nu, double* t);
    // F(0.95; p, ν) for p = 1..4, to two decimals up to ν = 30 (one for ν = 1), asymptotic
    // beyond. 1, or 0 for another p or ν < 1.
    static int Calculate_F95_Value(int p, int nu, double* f);

protected:
    int Offset(double tX, double extra, double* offset) const;

    double m_sumWF = 0.0, m_sumWFF = 0.0, m_sumWFY = 0.0;
    double m_sfy = 0.0, m_sff = 0.0, m_aveF = 0.0;
    double m_correlations[16] = {};
    bool m_hasCorrelations = false;
    double m_sse = 0.0, m_meanE = 0.0;
    int m_restricted = 2;
    CCCValueValid m_multiplier;
    CCCValueValid m_t90;
    CCCValueValid m_sdErrors;
    CCCValueValid m_estErrorDeviation;
};

// Confidence multiplier t(0.975; ν).
class ORVEXA_EXPORT CCCTDistribution : public CCPolyStatistics {
    REGRESS_DECLARE_DYNCREATE(CCCTDistribution)
public:
    int Update(const CDataPairList& pairs) override;
};

// Simultaneous-band multiplier sqrt(2 · F(0.95; p, ν)).
class ORVEXA_EXPORT CCCFDistribution : public CCPolyStatistics {
    REGRESS_DECLARE_DYNCREATE(CCCFDistribution)
public:
    int Update(const CDataPairList& pairs) override;
};

} // namespace RegressLib
