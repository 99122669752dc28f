/*
 * Runs a wizard that gathers the names of a new data set and the settings its kind needs, and
 * keeps the answers in the pages' fields, where the sheet's accessors read them. A page moves
 * values between its fields and controls in DoDataExchange: it fills the controls at the start and
 * reads them when the user goes forward or finishes, and a failed check keeps the user on the
 * page. Going back skips that check. The sheet owns the pages. On a Hill sheet the Km and Vmax
 * page can add or remove the page after it, so the page count and the wizard buttons change while
 * the wizard runs.
 */
#include "Spectro/KineticsComponents/KineDialogs/NewDataset.h"

#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUI/ListCtrlEx.h"
#include "Common/TevUtil/DatasetName.h"
#include "Common/TevUtil/IntlDateTime.h"
#include "Common/TevUtil/IntlNumber.h"
#include "Common/TevUtil/Validation.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Platform/Base/UserData.h"
#include "Spectro/KineticsComponents/KineDialogs/DialogClock.h"
#include "Spectro/KineticsComponents/KineDialogs/KineDialogsStrings.h"
#include "Spectro/KineticsComponents/KineDialogs/KuiWidgets.h"
#include "Spectro/ModuleFramework/BrowseEdit.h"
#include "Spectro/ModuleFramework/DataNavWrapper.h"
#include "Spectro/ModuleFramework/DateTimeToolBar.h"
#include "Spectro/ModuleFramework/ModuleLibrary.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace KineDialogs;
using TevUI::SetWindowContextHelpId;

namespace {

// The characters a file's name may not hold.
const QString kReservedNameChars = QStringLiteral("\\/:*?\"<>|");

// A delimited filter ("text|pattern|text|pattern||") as a file dialog's filter list.
QString dialogFilter(const QString& filter)
{
    // Skipping empty parts drops the closing "||", so what is left alternates between text and
    // pattern.
    const QStringList parts = filter.split(u'|', Qt::SkipEmptyParts);
    QStringList filters;
    // A file dialog takes the patterns from the parentheses, so they are added where the text has
    // none: "Data|*.kin|All|*.*||" gives "Data (*.kin);;All (*.*)", while a text such as "Data
    // (*.kin)" is kept as it is. A last text without a pattern is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters.append(parts[i].contains(u'(') ? parts[i]
                                               : QStringLiteral("%1 (%2)").arg(parts[i], parts[i + 1]));
    return filters.join(QStringLiteral(";;"));
}

// The page's data exchange fails with one of the library's messages.
[[noreturn]] void failWith(TevUtil::CDataExchange* pDX, UINT id)
{
    // The message must come first: Fail does not return, and it abandons the exchange that is
    // running. Callers rely on this and store a value right after their check without an else.
    kuiMessage(id, MB_ICONEXCLAMATION | MB_OK, pDX->m_pDlgWnd);
    pDX->Fail();
}

} // namespace

// ---- Page base -----------------------------------------------------------------------------

CKuiNewDatasetPage::CKuiNewDatasetPage(UINT templateId, CKuiNewDataset* sheet, CKuiNewDatasetCB& callback)
    : CCSHelpPPG(templateId), m_pSheet(sheet), m_callback(callback)
{
    // Clearing this flag tells the property sheet that the page has no help of its own behind a
    // Help button. Help is given per control instead, through the context help ids set in
    // OnInitDialog.
    m_psp.dwFlags &= ~PSP_HASHELP;
    setWindowTitle(kuiString(dialogTextId(templateId, 0)));
}

BOOL CKuiNewDatasetPage::OnSetActive()
{
    if (!CCSHelpPPG::OnSetActive())
        return FALSE;
    // The buttons are set at each activation rather than once, because a page's place as the last
    // one can change when the Hill page is removed or put back.
    m_pSheet->UpdateUI(this);
    return TRUE;
}

// The flag must be raised before the base handles Back, since OnKillActive reads it when the page
// loses its place as the active one.
int CKuiNewDatasetPage::OnWizardBack()
{
    m_bGoingBack = true;
    return CCSHelpPPG::OnWizardBack();
}

// Decides whether the page may be left. After Back the flag is used up and the check skipped, so
// half-filled fields do not hold the user; the next attempt to leave forward runs CheckPage again.
BOOL CKuiNewDatasetPage::OnKillActive()
{
    if (m_bGoingBack) {
        m_bGoingBack = false;
        return TRUE;
    }
    return CheckPage();
}

// Runs the leaving check itself, and the base's finish is reached only if it passes. A last page
// with bad input therefore stays open.
BOOL CKuiNewDatasetPage::OnWizardFinish()
{
    return OnKillActive() && CCSHelpPPG::OnWizardFinish();
}

