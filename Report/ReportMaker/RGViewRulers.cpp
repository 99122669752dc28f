// The layout view's rulers: placed in the view's margins above and left of its drawing area, fed
// with the page, the margins, the units, the zoom and the scroll position whenever the view
// paints, and their client that draws the tracking line and sets the margins.
#include "Report/ReportMaker/RGView.h"

#include "Report/ReportMaker/RGDoc.h"
#include "Report/ReportMaker/RGRulerClient.h"

#include <QPainter>
#include <QScrollBar>

namespace ReportMaker {

namespace {

// Draws the tracking line over the view's drawing area; the mouse passes through.
class TrackLineOverlay : public QWidget {
public:
    TrackLineOverlay(QWidget* parent, const CRGRulerClient* client) : QWidget(parent), m_client(client)
    {
        setObjectName(QStringLiteral("RulerTrackLine"));
        // The overlay covers the whole viewport while a margin is dragged, so without this flag it
        // would take the clicks and moves meant for the view beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(parent->rect());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The client computes the line anew at each paint, so the overlay keeps no position of its
        // own. A null line means that no tracking is under way.
        const QLine line = m_client->TrackLine();
        if (line.isNull())
            return;
        QPainter p(this);
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawLine(line);
    }

private:
    const CRGRulerClient* m_client;
};

} // namespace

// ---- CRGRulerClient ------------------------------------------------------------------------------

CRGRulerClient::CRGRulerClient(CRGView* view) : m_view(view) {}

// The overlay belongs to the viewport but holds a bare pointer to this client, so it has to go
// with the client; a later paint would call into a destroyed object.
CRGRulerClient::~CRGRulerClient()
{
    delete m_overlay.data();
}

bool CRGRulerClient::MayChangeMargins()
{
    return m_view->mayModify();
}

// Changes one margin and writes the whole set back, so the other three keep their values. Side 0
// is left, 1 right and 2 top; any other value sets the bottom. Without a document nothing happens.
void CRGRulerClient::SetMargin(int side, int twips)
{
    CRGDoc* doc = m_view->GetDocument();
    if (!doc)
        return;
    QMargins m = doc->GetMargins();
    switch (side) {
    case 0:
        m.setLeft(twips);
        break;
    case 1:
        m.setRight(twips);
        break;
    case 2:
        m.setTop(twips);
        break;
    default:
        m.setBottom(twips);
        break;
    }
    doc->SetMargins(m);
    doc->UpdateAllViews(kHintLayout);
}

// Gives the line in viewport pixels. The tracked position counts unzoomed pixels from the page's
// left or top edge, so the edge is added first, then the sum is zoomed and rounded, and the scroll
// offset comes off last. With the page top at 20, a position of 100, a zoom of 1.5 and a scroll of
// 30, y is 120 * 1.5 - 30 = 150.
QLine CRGRulerClient::TrackLine() const
{
    if (!m_tracking)
        return {};
    const CMapMode& map = m_view->mapMode();
    const CTrackRect& page = m_view->pageRect();
    const double scale = double(m_view->zoomCopy());
    const QPoint scroll = m_view->GetDeviceScrollPosition();
    if (m_vertical) {
        const int y = int((map.TwipsToPixels(page.top, kLogPixelsY) + m_position) * scale + 0.5) - scroll.y();
        const int right = int(map.TwipsToPixels(page.right, kLogPixelsX) * scale + 0.5) - scroll.x();
        return QLine(0, y, right, y);
    }
    const int x = int((map.TwipsToPixels(page.left, kLogPixelsX) + m_position) * scale + 0.5) - scroll.x();
    const int bottom = int(map.TwipsToPixels(page.bottom, kLogPixelsY) * scale + 0.5) - scroll.y();
    return QLine(x, 0, x, bottom);
}

void CRGRulerClient::showLine()
{
    QWidget* area = m_view->viewport();
    if (!m_overlay)
        m_overlay = new TrackLineOverlay(area, this);
    // The viewport may have been resized since the last call, so the overlay is fitted to it each
    // time.
    m_overlay->setGeometry(area->rect());
    m_overlay->setVisible(m_tracking);
    m_overlay->raise();
    m_overlay->update();
}

void CRGRulerClient::BeginTrack(BOOL vertical, int position)
{
    m_vertical = vertical;
    m_tracking = true;
    m_position = position;
    showLine();
}

void CRGRulerClient::MoveTrack(int position, BOOL)
{
    // Moves outside a BeginTrack and EndTrack pair are ignored.
    if (!m_tracking)
        return;
    m_position = position;
    showLine();
}

void CRGRulerClient::EndTrack()
{
    // The flag has to be cleared first, since showLine takes the overlay's visibility from it.
    m_tracking = false;
    showLine();
}

// ---- The view's rulers ---------------------------------------------------------------------------

void CRGView::SetRulers(CRulerBar* horizontal, CRulerBar* vertical)
{
    if (!m_rulerClient)
        m_rulerClient = std::make_unique<CRGRulerClient>(this);
    m_hRuler = horizontal;
    m_vRuler = vertical;
    // Either ruler may be null, but ShowRulers shows them only when both are there.
    for (CRulerBar* r : {horizontal, vertical})
        if (r) {
            r->setParent(this);
            r->SetRulerClient(m_rulerClient.get());
        }
    ShowRulers(m_pDoc ? m_pDoc->settings().showRulers : TRUE);
}

void CRGView::ShowRulers(BOOL show)
{
    // This flag also vouches for both pointers: placeRulers and UpdateRulers use them unchecked
    // once it is set.
    m_bRulersShown = show != FALSE && m_hRuler && m_vRuler;
    setViewportMargins(m_bRulersShown ? m_vRuler->thickness() : 0, m_bRulersShown ? m_hRuler->thickness() : 0,
                       0, 0);
    if (m_hRuler)
        m_hRuler->setVisible(m_bRulersShown);
    if (m_vRuler)
        m_vRuler->setVisible(m_bRulersShown);
    placeRulers();
}

void CRGView::placeRulers()
{
    if (!m_bRulersShown)
        return;
    // The viewport's geometry already allows for the margins set in ShowRulers. With both rulers
    // 20 thick and the viewport at (20, 20), the horizontal one starts at (20, 0) and the vertical
    // one at (0, 20).
    const QRect area = viewport()->geometry();
    m_hRuler->setGeometry(area.x(), area.y() - m_hRuler->thickness(), area.width(), m_hRuler->thickness());
    m_vRuler->setGeometry(area.x() - m_vRuler->thickness(), area.y(), m_vRuler->thickness(), area.height());
    UpdateRulers();
}

void CRGView::UpdateRulers()
{
    if (!m_bRulersShown)
        return;
    const QPoint scroll = GetDeviceScrollPosition();
    // Built from a corner and a size because a QRect made from two corners counts both as inside
    // and would come out one unit wider and higher.
    const QRect page(QPoint(m_pageRect.left, m_pageRect.top), QSize(m_pageRect.width(), m_pageRect.height()));
    m_hRuler->SetRulerInfo(m_paper, m_margins, page, m_units, m_border.x());
    m_hRuler->SetMapping(m_zoom, 0);
    m_hRuler->SetScrollPos(scroll.x());
    m_vRuler->SetRulerInfo(m_paper, m_margins, page, m_units, m_border.y());
    m_vRuler->SetMapping(m_zoom, 0);
    m_vRuler->SetScrollPos(scroll.y());
}

} // namespace ReportMaker
