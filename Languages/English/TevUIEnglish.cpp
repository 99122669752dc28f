// English texts of the shared dialog library (its built-in texts are Simplified Chinese).
#include "Common/TevUI/TevUI.h"
#include "Platform/Resources/Resources.h"

namespace {

using namespace TevUI;

// The ten captions of the delimiter and qualifier groups use the letters D, T, C, S, M, O, Q, B, G
// and N once each, so a new mnemonic there must avoid them. The four characters in
// IDS_TEVUI_DELIMITERS stand in the order of the captions at offsets 0 to 3 (tab, comma, space,
// semicolon); IDS_TEVUI_QUALIFIERS likewise has double before single.
const OrvexaStringEntry kStrings[] = {
    {IDS_TEVUI_OK, "OK"},
    {IDS_TEVUI_CANCEL, "Cancel"},
    {IDS_TEVUI_ABORT, "&Abort"},
    {IDS_TEVUI_RETRY, "&Retry"},
    {IDS_TEVUI_IGNORE, "&Ignore"},
    {IDS_TEVUI_YES, "&Yes"},
    {IDS_TEVUI_NO, "&No"},
    {IDS_TEVUI_DONT_ASK_AGAIN, "Do not show this message again"},
    {IDS_TEVUI_TEXT_EXPORT, "Text Export"},
    {IDS_TEVUI_DELIMITER_GROUP, "&Delimiter"},
    {IDS_TEVUI_DELIMITER_TAB, "&Tab"},
    {IDS_TEVUI_DELIMITER_TAB + 1, "&Comma"},
    {IDS_TEVUI_DELIMITER_TAB + 2, "&Space"},
    {IDS_TEVUI_DELIMITER_TAB + 3, "Se&micolon"},
    {IDS_TEVUI_DELIMITER_TAB + 4, "&Other"},
    {IDS_TEVUI_QUALIFIER_GROUP, "Text &Qualifier"},
    {IDS_TEVUI_QUALIFIER_DOUBLE, "Dou&ble quote"},
    {IDS_TEVUI_QUALIFIER_DOUBLE + 1, "Sin&gle quote"},
    {IDS_TEVUI_QUALIFIER_DOUBLE + 2, "&None"},
    {IDS_TEVUI_DELIMITERS, "\t, ;"},
    {IDS_TEVUI_QUALIFIERS, "\"'"},
    {IDS_TEVUI_MAX_CHARS, "Please enter no more than %1 characters."},
};

} // namespace

ORVEXA_LANGUAGE_LIBRARY(kStrings)
