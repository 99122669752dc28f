// CViewSettings: the document's "Settings" sheet. Its pages, in order: "Misc.", the three report
// link pages "Link(Time)", "Link(Enz)" and "Link(Graph)", "Decimals (Time)", "Decimals (Enz)" and
// the text export page; no Apply and no Help button. The document makes the sheet once and keeps
// it, so that the pages keep their values between showings; the views read the current values
// through its accessors.
//
// CMiscSettings: the "Misc." page: three confirmations and the display format of data-set names,
// under the module's Settings key. CKineTextExport: the shared text export page, kept in the
// module's Settings\TextDelimiter and TextQualifier.
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Common/TevUI/TextExportDlg.h"
#include "Spectro/Kinetics/Document/KineticsDoc.h"
#include "Spectro/ModuleFramework/LinksPage.h"
#include "Spectro/ModuleFramework/MiscSettingsBase.h"

#include <memory>

class QComboBox;

namespace Kinetics {

class CKineticsDoc;
class CDecimalEnzyme;
class CDecimalTimeCrs;

class CMiscSettings : public Spectrum::CMiscSettingsBase {
    Q_OBJECT
public:
    enum : int { IDC_NAME_FORMAT = 1233, IDC_NAME_FORMAT_LABEL = 1234 };

    CMiscSettings();

    // Keeps the document and reads the four values from the registry.
    void SetDocument(CKineticsDoc* document);
    QComboBox* formatList() const { return m_cbFormat; }

    int m_nDataFormat = 0;

    // A shown page starts again from the values it holds (a new snapshot).
    void Refresh();
    void OnOK() override;
    void OnCancel() override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    void load();
    void takeSnapshot();

    CKineticsDoc* m_pDoc = nullptr;
    int m_snapshot[4] = {1, 1, 1, 0};
    QComboBox* m_cbFormat = nullptr;
};

class CKineTextExport : public CTextExportDlg {
    Q_OBJECT
public:
    CKineTextExport(char delimiter = '\t', char qualifier = '"', QWidget* parent = nullptr);

    // The stored characters ("," and the double quote when nothing is stored; a stored empty text
    // is a blank), and storing them as one-character texts.
    void LoadSettings();
    void SaveSettings();

    BOOL OnKillActive() override;
    void OnOK() override;

protected:
    BOOL OnInitDialog() override;
};

class CViewSettings : public CCSHelpPSheet, public CKineSettingsSheet {
    Q_OBJECT
public:
    explicit CViewSettings(UINT captionId, QWidget* parent = nullptr, UINT selectPage = 0);
    ~CViewSettings() override;

    void BuildPages(CKineticsDoc* document);

    int GetDataSetNameFormat() const;
    // FALSE for a negative count or without the page; at most as many values as the page has.
    BOOL GetTimeDecimals(int count, int* out) const override;
    BOOL SetTimeDecimals(int count, const int* in);
    BOOL GetSavedTimeDecimals(int count, int* out) const;
    BOOL GetEnzymeDecimals(int count, int* out) const;
    BOOL SetEnzymeDecimals(int count, const int* in);
    BOOL GetSavedEnzymeDecimals(int count, int* out) const;
    // The link pages' rows; packed names are shown in the "Misc." page's format (" " stays).
    void SetTimeLinks(const QStringList& descriptions, const QStringList& names);
    void SetEnzymeLinks(const QStringList& descriptions, const QStringList& names);
    void SetGraphLinks(const QStringList& descriptions, const QStringList& names);
    void SnapshotDecimals();
    // Before a showing: pages shown before show the values they now hold.
    void RefreshPages();
    BOOL IsDecimalsModified() const;
    void SetDecimalsModified(BOOL modified);

    CMiscSettings* miscPage() const { return m_pMisc.get(); }
    Spectrum::CLinksPPG* timeLinksPage() const { return m_pTimeLinks.get(); }
    Spectrum::CLinksPPG* enzymeLinksPage() const { return m_pEnzymeLinks.get(); }
    Spectrum::CLinksPPG* graphLinksPage() const { return m_pGraphLinks.get(); }
    CDecimalTimeCrs* timeDecimalsPage() const { return m_pTimeDecimals.get(); }
    CDecimalEnzyme* enzymeDecimalsPage() const { return m_pEnzymeDecimals.get(); }
    CKineTextExport* textExportPage() const { return m_pTextExport.get(); }

private:
    QStringList displayNames(const QStringList& names) const;

    std::unique_ptr<Spectrum::CLinksPPG> m_pTimeLinks, m_pEnzymeLinks, m_pGraphLinks;
    std::unique_ptr<CMiscSettings> m_pMisc;
    std::unique_ptr<CDecimalEnzyme> m_pEnzymeDecimals;
    std::unique_ptr<CDecimalTimeCrs> m_pTimeDecimals;
    std::unique_ptr<CKineTextExport> m_pTextExport;
};

} // namespace Kinetics