BOOL CKuiNewDatasetPage::CheckPage()
{
    // Reads the controls into the fields through the page's DoDataExchange. The result is false
    // when a check in it fails, and that keeps the page active.
    return UpdateData(TRUE);
}

// ---- Info page -----------------------------------------------------------------------------

CKuiNewDatasetInfoPage::CKuiNewDatasetInfoPage(CKuiNewDataset* sheet, CKuiNewDatasetCB& mm,
                                               CKuiNewDatasetCB& inhibitor, CKuiNewDatasetCB& hill,
                                               CKuiNewDatasetCB& target)
    : CKuiNewDatasetPage(IDD_INFO, sheet, mm), m_inhibitor(inhibitor), m_hill(hill), m_target(target)
{
    // Every default from one reading of the clock. The time alone is the format: a folder's
    // name is joined to it afterwards, so a "%" in it stays a "%".
    const TevUtil::CIntlDateTime now(CurrentTime());
    // In the account's data folder, where the module's other files go; never the program's working
    // folder.
    m_strFile = QDir(TEVGetDataFolder()).filePath(now.Format(kuiString(IDS_DEFAULT_FILE)));
    m_strStorage = now.Format(kuiString(IDS_DEFAULT_STORAGE));
    m_strDataset = now.Format(kuiString(IDS_DEFAULT_DATASET));

    auto* grid = new QGridLayout(this);
    m_fileEdit = new Spectrum::CTEVBrowseFileEdit(this);
    m_storageEdit = new QLineEdit(this);
    m_datasetEdit = new QLineEdit(this);
    m_analystEdit = new QLineEdit(this);
    m_commentsEdit = new QPlainTextEdit(this);
    m_commentsEdit->setTabChangesFocus(true);
    m_commentsEdit->setMinimumSize(360, 90);
    auto* place = new QWidget(this);
    TevUtil::SetControlId(place, IDC_DATETIME_PLACE);
    place->hide();
    const struct {
        int labelId, editId;
        QWidget* edit;
    } rows[] = {
        {IDC_FILE_LABEL, IDC_FILE, m_fileEdit},
        {IDC_STORAGE_LABEL, IDC_STORAGE, m_storageEdit},
        {IDC_DATASET_LABEL, IDC_DATASET, m_datasetEdit},
        {IDC_ANALYST_LABEL, IDC_ANALYST, m_analystEdit},
        {IDC_COMMENTS_LABEL, IDC_COMMENTS, m_commentsEdit},
    };
    // The index serves both as table position and as grid row, so the order of the table is the
    // order on the page. Each edit needs its control id here, because the data exchange and the
    // help table find the controls by id.
    for (int row = 0; row < int(std::size(rows)); ++row) {
        QLabel* label =
            makeLabel(this, dialogTextId(IDD_INFO, rows[row].labelId), rows[row].labelId, rows[row].edit);
        TevUtil::SetControlId(rows[row].edit, rows[row].editId);
        grid->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(rows[row].edit, row, 1);
    }
    grid->addWidget(place, int(std::size(rows)), 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    // Row 4, the comments, takes the spare height, so the single-line edits keep theirs.
    grid->setRowStretch(int(std::size(rows)) - 1, 1);
    // The date and time go to the edit that had the focus last, the file name excepted.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The focus going to a widget outside this list, such as a date button, leaves m_lastEdit
        // alone, so the edit used before the click is still known. The file edit is recorded too:
        // otherwise a click after typing a file name would put the date into an older edit.
        for (QWidget* edit : {static_cast<QWidget*>(m_fileEdit), static_cast<QWidget*>(m_storageEdit),
                              static_cast<QWidget*>(m_datasetEdit), static_cast<QWidget*>(m_analystEdit),
                              static_cast<QWidget*>(m_commentsEdit)})
            if (now == edit)
                m_lastEdit = edit;
    });
}

CKuiNewDatasetInfoPage::~CKuiNewDatasetInfoPage() = default;

