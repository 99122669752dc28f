// CRGView: the window in which the user lays out a report page: a white sheet on a grey desk with
// optional grid, margin frame and object borders, the objects of page 0 and the current page, one
// selected object with its tracker, zoom from 10 to 400 % and a position read-out. Object
// rectangles are twips; hit-testing, tracking and in-place windows work in client pixels through
// DocToClient and ClientToDoc. The view never owns an object: the document does.
#pragma once

#include "Report/ReportMaker/MapMode.h"
#include "Report/ReportMaker/RGRectTracker.h"
#include "Report/ReportMaker/ZoomScrollView.h"

#include <QMargins>
#include <QPointer>
#include <QSize>

#include <vector>

class CCmdUI;
class QMenu;

namespace ReportMaker {

class CRGChildFrame;
class CRGCntrItem;
class CRGDoc;

// The view's commands.
enum : UINT {
    ID_OBJECT_BORDERS = 30782,
    ID_GRID = 30780,
    ID_MARGINS = 30779,
    ID_RULERS = 30775,
    ID_CANCEL_EDIT = 30768,
    ID_POSITION_PANE = 30742,
    ID_MENU_OCX_POPUP = 30547,
    ID_MENU_VIEW_POPUP = 30548,
};

// Zoom codes of SetZoom.
enum : int { kZoomPercent = 50, kZoomWholePage = 51 };

// The border around the paper, in twips.
inline constexpr int kPageBorder = 360;

// The positions k x spacing after `from` (k = 1, 2, ...) that lie before `to`; none for a spacing
// of 0 or less. The grid's lines, never on the paper's edges.
ORVEXA_EXPORT std::vector<int> GridLinePositions(int from, int to, int spacing);
// The position pane's text of a point in twips (units 0 inches, else millimetres).
ORVEXA_EXPORT QString PositionText(QPoint twips, int units);

class ORVEXA_EXPORT CRGView : public CZoomScrollView {
    Q_OBJECT
public:
    // The densities come from the screen unless given (tests give them).
    explicit CRGView(CRGDoc* document, QWidget* parent = nullptr, int densityX = 0, int densityY = 0);
    ~CRGView() override;

    CRGDoc* GetDocument() const { return m_pDoc; }
    // The frame when the view lives in the report child frame.
    CRGChildFrame* GetChildFrame() const;
    void OnInitialUpdate();
    // hint as CRGDoc's viewsUpdated.
    void OnUpdate(int hint, CRGCntrItem* item);

    // Geometry (twips <-> client pixels; zoom and scroll applied).
    CTrackRect DocToClient(const CTrackRect& twips) const;
    CTrackRect ClientToDoc(const CTrackRect& pixels) const;
    QPoint ClientToDoc(QPoint pixels) const;
    // Twips to the logical pixels of a zoomed painter (no zoom, no scroll).
    CTrackRect DocToLogical(const CTrackRect& twips) const;
    void UpdatePageGeometry();
    // A new object's rectangle (twips) moved inside the margins where the user sees it: by the
    // margins and the vertical scroll; the size is kept.
    void PlaceNewItemRect(CTrackRect& twips) const;
    const CTrackRect& pageRect() const { return m_pageRect; }
    QSize totalSize() const { return m_totalSize; }
    const CMapMode& mapMode() const { return m_map; }
    float zoomCopy() const { return m_zoom; }

    // Selection and hit-testing.
    CRGCntrItem* ObjectAt(QPoint client) const;
    CRGCntrItem* GetSelection() const { return m_pSelection; }
    BOOL IsSelected(const CRGCntrItem* item) const { return item && item == m_pSelection; }
    void SetSelection(CRGCntrItem* item);
    void DeselectAll();
    void SetupTracker(CRGCntrItem* item, CRGRectTracker& tracker, const QPoint* point) const;
    // The grid's phase in client pixels for the tracker's snapping.
    void GetGridPhase(double* x, double* y) const;
    // The grid spacing in client pixels at the current zoom.
    double GridSpacingPixels() const;

    // Zoom (the style bar's services).
    void SetZoom(int percent, int code);
    int GetZoomPercent() const;
    void SetDetail(int mode);
    int GetDetail() const;

    // In-place activation: the object's own window over its rectangle, with the focus.
    BOOL ActivateInPlace(CRGCntrItem* item);
    void DeactivateInPlace();
    CRGCntrItem* GetInPlaceItem() const { return m_pInPlace; }

    // Status texts: pane 0 is the message pane.
    void ShowStatusText(const QString& text, UINT pane);
    void ShowStatusMessage(UINT stringId, UINT pane);

    // The view's commands; false for ids it does not know.
    bool OnCommand(UINT id);
    bool OnUpdateCommand(UINT id, CCmdUI* ui);

    // The pop-up menus (object menu, view menu); built on first use.
    QMenu* ObjectPopup();
    QMenu* ViewPopup();

signals:
    // A status text for the pane with that id (0: the message pane).
    void statusText(const QString& text, UINT pane);

protected:
    void ZoomLevelChanged() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    // The object active in place keeps the focus.
    void focusInEvent(QFocusEvent* event) override;

private:
    // The item's rectangle in twips.
    static CTrackRect itemRect(const CRGCntrItem* item);
    void setItemRect(CRGCntrItem* item, const CTrackRect& twips);
    void drawPage(QPainter& painter);
    void drawObjects(QPainter& zoomed, QPainter& device);
    void placeInPlaceWindow();
    bool mayModify();
    void invalidateItem(CRGCntrItem* item);

    CRGDoc* m_pDoc = nullptr;
    CMapMode m_map;
    float m_zoom = 1.0f;
    CRGCntrItem* m_pSelection = nullptr;
    CRGCntrItem* m_pInPlace = nullptr;
    QPointer<QWidget> m_inPlaceWindow;
    CRGRectTracker m_tracker; // the drag in progress
    bool m_bDragging = false;
    QSize m_totalSize{12960, 16560};
    CTrackRect m_pageRect{360, 360, 12600, 16200};
    QPoint m_border{kPageBorder, kPageBorder};
    QSize m_paper{12240, 15840};
    QMargins m_margins{360, 360, 360, 360};
    int m_units = 0;
    QPointer<QMenu> m_objectPopup;
    QPointer<QMenu> m_viewPopup;
};

} // namespace ReportMaker
