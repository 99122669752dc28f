/*
 * Shows rows of two text cells, painted by a delegate and edited in place. The texts live in
 * m_rows while the QListWidget items are blank and serve for position and selection, so both must
 * grow and shrink together. An uncommitted last row stands ready for the next entry. A key or
 * click leads to StartEdit, which lays a CDoubleEditBox over one cell; the box reports how it
 * ended to EndEdit, which asks through notify before it stores a text.
 */
#include "Spectro/Instruments/InstrumentBar/DoubleEditListBox.h"

#include "Common/TevUtil/DataExchange.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

namespace InstrumentBar {

namespace {

constexpr int kTextInsetX = 3;
constexpr int kTextInsetY = 1;

// Draws a row as two halves; grey for a disabled row, dotted frames around the empty row's cells.
class RowDelegate final : public QStyledItemDelegate {
public:
    explicit RowDelegate(CDoubleEditListBox* list) : QStyledItemDelegate(list), m_list(list) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const DOUBLE_EDIT_ROW* row = m_list->rowData(index.row());
        if (!row)
            return;
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        p->fillRect(option.rect, selected ? pal.highlight() : pal.base());
        p->setPen(!row->enabled ? pal.color(QPalette::Disabled, QPalette::Text)
                                : selected ? pal.highlightedText().color() : pal.text().color());
        QRect left = option.rect, right = option.rect;
        // With a width of 101 from 0, the left cell covers 0 to 49 and the right one 50 to 100.
        // StartEdit halves the cell the same way, so the edit box lies exactly over the painted
        // half.
        left.setRight(option.rect.left() + option.rect.width() / 2 - 1);
        right.setLeft(left.right() + 1);
        for (const auto& [rect, text] : {std::pair{left, row->left}, std::pair{right, row->right}}) {
            const QRect r = rect.adjusted(kTextInsetX, kTextInsetY, -kTextInsetX, -kTextInsetY);
            p->drawText(r, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
            if (!row->committed) {
                QPen dotted(pal.color(QPalette::WindowText), 1, Qt::DotLine);
                // The pen is put back because the right cell's text is drawn next in the row's own
                // color. drawRect with a one-pixel pen reaches one pixel past its rectangle, hence
                // the 2 taken off at the right and bottom.
                p->save();
                p->setPen(dotted);
                p->drawRect(rect.adjusted(1, 1, -2, -2));
                p->restore();
            }
        }
        // The row that keys act on, framed while the list has the focus.
        if ((option.state & QStyle::State_HasFocus) && m_list->hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(m_list);
            focus.rect = option.rect;
            // Some styles draw the focus frame only when this flag is set.
            focus.state |= QStyle::State_KeyboardFocusChange;
            focus.backgroundColor = selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
            m_list->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, p, m_list);
        }
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // A font 16 pixels high gives rows of 16 + 2 + 2 = 20 pixels.
        return {option.rect.width(), option.fontMetrics.height() + 2 + 2 * kTextInsetY};
    }

private:
    CDoubleEditListBox* m_list;
};

} // namespace

// ---- Edit box -----------------------------------------------------------------------------------

CDoubleEditBox::CDoubleEditBox(CDoubleEditListBox* list, QWidget* parent) : QLineEdit(parent), m_list(list)
{
    TevUtil::SetControlId(this, CDoubleEditListBox::IDC_EDIT);
    setObjectName(QString::number(CDoubleEditListBox::IDC_EDIT));
}

void CDoubleEditBox::finish(End how)
{
    // EndEdit hides the box, which costs it the focus and would report a second ending through
    // focusOutEvent. The first ending counts.
    if (m_ended)
        return;
    m_ended = true;
    m_list->EndEdit(how);
}

bool CDoubleEditBox::event(QEvent* e)
{
    // QWidget's own event handling would use Tab to move the focus before keyPressEvent saw it, so
    // both Tab keys are passed on by hand.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            keyPressEvent(k);
            return true;
        }
    }
    return QLineEdit::event(e);
}

// The ending keys are not given to QLineEdit and stay accepted, so Return and Escape do not travel
// on to the surrounding dialog and close it or press its default button.
void CDoubleEditBox::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        finish(Return);
        return;
    case Qt::Key_Escape:
        finish(Escape);
        return;
    case Qt::Key_Tab:
        finish(Tab);
        return;
    case Qt::Key_Backtab:
        finish(BackTab);
        return;
    // Swallowed with or without modifiers; in the list this key starts a new row.
    case Qt::Key_Insert:
        return;
    default:
        QLineEdit::keyPressEvent(e);
    }
}

