/*
 * Draws a split button for Undo or Redo and the list that drops down from its arrow part. A press
 * on the image sends the command; a press on the arrow, F4 or Alt+Down opens a pop-up filled from
 * the undo manager, newest task first. In the list the user marks a run of entries from the top,
 * whose last row is the selection end, with -1 for none. Commit passes the task at that row
 * through the pop-up's Close to the button's OnTaskChosen, which has the manager undo or redo up
 * to it. While the mouse is grabbed, the list forwards mouse events to the button.
 */
#include "Container/App/UndoRedoBar.h"

#include "Container/App/ContainerIds.h"
#include "Container/App/MouseHook.h"
#include "Container/Glue/GlueServices.h"
#include "Container/Interfaces/ActionCmdUI.h"
#include "Container/Settings/ContainerSettings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>
#include <QTimer>

namespace Container {

namespace {

// The arrow shapes are drawn in fixed coordinates for these sizes, and mirroring uses the width of
// 22 directly, so a change here means new coordinates there.
constexpr QSize kImageSize(22, 22);
constexpr QSize kArrowSize(15, 22);
// The list and the status line inside the drop-down's window.
constexpr QRect kListRect(QPoint(6, 6), QPoint(149, 88));
// Corners given as points are inclusive: this is 149 - 6 + 1 = 144 wide and 106 - 91 + 1 = 16
// high, two pixel rows below the list's last row at 88.
constexpr QRect kStatusRect(QPoint(6, 91), QPoint(149, 106));
constexpr int kFallbackWidth = 37;

enum class Look { Normal, Pressed, Disabled };

// The pressed look: a sunken edge around the image, whose drawing then moves one pixel down and
// to the right.
void sinkIn(QPainter& p, QSize size)
{
    // The last column and row: 21 and 21 for a 22 x 22 picture, as pixels count from 0.
    const int r = size.width() - 1, b = size.height() - 1;
    p.setPen(QColor(128, 128, 128));
    p.drawLine(0, 0, r, 0);
    p.drawLine(0, 0, 0, b);
    p.setPen(Qt::white);
    p.drawLine(1, b, r, b);
    p.drawLine(r, 1, r, b);
    // Only what is drawn after this moves; the edge itself has to be finished before.
    p.translate(1, 1);
}

// A bent arrow: for Undo it comes from the lower right and points left, for Redo the mirror image.
QPixmap drawTurnArrow(bool undo, Look look)
{
    QPixmap pm(kImageSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (look == Look::Pressed)
        sinkIn(p, kImageSize);
    // Mirrors the drawing by x to 22 - x, so the tip at 3 lands at 19. The shift from sinkIn was
    // applied before, outside the mirror, so a pressed Redo arrow still moves right, to 20, and
    // not left.
    if (!undo) {
        p.translate(22, 0);
        p.scale(-1, 1);
    }
    const QColor colour = look == Look::Disabled ? QColor(160, 160, 160) : QColor(0, 64, 160);
    QPainterPath bend;
    bend.moveTo(15.5, 17.5);
    bend.cubicTo(20.0, 12.0, 16.5, 5.5, 8.5, 7.5);
    p.setPen(QPen(colour, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(bend);
    // The bend ends at (8.5, 7.5), inside this triangle, so the head covers the line's round cap.
    QPainterPath head;
    head.moveTo(3.0, 8.0);
    head.lineTo(10.0, 3.0);
    head.lineTo(10.0, 13.0);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(head);
    return pm;
}

QPixmap drawDropArrow(Look look)
{
    QPixmap pm(kArrowSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    if (look == Look::Pressed)
        sinkIn(p, kArrowSize);
    const QColor colour = look == Look::Disabled ? QColor(160, 160, 160) : Qt::black;
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const QPolygon triangle({QPoint(4, 10), QPoint(11, 10), QPoint(7, 14)});
    p.drawPolygon(triangle);
    return pm;
}

// The list draws the entries 0 to the selection end as selected, whatever Qt's own selection is.
class EntryDelegate : public QStyledItemDelegate {
public:
    // The list is also the delegate's parent, so the plain pointer stays valid as long as the
    // delegate lives.
    explicit EntryDelegate(CUndoRedoListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // Rows are only as high as the font's ascent, which packs them closely; a font that
        // reports none falls back to the height of a sample word.
        const int ascent = m_list->fontMetrics().ascent();
        return QSize(m_list->viewport()->width(),
                     ascent > 0 ? ascent
                                : m_list->fontMetrics().boundingRect(QStringLiteral("Test")).height());
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // With a selection end of 2, rows 0, 1 and 2 are highlighted; with -1 no row is.
        const bool selected = index.row() <= m_list->selectionEnd();
        const QPalette& pal = m_list->palette();
        p->fillRect(option.rect, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
        p->setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
        p->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    index.data().toString());
    }

private:
    CUndoRedoListBox* m_list;
};

ComPtr<ITEVUndoManager> undoManager()
{
    return Glue::undoManager();
}

} // namespace

// An unknown id gives a null pixmap, which SetBitmaps takes as a failed load.
QPixmap undoRedoBitmap(UINT id)
{
    switch (id) {
    case IDB_UNDO:
        return drawTurnArrow(true, Look::Normal);
    case IDB_UNDO_PRESSED:
        return drawTurnArrow(true, Look::Pressed);
    case IDB_UNDO_DISABLED:
        return drawTurnArrow(true, Look::Disabled);
    case IDB_REDO:
        return drawTurnArrow(false, Look::Normal);
    case IDB_REDO_PRESSED:
        return drawTurnArrow(false, Look::Pressed);
    case IDB_REDO_DISABLED:
        return drawTurnArrow(false, Look::Disabled);
    case IDB_DROP_ARROW:
        return drawDropArrow(Look::Normal);
    case IDB_DROP_ARROW_PRESSED:
        return drawDropArrow(Look::Pressed);
    case IDB_DROP_ARROW_DISABLED:
        return drawDropArrow(Look::Disabled);
    default:
        return {};
    }
}

QPixmap IconToButtonBitmap(const QIcon& icon, const QPalette& palette)
{
    QPixmap pm(16, 16);
    // A new pixmap has undefined contents, so it is filled before the icon goes on top;
    // transparent parts of the icon then show the button colour.
    pm.fill(palette.color(QPalette::Button));
    QPainter p(&pm);
    icon.paint(&p, QRect(0, 0, 16, 16));
    return pm;
}

// ---- List ---------------------------------------------------------------------------------------

CUndoRedoListBox::CUndoRedoListBox(CUndoRedoPopupList* popup)
    : QListWidget(popup), m_popup(popup), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("1018"));
    setItemDelegate(new EntryDelegate(this));
    // Qt's own selection stays off, since the marked run is kept in m_selectionEnd and painted by
    // the delegate.
    setSelectionMode(QAbstractItemView::NoSelection);
    // In this mode the scroll bar counts rows and not pixels, which topIndex and setTopIndex
    // depend on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    m_timer->setInterval(kScrollTimerMs);
    connect(m_timer, &QTimer::timeout, this, &CUndoRedoListBox::OnScrollTimer);
}

CUndoRedoListBox::~CUndoRedoListBox() = default;

// The text and the task are added together or not at all, so row n of the list matches m_tasks[n].
// A task that is null or cannot describe itself is passed over, still with TRUE.
BOOL CUndoRedoListBox::AddTask(ITEVUndoRedo* task)
{
    if (!task)
        return TRUE;
    QString text;
    if (FAILED(task->GetDescription(&text)))
        return TRUE;
    addItem(text);
    m_tasks.emplace_back(task);
    return TRUE;
}

// An index out of range, -1 included, gives null, which the later steps take as nothing chosen.
ITEVUndoRedo* CUndoRedoListBox::task(int index) const
{
    return index >= 0 && index < int(m_tasks.size()) ? m_tasks[size_t(index)].get() : nullptr;
}

// The whole viewport is repainted because a move of the end can change the colour of many rows.
// Callers pass false for notify when they refresh the status line themselves or are about to
// close.
void CUndoRedoListBox::SetSelectionEnd(int index, bool notify)
{
    m_selectionEnd = index;
    viewport()->update();
    if (notify)
        emit selectionChanged();
}

int CUndoRedoListBox::topIndex() const
{
    return verticalScrollBar()->value();
}

void CUndoRedoListBox::setTopIndex(int index)
{
    executeDelayedItemsLayout(); // the scroll range follows the entries only once they are laid out
    verticalScrollBar()->setValue(index);
}

int CUndoRedoListBox::itemHeight() const
{
    const int h = count() > 0 ? sizeHintForRow(0) : fontMetrics().ascent();
    // Never 0, as callers divide by it.
    return h > 0 ? h : 1;
}

QRect CUndoRedoListBox::client() const
{
    return viewport()->rect();
}

int CUndoRedoListBox::ItemFromPoint(const QPoint& point) const
{
    if (count() == 0)
        return -1;
    // Points above or below the list count as its first or last visible line. With top row 3 and
    // rows 12 high, y = 30 gives 3 + 30 / 12 = 5; the result then stops at the last entry.
    const int y = std::clamp(point.y(), 0, std::max(0, client().height() - 1));
    return std::min(topIndex() + y / itemHeight(), count() - 1);
}

void CUndoRedoListBox::startTimer()
{
    // Starting a running QTimer begins its interval anew, so constant mouse moves could hold off
    // the next scroll step.
    if (!m_timer->isActive())
        m_timer->start();
}

void CUndoRedoListBox::stopTimer()
{
    m_timer->stop();
}

// Called while the mouse button that opened the list is still down on the arrow. The grab brings
// the following moves and the release here, so one drag can open the list and choose from it.
void CUndoRedoListBox::BeginTracking()
{
    m_tracking = true;
    m_forwardMouse = true;
    m_lastGlobal = viewport()->mapToGlobal(QPoint(1, 1));
    viewport()->grabMouse();
    // The list is still empty here: nothing is selected until the mouse moves over an entry.
}

// During the grab the button gets no mouse events of its own; it receives this copy with the
// position in its own coordinates and adjusts its pressed look from it.
void CUndoRedoListBox::forward(QMouseEvent* event)
{
    CUndoRedoButton* button = m_popup->owner();
    if (!m_forwardMouse || !button)
        return;
    const QPointF global = event->globalPosition();
    QMouseEvent copy(event->type(), button->mapFromGlobal(global), global, event->button(), event->buttons(),
                     event->modifiers());
    QCoreApplication::sendEvent(button, &copy);
}

void CUndoRedoListBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pt = event->position().toPoint();
    m_tracking = true;
    viewport()->grabMouse();
    m_forwardMouse = true;
    m_lastGlobal = event->globalPosition().toPoint();
    const QRect c = client();
    const bool above = pt.x() >= 0 && pt.x() < c.width() && pt.y() < 0;
    // With the mouse grabbed, presses outside the list arrive here as well. The strip below it
    // counts as part of the list only as far as the pop-up reaches.
    const bool belowInPopup = pt.x() >= 0 && pt.x() < c.width() && pt.y() >= c.height() &&
                              m_popup->rect().contains(m_popup->mapFromGlobal(m_lastGlobal));
    // A press anywhere else clears the selection but keeps tracking, so the user can still drag
    // back into the list.
    if (!c.contains(pt) && !above && !belowInPopup) {
        if (m_selectionEnd != -1)
            SetSelectionEnd(-1, true);
        return;
    }
    SetSelectionEnd(ItemFromPoint(pt), true);
}

void CUndoRedoListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt reports the second of two quick presses as a double click; without this it would not
    // select anything.
    mousePressEvent(event);
}

void CUndoRedoListBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_tracking)
        return;
    forward(event);
    // Kept in global coordinates for OnScrollTimer, which has no event to take a position from.
    m_lastGlobal = event->globalPosition().toPoint();
    trackMove(event->position().toPoint());
}

