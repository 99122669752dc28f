// CDataSaveWiz: the Save Wizard that asks where the cells of a finished time course go: one
// kinetics file per cell, one storage per cell in one file, or one file with one storage; it takes
// the analyst and comments and checks the names against the files the time-course manager holds
// and against the disk. It creates nothing: after Finish the caller reads, for each cell, the file
// and storage to store it under (GetTargetName).
//
// Pages: "Save in File or Storage" (outside single-file mode with two or more cells), "Set Single
// File Target " (single-file mode without a usable target) and "New Data Set" (always, last).
#pragma once

#include "Common/TevUI/CSHelp.h"

#include <QStringList>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QCheckBox;

namespace Spectrum {
class CDateTimeToolBar;
}

namespace Kinetics {

class CBaseFileManager;
class CDataSaveWiz;
class CTEVBrowseFileEdit;

// The pages' base: Finish on the last page, Next on the others, Back but on the first.
class CWizBasePropPage : public CCSHelpPPG {
    Q_OBJECT
public:
    CWizBasePropPage(CDataSaveWiz* sheet, UINT templateId);
    BOOL OnSetActive() override;

protected:
    CDataSaveWiz* m_pSheet;
};

class CFileOrStorage : public CWizBasePropPage {
    Q_OBJECT
public:
    explicit CFileOrStorage(CDataSaveWiz* sheet);
    // The choice goes to the sheet (SetFileOrStorage).
    BOOL OnKillActive() override;

    int m_nChoice = 0; // 0 each cell as a file, 1 as a storage

protected:
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    QRadioButton* m_asFile;
    QRadioButton* m_asStorage;
};

class CCreateOrSelect : public CWizBasePropPage {
    Q_OBJECT
public:
    explicit CCreateOrSelect(CDataSaveWiz* sheet);
    // The choice and the single-target box go to the sheet.
    BOOL OnKillActive() override;

    int m_nFilesInMemory = 0;
    BOOL m_bSingleTarget = FALSE;
    int m_nChoice = 1; // 0 select an existing file, 1 create a new one

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    QRadioButton* m_select;
    QRadioButton* m_create;
    QCheckBox* m_target;
};

class CMultiFileorStorage : public CWizBasePropPage {
    Q_OBJECT
public:
    explicit CMultiFileorStorage(CDataSaveWiz* sheet);
    ~CMultiFileorStorage() override;

    void Initialize(int cells, BOOL manipulated, BOOL singleFileMode, const QString& targetName,
                    const QStringList& filesInMemory, BOOL glpMode, const QString& analyst,
                    CBaseFileManager* manager);
    // FALSE, both names untouched, for a cell index not below the cell count.
    BOOL GetTargetName(int cell, QString& file, QString& storage) const;

    BOOL OnSetActive() override;
    // The entries are read and checked at Finish; leaving the page backwards keeps them as typed.
    BOOL OnKillActive() override { return TRUE; }
    BOOL OnWizardFinish() override;

    CTEVBrowseFileEdit* fileEdit() const { return m_fileEdit; }
    QComboBox* fileCombo() const { return m_fileCombo; }
    Spectrum::CDateTimeToolBar* dateTimeBar() const { return m_dateTimeBar; }

    QString m_strAnalyst, m_strComments, m_strDataSetName, m_strFileLabel, m_strStorageLabel;
    QString m_strStorageName, m_strNotice, m_strComboSelection, m_strDefaultFileName, m_strFileName;
    QStringList m_filesInMemory;
    CBaseFileManager* m_pManager = nullptr; // not owned
    int m_nSaveKind = 0;
    int m_bSelectExisting = 0;
    BOOL m_bManipulated = FALSE;
    BOOL m_bSingleFileMode = FALSE;
    int m_nCells = 0;
    BOOL m_bFixedTarget = FALSE;
    BOOL m_bGLPMode = FALSE;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    void UpdateControls();
    void OnDateTime(UINT command);
    // TRUE when the file (cell 0's target) may be written: absent from the disk, or its
    // overwriting allowed; see the class comment.
    BOOL CheckOverwrite(const QString& file);
    BOOL Refuse(UINT id, const QString& file = {}, const QString& storage = {});

    QLineEdit* m_analystEdit;
    QPlainTextEdit* m_commentsEdit;
    QLineEdit* m_dataSetEdit;
    QComboBox* m_fileCombo;
    QLabel* m_fileLabel;
    QLabel* m_storageLabel;
    QLineEdit* m_storageEdit;
    QLabel* m_notice;
    CTEVBrowseFileEdit* m_fileEdit;
    Spectrum::CDateTimeToolBar* m_dateTimeBar = nullptr;
};

class CDataSaveWiz : public CCSHelpPSheet {
    Q_OBJECT
public:
    enum SaveKind : int { FilePerCell = 0, StoragePerCell = 1, OneFileOneStorage = 2 };

    explicit CDataSaveWiz(const QString& caption, QWidget* parent = nullptr, UINT selectPage = 0);
    ~CDataSaveWiz() override;

    // Makes the pages for the run; FALSE when one could not be made.
    BOOL Initialize(int cells, BOOL manipulated, BOOL singleFileMode, const QString& targetName,
                    const QStringList& filesInMemory, BOOL glpMode, const QString& analyst,
                    CBaseFileManager* manager);
    void GetAnalyst(QString& analyst) const;
    void GetComments(QString& comments) const;
    BOOL GetTargetName(int cell, QString& file, QString& storage) const;
    void SetCreateOrSelect(BOOL selectExisting);
    void SetFileOrStorage(BOOL eachAsFile);

    int GetCellCount() const { return m_nCells; }
    BOOL IsSelectExisting() const { return m_bSelectExisting; }
    int GetSaveKind() const { return m_nSaveKind; }
    BOOL GetSingleTarget() const { return m_bSingleTarget; }
    void SetSingleTarget(BOOL on) { m_bSingleTarget = on; }

    CFileOrStorage* fileOrStoragePage() const { return m_pFileOrStorage.get(); }
    CCreateOrSelect* createOrSelectPage() const { return m_pCreateOrSelect.get(); }
    CMultiFileorStorage* lastPage() const { return m_pMultiFile.get(); }

private:
    std::unique_ptr<CFileOrStorage> m_pFileOrStorage;
    std::unique_ptr<CCreateOrSelect> m_pCreateOrSelect;
    std::unique_ptr<CMultiFileorStorage> m_pMultiFile;
    int m_nCells = 0;
    BOOL m_bSelectExisting = FALSE;
    int m_nSaveKind = 0;
    BOOL m_bSingleTarget = FALSE;
};

} // namespace Kinetics