void CDoubleEditBox::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // Leaving ends the edit as Return does, after the event that moved the focus.
    QPointer<CDoubleEditBox> self = this;
    // EndEdit moves the focus itself, which must not happen in the middle of a focus change. If
    // the box has the focus again when the timer fires, the edit goes on.
    QTimer::singleShot(0, this, [self] {
        if (self && !self->hasFocus())
            self->finish(Return);
    });
}

// ---- List -----------------------------------------------------------------------------------------

CDoubleEditListBox::CDoubleEditListBox(bool withTitles, const QString& leftTitle, const QString& rightTitle,
                                       QWidget* parent)
    : QListWidget(parent), m_withTitles(withTitles)
{
    setItemDelegate(new RowDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Qt's own item editing is off because the items are blank; StartEdit supplies the editor.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    if (m_withTitles) {
        const QString texts[3] = {leftTitle, rightTitle, QString()};
        const UINT ids[3] = {IDC_LEFT_TITLE, IDC_RIGHT_TITLE, IDC_TITLE_REST};
        for (int i = 0; i < 3; ++i) {
            m_titles[i] = new QLabel(texts[i], this);
            m_titles[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            m_titles[i]->setObjectName(QString::number(ids[i]));
            TevUtil::SetControlId(m_titles[i], int(ids[i]));
        }
        // Keeps a strip free above the rows for the titles: font height 16 and frame width 1 give
        // 20 pixels.
        setViewportMargins(0, fontMetrics().height() + 4 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth), 0, 0);
    }
    // Moving to another row ends an open edit as Return does, but only after the row change is
    // complete. m_edit is tested again because the edit may have ended in the meantime.
    connect(this, &QListWidget::currentRowChanged, this, [this](int) {
        if (m_edit)
            QTimer::singleShot(0, this, [this] {
                if (m_edit)
                    EndEdit(CDoubleEditBox::Return);
            });
    });
    appendEmptyRow();
}

bool CDoubleEditListBox::SetColumnTitle(int column, const QString& title)
{
    if (!m_withTitles || column < 0 || column > 1)
        return false;
    m_titles[column]->setText(title);
    return true;
}

void CDoubleEditListBox::resizeEvent(QResizeEvent* e)
{
    QListWidget::resizeEvent(e);
    placeTitles();
}

void CDoubleEditListBox::placeTitles()
{
    if (!m_withTitles)
        return;
    const QRect area = viewport()->geometry();
    const int height = area.top() - frameWidth();
    const int half = area.width() / 2;
    m_titles[0]->setGeometry(area.left(), frameWidth(), half, height);
    m_titles[1]->setGeometry(area.left() + half, frameWidth(), area.width() - half, height);
    // Fills the corner above the vertical scroll bar. With a width of 200, a frame of 1 and a bar
    // of 17, the viewport's right edge is 181 and the label gets 17 pixels; without a bar it gets
    // 0.
    m_titles[2]->setGeometry(area.right() + 1, frameWidth(), std::max(0, width() - area.right() - 1 - frameWidth()), height);
}

// Gives null outside the list and also answers for the empty last row. The pointer holds only
// until m_rows next gains or loses a row.
const DOUBLE_EDIT_ROW* CDoubleEditListBox::rowData(int row) const
{
    return row >= 0 && size_t(row) < m_rows.size() ? &m_rows[size_t(row)] : nullptr;
}

void CDoubleEditListBox::appendEmptyRow()
{
    // The data comes before the item, so a row that can be painted already has its texts.
    m_rows.push_back({});
    addItem(QString());
}

void CDoubleEditListBox::deleteRow(int row)
{
    m_rows.erase(m_rows.begin() + row);
    // takeItem hands the item over to the caller, who has to delete it.
    delete takeItem(row);
}

bool CDoubleEditListBox::DeleteRow(int row)
{
    // GetCount is also the index of the empty row, so that row cannot be deleted here. Unlike the
    // Delete key, this call sends no notification.
    if (row < 0 || row >= GetCount())
        return false;
    deleteRow(row);
    return true;
}

