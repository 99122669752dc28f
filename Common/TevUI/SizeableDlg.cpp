/*
 * Holds a dialog at or above its first size and reports each later change of size as a difference
 * from the one before. The first resizeEvent sets the limits and the starting rectangle; later
 * resize and move events go through OnSizeOrMove, which stores the geometry and calls Layout with
 * the change. The LayoutChild and LayoutArray methods are tools for a subclass's Layout.
 * OnInitDialog queues the loading of a placement, and done hands the last one to SaveToRegistry.
 */
#include "Common/TevUI/SizeableDlg.h"

#include <QMoveEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionSizeGrip>

#include <algorithm>

// The grip ---------------------------------------------------------------------------------------

CSizeGrip::CSizeGrip()
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setEnabled(false);
}

BOOL CSizeGrip::Create(QWidget* parent)
{
    if (!parent)
        return FALSE;
    // Changing the parent hides a widget, hence the show() further down.
    setParent(parent);
    const int cx = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The grip is three quarters of a scroll bar's width, rounded down: an extent of 17 gives 12.
    resize(cx * 3 / 4, cx * 3 / 4);
    TevUtil::SetControlId(this, int(ControlId));
    show();
    Layout();
    return TRUE;
}

void CSizeGrip::Layout()
{
    if (QWidget* parent = parentWidget()) {
        move(parent->width() - width(), parent->height() - height());
        // Controls created after the grip would otherwise lie over it.
        raise();
    }
}

void CSizeGrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QStyleOptionSizeGrip opt;
    opt.initFrom(this);
    opt.corner = Qt::BottomRightCorner;
    style()->drawControl(QStyle::CE_SizeGrip, &opt, &p, this);
}

// The dialog -------------------------------------------------------------------------------------

CSizeableDlg::CSizeableDlg(UINT templateId, QWidget* parent) : CCSHelpDialog(templateId, parent)
{
    // The grip is a member and also a Qt child of the dialog. It is destroyed before the base
    // class and so leaves the child list in time; the base destructor does not try to delete it.
    m_grip.Create(this);
}

CSizeableDlg::~CSizeableDlg() = default;

BOOL CSizeableDlg::OnInitDialog()
{
    CCSHelpDialog::OnInitDialog();
    m_grip.setVisible(m_bSizingFrame);
    // The stored placement is applied once the dialog runs.
    QMetaObject::invokeMethod(
        this, [this] { OnLoadSize(); }, Qt::QueuedConnection);
    return TRUE;
}

// Runs from the event loop after OnInitDialog has returned; if the dialog is destroyed first, Qt
// drops the queued call. A loaded placement that changes the size reaches Layout through
// resizeEvent like any other change.
void CSizeableDlg::OnLoadSize()
{
    QRect placement;
    if (LoadFromRegistry(placement))
        setGeometry(placement);
    show();
}

void CSizeableDlg::resizeEvent(QResizeEvent* event)
{
    CCSHelpDialog::resizeEvent(event);
    if (isMinimized())
        return;
    // A width of -1 means that no size has been taken yet; moveEvent and done test it as well.
    // Layout is not called for this first size, since there is nothing to compare it with.
    if (m_nMinWidth == -1) {
        // The first size is the size the dialog was made for: it may not get smaller.
        m_rcLast = geometry();
        m_nMinWidth = m_rcLast.width();
        m_nMinHeight = m_rcLast.height();
        if (m_bSizingFrame)
            setMinimumSize(m_nMinWidth, m_nMinHeight);
        else
            setFixedSize(m_nMinWidth, m_nMinHeight);
        m_grip.Layout();
        return;
    }
    OnSizeOrMove();
}

void CSizeableDlg::moveEvent(QMoveEvent* event)
{
    CCSHelpDialog::moveEvent(event);
    // Before the first size m_rcLast is empty, so a move would report the dialog's whole width and
    // height as growth.
    if (!isMinimized() && m_nMinWidth != -1)
        OnSizeOrMove();
}

