// CBaseFileManager: links a data-set manager to the files on disk. It loads one kinetics or
// enzyme file from an open compound file into the manager (merging it into the single target file
// while all data go to one file), writes one file object back, keeps the files' modified state,
// and turns every removal, rename and load into notifications (the virtuals the time-course and
// enzyme file managers supply) for the document's views and hosted controls.
//
// The questions and notices of a load and the setting that switches the conversion notice off go
// through the owner (the document).
#pragma once

#include "Spectro/Kinetics/Files/Data/GraphManager.h"

#include <QDateTime>

#include <functional>

namespace Kinetics {

class CFileManagerOwner {
public:
    virtual ~CFileManagerOwner();
    // A Yes/No question (text of string id); IDYES or IDNO.
    virtual int AskYesNo(UINT id, const QString& text) = 0;
    virtual void ShowMessage(UINT id, const QString& text) = 0;
    // The notice that an older file is kept under a new name, with a box that asks not to show it
    // again; true when the box was ticked.
    virtual bool ShowConversionNotice(const QString& text) = 0;
    // The module setting "NotifyConverting" (1 unless the user switched the notice off).
    virtual int GetNotifyConverting() = 0;
    virtual void SetNotifyConverting(int value) = 0;
};

class CBaseFileManager : public CMMGraphManagerBase {
public:
    using Clock = std::function<QDateTime()>;
    CBaseFileManager();
    ~CBaseFileManager() override;

    void SetDocument(CFileManagerOwner* owner) { m_pDocument = owner; }
    // The local time that converted files are named by (the current time unless set).
    void SetClock(Clock clock);
    QDateTime Now() const { return m_clock(); }

    // The file being loaded or saved, and the new path while a file is saved under another name.
    void SetCurrentFileName(const QString& path) { m_currentName.m_strFile = path; }
    QString GetCurrentFileName() const { return m_currentName.m_strFile; }
    void SetSecondFileName(const QString& path) { m_secondName.m_strFile = path; }
    QString GetSecondFileName() const { return m_secondName.m_strFile; }

    void SetSingleFileMode(int mode) { m_nSingleFileMode = mode; }
    int GetSingleFileMode() const { return m_nSingleFileMode; }

    // Loads the current file from the opened root. An exception leaves memory as it was before
    // (a file made for the load is removed, a target file loses only the storages this load
    // added) and goes on to the caller.
    void LoadFromStorage(IStorage* root, CKineVersionCB* version);
    // Reads the current file from the opened root into a scratch file object, leaving everything
    // held as it is; throws what the reading throws. A held file is replaced only after this.
    void CheckReadable(IStorage* root, CKineVersionCB* version) const;
    // Writes the current file's object into the root. The modified state is the caller's to clear
    // (MarkFileSaved) once the compound file was committed under its name.
    void SaveToStorage(IStorage* root);

    QString GetFlaggedFileName() const;
    BOOL SetSingleTarget(const QString& file);
    // History "File renamed, original name was ..." for every data set of the old file.
    BOOL AddFileRenamedHistory(const QString& oldFile, const QString& newFile);

    BOOL RemoveDataSet(const QString& packedName) override;
    BOOL RemoveDataSet(const QString& file, const QString& storage, const QString& dataSet) override;
    BOOL RemoveStorage(const QString& file, const QString& storage) override;
    BOOL RemoveFile(const QString& file) override;
    BOOL RenameDataSet(const QString& file, const QString& storage, const QString& dataSet,
                       const QString& newName) override;
    BOOL RenameStorage(const QString& file, const QString& storage, const QString& newName) override;

    virtual BOOL AddHistoryText(const QString& packedName, const QString& text) = 0;
    virtual BOOL RenameFileWithHistory(const QString& oldFile, const QString& newFile, int modified,
                                       int writeHistory);
    virtual void OnDataSetRenamed(const QString& oldName, const QString& newName,
                                  const QString& historyText) = 0;
    // Before the data set leaves memory.
    virtual void OnDataSetRemoved(const QString& packedName) = 0;
    // Once after a removal.
    virtual void OnRemoveFinished() = 0;
    virtual void OnShowHideChanged(const QString& packedName) = 0;
    // path with "_HHMMSS" of the current local time after its base name, and extension (or its own).
    virtual void MakeTimeStampedName(const QString& path, QString& out, const QString& extension = {});
    virtual void OnDataSetLoaded(const QString& packedName) = 0;
    // Right before a file object is written; FALSE leaves the file unwritten.
    virtual BOOL PrepareFileSave(const QString& file) = 0;

protected:
    // The packed names of a file's data sets (of one storage when storage is given).
    QStringList DataSetNamesOf(const QString& file, const QString* storage = nullptr) const;

    int m_nSingleFileMode = 0;
    Spectrum::CKineDataSetName m_currentName;
    Spectrum::CKineDataSetName m_secondName;
    CFileManagerOwner* m_pDocument = nullptr;
    Clock m_clock;
};

// Keeps a manager out of single-file mode for its lifetime.
class CPreventSaveToSingle {
public:
    explicit CPreventSaveToSingle(CBaseFileManager* manager);
    ~CPreventSaveToSingle();
    CPreventSaveToSingle(const CPreventSaveToSingle&) = delete;
    CPreventSaveToSingle& operator=(const CPreventSaveToSingle&) = delete;

private:
    CBaseFileManager* m_pManager;
    int m_nSaved = 0;
};

// The text of id with its "%s" replaced by the argument.
QString FormatKineticsText(UINT id, const QString& argument);

} // namespace Kinetics