// Collects the analyst and the active file before the base call, because that call copies the
// fields into the controls. Values set later would not show until another exchange.
BOOL CKuiNewDatasetInfoPage::OnInitDialog()
{
    const bool analystTypable = m_callback.GetLoggedOnAnalyst(&m_strAnalyst);
    m_bAnalystRequired = m_callback.IsAnalystRequired();
    bool fileFixed = false;
    // With an active file in the target manager the new data set goes into that file: its name
    // replaces the default, the edit is locked and CheckPage takes the path for existing files. If
    // the name cannot be had or is empty, the page still offers a new file.
    if (m_target.HasActiveFile()) {
        QString active;
        if (m_target.GetActiveFile(&active) && !active.isEmpty()) {
            m_strFile = active;
            m_bCreateNewFile = false;
            fileFixed = true;
        }
    }
    CKuiNewDatasetPage::OnInitDialog(); // fills the controls
    m_fileEdit->setEnabled(!fileFixed);
    // The analyst can be typed only when the manager allows it and supplied no name; a supplied
    // name is shown but locked.
    m_analystEdit->setEnabled(m_strAnalyst.isEmpty() && analystTypable);

    m_fileEdit->SubclassDlgItem(IDC_FILE, this);
    // One string resource holds the browse dialog's title, filter and default extension as fields
    // 0, 1 and 2.
    m_fileEdit->m_strTitle = kuiField(IDS_BROWSE_SPEC, 0);
    m_fileEdit->m_strFilter = dialogFilter(kuiField(IDS_BROWSE_SPEC, 1));
    m_fileEdit->m_strDefExt = kuiField(IDS_BROWSE_SPEC, 2);

    m_dateTimeBar = new Spectrum::CDateTimeToolBar(kuiDateTimeButtons(), this);
    // The buttons read the same clock as the default names, so a replaced clock affects both
    // alike.
    m_dateTimeBar->SetClock(&CurrentTime);
    m_dateTimeBar->CreateInPlace(this, IDC_DATETIME_PLACE);
    connect(m_dateTimeBar, &Spectrum::CDateTimeToolBar::command, this, &CKuiNewDatasetInfoPage::onDateTime);

    const std::pair<int, DWORD> help[] = {
        {IDC_FILE_LABEL, 16100},     {IDC_FILE, 16100},     {IDC_STORAGE_LABEL, 16101}, {IDC_STORAGE, 16101},
        {IDC_DATASET_LABEL, 16102},  {IDC_DATASET, 16102},  {IDC_ANALYST_LABEL, 16103}, {IDC_ANALYST, 16103},
        {IDC_COMMENTS_LABEL, 16104}, {IDC_COMMENTS, 16104},
    };
    for (const auto& [id, helpId] : help)
        SetWindowContextHelpId(TevUtil::FindControl(this, id), helpId);
    SetWindowContextHelpId(m_dateTimeBar, 16105);
    return TRUE;
}

// Inserts only into the edit that last had the focus, and only if it is enabled, so a locked
// analyst name is not changed. The file edit is missing from this list, which makes the buttons do
// nothing after it.
void CKuiNewDatasetInfoPage::onDateTime(UINT command)
{
    for (QWidget* edit : {static_cast<QWidget*>(m_storageEdit), static_cast<QWidget*>(m_datasetEdit),
                          static_cast<QWidget*>(m_analystEdit), static_cast<QWidget*>(m_commentsEdit)})
        if (m_lastEdit == edit && edit->isEnabled()) {
            m_dateTimeBar->OnInsertDateTime(command, edit);
            return;
        }
}

// Each non-empty check directly follows the transfer of its own text, so on reading it tests the
// new value and not the old one. The analyst is only transferred here; whether it may be empty is
// decided in CheckPage.
void CKuiNewDatasetInfoPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CKuiNewDatasetPage::DoDataExchange(pDX);
    TevUtil::DDX_Text(pDX, IDC_FILE, m_strFile);
    TevUtil::DDV_NonEmptyString(pDX, m_strFile, 0, false);
    TevUtil::DDX_Text(pDX, IDC_STORAGE, m_strStorage);
    TevUtil::DDV_NonEmptyString(pDX, m_strStorage, 0, false);
    TevUtil::DDX_Text(pDX, IDC_DATASET, m_strDataset);
    TevUtil::DDV_NonEmptyString(pDX, m_strDataset, 0, false);
    TevUtil::DDX_Text(pDX, IDC_ANALYST, m_strAnalyst);
    // The comments are carried over by hand in both directions and are not checked, so they may be
    // empty and may hold several lines.
    if (pDX->m_bSaveAndValidate)
        m_strComments = m_commentsEdit->toPlainText();
    else
        m_commentsEdit->setPlainText(m_strComments);
}