void CSizeableDlg::OnSizeOrMove()
{
    const QRect now = geometry();
    const int dx = now.width() - m_rcLast.width();
    const int dy = now.height() - m_rcLast.height();
    // Stored before Layout runs, so a resize made inside Layout is measured from the new
    // rectangle. Widths of 400, 430 and 420 give dx 30 and then -10; a plain move only updates the
    // stored place.
    m_rcLast = now;
    if (dx != 0 || dy != 0)
        Layout(dx, dy);
}

// An override must call this or place the grip itself, or the grip stays behind when the size
// changes.
void CSizeableDlg::Layout(int, int)
{
    m_grip.Layout();
}

void CSizeableDlg::LayoutChild(QWidget* child, const QRect& rect, bool redraw)
{
    if (!child)
        return;
    child->setGeometry(rect);
    if (redraw)
        child->update();
}

void CSizeableDlg::LayoutChild(UINT id, const QRect& rect, bool redraw)
{
    LayoutChild(TevUtil::FindControl(this, int(id)), rect, redraw);
}

void CSizeableDlg::LayoutChild(QWidget* child, int dx, int dy, int dwidth, int dheight, bool redraw)
{
    QRect r;
    if (!GetChildRect(child, r))
        return;
    // The offsets apply to the child's present rectangle, which suits the step-by-step changes
    // that Layout receives. Left 10 and width 50 with dx 5 and dwidth 10 become left 15 and width
    // 60.
    r.translate(dx, dy);
    r.setRight(r.right() + dwidth);
    r.setBottom(r.bottom() + dheight);
    LayoutChild(child, r, redraw);
}

void CSizeableDlg::LayoutChild(UINT id, int dx, int dy, int dwidth, int dheight, bool redraw)
{
    LayoutChild(TevUtil::FindControl(this, int(id)), dx, dy, dwidth, dheight, redraw);
}

bool CSizeableDlg::LayoutArray(const QRect& band, std::vector<UINT>& ids, bool redraw)
{
    if (ids.size() < 2)
        return false;
    struct Placed {
        QWidget* child;
        QRect rect;
    };
    std::vector<Placed> row;
    int total = 0;
    for (UINT id : ids) {
        QWidget* child = TevUtil::FindControl(this, int(id));
        QRect r;
        // The rectangles are all collected before anything moves, so a missing control leaves the
        // whole row as it was.
        if (!GetChildRect(child, r))
            return false;
        row.push_back({child, r});
        total += r.width();
    }
    std::stable_sort(row.begin(), row.end(),
                     [](const Placed& a, const Placed& b) { return a.rect.left() < b.rect.left(); });
    // Three controls 80 wide in a band of 301 leave 61, so the gap is 30 and they start at 0, 110
    // and 221: the last is set from the band's right end and its gap takes the odd pixel. A band
    // that is too narrow gives a negative gap, and the controls overlap.
    const int gap = (band.width() - total) / int(row.size() - 1);
    int x = band.left();
    for (size_t i = 0; i < row.size(); ++i) {
        QRect r = row[i].rect;
        const int left = i + 1 == row.size() ? band.right() + 1 - r.width() : x;
        r.moveTo(left, band.top());
        LayoutChild(row[i].child, r, redraw);
        x = r.right() + 1 + gap;
    }
    return true;
}

bool CSizeableDlg::LoadFromRegistry(QRect&) const
{
    return false;
}

bool CSizeableDlg::SaveToRegistry(const QRect&) const
{
    return false;
}

bool CSizeableDlg::GetChildRect(UINT id, QRect& rect) const
{
    return GetChildRect(TevUtil::FindControl(this, int(id)), rect);
}

bool CSizeableDlg::GetChildRect(const QWidget* child, QRect& rect) const
{
    // mapTo requires the dialog to be an ancestor of the child, so that is checked first.
    if (!child || !isAncestorOf(child))
        return false;
    rect = QRect(child->mapTo(this, QPoint(0, 0)), child->size());
    return true;
}

// The placement is kept when the dialog ends.
void CSizeableDlg::done(int result)
{
    // Saved at most once per object, and not if the dialog never got a size. m_rcLast is used
    // because it skips the minimized state and so holds the last normal placement.
    if (!m_bSaved && m_nMinWidth != -1) {
        m_bSaved = true;
        SaveToRegistry(m_rcLast);
    }
    CCSHelpDialog::done(result);
}
