/*
 * Shows a report page for editing: it paints the paper, grid, margins and objects, turns mouse
 * input into selecting, moving and sizing, and runs menu commands. Positions are kept in twips
 * relative to the page corner; DocToClient and ClientToDoc convert to and from viewport pixels
 * through the zoom and scroll position, while painting uses DocToLogical with a zoomed painter. A
 * mouse press selects an item and starts a tracker, moves feed the tracker, and the release writes
 * the rectangle back to the item. One item at a time can be active in place, its control then
 * living as a child of the viewport. UpdatePageGeometry has to run before sizes are used, and
 * m_zoom has to match the base class before anything is placed.
 */
#include "Report/ReportMaker/RGView.h"

#include "Common/TevOcx/TevOleControl.h"
#include "Common/TevUI/SysColors.h"
#include "Common/TevUtil/TextFormat.h"
#include "Container/Interfaces/CmdUI.h"
#include "Report/ReportMaker/ObjectBar.h"
#include "Report/ReportMaker/RGChildFrame.h"
#include "Report/ReportMaker/RGDoc.h"
#include "Report/ReportMaker/RGRulerClient.h"
#include "Report/ReportMaker/ReportMakerLibrary.h"
#include "Report/ReportMaker/ReportMakerStrings.h"
#include "Report/ReportMaker/ReportMenus.h"
#include "Spectro/ModuleFramework/ManageState.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ReportMaker {

namespace {

// Rounds as the layout does: 0.5 added, then truncated.
int roundHalf(double v)
{
    // Truncation goes toward zero, so 2.5 gives 3 and 2.4 gives 2, but -2.6 gives -2 and not -3.
    return int(v + 0.5);
}

// Red is in the lowest byte: 0x00FF8000 becomes red 0, green 128, blue 255. The top byte is
// ignored.
QColor fromColorRef(DWORD c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Closes the in-place object on Esc (the object has the focus).
class EscapeFilter : public QObject {
public:
    // The view is the parent, so a filter that is still installed when the view goes is deleted
    // with it.
    explicit EscapeFilter(CRGView* view) : QObject(view), m_view(view) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // This ends in DeactivateInPlace, which removes and retires this very filter while
            // eventFilter is still running.
            m_view->OnCommand(ID_CANCEL_EDIT);
            // The key is consumed, so the control itself does not get to see Esc.
            return true;
        }
        return false;
    }

private:
    CRGView* m_view;
};

} // namespace

// Both ends are left out: from 0 to 1000 with a spacing of 250 gives 250, 500 and 750. A spacing
// of zero or less gives no lines, which also keeps the loop from running forever.
std::vector<int> GridLinePositions(int from, int to, int spacing)
{
    std::vector<int> out;
    if (spacing <= 0)
        return out;
    // Counted in 64 bits so that the last addition cannot wrap when the end is close to the
    // largest int.
    for (qint64 x = qint64(from) + spacing; x < to; x += spacing)
        out.push_back(int(x));
    return out;
}

// Units 0 gives inches cut off to thousandths, other values give millimetres rounded to tenths.
// For 1000 twips the inch path computes 1000000 / 1440 = 694, shown from 0.694; the millimetre
// path computes 176.39 + 0.5, truncated to 176, shown from 17.6.
QString PositionText(QPoint twips, int units)
{
    if (units == 0) {
        // Widened before the multiplication, because 1000 times a position above about 2.1 million
        // twips does not fit an int.
        const double x = double(qint64(qint64(twips.x()) * 1000 / 1440)) * 0.001;
        const double y = double(qint64(qint64(twips.y()) * 1000 / 1440)) * 0.001;
        return TevUtil::FormatTextOf(reportString(IDS_POSITION_INCHES), x, y);
    }
    const double x = double(qint64(twips.x() * 0.17638888888888887 + 0.5)) * 0.1;
    const double y = double(qint64(twips.y() * 0.17638888888888887 + 0.5)) * 0.1;
    return TevUtil::FormatTextOf(reportString(IDS_POSITION_MM), x, y);
}

CRGView::CRGView(CRGDoc* document, QWidget* parent, int densityX, int densityY)
    : CZoomScrollView(parent), m_pDoc(document)
{
    setObjectName(QStringLiteral("ReportMakerView"));
    // Both densities have to be positive to be used; otherwise the mapping is taken from the
    // widget itself.
    if (densityX > 0 && densityY > 0)
        m_map = CMapMode(densityX, densityY);
    else
        m_map = CMapMode(*this);
    // Without tracking, moves would arrive only while a button is down and the position pane would
    // not follow the pointer.
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // A drop target only: the view never starts a drag.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    if (document) {
        // Every view of the document receives this signal, so the check lets just the first one
        // build the menus.
        connect(document, &CRGDoc::objectMenusRequested, this, [this] {
            if (m_pDoc && m_pDoc->GetFirstView() == this)
                BuildObjectMenus();
        });
        document->AddView(this);
        connect(document, &CRGDoc::viewsUpdated, this,
                [this](int hint, CRGCntrItem* item) { OnUpdate(hint, item); });
        connect(document, &CRGDoc::statusMessage, this,
                [this](const QString& text) { ShowStatusText(text, 0); });
    }
    // A new object's pages: a field's open the sheet, others refresh it when it is open.
    connect(this, &CRGView::linkPaneRequested, this,
            [this](CRGCntrItem*, bool forced) { m_linkPanePart.UpdateLinkPane(forced ? TRUE : FALSE); });
}

