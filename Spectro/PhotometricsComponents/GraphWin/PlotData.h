// One named series of a graph: its own copy of the values, its look, its point labels and
// highlighted points, its highlighted index ranges, and the pixels it was last reduced to.
#pragma once

#include "Platform/Archive/Archive.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphTypes.h"

#include <QBrush>
#include <QString>
#include <QStringList>

#include <vector>

namespace GraphWin {
class DrawSink;
// What a series keeps for values at or beyond the float range (infinities among them).
inline constexpr float kSeriesLargeX = 1.7014117e37f;
inline constexpr float kSeriesLargeY = 3.4028233e32f;
} // namespace GraphWin

// A shaded area between a run of a series' points and their chord or the line y = 0 or y = 100.
struct CAreaData {
    short m_nId = 0;
    int m_nFrom = 0, m_nTo = 0; // indices of the series' values, from <= to
    int m_nFillMode = 0;        // 0 or below: chord; 2: y = 100; other above 0: y = 0
    QBrush m_colorBrush;        // solid (hatch style 10) or the hatch in the colour
    QBrush m_monoBrush;         // the same pattern in black
    DWORD m_crColor = 0;
};

// A highlighted range of point indices of a series; the working range follows the point reduction.
struct CHighlightRegionData {
    int m_nId = 0;
    int m_nFirst = 0, m_nLast = 0;         // as given
    int m_nWorkFirst = 0, m_nWorkLast = 0; // in the reduced pixel buffer
    DWORD m_crColor = 0;
    int m_nPenStyle = 0;
};

class ORVEXA_EXPORT CPlotData : public CObject {
public:
    CPlotData() = default;
    ~CPlotData() override = default;

    // Float copies of the values; x at or above FLT_MAX becomes 1.7014117e37, y 3.4028233e32 (and
    // the same negated at or below -FLT_MAX); NaN stays NaN and leaves a gap. 1; 0 out of memory.
    int SetDoubleData(const double* x, const double* y, long count);
    int SetFloatData(const float* x, const float* y, long count);

    int AddLabel(const QString& key, double x, double y, int flags, const QString& text);
    int RemoveLabel(const QString& key); // 1 removed, 0 no such key
    void RemoveAllLabels();
    int SetLabelColor(DWORD color)
    {
        m_crLabelColor = color;
        return 1;
    }
    DWORD GetLabelColor() const { return m_crLabelColor; }

    int AddHighlight(const QString& key, double x, double y, int flags);
    int RemoveHighlight(const QString& key);
    void RemoveAllHighlights();

    const float* x() const { return m_xData.data(); }
    const float* y() const { return m_yData.data(); }

    QString m_strName;
    int m_nNumPoints = 0;
    GraphWin::COLORREF m_crColor = 0;
    int m_nLineType = 0;
    int m_nLineWidth = 1;
    float m_fRadarExtents[4] = {0, 0, 0, 0}; // x first, x second, y first, y second
    bool m_bRadarValid = false;              // the series has finite points to scale by
    int m_nStartIndex = 0;                   // always 0: the series keeps only its plotted values
    int m_nAxis = 0;                         // 0 left, 1 right
    int m_nPointStyle = 0;

    // Pixels after the last reduction (gaps as kGapPoint) and what they were computed for.
    std::vector<GraphWin::Point> m_pointArray;
    int m_nNumPixels = 0;
    struct PixelBasis {
        GraphWin::Rect plot;
        double xHigh = 0, xLow = 0, yHigh = 0, yLow = 0;
        bool byColumn = false;
        bool operator==(const PixelBasis&) const = default;
    };
    bool m_bPixelsValid = false; // cleared by every change of the values
    PixelBasis m_pixelBasis;

    std::vector<CHighlightRegionData> m_highlightRegions;
    std::vector<CAreaData> m_areaList; // in the order added

    QStringList m_strLabelKeys, m_strLabelTexts;
    std::vector<double> m_dLabelX, m_dLabelY;
    std::vector<int> m_nLabelFlags;
    DWORD m_crLabelColor = 0;

    QStringList m_strHighlightKeys;
    std::vector<double> m_dHighlightX, m_dHighlightY;
    std::vector<int> m_nHighlightFlags;

private:
    std::vector<float> m_xData, m_yData;
};
