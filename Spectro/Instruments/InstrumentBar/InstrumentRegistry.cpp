/*
 * Keeps the instruments in the registry and creates their drivers. Paths are built from one
 * process-wide base, which setRegistryBase has to set before anything else can open a key.
 * INSTRUMENT_DATA ties an instrument's name to its key, its COM class and its running driver:
 * LoadFromKey reads the class and CreateDriver activates it, while Rename moves the whole key and
 * then creates the driver anew. Helper functions decide which names can be instruments and which
 * belong to an unfinished wizard run.
 */
#include "Spectro/Instruments/InstrumentBar/InstrumentRegistry.h"
#include "Platform/Registry/Batch.h"

#include "Platform/Com/Activation.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <unistd.h>

using Platform::Registry::Access;
using Platform::Registry::Key;
using Platform::Registry::Value;
using Platform::Registry::ValueType;

namespace InstrumentBar {

namespace {

struct RegistryBase {
    Key root;
    QString path;
};

RegistryBase& base()
{
    static RegistryBase b;
    return b;
}

// A driver's model name arrives in a buffer of this many characters.
constexpr int kModelNameSize = 25;

} // namespace

void setRegistryBase(const Key& root, const QString& path)
{
    base().root = root;
    base().path = path;
}

const Key& registryRoot()
{
    return base().root;
}

QString GetInstrumentManagerPath()
{
    return base().path + QStringLiteral("\\InstrumentManager");
}

QString GetInstrumentPath(const QString& name)
{
    return GetInstrumentManagerPath() + QLatin1Char('\\') + name;
}

// With the base path A\B and the instrument Lab1 this gives A\B\InstrumentManager\Lab1\serial_nos.
QString GetSerialNumbersPath(const QString& name)
{
    return GetInstrumentPath(name) + QStringLiteral("\\serial_nos");
}

QString GetInstalledDriversPath()
{
    return base().path + QStringLiteral("\\InstalledInstrumentDrivers");
}

// Fails while no base is set. Rename and DeleteFromRegistry pass false for create, so they do not
// bring a missing manager key into being.
bool OpenInstrumentManager(Key& key, bool create)
{
    const Key& root = registryRoot();
    if (!root.isOpen() || base().path.isEmpty())
        return false;
    if (root.open(GetInstrumentManagerPath(), key, Access::ReadWrite) == ERROR_SUCCESS)
        return true;
    return create && root.create(GetInstrumentManagerPath(), key) == ERROR_SUCCESS;
}

// The process id separates running processes and the counter separates runs within one: the second
// call in process 4711 gives "*New Instrument 4711.2*".
QString NewWizardKeyName()
{
    static std::atomic<int> runs{0};
    return QStringLiteral("*New Instrument %1.%2*").arg(::getpid()).arg(++runs);
}

bool IsWizardKeyName(const QString& name)
{
    // Accepts the plain key name as well as the numbered form. chopped(1) takes off the closing
    // asterisk so that a space and the run number can follow.
    return name.compare(kWizardKeyName, Qt::CaseInsensitive) == 0 ||
           (name.startsWith(kWizardKeyName.chopped(1) + QLatin1Char(' '), Qt::CaseInsensitive) &&
            name.endsWith(QLatin1Char('*')));
}

bool IsAbandonedWizardKey(const QString& name)
{
    if (!IsWizardKeyName(name))
        return false;
    if (name.compare(kWizardKeyName, Qt::CaseInsensitive) == 0)
        return true;
    // "<process>.<run>" between "*New Instrument " and the closing '*'.
    const QString run = name.mid(kWizardKeyName.size(), name.size() - kWizardKeyName.size() - 1);
    bool ok = false;
    const qint64 process = run.section(QLatin1Char('.'), 0, 0).toLongLong(&ok);
    // Without a valid process number no owner can be found, so the key counts as abandoned.
    if (!ok || process <= 0)
        return true;
    // A process of another account answers "not permitted": it still runs.
    return ::kill(pid_t(process), 0) != 0 && errno == ESRCH;
}

// The name serves as a registry key and as part of a log file name, so separators of both kinds,
// control characters and the two directory names are refused.
bool IsUsableInstrumentName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    return true;
}

