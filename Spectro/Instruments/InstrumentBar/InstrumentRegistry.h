// The instrument registry: one key per installed instrument below the container's settings path
// ("InstrumentManager\<name>" with "ComName", the driver's own settings and "serial_nos"), and the
// entry through which the bar creates, renames and deletes an instrument and its driver.
#pragma once

#include "Container/Interfaces/ISpectroInstrument.h"
#include "Platform/Registry/Registry.h"

#include <QString>
#include <QVector>

namespace InstrumentBar {

// The registry base that the container names (ITEVContainer::GetRegistryRoot and
// GetRegistryPath). Until it is set every key operation below fails.
void setRegistryBase(const Platform::Registry::Key& root, const QString& path);
const Platform::Registry::Key& registryRoot();
QString GetInstrumentManagerPath();
QString GetInstrumentPath(const QString& name);
QString GetSerialNumbersPath(const QString& name);
QString GetInstalledDriversPath();
// Opens the manager key with full access, creating it when asked.
bool OpenInstrumentManager(Platform::Registry::Key& key, bool create);

// The subkeys under which the add-instrument wizard's new driver works until it gets its name:
// "*New Instrument <process>.<run>*", one for each run of the wizard, as two programs (two
// accounts of the laboratory) may run it at once. They hold '*', which instrument names never do,
// so no installed instrument can share one. kWizardKeyName is the one key that older versions
// shared.
inline const QString kWizardKeyName = QStringLiteral("*New Instrument*");
QString NewWizardKeyName();
bool IsWizardKeyName(const QString& name);
// A wizard's key whose program has ended (an older version's always counts as ended): the
// start-up load deletes it with its whole tree.
bool IsAbandonedWizardKey(const QString& name);
// The key through which a rename passes (old name to it, then to the new name).
inline const QString kRenameKeyName = QStringLiteral("*Renaming*");

// Names that the start-up load refuses to show: they would leave the container folder when they
// become file names (the instrument's event log). Empty, ".", "..", or holding '/', '\' or a
// control character.
bool IsUsableInstrumentName(const QString& name);

struct SERIAL_NO_DATA {
    QString label;
    QString number;
    bool operator==(const SERIAL_NO_DATA&) const = default;
};

// One installed instrument. Copies share the driver (each copy holds a reference).
struct INSTRUMENT_DATA {
    QString strType;    // the driver's model name (GetName)
    QString strComName; // the driver's class: a CLSID in braces or a ProgID
    QString strName;    // the tab text and the name of the registry subkey
    Platform::Registry::Key hRoot; // not open until the entry has its key
    QString strKeyPath;
    CLSID clsid = GUID_NULL;
    ComPtr<ISpectroInstrument> pInstrument;
    bool bLocked = false;
    DWORD dwCookie = 0;
    int nImage = -1;

    // The root and path of the instrument's key; computes them (and opens or creates the key)
    // when they are not set or refresh is asked.
    bool GetKey(Platform::Registry::Key* root, QString* path, bool refresh);
    // Creates the driver from strComName on the entry's key; TRUE without action when the entry
    // already has its key.
    bool CreateDriver();
    void RecreateDriver();
    void ReleaseDriver();
    // Reads "ComName" from the open instrument key and creates the driver.
    bool LoadFromKey(const Platform::Registry::Key& key);
    bool SaveComName();
    // Moves the whole key tree to the new name and recreates the driver on it; the move passes
    // through kRenameKeyName so that a change of letter case alone keeps the data. A key of
    // another name already there is another instrument's and is never written into. On failure
    // error says why: ERROR_FILE_NOT_FOUND when the key to move has gone, ERROR_ALREADY_EXISTS
    // when the new name is taken, else the registry's answer.
    bool Rename(const QString& newName, LONG* error = nullptr);
    // Releases the driver and deletes the instrument's key with everything below it.
    void DeleteFromRegistry();
    bool WriteSerialNumbers(const QVector<SERIAL_NO_DATA>& items);
    bool ReadSerialNumbers(QVector<SERIAL_NO_DATA>& items);
};

// A CLSID in braces or a ProgID.
HRESULT ClassFromComName(const QString& comName, CLSID& clsid);

} // namespace InstrumentBar
