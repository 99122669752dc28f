// CKuiNewDataset: the wizard with which the kinetics module names a new enzyme data set (file,
// storage, data set, analyst, comments) and, for inhibitor and Hill data sets, says where Km and
// Vmax come from and one setting of the kind. It checks the names against the files the caller's
// managers hold and creates nothing: after Finish (DoModal answers ID_WIZFINISH) the caller reads
// the accessors. Which manager is asked what: the analyst, whether it is required, Km and Vmax and
// the data tree go to the Michaelis-Menten manager; the active file and the existence of an
// existing file and storage to the target manager; the duplicate-file test to all three kinds.
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Spectro/KineticsComponents/KineDialogs/KineDialogs.h"

#include <QPointer>

#include <map>
#include <memory>

class CIntlEdit;
class CListCtrlEx;
class QComboBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace Spectrum {
class CDataNav;
class CDateTimeToolBar;
class CTEVBrowseFileEdit;
} // namespace Spectrum

class CKuiNewDataset;

// The base of the wizard's pages: Back never validates the page it leaves; Finish runs the
// page's leaving check.
class ORVEXA_EXPORT CKuiNewDatasetPage : public CCSHelpPPG {
    Q_OBJECT
public:
    CKuiNewDatasetPage(UINT templateId, CKuiNewDataset* sheet, CKuiNewDatasetCB& callback);

    BOOL OnSetActive() override;
    int OnWizardBack() override;
    BOOL OnKillActive() override;
    BOOL OnWizardFinish() override;

protected:
    // The leaving check after the going-back test (the base: the page's data exchange).
    virtual BOOL CheckPage();

    CKuiNewDataset* m_pSheet;
    CKuiNewDatasetCB& m_callback; // the Michaelis-Menten manager
    bool m_bGoingBack = false;
};

class ORVEXA_EXPORT CKuiNewDatasetInfoPage : public CKuiNewDatasetPage {
    Q_OBJECT
public:
    CKuiNewDatasetInfoPage(CKuiNewDataset* sheet, CKuiNewDatasetCB& mm, CKuiNewDatasetCB& inhibitor,
                           CKuiNewDatasetCB& hill, CKuiNewDatasetCB& target);
    ~CKuiNewDatasetInfoPage() override;

    // The file name check: an empty title 32773, a reserved character 32774, a missing folder
    // made on request (32776; 32775 when that fails); a bare name goes into the current folder.
    // May rewrite m_strFile; false after a message.
    bool CheckFileName();

    Spectrum::CTEVBrowseFileEdit* fileEdit() const { return m_fileEdit; }
    Spectrum::CDateTimeToolBar* dateTimeBar() const { return m_dateTimeBar; }

    QString m_strFile, m_strStorage, m_strDataset, m_strAnalyst, m_strComments;
    bool m_bCreateNewFile = true;
    bool m_bAnalystRequired = false;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    BOOL CheckPage() override;

private:
    void onDateTime(UINT command);

    CKuiNewDatasetCB& m_inhibitor;
    CKuiNewDatasetCB& m_hill;
    CKuiNewDatasetCB& m_target;
    Spectrum::CTEVBrowseFileEdit* m_fileEdit;
    QLineEdit* m_storageEdit;
    QLineEdit* m_datasetEdit;
    QLineEdit* m_analystEdit;
    QPlainTextEdit* m_commentsEdit;
    Spectrum::CDateTimeToolBar* m_dateTimeBar = nullptr;
    QPointer<QWidget> m_lastEdit; // the last of the page's edits that had the focus
};

class ORVEXA_EXPORT CKuiNewDatasetKmVmaxPage : public CKuiNewDatasetPage {
    Q_OBJECT
public:
    struct Fit {
        double km = 0.0, vmax = 0.0, r2 = 0.0;
    };

    CKuiNewDatasetKmVmaxPage(CKuiNewDataset* sheet, CKuiNewDatasetCB& mm, bool inhibitor);
    ~CKuiNewDatasetKmVmaxPage() override;

    // The tree's events.
    void OnItemSelectedEx(const QString& name);
    void OnAskIncludeItemEx(const QString& name, BOOL* include);
    // The source combo's choice (0 from a file, 1 typing).
    void OnSourceChanged(int index);

    Spectrum::CDataNav* tree() const { return m_tree; }
    CListCtrlEx* list() const { return m_list; }
    QComboBox* sourceCombo() const { return m_source; }

    bool m_bInhibitor;
    int m_nSource = 0;
    QString m_strSourceDSN;
    double m_dKm = 1.0;
    double m_dVmax = 1.0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    void RefreshList();
    void ShowSourceControls();

    std::map<QByteArray, std::map<int, Fit>> m_results; // by source name, then plot
    QLabel* m_kmLabel = nullptr;
    CIntlEdit* m_kmEdit = nullptr;
    QLabel* m_vmaxLabel;
    CIntlEdit* m_vmaxEdit;
    QComboBox* m_source;
    Spectrum::CDataNav* m_tree;
    CListCtrlEx* m_list;
};

class ORVEXA_EXPORT CKuiNewDatasetInhPage : public CKuiNewDatasetPage {
    Q_OBJECT
public:
    CKuiNewDatasetInhPage(CKuiNewDataset* sheet, CKuiNewDatasetCB& mm);
    double m_dConcentration = 1.0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    CIntlEdit* m_edit;
};

class ORVEXA_EXPORT CKuiNewDatasetHillPage : public CKuiNewDatasetPage {
    Q_OBJECT
public:
    CKuiNewDatasetHillPage(CKuiNewDataset* sheet, CKuiNewDatasetCB& mm);
    int m_nImportActivity = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    QCheckBox* m_check;
};

class ORVEXA_EXPORT CKuiNewDataset : public CCSHelpPSheet {
    Q_OBJECT
public:
    CKuiNewDataset(kui::DataType type, CKuiNewDatasetCB& mm, CKuiNewDatasetCB& inhibitor,
                   CKuiNewDatasetCB& hill, CKuiNewDatasetCB& target, QWidget* parent = nullptr);
    ~CKuiNewDataset() override;

    QString GetDSN() const;
    QString GetAnalyst() const;
    QString GetComments() const;
    bool CreateNewFile() const;
    int UserEditKmVmax() const;
    int GetUserKmVmax(double& km, double& vmax) const;
    QString GetKmVmaxDSN() const;
    double GetCommonConcentration() const;
    int GetImportActivity() const;

    // The wizard buttons for the page: Finish on the last page, else Next; Back but on the first.
    void UpdateUI(CKuiNewDatasetPage* page);

    kui::DataType type() const { return m_type; }
    CKuiNewDatasetInfoPage* infoPage() const { return m_info.get(); }
    CKuiNewDatasetKmVmaxPage* kmVmaxPage() const { return m_kmVmax.get(); }
    CKuiNewDatasetInhPage* inhibitorPage() const { return m_inhibitorPage.get(); }
    CKuiNewDatasetHillPage* hillPage() const { return m_hillPage.get(); }

    // Hill only: typing Km and Vmax removes the import page, a file source puts it back.
    void OnUserEditKmVmax(int typing);

protected:
    BOOL OnInitDialog() override;

private:
    kui::DataType m_type;
    std::unique_ptr<CKuiNewDatasetInfoPage> m_info;
    std::unique_ptr<CKuiNewDatasetKmVmaxPage> m_kmVmax;
    std::unique_ptr<CKuiNewDatasetInhPage> m_inhibitorPage;
    std::unique_ptr<CKuiNewDatasetHillPage> m_hillPage;
};
