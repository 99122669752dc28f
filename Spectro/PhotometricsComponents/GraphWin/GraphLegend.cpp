// The graph's side of the legend: showing it, making room for it, and keeping it in step with
// the series.
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include "Spectro/PhotometricsComponents/GraphWin/Legend.h"

using namespace GraphWin;

CGraphLegend::CGraphLegend(CGraphPrv& graph) : m_graph(graph) {}

void CGraphLegend::setLegend(std::unique_ptr<CLegend> legend)
{
    m_legend = std::move(legend);
}

CGraphLegend::~CGraphLegend() = default;

namespace {

CLegendData legendData(const CPlotData& series, COLORREF background)
{
    return {series.m_crColor, series.m_nLineType, series.m_nLineWidth, series.m_nPointStyle, background};
}

} // namespace

int CGraphLegend::ShowLegend()
{
    if (!m_legend)
        return GRAPH_OK;
    if (m_legend->IsVisible())
        m_legend->Show(false);
    else
        m_legend->Show(true);
    OnLegendPosChange();
    return GRAPH_OK;
}

int CGraphLegend::ShowLegend(BOOL show)
{
    if (!m_legend)
        return GRAPH_OK;
    const bool wasVisible = m_legend->IsVisible();
    m_legend->Show(show != 0);
    if (m_legend->IsAutoHide() || wasVisible == m_legend->IsVisible())
        return GRAPH_OK;
    OnLegendPosChange();
    return GRAPH_OK;
}

int CGraphLegend::IsLegendVisible() const
{
    return m_legend && m_legend->IsVisible() ? 1 : 0;
}

int CGraphLegend::OnLegendPosChange()
{
    if (!m_graph.HasWindow())
        return GRAPH_OK;
    const QRect g = m_graph.geometry();
    m_graph.ReSizeGraph(Rect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
    m_graph.Replot();
    return GRAPH_OK;
}

void CGraphLegend::LegendSeriesAdded(const CPlotData& series)
{
    if (m_legend)
        m_legend->AddItem(series.m_strName, legendData(series, m_graph.state().backgroundColor));
}

void CGraphLegend::LegendSeriesChanged(const CPlotData& series)
{
    if (m_legend)
        m_legend->UpdateItem(series.m_strName, legendData(series, m_graph.state().backgroundColor));
}

void CGraphLegend::LegendSeriesRemoved(const QString& name)
{
    if (!m_legend)
        return;
    if (name.isNull())
        m_legend->clear();
    else
        m_legend->RemoveItem(name);
}

void CGraphLegend::MakeRoomForLegend()
{
    if (!m_legend || !m_legend->TakesRoom())
        return;
    const QRect l = m_legend->FullRect();
    Rect& p = m_graph.state().plotRect;
    switch (m_legend->GetPosition()) {
    case CLegend::Top:
        p.top += l.height();
        break;
    case CLegend::Bottom:
        p.bottom -= l.height();
        break;
    case CLegend::Left:
        p.left += l.width();
        break;
    default:
        p.right -= l.width();
        break;
    }
}
