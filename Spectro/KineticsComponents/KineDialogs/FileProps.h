// CKuiFileProps: the properties of the caller's files of one kind (time-course files, or enzyme
// files of one data-set kind): a tree of them, the selected data set's history and summary on
// two tab pages, and delete, rename, show or hide and the single-file option. Every change is
// the caller's to make; the dialog mirrors the answers in its tree.
#pragma once

#include "Common/TevUI/TabbedDlg.h"
#include "Spectro/KineticsComponents/KineDialogs/KineDialogs.h"
#include "Spectro/KineticsComponents/KineDialogs/TabPages.h"
#include "Spectro/ModuleFramework/HistoryEvent.h"
#include "Spectro/ModuleFramework/ReportItemWrappers.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace Spectrum {
class CDataNav;
}

class CKuiFilePropsDlg;

class ORVEXA_EXPORT CKuiFileProps {
public:
    explicit CKuiFileProps(CKuiFilePropsCB& callback);
    // A copy holds the same callback; it runs no dialog of the original's.
    CKuiFileProps(const CKuiFileProps& other);
    CKuiFileProps& operator=(const CKuiFileProps&) = delete;
    virtual ~CKuiFileProps();

    // Runs the dialog; IDCANCEL (its one closing button), also when a callback threw.
    int DoModal(QWidget* parent = nullptr);
    // While the dialog runs: the events into its history control, true; otherwise false.
    bool SetHistoryEvent(const Spectrum::CHistoryEventArray& events);
    CKuiFilePropsDlg* runningDialog() const { return m_pDialog; }

private:
    CKuiFilePropsCB& m_callback;
    CKuiFilePropsDlg* m_pDialog = nullptr;
};

class ORVEXA_EXPORT CKuiFilePropsDlg : public CTabbedDlg {
    Q_OBJECT
public:
    class HistoryPage : public KineDialogs::COcxTabPage<Spectrum::CHistory> {
    public:
        using COcxTabPage::COcxTabPage;
    };
    class SummaryPage : public KineDialogs::CRichTabPage {
    public:
        using CRichTabPage::CRichTabPage;
    };

    CKuiFilePropsDlg(CKuiFileProps& owner, CKuiFilePropsCB& callback, QWidget* parent = nullptr);
    ~CKuiFilePropsDlg() override;

    // The file type of the radio buttons and the list (0; 1 to 3; -1 for none).
    static int FileTypeOf(int radio, int enzymeKind);
    void SelectFileType(int type);
    void OnItemSelectedEx(const QString& name);
    void OnAskIncludeItemEx(const QString& name, BOOL* include);
    void OnDelete();
    void OnRename();
    void OnShowHide();
    void OnSingleFile();
    void OnMakeSingleFile();

    QString m_strSelected;
    int m_nFileType = -1;
    int m_nRadio = 0;
    int m_nEnzymeKind = 0;
    int m_nSingleFile = 0;
    bool failed() const { return m_bFailed; }

    Spectrum::CDataNav* tree() const { return m_tree; }
    HistoryPage& historyPage() { return m_history; }
    SummaryPage& summaryPage() { return m_summary; }
    QPushButton* button(int id) const;

protected:
    bool CreatePages() override;
    bool CreateTabs() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    void OnCancel() override;
    void Layout(int dx, int dy) override;

private:
    template <class Step> void guarded(Step&& step);
    void RefillTree();
    void UpdateButtons();
    void OnTypeControls();

    CKuiFileProps& m_owner;
    CKuiFilePropsCB& m_callback;
    bool m_bFailed = false;
    Spectrum::CDataNav* m_tree;
    HistoryPage m_history;
    SummaryPage m_summary;
    QLabel* m_typeLabel;
    QRadioButton* m_timeScan;
    QRadioButton* m_enzyme;
    QComboBox* m_kind;
    QCheckBox* m_single;
    QPushButton* m_makeSingle;
    QLabel* m_path;
    QPushButton* m_delete;
    QPushButton* m_rename;
    QPushButton* m_showHide;
    QPushButton* m_close;
};