// A leading brace marks a class id in text form; anything else, such as "Vendor.Driver.1", is
// looked up as a program id.
HRESULT ClassFromComName(const QString& comName, CLSID& clsid)
{
    if (comName.startsWith(QLatin1Char('{')))
        return CLSIDFromString(comName, clsid);
    return CLSIDFromProgID(comName, clsid);
}

// Fills in the root and path on first use or on refresh, and creates the key if it is missing. The
// path comes from strName, so a changed name needs refresh to take effect.
bool INSTRUMENT_DATA::GetKey(Key* root, QString* path, bool refresh)
{
    if (!hRoot.isOpen() || refresh) {
        hRoot = registryRoot();
        strKeyPath = GetInstrumentPath(strName);
        Key k;
        if (hRoot.isOpen())
            hRoot.create(strKeyPath, k);
    }
    if (root)
        *root = hRoot;
    if (path)
        *path = strKeyPath;
    return true;
}

bool INSTRUMENT_DATA::CreateDriver()
{
    if (hRoot.isOpen())
        return true;
    GetKey(nullptr, nullptr, false);
    CLSID id = GUID_NULL;
    if (FAILED(ClassFromComName(strComName, id)))
        return false;
    clsid = id;
    ComPtr<IUnknown> object;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IUnknown::iid, object.putVoid())) || !object)
        return false;
    ComPtr<ISpectroInstrument> driver = object.as<ISpectroInstrument>();
    if (!driver)
        return false;
    // The driver reads its settings before it is asked for its model name.
    driver->InitFromRegistry(hRoot, strKeyPath.toUtf8().constData());
    pInstrument = driver;
    char buffer[kModelNameSize] = {};
    if (SUCCEEDED(pInstrument->GetName(buffer, kModelNameSize))) {
        // The last place is forced to zero, so at most 24 bytes of the name are used even if the
        // driver filled the whole buffer.
        buffer[kModelNameSize - 1] = 0;
        strType = QString::fromUtf8(buffer);
    }
    return true;
}

void INSTRUMENT_DATA::ReleaseDriver()
{
    pInstrument.reset();
}

void INSTRUMENT_DATA::RecreateDriver()
{
    // CreateDriver returns at once while hRoot is open, so it has to be cleared before the call
    // below.
    hRoot = Key();
    strType.clear();
    strKeyPath.clear();
    clsid = GUID_NULL;
    ReleaseDriver();
    CreateDriver();
}

// strName has to be set beforehand, because CreateDriver derives the key path from it and not from
// the key passed here.
bool INSTRUMENT_DATA::LoadFromKey(const Key& key)
{
    if (!key.isOpen() || key.queryString(QStringLiteral("ComName"), strComName) != ERROR_SUCCESS)
        return false;
    return CreateDriver();
}

// Works only after GetKey or CreateDriver has set hRoot, and does not create a missing key.
bool INSTRUMENT_DATA::SaveComName()
{
    if (!hRoot.isOpen())
        return false;
    Key k;
    if (hRoot.open(strKeyPath, k, Access::ReadWrite) != ERROR_SUCCESS)
        return false;
    return k.setString(QStringLiteral("ComName"), strComName) == ERROR_SUCCESS;
}

