/*
 * Installs the instrument drivers that an .inf script describes. InstallFromScript copies the
 * files of each model to the driver folder, has the libraries register themselves and records the
 * model in the registry. A library that this process has loaded is not replaced: its source is
 * parked in the temporary folder and noted under the extension key's Setup key.
 * CompletePendingInstallations later works through those notes, and must run before the libraries
 * are loaded again, or the copy is refused once more. File names from scripts and from the notes
 * go through DriverTarget before anything is written.
 */
#include "Spectro/Instruments/InstrumentBar/DriverInstallation.h"

#include "Common/TevUtil/MessageService.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Platform/Base/UserData.h"
#include "Platform/Loader/Loader.h"
#include "Platform/Profile/Profile.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/Instruments/InstrumentBar/InstrumentBarResources.h"
#include "Spectro/Instruments/InstrumentBar/InstrumentRegistry.h"
#include "Spectro/Instruments/InstrumentBar/InstrumentWizardResources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <dlfcn.h>

namespace InstrumentBar {

using Platform::Registry::Key;

namespace {

const QString kMruKey = QStringLiteral("InstallLocationsMRU");
const QString kSetupKey = QStringLiteral("Setup");

// The folder of a script, ending in '/'.
QString scriptFolder(const QString& scriptPath)
{
    return QFileInfo(scriptPath).absolutePath() + QLatin1Char('/');
}

void showCopyError(const QString& source, const QString& destination, const QString& reason)
{
    if (reason.isEmpty())
        BarMessage(IDS_ERROR_COPYING_NO_TEXT, MB_OK | MB_ICONINFORMATION, {source, destination});
    else
        BarMessage(IDS_ERROR_COPYING, MB_OK | MB_ICONINFORMATION, {source, destination, reason});
}

// With RTLD_NOLOAD, dlopen loads nothing and returns a handle only if this process already has the
// library. That handle counts as a reference, so it is closed again; otherwise the library would
// stay loaded. Other processes are not considered.
bool isLoadedHere(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    void* h = ::dlopen(QFile::encodeName(canonical).constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (!h)
        return false;
    ::dlclose(h);
    return true;
}

// A parked copy: a file of ours in the temporary folder.
bool isParkedFile(const QString& path)
{
    // The prefix must match the file template in RecordPendingInstallation. Folders are compared
    // in canonical form, so a temporary folder reached through a symbolic link still matches. With
    // /tmp as that folder, /tmp/UVIa1b2c3.tmp passes and /tmp/sub/UVIa1b2c3.tmp does not.
    const QFileInfo info(path);
    return info.isAbsolute() && info.fileName().startsWith(QLatin1String("UVI")) &&
           QFileInfo(info.absolutePath()).canonicalFilePath() == QFileInfo(QDir::tempPath()).canonicalFilePath();
}

} // namespace

// A run of commas, blanks and tabs after an item counts as one separator: "a.so, b.so,,c.so" gives
// a.so, b.so and c.so. Blanks before a comma stay in the item, and a leading comma gives an empty
// first item. An empty list gives no items.
QStringList SplitInfList(const QString& list)
{
    QStringList items;
    QString rest = list;
    while (!rest.isEmpty()) {
        const int comma = int(rest.indexOf(QLatin1Char(',')));
        items << (comma < 0 ? rest : rest.left(comma));
        rest = comma < 0 ? QString() : rest.mid(comma);
        int i = 0;
        while (i < rest.size() && (rest[i] == QLatin1Char(',') || rest[i] == QLatin1Char(' ') || rest[i] == QLatin1Char('\t')))
            ++i;
        rest = rest.mid(i);
    }
    return items;
}

// False means that no path was set, and out is then untouched; a missing key gives def and true.
// Values are cut to 255 characters, lists included.
bool CInfFile::ReadString(const QString& section, const QString& key, const QString& def, QString& out) const
{
    if (m_path.isEmpty())
        return false;
    out = Platform::Profile::getString(section, key, def, m_path).left(255);
    return true;
}

bool CInfFile::ReadInt(const QString& section, const QString& key, int def, int& out) const
{
    if (m_path.isEmpty())
        return false;
    out = Platform::Profile::getInt(section, key, def, m_path);
    return true;
}

// Missing keys read as empty and fail the comparison. The script version is not looked at here, so
// a script of another version can be offered and is then refused by InstallFromScript.
bool IsValidScript(const QString& scriptPath)
{
    if (!QFileInfo(scriptPath).isFile())
        return false;
    CInfFile inf;
    inf.SetPath(QFileInfo(scriptPath).absoluteFilePath());
    QString type, subType;
    inf.ReadString(QStringLiteral("Setup"), QStringLiteral("Type"), {}, type);
    inf.ReadString(QStringLiteral("Setup"), QStringLiteral("SubType"), {}, subType);
    return type.compare(QLatin1String("Tessarin Instrument"), Qt::CaseInsensitive) == 0 &&
           subType.compare(QLatin1String("UV"), Qt::CaseInsensitive) == 0;
}

QStringList FindScripts(const QString& folder)
{
    QStringList scripts;
    // QDir takes an empty path as the current directory, so without this test an empty field would
    // search there.
    if (folder.isEmpty())
        return scripts;
    const QDir dir(folder);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name))
        if (f.suffix().compare(QLatin1String("inf"), Qt::CaseInsensitive) == 0 && IsValidScript(f.absoluteFilePath()))
            scripts << f.absoluteFilePath();
    return scripts;
}

