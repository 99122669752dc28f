/*
 * Applies one character test in two places: to a whole name being validated, and to a key's text
 * before QLineEdit inserts it.
 */
#include "Spectro/Photometric/Method/ColumnName.h"

#include "Common/TevUI/ControlNotify.h"

#include <QKeyEvent>

#include <algorithm>
#include <cstring>

namespace Photometric {

namespace {

bool refused(QChar c)
{
    // strchr also matches the terminating zero, hence the NUL exclusion; the range test stops
    // wider characters being truncated to char.
    return c.unicode() < 0x80 && std::strchr(kColumnNameRefused, char(c.unicode())) && c != QChar(0);
}

} // namespace

bool IsValidColumnName(const QString& name)
{
    return std::none_of(name.cbegin(), name.cend(), refused);
}

CColumnNameEdit::CColumnNameEdit(QWidget* parent) : QLineEdit(parent) {}

void CColumnNameEdit::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    if (!text.isEmpty() && std::any_of(text.cbegin(), text.cend(), refused)) {
        TevUI::MessageBeep(0xFFFFFFFF);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace Photometric