// Splits the text at its last "/" and last "." and tests the parts in order: title, characters,
// folder. "/data/run.kin" gives the folder "/data", the name "run.kin" and the title "run". It
// works on m_strFile, so the controls must have been read before it is called.
bool CKuiNewDatasetInfoPage::CheckFileName()
{
    // Without a slash lastIndexOf gives -1, so mid(0) takes the whole text as the name.
    const qsizetype slash = m_strFile.lastIndexOf(u'/');
    const QString name = m_strFile.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString title = dot < 0 ? name : name.left(dot);
    // A name ending in "/" has no name part, and ".kin" has an empty title because its dot is at
    // 0. Both count as no file name, as does a title of blanks.
    if (name.isEmpty() || title.trimmed().isEmpty()) {
        kuiMessage(IDS_ENTER_FILE_NAME, MB_ICONEXCLAMATION | MB_OK, this);
        return false;
    }
    // Only the part after the last "/" is tested, so the folder separators pass. A backslash is
    // refused here and not taken as a separator: "a\b.kin" fails.
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return kReservedNameChars.contains(c); })) {
        kuiMessage(IDS_INVALID_FILE_NAME, MB_ICONEXCLAMATION | MB_OK, this);
        return false;
    }
    if (slash >= 0) {
        // For "/run.kin" the slash is at 0 and left(0) would be empty, so the root is named
        // outright.
        const QString folder = slash == 0 ? QStringLiteral("/") : m_strFile.left(slash);
        if (QFileInfo(folder).isDir())
            return true;
        if (kuiMessage(IDS_MAKE_FOLDER, MB_YESNO, this) != IDYES)
            return false;
        // The steps stop at the first failure, and the folder is looked up once more at the end,
        // so the name is accepted only if the folder is really there.
        if (Platform::makePrivateFolder(folder) && QDir().mkpath(folder) && QFileInfo(folder).isDir())
            return true;
        kuiMessage(IDS_FOLDER_NOT_MADE, MB_ICONEXCLAMATION | MB_OK, this);
        return false;
    }
    // A bare name becomes a full path in the data folder, so the tests in CheckPage and the final
    // data set name all use the same path.
    m_strFile = QDir(TEVGetDataFolder()).filePath(name);
    return true;
}

// The order matters: the fields are read first, then the file name is checked and perhaps
// completed, and only then are the managers asked about it. The first failure shows its message
// and ends the check.
BOOL CKuiNewDatasetInfoPage::CheckPage()
{
    if (!UpdateData(TRUE))
        return FALSE;
    if (!CheckFileName()) {
        m_fileEdit->setFocus(Qt::OtherFocusReason);
        m_fileEdit->selectAll();
        return FALSE;
    }
    // Shows the path as CheckFileName may have completed it. Without this the edit would still
    // hold the bare name.
    m_fileEdit->setText(m_strFile);
    if (m_bAnalystRequired && m_strAnalyst.isEmpty()) {
        kuiMessage(IDS_ENTER_ANALYST, MB_OK, this);
        return FALSE;
    }
    if (m_bCreateNewFile) {
        // A new file must be unknown to the managers of all three kinds, not just to the one that
        // will get the data set.
        for (CKuiNewDatasetCB* manager : {&m_callback, &m_inhibitor, &m_hill})
            if (manager->HasFile(m_strFile)) {
                kuiMessage(IDS_DUPLICATE_FILE, MB_OK, this);
                return FALSE;
            }
        return TRUE;
    }
    // For an existing file the tests turn round: the file must be known to the target manager, and
    // the storage name must not yet be in it.
    if (!m_target.HasFile(m_strFile)) {
        kuiMessage(IDS_FILE_MISSING, MB_OK, this);
        return FALSE;
    }
    if (m_target.HasStorage(m_strFile, m_strStorage)) {
        kuiMessage(IDS_DUPLICATE_STORAGE, MB_OK, this);
        return FALSE;
    }
    return TRUE;
}

// ---- Km and Vmax page ----------------------------------------------------------------------

