/*
 * Shows one data set's regions as rows of cells and passes what the user does there on to the
 * owning control, which holds the regions. Text reaches the cells through FillRow, while the
 * colour cell is painted by a delegate that asks the control for colour and hatch. A finished edit
 * goes from OnEndEditing to CommitCell, and a number that could not be read brings its editor back
 * through OnEditRefused. A click or Space on the colour cell opens a chooser whose result goes to
 * ApplyChosenColour. Grid rows and columns count from 1 with the headings at 0, but Qt model
 * indexes count cells from 0, hence the conversions by one.
 */
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterGridWnd.h"

#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterCtrl.h"

#include "Common/TevUI/HatchStyle.h"
#include "Common/TevUtil/IntlNumber.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterIds.h"
#include "Spectro/SpectrumComponents/AreaMeter/HatchWell.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace AreaMeter {

using TevGrid::CGXRange;
using TevGrid::CGXStyle;
using TevGrid::ROWCOL;

namespace {

// Red sits in the lowest byte, so 0xFF8000 becomes red 0, green 128, blue 255. Reading it as the
// usual RGB order would swap red and blue.
QColor fromColorRef(LONG c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The colour cell: the region's colour in its hatch on the hatch background, framed, with the
// arrow that says a chooser opens here; a narrow cell shows the swatch alone.
class ColourCellDelegate : public QStyledItemDelegate {
public:
    ColourCellDelegate(CAreaMeterCtrl& owner, QObject* parent) : QStyledItemDelegate(parent), m_owner(owner)
    {
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        LONG colour = 0, hatch = kDefaultHatch;
        // Model row 0 is region row 1. Where the control finds no region nothing is painted, not
        // even the cell's background.
        if (!m_owner.GetRegionColor(index.row() + 1, colour, hatch))
            return;
        const QRect cell = option.rect;
        p->save();
        p->fillRect(cell, option.palette.button());
        // The room for the arrow grows with the font. If the widest character takes 14 pixels, a
        // cell below 26 pixels is narrow; one 60 pixels wide keeps a swatch of 60 - 3 - 17 = 40.
        const int arrowRoom = option.fontMetrics.maxWidth();
        const bool narrow = cell.width() < arrowRoom + 12;
        const QRect swatch = narrow ? cell.adjusted(1, 1, -1, -1) : cell.adjusted(3, 4, -3 - arrowRoom, -4);
        p->fillRect(swatch, fromColorRef(LONG(m_owner.GetHatchBkColor())));
        // A hatch brush paints only its lines, so the background fill before it is what shows
        // between them.
        p->fillRect(swatch, QBrush(fromColorRef(colour), TevUI::HatchBrushStyle(int(hatch))));
        if (!narrow) {
            p->setPen(Qt::black);
            // A one-pixel outline extends one pixel past the rectangle's width and height; taking
            // one off keeps the frame on the swatch.
            p->drawRect(swatch.adjusted(0, 0, -1, -1));
            const int sep = swatch.right() + 3;
            p->setPen(option.palette.dark().color());
            p->drawLine(sep, cell.top() + 2, sep, cell.bottom() - 2);
            const int mid = cell.center().y(), cx = sep + 3 + arrowRoom / 2;
            p->setPen(option.palette.buttonText().color());
            // Three lines of 5, 3 and 1 pixels below each other make a small triangle pointing
            // down.
            for (int i = 0; i < 3; ++i)
                p->drawLine(cx - (2 - i), mid - 1 + i, cx + (2 - i), mid - 1 + i);
        }
        if (option.state & QStyle::State_HasFocus) {
            p->setPen(QPen(option.palette.highlight().color(), 1, Qt::DotLine));
            p->drawRect(cell.adjusted(0, 0, -1, -1));
        }
        p->restore();
    }

private:
    CAreaMeterCtrl& m_owner;
};

// Lets through only the characters the user's number format uses; pasted text is read when the
// cell is committed.
class NumberKeyFilter : public QObject {
public:
    explicit NumberKeyFilter(QObject* parent) : QObject(parent)
    {
        // The separators and sign are read when the filter is made. Each editor gets a new filter,
        // so a changed number format applies from the next edit.
        const TevUtil::CIntlNumber format;
        m_accepted = QStringLiteral("0123456789") + format.DecimalSeparator() + format.ThousandSeparator() +
                     format.NegativeSign();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shortcuts such as copy and paste must reach the editor, so combinations with Ctrl or Alt
        // are not tested.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        // Returning true swallows the key. Backspace and the arrows carry no printable text and
        // pass, while a letter such as "e" is dropped, so an exponent cannot be typed.
        const QString typed = key->text();
        for (const QChar c : typed)
            if (c.isPrint() && !m_accepted.contains(c))
                return true;
        return false;
    }

private:
    QString m_accepted;
};

// The start, end and divisor cells: typed right-aligned, letters kept out.
class NumberCell : public TevGrid::CGXControl {
public:
    using CGXControl::CGXControl;
    QWidget* CreateEditor(QWidget* parent, ROWCOL row, ROWCOL col, const CGXStyle& style) override
    {
        QWidget* editor = CGXControl::CreateEditor(parent, row, col, style);
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The filter is a child of the editor and is deleted with it.
        editor->installEventFilter(new NumberKeyFilter(editor));
        return editor;
    }
    CGXStyle::HorzAlign DefaultHorizontalAlignment() const override { return CGXStyle::right; }
};

} // namespace

CAreaMeterGridWnd::CAreaMeterGridWnd(CAreaMeterCtrl& owner, QWidget* parent)
    : CGXGridWnd(parent), m_owner(owner)
{
    setObjectName(QStringLiteral("areaTable"));
    // Qt numbers the delegate's column from 0, the grid from 1.
    setItemDelegateForColumn(kColumnColour - 1, new ColourCellDelegate(owner, this));
    // Columns scroll whole, by the control's strip.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // FillRow gives cells this kind by number, so it has to be registered before the first row is
    // filled.
    RegisterControl(kNumberCellKind, std::make_unique<NumberCell>(this));
    SetColCount(kColumns);
    SetRowCount(1);
}

void CAreaMeterGridWnd::SetTableFont(const QFont& font)
{
    setFont(font);
    // The headings need their own copy of the font, so that bold does not spread to the cells.
    QFont bold = font;
    bold.setWeight(QFont::Bold);
    horizontalHeader()->setFont(bold);
}

void CAreaMeterGridWnd::SetHeadings(const QStringList& headings)
{
    // Index 0 is the heading above the row numbers. An entry ",Start,80" splits into an empty
    // part, the title "Start" and the width 80; a missing or unreadable width counts as 0 and
    // leaves the column as it is.
    for (int c = 0; c < headings.size() && c <= kColumns; ++c) {
        // ",title,width"
        const QStringList parts = headings[c].split(QLatin1Char(','));
        const QString title = parts.value(1);
        const int width = parts.value(2).toInt();
        SetValueRange(CGXRange(0, ROWCOL(c)), title);
        if (width > 0)
            SetColWidth(ROWCOL(c), ROWCOL(c), width);
    }
}

void CAreaMeterGridWnd::FillRow(int row, const QStringList& texts, QColor colour)
{
    // Only growth happens here. Surplus rows are taken away by the control's Refill before it
    // calls this.
    if (ROWCOL(row) > GetRowCount())
        SetRowCount(ROWCOL(row));
    SetValueRange(CGXRange(ROWCOL(row), 0), QString::number(row));
    SetStyleRange(CGXRange(ROWCOL(row), kColumnColour), CGXStyle().SetInterior(colour).SetReadOnly(true));
    // The first text belongs to the colour column and is skipped, since the delegate paints that
    // cell. A short list leaves the remaining cells untouched.
    for (int c = kColumnStart; c <= kColumnDescription && c - 1 < texts.size(); ++c) {
        CGXStyle style;
        style.SetValue(texts[c - 1]);
        // Area and result are calculated by the control, so the user cannot type into them.
        if (c == kColumnArea || c == kColumnResult)
            style.SetReadOnly(true);
        if (c != kColumnDescription)
            style.SetHorizontalAlignment(CGXStyle::right);
        if (c == kColumnStart || c == kColumnEnd || c == kColumnDivisor)
            style.SetControl(kNumberCellKind);
        SetStyleRange(CGXRange(ROWCOL(row), ROWCOL(c)), style);
    }
}

BOOL CAreaMeterGridWnd::OnEndEditing(ROWCOL row, ROWCOL col)
{
    // The control stores the region and refills the row, refused or not.
    return m_owner.CommitCell(int(row), int(col), PendingEditText());
}

void CAreaMeterGridWnd::OnEditRefused(ROWCOL row, ROWCOL col, const QString& text)
{
    // Other refusals, such as a limit outside the data or a zero divisor, end the edit and leave
    // the row as the control refilled it.
    if (!m_owner.TakeUnreadNumber())
        return;
    // The view closes the editor after this call; it opens again with the text refused.
    QMetaObject::invokeMethod(
        this,
        [this, row, col, text] {
            // The cell is looked up when the queued call runs, because rows may have gone or the
            // table may be hidden by then. With the table as context, the call is dropped if the
            // table is destroyed first.
            const QModelIndex index = IndexOf(row, col);
            if (!index.isValid() || !isVisible())
                return;
            setCurrentIndex(index);
            edit(index);
            // The new editor opens with the refilled value, so the refused text is put back for
            // the user to correct.
            if (QWidget* editor = indexWidget(index))
                if (TevGrid::CGXControl* control = GetControl(row, col))
                    control->SetEditorText(editor, text);
        },
        Qt::QueuedConnection);
}

BOOL CAreaMeterGridWnd::OnTrackColWidthEnd(ROWCOL col, int width)
{
    // The base class acts first and its answer is returned unchanged; the control is told of the
    // width whatever that answer was.
    const BOOL done = CGXGridWnd::OnTrackColWidthEnd(col, width);
    m_owner.SetColumnWidth(int(col), width, this, true);
    return done;
}

void CAreaMeterGridWnd::OnMovedCurrentCell(ROWCOL row, ROWCOL col)
{
    CGXGridWnd::OnMovedCurrentCell(row, col);
    // The control keeps this row as the data set's current one, which SetRange, SetRegionDivisor
    // and DeleteKey later work on.
    m_owner.SetCurrentCell(int(row));
}

CHatchWell* CAreaMeterGridWnd::OpenChooser(int row)
{
    LONG colour = 0, hatch = kDefaultHatch;
    // Without a region in the row no chooser is made, and callers must expect null.
    if (!m_owner.ChooserStart(row, colour, hatch))
        return nullptr;
    auto* well = new CHatchWell(m_owner.GetHatchBkColor(), this);
    well->Preselect(std::uint32_t(colour), int(hatch));
    // The row is held by number, so the choice applies to whatever region has that row when the
    // signal comes.
    connect(well, &CHatchWell::chosen, this,
            [this, row](std::uint32_t c, int h) { m_owner.ApplyChosenColour(row, LONG(c), h); });
    const QRect cell = visualRect(IndexOf(ROWCOL(row), kColumnColour));
    // The cell's rectangle is in viewport coordinates, so the viewport, not the table, has to map
    // it to the screen.
    well->move(viewport()->mapToGlobal(cell.bottomLeft()));
    well->show();
    well->setFocus();
    return well;
}

void CAreaMeterGridWnd::mouseReleaseEvent(QMouseEvent* event)
{
    // The cell is found before the base class handles the release, which could scroll or change
    // the layout under the mouse.
    const QModelIndex at = indexAt(event->position().toPoint());
    CGXGridWnd::mouseReleaseEvent(event);
    if (at.isValid() && at.column() == kColumnColour - 1 && event->button() == Qt::LeftButton)
        OpenChooser(at.row() + 1);
}

void CAreaMeterGridWnd::keyPressEvent(QKeyEvent* event)
{
    ROWCOL row = 0, col = 0;
    // Space in another column goes on to the base class and keeps its usual meaning there.
    if (event->key() == Qt::Key_Space && GetCurrentCell(row, col) && col == kColumnColour) {
        OpenChooser(int(row));
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Delete && GetCurrentCell(row, col)) {
        // Taken here whether or not the user may delete: never the grid's own clearing.
        m_owner.DeleteKey();
        event->accept();
        return;
    }
    CGXGridWnd::keyPressEvent(event);
}

} // namespace AreaMeter
