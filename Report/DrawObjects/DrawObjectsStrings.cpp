/*
 * Turns a numeric id into fixed English text: object and page names, and the messages for a
 * rejected position or size.
 */
#include "Report/DrawObjects/IDrawObjects.h"

namespace DrawObjects {

QString drawObjectsString(UINT id)
{
    switch (id) {
    case IDS_TEXT_OBJECT:
        return QStringLiteral("Text");
    case IDS_LINE_OBJECT:
        return QStringLiteral("Line");
    case IDS_RECT_OBJECT:
        return QStringLiteral("Rectangle");
    case IDS_ROUNDRECT_OBJECT:
        return QStringLiteral("Round Rectangle");
    case IDS_CIRCLE_OBJECT:
        return QStringLiteral("Circle");
    case IDS_LINK_PANE:
        return QStringLiteral("Link Pane");
    case IDS_TEXT_PAGE:
        return QStringLiteral("Text");
    case IDS_LINE_FILL_PAGE:
        return QStringLiteral("Line and Fill");
    case IDS_POSITION_PAGE:
        return QStringLiteral("Position");
    case IDS_NOT_A_NUMBER:
        return QStringLiteral("Enter a number for the position and the size.");
    case IDS_NEGATIVE_POSITION:
        return QStringLiteral("The position cannot be negative.");
    case IDS_NOT_POSITIVE:
        return QStringLiteral("The width and the height must be greater than 0.");
    // Concerns the top left corner alone: the message makes no demand on where the right and
    // bottom edges fall.
    case IDS_OUTSIDE_PAGE:
        return QStringLiteral("The object must begin on the page: left and top must be less than the page's "
                              "width and height.");
    }
    // An id without a case gives a null string, so a newly added id shows up as empty text until
    // it gets a case above.
    return {};
}

} // namespace DrawObjects