CRGView::~CRGView()
{
    // The rulers hold this view as their client and may outlive it, so they are told to let go
    // first.
    for (CRulerBar* r : {m_hRuler.data(), m_vRuler.data()})
        if (r)
            r->SetRulerClient(nullptr);
    m_linkPanePart.destroyLinkPane();
    // Has to come before the document is released: it detaches the object's control from the
    // viewport, which would otherwise delete it as a child, and reports the object's edits to the
    // document.
    DeactivateInPlace();
    if (m_pDoc) {
        for (const auto& item : m_pDoc->items())
            RevokeContextMenuFrom(item.get());
        m_pDoc->RemoveView(this);
    }
    detachContextMenu();
}

// Walks up the widget parents to the nearest child frame. The result is null when the view is
// hosted elsewhere, so callers need their own path for that.
CRGChildFrame* CRGView::GetChildFrame() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<CRGChildFrame*>(w))
            return frame;
    return nullptr;
}

void CRGView::OnInitialUpdate()
{
    m_pSelection = nullptr;
    // Fills m_paper and m_totalSize, from which the scroll sizes below are computed.
    UpdatePageGeometry();
    QSize paper(m_map.TwipsToPixels(m_paper.width(), kLogPixelsX),
                m_map.TwipsToPixels(m_paper.height(), kLogPixelsY));
    SetScrollSizes(QSize(m_map.TwipsToPixels(m_totalSize.width(), kLogPixelsX),
                         m_map.TwipsToPixels(m_totalSize.height(), kLogPixelsY)),
                   paper);
    SetZoomMode(ModeNormal);
    SetZoomMinMaxPercent(10, 400);
}

// Recomputes the page layout in twips. An empty paper size from the document, or a missing printer
// configuration, leaves the previous paper or margins in place. The border surrounds the paper on
// all sides: with a border of 360 and a paper width of 12240, the page runs from 360 to 12600 and
// the total width is 12960.
void CRGView::UpdatePageGeometry()
{
    if (m_pDoc) {
        const QSize paper = m_pDoc->GetPaperSize();
        if (paper.width() > 0 && paper.height() > 0)
            m_paper = paper;
        if (m_pDoc->printerCfg())
            m_margins = m_pDoc->GetMargins();
        m_units = m_pDoc->settings().units;
    }
    m_pageRect = {m_border.x(), m_border.y(), m_border.x() + m_paper.width(),
                  m_border.y() + m_paper.height()};
    m_totalSize = QSize(m_paper.width() + 2 * m_border.x(), m_paper.height() + 2 * m_border.y());
}

void CRGView::OnUpdate(int hint, CRGCntrItem* item)
{
    // Taken before the geometry is refreshed, since the comparison below is what detects a new
    // paper size.
    const QSize before = m_totalSize;
    UpdatePageGeometry();
    // An item the document let go of is no longer selected or active.
    auto alive = [this](CRGCntrItem* i) {
        if (!i || !m_pDoc)
            return false;
        // Compares addresses only and never follows the pointer, because the item asked about may
        // already be destroyed.
        for (const auto& owned : m_pDoc->items())
            if (owned.get() == i)
                return true;
        return false;
    };
    // DeactivateInPlace tests the item pointer for null but does not dereference it, so it can
    // still run for an item that is gone.
    if (m_pInPlace && !alive(m_pInPlace))
        DeactivateInPlace();
    if (m_pSelection && !alive(m_pSelection))
        m_pSelection = nullptr;
    if (m_totalSize != before) {
        // A new paper size keeps the zoom.
        const int percent = GetZoomPercent();
        SetScrollSizes(QSize(m_map.TwipsToPixels(m_totalSize.width(), kLogPixelsX),
                             m_map.TwipsToPixels(m_totalSize.height(), kLogPixelsY)),
                       QSize(m_map.TwipsToPixels(m_paper.width(), kLogPixelsX),
                             m_map.TwipsToPixels(m_paper.height(), kLogPixelsY)));
        // In fit mode the old percentage is not put back, as that would replace the fit with a
        // fixed zoom.
        if (GetZoomMode() != ModeFit)
            ZoomPercent(percent);
    }
    if (hint == kHintEmpty) {
        DeactivateInPlace();
        if (GetZoomFactor() != 1.0f) {
            ZoomPercent(100);
            ScrollToDevicePosition({0, 0});
        }
        m_pSelection = nullptr;
    }
    if (hint == kHintLayout)
        m_linkPanePart.PushSelectionToLinkPane();
    // Without a document the rulers count as wanted. ShowRulers runs only when the wanted state
    // differs from the current one.
    if (m_hRuler && (m_pDoc ? m_pDoc->settings().showRulers != 0 : true) != m_bRulersShown)
        ShowRulers(m_pDoc ? m_pDoc->settings().showRulers : TRUE);
    UpdateRulers();
    // A change to one living item repaints just its area and moves its in-place window along;
    // every other hint falls through to a full repaint.
    if (hint == kHintItem && item && alive(item)) {
        invalidateItem(item);
        placeInPlaceWindow();
        return;
    }
    viewport()->update();
}

// ---- Geometry -----------------------------------------------------------------------------------

