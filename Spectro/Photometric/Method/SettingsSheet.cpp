/*
 * Builds the General page's controls in code, carries the document's decimals and layout flag
 * through them, and keeps the two text export characters in the registry. The two groups are
 * stored at different moments: the General page hands its values to the document from its own
 * OnOK, while the export characters are written after the modal sheet has returned IDOK.
 * RunPhotoSettings joins both, building the sheet inside the print presets' callback so that their
 * page can be added as the third one.
 */
#include "Spectro/Photometric/Method/SettingsSheet.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUI/SpinButton.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/Validation.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/ModuleFramework/PrintPresetsPage.h"
#include "Spectro/Photometric/Method/PhotoMethodHost.h"
#include "Spectro/Photometric/Method/ReportStrings.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <iterator>

namespace Photometric {

namespace {

// These texts are the registry names themselves; with a changed one, settings already stored would
// no longer be found.
const QString kTextExport = QStringLiteral("Text Export");
const QString kDelimiter = QStringLiteral("Delimiter");
const QString kQualifier = QStringLiteral("Qualifier");
const QString kDefaultDelimiter = QStringLiteral(",");
const QString kDefaultQualifier = QStringLiteral("\"");

constexpr UINT kStandardsHelp = 13001;
constexpr UINT kSamplesHelp = 13002;
constexpr UINT kRestoreLayoutHelp = 13003;

// The ids 22980 to 22984 give 22984 - 22980 + 1 = 5 items. RunPhotoSettings walks the display
// names and the item keys with one index, so both must have the same length.
static_assert(kPresetPrintItemCount == IDS_PRINT_ITEM_LAST - IDS_PRINT_ITEM_FIRST + 1);

QString storedText(const QString& name, const QString& defaultValue)
{
    QString value = defaultValue; // also without the module key
    const CTEVModuleRegKey key(CLSID_PhotometricModule);
    key.GetRegistryString(kTextExport, name, value, defaultValue);
    return value;
}

// Only the first character counts, so a stored "ab" gives 'a'. A character outside Latin-1 gives
// 0, just as an empty text does.
char firstCharacter(const QString& text)
{
    return text.isEmpty() ? '\0' : text.at(0).toLatin1();
}

// The way back from firstCharacter: character 0 becomes an empty text, not a text holding a null
// character.
QString oneCharacter(char c)
{
    return c ? QString(QLatin1Char(c)) : QString();
}

} // namespace

// ---- General page ----------------------------------------------------------------------------

CGeneralSettingsPropPage::CGeneralSettingsPropPage(CPhotoMethodHost* document)
    : CCSHelpPPG(IDD_GENERAL_SETTINGS), m_pDoc(document)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    m_psp.dwFlags &= ~PSP_HASHELP;
    if (m_pDoc) {
        m_nStandardDecimals = m_pDoc->GetDecimalPoints(CPhotoMethodHost::StandardsSide);
        m_nSampleDecimals = m_pDoc->GetDecimalPoints(CPhotoMethodHost::SamplesSide);
        m_bRestoreLayout = m_pDoc->GetRestoreLayoutFromFile() ? 1 : 0;
    }
    // The values the page opened with. OnOK passes them along with the edited ones, so that the
    // document can tell whether a side changed.
    m_nInitialStandardDecimals = m_nStandardDecimals;
    m_nInitialSampleDecimals = m_nSampleDecimals;