CKuiNewDatasetKmVmaxPage::CKuiNewDatasetKmVmaxPage(CKuiNewDataset* sheet, CKuiNewDatasetCB& mm,
                                                   bool inhibitor)
    : CKuiNewDatasetPage(inhibitor ? IDD_KMVMAX_INHIBITOR : IDD_KMVMAX_HILL, sheet, mm),
      m_bInhibitor(inhibitor)
{
    const UINT dialog = templateId();
    auto* grid = new QGridLayout(this);
    m_source = new QComboBox(this);
    TevUtil::SetControlId(m_source, IDC_SOURCE);
    // The string's first character is its own separator: ";From a file;Typed" gives the entries
    // "From a file" and "Typed". Their order matters, since the code treats index 1 as typing.
    const QString items = kuiString(dialogTextId(dialog, IDC_SOURCE));
    if (!items.isEmpty())
        m_source->addItems(items.mid(1).split(items.front()));
    grid->addWidget(makeLabel(this, dialogTextId(dialog, IDC_SOURCE_LABEL), IDC_SOURCE_LABEL, m_source), 0,
                    0);
    grid->addWidget(m_source, 0, 1);
    if (m_bInhibitor) { // the Hill variant has no Km
        m_kmEdit = new CIntlEdit(this);
        TevUtil::SetControlId(m_kmEdit, IDC_KM);
        m_kmLabel = makeLabel(this, dialogTextId(dialog, IDC_KM_LABEL), IDC_KM_LABEL, m_kmEdit);
        grid->addWidget(m_kmLabel, 1, 0);
        grid->addWidget(m_kmEdit, 1, 1);
    }
    m_vmaxEdit = new CIntlEdit(this);
    TevUtil::SetControlId(m_vmaxEdit, IDC_VMAX);
    m_vmaxLabel = makeLabel(this, dialogTextId(dialog, IDC_VMAX_LABEL), IDC_VMAX_LABEL, m_vmaxEdit);
    grid->addWidget(m_vmaxLabel, 2, 0);
    grid->addWidget(m_vmaxEdit, 2, 1);
    m_tree = new Spectrum::CDataNav(this);
    // The id is set by hand if Create reports failure, because the data exchange later refers to
    // the tree by this id.
    if (!m_tree->Create(QString(), Spectrum::kStyleVisible, QRect(0, 0, 220, 200), this, IDC_KMVMAX_TREE))
        TevUtil::SetControlId(m_tree, IDC_KMVMAX_TREE);
    m_tree->setMinimumSize(220, 200);
    m_list = new CListCtrlEx(this);
    TevUtil::SetControlId(m_list, IDC_KMVMAX_LIST);
    m_list->setMinimumSize(320, 200);
    auto* lower = new QHBoxLayout;
    lower->addWidget(m_tree, 2);
    lower->addWidget(m_list, 3);
    grid->addLayout(lower, 3, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(3, 1);
    // The page starts with m_nSource at 0, a file as the source, so the typing controls begin
    // hidden. On the Hill variant the Km pointers are null, hence the test.
    for (QWidget* w : {static_cast<QWidget*>(m_kmLabel), static_cast<QWidget*>(m_kmEdit),
                       static_cast<QWidget*>(m_vmaxLabel), static_cast<QWidget*>(m_vmaxEdit)})
        if (w)
            w->hide();
    // Qt sends activated only for a choice made by the user, so setting the combo from the data
    // exchange does not come back into OnSourceChanged.
    connect(m_source, &QComboBox::activated, this, &CKuiNewDatasetKmVmaxPage::OnSourceChanged);
    connect(m_tree, &Spectrum::CDataNav::ItemSelectedEx, this, &CKuiNewDatasetKmVmaxPage::OnItemSelectedEx);
    connect(m_tree, &Spectrum::CDataNav::AskIncludeItemEx, this,
            &CKuiNewDatasetKmVmaxPage::OnAskIncludeItemEx);
}

CKuiNewDatasetKmVmaxPage::~CKuiNewDatasetKmVmaxPage() = default;

BOOL CKuiNewDatasetKmVmaxPage::OnInitDialog()
{
    CKuiNewDatasetPage::OnInitDialog();
    m_list->LeaveRoomForScrollbar(FALSE);
    m_list->SelAlways(FALSE);
    m_list->WideSelection(TRUE);
    // The columns must exist before RefreshList adds rows, so they are set up before the tree is
    // filled and can report a selection.
    m_list->Initialize(kuiString(IDS_KMVMAX_COLUMNS));
    fillTree(*m_tree, m_callback);
    const std::pair<QWidget*, DWORD> help[] = {
        {m_source, m_bInhibitor ? 16250u : 16200u},   {m_kmEdit, 16251},
        {m_vmaxEdit, m_bInhibitor ? 16252u : 16201u}, {m_tree, m_bInhibitor ? 16253u : 16202u},
        {m_list, m_bInhibitor ? 16254u : 16203u},
    };
    for (const auto& [control, helpId] : help)
        if (control)
            SetWindowContextHelpId(control, helpId);
    return TRUE;
}

void CKuiNewDatasetKmVmaxPage::OnAskIncludeItemEx(const QString& name, BOOL* include)
{
    if (include)
        *include = m_callback.IncludeDataset(name) ? TRUE : FALSE;
}

// File and storage nodes also arrive here. They clear the source name, which empties the list and
// makes the page refuse to go on until a full data set is selected.
void CKuiNewDatasetKmVmaxPage::OnItemSelectedEx(const QString& name)
{
    const TevUtil::CDatasetName parts(name);
    const bool complete =
        !parts.GetFilename().isEmpty() && !parts.GetStorage().isEmpty() && !parts.GetDataset().isEmpty();
    m_strSourceDSN = complete ? name : QString();
    RefreshList();
}

// Shows the fits of the selected data set. They are asked for once per name and kept in m_results,
// so returning to a data set does not call the manager again.
void CKuiNewDatasetKmVmaxPage::RefreshList()
{
    m_list->DeleteAllItems();
    if (m_strSourceDSN.isEmpty())
        return;
    const QByteArray key = m_strSourceDSN.toUtf8();
    auto entry = m_results.find(key);
    if (entry == m_results.end()) {
        std::map<int, Fit> fits;
        // A plot whose values cannot be had is left out rather than shown with zeros. If all four
        // fail, an empty map is stored, and that too counts as an answer and is not asked for
        // again.
        for (int plot = 0; plot < 4; ++plot) {
            Fit fit;
            if (m_callback.GetKmVmax(m_strSourceDSN, plot, &fit.km, &fit.vmax, &fit.r2))
                fits.emplace(plot, fit);
        }
        entry = m_results.emplace(key, std::move(fits)).first;
    }
    const auto number = [](double value) {
        TevUtil::CIntlNumber n(value);
        n.Format(-1);
        return n.Text();
    };
    // The row is one text with "|" between columns, and its first column is empty. Vmax comes
    // before Km: with Vmax 12, Km 3 and r2 0.9 the row reads "|name|12|3|0.9", in the order the
    // column string must follow.
    for (const auto& [plot, fit] : entry->second)
        m_list->AddRow(QStringList{QString(), kuiField(IDS_PLOT_NAMES, plot), number(fit.vmax),
                                   number(fit.km), number(fit.r2)}
                           .join(u'|'));
}

void CKuiNewDatasetKmVmaxPage::ShowSourceControls()
{
    const bool typing = m_nSource == 1;
    for (QWidget* w : {static_cast<QWidget*>(m_kmLabel), static_cast<QWidget*>(m_kmEdit),
                       static_cast<QWidget*>(m_vmaxLabel), static_cast<QWidget*>(m_vmaxEdit)})
        if (w)
            w->setVisible(typing);
    m_tree->setVisible(!typing);
    m_list->setVisible(!typing);
}

// Choosing the entry that is already set skips the switch, but the sheet is told in either case.
// That is harmless, because it compares the wish with the pages present.
void CKuiNewDatasetKmVmaxPage::OnSourceChanged(int index)
{
    if (index != m_nSource) {
        m_nSource = index;
        ShowSourceControls();
        // Writes the fields back to the controls, so text typed but not yet accepted is replaced
        // by the last accepted Km and Vmax.
        UpdateData(FALSE);
    }
    m_pSheet->OnUserEditKmVmax(m_nSource == 1 ? 1 : 0);
}

void CKuiNewDatasetKmVmaxPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CKuiNewDatasetPage::DoDataExchange(pDX);
    TevUtil::DDX_CBIndex(pDX, IDC_SOURCE, m_nSource);
    if (!pDX->m_bSaveAndValidate) {
        if (m_kmEdit)
            m_kmEdit->SetFloat(m_dKm);
        m_vmaxEdit->SetFloat(m_dVmax);
        return;
    }
    // Only the chosen source is checked: typed numbers are not read in file mode, and no data set
    // is needed when typing.
    if (m_nSource == 1) {
        // Typed values: each must be a positive number.
        for (auto [edit, value] : {std::pair{m_kmEdit, &m_dKm}, std::pair{m_vmaxEdit, &m_dVmax}}) {
            // The Hill variant has no Km edit, so only Vmax is read and m_dKm keeps its value.
            if (!edit)
                continue;
            pDX->PrepareEditCtrl(TevUtil::ControlId(edit));
            double typed = 0.0;
            // Written as a negation so that a value that compares false with everything, such as
            // NaN, is refused along with zero and negative numbers. Km is stored before Vmax is
            // tested, so a bad Vmax leaves the new Km in its field.
            if (!edit->GetFloat(typed) || !(typed > 0.0))
                failWith(pDX, IDS_VALUE_POSITIVE);
            *value = typed;
        }
    } else if (m_strSourceDSN.isEmpty()) {
        pDX->PrepareCtrl(IDC_KMVMAX_TREE);
        failWith(pDX, IDS_SELECT_DATASET);
    }
}

