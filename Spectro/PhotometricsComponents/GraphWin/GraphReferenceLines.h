// Reference lines of a graph by name: vertical at an X value or horizontal at a left Y value, drawn
// strictly inside the limits. A part the graph CGraphPrv holds (GraphPrv.h), which it reaches through the
// graph it is given.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>
#include <map>

class CArchive;
class QPainter;
class CGraphPrv;

namespace GraphWin {

class ORVEXA_EXPORT CReferenceLines {
public:
    explicit CReferenceLines(CGraphPrv& graph) : m_graph(graph) {}
    ~CReferenceLines() = default;
    CReferenceLines(const CReferenceLines&) = delete;
    CReferenceLines& operator=(const CReferenceLines&) = delete;

    // Reference lines by name: style bit 1 vertical at an X value, else horizontal at a left Y value;
    // the value is kept in single precision; drawn strictly inside the limits.
    struct CRefLineData {
        DWORD style = 1;
        float value = 0.0f;
        // Schema 0: the style as a DWORD, then the value's four bytes (the name is the map's).
        void Serialize(CArchive& ar);
    };
    int AddReferenceLine(const QString& name, DWORD style, double value);
    int RemoveReferenceLine(const QString& name);
    int RemoveAllReferenceLines();
    const std::map<QString, CRefLineData>& referenceLines() const { return m_refLines; }
    // A line as the archive kept it: an existing line of that name takes the style and value.
    void RestoreReferenceLine(const QString& name, const CRefLineData& line) { m_refLines[name] = line; }

public:
    void DrawReferenceLines(QPainter& painter);

private:
    CGraphPrv& m_graph;
    std::map<QString, CRefLineData> m_refLines;
};

} // namespace GraphWin
