// The edit box a graph opens over a printed axis limit, and what a typed limit does. A part
// the graph CGraphPrv (GraphPrv.h) holds, which it reaches through the graph it is given.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QPoint;
class CGraphPrv;

namespace GraphWin {

class ORVEXA_EXPORT CGraphLimitEdit {
public:
    explicit CGraphLimitEdit(CGraphPrv& graph) : m_graph(graph) {}
    ~CGraphLimitEdit() = default;
    CGraphLimitEdit(const CGraphLimitEdit&) = delete;
    CGraphLimitEdit& operator=(const CGraphLimitEdit&) = delete;

    // The limit edit box over a printed limit: opened when point lies on one (1), else 0.
    int OpenLimitEdit(const QPoint& point);
    // A typed limit (ids 1046..1051); a text that is not a finite number up to FLT_MAX, with only
    // spaces after it, changes nothing. Replots and tells the client either way.
    void CommitLimitEdit(int id, const QString& text);
    QWidget* limitEdit() const;

public:
    void destroyLimitEdit() { delete m_limitEdit.data(); }

private:
    CGraphPrv& m_graph;
    QPointer<QWidget> m_limitEdit;
};

} // namespace GraphWin