// A mouse held still outside the list sends no moves, so the timer repeats the last position and
// the scrolling goes on.
void CUndoRedoListBox::OnScrollTimer()
{
    if (m_tracking)
        trackMove(viewport()->mapFromGlobal(m_lastGlobal));
}

// Sorts the point into one of four zones: in the list, above it, below it but within the pop-up,
// or outside. Above and below scroll by one row per call, from a mouse move or a timer tick alike.
void CUndoRedoListBox::trackMove(const QPoint& pt)
{
    const QRect c = client();
    const bool insideList = c.contains(pt);
    const bool withinWidth = pt.x() >= 0 && pt.x() < c.width();
    const bool above = withinWidth && pt.y() < 0;
    const bool below = withinWidth && pt.y() >= c.height();
    const bool belowInPopup =
        below && m_popup->rect().contains(m_popup->mapFromGlobal(viewport()->mapToGlobal(pt)));
    if (!insideList && !above && !belowInPopup) {
        if (m_selectionEnd != -1) {
            SetSelectionEnd(-1, true);
            stopTimer();
        }
        return;
    }
    int entry = ItemFromPoint(pt);
    if (belowInPopup) {
        // The point was clamped to the last visible row. With rows 0 to 5 of 10 showing, entry 5
        // becomes 6 and the top row 1; at the last entry nothing moves any more.
        if (entry < count() - 1) {
            ++entry;
            setTopIndex(topIndex() + 1);
            startTimer();
        }
    } else if (above) {
        // Going above the first entry means nothing is selected, which is how a drag can cancel.
        if (topIndex() == 0) {
            entry = -1;
        } else {
            // The clamped entry is the top row, so with row 4 on top, row 3 is selected and
            // scrolled into view.
            entry = entry - 1;
            setTopIndex(entry);
            startTimer();
        }
    } else {
        stopTimer();
    }
    // Signals only a real change, so a tick that moves nothing causes no repaint and no new status
    // text.
    if (entry != m_selectionEnd)
        SetSelectionEnd(entry, true);
}

void CUndoRedoListBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (QWidget::mouseGrabber() == viewport())
        viewport()->releaseMouse();
    const bool wasTracking = m_tracking;
    m_tracking = false;
    stopTimer();
    // Forwarding needs m_forwardMouse still set, so the flag is cleared only afterwards; the
    // button then has seen the release as well.
    forward(event);
    m_forwardMouse = false;
    if (!wasTracking)
        return;
    const QPoint global = event->globalPosition().toPoint();
    CUndoRedoButton* button = m_popup->owner();
    // A plain click on the arrow ends here: the press opened the list and the release leaves it
    // open for a second click or the keyboard.
    if (button && button->rect().contains(button->mapFromGlobal(global)))
        return; // over the button: the list stays open
    // A release outside both the list and the pop-up drops the selection, so the Commit below
    // cancels. No signal is needed as the window is closing.
    if (!client().contains(event->position().toPoint()) &&
        !m_popup->rect().contains(m_popup->mapFromGlobal(global)))
        SetSelectionEnd(-1, false);
    Commit();
}

void CUndoRedoListBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Commit();
        return;
    case Qt::Key_Escape:
        // With -1, Commit finds no task and closes the list without undoing or redoing anything.
        SetSelectionEnd(-1, false);
        Commit();
        return;
    // Swallowed, as the base class would otherwise move its own current row and scroll without
    // moving the selection end.
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return;
    case Qt::Key_Up:
        // From row 0 this goes to -1, nothing selected, and stays there; Down leads back to row 0.
        if (m_selectionEnd != -1) {
            const int entry = m_selectionEnd - 1;
            if (entry >= 0 && entry < topIndex())
                setTopIndex(entry);
            SetSelectionEnd(entry, true);
        }
        return;
    case Qt::Key_Down:
        if (m_selectionEnd < count() - 1) {
            const int entry = m_selectionEnd + 1;
            // Counts whole rows only. With 6 of them and row 0 on top, moving to entry 6 sets the
            // top row to 6 - 6 + 1 = 1, so the entry shows in full at the bottom.
            const int visible = std::max(1, client().height() / itemHeight());
            if (entry >= topIndex() + visible)
                setTopIndex(entry - visible + 1);
            SetSelectionEnd(entry, true);
        }
        return;
    default:
        QListWidget::keyPressEvent(event);
    }
}

