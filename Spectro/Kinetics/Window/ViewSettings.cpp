/*
 * Ties the settings held by the pages to the registry, the controls and the views. BuildPages
 * makes the pages, loads the stored values and then adds the pages to the sheet, so the accessors
 * can answer before anything is shown; until it has run they return 0 or FALSE. The "Misc." page
 * works on member variables with a snapshot beside them: OK stores the members and renews the
 * snapshot, Cancel goes back to it. RefreshPages brings controls made earlier up to date before
 * the sheet is shown again.
 */
#include "Spectro/Kinetics/Window/ViewSettings.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/DatasetName.h"
#include "Common/TevUtil/Validation.h"
#include "Spectro/Kinetics/Document/KineModuleRegKey.h"
#include "Spectro/Kinetics/Document/KineticsDoc.h"
#include "Spectro/Kinetics/KineticsLibrary.h"
#include "Spectro/Kinetics/Window/DecimalPages.h"
#include "Spectro/Kinetics/Window/KineWindowStrings.h"
#include "Spectro/ModuleFramework/ManageState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace Kinetics {

namespace {

// One index serves this table, kDefaultOf, the value lists in load and OnOK, and m_snapshot, so a
// new setting has to take the same place in each. Index 3 is the name format, which OnOK also uses
// as a plain number.
constexpr int kValueOf[] = {ValueNotifyConverting, ValueNotifyOverwriting, ValueNotifyDelMemData,
                            ValueDataFormat};
constexpr int kDefaultOf[] = {1, 1, 1, 0};

// Control 0 stands for the page itself: the constructor takes its window title from it.
QString dialogText(int control)
{
    return kineticsString(Spectrum::dialogTextId(IDD_MISC_SETTINGS, control));
}

const Spectrum::LinksPageIds linksIds(UINT caption)
{
    return {IDD_LINKS_PAGE, caption, IDS_LINK_DESCRIPTION, IDS_LINK_DATA_SET};
}

} // namespace

// ---- CMiscSettings -------------------------------------------------------------------------------

CMiscSettings::CMiscSettings() : CMiscSettingsBase(IDD_MISC_SETTINGS)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    setWindowTitle(dialogText(0));
    setObjectName(QStringLiteral("KineMiscSettingsPage"));
    auto* layout = new QVBoxLayout(this);
    for (int id : {int(IDC_NOTIFY_CONVERTING), int(IDC_NOTIFY_OVERWRITING), int(IDC_NOTIFY_DELETE)}) {
        auto* box = new QCheckBox(dialogText(id), this);
        // The id links the control to the rest of the page: data exchange and help look controls
        // up by id, not by pointer.
        TevUtil::SetControlId(box, id);
        layout->addWidget(box);
    }
    m_cbFormat = new QComboBox(this);
    TevUtil::SetControlId(m_cbFormat, IDC_NAME_FORMAT);
    // The row number is the stored value: row 2 is saved as 2 and later cast to
    // CDatasetName::Format in displayNames. Reordering the rows would change the meaning of
    // settings already saved.
    for (int i = 0; i < kNameFormatCount; ++i)
        m_cbFormat->addItem(kineticsString(nameFormatTextId(i)));
    auto* label = new QLabel(dialogText(IDC_NAME_FORMAT_LABEL), this);
    TevUtil::SetControlId(label, IDC_NAME_FORMAT_LABEL);
    label->setBuddy(m_cbFormat);
    layout->addWidget(label);
    layout->addWidget(m_cbFormat);
    layout->addStretch(1);
}

void CMiscSettings::load()
{
    const CKineModuleRegKey key;
    int* values[] = {&m_bNotifyConverting, &m_bNotifyOverwriting, &m_bNotifyDelete, &m_nDataFormat};
    for (int i = 0; i < 4; ++i)
        key.GetInt(SectionSettings, kValueOf[i], *values[i], kDefaultOf[i]);
}

// Must follow the index order of kValueOf, since OnCancel and the format test in OnOK read the
// entries by number.
void CMiscSettings::takeSnapshot()
{
    m_snapshot[0] = m_bNotifyConverting;
    m_snapshot[1] = m_bNotifyOverwriting;
    m_snapshot[2] = m_bNotifyDelete;
    m_snapshot[3] = m_nDataFormat;
}

void CMiscSettings::SetDocument(CKineticsDoc* document)
{
    m_pDoc = document;
    load();
}

void CMiscSettings::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CCSHelpPPG::DoDataExchange(pDX);
    exchangeConfirmations(pDX);
    TevUtil::DDX_CBIndex(pDX, IDC_NAME_FORMAT, m_nDataFormat);
}

BOOL CMiscSettings::OnInitDialog()
{
    load();
    takeSnapshot();
    setConfirmationHelpIds();
    SetDlgItemHelpIDs(this, IDC_NAME_FORMAT_LABEL, IDC_NAME_FORMAT, 20003);
    return CCSHelpPPG::OnInitDialog();
}

