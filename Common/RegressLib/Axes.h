// Axis transforms applied to concentrations (X) and signals (Y) before a fit and undone afterwards.
//
// Each transform answers RL_OK and writes a finite value, or RL_E_AXIS_DOMAIN (the logit axis also
// RL_E_LOGIT_ABOVE / RL_E_LOGIT_BELOW) and writes nothing.
#pragma once

#include "Common/RegressLib/DataPair.h"
#include "Common/RegressLib/RuntimeClass.h"

namespace RegressLib {

class ORVEXA_EXPORT CBaseCCXAxis : public CObject {
    REGRESS_DECLARE_DYNAMIC(CBaseCCXAxis)
public:
    virtual int XtotX(double x, double* tX) const = 0;
    virtual int tXtoX(double tX, double* x) const = 0;
    // 1 when the axis can transform every standard's x, else 0.
    virtual int CreateCCXAxis(const CDataPairList& standards) = 0;
};

class ORVEXA_EXPORT CBaseCCYAxis : public CObject {
    REGRESS_DECLARE_DYNAMIC(CBaseCCYAxis)
public:
    virtual int YtotY(double y, double* tY) const = 0;
    virtual int tYtoY(double tY, double* y) const = 0;
    // 1 when the axis can transform every standard's y, else 0.
    virtual int CreateCCYAxis(const CDataPairList& standards) = 0;
};

#define REGRESS_X_AXIS(name)                                                                                 \
    class ORVEXA_EXPORT name : public CBaseCCXAxis {                                                         \
        REGRESS_DECLARE_DYNCREATE(name)                                                                      \
    public:                                                                                                  \
        int XtotX(double x, double* tX) const override;                                                      \
        int tXtoX(double tX, double* x) const override;                                                      \
        int CreateCCXAxis(const CDataPairList& standards) override;                                          \
    };

#define REGRESS_Y_AXIS(name)                                                                                 \
    class ORVEXA_EXPORT name : public CBaseCCYAxis {                                                         \
        REGRESS_DECLARE_DYNCREATE(name)                                                                      \
    public:                                                                                                  \
        int YtotY(double y, double* tY) const override;                                                      \
        int tYtoY(double tY, double* y) const override;                                                      \
        int CreateCCYAxis(const CDataPairList& standards) override;                                          \
    };

REGRESS_X_AXIS(CLinearCCXAxis)      // t = x
REGRESS_X_AXIS(CLogCCXAxis)         // t = log10 x, x > 0
REGRESS_X_AXIS(CNaturalLogCCXAxis)  // t = ln x, x > 0
REGRESS_X_AXIS(CSqrtCCXAxis)        // t = sqrt x, x >= 0
REGRESS_X_AXIS(CInverseCCXAxis)     // t = 1/x, x > 0
REGRESS_X_AXIS(CSqrdInverseCCXAxis) // t = 1/x^2, x > 0

REGRESS_Y_AXIS(CLinearCCYAxis)      // t = y
REGRESS_Y_AXIS(CLogCCYAxis)         // t = log10 y, y > 0
REGRESS_Y_AXIS(CNaturalLogCCYAxis)  // t = ln y, y > 0
REGRESS_Y_AXIS(CSqrtCCYAxis)        // t = sqrt y, y >= 0
REGRESS_Y_AXIS(CInverseCCYAxis)     // t = 1/y, y > 0
REGRESS_Y_AXIS(CSqrdInverseCCYAxis) // t = 1/y^2, y > 0

#undef REGRESS_X_AXIS
#undef REGRESS_Y_AXIS

// t = ln(q / (1 - q)) with q = (y - lower) / (upper - lower); the bounds lie 10 % of the standards'
// signal range beyond their largest and smallest signal.
class ORVEXA_EXPORT CLogitCCYAxis : public CBaseCCYAxis {
    REGRESS_DECLARE_DYNCREATE(CLogitCCYAxis)
public:
    int YtotY(double y, double* tY) const override;
    int tYtoY(double tY, double* y) const override;
    int CreateCCYAxis(const CDataPairList& standards) override;

    double GetUpperBound() const { return m_upper; }
    double GetLowerBound() const { return m_lower; }

private:
    double m_upper = 0.0;
    double m_lower = 0.0;
};

} // namespace RegressLib
