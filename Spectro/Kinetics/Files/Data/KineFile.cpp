/*
 * Reads and writes the file object's part of a compound file and looks after the list of storages
 * it owns. Save writes the software version, the save count and the storage count, then lets each
 * storage write itself under a numbered element name; Load goes through the same elements in that
 * order. SetClasses must come before Load, since the storage objects are made from the classes it
 * records. Load collects the new storages apart and appends them to those already held, which is
 * how several files merge into one object; OnLoaded then separates equal names. The free functions
 * handle the elements that lie beside this part.
 */
#include "Spectro/Kinetics/Files/Data/KineFile.h"

#include "Spectro/Kinetics/Files/Data/StorageSteps.h"

#include <new>

namespace Kinetics {

IMPLEMENT_DYNAMIC(CMMFileBase, CObject)
IMPLEMENT_DYNCREATE(CTmcFileBase, CMMFileBase)
IMPLEMENT_DYNCREATE(CEnzFileBase, CMMFileBase)

namespace {

// Save and Load share these element names, and they are part of the file format: with one changed,
// files already written could no longer be read.
const QString kSoftwareStorage = QStringLiteral("Orvexa SW Version");
const QString kSoftwareStream = QStringLiteral("Version");
const QString kSaveCountStream = QStringLiteral("NumberofSaved");
const QString kStorageCountStream = QStringLiteral("DataStgHdrInfo");
const QString kStorageStem = QStringLiteral("DataStg");
const QString kFileTypeStream = QStringLiteral("FileTypeStream");
const QString kContentsStream = QStringLiteral("Contents");
constexpr float kSoftwareVersionWritten = 0.1f;

} // namespace

CMMFileBase::~CMMFileBase() = default;

BOOL CMMFileBase::SetClasses(const CRuntimeClass* storageClass, const CRuntimeClass* dataSetClass,
                             BOOL newFile)
{
    if (!storageClass || !dataSetClass || !storageClass->IsDerivedFrom(RUNTIME_CLASS(CMMStorageBase)) ||
        !dataSetClass->IsDerivedFrom(RUNTIME_CLASS(CKineDataBase)) || !storageClass->m_pfnCreateObject ||
        !dataSetClass->m_pfnCreateObject)
        return FALSE;
    m_pStorageClass = storageClass;
    m_pDataSetClass = dataSetClass;
    // Only a new file starts its count here; for a file read from disk Load works the count out.
    if (newFile)
        m_nSaveCount = 1;
    return TRUE;
}

CMMStorageBase* CMMFileBase::GetStorage(int index) const
{
    return index >= 0 && index < GetStorageCount() ? m_storages[size_t(index)].get() : nullptr;
}

void CMMFileBase::GetStorageNames(QStringList& names) const
{
    names.clear();
    for (const auto& storage : m_storages)
        names.append(storage->GetName());
}

// The first storage whose name matches without regard to case is returned. When none matches,
// *index keeps its old value, so test the pointer and not the index.
CMMStorageBase* CMMFileBase::FindStorage(const QString& name, int* index) const
{
    for (size_t i = 0; i < m_storages.size(); ++i) {
        if (SameName(m_storages[i]->GetName(), name)) {
            if (index)
                *index = int(i);
            return m_storages[i].get();
        }
    }
    return nullptr;
}

CKineDataBase* CMMFileBase::FindDataSet(const QString& storageName, const QString& dataSetName) const
{
    const CMMStorageBase* storage = FindStorage(storageName);
    return storage ? storage->FindDataSet(dataSetName) : nullptr;
}

void CMMFileBase::AddStorage(std::unique_ptr<CMMStorageBase> storage)
{
    if (storage)
        m_storages.push_back(std::move(storage));
}

std::unique_ptr<CMMStorageBase> CMMFileBase::TakeStorage(int index)
{
    if (index < 0 || index >= GetStorageCount())
        return nullptr;
    std::unique_ptr<CMMStorageBase> out = std::move(m_storages[size_t(index)]);
    // Later storages move down one position, so indexes fetched earlier no longer fit.
    m_storages.erase(m_storages.begin() + index);
    return out;
}

void CMMFileBase::RemoveStoragesFrom(int from)
{
    if (from >= 0 && from < GetStorageCount())
        m_storages.erase(m_storages.begin() + from, m_storages.end());
}

void CMMFileBase::MakeUniqueStorageName(QString& name) const
{
    if (!FindStorage(name))
        return;
    // Candidates are compared without regard to case as well: with "Data" and "data_1" held,
    // "Data" becomes "Data_2". The loop ends because the list is finite.
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1_%2").arg(name).arg(n);
        if (!FindStorage(candidate)) {
            name = candidate;
            return;
        }
    }
}

