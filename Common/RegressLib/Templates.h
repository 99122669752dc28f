// Calibration-curve templates: a solution, an X axis and a Y axis chosen by run-time class, the
// standards, and the statistics of the last fit. A normal template fits signal over
// concentration; a reversed one fits concentration over signal with the same solutions.
#pragma once

#include "Common/RegressLib/Axes.h"
#include "Common/RegressLib/DataPair.h"
#include "Common/RegressLib/PolyTrans.h"
#include "Common/RegressLib/RuntimeClass.h"
#include "Common/RegressLib/Statistics.h"

#include <memory>

namespace RegressLib {

class ORVEXA_EXPORT CBaseCCTemplate : public CObject {
    REGRESS_DECLARE_DYNAMIC(CBaseCCTemplate)
public:
    ~CBaseCCTemplate() override;

    // Replaces, in the order X axis, Y axis, solution, each object whose class is given by a
    // new one of that class; null keeps the current object. False (and nothing replaced for that
    // slot) when a class is abstract or of the wrong kind.
    bool Initialize(const CRuntimeClass* solution, const CRuntimeClass* xAxis, const CRuntimeClass* yAxis);

    CBaseTrans* GetTransObject() const { return m_trans.get(); }
    CBaseCCXAxis* GetCCXAxisObject() const { return m_xAxis.get(); }
    CBaseCCYAxis* GetCCYAxisObject() const { return m_yAxis.get(); }

    virtual int XtoY(double x, double* y) const = 0;
    virtual int YtoX(double y, double* x) const = 0;
    virtual int UpdateWorkingCurve() = 0;
    virtual int IsWorkingCurveValid() const = 0;

protected:
    CBaseCCTemplate() = default;
    bool HasObjects() const { return m_trans && m_xAxis && m_yAxis; }
    // Signal over concentration: x → tX → tY → y, and back.
    int NormalXtoY(double x, double* y) const;
    int NormalYtoX(double y, double* x) const;
    // Concentration over signal: the solution maps tY to tX.
    int ReversedXtoY(double x, double* y) const;
    int ReversedYtoX(double y, double* x) const;

    std::unique_ptr<CBaseTrans> m_trans;
    std::unique_ptr<CBaseCCXAxis> m_xAxis;
    std::unique_ptr<CBaseCCYAxis> m_yAxis;
};

class ORVEXA_EXPORT CPureBasePolyTemplate : public CBaseCCTemplate {
    REGRESS_DECLARE_DYNAMIC(CPureBasePolyTemplate)
public:
    virtual int SetCoefficients(double c3, double c2, double c1, double c0) = 0;
    virtual int GetCoefficients(double& c3, double& c2, double& c1, double& c0) const = 0;

protected:
    CPureBasePolyTemplate() = default;
};

// A curve fitted to standards. Its statistics and evaluations answer RL_E_CURVE_INVALID until
// an update has succeeded, and again after the standards changed.
class ORVEXA_EXPORT CBasePolyTemplate : public CPureBasePolyTemplate {
    REGRESS_DECLARE_DYNAMIC(CBasePolyTemplate)
public:
    ~CBasePolyTemplate() override;

    // RL_E_WEIGHT unless weight > 0.
    int AddStandard(double x, double y, double weight);
    // 1, or 0 for an index outside the standards.
    int DeleteStandard(int index);
    int GetStandard(int index, double& x, double& y, double& weight) const;
    void DeleteAllStandards();
    int GetNoOfStandards() const { return static_cast<int>(m_standards.size()); }
    const CDataPairList& GetStandards() const { return m_standards; }
    const CDataPairList& GetTransformedPairs() const { return m_transformed; }

    // 1 selects F-based multipliers for both statistics, anything else t-based (the default, 2).
    void SetDistributionType(int type) { m_distributionType = type; }
    int GetDistributionType() const { return m_distributionType; }

    int IsWorkingCurveValid() const override;
    int SetCoefficients(double c3, double c2, double c1, double c0) override;
    int GetCoefficients(double& c3, double& c2, double& c1, double& c0) const override;

    int GetCorrelationCoef_Org(double* r) const;
    int GetCorrelationCoef_Trn(double* r) const;
    int GetFitness_Org(double* r) const;
    int GetFitness_Trn(double* r) const;
    int GetSumofSquaresofErrors(double* sse) const;
    // kind 1: standard deviation of the residuals; any other: sqrt(SSE / ν).
    int GetStandardDeviationofErros(int kind, double* s) const;
    int Gett90Value(double* t) const;
    // Statistics of the last successful update, or null (untransformed and transformed units);
    // they outlive a change of the standards until the next update, but the getters above do not.
    const CCPolyStatistics* GetOrgStatistics() const { return m_orgStats.get(); }
    const CCPolyStatistics* GetTrnStatistics() const { return m_trnStats.get(); }