// ---- Inhibitor and Hill pages --------------------------------------------------------------

CKuiNewDatasetInhPage::CKuiNewDatasetInhPage(CKuiNewDataset* sheet, CKuiNewDatasetCB& mm)
    : CKuiNewDatasetPage(IDD_INHIBITOR, sheet, mm)
{
    auto* grid = new QGridLayout(this);
    m_edit = new CIntlEdit(this);
    TevUtil::SetControlId(m_edit, IDC_CONCENTRATION);
    grid->addWidget(makeLabel(this, dialogTextId(IDD_INHIBITOR, IDC_CONCENTRATION_LABEL),
                              IDC_CONCENTRATION_LABEL, m_edit),
                    0, 0);
    grid->addWidget(m_edit, 0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);
}

BOOL CKuiNewDatasetInhPage::OnInitDialog()
{
    CKuiNewDatasetPage::OnInitDialog();
    SetWindowContextHelpId(m_edit, 16160);
    SetWindowContextHelpId(TevUtil::FindControl(this, IDC_CONCENTRATION_LABEL), 16160);
    return TRUE;
}

void CKuiNewDatasetInhPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CKuiNewDatasetPage::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate) {
        m_edit->SetFloat(m_dConcentration);
        return;
    }
    pDX->PrepareEditCtrl(IDC_CONCENTRATION);
    double typed = 0.0;
    // The field changes only after a number above zero was read, since failWith does not return.
    if (!m_edit->GetFloat(typed) || !(typed > 0.0))
        failWith(pDX, IDS_CONCENTRATION_POSITIVE);
    m_dConcentration = typed;
}

