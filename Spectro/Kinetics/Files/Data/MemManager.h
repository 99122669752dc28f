// CMMMemManager: the data sets a kinetics document holds in memory as a three-level tree (open
// files, their storages, the storages' data sets), with lookup by name, adding, removing,
// renaming, the modified state, the active data set and a list of the most recent names.
//
// Names compare without regard to case, the first match in array order winning: two files whose
// paths differ only in case are one file here. Results are BOOL; a lookup that fails changes
// nothing.
#pragma once

#include "Spectro/Kinetics/Files/Data/KineFile.h"
#include "Spectro/ModuleFramework/DataSetNames.h"
#include "Spectro/ModuleFramework/HistoryEvent.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace Kinetics {

class CMMMemManager {
public:
    CMMMemManager();
    virtual ~CMMMemManager();
    CMMMemManager(const CMMMemManager&) = delete;
    CMMMemManager& operator=(const CMMMemManager&) = delete;

    // Checks each class against its base in this order and keeps it; FALSE at the first that does
    // not derive (the ones before stay).
    BOOL SetDataClasses(const CRuntimeClass* fileClass, const CRuntimeClass* storageClass,
                        const CRuntimeClass* dataSetClass);

    // A new file object of the file class; FALSE when the name is held or nothing could be made.
    BOOL CreateFile(const QString& name, int modified, int target, BOOL newFile);
    BOOL FindFile(const QString& file, CMMFileBase** out) const;
    BOOL FindStorage(const QString& file, const QString& storage, CMMStorageBase** out) const;
    BOOL FindDataSet(const QString& file, const QString& storage, const QString& dataSet,
                     CKineDataBase** out) const;
    BOOL FindDataSet(const QString& packedName, CKineDataBase** out) const;
    // TRUE also when no storage class is set (nothing is added then).
    BOOL CreateStorage(const QString& file, const QString& storage);
    // Names the data set and takes it over (dataSet is then null); FALSE, dataSet still the
    // caller's, when the file or the storage is missing.
    BOOL AddDataSet(const QString& file, const QString& storage, const QString& dataSetName,
                    std::unique_ptr<CKineDataBase>& dataSet);
    BOOL AddDataSet(const QString& packedName, std::unique_ptr<CKineDataBase>& dataSet);

    BOOL HasFileName(const QString& file) const;
    BOOL HasStorageName(const QString& file, const QString& storage) const;
    BOOL HasDataSetName(const QString& file, const QString& storage, const QString& dataSet) const;
    BOOL HasDataSetName(const QString& packedName) const;

    // Names appended in array order; FALSE when the level is missing or empty.
    BOOL GetFileNames(QStringList& names) const;
    BOOL GetStorageNames(const QString& file, QStringList& names) const;
    BOOL GetDataSetNames(const QString& file, const QString& storage, QStringList& names) const;
    // Every packed name, file by file; FALSE without files and at the first file without storages
    // or storage without data sets (the names gathered before it stay).
    BOOL GetAllDataSetNames(QStringList& names) const;
    BOOL HasFiles() const { return !m_files.empty(); }
    int GetFileCount() const { return int(m_files.size()); }
    CMMFileBase* GetFile(int index) const;
    // -1 when the file (or storage) is missing.
    int GetStorageCount(const QString& file) const;
    int GetDataSetCount(const QString& file, const QString& storage) const;
    BOOL GetLastDataSetName(QString& packedName) const;

    // Only a name that exists becomes active.
    BOOL SetActiveDataSet(const QString& packedName);
    BOOL GetActiveDataSet(QString& packedName, CKineDataBase** dataSet) const;
    BOOL GetActiveNameParts(QString& file, QString& storage, QString& dataSetName,
                            CKineDataBase** dataSet) const;
    void ClearActiveDataSet() { m_strActiveDataSet.clear(); }
    QString ActiveName() const { return m_strActiveDataSet; }

    // Newest first; at the capacity the oldest entry's text leaves first. A name may appear twice.
    void PushRecentName(const QString& name);
    void RemoveRecentName(const QString& name);
    void RenameRecentName(const QString& newName, const QString& oldName);
    BOOL GetRecentName(int index, QString& name) const;
    int GetRecentCount() const { return int(m_recent.size()); }
    int GetRecentCapacity() const { return m_nRecentCapacity; }

    // The file's own flag or any data set's.
    virtual BOOL IsFileModified(const QString& file) const;
    BOOL SetFileFlag(const QString& file, int flag);
    BOOL IsFileFlagSet(const QString& file) const;
    BOOL IsAnyFileModified() const;
    // Clears the data sets' flags, then the file's own.
    BOOL MarkFileSaved(const QString& file);

    BOOL SetShowHide(const QString& file, const QString& storage, const QString& dataSet, int flag);
    BOOL GetShowHide(const QString& file, const QString& storage, const QString& dataSet, int& flag) const;
    BOOL AddHistoryEvent(const QString& file, const QString& storage, const QString& dataSet,
                         const Spectrum::CHistoryEvent& event);
    BOOL AddHistoryEvent(const QString& packedName, const Spectrum::CHistoryEvent& event);
    BOOL GetHistory(const QString& file, const QString& storage, const QString& dataSet,
                    Spectrum::CHistoryEventArray& history) const;
    // Replaces the comments (the second user text) and keeps the rest of the user information.
    BOOL SetDataSetComments(const QString& file, const QString& storage, const QString& dataSet,
                            const QString& comments);

    virtual void DeleteAll();
    virtual BOOL RemoveDataSet(const QString& packedName);
    virtual BOOL RemoveDataSet(const QString& file, const QString& storage, const QString& dataSet);
    virtual BOOL RemoveStorage(const QString& file, const QString& storage);
    virtual BOOL RemoveFile(const QString& file);
    // The new names are not checked for clashes (the rename dialogs do that).
    virtual BOOL RenameDataSet(const QString& file, const QString& storage, const QString& dataSet,
                               const QString& newName);
    virtual BOOL RenameStorage(const QString& file, const QString& storage, const QString& newName);
    virtual BOOL RenameFile(const QString& file, const QString& newName);

protected:
    // The active name loses its data set when its leading parts equal these (one, two or three).
    void ClearActiveIfUnder(const QStringList& parts);
    // The active name's part `level` (0 file, 1 storage, 2 data set) becomes newName when its
    // leading parts equal `parts`.
    void RenameActiveIfUnder(const QStringList& parts, int level, const QString& newName);

    std::vector<std::unique_ptr<CMMFileBase>> m_files;
    QString m_strActiveDataSet;
    QStringList m_recent;
    int m_nRecentCapacity = 25;
    const CRuntimeClass* m_pFileClass = nullptr;
    const CRuntimeClass* m_pStorageClass = nullptr;
    const CRuntimeClass* m_pDataSetClass = nullptr;

private:
    int FileIndex(const QString& file) const;
};

QString PackName(const QString& file, const QString& storage, const QString& dataSet);

} // namespace Kinetics