// A page whose controls were never set up is skipped, as OnInitDialog will load and snapshot it at
// its first showing. The new snapshot makes Cancel return to the values held at this showing, not
// to those of an earlier one.
void CMiscSettings::Refresh()
{
    if (!isInitialized())
        return;
    takeSnapshot();
    UpdateData(FALSE);
}

void CMiscSettings::OnOK()
{
    // A page that was never shown has no input to collect, so its held values are written as they
    // are. If the exchange rejects the input, nothing is stored and the snapshot stays.
    if (isInitialized() && !UpdateData(TRUE))
        return;
    const CKineModuleRegKey key;
    const int values[] = {m_bNotifyConverting, m_bNotifyOverwriting, m_bNotifyDelete, m_nDataFormat};
    for (int i = 0; i < 4; ++i)
        key.SetInt(SectionSettings, kValueOf[i], values[i]);
    // Compared before takeSnapshot below, which would make both sides equal. With 0 in the
    // snapshot and 2 chosen, the views are told; a change to the confirmations alone does not
    // reach them. The registry already holds the new format at this point.
    if (m_nDataFormat != m_snapshot[3] && m_pDoc)
        m_pDoc->ApplyMiscSettingsToViews();
    takeSnapshot();
    CCSHelpPPG::OnOK();
}

// Resets only the members; the controls catch up through Refresh at the next showing.
void CMiscSettings::OnCancel()
{
    m_bNotifyConverting = m_snapshot[0];
    m_bNotifyOverwriting = m_snapshot[1];
    m_bNotifyDelete = m_snapshot[2];
    m_nDataFormat = m_snapshot[3];
    CCSHelpPPG::OnCancel();
}

// ---- CKineTextExport -----------------------------------------------------------------------------

CKineTextExport::CKineTextExport(char delimiter, char qualifier, QWidget* parent)
    : CTextExportDlg(delimiter, qualifier, parent)
{
    setObjectName(QStringLiteral("KineTextExportPage"));
}

void CKineTextExport::LoadSettings()
{
    const CKineModuleRegKey key;
    // Only the first character counts, so a stored ";;" gives ";". Both getters have to return at
    // least one character.
    SetDelimiter(key.GetTextDelimiter().at(0).toLatin1());
    SetTextQualifier(key.GetTextQualifier().at(0).toLatin1());
}

void CKineTextExport::SaveSettings()
{
    const CKineModuleRegKey key;
    key.SetString(SectionSettings, ValueTextDelimiter, QString(QLatin1Char(GetDelimiter())));
    key.SetString(SectionSettings, ValueTextQualifier, QString(QLatin1Char(GetTextQualifier())));
}

BOOL CKineTextExport::OnInitDialog()
{
    LoadSettings();
    return CTextExportDlg::OnInitDialog();
}

// Leaving the page already stores the characters, without waiting for OK, but only once the base
// class has accepted the input.
BOOL CKineTextExport::OnKillActive()
{
    if (!CTextExportDlg::OnKillActive())
        return FALSE;
    SaveSettings();
    return TRUE;
}

void CKineTextExport::OnOK()
{
    CTextExportDlg::OnOK();
    SaveSettings();
}

// ---- CViewSettings -------------------------------------------------------------------------------

CViewSettings::CViewSettings(UINT captionId, QWidget* parent, UINT selectPage)
    : CCSHelpPSheet(kineticsString(captionId), parent, selectPage)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_psh.dwFlags &= ~PSH_HASHELP;
    setObjectName(QStringLiteral("KineticsSettingsSheet"));
    setMinimumWidth(780); // every tab in view, the print presets' one too
}

// The sheet has to let go of the pages before the unique_ptr members delete them, which happens
// right after this body. Page 0 is removed each time because the rest move down.
CViewSettings::~CViewSettings()
{
    while (GetPageCount() > 0)
        RemovePage(0);
}

void CViewSettings::BuildPages(CKineticsDoc* document)
{
    Spectrum::CTEVManageState state(moduleResources());
    const Spectrum::CLinksPPG::TextLookup text = kineticsString;
    m_pTimeLinks = std::make_unique<Spectrum::CLinksPPG>(linksIds(IDS_LINKS_TIME), text);
    m_pEnzymeLinks = std::make_unique<Spectrum::CLinksPPG>(linksIds(IDS_LINKS_ENZYME), text);
    m_pGraphLinks = std::make_unique<Spectrum::CLinksPPG>(linksIds(IDS_LINKS_GRAPH), text);
    m_pMisc = std::make_unique<CMiscSettings>();
    m_pEnzymeDecimals = std::make_unique<CDecimalEnzyme>();
    m_pTimeDecimals = std::make_unique<CDecimalTimeCrs>();
    // The tab and the quote given here last only until LoadSettings below replaces them.
    m_pTextExport = std::make_unique<CKineTextExport>('\t', '"');
    m_pMisc->SetDocument(document);
    // The casts give the list one common element type. The snapshot comes after loading, so that
    // it holds the stored values.
    for (CBaseDecimalPage* page : {static_cast<CBaseDecimalPage*>(m_pEnzymeDecimals.get()),
                                   static_cast<CBaseDecimalPage*>(m_pTimeDecimals.get())}) {
        page->Initialize(document);
        page->LoadFromRegistry();
        page->Snapshot(TRUE);
    }
    m_pTextExport->LoadSettings();
    // The order of these calls is the order of the tabs; it is independent of the order in which
    // the pages were made.
    AddPage(m_pMisc.get());
    AddPage(m_pTimeLinks.get());
    AddPage(m_pEnzymeLinks.get());
    AddPage(m_pGraphLinks.get());
    AddPage(m_pTimeDecimals.get());
    AddPage(m_pEnzymeDecimals.get());
    AddPage(m_pTextExport.get());
}

