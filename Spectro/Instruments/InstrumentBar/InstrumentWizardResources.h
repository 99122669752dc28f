// The texts of the add-instrument wizard, the remove dialog and the driver installation, and the
// message box through which each is shown (the message service records its id).
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace InstrumentBar {

enum : UINT {
    IDS_WIZARD_CAPTION = 13209,
    IDS_NO_INSTRUMENT_SELECTED = 13220,
    IDS_SOURCE_NOT_FOUND = 13225,
    IDS_EXISTING_NEWER = 13226,
    IDS_EXISTING_SAME = 13227,
    IDS_NO_VALID_SCRIPT = 13229,
    IDS_COLUMN_ITEM = 13230,
    IDS_COLUMN_SERIAL_NO = 13231,
    IDS_SERIAL_ITEM_INSTRUMENT = 13235,
    IDS_NAME_IN_USE = 13242,
    IDS_FILES_NOT_COPIED = 13247,
    IDS_FILES_IN_USE = 13248,
    IDS_SETUP_NOT_COMPLETED = 13249,
    IDS_ERROR_COPYING = 13250,
    IDS_ERROR_COPYING_NO_TEXT = 13251,
    IDS_DEFAULT_NAME = 13252,
    IDS_SCRIPT_VERSION_UNKNOWN = 13253,
    IDS_NAME_EMPTY = 13254,
    IDS_SERIAL_FIRST_LINE = 13256,
    IDS_NAME_BAD_CHARACTERS = 13263,
    // Texts of this library's own making.
    IDS_WORKING_KEY_GONE = 13287,
    IDS_REGISTRY_ACCESS_DENIED = 13288,
    IDS_REGISTRY_ERROR = 13289,
    IDS_MODEL_NAME_REFUSED = 13290,
    IDS_NOT_PLAIN_FILE = 13291,
    IDS_ADD_FAILED = 13292,
    IDS_ADD_FAILED_DRIVER = 13293,
    IDS_ADD_FAILED_RENAME = 13294,
    IDS_ADD_FAILED_NAME_TAKEN = 13295,
    IDS_INSTALL_CAPTION = 13297,
    IDS_SELECT_CAPTION = 13298,
};

// The text: from the bar's language library when it has it, else built in.
QString wizardString(UINT id);
// Shows the text of id with %1, %2 ... replaced by args; the answer.
int BarMessage(UINT id, UINT style, const QStringList& args = {}, QWidget* parent = nullptr);

} // namespace InstrumentBar
