// Files of the photometric module: the filters of its file dialogs, its data folder and the check
// of a file name typed into an edit box.
#pragma once

#include "Platform/Com/Guid.h"

#include <QString>

class QLineEdit;

namespace Photometric {

// Bits of GetFileFilter, one filter entry each, in this order.
enum FileFilterBits : unsigned {
    FilterPhotometric = 0x01, // *.pho
    FilterStandard = 0x02,    // *.std
    FilterSample = 0x04,      // *.unk
    FilterMethod = 0x08,      // *.pmd
    FilterPrevious = 0x20,    // the earlier package's files
    FilterAll = 0x40,         // *.*
};

// The entries of the set bits ("text|pattern|" each) followed by "|"; other bits add nothing.
QString GetFileFilter(unsigned bits);

// The module's data folder: "Data Directory" under "Settings" of the module's registry key, by
// default the account's data folder (made when missing). Ends in '/'.
QString GetDataFolder(REFCLSID module);
// Stores the folder of path (with its trailing '/') as the data folder.
void SetDataFolder(REFCLSID module, const QString& path);

// Checks the file name in the edit box before a file is saved under it; '/' separates folders.
// The file name (the part after the last '/') may not be empty (message "Please enter a
// Filename.") nor hold any of \ / : * ? " < > | (the message listing them). A folder that does
// not exist is offered for creation (No, or a failure, refuses); a name without a folder is put
// into the data folder. The box then holds the full path; true when the name may be used.
bool ValidateFileNameEdit(QLineEdit* edit);

} // namespace Photometric
