/*
 * Adds loading, saving, removal, renaming and single-file targeting to the in-memory file, storage
 * and data set tree of CMMMemManager. Loading and saving work on the file named by m_currentName,
 * which loading may change to a time-stamped name or to the flagged target. Removals and renames
 * list the affected packed names first, pass the change to the base class and report each data set
 * through the OnDataSet hooks. A small guard class switches single-file mode off for a scope.
 */
#include "Spectro/Kinetics/Files/Data/FileManager.h"

#include "Common/TevUtil/FillText.h"
#include "Common/TevUtil/MessageService.h"
#include "Spectro/Kinetics/Files/Data/KineticsStrings.h"

namespace Kinetics {

CFileManagerOwner::~CFileManagerOwner() = default;

QString FormatKineticsText(UINT id, const QString& argument)
{
    return TevUtil::FillFirst(KineticsText(id), argument);
}

CBaseFileManager::CBaseFileManager()
{
    SetClock({});
}

CBaseFileManager::~CBaseFileManager() = default;

// An empty clock selects the system time, so m_clock can always be called; the constructor relies
// on this by passing an empty one.
void CBaseFileManager::SetClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); });
}

// A null storage means every storage of the file; otherwise the search ends at the first storage
// with that name. An unknown file gives an empty list.
QStringList CBaseFileManager::DataSetNamesOf(const QString& file, const QString* storage) const
{
    QStringList names;
    CMMFileBase* f = nullptr;
    if (!FindFile(file, &f))
        return names;
    for (int i = 0; i < f->GetStorageCount(); ++i) {
        const CMMStorageBase* s = f->GetStorage(i);
        if (storage && !SameName(s->GetName(), *storage))
            continue;
        for (int j = 0; j < s->GetDataSetCount(); ++j)
            names.append(PackName(f->GetName(), s->GetName(), s->GetDataSet(j)->GetDataSetName()));
        if (storage)
            break;
    }
    return names;
}

// With no extension given, "runs/a.b.dat" at 14:05:09 becomes "runs/a.b_140509.dat"; passing "txt"
// would end it in ".txt". The extension is given without its dot. For a bare name slash is -1, so
// the folder is empty and the name is the whole path.
void CBaseFileManager::MakeTimeStampedName(const QString& path, QString& out, const QString& extension)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot >= 0 ? name.left(dot) : name;
    const QString ownExtension = dot >= 0 ? name.mid(dot + 1) : QString();
    const QString newExtension = extension.isEmpty() ? ownExtension : extension;
    out = folder + base + m_clock().toString(QStringLiteral("_HHmmss")) +
          (newExtension.isEmpty() ? QString() : QLatin1Char('.') + newExtension);
}