bool INSTRUMENT_DATA::Rename(const QString& newName, LONG* error)
{
    LONG unused = ERROR_SUCCESS;
    LONG& why = error ? *error : unused;
    why = ERROR_SUCCESS;
    if (strName == newName)
        return true;
    // The driver is let go before its key moves. It comes back only through RecreateDriver at the
    // end, so a failing return below leaves pInstrument null.
    ReleaseDriver();
    // The whole move reaches the hive in one write: a process that dies meanwhile leaves the old key.
    Platform::Registry::Batch batch;
    Key manager;
    if (!OpenInstrumentManager(manager, false)) {
        why = ERROR_FILE_NOT_FOUND;
        return false;
    }
    Key old;
    if (LONG r = manager.open(strName, old, Access::Read); r != ERROR_SUCCESS) {
        why = r;
        return false;
    }
    // Another program (another account's) may have added an instrument of that name meanwhile.
    Key taken;
    // Changing "pump" to "Pump" would find the instrument's own key and be refused as taken, so
    // the test is skipped when only the case differs.
    if (newName.compare(strName, Qt::CaseInsensitive) != 0 &&
        manager.open(newName, taken, Access::Read) == ERROR_SUCCESS) {
        why = ERROR_ALREADY_EXISTS;
        return false;
    }
    // Old to the passage key, the old key away, the passage key to the new name: a new name that
    // differs only in case names the same key as the old one.
    manager.deleteTree(kRenameKeyName);
    Key passage;
    if (LONG r = manager.create(kRenameKeyName, passage);
        r != ERROR_SUCCESS || (r = old.copyTree({}, passage)) != ERROR_SUCCESS) {
        why = r;
        manager.deleteTree(kRenameKeyName);
        return false;
    }
    // The handle to the old key is closed before its tree is deleted.
    old.close();
    if (LONG r = manager.deleteTree(strName); r != ERROR_SUCCESS) {
        why = r;
        manager.deleteTree(kRenameKeyName);
        return false;
    }
    strName = newName;
    // The refresh rebuilds strKeyPath from the new name and creates the empty key that is opened
    // as the target below.
    GetKey(nullptr, nullptr, true);
    Key target;
    LONG r = manager.open(strName, target, Access::ReadWrite);
    if (r == ERROR_SUCCESS)
        r = passage.copyTree({}, target);
    if (r != ERROR_SUCCESS) {
        why = r;
        return false; // the data stays under the passage key
    }
    passage.close();
    manager.deleteTree(kRenameKeyName);
    if (r = batch.commit(); r != ERROR_SUCCESS) {
        why = r;
        return false;
    }
    RecreateDriver();
    // False here means that the driver could not be created; the key has been renamed all the
    // same.
    return pInstrument != nullptr;
}

void INSTRUMENT_DATA::DeleteFromRegistry()
{
    ReleaseDriver();
    hRoot = Key();
    strType.clear();
    // An empty name identifies no instrument key, so nothing is deleted.
    if (strName.isEmpty())
        return;
    Key manager;
    if (OpenInstrumentManager(manager, false))
        manager.deleteTree(strName);
}

bool INSTRUMENT_DATA::WriteSerialNumbers(const QVector<SERIAL_NO_DATA>& items)
{
    Platform::Registry::Batch batch; // the list is replaced as a whole
    Key k;
    if (!registryRoot().isOpen() || registryRoot().create(GetSerialNumbersPath(strName), k) != ERROR_SUCCESS)
        return false;
    // The names are collected before the first deletion, so removing values does not disturb the
    // loop.
    const QStringList names = k.valueNames();
    for (qsizetype i = names.size() - 1; i >= 0; --i)
        k.deleteValue(names[i]);
    bool ok = true;
    // setString stands before ok, so the remaining items are still written after one has failed.
    for (const SERIAL_NO_DATA& item : items)
        ok = k.setString(item.label, item.number) == ERROR_SUCCESS && ok;
    return batch.commit() == ERROR_SUCCESS && ok;
}

// Appends to items without emptying it first. Because the key is created when missing, an
// instrument without serial numbers adds nothing and still returns true.
bool INSTRUMENT_DATA::ReadSerialNumbers(QVector<SERIAL_NO_DATA>& items)
{
    Key k;
    if (!registryRoot().isOpen() || registryRoot().create(GetSerialNumbersPath(strName), k) != ERROR_SUCCESS)
        return false;
    QString name;
    Value value;
    for (DWORD i = 0; k.enumValue(i, name, &value) == ERROR_SUCCESS; ++i) {
        // A number stored as a DWORD is turned into decimal text, so callers see both kinds of
        // value as strings.
        QString text = value.type == ValueType::DWord ? QString::number(value.toDWord()) : value.toString();
        items.push_back({name, text});
    }
    return true;
}

} // namespace InstrumentBar
