/*
 * Finds, adds, renames and removes entries in a three-level tree by scanning each level's list for
 * an equal name. The find functions build on one another, from file to storage to data set, and
 * almost every other method starts from one of them and answers FALSE when nothing is found.
 * Parents must exist first: a file, then its storage, then its data sets. Each successful change
 * to the names raises m_generation, whereas comments, histories and file values leave it alone.
 * Renaming marks the file modified; adding or removing a storage or data set does not, so that is
 * left to the caller.
 */
#include "Spectro/Spectrum/Files/MemoryManager.h"

#include "Spectro/Spectrum/Files/EnumDatasets.h"

#include <algorithm>

namespace Spectrum {

// Empties the tree explicitly from the back, because a vector's own destructor leaves the order in
// which its elements die unspecified.
CMemoryManager::~CMemoryManager()
{
    // Data sets go from the last to the first.
    while (!m_files.empty()) {
        // This reference stays good through the inner loop, which changes only the record's
        // storages; the record itself dies with the pop_back on m_files.
        FileRecord& record = *m_files.back().second;
        while (!record.storages.empty()) {
            CSpectrumData& data = *record.storages.back().second;
            while (data.GetCount() > 0)
                data.RemoveAt(data.GetCount() - 1);
            record.storages.pop_back();
        }
        m_files.pop_back();
    }
}

// The record sits behind a unique_ptr, so its address survives growth of m_files and ends only
// when the file is removed. The method is const, yet hands out a record that can be changed;
// withFile relies on this.
CMemoryManager::FileRecord* CMemoryManager::findFile(const QString& file) const
{
    for (const auto& [key, record] : m_files)
        if (key == file)
            return record.get();
    return nullptr;
}

CSpectrumData* CMemoryManager::findStorage(const QString& file, const QString& stg) const
{
    if (FileRecord* record = findFile(file))
        for (const auto& [key, data] : record->storages)
            if (key == stg)
                return data.get();
    return nullptr;
}

// Storages are found by key, but a data set has no key here: FindInfo looks up the name and
// delivers the index used to fetch the entry.
CDataSetEntry* CMemoryManager::findDataSet(const QString& file, const QString& stg, const QString& ds) const
{
    CSpectrumData* data = findStorage(file, stg);
    int index = -1;
    if (!data || !data->FindInfo(ds, &index))
        return nullptr;
    return &data->GetEntry(index);
}

// ---- Adding --------------------------------------------------------------------------------------

BOOL CMemoryManager::AddFile(const QString& file, BOOL modified)
{
    // The comparison is exact, so a name that differs only in case from one already held is
    // accepted as another file, although FileExists would answer TRUE for it.
    if (findFile(file))
        return FALSE;
    auto record = std::make_unique<FileRecord>();
    record->modified = modified;
    m_files.emplace_back(file, std::move(record));
    ++m_generation;
    return TRUE;
}

BOOL CMemoryManager::AddStorage(const QString& file, const QString& stg)
{
    FileRecord* record = findFile(file);
    if (!record || findStorage(file, stg))
        return FALSE;
    record->storages.emplace_back(stg, std::make_unique<CSpectrumData>());
    ++m_generation;
    return TRUE;
}

// Works in two stages: everything that allocates comes first, inside the try block, and the
// caller's pointers are moved only after it. The name is not compared with those already in the
// storage.
BOOL CMemoryManager::AddDataSet(const QString& file, const QString& stg, std::unique_ptr<double[]>& x,
                                std::unique_ptr<double[]>& y, long count, long mode,
                                std::unique_ptr<CMemoryStorage>& method, const CSpcDataSetInfo* info)
{
    CSpectrumData* data = findStorage(file, stg);
    if (!data || !info)
        return FALSE;
    CDataSetEntry entry;
    try {
        // Both objects are made for every entry, and SetHistory, AddHistoryEvent and
        // SetDataSetComment dereference them without a null test.
        entry.info = std::make_unique<CSpcDataSetInfo>(*info);
        entry.history = std::make_unique<CHistoryEventArray>();
        data->Append(CDataSetEntry{}); // the slot first: nothing is taken over when memory runs out
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    entry.x = std::move(x);
    entry.y = std::move(y);
    entry.method = std::move(method);
    entry.count = count;
    entry.mode = mode;
    // Fills the empty slot appended above, which must still be the last one; nothing may be added
    // to the storage in between.
    data->GetEntry(data->GetCount() - 1) = std::move(entry);
    ++m_generation;
    return TRUE;
}

// ---- Data-set access -----------------------------------------------------------------------------

BOOL CMemoryManager::GetDataSet(const QString& file, const QString& stg, const QString& ds, double** x,
                                double** y, long* count, long* mode) const
{
    const CDataSetEntry* entry = findDataSet(file, stg, ds);
    if (!entry)
        return FALSE;
    // Each output is optional: a caller who wants only the count passes null for the rest. When
    // the data set is not found, no output is written.
    if (x)
        *x = entry->x.get();
    if (y)
        *y = entry->y.get();
    if (count)
        *count = entry->count;
    if (mode)
        *mode = entry->mode;
    return TRUE;
}

BOOL CMemoryManager::GetDataSetInfo(const QString& file, const QString& stg, const QString& ds,
                                    CSpcDataSetInfo** info) const
{
    return getPart(file, stg, ds, info, &CDataSetEntry::info);
}

BOOL CMemoryManager::GetMethodStorage(const QString& file, const QString& stg, const QString& ds,
                                      CMemoryStorage** method) const
{
    // TRUE means that the data set exists, not that it has a method: if AddDataSet was given an
    // empty method pointer, the answer is TRUE and *method is null.
    return getPart(file, stg, ds, method, &CDataSetEntry::method);
}

BOOL CMemoryManager::GetHistory(const QString& file, const QString& stg, const QString& ds,
                                CHistoryEventArray** history) const
{
    return getPart(file, stg, ds, history, &CDataSetEntry::history);
}

BOOL CMemoryManager::SetHistory(const QString& file, const QString& stg, const QString& ds,
                                const CHistoryEventArray& history)
{
    return withDataSet(file, stg, ds, [&](CDataSetEntry& e) { *e.history = history; });
}

BOOL CMemoryManager::AddHistoryEvent(const QString& file, const QString& stg, const QString& ds,
                                     const CHistoryEvent& event)
{
    return withDataSet(file, stg, ds, [&](CDataSetEntry& e) { e.history->append(event); });
}

BOOL CMemoryManager::SetDataSetComment(const QString& file, const QString& stg, const QString& ds,
                                       const QString& comment)
{
    return withDataSet(file, stg, ds, [&](CDataSetEntry& e) { e.info->m_strComment = comment; });
}

// ---- Renaming ------------------------------------------------------------------------------------

void CMemoryManager::RenameDataSet(const QString& file, const QString& stg, const QString& ds,
                                   const QString& newName)
{
    CDataSetEntry* entry = findDataSet(file, stg, ds);
    if (!entry)
        return;
    // The name is stored only in the header, so this assignment is the whole renaming. The
    // generation is raised separately below because SetFileModified does not do it.
    entry->info->m_strName = newName;
    SetFileModified(file, TRUE);
    ++m_generation;
}

BOOL CMemoryManager::RenameStorage(const QString& file, const QString& stg, const QString& newStg)
{
    FileRecord* record = findFile(file);
    // Renaming a storage to its own name is let through, since the search for newStg would
    // otherwise find the storage itself and refuse. It still marks the file modified and raises
    // the generation.
    if (!record || !findStorage(file, stg) || (newStg != stg && findStorage(file, newStg)))
        return FALSE;
    for (auto& [key, data] : record->storages)
        if (key == stg)
            key = newStg;
    record->modified = TRUE;
    ++m_generation;
    return TRUE;
}

BOOL CMemoryManager::RenameFile(const QString& file, const QString& newFile)
{
    // Refusing a name held by another file keeps the keys unique, on which every search that stops
    // at the first match depends.
    if (!findFile(file) || (newFile != file && findFile(newFile)))
        return FALSE;
    for (auto& [key, record] : m_files) {
        if (key == file) {
            key = newFile;
            record->modified = TRUE;
            record->saveCount = 1;
        }
    }
    ++m_generation;
    return TRUE;
}

// ---- Removing ------------------------------------------------------------------------------------

BOOL CMemoryManager::RemoveDataSet(const QString& file, const QString& stg, const QString& ds)
{
    CSpectrumData* data = findStorage(file, stg);
    int index = -1;
    if (!data || !data->FindInfo(ds, &index))
        return FALSE;
    data->RemoveAt(index);
    ++m_generation;
    return TRUE;
}

BOOL CMemoryManager::RemoveStorage(const QString& file, const QString& stg)
{
    FileRecord* record = findFile(file);
    if (!record)
        return FALSE;
    // Searches the vector directly instead of calling findStorage, because erase needs the
    // iterator.
    auto it = std::find_if(record->storages.begin(), record->storages.end(),
                           [&](const auto& s) { return s.first == stg; });
    if (it == record->storages.end())
        return FALSE;
    CSpectrumData& data = *it->second;
    while (data.GetCount() > 0)
        data.RemoveAt(data.GetCount() - 1);
    record->storages.erase(it);
    ++m_generation;
    return TRUE;
}

BOOL CMemoryManager::RemoveFile(const QString& file)
{
    auto it = std::find_if(m_files.begin(), m_files.end(), [&](const auto& f) { return f.first == file; });
    if (it == m_files.end())
        return FALSE;
    // The iterator stays valid because RemoveStorage changes only the list inside the record,
    // never m_files. The name passed is a reference to the key being erased, so RemoveStorage must
    // not read it after its erase. Each storage raises the generation too: a file with two
    // storages raises it by 3.
    while (!it->second->storages.empty())
        RemoveStorage(file, it->second->storages.back().first);
    m_files.erase(it);
    ++m_generation;
    return TRUE;
}

// ---- Names ---------------------------------------------------------------------------------------

BOOL CMemoryManager::GetFileNames(QStringList& out) const
{
    for (const auto& [key, record] : m_files)
        out << key;
    return m_files.empty() ? FALSE : TRUE;
}

BOOL CMemoryManager::GetStorageNames(const QString& file, QStringList& out) const
{
    const FileRecord* record = findFile(file);
    if (!record || record->storages.empty())
        return FALSE;
    for (const auto& [key, data] : record->storages)
        out << key;
    return TRUE;
}

BOOL CMemoryManager::GetDataSetNames(const QString& file, const QString& stg, QStringList& out) const
{
    const CSpectrumData* data = findStorage(file, stg);
    // FALSE covers both a missing storage and an empty one; GetDataSetCount tells them apart with
    // -1 and 0.
    if (!data || data->GetCount() == 0)
        return FALSE;
    for (int i = 0; i < data->GetCount(); ++i)
        out << data->GetInfo(i)->m_strName;
    return TRUE;
}

BOOL CMemoryManager::GetAllDataSetNames(QStringList& out) const
{
    // An empty file or storage makes the answer FALSE but does not end the walk: the data sets
    // behind it must still reach the data tree and the legend.
    BOOL complete = m_files.empty() ? FALSE : TRUE;
    for (const auto& [file, record] : m_files) {
        if (record->storages.empty())
            complete = FALSE;
        for (const auto& [stg, data] : record->storages) {
            if (data->GetCount() == 0)
                complete = FALSE;
            // Builds the form that FullNameExists takes apart: file "a", storage "b" and data set
            // "c" give "a?b|c".
            const QString prefix = file + QLatin1Char('?') + stg + QLatin1Char('|');
            for (int i = 0; i < data->GetCount(); ++i)
                out << prefix + data->GetInfo(i)->m_strName;
        }
    }
    return complete;
}

int CMemoryManager::GetStorageCount(const QString& file) const
{
    const FileRecord* record = findFile(file);
    return record ? int(record->storages.size()) : -1;
}

int CMemoryManager::GetDataSetCount(const QString& file, const QString& stg) const
{
    const CSpectrumData* data = findStorage(file, stg);
    return data ? data->GetCount() : -1;
}

BOOL CMemoryManager::DataSetExists(const QString& file, const QString& stg, const QString& ds) const
{
    const CSpectrumData* data = findStorage(file, stg);
    return data && data->FindInfo(ds) ? TRUE : FALSE;
}

// Cuts at "|" first, then cuts the left part at its last "?", so a file name may itself contain
// "?". For "a?b?c|d" the file is "a?b", the storage "c" and the data set "d". Anything after a
// second "|" is ignored.
BOOL CMemoryManager::FullNameExists(const QString& fullName) const
{
    const QStringList parts = fullName.split(QLatin1Char('|'));
    if (parts.size() < 2 || parts[1].isEmpty())
        return FALSE;
    const QString& path = parts[0];
    const qsizetype question = path.lastIndexOf(QLatin1Char('?'));
    if (question < 0)
        return FALSE;
    return DataSetExists(path.left(question), path.mid(question + 1), parts[1]);
}

BOOL CMemoryManager::FileExists(const QString& file) const
{
    // Scans the list itself because findFile distinguishes case. A TRUE here therefore does not
    // promise that the other methods find the file under this spelling.
    for (const auto& [key, record] : m_files)
        if (key.compare(file, Qt::CaseInsensitive) == 0)
            return TRUE;
    return FALSE;
}

// ---- File values ---------------------------------------------------------------------------------

BOOL CMemoryManager::IsFileModified(const QString& file) const
{
    const FileRecord* record = findFile(file);
    // An unknown file reads as unmodified, so FALSE does not prove that the file is held.
    return record ? record->modified : FALSE;
}

BOOL CMemoryManager::SetFileModified(const QString& file, BOOL modified)
{
    return withFile(file, [&](FileRecord& r) { r.modified = modified; });
}

BOOL CMemoryManager::GetSaveCount(const QString& file, long* count) const
{
    // The null test comes first and short-circuits, so the lambda never writes through a null
    // pointer; an unknown file leaves *count unchanged.
    return count && withFile(file, [&](FileRecord& r) { *count = r.saveCount; });
}

BOOL CMemoryManager::SetSaveCount(const QString& file, long count)
{
    return withFile(file, [&](FileRecord& r) { r.saveCount = count; });
}

BOOL CMemoryManager::IncrementSaveCount(const QString& file)
{
    return withFile(file, [](FileRecord& r) { ++r.saveCount; });
}

BOOL CMemoryManager::GetFileVersion(const QString& file, long* version) const
{
    return version && withFile(file, [&](FileRecord& r) { *version = r.version; });
}

BOOL CMemoryManager::SetFileVersion(const QString& file, long version)
{
    return withFile(file, [&](FileRecord& r) { r.version = version; });
}

HRESULT CMemoryManager::CreateDataSetEnumerator(ITevEnumDatasets** out)
{
    if (!out)
        return E_POINTER;
    CEnumDatasets* enumerator = new (std::nothrow) CEnumDatasets(this);
    // S_OK alone does not prove that there is an enumerator. *out keeps its earlier value here, so
    // a caller must set it to null beforehand and test it afterwards.
    if (!enumerator)
        return S_OK; // nothing stored
    // This reference belongs to the caller, who gives it back with Release under the usual COM
    // rules.
    enumerator->AddRef();
    *out = enumerator;
    return S_OK;
}

} // namespace Spectrum
