// Installing instrument drivers from a disk: ".inf" scripts in profile-file form name the models,
// their ProgIDs and their library files; the files are copied into the driver folder
// ($ORVEXA_HOME/lib/drivers), each library registers itself, and each model is recorded under
// "InstalledInstrumentDrivers" so that the add-instrument wizard offers it. A library that is
// loaded in this process cannot be replaced: it is parked in the temporary folder and installed
// when the bar is next created. The last five folders used are remembered.
//
// Only plain file names are copied, and only into the driver folder: a script or a parked record
// that names a path is refused, so a disk cannot place a library elsewhere and have it run.
#pragma once

#include "Platform/Registry/Registry.h"

#include <QString>
#include <QStringList>

namespace InstrumentBar {

// The script's comma-separated lists: an item ends at the next comma; the rest is then stripped of
// leading commas, blanks and tabs (the first item keeps its leading blanks, items their trailing).
QStringList SplitInfList(const QString& list);

// An installation script; reads fail until a path is set.
class CInfFile {
public:
    void SetPath(const QString& path) { m_path = path; }
    const QString& path() const { return m_path; }
    bool ReadString(const QString& section, const QString& key, const QString& def, QString& out) const;
    bool ReadInt(const QString& section, const QString& key, int def, int& out) const;

private:
    QString m_path;
};

// "Type" is "Tessarin Instrument" and "SubType" "UV", both without regard to case.
bool IsValidScript(const QString& scriptPath);
// The valid scripts (".inf" in any case) directly in folder, by file name.
QStringList FindScripts(const QString& folder);

// The folder that drivers are installed into, ending in '/'.
QString DriverFolder();
// A name without '/', '\', ".", ".." or a control character.
bool IsPlainFileName(const QString& name);
// The driver folder's file of that plain name; empty when the name is refused or would resolve
// outside the folder (a link).
QString DriverTarget(const QString& fileName);

enum class CopyOutcome { Copied, InUse, SourceMissing, CopyFailed };
// Copies source over destination through a temporary file beside it that is renamed into place
// only when complete. With checkVersion an existing destination is compared first (compiled-in
// component versions, else last-write times): an older or equal source asks the user, and No
// ends as Copied without copying. A destination loaded in this process is InUse. error receives
// the system's text of a failed copy.
CopyOutcome CopyDriverFile(const QString& destination, const QString& source, bool checkVersion,
                           QString* error = nullptr);
// Loads the library (inside the driver folder only), calls its "DllRegisterServer" and unloads it.
bool SelfRegister(const QString& path);
// (path)\InstalledInstrumentDrivers\(model) with the ProgID as its default value.
bool RegisterInstalledDriver(const QString& model, const QString& progId);
// Parks the sources: "Setup"\(model) with "ID" and "Files"\n with "SrcFile" (a copy in the
// temporary folder, prefix "UVI") and "DstFile" (the file name).
bool RecordPendingInstallation(const Platform::Registry::Key& extensionKey, const QString& model,
                               const QString& progId, const QStringList& sources);
// Installs what was parked and deletes "Setup" whatever the outcome.
bool CompletePendingInstallations(const Platform::Registry::Key& extensionKey);
// Installs every model of the script; false when the script is missing or its version is not 2.
bool InstallFromScript(const Platform::Registry::Key& extensionKey, const QString& scriptPath,
                       QString& firstModel);

// "InstallLocationsMRU": the remembered folders, most recent first.
QStringList ReadInstallLocations(const Platform::Registry::Key& extensionKey);
// Records folder as the most recent; offered are the entries of the dialog's list (its order is
// that of ReadInstallLocations).
void RecordInstallLocation(const Platform::Registry::Key& extensionKey, const QString& folder,
                           const QStringList& offered);

// The comparable version of a library: its compiled-in component version ("1.2.3.4", each part
// 16 bits, most significant first); 0 and false when it has none.
bool LibraryVersion(const QString& path, quint64& version);

} // namespace InstrumentBar