CTrackRect CRGView::DocToClient(const CTrackRect& twips) const
{
    // The page origin is converted on its own and then added, so an item's pixel size does not
    // depend on the border.
    const int ox = m_map.TwipsToPixels(m_pageRect.left, kLogPixelsX);
    const int oy = m_map.TwipsToPixels(m_pageRect.top, kLogPixelsY);
    const int l = m_map.TwipsToPixels(twips.left, kLogPixelsX) + ox;
    const int t = m_map.TwipsToPixels(twips.top, kLogPixelsY) + oy;
    const int r = m_map.TwipsToPixels(twips.right, kLogPixelsX) + ox;
    const int b = m_map.TwipsToPixels(twips.bottom, kLogPixelsY) + oy;
    const double z = double(m_zoom);
    const int l2 = roundHalf(l * z);
    const int t2 = roundHalf(t * z);
    // The scaled width is added to the rounded left edge instead of scaling the right edge
    // directly, so an item keeps its size wherever it stands. At zoom 1.5, pixels 1 to 4 become 2
    // to 7 and pixels 2 to 5 become 3 to 8, both 5 wide; scaling the edges separately would give 2
    // to 6 for the first.
    const int r2 = roundHalf((r - l) * z + l2);
    const int b2 = roundHalf((b - t) * z + t2);
    const QPoint s = GetDeviceScrollPosition();
    // The scroll offset comes off last, in whole device pixels, so scrolling shifts a rectangle
    // without changing its size.
    return CTrackRect{l2, t2, r2, b2}.translated(-s.x(), -s.y());
}

// Undoes DocToClient in reverse order: scroll added, zoom divided out, then twips, then the page
// origin subtracted. The way leads through whole pixels, and at 96 dots per inch one pixel is 15
// twips, so a round trip need not return the same twips. Write a result back to an item only when
// it has really moved.
CTrackRect CRGView::ClientToDoc(const CTrackRect& pixels) const
{
    const QPoint s = GetDeviceScrollPosition();
    const CTrackRect p = pixels.translated(s.x(), s.y());
    const double z = double(m_zoom);
    const int l = roundHalf(p.left / z);
    const int t = roundHalf(p.top / z);
    const int r = roundHalf((p.right - p.left) / z + l);
    const int b = roundHalf((p.bottom - p.top) / z + t);
    return {m_map.PixelsToTwips(l, kLogPixelsX) - m_pageRect.left,
            m_map.PixelsToTwips(t, kLogPixelsY) - m_pageRect.top,
            m_map.PixelsToTwips(r, kLogPixelsX) - m_pageRect.left,
            m_map.PixelsToTwips(b, kLogPixelsY) - m_pageRect.top};
}

// The result is relative to the page corner, so a point left of or above the paper gives negative
// twips.
QPoint CRGView::ClientToDoc(QPoint pixels) const
{
    const QPoint p = pixels + GetDeviceScrollPosition();
    const double z = double(m_zoom);
    return {m_map.PixelsToTwips(roundHalf(p.x() / z), kLogPixelsX) - m_pageRect.left,
            m_map.PixelsToTwips(roundHalf(p.y() / z), kLogPixelsY) - m_pageRect.top};
}

// Neither zoom nor scroll is applied here; the result is meant for a painter set up by
// PrepareZoomPainter. Use DocToClient for anything compared with the mouse or drawn in device
// pixels.
CTrackRect CRGView::DocToLogical(const CTrackRect& twips) const
{
    return {m_map.TwipsToPixels(twips.left + m_pageRect.left, kLogPixelsX),
            m_map.TwipsToPixels(twips.top + m_pageRect.top, kLogPixelsY),
            m_map.TwipsToPixels(twips.right + m_pageRect.left, kLogPixelsX),
            m_map.TwipsToPixels(twips.bottom + m_pageRect.top, kLogPixelsY)};
}

CTrackRect CRGView::itemRect(const CRGCntrItem* item)
{
    CItemRect r;
    item->GetItemRect(&r);
    return {int(r.left), int(r.top), int(r.right), int(r.bottom)};
}

void CRGView::setItemRect(CRGCntrItem* item, const CTrackRect& twips)
{
    item->SetItemRect(twips.left, twips.top, twips.right, twips.bottom);
}

// ---- Selection ----------------------------------------------------------------------------------

CRGCntrItem* CRGView::ObjectAt(QPoint client) const
{
    if (!m_pDoc)
        return nullptr;
    const int current = m_pDoc->GetCurrentPage();
    // The reverse of the painting order in drawObjects: the current page before page 0, and within
    // a page the last item first. The first hit is therefore the topmost object. A negative
    // current page is skipped and leaves page 0 to be searched.
    for (int page : {current, 0}) {
        if (page < 0)
            continue;
        for (int i = m_pDoc->GetItemCount(page) - 1; i >= 0; --i) {
            CRGCntrItem* item = m_pDoc->GetItem(i, page);
            if (item && DocToClient(itemRect(item)).contains(client))
                return item;
        }
    }
    return nullptr;
}

void CRGView::invalidateItem(CRGCntrItem* item)
{
    if (!item)
        return;
    CRGRectTracker tracker;
    // The area comes from a tracker set up as for painting, not from the bare item rectangle, so
    // it follows the frame style the item has at this moment.
    SetupTracker(item, tracker, nullptr);
    const CTrackRect r = tracker.GetTrueRect().inflated(1);
    viewport()->update(r.left, r.top, r.width(), r.height());
}

void CRGView::SetSelection(CRGCntrItem* item)
{
    Spectrum::CTEVManageState state(moduleResources());
    // Moving the selection away from the active object closes it, while selecting the active
    // object itself leaves it open.
    if ((!item || item != m_pSelection) && m_pInPlace && m_pInPlace != item)
        DeactivateInPlace();
    if (item == m_pSelection)
        return;
    CRGCntrItem* old = m_pSelection;
    // Set before both repaints, because SetupTracker asks for the selection when it chooses the
    // frame style: the old item has to be measured as unselected and the new one as selected.
    m_pSelection = item;
    invalidateItem(old);
    invalidateItem(item);
    m_linkPanePart.UpdateLinkPane(FALSE);
}