    setWindowTitle(reportString(IDS_GENERAL_CAPTION));
    setObjectName(QStringLiteral("GeneralSettingsPage"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(reportString(IDS_DECIMALS_GROUP), this);
    TevUtil::SetControlId(group, IDC_DECIMALS_GROUP);
    auto* grid = new QGridLayout(group);
    m_editStandards = new QLineEdit(group);
    m_editSamples = new QLineEdit(group);
    int row = 0;
    // One round for each side's row. The edits exist already because the tuples copy their
    // pointers; the spin members go in by address because the loop creates the buttons and fills
    // them in.
    for (const auto& [edit, editId, labelId, labelTextId, spinId, spin] :
         {std::tuple{m_editStandards, IDC_STANDARD_DECIMALS, IDC_STANDARD_DECIMALS_LABEL,
                     IDS_STANDARD_DECIMALS_LABEL, IDC_STANDARD_DECIMALS_SPIN, &m_spinStandards},
          std::tuple{m_editSamples, IDC_SAMPLE_DECIMALS, IDC_SAMPLE_DECIMALS_LABEL, IDS_SAMPLE_DECIMALS_LABEL,
                     IDC_SAMPLE_DECIMALS_SPIN, &m_spinSamples}}) {
        TevUtil::SetControlId(edit, int(editId));
        edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
        auto* label = new QLabel(reportString(labelTextId), group);
        TevUtil::SetControlId(label, int(labelId));
        label->setBuddy(edit);
        *spin = new CSpinButtonCtrl(edit, int(spinId), group);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(*spin, row, 2);
        ++row;
    }
    // The empty fourth column takes the spare width, which keeps label, edit and spin together.
    grid->setColumnStretch(3, 1);
    layout->addWidget(group);
    m_checkRestore = new QCheckBox(reportString(IDS_RESTORE_LAYOUT), this);
    TevUtil::SetControlId(m_checkRestore, IDC_RESTORE_LAYOUT);
    layout->addWidget(m_checkRestore);
    layout->addStretch(1);
}

BOOL CGeneralSettingsPropPage::OnInitDialog()
{
    CCSHelpPPG::OnInitDialog();
    m_spinStandards->SetRange(kMinDecimals, kMaxDecimals);
    m_spinSamples->SetRange(kMinDecimals, kMaxDecimals);
    // Label, edit and spin of one side share a help topic, so help is the same wherever in the row
    // it is asked for.
    for (UINT id : {IDC_STANDARD_DECIMALS_LABEL, IDC_STANDARD_DECIMALS, IDC_STANDARD_DECIMALS_SPIN})
        SetDlgItemHelpID(this, id, kStandardsHelp);
    for (UINT id : {IDC_SAMPLE_DECIMALS_LABEL, IDC_SAMPLE_DECIMALS, IDC_SAMPLE_DECIMALS_SPIN})
        SetDlgItemHelpID(this, id, kSamplesHelp);
    SetDlgItemHelpID(this, IDC_RESTORE_LAYOUT, kRestoreLayoutHelp);
    return TRUE;
}

void CGeneralSettingsPropPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CCSHelpPPG::DoDataExchange(pDX);
    TevUtil::DDX_Text(pDX, IDC_STANDARD_DECIMALS, m_nStandardDecimals);
    // Each check directly follows the exchange of its own field, the order MFC-style validation
    // relies on to tie a failure to the field just read.
    TevUtil::DDV_MinMaxInt(pDX, m_nStandardDecimals, kMinDecimals, kMaxDecimals);
    TevUtil::DDX_Text(pDX, IDC_SAMPLE_DECIMALS, m_nSampleDecimals);
    TevUtil::DDV_MinMaxInt(pDX, m_nSampleDecimals, kMinDecimals, kMaxDecimals);
    TevUtil::DDX_Check(pDX, IDC_RESTORE_LAYOUT, m_bRestoreLayout);
}

void CGeneralSettingsPropPage::OnOK()
{
    // UpdateData(TRUE) reads the controls through DoDataExchange. If it refuses, none of the three
    // values reaches the document.
    if (m_pDoc && UpdateData(TRUE)) {
        m_pDoc->SetDecimalPoints(CPhotoMethodHost::StandardsSide, m_nStandardDecimals,
                                 m_nInitialStandardDecimals);
        m_pDoc->SetDecimalPoints(CPhotoMethodHost::SamplesSide, m_nSampleDecimals, m_nInitialSampleDecimals);
        m_pDoc->SetRestoreLayoutFromFile(m_bRestoreLayout ? TRUE : FALSE);
    }
    CCSHelpPPG::OnOK();
}

// ---- Sheet -----------------------------------------------------------------------------------

CPhotoSettingsSheet::CPhotoSettingsSheet(UINT captionId, CPhotoMethodHost* document, CPropertyPage* thirdPage,
                                         QWidget* parent, UINT selectPage)
    : CCSHelpPSheet(reportString(captionId), parent, selectPage), m_generalPage(document)
{
    AddPage(&m_generalPage);
    AddPage(&m_textExportPage);
    if (thirdPage)
        AddPage(thirdPage);
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_psh.dwFlags &= ~PSH_HASHELP;
}

BOOL CPhotoSettingsSheet::OnInitDialog()
{
    // Before the pages open, so that the Text Export page shows the stored characters.
    m_textExportPage.SetDelimiter(firstCharacter(GetTextExportDelimiter()));
    m_textExportPage.SetTextQualifier(firstCharacter(GetTextExportQualifier()));
    return CCSHelpPSheet::OnInitDialog();
}

BOOL CPhotoSettingsSheet::SaveTextExportSettings()
{
    const CTEVModuleRegKey key(CLSID_PhotometricModule);
    // Both values are written before either result is looked at, so a refused delimiter does not
    // keep the qualifier from being stored.
    const BOOL delimiter =
        key.SetRegistryString(kTextExport, kDelimiter, oneCharacter(m_textExportPage.GetDelimiter()));
    const BOOL qualifier =
        key.SetRegistryString(kTextExport, kQualifier, oneCharacter(m_textExportPage.GetTextQualifier()));
    return delimiter && qualifier;
}

QString GetTextExportDelimiter()
{
    return storedText(kDelimiter, kDefaultDelimiter);
}

QString GetTextExportQualifier()
{
    return storedText(kQualifier, kDefaultQualifier);
}

int RunPhotoSettings(CPhotoMethodHost* document)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    QStringList names, keys;
    // Name and key at one position describe the same item: i = 2 pairs the text 22982 with
    // kPrintItemKeys[2].
    for (UINT i = 0; i < kPresetPrintItemCount; ++i) {
        names << reportString(IDS_PRINT_ITEM_FIRST + i);
        keys << QString::fromLatin1(kPrintItemKeys[i]);
    }
    int result = 0;
    Spectrum::RunWithPrintPresets(CLSID_PhotometricModule, names, keys, [&](QWidget* page) {
        // A page that is not a CPropertyPage casts to null, and the sheet then shows just its own
        // two pages.
        CPhotoSettingsSheet sheet(IDS_SETTINGS_CAPTION, document, qobject_cast<CPropertyPage*>(page));
        result = sheet.DoModal();
        // The sheet is closed but its pages still exist here, so their characters can be read. Any
        // result other than IDOK writes nothing to the registry. A refused write brings a message
        // only: the result stays IDOK and what the General page handed to the document stays
        // there.
        if (result == IDOK && !sheet.SaveTextExportSettings())
            TevUtil::AfxMessageBox(reportString(IDS_TEXT_EXPORT_NOT_STORED), MB_ICONEXCLAMATION | MB_OK);
    });
    return result;
}

} // namespace Photometric