// Loads into a new file or, in single-file mode, into the flagged target if there is one. A
// failure while reading or announcing the data is undone and then passed on to the caller.
void CBaseFileManager::LoadFromStorage(IStorage* root, CKineVersionCB* version)
{
    // Without version information the storage counts as being in the current format.
    const bool conversion = version && version->GetFileFormatVersion() < kKineticsFileFormatVersion;
    if (conversion) {
        QString stamped;
        MakeTimeStampedName(m_currentName.m_strFile, stamped);
        m_currentName.m_strFile = stamped;
    }
    bool madeHere = false;
    if (m_nSingleFileMode) {
        const QString target = GetFlaggedFileName();
        // No target is flagged, so the user is asked. A file is created after either answer, which
        // only decides the third argument; without a document the answer is no.
        if (target.isEmpty()) {
            const int answer = m_pDocument ? m_pDocument->AskYesNo(IDS_SINGLE_TARGET_INVALID,
                                                                   KineticsText(IDS_SINGLE_TARGET_INVALID))
                                           : IDNO;
            madeHere = CreateFile(m_currentName.m_strFile, 0, answer == IDYES ? 1 : 0, FALSE);
        } else {
            m_currentName.m_strFile = target;
        }
    } else {
        // Only a converted load offers to replace a loaded file of the same name. In other cases a
        // name that cannot be created ends in the message below.
        if (conversion && HasFileName(m_currentName.m_strFile)) {
            const int answer = m_pDocument ? m_pDocument->AskYesNo(IDS_FILE_ALREADY_LOADED,
                                                                   KineticsText(IDS_FILE_ALREADY_LOADED))
                                           : IDNO;
            if (answer != IDYES)
                return;
            RemoveFile(m_currentName.m_strFile);
        }
        if (!CreateFile(m_currentName.m_strFile, 0, 0, TRUE)) {
            if (m_pDocument)
                m_pDocument->ShowMessage(IDS_CREATE_FILE_FAILED, KineticsText(IDS_CREATE_FILE_FAILED));
            return;
        }
        madeHere = true;
    }
    CMMFileBase* file = nullptr;
    if (!FindFile(m_currentName.m_strFile, &file))
        return;
    const QString name = file->GetName();
    // Marks where the new storages begin. With 3 already in a target and 2 loaded, the loop below
    // visits indexes 3 and 4, and a failure removes everything from 3 on.
    const int before = file->GetStorageCount();
    try {
        file->Load(root, version);
        file->OnLoaded();
        for (int i = before; i < file->GetStorageCount(); ++i) {
            const CMMStorageBase* s = file->GetStorage(i);
            // Clears the flags of the whole storage before the first hook runs, so a hook never
            // sees a freshly loaded neighbour still marked dirty.
            for (int j = 0; j < s->GetDataSetCount(); ++j)
                s->GetDataSet(j)->SetDirtyFlag(0);
            for (int j = 0; j < s->GetDataSetCount(); ++j)
                OnDataSetLoaded(PackName(name, s->GetName(), s->GetDataSet(j)->GetDataSetName()));
        }
        // A target has gained storages that its saved copy lacks, so it counts as modified; a file
        // loaded on its own matches its source.
        if (m_nSingleFileMode)
            SetFileFlag(name, 1);
        else
            MarkFileSaved(name);
        if (conversion) {
            if (m_pDocument && m_pDocument->GetNotifyConverting()) {
                // Ticking the box in the notice turns later notices off.
                const bool ticked =
                    m_pDocument->ShowConversionNotice(FormatKineticsText(IDS_CONVERTED_COPY, name));
                m_pDocument->SetNotifyConverting(ticked ? 0 : 1);
            }
            // Overrides the saved state set above, because the converted copy exists only in
            // memory under its new name.
            SetFileFlag(name, 1);
        }
    } catch (...) {
        // Memory goes back to what it held: a target keeps its own storages and unsaved data.
        if (madeHere)
            RemoveFile(name);
        else if (CMMFileBase* target = nullptr; FindFile(name, &target))
            target->RemoveStoragesFrom(before);
        throw;
    }
}

// Does a trial load into a temporary file object that is destroyed on return, so the manager's own
// files stay untouched. There is no result: returning means the storage could be read, and any
// problem arrives as an exception.
void CBaseFileManager::CheckReadable(IStorage* root, CKineVersionCB* version) const
{
    std::unique_ptr<CObject> made(m_pFileClass ? m_pFileClass->CreateObject() : nullptr);
    auto* file = dynamic_cast<CMMFileBase*>(made.get());
    if (!file || !file->SetClasses(m_pStorageClass, m_pDataSetClass, FALSE))
        throw CFileException(CFileException::genericException, -1, m_currentName.m_strFile);
    file->SetName(m_currentName.m_strFile);
    file->Load(root, version);
    file->OnLoaded();
}

void CBaseFileManager::SaveToStorage(IStorage* root)
{
    CMMFileBase* file = nullptr;
    // PrepareFileSave has to agree before anything is written to the storage.
    if (!FindFile(m_currentName.m_strFile, &file) || !PrepareFileSave(m_currentName.m_strFile))
        return;
    file->Save(root);
}

QString CBaseFileManager::GetFlaggedFileName() const
{
    for (const auto& f : m_files)
        if (f->GetTargetFlag())
            return f->GetName();
    return {};
}

// Leaves at most one file flagged. The first match gets the flag and all others lose it, so an
// unknown name clears the target and returns FALSE.
BOOL CBaseFileManager::SetSingleTarget(const QString& file)
{
    BOOL found = FALSE;
    for (const auto& f : m_files) {
        const bool it = !found && SameName(f->GetName(), file);
        f->SetTargetFlag(it ? 1 : 0);
        found = found || it;
    }
    return found;
}

// Finds the data sets under the old file name, so it has to run before the file is renamed.
BOOL CBaseFileManager::AddFileRenamedHistory(const QString& oldFile, const QString&)
{
    for (const QString& name : DataSetNamesOf(oldFile))
        AddHistoryText(name, FormatKineticsText(IDS_FILE_RENAMED, name));
    return TRUE;
}

