// How one line of a graph looks: a named colour with line type, marker style and width. The unit of
// the graph's colour tables and of the default line-colour table kept in "GraphWin.cfg".
#pragma once

#include "Platform/Archive/Archive.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphTypes.h"

#include <QString>

class ORVEXA_EXPORT CLineColor : public CObject {
    DECLARE_SERIAL(CLineColor)
public:
    CLineColor() = default;
    CLineColor(QString name, GraphWin::COLORREF color, int lineType, int pointStyle, int lineWidth)
        : m_strName(std::move(name)), m_crColor(color), m_nLineType(lineType), m_nPointStyle(pointStyle),
          m_nLineWidth(lineWidth)
    {
    }
    CLineColor(const CLineColor&) = default;
    CLineColor& operator=(const CLineColor&) = default;

    // Name, colour, line type, point style, line width: nothing before or after them.
    void Serialize(CArchive& ar) override;

    bool operator==(const CLineColor& o) const
    {
        return m_strName == o.m_strName && m_crColor == o.m_crColor && m_nLineType == o.m_nLineType &&
               m_nPointStyle == o.m_nPointStyle && m_nLineWidth == o.m_nLineWidth;
    }

    QString m_strName;
    GraphWin::COLORREF m_crColor = 0;
    int m_nLineType = 0;   // pen style 0..4, 5 no line
    int m_nPointStyle = 0; // marker 0 (none) .. 9
    int m_nLineWidth = 1;
};