void CRGView::DeselectAll()
{
    if (m_pSelection && m_pSelection == m_pInPlace)
        DeactivateInPlace();
    SetSelection(nullptr);
}

// Left unrounded so that snapping does not add up an error over many grid steps. At 96 dots per
// inch, a spacing of 360 twips and zoom 1.5 this is 96 * 360 * 1.5 / 1440 = 36 pixels. The
// horizontal density is used.
double CRGView::GridSpacingPixels() const
{
    const int spacing = m_pDoc ? m_pDoc->GetGridSpacing() : kDefaultGridSpacing;
    return double(m_map.HorizontalDensity()) * spacing * double(m_zoom) / 1440.0;
}

// Gives minus the client position of a grid line, in zoomed pixels, for each axis. With no
// scrolling that line is the page edge itself, hence the negated border.
void CRGView::GetGridPhase(double* x, double* y) const
{
    *x = 0;
    *y = 0;
    const double z = double(m_zoom);
    const double bx = double(m_map.HorizontalDensity()) * m_border.x() * z / 1440.0;
    const double by = double(m_map.VerticalDensity()) * m_border.y() * z / 1440.0;
    const QPoint s = GetDeviceScrollPosition();
    if (s == QPoint(0, 0)) {
        *x = -bx;
        *y = -by;
        return;
    }
    const int spacing = m_pDoc ? m_pDoc->GetGridSpacing() : kDefaultGridSpacing;
    const double gx = double(m_map.HorizontalDensity()) * spacing * z / 1440.0;
    const double gy = double(m_map.VerticalDensity()) * spacing * z / 1440.0;
    // Without a grid there is no phase (and nothing to divide by).
    if (!(gx > 0) || !(gy > 0))
        return;
    const double nx = std::trunc(std::abs(s.x() - bx) / gx + 1.0);
    const double ny = std::trunc(std::abs(s.y() - by) / gy + 1.0);
    *x = -std::abs(s.x() - (nx * gx + bx));
    *y = -std::abs(s.y() - (ny * gy + by));
}

