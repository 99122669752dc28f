/*
 * Implements the text label and the editor that lies over it. The label owns the editor and reads
 * its text from there, while font, size and colour are held by both and pushed from label to
 * editor in setLogFont. What the user does in the editor leaves it as signals carrying the label
 * id; the editor does not change the label itself. Chosen colours and fonts are also written back
 * as defaults, which the next editor reads when it is made.
 */
#include "Spectro/PhotometricsComponents/GraphWin/FloatingLabel.h"

#include "Spectro/PhotometricsComponents/GraphWin/ColorRef.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphStrings.h"
#include "Spectro/PhotometricsComponents/GraphWin/LabelTracker.h"
#include "Spectro/PhotometricsComponents/GraphWin/LogFontCodec.h"
#include "Spectro/PhotometricsComponents/GraphWin/TextMetrics.h"

#include <QColorDialog>
#include <QContextMenuEvent>
#include <QFontDialog>
#include <QMenu>
#include <QPainter>
#include <QTextBlock>

namespace GraphWin {

namespace {

QString menuText(int id)
{
    return graphString(menuTextId(IDR_LABEL_EDIT_MENU, UINT(id)));
}

LogFont logFontOf(const QFont& font)
{
    LogFont lf;
    SetFaceName(lf, font.family());
    lf.lfWeight = font.weight();
    lf.lfItalic = font.italic() ? 1 : 0;
    lf.lfUnderline = font.underline() ? 1 : 0;
    lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
    // Heights are in tenths of a point: 10.5 points become 105. chooseFont takes this value over
    // as the point size.
    lf.lfHeight = int(std::lround(font.pointSizeF() * 10));
    return lf;
}

} // namespace

// Built on the first call and returned by reference, so a replaced chooser serves all editors from
// then on. An empty optional means the user cancelled.
LabelDialogs& labelDialogs()
{
    static LabelDialogs dialogs{
        [](const QColor& initial, QWidget* parent) -> std::optional<QColor> {
            const QColor c = QColorDialog::getColor(initial, parent);
            return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
        },
        [](const QFont& initial, QWidget* parent) -> std::optional<QFont> {
            bool ok = false;
            const QFont f = QFontDialog::getFont(&ok, initial, parent);
            return ok ? std::optional<QFont>(f) : std::nullopt;
        },
    };
    return dialogs;
}

CFloatingEditWnd::CFloatingEditWnd(QWidget* graph, int id, bool visible) : QPlainTextEdit(graph), m_id(id)
{
    // Lets LogFont travel as an argument of fontChosen through queued connections, which need a
    // registered type.
    qRegisterMetaType<GraphWin::LogFont>();
    const LabelDefaults d = ReadLabelDefaults();
    m_color = d.color;
    m_pointSize = d.pointSize;
    m_logFont = d.logFont;
    setObjectName(QStringLiteral("label%1").arg(id));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    document()->setDocumentMargin(0);
    setGeometry(0, 0, 0, 0);
    setVisible(visible);
}

// Only remembers the values, which the choosers start from; the visible font is set separately by
// CFloatingLabel::setLogFont.
void CFloatingEditWnd::setLabelLook(const LogFont& logFont, int pointSize, COLORREF color)
{
    m_logFont = logFont;
    m_pointSize = pointSize;
    m_color = color;
}

void CFloatingEditWnd::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Leaving the editor ends the editing; the graph takes the focus back.
        if (parentWidget())
            parentWidget()->setFocus(Qt::OtherFocusReason);
        // The key is not passed on. Moving the focus to the graph triggers focusOutEvent, and that
        // is where the end of editing is reported.
        return;
    }
    if (event->key() == Qt::Key_Menu) {
        showMenu(cursorRect().bottomLeft());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CFloatingEditWnd::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    // The editor's own menu takes the focus only for a moment.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    // An emptied label asks to be removed. Otherwise the second argument is 1, or 0 while a
    // chooser is open, because the chooser takes the focus although the user is still working on
    // this label.
    if (toPlainText().isEmpty())
        Q_EMIT deleteRequested(m_id);
    else
        Q_EMIT finishedEditing(m_id, m_dialogOpen ? 0 : 1);
}

void CFloatingEditWnd::contextMenuEvent(QContextMenuEvent* event)
{
    showMenu(event->pos());
}

// Returns while the menu is still open. The pointer is good only until the menu closes, and the
// enabled states are those of the moment it was built.
QMenu* CFloatingEditWnd::showMenu(const QPoint& at)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QString::number(IDR_LABEL_EDIT_MENU));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool selection = textCursor().hasSelection();
    const QString all = toPlainText();
    const auto add = [&](int id, bool enabled, auto action) {
        QAction* a = menu->addAction(menuText(id));
        a->setObjectName(QString::number(id));
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, action);
    };
    add(ID_LABEL_CUT, selection, [this] { cut(); });
    add(ID_LABEL_COPY, selection, [this] { copy(); });
    add(ID_LABEL_PASTE, true, [this] { paste(); });
    add(ID_LABEL_DELETE, true, [this] { Q_EMIT deleteRequested(m_id); });
    // Offered when there is text and not all of it is selected. Comparing lengths is enough: the
    // selection holds a different line separator, but also one character for each line break.
    add(ID_LABEL_SELECT_ALL, !all.isEmpty() && textCursor().selectedText().size() != all.size(), [this] {
        selectAll();
        ensureCursorVisible();
    });
    menu->addSeparator();
    add(ID_LABEL_COLOR, true, [this] { chooseColor(); });
    add(ID_LABEL_FONT, true, [this] { chooseFont(); });
    menu->popup(mapToGlobal(at));
    return menu;
}