// The earlier storage keeps its name and the later one is renamed. Three storages named "A" end as
// "A", "A_1" and "A_2", since each new name is checked against the whole list, including names
// given a moment before.
void CMMFileBase::RenameDuplicateStorages()
{
    for (size_t i = 0; i < m_storages.size(); ++i) {
        for (size_t j = i + 1; j < m_storages.size(); ++j) {
            if (!SameName(m_storages[i]->GetName(), m_storages[j]->GetName()))
                continue;
            QString name = m_storages[j]->GetName();
            MakeUniqueStorageName(name);
            m_storages[j]->SetName(name);
        }
    }
}

void CMMFileBase::SaveHeader(const QString& streamName, IStorage* root)
{
    Steps::WriteStream(root, streamName, [this](CArchive& ar) { ar << m_nStorageCount; });
}

void CMMFileBase::LoadHeader(const QString& streamName, IStorage* root)
{
    // Read into a local, so that m_nStorageCount, which bounds the loop in Load, takes only a
    // count that passed the check. The root holds other elements too, so the check is an upper
    // limit and not an exact match.
    qint32 count = 0;
    Steps::ReadStream(root, streamName,
                      [&](CArchive& ar) { count = Steps::ReadCheckedCount(ar, 0, "storages"); });
    // Each storage is an element of the root: more than the root holds cannot be there.
    if (quint64(count) > Steps::CountElements(root))
        Steps::ThrowInvalidFile(Steps::ElementPath(root, streamName),
                                QStringLiteral("%1 storages announced, more than the file holds").arg(count));
    m_nStorageCount = count;
}

void CMMFileBase::Save(IStorage* root)
{
    {
        ComPtr<IStorage> software = Steps::CreateStorage(root, kSoftwareStorage);
        // The constant is written, not m_fSoftwareVersion, so a value read from another file is
        // not carried over.
        Steps::WriteStream(software.get(), kSoftwareStream,
                           [](CArchive& ar) { ar << kSoftwareVersionWritten; });
    }
    Steps::WriteStream(root, kSaveCountStream, [this](CArchive& ar) { ar << m_nSaveCount; });
    // Raised after writing, so memory holds the number for the next save. A new file writes 1 and
    // goes on with 2; loading that file also gives 1 + 1 = 2.
    ++m_nSaveCount;
    // SaveHeader writes the member, so it must be brought up to date first; adding or taking
    // storages does not touch it.
    m_nStorageCount = qint32(m_storages.size());
    SaveHeader(kStorageCountStream, root);
    // Elements are numbered by position, not by the storage's name: after TakeStorage(0) the
    // former "DataStg2" is written as "DataStg1".
    for (qint32 i = 0; i < m_nStorageCount; ++i)
        m_storages[size_t(i)]->Save(kStorageStem + QString::number(i + 1), root);
}