// Prepares a tracker in client pixels for painting, hit testing or dragging; the point is null
// except when a drag begins. The item's rectangle, zoom and scroll are read now, so a tracker has
// to be set up again after any of them changes.
void CRGView::SetupTracker(CRGCntrItem* item, CRGRectTracker& tracker, const QPoint* point) const
{
    // No linked objects exist here: every frame is solid.
    UINT style = solidLine;
    if (IsSelected(item))
        style |= resizeInside;
    if (item == m_pInPlace)
        style |= hatchInside;
    double px = 0, py = 0;
    GetGridPhase(&px, &py);
    // Without a grid (a spacing of 0 or less) there is nothing to snap to.
    const double spacing = GridSpacingPixels();
    const int snap = m_pDoc && m_pDoc->settings().snapToGrid == 1 && spacing > 0 ? kSnapToGrid : kSnapFree;
    // Shift is read from the keyboard at this moment, since no event is at hand here;
    // mouseMoveEvent passes the later state itself.
    tracker.Setup(DocToClient(itemRect(item)), style, point, snap, spacing, px, py,
                  QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
}

// ---- Zoom and detail ----------------------------------------------------------------------------

void CRGView::SetZoom(int percent, int code)
{
    // Done first, so an active object is closed before the scale changes and nothing is selected
    // afterwards.
    DeselectAll();
    if (code == kZoomWholePage)
        ZoomFit();
    else
        ZoomPercent(percent);
}

int CRGView::GetZoomPercent() const
{
    // The small addition makes up for float factors just below a whole percentage: 0.7f is stored
    // as 0.69999999, and floor alone would give 69 instead of 70.
    return int(std::floor(double(GetZoomFactor()) * 100.0 + 1e-4));
}

void CRGView::SetDetail(int mode)
{
    if (m_pDoc)
        m_pDoc->SetDetail(mode);
}

int CRGView::GetDetail() const
{
    return m_pDoc ? m_pDoc->GetDetail() : 0;
}

void CRGView::ZoomLevelChanged()
{
    // The coordinate methods use this copy, so it has to be refreshed before the in-place window
    // and the rulers are placed.
    m_zoom = GetZoomFactor();
    placeInPlaceWindow();
    UpdateRulers();
    viewport()->update();
}

// ---- In place -----------------------------------------------------------------------------------

BOOL CRGView::ActivateInPlace(CRGCntrItem* item)
{
    if (!item)
        return FALSE;
    // An object that offers no control cannot be edited here; FALSE is returned and an object
    // already active stays active.
    TevOcx::CTevOleControl* control = TevOcx::CTevOleControl::FromUnknown(item->GetObject());
    if (!control)
        return FALSE;
    if (m_pInPlace && m_pInPlace != item)
        DeactivateInPlace();
    m_pInPlace = item;
    m_inPlaceWindow = control;
    // As a child of the viewport the control takes client pixels. Changing the parent hides a
    // widget, which is why show() follows once it has been placed.
    control->setParent(viewport());
    m_escapeFilter = new EscapeFilter(this);
    control->installEventFilter(m_escapeFilter);
    placeInPlaceWindow();
    control->show();
    control->setFocus(Qt::OtherFocusReason);
    invalidateItem(item);
    return TRUE;
}

void CRGView::DeactivateInPlace()
{
    CRGCntrItem* item = m_pInPlace;
    if (!item)
        return;
    // Cleared before anything else, so a nested call set off by the steps below returns at once
    // and the next paint draws the item again.
    m_pInPlace = nullptr;
    // The filter by its own pointer: a search of the view's children by its class would find every
    // child (it has no meta-object of its own), the viewport and the link pane among them.
    if (QObject* filter = m_escapeFilter) {
        if (QWidget* w = m_inPlaceWindow)
            w->removeEventFilter(filter);
        // Deleted later because on Esc this runs from inside the filter's own eventFilter.
        filter->deleteLater();
    }
    m_escapeFilter = nullptr;
    if (QWidget* w = m_inPlaceWindow) {
        // Asked before hiding, since hiding a widget takes the focus away from it.
        const bool hadFocus = w->hasFocus() || w->isAncestorOf(QApplication::focusWidget());
        w->hide();
        // Without a parent the control no longer belongs to the viewport and survives the view.
        w->setParent(nullptr);
        // The control is hidden by now, so focusInEvent does not hand the focus straight back to
        // it.
        if (hadFocus)
            setFocus(Qt::OtherFocusReason);
    }
    m_inPlaceWindow = nullptr;
    // Edits made inside the object are brought to the document's modified state when the object
    // closes.
    if (m_pDoc)
        m_pDoc->UpdateModifiedFromItems();
    viewport()->update();
}

void CRGView::placeInPlaceWindow()
{
    if (!m_pInPlace || !m_inPlaceWindow)
        return;
    const CTrackRect r = DocToClient(itemRect(m_pInPlace));
    // At least one pixel each way, so a tiny object at a low zoom does not get an empty window.
    m_inPlaceWindow->setGeometry(r.left, r.top, std::max(1, r.width()), std::max(1, r.height()));
}

// ---- Drawing ------------------------------------------------------------------------------------

void CRGView::paintEvent(QPaintEvent*)
{
    UpdatePageGeometry();
    QPainter device(viewport());
    device.fillRect(viewport()->rect(), GetSysColor(COLOR_BTNSHADOW));
    // Both names mean the same painter. The save and restore pair confines the zoom to the page
    // drawing, and drawObjects needs the painter back in device pixels for its trackers.
    QPainter& zoomed = device;
    zoomed.save();
    PrepareZoomPainter(zoomed);
    drawPage(zoomed);
    zoomed.restore();
    drawObjects(zoomed, device);
    UpdateRulers();
}

void CRGView::drawPage(QPainter& p)
{
    const CTrackRect page = DocToLogical({0, 0, m_paper.width(), m_paper.height()});
    const QRect paper(page.left, page.top, page.width(), page.height());
    p.fillRect(paper, GetSysColor(COLOR_WINDOW));
    // A raised frame one pixel outside the paper and a shadow at its right and bottom.
    const QRect frame = paper.adjusted(-1, -1, 0, 0);
    // A pen of width 0 stays one device pixel wide at any zoom, while the shadow's width 2 further
    // down scales with the painter.
    p.setPen(QPen(GetSysColor(COLOR_3DLIGHT), 0));
    p.drawLine(frame.topLeft(), QPoint(frame.right() + 1, frame.top()));
    p.drawLine(frame.topLeft(), QPoint(frame.left(), frame.bottom() + 1));
    p.setPen(QPen(GetSysColor(COLOR_3DDKSHADOW), 0));
    p.drawLine(QPoint(frame.left(), frame.bottom() + 1), QPoint(frame.right() + 1, frame.bottom() + 1));
    p.drawLine(QPoint(frame.right() + 1, frame.top()), QPoint(frame.right() + 1, frame.bottom() + 1));
    p.setPen(QPen(GetSysColor(COLOR_3DDKSHADOW), 2));
    p.drawLine(QPoint(frame.right() + 3, frame.top() + 2), QPoint(frame.right() + 3, frame.bottom() + 3));
    p.drawLine(QPoint(frame.left() + 2, frame.bottom() + 3), QPoint(frame.right() + 3, frame.bottom() + 3));
    if (!m_pDoc)
        return;
    const CReportSettings& s = m_pDoc->settings();
    const CTrackRect twips = m_pageRect;
    if (s.showGrid && s.gridSpacing > 0) {
        p.setPen(QPen(fromColorRef(s.gridColor), 0, Qt::DotLine));
        for (int x : GridLinePositions(twips.left, twips.right, s.gridSpacing)) {
            // Each line is converted from its own twips position, so rounding does not add up
            // across the page. The positions already contain the border.
            const int px = m_map.TwipsToPixels(x, kLogPixelsX);
            p.drawLine(px, page.top, px, page.bottom);
        }
        for (int y : GridLinePositions(twips.top, twips.bottom, s.gridSpacing)) {
            const int py = m_map.TwipsToPixels(y, kLogPixelsY);
            p.drawLine(page.left, py, page.right, py);
        }
    }
    if (s.showMargins) {
        // Right and bottom margins count from the far edges: on paper 12240 wide with margins of
        // 1440, the frame runs from 1440 to 10800.
        const CTrackRect m =
            DocToLogical({m_margins.left(), m_margins.top(), m_paper.width() - m_margins.right(),
                          m_paper.height() - m_margins.bottom()});
        p.setPen(QPen(fromColorRef(s.marginColor), 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(m.left, m.top, m.width(), m.height());
    }
}

void CRGView::drawObjects(QPainter& zoomed, QPainter& device)
{
    if (!m_pDoc)
        return;
    const int current = m_pDoc->GetCurrentPage();
    // This return also skips the drag frame at the end.
    if (current < 0 || m_pDoc->GetVisibleItemCount(0) == 0)
        return;
    const bool grey = m_pDoc->GetDetail() == 1;
    const bool borders = m_pDoc->settings().showBorders != 0;
    // Page 0 goes first, so the current page's objects lie on top. ObjectAt searches in the
    // opposite order; change both together.
    for (int page : {0, current}) {
        for (int i = 0; i < m_pDoc->GetItemCount(page); ++i) {
            CRGCntrItem* item = m_pDoc->GetItem(i, page);
            // An object active in place paints itself in its own window.
            if (!item || item == m_pInPlace)
                continue;
            const CTrackRect r = DocToLogical(itemRect(item));
            const QRect bounds(r.left, r.top, r.width(), r.height());
            // Saved for each item, so painter changes made by DrawItem do not reach the next one,
            // and the tracker below draws in device pixels again.
            zoomed.save();
            PrepareZoomPainter(zoomed);
            if (grey) {
                zoomed.fillRect(bounds, QColor(128, 128, 128));
                const QString name = item->GetName().isEmpty() ? reportString(IDS_OBJECT) : item->GetName();
                zoomed.setPen(Qt::black);
                zoomed.drawText(bounds, Qt::AlignCenter | Qt::TextSingleLine, name);
            } else {
                item->DrawItem(&zoomed, bounds);
            }
            zoomed.restore();
            // The selection's frame is part of this tracker, so it too depends on the borders
            // setting.
            if (borders) {
                CRGRectTracker tracker;
                SetupTracker(item, tracker, nullptr);
                tracker.Draw(device);
            }
        }
    }
    // Drawn last so that the moving frame lies above all objects.
    if (m_bDragging)
        m_tracker.Draw(device);
}

// ---- Mouse --------------------------------------------------------------------------------------

bool CRGView::mayModify()
{
    // A view without a document counts as modifiable. A refusal also writes to the status bar, so
    // call this when an action is attempted, not to query a state.
    if (!m_pDoc || m_pDoc->CanModify())
        return true;
    ShowStatusMessage(IDS_NO_MODIFY_RIGHT, 0);
    return false;
}

void CRGView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        CZoomScrollView::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    if (!mayModify())
        return;
    const QPoint p = event->position().toPoint();
    CRGCntrItem* hit = nullptr;
    // The selected object is tried first with its tracker's full rectangle, so it can still be
    // grabbed where another object covers it.
    if (m_pSelection) {
        CRGRectTracker tracker;
        SetupTracker(m_pSelection, tracker, nullptr);
        if (tracker.GetTrueRect().contains(p))
            hit = m_pSelection;
    }
    if (!hit)
        hit = ObjectAt(p);
    SetSelection(hit);
    if (!m_pSelection) {
        // A click where there is no object is where the next one goes.
        SetInsertionPoint(ClientToDoc(p));
        return;
    }
    // The rectangle before the drag, which recordMoved needs once the item has been changed.
    m_dragStart = itemRect(m_pSelection);
    m_tracker = CRGRectTracker();
    SetupTracker(m_pSelection, m_tracker, &p);
    m_bDragging = m_tracker.Begin(p) != FALSE;
    // When the tracker does not start a drag, the press is finished at once as a plain click,
    // which can still snap the object to the grid.
    if (!m_bDragging)
        mouseReleaseEvent(event);
}

void CRGView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (m_bDragging) {
        // Only the tracker's old and new places are painted again.
        const CTrackRect before = m_tracker.GetTrueRect().inflated(1);
        m_tracker.MoveTo(p, event->modifiers() & Qt::ShiftModifier);
        const CTrackRect after = m_tracker.GetTrueRect().inflated(1);
        // Both places are joined: the old one to erase the frame, the new one to show it.
        viewport()->update(QRect(before.left, before.top, before.width(), before.height())
                               .united(QRect(after.left, after.top, after.width(), after.height())));
    }
    ShowStatusText(PositionText(ClientToDoc(p), m_units), ID_POSITION_PANE);
}

void CRGView::mouseReleaseEvent(QMouseEvent*)
{
    const bool dragged = m_bDragging;
    // Cleared before any return, so a release with nothing selected cannot leave a drag running.
    m_bDragging = false;
    if (!m_pSelection || !m_pDoc)
        return;
    const BOOL changed = dragged ? m_tracker.End() : FALSE;
    if (changed) {
        setItemRect(m_pSelection, ClientToDoc(m_tracker.m_rect));
        m_pDoc->SetModifiedFlag();
        m_linkPanePart.PushRectToLinkPane(nullptr);
        recordMoved(m_pSelection, m_dragStart);
    } else if (m_pDoc->settings().snapToGrid == 1) {
        // A click without a move lands here and pulls the object onto the grid. An object already
        // on the grid gives the same rectangle and does not mark the report as modified.
        const CTrackRect snapped = m_tracker.GetSnappedRect(m_tracker.m_rect);
        if (!snapped.isEmpty()) {
            if (!(snapped == m_tracker.m_rect)) {
                m_pDoc->SetModifiedFlag();
                setItemRect(m_pSelection, ClientToDoc(snapped));
                recordMoved(m_pSelection, m_dragStart);
            }
        }
    }
    viewport()->update();
}

void CRGView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Selects the object as a single click would; the drag this may start is cancelled on the next
    // line, so moving the mouse afterwards does not shift the object.
    mousePressEvent(event);
    m_bDragging = false;
    if (!mayModify())
        return;
    if (m_pSelection)
        ActivateInPlace(m_pSelection);
}