int CDoubleEditListBox::InsertRow(int row, const QString& left, const QString& right)
{
    // Keeps the new row above the empty one: with three filled rows, a request for row 9 gives 3
    // and the empty row moves to 4. The caller needs the returned index, since it may differ from
    // the one asked for.
    row = std::clamp(row, 0, GetCount());
    m_rows.insert(m_rows.begin() + row, DOUBLE_EDIT_ROW{left, right, true, true});
    insertItem(row, QString());
    return row;
}

void CDoubleEditListBox::SetRowEnabled(int row, bool enabled)
{
    if (rowData(row)) {
        m_rows[size_t(row)].enabled = enabled;
        viewport()->update();
    }
}

bool CDoubleEditListBox::IsRowEnabled(int row) const
{
    const DOUBLE_EDIT_ROW* r = rowData(row);
    return r && r->enabled;
}

bool CDoubleEditListBox::GetRow(int row, QString& left, QString& right) const
{
    const DOUBLE_EDIT_ROW* r = rowData(row);
    if (!r)
        return false;
    left = r->left;
    right = r->right;
    return true;
}

// Counts the filled rows. As they stand before the empty one, valid indexes for them run from 0 to
// the count minus 1.
int CDoubleEditListBox::GetCount() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const DOUBLE_EDIT_ROW& r) { return r.committed; }));
}

LRESULT CDoubleEditListBox::notify(UINT code, int row, int column, const QString* text)
{
    NMDOUBLEEDIT n;
    n.hdr.hwndFrom = this;
    n.hdr.idFrom = UINT(TevUtil::ControlId(this));
    n.hdr.code = code;
    n.mask = text ? 7 : 3;
    n.row = row;
    n.column = column;
    if (text)
        n.text = *text;
    // A validator takes the place of the parent's notification. Its answer matters for the codes
    // sent before a change, where 0 allows it.
    if (validator)
        return validator(n);
    return TevUI::SendNotifyToParent(this, n.hdr);
}

void CDoubleEditListBox::StartEdit(int column, int row, const QString* initial)
{
    const DOUBLE_EDIT_ROW* r = rowData(row);
    if (!r || !r->enabled)
        return;
    // An edit still open is dropped here with its text; callers that want it stored call EndEdit
    // first.
    if (m_edit)
        delete m_edit.data();
    QRect cell = visualItemRect(item(row));
    const int half = cell.width() / 2;
    cell = column == 0 ? QRect(cell.left(), cell.top(), half, cell.height())
                       : QRect(cell.left() + half, cell.top(), cell.width() - half, cell.height());
    auto* edit = new CDoubleEditBox(this, viewport());
    edit->setGeometry(cell.adjusted(0, -3, 0, 3));
    edit->setFont(font());
    // A typed character replaces the old text and the cursor goes behind it, so the next one
    // follows. Without it the old text is shown selected, ready to be kept or overtyped.
    if (initial) {
        edit->setText(*initial);
        edit->end(false);
    } else {
        edit->setText(column == 0 ? r->left : r->right);
        edit->selectAll();
    }
    // Recorded before the focus moves, so that handlers run by the move see the edit as open.
    m_editColumn = column;
    m_editRow = row;
    m_edit = edit;
    edit->show();
    edit->setFocus();
}