void CFloatingEditWnd::chooseColor()
{
    // Must be set before the modal chooser opens, since focusOutEvent reads it when the focus
    // moves there.
    m_dialogOpen = true;
    const auto chosen = labelDialogs().color(ToQColor(m_color), this);
    m_dialogOpen = false;
    if (!chosen)
        return;
    m_color = ToColorRef(*chosen);
    Q_EMIT colorChosen(m_id, m_color);
    WriteDefaultLabelColor(m_color);
}

void CFloatingEditWnd::chooseFont()
{
    m_dialogOpen = true;
    const auto chosen = labelDialogs().font(FontFromLogFont(m_logFont, m_pointSize), this);
    m_dialogOpen = false;
    if (!chosen)
        return;
    m_logFont = logFontOf(*chosen);
    m_pointSize = int(m_logFont.lfHeight);
    // The size goes out before the font because CFloatingLabel::setLogFont builds the font with
    // the label's stored size; the other way round it would use the old one.
    Q_EMIT pointSizeChosen(m_id, m_pointSize);
    Q_EMIT fontChosen(m_id, m_logFont);
    WriteDefaultLabelFont(m_logFont, m_pointSize);
}

CFloatingLabel::CFloatingLabel(QWidget* graph, int id, int x, int y, double dataX, double dataY, bool visible)
    : m_id(id), m_rect(x, y, 0, 0), m_dataX(dataX), m_dataY(dataY)
{
    m_editor = std::make_unique<CFloatingEditWnd>(graph, id, visible);
    m_editor->move(x, y);
    // Colour and size are copied before setLogFont, which uses both and hands them to the editor;
    // otherwise the stored defaults would be overwritten with the label's initial values.
    m_color = m_editor->color();
    m_pointSize = m_editor->pointSize();
    setLogFont(m_editor->logFont());
    m_text = graphString(IDS_GRAPH_LABEL_TEXT);
    m_editor->setPlainText(m_text);
    m_editor->selectAll();
    RecalcSize();
}

CFloatingLabel::~CFloatingLabel() = default;

void CFloatingLabel::setLogFont(const LogFont& logFont)
{
    m_logFont = logFont;
    // The height in the given record is ignored in favour of the label's own size, so a new size
    // needs setPointSize first and then this call.
    m_logFont.lfHeight = m_pointSize;
    m_font = FontFromLogFont(m_logFont, m_pointSize);
    if (m_editor) {
        m_editor->setFont(m_font);
        m_editor->setLabelLook(m_logFont, m_pointSize, m_color);
    }
}

QString CFloatingLabel::text() const
{
    return m_editor ? m_editor->toPlainText() : m_text;
}

void CFloatingLabel::RecalcSize()
{
    const QFontMetrics fm(m_font, m_editor.get());
    const QStringList lines = text().split(QLatin1Char('\n'));
    QString longest;
    for (const QString& line : lines)
        if (line.size() > longest.size())
            longest = line;
    const int w = fm.horizontalAdvance(longest);
    // Three lines of height 14 give 42. Empty text still splits into one empty line, so the label
    // keeps the height of one line.
    const int h = fm.height() * int(lines.size());
    m_rect.setSize(QSize(w + 8 + 2 * LabelTracker::kHandleSize, h));
    if (m_editor)
        m_editor->setGeometry(m_rect);
}

void CFloatingLabel::setRect(const QRect& rect)
{
    // Only the top left corner of the given rectangle survives; RecalcSize replaces its size. The
    // data anchor is not touched and needs setAnchor.
    m_rect = rect;
    RecalcSize();
}

void CFloatingLabel::moveTo(const QPoint& topLeft)
{
    m_rect.moveTopLeft(topLeft);
    RecalcSize();
}

void CFloatingLabel::Draw(QPainter& painter, const PlotDevice& device) const
{
    // Printing needs a font made for the printer's resolution, so it is built again from the
    // record; the screen uses the cached one.
    const QFont font =
        device.printing ? QFont(FontFromLogFont(m_logFont, m_pointSize), device.device) : m_font;
    const QFontMetrics fm(font, device.device);
    const QStringList lines = text().split(QLatin1Char('\n'));
    int w = 0;
    for (const QString& line : lines)
        w = std::max(w, fm.horizontalAdvance(line));
    painter.save();
    painter.setFont(font);
    painter.setPen(device.color ? ToQColor(m_color) : QColor(Qt::black));
    painter.setBackgroundMode(Qt::TransparentMode);
    // The 8 spare pixels keep word wrap from breaking the widest line.
    painter.drawText(QRect(m_rect.left(), m_rect.top(), w + 8, fm.height() * int(lines.size())),
                     Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text());
    painter.restore();
}

} // namespace GraphWin