void CUndoRedoListBox::focusOutEvent(QFocusEvent* event)
{
    QListWidget::focusOutEvent(event);
    // Losing the focus to another window of the program closes the drop-down.
    QWidget* now = QApplication::focusWidget();
    // No focus widget means the focus left for another program, and the list stays open. The
    // isClosed test matters because hiding the window in Close can itself take the focus away.
    if (now && now->window() != m_popup && !m_popup->isClosed())
        m_popup->Cancel();
}

// Hands over only the task at the selection end; the manager runs the newer ones before it on the
// way.
void CUndoRedoListBox::Commit()
{
    ComPtr<ITEVUndoRedo> chosen(task(m_selectionEnd)); // held while the drop-down closes
    m_popup->Close(chosen.get());
}

// ---- Drop-down ----------------------------------------------------------------------------------

CUndoRedoPopupList::CUndoRedoPopupList(int kind, CUndoRedoButton* owner)
    : QFrame(owner, Qt::Tool | Qt::FramelessWindowHint), m_kind(kind), m_owner(owner)
{
    setObjectName(QStringLiteral("UndoRedoDropDown"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    m_list = new CUndoRedoListBox(this);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("1019"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    connect(m_list, &CUndoRedoListBox::selectionChanged, this, &CUndoRedoPopupList::UpdateStatus);
}

CUndoRedoPopupList::~CUndoRedoPopupList() = default;

BOOL CUndoRedoPopupList::Create(const QPoint& topLeft)
{
    setFixedSize(kWidth, kHeight);
    move(topLeft);
    m_list->setGeometry(kListRect);
    m_status->setGeometry(kStatusRect);
    // Watches left presses while the list is open, to close it on a press elsewhere; Close drops
    // the hook again.
    m_hook = std::make_unique<CMouseHook>([this](const CMouseHook::Press& press) {
        return press.button == Qt::LeftButton && onHookedPress(press.widget, press.globalPos);
    });
    UpdateStatus();
    show();
    raise();
    activateWindow();
    // The focus goes to the list and not to the frame, since Enter, Escape and the arrow keys are
    // handled there.
    m_list->setFocus(Qt::PopupFocusReason);
    m_created = true;
    return TRUE;
}

// Presses inside the pop-up or in a combo box's list are left alone, and others close it. True
// comes back only for a press on the owning button, which would otherwise open the list again at
// once.
bool CUndoRedoPopupList::onHookedPress(QWidget* widget, const QPoint& globalPos)
{
    if (m_closed || !isVisible())
        return false;
    const bool inside = frameGeometry().contains(globalPos) || (widget && widget->window() == this) ||
                        CMouseHook::isComboDropDown(widget);
    if (inside)
        return false;
    CUndoRedoButton* button = m_owner;
    const bool onButton = button && button->rect().contains(button->mapFromGlobal(globalPos));
    Cancel();
    return onButton; // a click on the button only closes the list
}

void CUndoRedoPopupList::UpdateStatus()
{
    // The count picks one of three texts: none selected offers to cancel, one has its own wording,
    // and only the text for several takes the number.
    const int n = m_list->GetSelCount();
    const bool undo = m_kind == UndoKind;
    QString text;
    if (n == 0)
        text = containerString(undo ? IDS_UNDO_CANCEL : IDS_REDO_CANCEL);
    else if (n == 1)
        text = containerString(undo ? IDS_UNDOES_ONE : IDS_REDOES_ONE);
    else
        text = containerString(undo ? IDS_UNDOES_MANY : IDS_REDOES_MANY).arg(n);
    m_status->setText(text);
}

// Selects the newest entry. The change is made without a signal, so the status line is refreshed
// by hand.
void CUndoRedoPopupList::ResetSelection()
{
    m_list->SetSelectionEnd(0, false);
    m_list->setTopIndex(0);
    UpdateStatus();
}

void CUndoRedoPopupList::Close(ITEVUndoRedo* task)
{
    if (m_closed)
        return;
    // Set before anything else, since hiding the window can lead back here through a focus change.
    m_closed = true;
    m_hook.reset();
    // A grab left on a hidden window would keep the mouse from the rest of the program.
    if (QWidget::mouseGrabber() && QWidget::mouseGrabber()->window() == this)
        QWidget::mouseGrabber()->releaseMouse();
    hide();
    // Deleted later because this can run from inside the list's own mouse or key handler, which
    // still needs its objects when the call returns.
    deleteLater();
    // The button comes last, so the list is already off the screen while the tasks run.
    if (CUndoRedoButton* button = m_owner)
        button->OnTaskChosen(task);
}

void CUndoRedoPopupList::mousePressEvent(QMouseEvent* event)
{
    // A press on the frame around the list and the status line.
    if (!m_list->geometry().contains(event->position().toPoint()))
        Cancel();
}

void CUndoRedoPopupList::keyPressEvent(QKeyEvent* event)
{
    QCoreApplication::sendEvent(m_list, event);
}

// ---- Button -------------------------------------------------------------------------------------

CUndoRedoButton::CUndoRedoButton(int kind, UINT commandId, QWidget* parent)
    : QAbstractButton(parent), m_kind(kind), m_commandId(commandId)
{
    setObjectName(QString::number(commandId));
    // Tab reaches the button but a click does not move the focus to it, so the user's place in the
    // document is kept.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Only the image part sends the command; the part is noted by the mouse and key handlers
        // before the click is emitted.
        if (m_pressedPart == ImagePart)
            emit commandRequested(m_commandId);
    });
}

CUndoRedoButton::~CUndoRedoButton()
{
    if (m_dropDown)
        m_dropDown->Cancel();
}

// Both halves are ordered normal, pressed, focus, disabled. The normal pictures are required, and
// without them the call stops with FALSE. For the other looks an id of 0 means no picture of its
// own, and paintEvent then uses the normal one.
BOOL CUndoRedoButton::SetBitmaps(UINT image, UINT imagePressed, UINT imageFocus, UINT imageDisabled,
                                 UINT arrow, UINT arrowPressed, UINT arrowFocus, UINT arrowDisabled)
{
    const UINT ids[8] = {image, imagePressed, imageFocus, imageDisabled,
                         arrow, arrowPressed, arrowFocus, arrowDisabled};
    // Stored before loading, so ReloadBitmaps can try the same ids again even after a failure.
    std::copy(std::begin(ids), std::end(ids), m_ids);
    for (int i = 0; i < 4; ++i) {
        m_image[i] = QPixmap();
        m_arrow[i] = QPixmap();
    }
    m_image[0] = undoRedoBitmap(image);
    m_arrow[0] = undoRedoBitmap(arrow);
    if (m_image[0].isNull() || m_arrow[0].isNull())
        return FALSE;
    BOOL all = TRUE;
    for (int i = 1; i < 4; ++i) {
        if (ids[i]) {
            m_image[i] = undoRedoBitmap(ids[i]);
            all = all && !m_image[i].isNull();
        }
        // Arrow ids are the second half of the array: for i = 3 this is ids[7], the disabled
        // arrow.
        if (ids[4 + i]) {
            m_arrow[i] = undoRedoBitmap(ids[4 + i]);
            all = all && !m_arrow[i].isNull();
        }
    }
    update();
    return all;
}

BOOL CUndoRedoButton::ReloadBitmaps()
{
    const UINT* i = m_ids;
    return SetBitmaps(i[0], i[1], i[2], i[3], i[4], i[5], i[6], i[7]);
}

QSize CUndoRedoButton::sizeHint() const
{
    // With the built-in pictures this is 22 + 15 = 37 wide and 22 high. Before SetBitmaps has
    // loaded anything it is zero, so SizeToContent belongs after it.
    return QSize(m_image[0].width() + m_arrow[0].width(), m_image[0].height());
}

void CUndoRedoButton::SizeToContent()
{
    setFixedSize(sizeHint());
}

QRect CUndoRedoButton::imageRect() const
{
    return QRect(0, 0, m_image[0].width(), m_image[0].height());
}

QRect CUndoRedoButton::arrowRect() const
{
    return QRect(m_image[0].width(), 0, m_arrow[0].width(), m_arrow[0].height());
}

void CUndoRedoButton::paintEvent(QPaintEvent*)
{
    // Chooses a look in the order pressed, focus, disabled, normal, passing over those without a
    // picture. Only the part that was pressed sinks in, although isDown covers the whole button.
    auto pick = [this](const QPixmap(&set)[4], int part) {
        if (isDown() && m_pressedPart == part && !set[1].isNull())
            return set[1];
        if (!isDown() && hasFocus() && !set[2].isNull())
            return set[2];
        if (!isEnabled() && !set[3].isNull())
            return set[3];
        return set[0];
    };
    QPainter p(this);
    p.drawPixmap(0, 0, pick(m_image, ImagePart));
    p.drawPixmap(m_image[0].width(), 0, pick(m_arrow, ArrowPart));
    if (hasFocus()) {
        // Keyboard users see where they are.
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = imageRect().adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

void CUndoRedoButton::mousePressEvent(QMouseEvent* event)
{
    const QPoint pt = event->position().toPoint();
    if (event->button() == Qt::LeftButton && rect().contains(pt)) {
        if (imageRect().contains(pt))
            m_pressedPart = ImagePart;
        else if (arrowRect().contains(pt))
            m_pressedPart = ArrowPart;
    }
    // The base class does not see a press on the arrow, so no click follows from it. The button is
    // set down before the list is built and afterwards stays down only if the list opened.
    if (event->button() == Qt::LeftButton && m_pressedPart == ArrowPart && arrowRect().contains(pt)) {
        setDown(true);
        ShowDropDown(true);
        setDown(m_dropDown != nullptr);
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void CUndoRedoButton::mouseMoveEvent(QMouseEvent* event)
{
    // While the list is open these events come from its forward(); the button looks pressed only
    // as long as the mouse is over it.
    if (m_dropDown) {
        if (event->buttons() & Qt::LeftButton)
            setDown(rect().contains(event->position().toPoint()));
        return;
    }
    QAbstractButton::mouseMoveEvent(event);
}

void CUndoRedoButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dropDown) {
        // The release of the click that opened the list: the newest entry is selected and the list
        // stays open.
        if (rect().contains(event->position().toPoint()))
            m_dropDown->ResetSelection();
        setDown(false);
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void CUndoRedoButton::keyPressEvent(QKeyEvent* event)
{
    const bool open = event->key() == Qt::Key_F4 ||
                      (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier));
    if (open && isEnabled()) {
        m_pressedPart = ArrowPart;
        // No tracking here, since no mouse button is down whose release would end it.
        ShowDropDown(false);
        return;
    }
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Without this a part left over from an earlier arrow press would make the click do
        // nothing. Enter clicks at once, while Space goes to the base class, which clicks when the
        // key is released.
        m_pressedPart = ImagePart;
        if (event->key() != Qt::Key_Space) {
            click();
            return;
        }
    }
    QAbstractButton::keyPressEvent(event);
}

void CUndoRedoButton::ShowDropDown(bool track)
{
    m_dropDown = nullptr;
    auto* popup = new CUndoRedoPopupList(m_kind, this);
    if (!popup->Create(mapToGlobal(QPoint(0, height() + 2)))) {
        delete popup;
        return;
    }
    m_dropDown = popup;
    // Tracking starts while the list is still empty, so entries added below are not selected by
    // it.
    if (track)
        popup->list()->BeginTracking();
    if (ComPtr<ITEVUndoManager> manager = undoManager()) {
        ComPtr<IEnumTEVUndoRedo> tasks;
        const HRESULT hr =
            m_kind == UndoKind ? manager->EnumUndo(tasks.put(), 0) : manager->EnumRedo(tasks.put(), 0);
        if (SUCCEEDED(hr) && tasks) {
            tasks->Reset();
            // Asks for one task at a time until the enumerator runs out. They arrive newest first,
            // so row 0 is the next one to undo or redo.
            for (;;) {
                ComPtr<ITEVUndoRedo> task;
                ULONG fetched = 0;
                if (tasks->Next(1, task.put(), &fetched) != S_OK || !task)
                    break;
                popup->AddTask(task.get());
            }
        }
    }
    popup->show();
}

// A null task means the list was cancelled. Otherwise context 0 is used, the same one the list was
// filled from, so the task is found there.
void CUndoRedoButton::OnTaskChosen(ITEVUndoRedo* task)
{
    if (task)
        if (ComPtr<ITEVUndoManager> manager = undoManager())
            m_kind == UndoKind ? manager->UndoTo(task, 0) : manager->RedoTo(task, 0);
    setDown(false);
    m_dropDown = nullptr;
}

} // namespace Container