QString DriverFolder()
{
    // The container path has to end in a slash, as the rest is appended directly.
    return TEVGetContainerPath() + QStringLiteral("lib/drivers/");
}

// Keeps a name from leading out of the folder it is joined to: "uv1.so" passes, "../uv1.so" and
// "sub/uv1.so" do not. Backslashes and control characters are refused as well.
bool IsPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20)
            return false;
    return true;
}

// An empty result means that the name was refused; callers test for it before they copy. The
// driver folder is created on demand here.
QString DriverTarget(const QString& fileName)
{
    if (!IsPlainFileName(fileName))
        return {};
    Platform::makePrivateFolder(DriverFolder());
    return Platform::Loader::fileInFolder(DriverFolder(), fileName);
}

bool LibraryVersion(const QString& path, quint64& version)
{
    version = 0;
    const QString text = Platform::Resources::componentVersion(path);
    if (text.isEmpty())
        return false;
    const QStringList parts = text.split(QLatin1Char('.'));
    // Packs four 16-bit fields, the first part highest, so that versions compare as plain
    // integers. "2.1" becomes 0x0002000100000000, missing parts counting as 0. Larger parts keep
    // their low 16 bits: 65537 counts as 1.
    for (int i = 0; i < 4; ++i) {
        const quint64 part = i < parts.size() ? parts[i].toULongLong() & 0xFFFF : 0;
        version = (version << 16) | part;
    }
    return true;
}

CopyOutcome CopyDriverFile(const QString& destination, const QString& source, bool checkVersion, QString* error)
{
    if (!QFileInfo(source).isFile())
        return CopyOutcome::SourceMissing;
    const QFileInfo dest(destination);
    if (dest.exists() && checkVersion) {
        quint64 vs = 0, vd = 0;
        int order; // < 0: the source is older
        // Versions decide only when both files have one; otherwise the modification times are
        // compared.
        if (LibraryVersion(source, vs) && LibraryVersion(destination, vd))
            order = vs < vd ? -1 : vs == vd ? 0 : 1;
        else {
            const QDateTime ts = QFileInfo(source).lastModified(), td = dest.lastModified();
            order = ts < td ? -1 : ts == td ? 0 : 1;
        }
        // A source that is not newer needs consent: 2.1 over an installed 2.3 gives order -1 and
        // the question about a newer file. Declining keeps the installed file and still returns
        // Copied, so the caller goes on to register that one. The question comes before the in-use
        // test, so a file parked for later has already been agreed to, and
        // CompletePendingInstallations passes checkVersion as false.
        if (order <= 0 &&
            BarMessage(order < 0 ? IDS_EXISTING_NEWER : IDS_EXISTING_SAME, MB_YESNO | MB_ICONQUESTION,
                       {destination, source}) != IDYES)
            return CopyOutcome::Copied;
    }
    if (dest.exists()) {
        if (isLoadedHere(destination))
            return CopyOutcome::InUse;
        // QSaveFile refuses to open over an existing file that is not writable, so a read-only
        // library gets owner write permission first.
        QFile::setPermissions(destination, QFile::permissions(destination) | QFile::WriteOwner);
    }
    // Written beside the target and renamed over it when complete: a failed copy never leaves
    // half a library in place of the installed one.
    QFile in(source);
    QSaveFile out(destination);
    out.setDirectWriteFallback(false);
    bool ok = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly);
    if (ok)
        Platform::makeFilePrivate(out, destination);
    // Copies in pieces of 64 KiB. A read error or a short write, as on a full disk, ends the loop
    // with ok false, and commit is then not reached.
    while (ok && !in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        ok = !(chunk.isEmpty() && in.error() != QFileDevice::NoError) && out.write(chunk) == chunk.size();
    }
    if (ok && out.commit())
        return CopyOutcome::Copied;
    if (error)
        *error = out.errorString().isEmpty() || out.error() == QFileDevice::NoError ? in.errorString() : out.errorString();
    out.cancelWriting();
    return CopyOutcome::CopyFailed;
}