void CRGView::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint p = event->pos();
    QMenu* menu = nullptr;
    if (CRGCntrItem* item = ObjectAt(p)) {
        SetSelection(item);
        // Painted immediately, not queued, so the new selection is visible before the menu opens.
        viewport()->repaint();
        menu = ObjectPopup();
    } else {
        menu = ViewPopup();
    }
    if (menu)
        menu->popup(event->globalPos());
}

// Built on first use and kept. The entries are brought up to date each time the menu is about to
// show, and a chosen one goes through runMenuCommand.
QMenu* CRGView::ObjectPopup()
{
    if (!m_objectPopup) {
        m_objectPopup = CreateObjectPopup(this);
        connect(m_objectPopup, &QMenu::aboutToShow, this, [this] {
            if (CRGChildFrame* frame = GetChildFrame())
                frame->UpdatePopupMenu(m_objectPopup);
        });
        connect(m_objectPopup, &QMenu::triggered, this, &CRGView::runMenuCommand);
    }
    return m_objectPopup;
}

QMenu* CRGView::ViewPopup()
{
    if (!m_viewPopup) {
        m_viewPopup = CreateViewPopup(this);
        connect(m_viewPopup, &QMenu::aboutToShow, this, [this] {
            if (CRGChildFrame* frame = GetChildFrame())
                frame->UpdatePopupMenu(m_viewPopup);
        });
        connect(m_viewPopup, &QMenu::triggered, this, &CRGView::runMenuCommand);
    }
    return m_viewPopup;
}

