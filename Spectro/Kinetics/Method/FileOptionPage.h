// CFileOptionPPG "File Options": whether measured data are saved automatically to numbered files,
// under which file-name base, with which analyst and comments, and whether a multi-cell run goes
// into one file. Kept in "FileOptionStream". The document hands over, before each showing, an
// analyst that overrides the typed one, whether an analyst is required (GLP) and its file-name
// counter, which restarts when the base changes.
#pragma once

#include "Spectro/ModuleFramework/ModuleBasePropPage.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace Spectrum {
class CDateTimeToolBar;
class CTEVBrowseFileEdit;
} // namespace Spectrum

namespace Kinetics {

class CIncrementCallback;

class CFileOptionPPG : public Spectrum::CModuleBasePropPage {
    Q_OBJECT
public:
    enum : int {
        IDC_ANALYST = 1006,
        IDC_COMMENTS = 1007,
        IDC_TOOLBAR_PLACE = 1009,
        IDC_FILE_NAME = 1099,
        IDC_AUTO_INCREMENT = 1121,
        IDC_SAME_FILE = 1122,
    };
    CFileOptionPPG();
    ~CFileOptionPPG() override;

    BOOL m_bAutoIncrement = FALSE;
    BOOL m_bSameFile = FALSE;
    QString m_strFileNameBase;
    QString m_strAnalyst;
    QString m_strComments;
    // Set by the document, not stored.
    QString m_strAnalystOverride;
    BOOL m_bAnalystRequired = FALSE;
    CIncrementCallback* m_pIncrement = nullptr; // the document's

    // The override when one is set, else the typed analyst.
    QString GetAnalyst() const;
    Spectrum::CTEVBrowseFileEdit* fileNameEdit() const { return m_editFileName; }
    Spectrum::CDateTimeToolBar* dateTimeBar() const { return m_pDateTimeBar; }
    void EnableControls();
    // A command of the date and time bar: inserts into the analyst or the comments while the focus
    // is there.
    void OnCommand(UINT id);

    BOOL OnKillActive() override;
    void OnOK() override;

protected:
    void GetTextTable(QStringList& labels, QStringList& values) override;
    HRESULT InitNewSettings() override;
    void SaveRestoreSettings(BOOL save) override;
    void Serialize(CArchive& ar) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    QCheckBox* m_btnAutoIncrement;
    QCheckBox* m_btnSameFile;
    Spectrum::CTEVBrowseFileEdit* m_editFileName;
    QLineEdit* m_editAnalyst;
    QPlainTextEdit* m_editComments;
    Spectrum::CDateTimeToolBar* m_pDateTimeBar = nullptr;
    struct Snapshot {
        BOOL autoIncrement = FALSE, sameFile = FALSE;
        QString fileNameBase, analyst, comments;
    } m_saved;
};

// The name with the extension "kin" in place of any other.
QString WithKinExtension(const QString& name);

} // namespace Kinetics
