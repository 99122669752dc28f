// The module framework's texts of the spectrum module, by their string ids. A language library
// registered for the spectrum module replaces them (through the resource chain).
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QString>

class QWidget;

namespace Platform::Resources {
class ResourceModule;
}

namespace Spectrum {

enum : UINT {
    IDS_INSTR_PORT_SETUP = 21033,
    IDS_INSTR_PORT_OPEN = 21034,
    IDS_SAVE_FILE_ERROR = 21144,       // "保存文件出错!" (error saving file)
    IDS_DEFAULT_FILE_NAME = 21153,     // "%s/File_%%y%%m%%d_%%H%%M%%S.%s"
    IDS_DEFAULT_STORAGE_NAME = 21154,  // "Storage %H%M%S"
    IDS_DEFAULT_DATASET_NAME = 21155,  // "Dataset %H%M%S"
    IDS_SELECT_FILE = 21162,           // title of the browse edits' file dialog
    IDS_OTHER_INSTRUMENT_TYPE = 21164, // settings of another instrument family not loaded
    IDS_INSTR_TIMEOUT = 21309,
    IDS_ENTER_FILE_NAME = 21326,
    IDS_INSTR_RETRY = 21310,
    IDS_INSTR_HARDWARE = 21311,
    IDS_INSTR_BUSY = 21312,
    IDS_INSTR_INVALID_COMMAND = 21313,
    IDS_INSTR_INVALID_PARAMETER = 21314,
    IDS_INSTR_INVALID_HANDLE = 21315,
    IDS_INSTR_NO_COMMUNICATION = 21316,
    IDS_INSTR_MEMORY = 21317,
    IDS_INSTR_UNKNOWN = 21318,
    IDS_INSTR_TYPE = 21319,
    IDS_INSTR_TIMER = 21320,
    IDS_CREATE_FOLDER = 21350, // Yes/No: the folder does not exist, create it?
    IDS_CREATE_FOLDER_FAILED = 21351,
    IDS_INVALID_FILE_NAME = 21400, // the nine characters a file name may not hold
    IDS_SAVE_CONFIG_FAILED = 21440,
    IDS_LOAD_CONFIG_FAILED = 21441,
    IDS_INIT_CONFIG_FAILED = 21442,
    IDS_INSTR_EMPTY_CELL_CHANGER = 21536,
    IDS_INSTR_CONFIRM_SIPPER = 21537,
    IDS_INSTR_PREPARE_MICRO_CELL = 21547,
    IDS_SAVE_FOLDER_NOT_WRITABLE = 21553, // %s: the file whose folder is missing or read-only
};

// The text of a framework string: a language library's when one serves it, else the built-in one.
ORVEXA_EXPORT QString frameworkString(UINT id);
// Shows a framework string (its id recorded with the message); the answer.
ORVEXA_EXPORT int frameworkMessage(UINT id, UINT style, QWidget* parent = nullptr,
                                   const QString& detail = {});
// The framework's own texts (what a language library for the module replaces).
ORVEXA_EXPORT const Platform::Resources::ResourceModule& frameworkBuiltInResources();
// The same lookup for a module's own built-in table.
ORVEXA_EXPORT QString moduleString(const Platform::Resources::ResourceModule& builtIn, UINT id);

} // namespace Spectrum