void CMMFileBase::Load(IStorage* root, CKineVersionCB* version)
{
    float software = 0;
    {
        ComPtr<IStorage> storage = Steps::OpenStorage(root, kSoftwareStorage);
        Steps::ReadStream(storage.get(), kSoftwareStream, [&](CArchive& ar) { ar >> software; });
    }
    // The present count stays if the stream is absent. A format below 288 gives 1 whatever is
    // stored, and a stored INT32_MAX is kept as it is, because adding 1 would overflow.
    qint32 saveCount = m_nSaveCount;
    if (version && version->GetFileFormatVersion() < kKineticsFileFormatVersion)
        saveCount = 1;
    else
        Steps::ReadStreamIfThere(root, kSaveCountStream, [&](CArchive& ar) {
            qint32 stored = 0;
            ar >> stored;
            saveCount = stored < INT32_MAX ? stored + 1 : stored;
        });
    LoadHeader(kStorageCountStream, root);
    // New storages gather here, so an exception from a later element destroys them and leaves
    // m_storages alone.
    std::vector<std::unique_ptr<CMMStorageBase>> read;
    for (qint32 i = 0; i < m_nStorageCount; ++i) {
        std::unique_ptr<CObject> made(m_pStorageClass ? m_pStorageClass->CreateObject() : nullptr);
        auto* storage = dynamic_cast<CMMStorageBase*>(made.get());
        // Without usable classes the element is passed over; the numbering of the others does not
        // shift, as it follows i.
        if (!storage || !storage->SetDataSetClass(m_pDataSetClass))
            continue;
        // Both pointers mean the same object, so the first owner lets go before the second takes
        // over; otherwise it would be deleted twice.
        made.release();
        std::unique_ptr<CMMStorageBase> owned(storage);
        owned->Load(kStorageStem + QString::number(i + 1), root, version);
        read.push_back(std::move(owned));
    }
    // Everything has been read by now, so the results can be taken over.
    m_fSoftwareVersion = software;
    m_nSaveCount = saveCount;
    for (auto& storage : read)
        m_storages.push_back(std::move(storage));
}

BOOL CMMFileBase::LoadFromFile(const QString& path)
{
    ComPtr<IStorage> root;
    if (FAILED(StgOpenStorage(path, STGM_READ | STGM_SHARE_EXCLUSIVE, root.put())) || !root)
        return FALSE;
    try {
        // The version comes first because Load decides by its format version how to treat the save
        // count.
        CKineFileVersion version = ReadFileVersion(root.get());
        Load(root.get(), &version);
        // These three exception types become FALSE; any other passes on to the caller.
        return TRUE;
    } catch (const CFileException&) {
    } catch (const CArchiveException&) {
    } catch (const std::bad_alloc&) {
    }
    return FALSE;
}

void CEnzFileBase::ReadFileType(const QString& path, qint32& type)
{
    // Opens the file by itself in exclusive mode, so it cannot be used while the same file is held
    // open elsewhere.
    ComPtr<IStorage> root;
    if (const HRESULT hr = StgOpenStorage(path, STGM_READ | STGM_SHARE_EXCLUSIVE, root.put());
        FAILED(hr) || !root)
        throw CFileException(CFileException::genericException, -1, path,
                             QStringLiteral("the file cannot be opened"), hr);
    Steps::ReadStream(root.get(), kFileTypeStream, [&](CArchive& ar) { ar >> type; });
}

void CEnzFileBase::WriteFileType(IStorage* root, qint32 type)
{
    Steps::WriteStream(root, kFileTypeStream, [type](CArchive& ar) { ar << type; });
}

void WriteFileHeader(IStorage* root, qint32 enzymeFileType)
{
    if (!CKineFileVersion::Current().Record().WriteVersionInfo(root))
        Steps::ThrowElementError(root, QStringLiteral("Version"),
                                 QStringLiteral("the version cannot be written"), STG_E_CANTSAVE);
    // Type 0 stands for a file without a type stream; ReadFileType would throw on such a file.
    if (enzymeFileType)
        CEnzFileBase::WriteFileType(root, enzymeFileType);
}

void WriteContents(IStorage* root)
{
    Steps::WriteStream(root, kContentsStream, [](CArchive& ar) { ar << qint32(1); });
}

CKineFileVersion ReadFileVersion(IStorage* root)
{
    CKineFileVersion version;
    // A default record has format version 0, which Load would take for an older file, so a failed
    // read must throw and not return it.
    if (!version.Record().ReadVersionInfo(root))
        Steps::ThrowInvalidFile(Steps::ElementPath(root, QStringLiteral("Version")),
                                QStringLiteral("the version record is missing or short"));
    return version;
}

} // namespace Kinetics