    virtual int IsIntervalsValid() const;
    // Residual of standard index: measured minus fitted (signal for normal, concentration for
    // reversed templates).
    virtual int GetErrorofStandard(int index, double* error) const = 0;
    // kind 1: (residual − mean residual) / residual deviation; kind 2: residual / sqrt(SSE / ν).
    virtual int GetZScoreofErrors(int kind, int index, double* z) const = 0;
    virtual int Get95Confidence(double v, double* upper, double* lower) const = 0;
    virtual int GetErrorPrediction(double v, double* upper, double* lower) const = 0;
    // kind 0: 3.3·d, 1: 3·d, 2: 2·d, 3: 2·t90·d, 4: factor·d, with d from
    // GetDetectionLimitDeviation; the limit is in transformed X units.
    virtual int GetDetectionLimit(int kind, int deviationKind, double* limit, double factor) const;
    // kind 0: 10·d, 1: factor·d.
    virtual int GetQuantitationLimit(int kind, int deviationKind, double* limit, double factor) const;
    // kind 0: s = sqrt(SSE / ν) in transformed units; kind 1: sqrt(s² + var(c0)).
    virtual int GetDetectionLimitDeviation(int deviationKind, double* deviation) const;

protected:
    CBasePolyTemplate() = default;
    void ResetSolution();
    // The fit, shared by both directions.
    int Update(bool reversed);
    int Residual(int index, bool reversed, double* error) const;
    int ZScore(int kind, int index, bool reversed, double* z) const;
    int Band(double v, bool reversed, bool prediction, double* upper, double* lower) const;
    int Limit(double multiplier, int deviationKind, double* limit) const;
    bool HasStatistics() const { return m_orgStats && m_trnStats; }

    CDataPairList m_standards;
    CDataPairList m_transformed;
    std::unique_ptr<CCPolyStatistics> m_orgStats; // untransformed units
    std::unique_ptr<CCPolyStatistics> m_trnStats; // transformed units, with the inverse matrix
    int m_distributionType = 2;
};

class ORVEXA_EXPORT CNormalPolyTemplate : public CBasePolyTemplate {
    REGRESS_DECLARE_DYNCREATE(CNormalPolyTemplate)
public:
    int XtoY(double x, double* y) const override;
    int YtoX(double y, double* x) const override;
    int UpdateWorkingCurve() override;
    int GetErrorofStandard(int index, double* error) const override;
    int GetZScoreofErrors(int kind, int index, double* z) const override;
    // v is a concentration; the band is in signal units.
    int Get95Confidence(double v, double* upper, double* lower) const override;
    int GetErrorPrediction(double v, double* upper, double* lower) const override;
};

class ORVEXA_EXPORT CRevPolyTemplate : public CBasePolyTemplate {
    REGRESS_DECLARE_DYNCREATE(CRevPolyTemplate)
public:
    int XtoY(double x, double* y) const override;
    int YtoX(double y, double* x) const override;
    int UpdateWorkingCurve() override;
    int GetErrorofStandard(int index, double* error) const override;
    int GetZScoreofErrors(int kind, int index, double* z) const override;
    // v is a signal; the band is in concentration units.
    int Get95Confidence(double v, double* upper, double* lower) const override;
    int GetErrorPrediction(double v, double* upper, double* lower) const override;
};

// A curve without standards whose solution is created from its own settings (one point, K factor).
class ORVEXA_EXPORT CSimpleCCTemplate : public CBaseCCTemplate {
    REGRESS_DECLARE_DYNCREATE(CSimpleCCTemplate)
public:
    int XtoY(double x, double* y) const override;
    int YtoX(double y, double* x) const override;
    // The solution's Create.
    int UpdateWorkingCurve() override;
    // 1 when the solution and both axes exist, whatever the solution's state.
    int IsWorkingCurveValid() const override;
};

// A curve with typed-in coefficients.
class ORVEXA_EXPORT CBaseEditTemplate : public CPureBasePolyTemplate {
    REGRESS_DECLARE_DYNAMIC(CBaseEditTemplate)
public:
    int UpdateWorkingCurve() override;
    int IsWorkingCurveValid() const override;
    // On a CBasePolyEdit solution: 1; otherwise 0.
    int SetCoefficients(double k3, double k2, double k1, double k0) override;
    int GetCoefficients(double& k3, double& k2, double& k1, double& k0) const override;

protected:
    CBaseEditTemplate() = default;
};

class ORVEXA_EXPORT CNormalEditTemplate : public CBaseEditTemplate {
    REGRESS_DECLARE_DYNCREATE(CNormalEditTemplate)
public:
    int XtoY(double x, double* y) const override;
    int YtoX(double y, double* x) const override;
};

class ORVEXA_EXPORT CRevEditTemplate : public CBaseEditTemplate {
    REGRESS_DECLARE_DYNCREATE(CRevEditTemplate)
public:
    int XtoY(double x, double* y) const override;
    int YtoX(double y, double* x) const override;
};

} // namespace RegressLib
