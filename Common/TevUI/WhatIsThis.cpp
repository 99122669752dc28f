/*
 * Shows a word-wrapped help text in a pop-up that deletes itself. Create wraps the text with
 * LayoutText, sizes the window from the line count and the font, and takes the focus; painting
 * then uses the stored layout. Return, Enter, Escape, a mouse release and loss of focus all end in
 * dismiss. The window must be created with new, since closing it deletes it.
 */
#include "Common/TevUI/WhatIsThis.h"
#include "Common/TevUI/SysColors.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

namespace {

// East Asian wide characters take two columns, as double-byte characters did.
bool isWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Display columns of laid-out text: "&&" shows as one character.
int columnsOf(const QString& laidOut)
{
    // The counting has to match LayoutText: one column for a doubled "&", two for a wide
    // character, and one step for a surrogate pair. Otherwise the column would be wrong after text
    // moves to a new line.
    int columns = 0;
    for (int i = 0; i < laidOut.size(); ++i) {
        const QChar c = laidOut[i];
        if (c == u'&' && i + 1 < laidOut.size() && laidOut[i + 1] == u'&') {
            ++columns;
            ++i;
        } else if (c.isHighSurrogate() && i + 1 < laidOut.size()) {
            columns += isWide(QChar::surrogateToUcs4(c, laidOut[i + 1])) ? 2 : 1;
            ++i;
        } else {
            columns += isWide(c.unicode()) ? 2 : 1;
        }
    }
    return columns;
}

} // namespace

bool CTEVWhatIsThisWnd::IsTerminalChar(QChar c)
{
    return QStringView(u" &*+-/<=>|").contains(c);
}

// Lines wrap before the 40th column: at a space that comes there, else after the last break
// character of the line (a space is dropped, other break characters start the new line), else the
// word is split. Only the current line is searched, and a break character that already begins the
// line is not broken at again, so every wrap makes progress.
CTEVWhatIsThisWnd::Layout CTEVWhatIsThisWnd::LayoutText(const QString& text)
{
    Layout layout;
    QString& out = layout.text;
    // Counts display columns of the current output line, which differ from string length for wide
    // characters and doubled "&".
    int column = 0;
    int wraps = 0;
    int lineFeeds = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Tested before the character is added, so 39 narrow characters fit and the next one
        // wraps. Line ends are let through because they finish the line themselves. A wide
        // character arriving at column 38 still fits and takes the line to 40.
        if (column >= WrapColumn && c != u'\r' && c != u'\n') {
            ++wraps;
            if (c == u' ') {
                out += u"\r\n";
                column = 0;
                continue;
            }
            // Without an earlier line feed lastIndexOf gives -1, so the line starts at 0.
            const int lineStart = int(out.lastIndexOf(u'\n')) + 1;
            int brk = -1;
            for (int p = int(out.size()) - 1; p > lineStart; --p)
                if (IsTerminalChar(out[p])) {
                    brk = p;
                    break;
                }
            // An "&" stands doubled: break before the pair.
            if (brk > lineStart && out[brk] == u'&' && out[brk - 1] == u'&')
                --brk;
            if (brk > lineStart) {
                const bool space = out[brk] == u' ';
                // Take 30 letters, a space and 8 letters, followed by another letter: the 8
                // letters move down, the space is dropped and the column becomes 8. With "/" in
                // place of the space, the "/" moves too and the column is 9.
                const QString moved = out.mid(space ? brk + 1 : brk);
                out.truncate(brk);
                out += QStringLiteral("\r\n") + moved;
                column = columnsOf(moved);
            } else {
                // No usable break: the word is split here, and the current character is added to
                // the new line below.
                out += u"\r\n";
                column = 0;
            }
        }
        // Only the line feed is counted, so a CR LF pair makes one line.
        if (c == u'\r' || c == u'\n') {
            out += c;
            column = 0;
            if (c == u'\n')
                ++lineFeeds;
        } else if (c == u'&') {
            out += u"&&";
            ++column;
        } else if (c.isHighSurrogate() && i + 1 < text.size()) {
            const char32_t code = QChar::surrogateToUcs4(c, text[i + 1]);
            out += c;
            // The low half is taken in the same step, so a wrap cannot fall inside the pair.
            out += text[++i];
            const bool wide = isWide(code);
            column += wide ? 2 : 1;
            layout.doubleByte |= wide;
        } else if (isWide(c.unicode())) {
            out += c;
            column += 2;
            layout.doubleByte = true;
        } else {
            out += c;
            ++column;
        }
    }
    // "ab\ncd" gives 1 + 0 + 1 = 2 lines and "ab\n" gives 1, as its last line is finished. Empty
    // text gives 1.
    layout.lines = lineFeeds + wraps + (text.endsWith(u'\n') ? 0 : 1);
    return layout;
}