// Only the file name of path is used for loading, which takes the library from the driver folder;
// the folder of path is merely compared with it. A missing entry point or a result other than S_OK
// counts as failure.
bool SelfRegister(const QString& path)
{
    const QFileInfo info(path);
    void* module = Platform::Loader::loadLibraryFromFolder(DriverFolder(), info.fileName());
    if (!module)
        return false;
    // Only a library of the driver folder registers itself.
    bool ok = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath() ==
              QFileInfo(DriverFolder()).canonicalFilePath();
    auto reg = reinterpret_cast<HRESULT (*)()>(Platform::Loader::resolveSymbol(module, "DllRegisterServer"));
    // reg points into the module, so the call has to come before the unloading.
    ok = ok && reg && reg() == S_OK;
    Platform::Loader::unloadLibrary(module);
    return ok;
}

bool RegisterInstalledDriver(const QString& model, const QString& progId)
{
    Key drivers, modelKey;
    if (registryRoot().create(GetInstalledDriversPath(), drivers) != ERROR_SUCCESS)
        return false;
    if (drivers.create(model, modelKey) != ERROR_SUCCESS)
        return false;
    // A model key without its id must not stay behind, so a failed write removes the key.
    if (modelKey.setString(QString(), progId) != ERROR_SUCCESS) {
        drivers.deleteTree(model);
        drivers.deleteKey(model);
        return false;
    }
    return true;
}

// Writes Setup/<model> with the value ID and a key Files, whose subkeys 1, 2, 3 and so on each
// hold SrcFile, the parked copy, and DstFile, the plain name for the driver folder. Because the
// content is copied, the installation disk is not needed later. Any failure removes the model's
// whole record, so that a partial one is not completed.
bool RecordPendingInstallation(const Key& extensionKey, const QString& model, const QString& progId,
                               const QStringList& sources)
{
    Key setup, modelKey, files;
    if (extensionKey.create(kSetupKey, setup) != ERROR_SUCCESS)
        return false;
    auto fail = [&] {
        setup.deleteTree(model);
        setup.deleteKey(model);
        return false;
    };
    if (setup.create(model, modelKey) != ERROR_SUCCESS || modelKey.setString(QStringLiteral("ID"), progId) != ERROR_SUCCESS ||
        modelKey.create(QStringLiteral("Files"), files) != ERROR_SUCCESS)
        return fail();
    int n = 1;
    for (const QString& source : sources) {
        Key file;
        if (files.create(QString::number(n++), file) != ERROR_SUCCESS)
            return fail();
        QFile in(source);
        QTemporaryFile parked(QDir::tempPath() + QStringLiteral("/UVIXXXXXX.tmp"));
        // The parked file must outlive this object, since CompletePendingInstallations reads it
        // later. The error paths below therefore remove it themselves.
        parked.setAutoRemove(false);
        if (!in.open(QIODevice::ReadOnly) || !parked.open() || parked.write(in.readAll()) != in.size() ||
            !parked.flush()) {
            parked.remove();
            return fail();
        }
        if (file.setString(QStringLiteral("SrcFile"), parked.fileName()) != ERROR_SUCCESS ||
            file.setString(QStringLiteral("DstFile"), QFileInfo(source).fileName()) != ERROR_SUCCESS) {
            parked.remove();
            return fail();
        }
    }
    return true;
}

