// Loading a library that a registry value names, the way the suite's libraries load their
// plug-ins: a Windows-style name ("serialproto.dll") is mapped to the shared object beside the
// loading library ("libserialproto.so" in the same folder, in the build tree and in an installed
// tree alike). Only bare names are taken: a name that holds a path is refused, so a registry
// value can never make the process load code from elsewhere.
#pragma once

#include "Platform/Base/Export.h"

#include <QString>

namespace Platform::Loader {

// "X.dll" (the suffix in any case) or "X" becomes "libx.so"; empty for an empty name, "." or
// "..", or a name holding '/', '\\' or ':'.
ORVEXA_EXPORT QString sharedObjectName(const QString& registryName);

// The folder of the shared object (or program) that holds address; empty when none does.
ORVEXA_EXPORT QString folderOf(const void* address);

// Loads sharedObjectName(registryName) from folderOf(nearAddress): the module handle, or null
// (with the reason in *why when given). Each successful load is paired with unloadLibrary.
ORVEXA_EXPORT void* loadLibrary(const QString& registryName, const void* nearAddress, QString* why = nullptr);
// Loads the library fileName from folder: only a plain file name (no '/' or '\\', not "." or "..")
// whose resolved path (links followed) lies inside folder; null otherwise (the reason in *why).
ORVEXA_EXPORT void* loadLibraryFromFolder(const QString& folder, const QString& fileName, QString* why = nullptr);
// The file of that plain name inside folder, links resolved; empty when the name is not plain or
// the file would lie outside the folder. The file need not exist.
ORVEXA_EXPORT QString fileInFolder(const QString& folder, const QString& fileName);
// Loads, from folder, the libraries that library names as its dependencies (ELF DT_NEEDED) and
// that are not loaded yet, so that a library kept apart from the program's own (an instrument
// driver installed from disk) finds the program's libraries. Those found elsewhere are left to the
// system's search. The libraries stay loaded for the life of the process.
ORVEXA_EXPORT void loadDependenciesFrom(const QString& library, const QString& folder);
ORVEXA_EXPORT void* resolveSymbol(void* module, const char* name);
ORVEXA_EXPORT void unloadLibrary(void* module);

} // namespace Platform::Loader