CTEVWhatIsThisWnd::CTEVWhatIsThisWnd() : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
}

CTEVWhatIsThisWnd::CTEVWhatIsThisWnd(QWidget* parent, const QString& text) : CTEVWhatIsThisWnd()
{
    // This is not Qt ownership: the base gets a null parent, and the QPointer turns null if the
    // widget is destroyed first.
    m_parent = parent;
    m_text = text;
}

CTEVWhatIsThisWnd::~CTEVWhatIsThisWnd() = default;

QFont CTEVWhatIsThisWnd::drawFont() const
{
    return m_parent ? m_parent->font() : font();
}

bool CTEVWhatIsThisWnd::Create(const QPoint& pos)
{
    if (!m_parent)
        return false;
    const Layout layout = LayoutText(m_text);
    m_laidOut = layout.text;
    const QFontMetrics fm(drawFont());
    // With a font height of 16, descent 4 and no leading, h is 23; two lines then need 23 * 3 + 11
    // = 80 pixels, the extra line and a half leaving room for the borders.
    const int h = fm.height() + fm.descent() + fm.leading() + 3;
    const int height = h * (1 + layout.lines) + h / 2;
    // A wide character fills two columns, so half the maximum width stands for one column.
    const int width = layout.doubleByte ? 38 * (fm.maxWidth() / 2 + 1) : 38 * (fm.averageCharWidth() + 1);
    setFont(drawFont());
    setGeometry(pos.x(), pos.y(), width, height);
    show();
    activateWindow();
    setFocus(Qt::PopupFocusReason);
    return true;
}

void CTEVWhatIsThisWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect client = rect();
    // The shadow: a checkerboard strip along the right and bottom edges.
    const QBrush shadow(Qt::black, Qt::Dense4Pattern);
    // Both strips start ShadowWidth in from the corner, which makes the shadow look offset. In a
    // window of 300 by 80, this one covers x 294 to 299 and y 6 to 79.
    p.fillRect(
        QRect(client.right() + 1 - ShadowWidth, ShadowWidth, ShadowWidth, client.height() - ShadowWidth),
        shadow);
    p.fillRect(
        QRect(ShadowWidth, client.bottom() + 1 - ShadowWidth, client.width() - ShadowWidth, ShadowWidth),
        shadow);
    const QRect body = client.adjusted(0, 0, -ShadowWidth, -ShadowWidth);
    p.fillRect(body, GetSysColor(COLOR_INFOBK, palette()));
    p.setPen(Qt::black);
    // drawRect with a one-pixel pen paints one pixel beyond the rectangle's size, hence the
    // reduction.
    p.drawRect(body.adjusted(0, 0, -1, -1));
    p.setFont(drawFont());
    p.setPen(GetSysColor(COLOR_INFOTEXT, palette()));
    // Undoes the doubling and the CR LF pairs, because drawText without a mnemonic flag draws
    // every "&" as it stands.
    QString shown = m_laidOut;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QStringLiteral("&&"), QStringLiteral("&"));
    p.drawText(body.adjusted(TextInset, TextInset, -TextInset, -TextInset), Qt::AlignLeft | Qt::AlignTop,
               shown);
}

void CTEVWhatIsThisWnd::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        // Deletion waits for the event loop, so m_parent can still be read after dismiss.
        dismiss();
        if (m_parent)
            m_parent->setFocus();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CTEVWhatIsThisWnd::focusOutEvent(QFocusEvent*)
{
    dismiss();
}

void CTEVWhatIsThisWnd::mouseReleaseEvent(QMouseEvent*)
{
    dismiss();
}

void CTEVWhatIsThisWnd::dismiss()
{
    // A visible window is closed and WA_DeleteOnClose deletes it. One already hidden, for instance
    // when closing itself takes the focus away, is scheduled directly; repeated deleteLater calls
    // do no harm.
    if (isVisible())
        close();
    else
        deleteLater();
}