bool CompletePendingInstallations(const Key& extensionKey)
{
    Key setup;
    // Without a Setup key nothing is pending, which counts as success.
    if (extensionKey.open(kSetupKey, setup, Platform::Registry::Access::ReadWrite) != ERROR_SUCCESS)
        return true;
    bool failed = false;
    for (const QString& model : setup.subKeyNames()) {
        Key modelKey, files;
        setup.open(model, modelKey);
        const QString progId = modelKey.stringValue(QStringLiteral("ID"));
        bool modelOk = modelKey.open(QStringLiteral("Files"), files) == ERROR_SUCCESS;
        for (const QString& n : modelOk ? files.subKeyNames() : QStringList()) {
            Key file;
            files.open(n, file);
            const QString src = file.stringValue(QStringLiteral("SrcFile"));
            const QString dstName = file.stringValue(QStringLiteral("DstFile"));
            const QString dst = DriverTarget(dstName);
            if (!isParkedFile(src) || dst.isEmpty()) {
                // Only our own parked copies are read and deleted, only plain names written.
                showCopyError(src, DriverFolder() + dstName, wizardString(IDS_NOT_PLAIN_FILE));
                modelOk = false;
                break;
            }
            QString why;
            const CopyOutcome outcome = CopyDriverFile(dst, src, false, &why);
            bool ok = outcome == CopyOutcome::Copied;
            if (outcome == CopyOutcome::SourceMissing)
                BarMessage(IDS_SOURCE_NOT_FOUND, MB_OK, {src});
            else if (outcome == CopyOutcome::CopyFailed)
                showCopyError(src, dst, why);
            else if (ok)
                ok = SelfRegister(dst);
            // The parked copy is deleted whether or not copying and registration worked; write
            // permission is added first.
            QFile::setPermissions(src, QFile::permissions(src) | QFile::WriteOwner);
            QFile::remove(src);
            if (!ok) {
                modelOk = false;
                if (outcome == CopyOutcome::SourceMissing || outcome == CopyOutcome::CopyFailed)
                    break;
            }
        }
        // The model is registered last, and only if none of its files failed, so a listed model
        // has its libraries in place.
        if (modelOk)
            modelOk = RegisterInstalledDriver(model, progId);
        failed |= !modelOk;
    }
    if (failed)
        BarMessage(IDS_SETUP_NOT_COMPLETED, MB_OK);
    // The records go even after a failure, so a bad entry is not tried again at the next call.
    extensionKey.deleteTree(kSetupKey);
    extensionKey.deleteKey(kSetupKey);
    return !failed;
}