// Closes the edit box, whether or not its text was accepted. Return and Tab try to store the text,
// while Escape and BackTab leave the cell as it was. The result is false when no edit was open or
// the text was refused.
bool CDoubleEditListBox::EndEdit(CDoubleEditBox::End how)
{
    if (!m_edit)
        return false;
    const int row = m_editRow, column = m_editColumn;
    const QString text = m_edit->text();
    bool ended = true;
    if (how == CDoubleEditBox::Return || how == CDoubleEditBox::Tab) {
        if (rowData(row)) {
            // r points into m_rows, so whoever answers the notifications must not add or remove
            // rows, and appendEmptyRow comes after the last use of r.
            DOUBLE_EDIT_ROW& r = m_rows[size_t(row)];
            QString& cellText = column == 0 ? r.left : r.right;
            if (r.committed) {
                // An unchanged text is not asked about and counts as accepted, so Tab still moves
                // on to the right cell.
                if (text.toUtf8() != cellText.toUtf8()) {
                    ended = notify(DEN_CHANGING, row, column, &text) == 0;
                    if (ended) {
                        cellText = text;
                        notify(DEN_CHANGED, row, column, nullptr);
                    }
                }
            } else {
                // The empty row becomes a filled one only if the answer is 0. With filled rows 0
                // and 1, an accepted name in row 2 commits it and opens a new empty row 3; Tab
                // then goes on to the right cell of row 2.
                ended = notify(DEN_ADDING, row, column, &text) == 0;
                if (ended) {
                    cellText = text;
                    r.committed = true;
                    notify(DEN_ADDED, row, column, nullptr);
                    appendEmptyRow();
                }
            }
        }
    } else if (how == CDoubleEditBox::Escape) {
        if (rowData(row) && !m_rows[size_t(row)].committed && row + 1 < int(m_rows.size()) && !m_rows.back().committed)
            deleteRow(int(m_rows.size()) - 1);
    }
    m_edit->hide();
    // Deleted later because this call may come from the box's own key handler, which still has to
    // return.
    m_edit->deleteLater();
    m_edit = nullptr;
    m_editRow = -1;
    viewport()->update();
    // The list takes the focus before StartEdit below, or it would take it away from the new box.
    setFocus();
    if (how == CDoubleEditBox::Tab && ended && column == 0)
        StartEdit(1, row);
    else if (how == CDoubleEditBox::BackTab && column == 1)
        StartEdit(0, row);
    return ended;
}

void CDoubleEditListBox::focusInEvent(QFocusEvent* e)
{
    QListWidget::focusInEvent(e);
    // Keys act on the selected row: entering the list selects one (the empty row of a new list),
    // so that typing or F2 starts an edit at once.
    if (!m_edit && count() > 0 && selectedItems().isEmpty())
        setCurrentRow(std::clamp(currentRow(), 0, count() - 1), QItemSelectionModel::ClearAndSelect);
}

void CDoubleEditListBox::keyPressEvent(QKeyEvent* e)
{
    const bool plain = !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
    // A current row that is not selected counts as none, so keys do not act on a row the user does
    // not see marked.
    const int row = currentItem() && currentItem()->isSelected() ? currentRow() : -1;
    if (e->key() == Qt::Key_F2 && plain) {
        if (row < 0)
            TevUI::MessageBeep(0xFFFFFFFF);
        else
            StartEdit(0, row);
        return;
    }
    if (e->key() == Qt::Key_Insert && plain && !m_edit) {
        const int empty = int(m_rows.size()) - 1;
        // The row is changed before the edit starts. The other way round, currentRowChanged would
        // find the new edit open and end it.
        setCurrentRow(empty);
        StartEdit(0, empty);
        return;
    }
    if (e->key() == Qt::Key_Delete && plain && !m_edit) {
        if (row < 0 || !m_rows[size_t(row)].committed) {
            TevUI::MessageBeep(0xFFFFFFFF);
            return;
        }
        if (notify(DEN_DELETING, row, 0, nullptr) == 0) {
            deleteRow(row);
            // The empty row remains, so there is still a row to select. Deleting row 2 of rows 0
            // to 3 leaves three, and row 2 is then the empty one.
            setCurrentRow(std::min(row, count() - 1));
        }
        return;
    }
    const QString typed = e->text();
    // A printable character starts an edit of the left cell with itself as the first text. Shift
    // is allowed for capitals; Ctrl combinations go on to QListWidget.
    if (row >= 0 && !typed.isEmpty() && typed[0].isPrint() && !(e->modifiers() & Qt::ControlModifier)) {
        StartEdit(0, row, &typed);
        return;
    }
    QListWidget::keyPressEvent(e);
}

void CDoubleEditListBox::mousePressEvent(QMouseEvent* e)
{
    // A click that ends an edit does not start another one.
    const bool wasEditing = m_edit != nullptr;
    if (wasEditing)
        EndEdit(CDoubleEditBox::Return);
    QListWidgetItem* hit = itemAt(e->position().toPoint());
    // Tested before the base class handles the click, which selects the row and would make a first
    // click look like one on a selected row.
    const bool onSelected = hit && hit == currentItem() && hit->isSelected();
    QListWidget::mousePressEvent(e);
    // The viewport's middle decides the cell: at a width of 200, x = 100 opens the left one and x
    // = 101 the right one.
    if (onSelected && !wasEditing && e->button() == Qt::LeftButton)
        StartEdit(e->position().x() > viewport()->width() / 2 ? 1 : 0, row(hit));
}

} // namespace InstrumentBar
