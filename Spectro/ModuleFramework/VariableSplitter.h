// CVariableSplitterWnd: the pane container of a module frame. Up to four panes in a two-by-two
// grid, laid out from shares (the first neighbour's part, 0 .. 1) so that the proportions survive
// resizing and can be kept in the registry. Panes come and go at run time and the layout closes
// the gaps. The bars between panes are dragged with the mouse, or from the keyboard: Ctrl+F8
// starts a drag, the arrows move the bar 16 pixels (1 with Ctrl), Enter applies, Escape cancels.
//
// Layout kinds: 1 rows first (a top and a bottom row, each split into left and right); any other
// value columns first (a left and a right column, each split into top and bottom). Shares by
// index: 0 "Top_Height", 1 "TopLeft_Width", 2 "BottomLeft_Width" (rows first); 3 "Left_Width",
// 4 "TopLeft_Height", 5 "TopRight_Height" (columns first).
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Platform/Registry/Registry.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace Spectrum {

// A pane that is a view of a document: what a new view made beside it is made from, and the
// view's first showing.
class ORVEXA_EXPORT IFrameView {
public:
    virtual ~IFrameView() = default;
    virtual QObject* viewDocument() const = 0;
    virtual void OnInitialUpdate() = 0;
};

// What a new view is made for: its document and the view it follows.
struct CreateContext {
    QObject* document = nullptr;
    QWidget* lastView = nullptr;
};

// Makes a view as a child of parent (null when it cannot).
using ViewFactory = std::function<QWidget*(QWidget* parent, const CreateContext& context)>;

// Commands (CCommandEvent) and notifications (CNotifyEvent) of the panes' controls go on to the
// parent frame, with the frame's answer.
class ORVEXA_EXPORT CVariableSplitterWnd : public QWidget {
    Q_OBJECT
public:
    enum HitCode { NoBar = 0, HorizontalBar = 101, VerticalBar = 201, Intersection = 301 };
    enum Layout { ColumnsFirst = 0, RowsFirst = 1 };
    static constexpr int kBarGap = 3;            // between columns and between rows
    static constexpr int kPaneMargin = 2;        // around each pane inside its rectangle
    static constexpr int kDragMargin = 25;       // a drag keeps this far from the edges
    static constexpr int kKeyStep = 16;          // pixels per arrow key (1 with Ctrl)
    static constexpr UINT kFirstPaneId = 0xE900; // a created view's id: this + row * 2 + column

    explicit CVariableSplitterWnd(QWidget* parent = nullptr);
    ~CVariableSplitterWnd() override;

    BOOL Create(QWidget* parent, UINT id, int layout);
    int layoutKind() const { return m_nLayout; }

    // FALSE when the slot is taken. The splitter does not own its panes.
    BOOL AddPane(int row, int column, QWidget* pane);
    // Makes a view in an empty slot, shown, with the slot's pane id. Without a context the view is
    // made for the active pane's document (when that pane is a view) and gets its first showing
    // after it is placed. FALSE when the slot is taken or nothing is made (what was made is
    // destroyed); a failed allocation is thrown on.
    BOOL CreateView(int row, int column, const ViewFactory& make, const CreateContext* context = nullptr);
    // The pane that was there (null when none); neither hidden nor destroyed.
    QWidget* RemovePaneWindow(int row, int column);
    QWidget* GetPane(int row, int column) const;
    // Shown, the pane goes into its empty slot; hidden, it leaves its slot (a slot another pane
    // holds is left alone).
    void ShowPaneWindow(int row, int column, QWidget* pane, BOOL show);
    // The pane that holds the focus (with its slot), else the focus widget itself.
    QWidget* GetActivePane(int* row = nullptr, int* column = nullptr) const;
    void SetActivePane(int row, int column, QWidget* pane = nullptr);
    void RecalcLayout();

    // The three values of the current layout kind, in thousandths, under parent\subKey.
    BOOL SaveLayout(const Platform::Registry::Key& parent, const QString& subKey) const;
    // All shares to 0.5, then the values present under parent\subKey (a null or closed parent, or
    // a missing subkey, leaves 0.5). Always TRUE.
    BOOL LoadLayout(const Platform::Registry::Key* parent, const QString& subKey, bool recalc);
    // The three values of the current layout kind, in SaveLayout's order (a value outside 0 to 1 is
    // taken to its nearer end, one that is no number is a half).
    void SetLayoutShares(double first, double second, double third, bool recalc);

    double share(int index) const { return m_ratio[index]; }
    // A slot's rectangle in widget coordinates.
    QRect paneRect(int row, int column) const { return m_rcPanes[row][column]; }
    QRect GetInsideRect() const;
    QRect GetHitRect(int hit) const;
    int HitTest(const QPoint& point) const;
    bool isTracking() const { return m_bTracking; }
    // The trackers of a drag: 0 the first (the horizontal bar or the only one), 1 the second.
    QRect trackerRect(int which) const { return which == 0 ? m_rectTracker : m_rectTracker2; }
    // Starts a drag of the given bar as a press on it would; FALSE when there is no such bar.
    BOOL StartTracking(int hit, const QPoint& point);
    void StopTracking(bool apply);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool rowsFirst() const { return m_nLayout == RowsFirst; }
    bool columnHas(int column) const { return m_pPanes[0][column] || m_pPanes[1][column]; }
    bool rowHas(int row) const { return m_pPanes[row][0] || m_pPanes[row][1]; }
    bool columnFull(int column) const { return m_pPanes[0][column] && m_pPanes[1][column]; }
    bool rowFull(int row) const { return m_pPanes[row][0] && m_pPanes[row][1]; }
    void RepositionPanes();
    void TrackColumnSize(int x);
    void TrackRowSize(int y);
    void moveTrackers(QPoint point);
    void cutPartialTracker();
    int paneCount() const;
    void startKeyboardDrag();
    void updateCursor(int hit);

    int m_nLayout = ColumnsFirst;
    double m_ratio[6] = {0.5, 0.5, 0.5, 0.5, 0.5, 0.5};
    QPointer<QWidget> m_pPanes[2][2];
    QRect m_rcPanes[2][2];
    QRect m_rcLimit;
    bool m_bTracking = false;
    bool m_bTracking2 = false;
    int m_htTrack = NoBar;
    QRect m_rectTracker, m_rectTracker2;
    QPoint m_ptTrack; // where the drag's point is now
    QPointer<QWidget> m_activeBeforeDrag;
};

} // namespace Spectrum