CKuiNewDatasetHillPage::CKuiNewDatasetHillPage(CKuiNewDataset* sheet, CKuiNewDatasetCB& mm)
    : CKuiNewDatasetPage(IDD_HILL, sheet, mm)
{
    auto* layout = new QVBoxLayout(this);
    m_check = new QCheckBox(kuiString(dialogTextId(IDD_HILL, IDC_IMPORT_ACTIVITY)), this);
    TevUtil::SetControlId(m_check, IDC_IMPORT_ACTIVITY);
    layout->addWidget(m_check);
    layout->addStretch(1);
}

BOOL CKuiNewDatasetHillPage::OnInitDialog()
{
    CKuiNewDatasetPage::OnInitDialog();
    SetWindowContextHelpId(m_check, 16150);
    return TRUE;
}

void CKuiNewDatasetHillPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CKuiNewDatasetPage::DoDataExchange(pDX);
    TevUtil::DDX_Check(pDX, IDC_IMPORT_ACTIVITY, m_nImportActivity);
}

// ---- The sheet -----------------------------------------------------------------------------

CKuiNewDataset::CKuiNewDataset(kui::DataType type, CKuiNewDatasetCB& mm, CKuiNewDatasetCB& inhibitor,
                               CKuiNewDatasetCB& hill, CKuiNewDatasetCB& target, QWidget* parent)
    : CCSHelpPSheet(kuiString(IDS_WIZARD_CAPTION), parent), m_type(type)
{
    m_info = std::make_unique<CKuiNewDatasetInfoPage>(this, mm, inhibitor, hill, target);
    AddPage(m_info.get());
    // The second argument order is fixed by use: Km and Vmax page first, then the page of the
    // kind. Other types get the names page alone, so it is first and last at once and shows
    // Finish.
    if (type == kui::Inhibitor || type == kui::Hill) {
        m_kmVmax = std::make_unique<CKuiNewDatasetKmVmaxPage>(this, mm, type == kui::Inhibitor);
        AddPage(m_kmVmax.get());
    }
    if (type == kui::Inhibitor) {
        m_inhibitorPage = std::make_unique<CKuiNewDatasetInhPage>(this, mm);
        AddPage(m_inhibitorPage.get());
    } else if (type == kui::Hill) {
        m_hillPage = std::make_unique<CKuiNewDatasetHillPage>(this, mm);
        AddPage(m_hillPage.get());
    }
    SetWizardMode();
    m_psh.dwFlags &= ~PSH_HASHELP;
    // One size for every page: the sheet is laid out on the page it opens with, so each page
    // asks for the room the largest one needs.
    QSize room;
    // Two passes are needed, because the largest hint is known only after all pages were asked.
    // The Hill page is still present here, so its size counts even if it is removed later.
    for (int i = 0; i < GetPageCount(); ++i)
        room = room.expandedTo(GetPage(i)->sizeHint());
    for (int i = 0; i < GetPageCount(); ++i)
        GetPage(i)->setMinimumSize(room);
    if (auto* stack = qobject_cast<QFrame*>(m_info->parentWidget())) {
        stack->ensurePolished();
        // Allows for the frame on both sides, with at least 2 pixels each: a frame width of 1
        // gives 2 * 2 = 4 more pixels in width and height.
        const int frame = 2 * std::max(stack->frameWidth(), 2);
        stack->setMinimumSize(room + QSize(frame, frame));
    }
}

