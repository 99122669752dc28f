// The lines a data set of the calibration-curve control shows in its graph: one line (CLineData)
// with its points and look, and the seven lines of a data set (CGraphData): measured points, curve,
// the two prediction-error and the two 95 % confidence band lines, and the replicate line.
#pragma once

#include "Platform/Archive/Archive.h"
#include "Platform/Base/WinTypes.h"

#include <QString>

#include <array>
#include <vector>

class CGraph;

namespace Platform::Registry {
class Key;
}

namespace CurveView {

class CCalCurve;

using COLORREF = DWORD;

// Pen style 5 draws no line (points only).
inline constexpr LONG kNoLine = 5;
// Where a non-finite ordinate is put so that the point is still drawn.
inline constexpr float kLineLargeY = 3.4028235e38f;
// Points computed along a curve or band.
inline constexpr int kCurvePoints = 1000;

class CLineData {
public:
    virtual ~CLineData();

    // Replaces the points (as floats); an ordinate that is not finite becomes +kLineLargeY for
    // +infinity and -kLineLargeY otherwise, so the point is never dropped. Then Plot when asked.
    virtual void SetData(const double* x, const double* y, long count, BOOL plot);
    // Computed points: a NaN stays NaN and leaves a gap in the drawn line.
    void SetComputed(std::vector<float> x, std::vector<float> y, BOOL plot);
    void Plot();
    void Hide();
    void Clear();
    BOOL HasData() const { return !m_x.empty(); }
    BOOL SetGraph(CGraph* graph, BOOL plot);
    CGraph* Detach();
    void ApplyAttributes();
    void ReadAttributes();
    void Show(BOOL show) { show ? Plot() : Hide(); }
    BOOL SaveToRegistry(const Platform::Registry::Key& key) const;
    BOOL LoadFromRegistry(const Platform::Registry::Key& key);
    void Serialize(CArchive& ar);

    const std::vector<float>& X() const { return m_x; }
    const std::vector<float>& Y() const { return m_y; }
    long Count() const { return long(m_x.size()); }
    bool IsPlotted() const { return m_plotted; }
    CGraph* Graph() const { return m_graph; }

    QString name;
    LONG style = 1;
    COLORREF colour = 0;
    LONG penStyle = 0;
    LONG width = 1;
    LONG annotation = 0;
    LONG savedPenStyle = 0;
    LONG savedAnnotation = 0;
    LONG flagA = 1, flagB = 1;

private:
    std::vector<float> m_x, m_y;
    CGraph* m_graph = nullptr;
    bool m_plotted = false;
};

class CGraphData {
public:
    // The lines in the order of their registry walk; each line's key word names its registry key.
    enum Line { Data, Curve, UpperSep, LowerSep, Upper95, Lower95, SdReps, LineCount };
    static const char* KeyWord(Line line);

    // Flag bits: the Data line shown, the Curve line shown (and curve and bands computed).
    static constexpr DWORD kShowData = 0x100;
    static constexpr DWORD kShowCurve = 0x200;

    void Init(const QString& dataSetName, DWORD flags, COLORREF colour, LONG lineType, LONG annotationType,
              CGraph* graph, CCalCurve* owner, BOOL standards);
    void SetDataLine(const double* x, const double* y, long count);
    // The curve and the bands from the owner's model.
    void Update();
    void AttachGraph(CGraph* graph);
    CGraph* DetachGraph();
    void ShowDataPoints(BOOL show);
    void ShowCurve(BOOL show);
    // Every line but SD Reps cleared.
    void ClearAll();
    // Every line but Data that holds points cleared (with a graph attached).
    void RemoveDerived();
    void ReadAttributes();
    void ApplyAttributes();
    BOOL SaveToRegistry(const Platform::Registry::Key& key) const;
    BOOL LoadFromRegistry(const Platform::Registry::Key& key);
    void Serialize(CArchive& ar);

    CLineData& line(Line which) { return m_lines[which]; }
    const CLineData& line(Line which) const { return m_lines[which]; }
    DWORD flags() const { return m_flags; }
    CGraph* graph() const { return m_graph; }
    const QString& dataSetName() const { return m_name; }

private:
    // The evenly spaced values over the axis of the equation form; false without a range.
    bool Range(double& min, double& max, bool widenToZero) const;
    void ComputeCurve();
    enum class Band { Sep, Confidence };
    void ComputeBand(Band band, bool shown);

    CGraph* m_graph = nullptr;
    CCalCurve* m_owner = nullptr;
    std::array<CLineData, LineCount> m_lines;
    DWORD m_flags = kShowData | kShowCurve;
    QString m_name;
};

} // namespace CurveView
