// CStoreDataNameDlg "New Data Set": the file, storage and data-set names under which new data are
// stored, with the analyst and comments. The caller fills the fields, gives the manager the names
// refer to and (through SetDocument) the document's GLP mode and security store, runs the dialog
// and reads the names back after OK. Which names may be typed follows from the two switches and
// whether a file name is given; OK checks them by the rule of the file control that is enabled.
#pragma once

#include "Common/TevUI/CSHelp.h"

#include <QString>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
struct ITEVSecurityStore;

namespace Spectrum {
class CDateTimeToolBar;
}

namespace Kinetics {

class CMMMemManager;
class CTEVBrowseFileEdit;

class CStoreDataNameDlg : public CCSHelpDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 23222,
        IDC_DATA_SET = 1005,
        IDC_ANALYST = 1006,
        IDC_COMMENTS = 1007,
        IDC_TOOLBAR_PLACE = 1009,
        IDC_FILE = 1012,
        IDC_STORAGE = 1013,
        IDC_FILE_COMBO = 1017,
    };

    explicit CStoreDataNameDlg(QWidget* parent = nullptr);

    // The document's GLP mode and security store (null: no one to ask for the analyst).
    void SetDocument(BOOL glpMode, ITEVSecurityStore* securityStore);

    QString m_strDataSet;
    QString m_strStorage;
    QString m_strAnalyst;
    QString m_strComments;
    QString m_strComboFile;
    const CMMMemManager* m_pManager = nullptr;
    // Nonzero keeps the data-set name as given.
    BOOL m_bFixedDataSet = FALSE;
    // In: the file of the data. Out: the full file name to store into.
    QString m_strFileName;
    // Forced on a new file's name.
    QString m_strDefExt = QStringLiteral("KIN");
    // Nonzero offers the loaded files in place of a free file name.
    BOOL m_bChooseFile = FALSE;

    QComboBox* fileCombo() const { return m_fileCombo; }
    CTEVBrowseFileEdit* fileEdit() const { return m_fileEdit; }
    QLineEdit* storageEdit() const { return m_storage; }
    QLineEdit* dataSetEdit() const { return m_dataSet; }
    QLineEdit* analystEdit() const { return m_analyst; }
    QPlainTextEdit* commentsEdit() const { return m_comments; }
    Spectrum::CDateTimeToolBar* dateTimeBar() const { return m_dateTimeBar; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    void OnOK() override;

private:
    // The three rules; false after a refusal (or, for a loaded file with a new storage and a
    // fixed data set, without one).
    bool checkFixedFile();
    bool checkNewFile();
    bool checkLoadedFile();
    bool refuse(const char* text, QWidget* focus);

    bool m_bHasDocument = false;
    BOOL m_bDocumentGLP = FALSE;
    ITEVSecurityStore* m_pSecurityStore = nullptr;
    BOOL m_bGLPMode = FALSE;
    QString m_strInitialFile;
    QComboBox* m_fileCombo;
    CTEVBrowseFileEdit* m_fileEdit;
    QLineEdit* m_storage;
    QLineEdit* m_dataSet;
    QLineEdit* m_analyst;
    QPlainTextEdit* m_comments;
    Spectrum::CDateTimeToolBar* m_dateTimeBar = nullptr;
};

} // namespace Kinetics
