// The spectrum graph with a journal of the calls a host makes to mark, select and scale it: each
// line starts with the graph's window id. In a test program that includes this header the spy is
// the class behind the graph's class id (registered before the real graph, so it wins).
// The texts take the C locale's numbers.
#pragma once

#include "Spectro/SpectrumGraph/SpectrumGraph.h"

#include <QString>
#include <QStringList>

namespace DocTesting {

class GraphSpy : public SpectrumGraph::CSpectrumGraph {
public:
    static QStringList& journal()
    {
        static QStringList lines;
        return lines;
    }
    // The lines of one graph, without its id.
    static QStringList of(LONG id)
    {
        QStringList lines;
        const QString prefix = QString::number(id) + QLatin1Char(' ');
        for (const QString& line : journal())
            if (line.startsWith(prefix))
                lines << line.mid(prefix.size());
        return lines;
    }

    BOOL AddArea(const char* name, SHORT id, double start, double end, SHORT zero, LONG colour,
                 SHORT hatch) override
    {
        note(QStringLiteral("AddArea %1 %2 %3 %4 %5 %6 %7")
                 .arg(name)
                 .arg(id)
                 .arg(start)
                 .arg(end)
                 .arg(zero)
                 .arg(colour)
                 .arg(hatch));
        return CSpectrumGraph::AddArea(name, id, start, end, zero, colour, hatch);
    }
    BOOL UpdateArea(const char* name, SHORT id, double start, double end, SHORT zero, LONG colour,
                    SHORT hatch) override
    {
        note(QStringLiteral("UpdateArea %1 %2 %3 %4").arg(name).arg(id).arg(start).arg(end));
        return CSpectrumGraph::UpdateArea(name, id, start, end, zero, colour, hatch);
    }
    BOOL RemoveArea(const char* name, SHORT id, double start, double end) override
    {
        note(QStringLiteral("RemoveArea %1 %2").arg(name).arg(id));
        return CSpectrumGraph::RemoveArea(name, id, start, end);
    }
    BOOL SetRegion(double from, double to) override
    {
        note(QStringLiteral("SetRegion %1 %2").arg(from).arg(to));
        return CSpectrumGraph::SetRegion(from, to);
    }
    BOOL HighlightData(const char* name, LONG mode) override
    {
        note(QStringLiteral("HighlightData %1 %2").arg(name).arg(mode));
        return CSpectrumGraph::HighlightData(name, mode);
    }
    BOOL ClearHighlight() override
    {
        note(QStringLiteral("ClearHighlight"));
        return CSpectrumGraph::ClearHighlight();
    }
    BOOL AddPointLabel(const char* name, LONG label, double x, double y, const char* text,
                       SHORT mark) override
    {
        note(QStringLiteral("AddPointLabel %1 %2 %3 %4 %5 %6")
                 .arg(name)
                 .arg(label)
                 .arg(x)
                 .arg(y)
                 .arg(text)
                 .arg(mark));
        return CSpectrumGraph::AddPointLabel(name, label, x, y, text, mark);
    }
    BOOL RemovePointLabel(const char* name, LONG label) override
    {
        note(QStringLiteral("RemovePointLabel %1 %2").arg(name).arg(label));
        return CSpectrumGraph::RemovePointLabel(name, label);
    }
    void SetAxisMode(SHORT axis, SHORT mode) override
    {
        note(QStringLiteral("SetAxisMode %1 %2").arg(axis).arg(mode));
        CSpectrumGraph::SetAxisMode(axis, mode);
    }
    BOOL CompareDataSets(const char* first, const char* second) override
    {
        note(QStringLiteral("CompareDataSets %1 %2").arg(first, second));
        return CSpectrumGraph::CompareDataSets(first, second);
    }

private:
    // The id of the window the graph is sited in (the host's wrapper keeps it).
    int windowId() const
    {
        for (const QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (const QVariant id = w->property("controlId"); id.isValid())
                return id.toInt();
        return 0;
    }
    void note(const QString& line) { journal() << QString::number(windowId()) + QLatin1Char(' ') + line; }
};

} // namespace DocTesting