BOOL CBaseFileManager::RemoveDataSet(const QString& packedName)
{
    // Announced before the removal, while the data set can still be looked up by its name.
    OnDataSetRemoved(packedName);
    Spectrum::CKineDataSetName parts;
    parts.ParsePackedName(packedName);
    CMMFileBase* file = nullptr;
    if (!CMMMemManager::RemoveDataSet(packedName) || !FindFile(parts.m_strFile, &file))
        return FALSE;
    file->SetModifiedFlag(1);
    OnRemoveFinished();
    return TRUE;
}

BOOL CBaseFileManager::RemoveDataSet(const QString& file, const QString& storage, const QString& dataSet)
{
    return RemoveDataSet(PackName(file, storage, dataSet));
}

BOOL CBaseFileManager::RemoveStorage(const QString& file, const QString& storage)
{
    // As for a single data set, the hooks run while the names still resolve; OnRemoveFinished then
    // follows once for the whole storage.
    for (const QString& name : DataSetNamesOf(file, &storage))
        OnDataSetRemoved(name);
    const BOOL removed = CMMMemManager::RemoveStorage(file, storage);
    OnRemoveFinished();
    return removed;
}

BOOL CBaseFileManager::RemoveFile(const QString& file)
{
    for (const QString& name : DataSetNamesOf(file))
        OnDataSetRemoved(name);
    const BOOL removed = CMMMemManager::RemoveFile(file);
    OnRemoveFinished();
    return removed;
}

BOOL CBaseFileManager::RenameDataSet(const QString& file, const QString& storage, const QString& dataSet,
                                     const QString& newName)
{
    const QString oldName = PackName(file, storage, dataSet);
    CMMMemManager::RenameDataSet(file, storage, dataSet, newName);
    OnDataSetRenamed(oldName, PackName(file, storage, newName),
                     FormatKineticsText(IDS_DATASET_RENAMED, oldName));
    // A new name is a change to the file's contents, so the file is marked as modified.
    SetFileFlag(file, 1);
    return TRUE;
}

BOOL CBaseFileManager::RenameStorage(const QString& file, const QString& storage, const QString& newName)
{
    // Collected before the rename, since the storage can no longer be found under its old name
    // afterwards.
    const QStringList oldNames = DataSetNamesOf(file, &storage);
    CMMMemManager::RenameStorage(file, storage, newName);
    for (const QString& oldName : oldNames) {
        Spectrum::CKineDataSetName parts;
        parts.ParsePackedName(oldName);
        OnDataSetRenamed(oldName, PackName(parts.m_strFile, newName, parts.m_strDataSet),
                         FormatKineticsText(IDS_STORAGE_RENAMED, oldName));
    }
    SetFileFlag(file, 1);
    return TRUE;
}

// The caller decides whether the renamed file counts as modified. Unless writeHistory is 1, the
// hooks still run but receive an empty history text.
BOOL CBaseFileManager::RenameFileWithHistory(const QString& oldFile, const QString& newFile, int modified,
                                             int writeHistory)
{
    const QStringList oldNames = DataSetNamesOf(oldFile);
    RenameFile(oldFile, newFile);
    for (const QString& oldName : oldNames) {
        Spectrum::CKineDataSetName parts;
        parts.ParsePackedName(oldName);
        OnDataSetRenamed(oldName, PackName(newFile, parts.m_strStorage, parts.m_strDataSet),
                         writeHistory == 1 ? FormatKineticsText(IDS_FILE_RENAMED, oldName) : QString());
    }
    SetFileFlag(newFile, modified);
    return TRUE;
}

// Remembers the current mode and sets it to 0 until the destructor puts it back. Guards can be
// nested: an inner one saves and restores 0, and the outer one brings back the original mode. A
// null manager makes the guard do nothing; any other must outlive it.
CPreventSaveToSingle::CPreventSaveToSingle(CBaseFileManager* manager) : m_pManager(manager)
{
    if (!m_pManager)
        return;
    m_nSaved = m_pManager->GetSingleFileMode();
    m_pManager->SetSingleFileMode(0);
}

CPreventSaveToSingle::~CPreventSaveToSingle()
{
    if (m_pManager)
        m_pManager->SetSingleFileMode(m_nSaved);
}

} // namespace Kinetics