int CViewSettings::GetDataSetNameFormat() const
{
    return m_pMisc ? m_pMisc->m_nDataFormat : 0;
}

// Without the page, out is left untouched, so a caller has to check the result before using the
// values.
BOOL CViewSettings::GetTimeDecimals(int count, int* out) const
{
    return m_pTimeDecimals ? m_pTimeDecimals->GetValues(count, out) : FALSE;
}
BOOL CViewSettings::SetTimeDecimals(int count, const int* in)
{
    return m_pTimeDecimals ? m_pTimeDecimals->SetValues(count, in) : FALSE;
}
BOOL CViewSettings::GetSavedTimeDecimals(int count, int* out) const
{
    return m_pTimeDecimals ? m_pTimeDecimals->GetSavedValues(count, out) : FALSE;
}
BOOL CViewSettings::GetEnzymeDecimals(int count, int* out) const
{
    return m_pEnzymeDecimals ? m_pEnzymeDecimals->GetValues(count, out) : FALSE;
}
BOOL CViewSettings::SetEnzymeDecimals(int count, const int* in)
{
    return m_pEnzymeDecimals ? m_pEnzymeDecimals->SetValues(count, in) : FALSE;
}
BOOL CViewSettings::GetSavedEnzymeDecimals(int count, int* out) const
{
    return m_pEnzymeDecimals ? m_pEnzymeDecimals->GetSavedValues(count, out) : FALSE;
}

// Returns one entry for each name, blank ones included, so the rows stay level with the
// descriptions. The format is applied at the time of the call: after a format change the link
// lists have to be set again.
QStringList CViewSettings::displayNames(const QStringList& names) const
{
    if (!m_pMisc)
        return names;
    const auto format = TevUtil::CDatasetName::Format(GetDataSetNameFormat());
    QStringList shown;
    for (const QString& name : names)
        shown << (name.trimmed().isEmpty() ? name : TevUtil::CDatasetName(name).GetString(format));
    return shown;
}

void CViewSettings::SetTimeLinks(const QStringList& descriptions, const QStringList& names)
{
    if (m_pTimeLinks)
        m_pTimeLinks->SetLinkLists(descriptions, displayNames(names));
}
void CViewSettings::SetEnzymeLinks(const QStringList& descriptions, const QStringList& names)
{
    if (m_pEnzymeLinks)
        m_pEnzymeLinks->SetLinkLists(descriptions, displayNames(names));
}
void CViewSettings::SetGraphLinks(const QStringList& descriptions, const QStringList& names)
{
    if (m_pGraphLinks)
        m_pGraphLinks->SetLinkLists(descriptions, displayNames(names));
}

void CViewSettings::RefreshPages()
{
    if (m_pMisc)
        m_pMisc->Refresh();
    // The pointers may be null before BuildPages, hence the test for page. The decimal pages show
    // the values they hold, while the text export page below reads the registry again first.
    for (CBaseDecimalPage* page : {static_cast<CBaseDecimalPage*>(m_pEnzymeDecimals.get()),
                                   static_cast<CBaseDecimalPage*>(m_pTimeDecimals.get())})
        if (page && page->isInitialized())
            page->UpdateData(FALSE);
    if (m_pTextExport && m_pTextExport->isInitialized()) {
        m_pTextExport->LoadSettings();
        m_pTextExport->UpdateData(FALSE);
    }
}

void CViewSettings::SnapshotDecimals()
{
    if (m_pTimeDecimals)
        m_pTimeDecimals->Snapshot(TRUE);
    if (m_pEnzymeDecimals)
        m_pEnzymeDecimals->Snapshot(TRUE);
}

// One changed page is enough, and a missing page counts as unchanged.
BOOL CViewSettings::IsDecimalsModified() const
{
    return (m_pTimeDecimals && m_pTimeDecimals->IsModified()) ||
                   (m_pEnzymeDecimals && m_pEnzymeDecimals->IsModified())
               ? TRUE
               : FALSE;
}

void CViewSettings::SetDecimalsModified(BOOL modified)
{
    if (m_pTimeDecimals)
        m_pTimeDecimals->SetDecimalsModified(modified);
    if (m_pEnzymeDecimals)
        m_pEnzymeDecimals->SetDecimalsModified(modified);
}

} // namespace Kinetics
