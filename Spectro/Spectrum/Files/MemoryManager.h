// CMemoryManager: a document's data in memory, as data files, data storages inside a file and
// data sets inside a storage, exactly as the spectrum data file nests them. It owns every data
// set's point buffers, header, history and method object, keeps three values per file (format
// version, save count, modified flag) and answers the name queries of the dialogs, panes and
// report links. Files and storages keep the order in which they were added; their keys compare
// exactly, the name queries that say so ignore case.
//
// Only the user-interface thread uses a manager; it has no lock.
#pragma once

#include "Spectro/ModuleFramework/EnumDatasets.h"
#include "Spectro/Spectrum/Files/SpectrumData.h"

#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace Spectrum {

// What the data tree dialogs ask of a document's memory.
class CKuiCB {
public:
    // An enumerator over every data set held; 0 (S_OK), or nothing stored when none can be made.
    virtual HRESULT CreateDataSetEnumerator(ITevEnumDatasets** out) = 0;
    virtual BOOL IsDataSetName(const QString& fullName) = 0;
    // FALSE: the data tree shows full file names.
    virtual BOOL Reserved() = 0;
    virtual ~CKuiCB() = default;
};

class CMemoryManager : public CKuiCB {
public:
    CMemoryManager() = default;
    ~CMemoryManager() override;
    CMemoryManager(const CMemoryManager&) = delete;
    CMemoryManager& operator=(const CMemoryManager&) = delete;

    BOOL AddFile(const QString& file, BOOL modified);
    BOOL AddStorage(const QString& file, const QString& stg);
    // Appends a data set with a copy of the header (whose name names the data set) and a new empty
    // history. The buffers (from new[]) and the method object are taken over only when the answer
    // is TRUE; otherwise they stay the caller's.
    BOOL AddDataSet(const QString& file, const QString& stg, std::unique_ptr<double[]>& x,
                    std::unique_ptr<double[]>& y, long count, long mode,
                    std::unique_ptr<CMemoryStorage>& method, const CSpcDataSetInfo* info);

    // The buffers stay the manager's.
    BOOL GetDataSet(const QString& file, const QString& stg, const QString& ds, double** x, double** y,
                    long* count, long* mode) const;
    BOOL GetDataSetInfo(const QString& file, const QString& stg, const QString& ds,
                        CSpcDataSetInfo** info) const;
    BOOL GetMethodStorage(const QString& file, const QString& stg, const QString& ds,
                          CMemoryStorage** method) const;
    BOOL GetHistory(const QString& file, const QString& stg, const QString& ds,
                    CHistoryEventArray** history) const;
    BOOL SetHistory(const QString& file, const QString& stg, const QString& ds,
                    const CHistoryEventArray& history);
    BOOL AddHistoryEvent(const QString& file, const QString& stg, const QString& ds,
                         const CHistoryEvent& event);
    BOOL SetDataSetComment(const QString& file, const QString& stg, const QString& ds,
                           const QString& comment);

    void RenameDataSet(const QString& file, const QString& stg, const QString& ds, const QString& newName);
    BOOL RenameStorage(const QString& file, const QString& stg, const QString& newStg);
    // Also sets the save count to 1.
    BOOL RenameFile(const QString& file, const QString& newFile);

    BOOL RemoveDataSet(const QString& file, const QString& stg, const QString& ds);
    BOOL RemoveStorage(const QString& file, const QString& stg);
    BOOL RemoveFile(const QString& file);

    // Each appends to out; FALSE when there was nothing to append.
    BOOL GetFileNames(QStringList& out) const;
    BOOL GetStorageNames(const QString& file, QStringList& out) const;
    BOOL GetDataSetNames(const QString& file, const QString& stg, QStringList& out) const;
    // The canonical name of every data set, file by file and storage by storage. FALSE without
    // files or when a file has no storage or a storage no data set; the names of all the others
    // are appended all the same.
    BOOL GetAllDataSetNames(QStringList& out) const;

    int GetFileCount() const { return int(m_files.size()); }
    int GetStorageCount(const QString& file) const;                     // -1: no such file
    int GetDataSetCount(const QString& file, const QString& stg) const; // -1: no such file or storage
    BOOL DataSetExists(const QString& file, const QString& stg, const QString& ds) const;
    // "file?storage|data set": FALSE without a data-set part.
    BOOL FullNameExists(const QString& fullName) const;
    BOOL FileExists(const QString& file) const;
    BOOL HasFiles() const { return !m_files.empty(); }

    BOOL IsFileModified(const QString& file) const;
    BOOL SetFileModified(const QString& file, BOOL modified);
    BOOL GetSaveCount(const QString& file, long* count) const;
    BOOL SetSaveCount(const QString& file, long count);
    BOOL IncrementSaveCount(const QString& file);
    BOOL GetFileVersion(const QString& file, long* version) const;
    BOOL SetFileVersion(const QString& file, long version);

    // Counts every change of the names held, so that a reader can tell whether its copy of them
    // is still current.
    quint64 GetNamesGeneration() const { return m_generation; }

    // CKuiCB
    HRESULT CreateDataSetEnumerator(ITevEnumDatasets** out) override;
    BOOL IsDataSetName(const QString& fullName) override { return FullNameExists(fullName); }
    BOOL Reserved() override { return FALSE; }

private:
    struct FileRecord {
        std::vector<std::pair<QString, std::unique_ptr<CSpectrumData>>> storages;
        long version = 0;
        long saveCount = 0;
        BOOL modified = FALSE;
    };
    FileRecord* findFile(const QString& file) const;
    CSpectrumData* findStorage(const QString& file, const QString& stg) const;
    CDataSetEntry* findDataSet(const QString& file, const QString& stg, const QString& ds) const;
    // Runs f on the file record or the data set when it is held; whether it was.
    template <class F> BOOL withFile(const QString& file, F&& f) const
    {
        FileRecord* record = findFile(file);
        if (record)
            f(*record);
        return record ? TRUE : FALSE;
    }
    template <class F>
    BOOL withDataSet(const QString& file, const QString& stg, const QString& ds, F&& f) const
    {
        CDataSetEntry* entry = findDataSet(file, stg, ds);
        if (entry)
            f(*entry);
        return entry ? TRUE : FALSE;
    }
    // One owned part of a data set, which stays the manager's.
    template <class T>
    BOOL getPart(const QString& file, const QString& stg, const QString& ds, T** out,
                 std::unique_ptr<T> CDataSetEntry::*part) const
    {
        return out && withDataSet(file, stg, ds, [&](CDataSetEntry& e) { *out = (e.*part).get(); });
    }

    std::vector<std::pair<QString, std::unique_ptr<FileRecord>>> m_files;
    quint64 m_generation = 0;
};

} // namespace Spectrum