void CRGView::runMenuCommand(QAction* action)
{
    // An action without the command property yields 0 and is ignored.
    const UINT id = action ? action->property(kCommandIdProperty).toUInt() : 0;
    if (id == 0)
        return;
    // The frame gets the command first when there is one; without a frame the view handles it
    // directly.
    if (CRGChildFrame* frame = GetChildFrame())
        frame->OnCommand(id);
    else
        OnCommand(id);
}

// ---- Commands -----------------------------------------------------------------------------------

bool CRGView::OnCommand(UINT id)
{
    // True means the command was dealt with, which includes one refused for lack of rights; false
    // leaves it to the caller.
    if (!m_pDoc)
        return false;
    CReportSettings& s = m_pDoc->settings();
    switch (id) {
    case ID_OBJECT_BORDERS:
        s.showBorders = !s.showBorders;
        // The settings belong to the document, so its other views have to be refreshed as well.
        m_pDoc->UpdateAllViews(kHintAll);
        return true;
    case ID_GRID:
        s.showGrid = !s.showGrid;
        m_pDoc->UpdateAllViews(kHintAll);
        return true;
    case ID_MARGINS:
        s.showMargins = !s.showMargins;
        m_pDoc->UpdateAllViews(kHintAll);
        return true;
    case ID_RULERS:
        s.showRulers = !s.showRulers;
        ShowRulers(s.showRulers);
        return true;
    case ID_CANCEL_EDIT:
        DeactivateInPlace();
        return true;
    case ID_OBJECT_PROPERTIES:
        if (m_pDoc->CanModify())
            m_linkPanePart.UpdateLinkPane(TRUE);
        return true;
    case ID_SHOW_PROPERTIES:
    case ID_OLE_OBJECT_PROPERTIES:
        m_linkPanePart.UpdateLinkPane(TRUE);
        return true;
    case ID_SETTINGS:
        OnSettings();
        return true;
    case ID_FILE_PROPERTIES:
        OnFileProperties();
        return true;
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_DIRECT:
        m_printing.OnFilePrint(id == ID_FILE_PRINT_DIRECT);
        return true;
    case ID_FILE_PRINT_PREVIEW:
    case ID_PREVIEW_AND_CLOSE:
        m_printing.OnFilePrintPreview(id);
        return true;
    default:
        break;
    }
    // Commands that change the report are gathered here for a single rights check. Copy is not
    // among them, as it leaves the report unchanged. A new inserting or editing command has to be
    // added to these conditions, or it will run without the check.
    const bool inserting = (id >= ID_TOOLBOX_FIRST && id <= ID_TOOLBOX_LAST) || id == ID_INSERT_OBJECT ||
                           (id >= ID_INSERT_PAGE_NUMBER && id <= ID_INSERT_FOOTER);
    const bool editing = id == ID_EDIT_CUT || id == ID_EDIT_PASTE || id == ID_EDIT_PASTE_SPECIAL ||
                         id == ID_EDIT_CLEAR || id == ID_DELETE_OBJECT ||
                         (id >= ID_BRING_TO_FRONT && id <= ID_SEND_BACKWARD);
    if ((inserting || editing) && !mayModify())
        return true;
    if (id >= ID_TOOLBOX_FIRST && id <= ID_TOOLBOX_LAST) {
        InsertToolObject(id, FALSE);
        return true;
    }
    switch (id) {
    case ID_INSERT_OBJECT:
        OnInsertObject();
        return true;
    case ID_INSERT_PAGE_NUMBER:
        InsertReportField(IDS_OWN_FIELD_FIRST, TRUE);
        return true;
    case ID_INSERT_DATE:
        InsertReportField(IDS_OWN_FIELD_FIRST + 4, FALSE);
        return true;
    case ID_INSERT_TIME:
        InsertReportField(IDS_OWN_FIELD_FIRST + 5, FALSE);
        if (m_pSelection)
            m_pSelection->InvalidateItem();
        return true;
    case ID_INSERT_FIELD:
        // The new field's link pane opens at once.
        InsertToolObject(ID_TOOLBOX_FIRST + 6, FALSE);
        return true;
    case ID_INSERT_HEADER:
        InsertHeaderFooter(false);
        return true;
    case ID_INSERT_FOOTER:
        InsertHeaderFooter(true);
        return true;
    case ID_EDIT_COPY:
        CopyToClipboard();
        return true;
    case ID_EDIT_CUT:
        // Deletes only after the copy has succeeded, so a failed copy does not lose the object.
        if (m_pSelection && CopyToClipboard())
            DeleteSelection();
        return true;
    case ID_EDIT_PASTE:
        OnPaste();
        return true;
    case ID_EDIT_PASTE_SPECIAL:
        OnPasteSpecial();
        return true;
    case ID_EDIT_CLEAR:
    case ID_DELETE_OBJECT:
        DeleteSelection();
        return true;
    case ID_BRING_TO_FRONT:
    case ID_BRING_FORWARD:
    case ID_SEND_TO_BACK:
    case ID_SEND_BACKWARD:
        OrderSelection(id);
        return true;
    default:
        return false;
    }
}