// Takes the pages out before the members that own them are destroyed. Counting down keeps the
// remaining indexes valid as pages go; a Hill page already removed is not in the count and is
// freed by its own pointer.
CKuiNewDataset::~CKuiNewDataset()
{
    // The pages are this object's, not the sheet window's.
    for (int i = GetPageCount() - 1; i >= 0; --i)
        RemovePage(i);
}

BOOL CKuiNewDataset::OnInitDialog()
{
    CCSHelpPSheet::OnInitDialog();
    const std::pair<int, DWORD> help[] = {
        {PSBTN_BACK, 16260}, {PSBTN_NEXT, 16261}, {PSBTN_FINISH, 16262}, {PSBTN_CANCEL, 16263}};
    for (const auto& [which, helpId] : help)
        SetWindowContextHelpId(button(which), helpId);
    // Room for the largest page from the start (the sheet keeps a minimum of its own).
    setMinimumSize(minimumSize().expandedTo(minimumSizeHint()));
    resize(sizeHint());
    return TRUE;
}

// Works from the page's present index, and a page no longer in the sheet is ignored. On a Hill
// sheet with three pages, index 1 gets Back and Next; once the last page is removed, the same
// index gets Back and Finish.
void CKuiNewDataset::UpdateUI(CKuiNewDatasetPage* page)
{
    const int index = GetPageIndex(page);
    if (index < 0)
        return;
    DWORD buttons = index == GetPageCount() - 1 ? PSWIZB_FINISH : PSWIZB_NEXT;
    if (index > 0)
        buttons |= PSWIZB_BACK;
    SetWizardButtons(buttons);
}

void CKuiNewDataset::OnUserEditKmVmax(int typing)
{
    if (m_type != kui::Hill || !m_hillPage)
        return;
    const bool present = GetPageIndex(m_hillPage.get()) >= 0;
    // Acts only when the wish and the present state differ, so repeated calls neither add the page
    // twice nor remove it twice. Removal leaves the page object and its setting alive in
    // m_hillPage.
    if (typing && present)
        RemovePage(m_hillPage.get());
    else if (!typing && !present)
        AddPage(m_hillPage.get());
    // The active page may just have become the last one or ceased to be it, and no activation
    // follows to refresh its buttons.
    if (auto* active = qobject_cast<CKuiNewDatasetPage*>(GetActivePage()))
        UpdateUI(active);
}

// Joins the three names as the names page last read them, with the file as CheckFileName completed
// it.
QString CKuiNewDataset::GetDSN() const
{
    return TevUtil::CDatasetName(m_info->m_strFile, m_info->m_strStorage, m_info->m_strDataset)
        .GetCanonicalString();
}

QString CKuiNewDataset::GetAnalyst() const
{
    return m_info->m_strAnalyst;
}

QString CKuiNewDataset::GetComments() const
{
    return m_info->m_strComments;
}

bool CKuiNewDataset::CreateNewFile() const
{
    return m_info->m_bCreateNewFile;
}

int CKuiNewDataset::UserEditKmVmax() const
{
    return m_kmVmax && m_kmVmax->m_nSource == 1 ? 1 : 0;
}

// Returns 0 and leaves both arguments untouched unless the user typed the values. For a Hill data
// set km is the field's unchanged start value, 1.0, as that page has no Km edit.
int CKuiNewDataset::GetUserKmVmax(double& km, double& vmax) const
{
    if (!UserEditKmVmax())
        return 0;
    km = m_kmVmax->m_dKm;
    vmax = m_kmVmax->m_dVmax;
    return 1;
}

// A data set selected before the user switched to typing is still returned, so callers need
// UserEditKmVmax to know which source counts.
QString CKuiNewDataset::GetKmVmaxDSN() const
{
    return m_kmVmax ? m_kmVmax->m_strSourceDSN : QString();
}

// Gives 0.0 for kinds without an inhibitor page. A concentration accepted by that page is above
// zero, so the two cases cannot be confused.
double CKuiNewDataset::GetCommonConcentration() const
{
    return m_inhibitorPage ? m_inhibitorPage->m_dConcentration : 0.0;
}

int CKuiNewDataset::GetImportActivity() const
{
    return m_hillPage ? m_hillPage->m_nImportActivity : 0;
}
