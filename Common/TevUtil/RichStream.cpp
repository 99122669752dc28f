/*
 * Turns the contents of a text edit into a zero-terminated UTF-8 block and back. The format flags
 * choose HTML or plain text, and the whole document or the selection. A transfer starts only from
 * Idle, and a scope guard restores Idle and empties the buffer however it ends.
 */
#include "Common/TevUtil/RichStream.h"

#include <QScopeGuard>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>

namespace TevUtil {

CRichStream::~CRichStream() = default;

QByteArray CRichStream::Save(QTextEdit& control, int format)
{
    if (m_mode != Idle)
        return {};
    m_mode = Saving;
    auto idle = qScopeGuard([this] {
        m_mode = Idle;
        m_file.clear();
    });
    const bool rich = (format & SF_RTF) != 0;
    if (format & SFF_SELECTION) {
        const QTextDocumentFragment selection = control.textCursor().selection();
        m_file = rich ? selection.toHtml().toUtf8() : selection.toPlainText().toUtf8();
    } else {
        m_file = rich ? control.toHtml().toUtf8() : control.toPlainText().toUtf8();
    }
    m_file.append('\0');
    // The result takes the bytes before the guard clears m_file, so the clearing cannot empty it.
    return std::exchange(m_file, QByteArray());
}

bool CRichStream::Load(QTextEdit& control, const QByteArray& block, int format)
{
    if (m_mode != Idle)
        return false;
    const qsizetype end = block.indexOf('\0');
    const QByteArray bytes = end < 0 ? block : block.left(end);
    const bool rich = (format & SF_RTF) != 0;
    // Tested before the mode changes and the control is touched, so a refused block alters
    // nothing.
    if (rich && bytes.startsWith("{\\rtf"))
        return false;
    m_mode = Loading;
    m_file = bytes;
    auto idle = qScopeGuard([this] {
        m_mode = Idle;
        m_file.clear();
    });
    const QString text = QString::fromUtf8(m_file);
    if (format & SFF_SELECTION) {
        QTextCursor cursor = control.textCursor();
        if (rich)
            cursor.insertHtml(text);
        else
            cursor.insertText(text);
    } else if (rich) {
        control.setHtml(text);
    } else {
        control.setPlainText(text);
    }
    // An empty block still replaces the contents but reports false.
    return !text.isEmpty();
}

} // namespace TevUtil