// True means that the script was found and has version 2, not that a driver was installed: copy
// failures are reported to the user and still return true. Callers look at firstModel, which stays
// empty when no model was registered.
bool InstallFromScript(const Key& extensionKey, const QString& scriptPath, QString& firstModel)
{
    if (!QFileInfo(scriptPath).isFile())
        return false;
    CInfFile inf;
    inf.SetPath(QFileInfo(scriptPath).absoluteFilePath());
    int version = 0;
    inf.ReadInt(QStringLiteral("Setup"), QStringLiteral("Version"), 0, version);
    if (version != 2) {
        BarMessage(IDS_SCRIPT_VERSION_UNKNOWN, MB_OK);
        return false;
    }
    QString list;
    inf.ReadString(QStringLiteral("Setup"), QStringLiteral("Instruments"), {}, list);
    const QString folder = scriptFolder(inf.path());
    bool copyFailure = false, inUse = false;
    firstModel.clear();
    for (const QString& section : SplitInfList(list)) {
        QString model, progId, fileList;
        inf.ReadString(section, QStringLiteral("InstrumentName"), {}, model);
        inf.ReadString(section, QStringLiteral("VerProgID"), {}, progId);
        inf.ReadString(section, QStringLiteral("FileName"), {}, fileList);
        // The model becomes the name of a registry key, so blank names and names with separators
        // are refused. The other models of the script are still installed.
        if (model.trimmed().isEmpty() || model.contains(QLatin1Char('/')) || model.contains(QLatin1Char('\\'))) {
            BarMessage(IDS_MODEL_NAME_REFUSED, MB_OK, {model});
            copyFailure = true;
            continue;
        }
        bool result = false;
        QStringList inUseSources;
        for (const QString& name : SplitInfList(fileList)) {
            const QString source = folder + name;
            const QString destination = DriverTarget(name);
            // The name is checked before the source is opened, so a script cannot have files
            // copied from outside its own folder by a name such as "../x.so".
            if (destination.isEmpty()) {
                showCopyError(source, DriverFolder() + name, wizardString(IDS_NOT_PLAIN_FILE));
                copyFailure = true;
                result = false;
                break;
            }
            QString why;
            const CopyOutcome outcome = CopyDriverFile(destination, source, true, &why);
            if (outcome == CopyOutcome::Copied) {
                result = SelfRegister(destination);
            } else if (outcome == CopyOutcome::InUse) {
                // Only files in use are kept for later; the loop goes on, so the model's other
                // files are copied now.
                inUseSources << source;
                result = false;
            } else {
                if (outcome == CopyOutcome::SourceMissing)
                    BarMessage(IDS_SOURCE_NOT_FOUND, MB_OK, {source});
                else
                    showCopyError(source, destination, why);
                copyFailure = true;
                result = false;
                break;
            }
        }
        if (result) {
            if (RegisterInstalledDriver(model, progId) && firstModel.isEmpty())
                firstModel = model;
        } else if (!inUseSources.isEmpty()) {
            // The model is not registered yet and does not become firstModel;
            // CompletePendingInstallations registers it once the parked files are in place.
            if (RecordPendingInstallation(extensionKey, model, progId, inUseSources))
                inUse = true;
            else
                copyFailure = true;
        }
    }
    if (copyFailure)
        BarMessage(IDS_FILES_NOT_COPIED, MB_OK);
    if (inUse)
        BarMessage(IDS_FILES_IN_USE, MB_OK);
    return true;
}

// MRUList is a string of letters, the most recent first, and each letter names the value that
// holds a folder: "ba" gives the folder under b, then the one under a. A letter without a readable
// value is skipped.
QStringList ReadInstallLocations(const Key& extensionKey)
{
    QStringList out;
    Key mru;
    if (extensionKey.open(kMruKey, mru) != ERROR_SUCCESS)
        return out;
    const QString order = mru.stringValue(QStringLiteral("MRUList"));
    for (const QChar letter : order) {
        QString folder;
        if (mru.queryString(QString(letter), folder) == ERROR_SUCCESS)
            out << folder;
    }
    return out;
}

// offered must be the list from ReadInstallLocations in its order, because the position found in
// it is used as a position in MRUList.
void RecordInstallLocation(const Key& extensionKey, const QString& folder, const QStringList& offered)
{
    Key mru;
    if (extensionKey.create(kMruKey, mru) != ERROR_SUCCESS)
        return;
    QString order = mru.stringValue(QStringLiteral("MRUList"));
    QChar letter;
    if (order.isEmpty()) {
        letter = QLatin1Char('a');
        order = letter;
    } else {
        int p = -1;
        for (int i = 0; i < offered.size(); ++i)
            if (offered[i].compare(folder, Qt::CaseInsensitive) == 0) {
                p = i;
                break;
            }
        // A new folder takes the next letter while there are fewer than five: "cba" becomes
        // "dcba". With five, the oldest letter is reused: "edcba" becomes "aedcb", and the folder
        // stored under a is overwritten below. A known folder just moves to the front: position 2
        // in "cba" gives "acb".
        if (p < 0 || p >= order.size()) {
            if (order.size() >= 5) {
                letter = order.at(order.size() - 1);
                order = (letter + order).left(5);
            } else {
                letter = QChar(char16_t(u'a' + order.size()));
                order.prepend(letter);
            }
        } else {
            letter = order.at(p);
            order.remove(p, 1);
            order.prepend(letter);
        }
    }
    mru.setString(QStringLiteral("MRUList"), order);
    mru.setString(QString(letter), folder);
}

} // namespace InstrumentBar
