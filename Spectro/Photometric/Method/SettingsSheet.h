// The module's "Settings" sheet: the General page (the tables' decimals and whether a data file's
// window layout is restored), the Text Export page (delimiter and qualifier of every text the
// module exports, kept under the module key's "Text Export") and the print presets' quick-print page.
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Common/TevUI/TextExportDlg.h"
#include "Spectro/ModuleFramework/DialogTextId.h"

#include <QString>

class CSpinButtonCtrl;
class QCheckBox;
class QLineEdit;

namespace Photometric {

class CPhotoMethodHost;

enum : UINT {
    IDS_SETTINGS_CAPTION = 22519, // "Settings"
    IDD_GENERAL_SETTINGS = 22537,
    IDC_STANDARD_DECIMALS = 5007,
    IDC_STANDARD_DECIMALS_SPIN = 5008,
    IDC_SAMPLE_DECIMALS = 5009,
    IDC_SAMPLE_DECIMALS_SPIN = 5010,
    IDC_RESTORE_LAYOUT = 5022,
    IDC_STANDARD_DECIMALS_LABEL = 5040,
    IDC_SAMPLE_DECIMALS_LABEL = 5041,
    IDC_DECIMALS_GROUP = 5043, // the group box, which has no id of its own in the template
    IDS_GENERAL_CAPTION = Spectrum::dialogTextId(IDD_GENERAL_SETTINGS, 0),
    IDS_DECIMALS_GROUP = Spectrum::dialogTextId(IDD_GENERAL_SETTINGS, IDC_DECIMALS_GROUP),
    IDS_STANDARD_DECIMALS_LABEL = Spectrum::dialogTextId(IDD_GENERAL_SETTINGS, IDC_STANDARD_DECIMALS_LABEL),
    IDS_SAMPLE_DECIMALS_LABEL = Spectrum::dialogTextId(IDD_GENERAL_SETTINGS, IDC_SAMPLE_DECIMALS_LABEL),
    IDS_RESTORE_LAYOUT = Spectrum::dialogTextId(IDD_GENERAL_SETTINGS, IDC_RESTORE_LAYOUT),
    IDS_TEXT_EXPORT_NOT_STORED = 24996,
    // The printable items as the print presets list them: five display names 22980..22984.
    IDS_PRINT_ITEM_FIRST = 22980,
    IDS_PRINT_ITEM_LAST = 22984,
};

class CGeneralSettingsPropPage : public CCSHelpPPG {
    Q_OBJECT
public:
    static constexpr int kMinDecimals = 1;
    static constexpr int kMaxDecimals = 5;

    // Without a document the decimals are 0 and the layout flag is set.
    explicit CGeneralSettingsPropPage(CPhotoMethodHost* document = nullptr);

    // Hands the decimals and the layout flag to the document; the document records an undo step
    // only for a side whose value changed.
    void OnOK() override;

    QLineEdit* standardsEdit() const { return m_editStandards; }
    QLineEdit* samplesEdit() const { return m_editSamples; }
    CSpinButtonCtrl* standardsSpin() const { return m_spinStandards; }
    CSpinButtonCtrl* samplesSpin() const { return m_spinSamples; }
    QCheckBox* restoreLayoutBox() const { return m_checkRestore; }

    int m_nStandardDecimals = 0;
    int m_nSampleDecimals = 0;
    int m_bRestoreLayout = 1;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    CSpinButtonCtrl* m_spinStandards = nullptr;
    CSpinButtonCtrl* m_spinSamples = nullptr;
    QLineEdit* m_editStandards = nullptr;
    QLineEdit* m_editSamples = nullptr;
    QCheckBox* m_checkRestore = nullptr;
    int m_nInitialStandardDecimals = 0;
    int m_nInitialSampleDecimals = 0;
    CPhotoMethodHost* m_pDoc = nullptr;
};

class CPhotoSettingsSheet : public CCSHelpPSheet {
    Q_OBJECT
public:
    // The pages in order: General, Text Export (tab and double quote until the sheet opens and
    // reads the stored characters), then the caller's page when there is one. No Apply, no Help.
    CPhotoSettingsSheet(UINT captionId, CPhotoMethodHost* document, CPropertyPage* thirdPage,
                        QWidget* parent = nullptr, UINT selectPage = 0);

    // Stores the Text Export page's two characters, each as a one-character text (none: an empty
    // one). FALSE when the registry refused them.
    BOOL SaveTextExportSettings();

    CGeneralSettingsPropPage& generalPage() { return m_generalPage; }
    CTextExportDlg& textExportPage() { return m_textExportPage; }

protected:
    // Hands the stored characters to the Text Export page; an empty stored text hands character 0.
    BOOL OnInitDialog() override;

private:
    CGeneralSettingsPropPage m_generalPage;
    CTextExportDlg m_textExportPage{'\t', '"'};
};

// The stored delimiter and qualifier of the module's text exports; "," and a double quote when
// none is stored.
QString GetTextExportDelimiter();
QString GetTextExportQualifier();

// The Settings command: with the print presets' page, offers the module's printable items to the
// presets the first time, shows the sheet modally and, after OK, stores the Text Export settings
// (saying so when the registry refuses them). Nothing is shown without the presets' page. Answers
// the sheet's result, 0 when nothing was shown.
int RunPhotoSettings(CPhotoMethodHost* document);

} // namespace Photometric