// The counterpart of OnCommand: a command added there needs its enabled state here too. False
// means the command is not known to the view.
bool CRGView::OnUpdateCommand(UINT id, CCmdUI* ui)
{
    if (!m_pDoc)
        return false;
    const CReportSettings& s = m_pDoc->settings();
    switch (id) {
    case ID_OBJECT_BORDERS:
        ui->Enable(TRUE);
        ui->SetCheck(s.showBorders ? 1 : 0);
        return true;
    case ID_GRID:
        ui->Enable(TRUE);
        ui->SetCheck(s.showGrid ? 1 : 0);
        return true;
    case ID_MARGINS:
        ui->Enable(TRUE);
        ui->SetCheck(s.showMargins ? 1 : 0);
        return true;
    case ID_RULERS:
        ui->Enable(TRUE);
        ui->SetCheck(s.showRulers ? 1 : 0);
        return true;
    case ID_CANCEL_EDIT:
        ui->Enable(m_pInPlace != nullptr);
        return true;
    case ID_OBJECT_PROPERTIES:
        ui->Enable(m_pDoc->CanModify() && m_pSelection != nullptr);
        return true;
    case ID_SHOW_PROPERTIES:
    case ID_OLE_OBJECT_PROPERTIES:
    case ID_FILE_PROPERTIES:
        ui->Enable(TRUE);
        return true;
    case ID_SETTINGS:
        // Settings change the report and the registry.
        ui->Enable(m_pDoc->CanModify());
        return true;
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_DIRECT:
    case ID_FILE_PRINT_PREVIEW:
        ui->Enable(m_pDoc->CanPrint());
        return true;
    default:
        break;
    }
    const bool rights = m_pDoc->CanModify() != FALSE;
    // A busy view blocks inserting an object, copying, cutting, deleting and pasting, but not the
    // toolbox, the field commands or the stacking order.
    const bool busy = isBusy();
    const bool selected = m_pSelection != nullptr;
    if (id >= ID_TOOLBOX_FIRST && id <= ID_TOOLBOX_LAST) {
        ui->Enable(rights);
        return true;
    }
    switch (id) {
    case ID_INSERT_OBJECT:
        ui->Enable(rights && !busy);
        return true;
    case ID_INSERT_PAGE_NUMBER:
    case ID_INSERT_DATE:
    case ID_INSERT_FIELD:
    case ID_INSERT_HEADER:
    case ID_INSERT_TIME:
    case ID_INSERT_FOOTER:
        ui->Enable(rights);
        return true;
    case ID_EDIT_COPY:
        ui->Enable(selected && !busy);
        return true;
    case ID_EDIT_CUT:
    case ID_EDIT_CLEAR:
    case ID_DELETE_OBJECT:
        ui->Enable(rights && selected && !busy);
        return true;
    case ID_EDIT_PASTE:
    case ID_EDIT_PASTE_SPECIAL: {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        // Any clipboard format enables pasting; whether it can be used is left to the paste
        // itself.
        ui->Enable(rights && !busy && data && !data->formats().isEmpty());
        return true;
    }
    case ID_BRING_TO_FRONT:
    case ID_BRING_FORWARD:
    case ID_SEND_TO_BACK:
    case ID_SEND_BACKWARD:
        ui->Enable(rights && selected);
        return true;
    default:
        return false;
    }
}

// ---- Status and window --------------------------------------------------------------------------

void CRGView::ShowStatusText(const QString& text, UINT pane)
{
    emit statusText(text, pane);
}

void CRGView::ShowStatusMessage(UINT stringId, UINT pane)
{
    // Has to be in place before reportString loads the text, and lasts until the method returns.
    Spectrum::CTEVManageState state(moduleResources());
    ShowStatusText(reportString(stringId), pane);
}

void CRGView::focusInEvent(QFocusEvent* event)
{
    // While an object is active it takes the focus in place of the view, so that typing and Esc
    // reach it.
    if (m_inPlaceWindow && m_inPlaceWindow->isVisible()) {
        m_inPlaceWindow->setFocus(event->reason());
        return;
    }
    CZoomScrollView::focusInEvent(event);
}

void CRGView::resizeEvent(QResizeEvent* event)
{
    CZoomScrollView::resizeEvent(event);
    placeInPlaceWindow();
    placeRulers();
}

void CRGView::scrollContentsBy(int dx, int dy)
{
    // The base class goes first, so the window and rulers are placed from the new scroll position.
    CZoomScrollView::scrollContentsBy(dx, dy);
    placeInPlaceWindow();
    UpdateRulers();
}

} // namespace ReportMaker
