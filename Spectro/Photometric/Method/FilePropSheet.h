// "File Properties" of a photometric document: the file's properties on three pages ("File
// Summary", "History", "Method"). The user edits the title, the analyst, the comments and the file
// name under the rules of GLP and security mode; the sheet works on copies and the document takes
// the values back after OK (SaveToFileProperties, GetPageValue, IsModified).
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Spectro/Photometric/Method/FileProperties.h"

#include <QPointer>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;

namespace Spectrum {
class CMethod;
class CTEVBrowseFileEdit;
} // namespace Spectrum

namespace Photometric {

// The sheet's result when the method page cannot show the method text (neither OK nor Cancel).
inline constexpr int kFilePropSheetClosed = 3;

class CFileSummaryDlg : public CCSHelpPPG {
    Q_OBJECT
public:
    CFileSummaryDlg();

    // GLP mode, security mode, new file, focus on the analyst.
    void SetFlags(int glpMode, int securityMode, int newFile, BYTE focusAnalyst);

    QLineEdit* fileNameEdit() const;
    QLineEdit* titleEdit() const { return m_title; }
    QLineEdit* analystEdit() const { return m_analyst; }
    QLineEdit* companyEdit() const { return m_company; }
    QPlainTextEdit* commentsEdit() const { return m_comments; }
    QLabel* glpLabel() const { return m_glp; }
    Spectrum::CTEVBrowseFileEdit* browseEdit() const { return m_fileName; }

    QString m_strTitle;
    QString m_strCompany;
    QString m_strComments;
    QString m_strAnalyst;
    QString m_strSoftwareName;
    QString m_strVersion;
    QString m_strMode;
    QString m_strInstrumentName;
    QString m_strInstrumentType;
    QString m_strDateTime;
    QString m_strInstrumentInfo;
    QString m_strFileName;     // the offered name; the accepted one after the page is left
    QString m_strDocumentPath; // the document's current path
    int m_nFileKind = -1;
    BOOL m_bMayOverwrite = FALSE;
    BOOL m_bOverwriteConfirmed = FALSE;
    BOOL m_bPropertiesChanged = FALSE;

protected:
    BOOL OnInitDialog() override;
    // The file name's checks; FALSE keeps the page.
    BOOL OnKillActive() override;

private:
    // The extension the file kind needs; a kind of no extension of its own becomes kind 0.
    QString requiredExtension(UINT& warning);
    void message(const QString& text, UINT id, UINT style) const;
    int ask(const QString& text, UINT id) const;

    int m_nGlpMode = 0;
    int m_nSecurityMode = 0;
    int m_nNewFile = 1;
    BYTE m_bFocusAnalyst = 0;
    Spectrum::CTEVBrowseFileEdit* m_fileName;
    QLineEdit* m_title;
    QLineEdit* m_analyst;
    QLineEdit* m_company;
    QPlainTextEdit* m_comments;
    QLabel* m_glp;
    QLabel* m_software;
    QLabel* m_version;
    QLabel* m_mode;
    QLineEdit* m_dateTime;
    QLineEdit* m_instrumentName;
    QLineEdit* m_instrumentType;
    QPlainTextEdit* m_model;
};

class CFileHistoryPpg : public CCSHelpPPG {
    Q_OBJECT
public:
    CFileHistoryPpg();

    void SetHistory(const CFilePropHistory& history) { m_history = history; }
    void GetHistory(CFilePropHistory& target) const { target = m_history; }
    // Stored, not used (GLP mode, security mode, new file).
    void SetModes(int glpMode, int securityMode, int newFile);
    QTreeWidget* list() const { return m_list; }

protected:
    BOOL OnInitDialog() override;

private:
    CFilePropHistory m_history;
    int m_modes[3] = {1, 1, 1};
    QTreeWidget* m_list;
};

class CFileMethodPropertyPage : public CCSHelpPPG {
    Q_OBJECT
public:
    CFileMethodPropertyPage();
    ~CFileMethodPropertyPage() override;

    void SetMethodControl(Spectrum::CMethod* control) { m_documentControl = control; }
    // The page's own method text control (null until the page opens).
    Spectrum::CMethod* methodText() const { return m_method; }

protected:
    BOOL OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void closeSheet();

    QPointer<Spectrum::CMethod> m_documentControl;
    Spectrum::CMethod* m_method = nullptr; // owned
    QLabel* m_placeholder;
};

class CFilePropSheet : public CCSHelpPSheet {
    Q_OBJECT
public:
    explicit CFilePropSheet(UINT captionId, QWidget* parent = nullptr, UINT selectPage = 0);
    ~CFilePropSheet() override;

    // The record's texts into the summary page, its history into the history page; the sheet
    // keeps a copy to tell changes by.
    void LoadFromFileProperties(const CFilePropData& record);
    void SetNewFileName(const QString& name) { m_summary.m_strFileName = name; }
    void SetDocumentPath(const QString& path) { m_summary.m_strDocumentPath = path; }
    void SetDocumentFlag(BOOL propertiesChanged) { m_summary.m_bPropertiesChanged = propertiesChanged; }
    void SetOpenMode(int fileKind) { m_summary.m_nFileKind = fileKind; }
    void SetEditLock(BOOL mayOverwrite) { m_summary.m_bMayOverwrite = mayOverwrite; }
    void SetPageValue(int overwriteConfirmed) { m_summary.m_bOverwriteConfirmed = overwriteConfirmed; }
    int GetPageValue() const { return m_summary.m_bOverwriteConfirmed; }
    void SetMethodControl(Spectrum::CMethod* control) { m_method.SetMethodControl(control); }
    void SetDataSetInfo(int glpMode, int securityMode, int newFile, BYTE focusAnalyst);

    // Title, company, analyst, comments, the file name as the path, and the history.
    void SaveToFileProperties(CFilePropData& record) const;
    // The title, company, analyst or comments differ from the record loaded (case counts); the
    // file name does not count.
    bool IsModified() const;

    CFileSummaryDlg& SummaryPage() { return m_summary; }
    CFileHistoryPpg& HistoryPage() { return m_historyPage; }
    CFileMethodPropertyPage& MethodPage() { return m_method; }

private:
    CFileSummaryDlg m_summary;
    CFileHistoryPpg m_historyPage;
    CFileMethodPropertyPage m_method;
    CFilePropData m_loaded;
    int m_nGlpMode = 0;
    int m_nSecurityMode = 0;
    int m_nNewFile = 1;
};

} // namespace Photometric
