// The calibration model of one data set of the calibration-curve control: the standards, the
// regression template chosen by calibration type, equation, curve form, zero interception and axis
// transforms, and every answer about the curve (coefficients, statistics, conversions, z-scores,
// intervals, limits). The mathematics is regresslib's; this class decides what to build and feed.
//
// Result codes: kCurveOk, kCurveNotAvailable, kCurveNoCoefficients, kCurveChiSquareUndefined,
// E_INVALIDARG for input the model refuses (nothing changed), regresslib's codes passed through.
// The model copies what it reads from a VARIANT and never frees or changes the caller's.
#pragma once

#include "Spectro/PhotometricsComponents/CurveView/Model/DataList.h"

#include "Common/RegressLib/Templates.h"

#include <memory>

namespace CurveView {

inline constexpr long kCurveOk = 0;
inline constexpr long kCurveNotAvailable = -500;      // not for this calibration type or curve form
inline constexpr long kCurveNoCoefficients = -11;     // the template gave no coefficients
inline constexpr long kCurveChiSquareUndefined = -14; // no points, or an expected value of 0
inline constexpr long kCurveInvalidArgument = long(E_INVALIDARG);

// Coefficients smaller than this in magnitude are reported as 0.0.
inline constexpr double kChopLimit = 1e-07;
double Chop(double value);

// The settings of a calibration as they are kept with it (everything but the points).
struct CalibrationSettings {
    short calibrationType = 0;
    short equation = 0;
    short order = 0;
    long throughZero = 0;
    short xAxisTransform = 0;
    short yAxisTransform = 0;
    double k0 = 0.0, k1 = 0.0, k2 = 0.0, k3 = 0.0;
    short distribution = 1;
    double estimatedSolution = 0.0;
    short selectSolution = 0x202;
    long stats = 0x8000;
    bool operator==(const CalibrationSettings&) const = default;
};

class CCalCurve {
public:
    CCalCurve();
    virtual ~CCalCurve();
    CCalCurve(const CCalCurve&) = delete;
    CCalCurve& operator=(const CCalCurve&) = delete;

    // The data sets of the control override these to keep their lines in step.
    virtual long AddStandards(const VARIANT& x, const VARIANT& y, const VARIANT& wf, const VARIANT& sd);
    virtual long DeleteAllStandards();
    virtual long DeleteStandards(const VARIANT& x, const VARIANT& y, const VARIANT& wf);
    virtual long GetNumStandards(long* count);
    virtual long GetStandards(VARIANT* x, VARIANT* y, VARIANT* wf, VARIANT* sd);
    virtual long SetCalibrationType(short type);
    virtual long SetCoefficients(const VARIANT* coefficients);
    virtual long SetDistribution(short value);
    virtual long SetEquation(short value);
    virtual long SetEstimatedSolution(double value);
    virtual long SetK0(const double* value);
    virtual long SetK1(const double* value);
    virtual long SetK2(const double* value);
    virtual long SetK3(const double* value);
    virtual long SetOrder(short value);
    virtual long SetSelectSolution(short value);
    virtual long SetStats(long flags);
    virtual long SetThroughZero(long flag);
    virtual long SetXAxisTransform(short code);
    virtual long SetYAxisTransform(short code);

    long GetCalibrationType(short* value) const;
    long GetDistribution(short* value) const; // kCurveNotAvailable unless type 0
    long GetEquation(short* value) const;
    long GetOrder(short* value) const;
    long GetSelectSolution(short* value) const;
    long GetXAxisTransform(short* value) const;
    long GetYAxisTransform(short* value) const;
    long GetThroughZero(long* value) const;
    long GetStats(long* value) const;
    long GetEstimatedSolution(double* value) const;
    long GetReplicateInfo(VARIANT* x, VARIANT* y, VARIANT* wf, VARIANT* sd) const;

    // K0, K1, ... as many as the curve form has (lower bound 0), chopped; stores them.
    long GetCoefficients(VARIANT* coefficients);
    long GetK0(double* value) const;
    long GetK1(double* value) const;
    long GetK2(double* value) const;
    long GetK3(double* value) const;

    long GetBasicStandardDeviation(double* value) const; // standard deviation of the residuals
    long GetEstStdDevOfError(double* value) const;       // sqrt(SSE / degrees of freedom)
    long GetCorrelationCoefficient(double* value) const; // in transformed units
    long GetMVCorrelation(double* value) const;          // fitness, transformed units
    long GetSumofSquaresofErrors(double* value) const;
    // chi² = sum of (observed - expected)² / expected over the working points.
    long GetChiSquare(double* value) const;
    long GetZScores(long kind, VARIANT* x, VARIANT* y, VARIANT* wf, VARIANT* z) const;
    long Get95Confidence(double value, double* upper, double* lower) const;
    long GetErrorPrediction(double value, double* upper, double* lower) const;
    long GetDetectionLimit(short method, short varianceMethod, double* limit, double userConstant) const;
    long GetQuantitationLimit(short method, short varianceMethod, double* limit, double userConstant) const;
    long GetDetectionLimitDeviation(short varianceMethod, double* deviation) const;
    long XtoY(double x, double* y) const;
    long YtoX(double y, double* x) const;
    long IsWorkingCurveValid() const;
    long IsIntervalValid() const;
    // Rebuilds the template and everything derived; RecomputeCoefficients' code.
    long UpdateTemplate();
    CalibrationSettings Settings() const;
    // All settings at once, then the template rebuilt. E_INVALIDARG, nothing changed, for a code
    // outside its table (calibration type, equation, order, axis transforms).
    long TakeSettings(const CalibrationSettings& settings);

    const RegressLib::CBaseCCTemplate* Template() const { return m_template.get(); }
    const CDataList& RawList() const { return m_raw; }
    const CDataList& WorkingList() const { return m_working; }
    BOOL IsReplicateAveraging() const { return m_replicateAveraging; }

protected:
    // The points appended (checked first: nothing changes for arrays the list refuses), sorted and
    // averaged, and the template loaded; refitted when asked. The model's code.
    long AppendPoints(const VARIANT& x, const VARIANT& y, const VARIANT& wf, const VARIANT& sd, bool fit);
    CDataList& RawPoints() { return m_raw; }
    CDataList& WorkingPoints() { return m_working; }
    void BuildReplicateStatistics();
    // The template's standards from the working list; false when it refused any.
    bool LoadTemplateStandards();
    long RecomputeCoefficients();
    void ApplyCoefficients();
    // The template as a fitted one, or null for the coefficient form.
    RegressLib::CBasePolyTemplate* PolyTemplate() const;
    long Coefficient(int which, double* value) const;
    long ApplyAfterSet();

private:
    std::unique_ptr<RegressLib::CBaseCCTemplate> m_template;
    short m_calibrationType = 0;
    short m_distribution = 1;
    short m_equation = 0;
    short m_order = 0;
    unsigned short m_selectSolution = 0x202;
    double m_estimatedSolution = 0.0;
    BOOL m_throughZero = FALSE;
    short m_xAxisTransform = 0;
    short m_yAxisTransform = 0;
    long m_stats = 0x8000;
    double m_k3 = 0.0, m_k2 = 0.0, m_k1 = 0.0, m_k0 = 0.0;
    BOOL m_replicateAveraging = TRUE;
    CDataList m_working;
    CDataList m_raw;
};

} // namespace CurveView
