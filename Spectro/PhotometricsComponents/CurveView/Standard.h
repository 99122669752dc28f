// The data sets of the calibration-curve control: the standards (CStandard), fitted and drawn with
// curve and bands, and the named reference sets (CReference), drawn beside them. A data set is a
// calibration model with its graph lines; every change of the model updates the lines.
#pragma once

#include "Spectro/PhotometricsComponents/CurveView/GraphLines.h"
#include "Spectro/PhotometricsComponents/CurveView/Model/CalCurve.h"

struct IStorage;

namespace CurveView {

class CStandard : public CCalCurve {
public:
    // Stores the flags and initialises the lines with this set as their owner.
    long Create(const QString& name, DWORD flags, COLORREF colour, LONG lineType, LONG annotationType,
                CGraph* graph, BOOL standards);

    // With the curve shown (flag 0x200) the model's own operations (fit included); otherwise the
    // points alone. The Data line follows the working points. The model's code.
    long AddStandards(const VARIANT& x, const VARIANT& y, const VARIANT& wf, const VARIANT& sd) override;
    long DeleteAllStandards() override;
    long DeleteStandards(const VARIANT& x, const VARIANT& y, const VARIANT& wf) override;
    long GetNumStandards(long* count) override;
    long GetStandards(VARIANT* x, VARIANT* y, VARIANT* wf, VARIANT* sd) override;
    // Setters of a held value answer 0 at once for the held value; the others always run. Each
    // that runs updates the lines.
    long SetCalibrationType(short type) override;
    long SetCoefficients(const VARIANT* coefficients) override;
    long SetDistribution(short value) override;
    long SetEquation(short value) override;
    long SetEstimatedSolution(double value) override;
    long SetK0(const double* value) override;
    long SetK1(const double* value) override;
    long SetK2(const double* value) override;
    long SetK3(const double* value) override;
    long SetOrder(short value) override;
    long SetStats(long flags) override;
    long SetThroughZero(long flag) override;
    long SetXAxisTransform(short code) override;
    long SetYAxisTransform(short code) override;

    virtual void AttachGraph(CGraph* graph);
    virtual CGraph* DetachGraph();

    // The data set in its own storage: "Line Attributes" (its lines' looks), then "Original Data"
    // (flags and points). Load first removes every point; on failure *failedStream names the
    // stream that failed.
    HRESULT Save(IStorage* storage);
    HRESULT Load(IStorage* storage, QString* failedStream = nullptr);

    void ShowDataPoints(BOOL show);
    void ShowCurve(BOOL show);
    BOOL SaveToRegistry(const Platform::Registry::Key& key) const { return m_graphData.SaveToRegistry(key); }
    BOOL LoadFromRegistry(const Platform::Registry::Key& key) { return m_graphData.LoadFromRegistry(key); }
    void ReadAttributes() { m_graphData.ReadAttributes(); }
    void ApplyAttributes() { m_graphData.ApplyAttributes(); }
    void UpdateGraph() { m_graphData.Update(); }
    void RemoveDerivedLines() { m_graphData.RemoveDerived(); }

    DWORD Flags() const { return m_flags; }
    CGraphData& GraphData() { return m_graphData; }
    const CGraphData& GraphData() const { return m_graphData; }

private:
    bool ShowsCurve() const { return (m_flags & CGraphData::kShowCurve) != 0; }
    void SendDataLine();
    // The model's answer, then the lines updated.
    long Updated(long rc);

    CGraphData m_graphData;
    DWORD m_flags = CGraphData::kShowData | CGraphData::kShowCurve;
};

// A named reference set: a CStandard under its own class.
class CReference : public CStandard {};

} // namespace CurveView
