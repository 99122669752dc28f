// A kinetics (".kin") or enzyme (".ENZ") file in memory: its path, its modified and single-file
// target flags, the save count, and its data storages, which it owns.
//
// Root storage as written: "Orvexa SW Version" (stream "Version": the float 0.1), "NumberofSaved"
// (the save count), "DataStgHdrInfo" (the count N) and "DataStg1" ... "DataStg<N>"; the document
// writes "Contents", "Version" and an enzyme file's "FileTypeStream" beside them. Reading takes
// the storages of positions 1 to N only and changes nothing unless the whole file was read.
#pragma once

#include "Spectro/Kinetics/Files/Data/KineFileVersion.h"
#include "Spectro/Kinetics/Files/Data/KineStorage.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace Kinetics {

class CMMFileBase : public CObject {
    DECLARE_DYNAMIC(CMMFileBase)
public:
    ~CMMFileBase() override;

    QString GetName() const { return m_strName; }
    void SetName(const QString& name) { m_strName = name; }
    int GetModifiedFlag() const { return m_nModified; }
    void SetModifiedFlag(int flag) { m_nModified = flag; }
    int GetTargetFlag() const { return m_nTarget; }
    void SetTargetFlag(int flag) { m_nTarget = flag; }
    float GetSoftwareVersion() const { return m_fSoftwareVersion; }
    int GetSaveCount() const { return m_nSaveCount; }
    void SetSaveCount(int count) { m_nSaveCount = count; }

    // FALSE, nothing changed, unless the storage class derives from CMMStorageBase and the
    // data-set class from CKineDataBase (both able to make objects). A new file's save count is 1.
    BOOL SetClasses(const CRuntimeClass* storageClass, const CRuntimeClass* dataSetClass, BOOL newFile);
    const CRuntimeClass* GetStorageClass() const { return m_pStorageClass; }
    const CRuntimeClass* GetDataSetClass() const { return m_pDataSetClass; }

    // Reads the file's storages from its root; throws on any failure, leaving the object as it was.
    virtual void Load(IStorage* root, CKineVersionCB* version);
    virtual void Save(IStorage* root);
    // Reads a whole file by path (with its version record); FALSE when it cannot be opened or read.
    BOOL LoadFromFile(const QString& path);
    // The storage count in its stream (m_nStorageCount).
    virtual void LoadHeader(const QString& streamName, IStorage* root);
    virtual void SaveHeader(const QString& streamName, IStorage* root);
    // After a load merged storages in: storages of equal names get distinct ones.
    virtual void OnLoaded() { RenameDuplicateStorages(); }

    int GetStorageCount() const { return int(m_storages.size()); }
    CMMStorageBase* GetStorage(int index) const;
    void GetStorageNames(QStringList& names) const;
    CMMStorageBase* FindStorage(const QString& name, int* index = nullptr) const;
    CKineDataBase* FindDataSet(const QString& storageName, const QString& dataSetName) const;
    void AddStorage(std::unique_ptr<CMMStorageBase> storage);
    std::unique_ptr<CMMStorageBase> TakeStorage(int index);
    // The storages from position `from` on leave the file (a load that is taken back).
    void RemoveStoragesFrom(int from);

    // The name itself when no storage has it, else the name with "_1", "_2", ... that none has.
    void MakeUniqueStorageName(QString& name) const;
    void RenameDuplicateStorages();

protected:
    CMMFileBase() = default;

    QString m_strName;
    float m_fSoftwareVersion = 0.1f;
    qint32 m_nSaveCount = 0;
    qint32 m_nStorageCount = 0;
    const CRuntimeClass* m_pStorageClass = nullptr;
    const CRuntimeClass* m_pDataSetClass = nullptr;
    int m_nModified = 1;
    int m_nTarget = 0;

private:
    std::vector<std::unique_ptr<CMMStorageBase>> m_storages;
};

class CTmcFileBase : public CMMFileBase {
    DECLARE_DYNCREATE(CTmcFileBase)
};

// Enzyme file types as stored.
enum EnzymeFileType : qint32 { EnzymeFileMichaelisMenten = 1, EnzymeFileInhibitor = 2, EnzymeFileHill = 3 };

class CEnzFileBase : public CMMFileBase {
    DECLARE_DYNCREATE(CEnzFileBase)
public:
    // The type stored in the file at path; throws CFileException when the file or the stream
    // cannot be read.
    static void ReadFileType(const QString& path, qint32& type);
    static void WriteFileType(IStorage* root, qint32 type);
};

// The document's own elements of a kinetics or enzyme file: the version storage (and an enzyme
// file's type) before the file object's part, "Contents" after it.
void WriteFileHeader(IStorage* root, qint32 enzymeFileType = 0);
void WriteContents(IStorage* root);
// The version record of an opened file; throws CFileException (invalid file) when it is missing.
CKineFileVersion ReadFileVersion(IStorage* root);

} // namespace Kinetics
