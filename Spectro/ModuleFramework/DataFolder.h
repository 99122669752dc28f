// A module's default data folder ("Settings"\"DefaultDataDir" of the module's registry key,
// following the last folder the user opened or saved in) and the full data-set name
// "file?storage|data set".
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Guid.h"

#include <QString>

namespace Spectrum {

// The stored folder, or the container folder when none is stored; ends in '/'.
ORVEXA_EXPORT QString GetDefaultDataDir(REFCLSID module);
// Stores the folder part of path, with its trailing '/' ("/data/new.spc" stores "/data/").
ORVEXA_EXPORT void SetDefaultDataDir(REFCLSID module, const QString& path);

ORVEXA_EXPORT void MakeFullDataSetName(QString& fullName, const QString& file, const QString& storage,
                                       const QString& dataSet);
// The first "|"-delimited token (leading "|" skipped) is "file?storage", split at its last "?" (no
// "?": an empty file); the next token is the data set. FALSE without a first token, or without a
// data set (file and storage are set then).
ORVEXA_EXPORT BOOL SplitFullDataSetName(const QString& fullName, QString& file, QString& storage,
                                        QString& dataSet);

} // namespace Spectrum
