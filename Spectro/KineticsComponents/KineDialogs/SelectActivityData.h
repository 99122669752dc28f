// CKuiSelectActivityData: the dialog in which the user picks the time-course data set whose
// activity goes into an enzyme data set, with the substrate (or inhibitor) concentration it
// belongs to. The tree lists the caller's data sets; two tab pages show the selected one's
// activity information and measuring method, each filled once per data set by the caller.
#pragma once

#include "Common/TevUI/TabbedDlg.h"
#include "Spectro/KineticsComponents/KineDialogs/KineDialogs.h"
#include "Spectro/KineticsComponents/KineDialogs/TabPages.h"
#include "Spectro/ModuleFramework/Method.h"

class CIntlEdit;
class QLabel;
class QPushButton;

namespace Spectrum {
class CDataNav;
}

class CKuiSelectActivityDataDlg;

class ORVEXA_EXPORT CKuiSelectActivityData {
public:
    CKuiSelectActivityData(CKuiSelectActivityDataCB& callback, bool inhibitor);
    // A copy holds the same callback and answers; it runs no dialog of the original's.
    CKuiSelectActivityData(const CKuiSelectActivityData& other);
    CKuiSelectActivityData& operator=(const CKuiSelectActivityData&) = delete;
    virtual ~CKuiSelectActivityData();

    // Runs the dialog: IDOK (the name and concentration are kept) or IDCANCEL, also when a
    // callback threw (the earlier answers stay then).
    int DoModal(QWidget* parent = nullptr);
    QString GetDSN() const { return m_strDSN; }
    double GetConcentration() const { return m_dConcentration; }
    // While the dialog runs: a paragraph into its method view, 1; otherwise 0.
    int AddParagraph(const QString& caption, const VARIANT& text);
    // The running dialog (null when none runs).
    CKuiSelectActivityDataDlg* runningDialog() const { return m_pDialog; }

private:
    CKuiSelectActivityDataCB& m_callback;
    CKuiSelectActivityDataDlg* m_pDialog = nullptr;
    QString m_strDSN;
    double m_dConcentration = 1.0;
    bool m_bInhibitor;
};

class ORVEXA_EXPORT CKuiSelectActivityDataDlg : public CTabbedDlg {
    Q_OBJECT
public:
    class ActivityPage : public KineDialogs::CRichTabPage {
    public:
        using CRichTabPage::CRichTabPage;
    };
    class MethodPage : public KineDialogs::COcxTabPage<Spectrum::CMethod> {
    public:
        using COcxTabPage::COcxTabPage;
    };

    CKuiSelectActivityDataDlg(CKuiSelectActivityData& owner, CKuiSelectActivityDataCB& callback,
                              bool inhibitor, QWidget* parent = nullptr);
    ~CKuiSelectActivityDataDlg() override;

    void OnItemSelectedEx(const QString& name);
    void OnAskIncludeItemEx(const QString& name, BOOL* include);

    QString m_strSelected;
    double m_dConcentration = 1.0;
    // A callback threw: the dialog ended with IDCANCEL.
    bool failed() const { return m_bFailed; }

    Spectrum::CDataNav* tree() const { return m_tree; }
    ActivityPage& activityPage() { return m_activity; }
    MethodPage& methodPage() { return m_method; }
    QPushButton* okButton() const { return m_ok; }
    CIntlEdit* concentrationEdit() const { return m_edit; }
    QLabel* concentrationLabel() const { return m_label; }

protected:
    bool CreatePages() override;
    bool CreateTabs() override;
    bool InitTabs(CIndexCtrl& strip) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    void OnOK() override;
    void Layout(int dx, int dy) override;

private:
    // Runs a step that calls the caller; an exception ends the dialog with IDCANCEL.
    template <class Step> void guarded(Step&& step);

    CKuiSelectActivityData& m_owner;
    CKuiSelectActivityDataCB& m_callback;
    bool m_bInhibitor;
    bool m_bFailed = false;
    Spectrum::CDataNav* m_tree;
    ActivityPage m_activity;
    MethodPage m_method;
    QLabel* m_label;
    CIntlEdit* m_edit;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
