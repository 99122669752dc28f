/*
 * Builds the save wizard's pages and the sheet that owns them, and turns the answers into a file
 * and a storage name for each cell. The sheet's Initialize decides which pages are shown. A choice
 * page hands its answer to the sheet when it is left, and the last page fetches that answer from
 * the sheet when it becomes active. Finish then reads the entries and checks the resulting names
 * against the manager and the disk. Initialize must run before the wizard is shown, and the target
 * names are settled only once Finish has succeeded.
 */
#include "Spectro/Kinetics/Files/Dialogs/DataSaveWiz.h"

#include "Common/TevUI/DontAskAgainDlg.h"
#include "Common/TevUI/Help.h"
#include "Common/TevUI/TevUI.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/Validation.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Spectro/Kinetics/Files/Data/FileManager.h"
#include "Spectro/Kinetics/Files/Data/KineFileVersion.h"
#include "Spectro/Kinetics/Files/Data/KineticsStrings.h"
#include "Spectro/Kinetics/Files/Dialogs/BrowseFileName.h"
#include "Spectro/Kinetics/Files/Dialogs/NameCheck.h"
#include "Spectro/Kinetics/Files/Dialogs/SaveWizardStrings.h"
#include "Spectro/ModuleFramework/DataSetNames.h"
#include "Spectro/ModuleFramework/DateTimeToolBar.h"
#include "Spectro/ModuleFramework/DialogTextId.h"
#include "Spectro/ModuleFramework/UserMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Kinetics {

namespace {

using Spectrum::dialogTextId;
using TevUI::SetWindowContextHelpId;

// Control 0 stands for the page itself: the page base asks for its window title that way.
QString wizPageText(UINT page, int control)
{
    return SaveWizardText(dialogTextId(page, control));
}

// Gives the widget its control number and hands it back with its own type, so that creation and
// numbering fit in one expression. The numbers matter: the data exchange, the help table and the
// placing of the date bar all look controls up by them.
template <typename W> W* wizWithId(W* widget, int id)
{
    TevUtil::SetControlId(widget, id);
    return widget;
}

QLabel* wizLabel(QWidget* page, const QString& text, int id, QWidget* buddy)
{
    auto* label = wizWithId(new QLabel(text, page), id);
    label->setBuddy(buddy);
    return label;
}

// The name with "_" and the three-digit number after its base name; folder and extension kept.
QString numberedName(const QString& path, int number)
{
    // Only a dot in the last path part counts, so a dotted folder name is not taken for an
    // extension.
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // Padded with zeros to three digits: 7 gives "_007", while 1000 simply grows to "_1000".
    const QString suffix = QStringLiteral("_%1").arg(number, 3, 10, QLatin1Char('0'));
    // With no dot, or only a leading one, there is no extension to keep and the number goes at the
    // very end: "d/run" with 2 becomes "d/run_002". Otherwise "d/run.kin" with 2 becomes
    // "d/run_002.kin".
    if (dot <= 0)
        return path + suffix;
    return path.left(slash + 1) + name.left(dot) + suffix + name.mid(dot);
}

// The name made to end in ".kin" (an other extension gives way; a missing one is added).
QString kinPath(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    // The dot must lie beyond the first character of the last path part. "d.1/run" and "d/.run"
    // therefore count as having no extension and get ".kin" added, while "d/run.txt" becomes
    // "d/run.kin".
    if (dot > slash + 1) {
        // An extension that differs only in case, such as ".KIN", is left as typed.
        if (path.mid(dot + 1).compare(QLatin1String("kin"), Qt::CaseInsensitive) == 0)
            return path;
        return path.left(dot) + QStringLiteral(".kin");
    }
    return path + QStringLiteral(".kin");
}

int wizMessage(UINT id, const QString& text, UINT style, QWidget* parent)
{
    return Spectrum::ShowModuleMessage(id, text, style, parent);
}

} // namespace

// ---- Page base -----------------------------------------------------------------------------

CWizBasePropPage::CWizBasePropPage(CDataSaveWiz* sheet, UINT templateId)
    : CCSHelpPPG(templateId), m_pSheet(sheet)
{
    setWindowTitle(wizPageText(templateId, 0));
}

// The buttons follow from the page's place in the sheet at the moment it is shown, so a page needs
// no knowledge of which others were added. A page that stands alone is both first and last and
// gets Finish without Back.
BOOL CWizBasePropPage::OnSetActive()
{
    if (!CCSHelpPPG::OnSetActive())
        return FALSE;
    const int index = m_pSheet->GetPageIndex(this);
    const bool last = index == m_pSheet->GetPageCount() - 1;
    DWORD buttons = last ? PSWIZB_FINISH : PSWIZB_NEXT;
    if (index > 0)
        buttons |= PSWIZB_BACK;
    m_pSheet->SetWizardButtons(buttons);
    return TRUE;
}

// ---- Save in File or Storage ---------------------------------------------------------------

CFileOrStorage::CFileOrStorage(CDataSaveWiz* sheet) : CWizBasePropPage(sheet, IDD_SAVE_FILE_OR_STORAGE)
{
    auto* box = new QVBoxLayout(this);
    m_asFile = wizWithId(new QRadioButton(wizPageText(IDD_SAVE_FILE_OR_STORAGE, IDC_SAVE_AS_FILE), this),
                         IDC_SAVE_AS_FILE);
    m_asStorage =
        wizWithId(new QRadioButton(wizPageText(IDD_SAVE_FILE_OR_STORAGE, IDC_SAVE_AS_STORAGE), this),
                  IDC_SAVE_AS_STORAGE);
    box->addWidget(m_asFile);
    box->addWidget(m_asStorage);
    box->addStretch(1);
    SetWindowContextHelpId(m_asFile, 14108);
    SetWindowContextHelpId(m_asStorage, 14109);
}

// Keeps m_nChoice and the two radio buttons in step, in either direction. When reading, an
// unmarked storage button means 0, so the choice is one of two values even if neither button is
// marked.
void CFileOrStorage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CWizBasePropPage::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate) {
        m_nChoice = m_asStorage->isChecked() ? 1 : 0;
    } else {
        m_asFile->setChecked(m_nChoice == 0);
        m_asStorage->setChecked(m_nChoice != 0);
    }
}

BOOL CFileOrStorage::OnKillActive()
{
    // The base goes first: if it refuses to leave the page, the sheet keeps its former save kind.
    if (!CWizBasePropPage::OnKillActive())
        return FALSE;
    // The sheet takes TRUE for one file per cell, which is choice 0 here.
    m_pSheet->SetFileOrStorage(m_nChoice == 0);
    return TRUE;
}

// ---- Set Single File Target ----------------------------------------------------------------

CCreateOrSelect::CCreateOrSelect(CDataSaveWiz* sheet) : CWizBasePropPage(sheet, IDD_SAVE_CREATE_OR_SELECT)
{
    auto* box = new QVBoxLayout(this);
    auto* invalid =
        wizWithId(new QLabel(wizPageText(IDD_SAVE_CREATE_OR_SELECT, IDC_SAVE_INVALID_TARGET), this),
                  IDC_SAVE_INVALID_TARGET);
    invalid->setWordWrap(true);
    box->addWidget(invalid);
    box->addWidget(
        wizWithId(new QLabel(wizPageText(IDD_SAVE_CREATE_OR_SELECT, IDC_SAVE_HOW), this), IDC_SAVE_HOW));
    m_select =
        wizWithId(new QRadioButton(wizPageText(IDD_SAVE_CREATE_OR_SELECT, IDC_SAVE_SELECT_EXISTING), this),
                  IDC_SAVE_SELECT_EXISTING);
    m_create = wizWithId(new QRadioButton(wizPageText(IDD_SAVE_CREATE_OR_SELECT, IDC_SAVE_CREATE_NEW), this),
                         IDC_SAVE_CREATE_NEW);
    m_target = wizWithId(new QCheckBox(wizPageText(IDD_SAVE_CREATE_OR_SELECT, IDC_SAVE_SINGLE_TARGET), this),
                         IDC_SAVE_SINGLE_TARGET);
    box->addWidget(m_select);
    box->addWidget(m_create);
    box->addWidget(m_target);
    box->addStretch(1);
    SetWindowContextHelpId(m_select, 14105);
    SetWindowContextHelpId(m_create, 14106);
    SetWindowContextHelpId(m_target, 14107);
}

BOOL CCreateOrSelect::OnInitDialog()
{
    CWizBasePropPage::OnInitDialog();
    // With no file in memory there is nothing to select, so only creating remains; m_nChoice
    // starts at 1 to match.
    m_select->setEnabled(m_nFilesInMemory > 0);
    return TRUE;
}

void CCreateOrSelect::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CWizBasePropPage::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate) {
        // The select button alone decides; anything else counts as creating a new file.
        m_nChoice = m_select->isChecked() ? 0 : 1;
        m_bSingleTarget = m_target->isChecked() ? TRUE : FALSE;
    } else {
        m_select->setChecked(m_nChoice == 0);
        m_create->setChecked(m_nChoice != 0);
        m_target->setChecked(m_bSingleTarget);
    }
}

BOOL CCreateOrSelect::OnKillActive()
{
    if (!CWizBasePropPage::OnKillActive())
        return FALSE;
    // The sheet derives the save kind from this call too, so the last page finds both the kind and
    // the select flag up to date when it is activated.
    m_pSheet->SetCreateOrSelect(m_nChoice == 0);
    m_pSheet->SetSingleTarget(m_bSingleTarget);
    return TRUE;
}

// ---- New Data Set --------------------------------------------------------------------------

CMultiFileorStorage::CMultiFileorStorage(CDataSaveWiz* sheet) : CWizBasePropPage(sheet, IDD_SAVE_NEW_DATA_SET)
{
    // The default names are worked out here, before Initialize runs, because Initialize falls back
    // on m_strDefaultFileName when there is no fixed target.
    Spectrum::CDefaultNames names;
    // The folder saved in last, else the account's data folder: never the program's working folder.
    QString folder;
    CTEVModuleRegKey(CLSID_KineticsModule)
        .GetRegistryString(QStringLiteral("Settings"), QStringLiteral("DefDir"), folder, QString());
    // A remembered folder may have been removed or renamed since, so it is used only while it is
    // still a directory.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = TEVGetDataFolder();
    names.GetDefaultFileName(folder, QStringLiteral("KIN"), &m_strDefaultFileName);
    names.GetDefaultStorageName(&m_strStorageName);

    m_fileEdit = wizWithId(new CTEVBrowseFileEdit(this), IDC_SAVE_FILE);
    m_fileCombo = wizWithId(new QComboBox(this), IDC_SAVE_FILE_COMBO);
    m_storageEdit = wizWithId(new QLineEdit(this), IDC_SAVE_STORAGE);
    m_dataSetEdit = wizWithId(new QLineEdit(this), IDC_SAVE_DATA_SET);
    m_analystEdit = wizWithId(new QLineEdit(this), IDC_SAVE_ANALYST);
    m_commentsEdit = wizWithId(new QPlainTextEdit(this), IDC_SAVE_COMMENTS);
    // Tab moves on to the next control instead of being typed into the comments.
    m_commentsEdit->setTabChangesFocus(true);
    m_commentsEdit->setMinimumSize(360, 80);
    m_fileLabel = wizLabel(this, QString(), IDC_SAVE_FILE_LABEL, m_fileEdit);
    m_storageLabel = wizLabel(this, QString(), IDC_SAVE_STORAGE_LABEL, m_storageEdit);
    m_notice = wizWithId(new QLabel(this), IDC_SAVE_NOTICE);
    // An empty widget that only marks the spot; OnInitDialog puts the date and time bar there by
    // its control number.
    auto* place = wizWithId(new QWidget(this), IDC_SAVE_DATETIME_PLACE);

    auto* grid = new QGridLayout(this);
    // The browse button joins the edit's own row.
    auto* editRow = new QHBoxLayout;
    editRow->addWidget(m_fileEdit);
    // The edit and the combo box share one grid cell. UpdateControls shows one of them at a time,
    // so the rows below stay where they are.
    auto* files = new QVBoxLayout;
    files->addLayout(editRow);
    files->addWidget(m_fileCombo);
    grid->addWidget(m_fileLabel, 0, 0);
    grid->addLayout(files, 0, 1);
    grid->addWidget(m_storageLabel, 1, 0);
    grid->addWidget(m_storageEdit, 1, 1);
    grid->addWidget(wizLabel(this, wizPageText(IDD_SAVE_NEW_DATA_SET, IDC_SAVE_DATA_SET_LABEL),
                             IDC_SAVE_DATA_SET_LABEL, m_dataSetEdit),
                    2, 0);
    grid->addWidget(m_dataSetEdit, 2, 1);
    grid->addWidget(wizLabel(this, wizPageText(IDD_SAVE_NEW_DATA_SET, IDC_SAVE_ANALYST_LABEL),
                             IDC_SAVE_ANALYST_LABEL, m_analystEdit),
                    3, 0);
    grid->addWidget(m_analystEdit, 3, 1);
    grid->addWidget(wizLabel(this, wizPageText(IDD_SAVE_NEW_DATA_SET, IDC_SAVE_COMMENTS_LABEL),
                             IDC_SAVE_COMMENTS_LABEL, m_commentsEdit),
                    4, 0, Qt::AlignTop);
    grid->addWidget(m_commentsEdit, 4, 1);
    grid->addWidget(place, 5, 1, Qt::AlignLeft);
    grid->addWidget(m_notice, 6, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
}

CMultiFileorStorage::~CMultiFileorStorage() = default;

// Only stores the run's settings and touches no control; the controls are filled later by
// OnInitDialog and UpdateControls. The sheet calls it right after making the page. The manager is
// kept as a plain pointer and so must outlive the page's use.
void CMultiFileorStorage::Initialize(int cells, BOOL manipulated, BOOL singleFileMode,
                                     const QString& targetName, const QStringList& filesInMemory,
                                     BOOL glpMode, const QString& analyst, CBaseFileManager* manager)
{
    m_nCells = cells;
    m_bGLPMode = glpMode;
    m_bManipulated = manipulated;
    m_bSingleFileMode = singleFileMode;
    m_pManager = manager;
    m_filesInMemory = filesInMemory;
    m_strAnalyst = analyst;
    // A target name counts only in single-file mode. Outside it the name is ignored and the
    // default file name is proposed.
    m_bFixedTarget = singleFileMode && !targetName.isEmpty();
    m_strFileName = m_bFixedTarget ? targetName : m_strDefaultFileName;
}

// Works the names out afresh from the current entries and the page's own copy of the save kind,
// which OnSetActive refreshes. The checks at Finish and the caller's later reading go through this
// same method, so the names that were checked are the names handed out.
BOOL CMultiFileorStorage::GetTargetName(int cell, QString& file, QString& storage) const
{
    if (cell < 0 || cell >= m_nCells)
        return FALSE;
    switch (m_nSaveKind) {
    case CDataSaveWiz::FilePerCell:
        // Cells count from 0 but names from 1: for cell 0, "d/run.kin" with storage "S" gives
        // "d/run_001.kin" and "S". The storage name may repeat because each cell has its own file.
        file = numberedName(m_strFileName, cell + 1);
        storage = m_strStorageName;
        break;
    case CDataSaveWiz::StoragePerCell:
        // One file for all cells, told apart by storage: cell 1 with storage "S" gives "S_002".
        file = m_strFileName;
        storage = QStringLiteral("%1_%2").arg(m_strStorageName).arg(cell + 1, 3, 10, QLatin1Char('0'));
        break;
    default:
        // No number is added, so every valid cell index yields the same file and storage.
        file = m_strFileName;
        storage = m_strStorageName;
        break;
    }
    return TRUE;
}

BOOL CMultiFileorStorage::OnInitDialog()
{
    CWizBasePropPage::OnInitDialog();
    // One text holds the browse dialog's title, filter and default extension, in that order and
    // parted by "!". Empty parts are dropped, so a blank one would shift those after it; a missing
    // part reads as an empty string.
    const QStringList spec = SaveWizardText(IDS_SAVE_BROWSE_SPEC).split(u'!', Qt::SkipEmptyParts);
    m_fileEdit->SubclassDlgItem(IDC_SAVE_FILE, this);
    m_fileEdit->m_strTitle = spec.value(0);
    m_fileEdit->SetFileFilter(spec.value(1));
    m_fileEdit->m_strDefExt = spec.value(2);
    // The file dialog may change the current folder.
    m_fileEdit->SetDialogFlags(m_fileEdit->GetDialogFlags() & ~DWORD(OFN_NOCHANGEDIR));

    m_fileCombo->clear();
    m_fileCombo->addItems(m_filesInMemory);
    // The first file is preselected in both the combo box and its member, so that the next
    // exchange finds the same entry.
    if (!m_filesInMemory.isEmpty()) {
        m_fileCombo->setCurrentIndex(0);
        m_strComboSelection = m_filesInMemory.front();
    }
    m_strComments.clear();
    m_dateTimeBar = new Spectrum::CDateTimeToolBar(KineticsDateTimeButtons(), this);
    m_dateTimeBar->CreateInPlace(this, IDC_SAVE_DATETIME_PLACE);
    m_dateTimeBar->TrackFocus(this);
    connect(m_dateTimeBar, &Spectrum::CDateTimeToolBar::command, this, &CMultiFileorStorage::OnDateTime);

    // Comes after the combo box is filled, because the exchange it ends with looks the remembered
    // selection up in that list.
    UpdateControls();
    const std::pair<int, DWORD> help[] = {
        {IDC_SAVE_FILE_LABEL, 14110},     {IDC_SAVE_FILE_COMBO, 14110},    {IDC_SAVE_FILE, 14110},
        {IDC_SAVE_STORAGE_LABEL, 14112},  {IDC_SAVE_STORAGE, 14112},       {IDC_SAVE_DATA_SET_LABEL, 14113},
        {IDC_SAVE_DATA_SET, 14113},       {IDC_SAVE_ANALYST_LABEL, 14114}, {IDC_SAVE_ANALYST, 14114},
        {IDC_SAVE_COMMENTS_LABEL, 14115}, {IDC_SAVE_COMMENTS, 14115},
    };
    for (const auto& [id, helpId] : help)
        SetWindowContextHelpId(TevUtil::FindControl(this, id), helpId);
    SetWindowContextHelpId(m_dateTimeBar, 14111);
    return TRUE;
}

// The sheet's answers are fetched anew on every activation, since the user may have gone back and
// chosen differently. UpdateControls needs them first, as labels, notice and file control all
// depend on them.
BOOL CMultiFileorStorage::OnSetActive()
{
    m_nSaveKind = m_pSheet->GetSaveKind();
    m_bSelectExisting = m_pSheet->IsSelectExisting();
    UpdateControls();
    return CWizBasePropPage::OnSetActive();
}

void CMultiFileorStorage::UpdateControls()
{
    m_strFileLabel = SaveWizardText(m_nSaveKind == CDataSaveWiz::FilePerCell ? IDS_SAVE_FILE_NAME_BASE
                                                                             : IDS_SAVE_FILE_NAME);
    // Outside single-file mode the edit is shown and open. In single-file mode the combo box
    // replaces it for an existing file, and a fixed target is shown in the edit but locked.
    bool useCombo = false, editEnabled = true;
    if (m_bSingleFileMode) {
        if (m_bSelectExisting) {
            useCombo = true;
        } else if (m_bFixedTarget) {
            editEnabled = false;
        } else {
            m_strFileName = m_strDefaultFileName;
        }
    }
    m_fileEdit->setVisible(!useCombo);
    // The enabled state is more than looks: OnWizardFinish validates and completes the typed file
    // name only while this edit is enabled.
    m_fileEdit->setEnabled(!useCombo && editEnabled);
    m_fileCombo->setVisible(useCombo);
    m_fileCombo->setEnabled(useCombo);
    // The label's shortcut must lead to whichever control is visible.
    m_fileLabel->setBuddy(useCombo ? static_cast<QWidget*>(m_fileCombo) : m_fileEdit);
    m_strStorageLabel = SaveWizardText(m_nSaveKind == CDataSaveWiz::StoragePerCell ? IDS_SAVE_STORAGE_BASE
                                                                                   : IDS_SAVE_STORAGE);
    // The data set name depends only on whether the data were manipulated and is not open to the
    // user, hence the disabled field.
    m_strDataSetName = m_bManipulated ? QStringLiteral("Manipulated") : QStringLiteral("RawData");
    m_dataSetEdit->setEnabled(false);
    m_strNotice = m_nSaveKind == CDataSaveWiz::FilePerCell      ? SaveWizardText(IDS_SAVE_NOTICE_FILE)
                  : m_nSaveKind == CDataSaveWiz::StoragePerCell ? SaveWizardText(IDS_SAVE_NOTICE_STORAGE)
                                                                : QString();
    // An analyst passed in by the caller is shown but locked; an empty one leaves the field open
    // for typing.
    m_analystEdit->setEnabled(m_strAnalyst.isEmpty());
    // Must stay last: it carries the label texts, the notice and the names set above from the
    // members to the controls.
    UpdateData(FALSE);
}

void CMultiFileorStorage::OnDateTime(UINT command)
{
    // Only into the storage name, the analyst or the comments, when one of them has the focus.
    QList<QWidget*> edits;
    // A locked analyst field is left out, so a date cannot be inserted into a name the user may
    // not edit.
    for (QWidget* edit : {static_cast<QWidget*>(m_storageEdit), static_cast<QWidget*>(m_analystEdit),
                          static_cast<QWidget*>(m_commentsEdit)})
        if (edit->isEnabled())
            edits.append(edit);
    m_dateTimeBar->InsertIntoFocused(command, edits);
}

// Moves the entries between members and controls in both directions. The multi-line comments and
// the combo box are handled by hand, the other fields through their control numbers.
void CMultiFileorStorage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CWizBasePropPage::DoDataExchange(pDX);
    TevUtil::DDX_Text(pDX, IDC_SAVE_ANALYST, m_strAnalyst);
    if (pDX->m_bSaveAndValidate)
        m_strComments = m_commentsEdit->toPlainText();
    else
        m_commentsEdit->setPlainText(m_strComments);
    TevUtil::DDX_Text(pDX, IDC_SAVE_FILE_LABEL, m_strFileLabel);
    TevUtil::DDX_Text(pDX, IDC_SAVE_STORAGE_LABEL, m_strStorageLabel);
    TevUtil::DDX_Text(pDX, IDC_SAVE_NOTICE, m_strNotice);
    // On the way to the controls, a remembered selection that is not in the list leaves the combo
    // box as it is.
    if (pDX->m_bSaveAndValidate)
        m_strComboSelection = m_fileCombo->currentText();
    else if (const int at = m_fileCombo->findText(m_strComboSelection); at >= 0)
        m_fileCombo->setCurrentIndex(at);
    TevUtil::DDX_Text(pDX, IDC_SAVE_FILE, m_strFileName);
    DDX_ValidName(pDX, IDC_SAVE_DATA_SET, m_strDataSetName);
    DDX_ValidName(pDX, IDC_SAVE_STORAGE, m_strStorageName);
    DDV_ValidName(pDX, m_fileEdit);
}

// Shows the text with the file and storage filled in for "%1" and "%2", and returns FALSE in every
// case, so that a check can refuse and leave in one statement.
BOOL CMultiFileorStorage::Refuse(UINT id, const QString& file, const QString& storage)
{
    QString text = SaveWizardText(id);
    text.replace(QLatin1String("%1"), file).replace(QLatin1String("%2"), storage);
    wizMessage(id, text, MB_OK, this);
    return FALSE;
}

// The order of the tests matters. A file that does not exist needs no question, and GLP mode
// refuses before the stored setting is read, so a switched-off question never allows overwriting
// there.
BOOL CMultiFileorStorage::CheckOverwrite(const QString& file)
{
    if (!QFileInfo::exists(file))
        return TRUE;
    if (m_bGLPMode) {
        wizMessage(IDS_CANNOT_OVERWRITE_DATA_FILE, KineticsText(IDS_CANNOT_OVERWRITE_DATA_FILE),
                   MB_OK | MB_ICONEXCLAMATION, this);
        return FALSE;
    }
    const QString settings = QStringLiteral("Settings"), value = QStringLiteral("NotifyOverwriting");
    CTEVModuleRegKey key(CLSID_KineticsModule);
    // Notifying is the default: unless a 0 is stored, the user is asked.
    int notify = 1;
    key.GetRegistryInt(settings, value, notify, 1);
    if (notify == 0)
        return TRUE;
    CDontAskAgainDlg box;
    bool ticked = false;
    TevUtil::Message message;
    message.text = KineticsText(IDS_OVERWRITE_FILE).arg(file);
    message.id = IDS_OVERWRITE_FILE;
    // No is the default button, so pressing Enter by habit does not replace the file.
    message.style = MB_YESNO | MB_DEFBUTTON2 | MB_ICONINFORMATION;
    message.parent = this;
    message.checkText = TevUI::TevUIString(TevUI::IDS_TEVUI_DONT_ASK_AGAIN);
    // The box reports its tick through this pointer, so the flag has to live until show returns.
    message.checked = &ticked;
    message.presenter = &box;
    const int answer = TevUtil::messageService().show(message);
    // A tick stores 0, and later calls then return above without asking; 1 keeps the question.
    key.SetRegistryInt(settings, value, ticked ? 0 : 1);
    // Anything but a clear Yes, such as closing the box, keeps the file.
    return answer == IDYES ? TRUE : FALSE;
}

// Settles the file name first, then the required fields, then the name checks, because
// GetTargetName builds on m_strFileName and m_strStorageName. Each refusal returns FALSE before
// the base is reached, so the wizard is not finished.
BOOL CMultiFileorStorage::OnWizardFinish()
{
    if (!UpdateData(TRUE))
        return FALSE;
    // A fixed target takes neither branch: its edit is disabled, and its name is used without
    // validation or a change of extension.
    if (m_bSelectExisting) {
        m_strFileName = m_strComboSelection;
    } else if (m_fileEdit->isEnabled()) {
        if (!ValidateBrowseFileName(m_fileEdit))
            return FALSE;
        m_strFileName = kinPath(m_fileEdit->text());
        // The completed name goes back into the edit, so that the user sees the name the checks
        // and messages refer to.
        m_fileEdit->setText(m_strFileName);
    }
    if (m_strStorageName.isEmpty()) {
        // The focus moves before the message, leaving the user in the field to fill once it is
        // closed.
        m_storageEdit->setFocus(Qt::OtherFocusReason);
        return Refuse(IDS_SAVE_STORAGE_REQUIRED);
    }
    // GLP mode demands a named analyst; in other modes the field may stay empty.
    if (m_bGLPMode && m_strAnalyst.isEmpty()) {
        m_analystEdit->setFocus(Qt::OtherFocusReason);
        return Refuse(IDS_SAVE_ANALYST_REQUIRED);
    }
    // Without a manager no file counts as held. New files can then still pass, while adding to an
    // existing file is refused.
    const auto inMemory = [this](const QString& file) { return m_pManager && m_pManager->HasFileName(file); };
    QString file, storage;
    if (m_nSaveKind == CDataSaveWiz::FilePerCell && !m_bSingleFileMode) {
        // All cells are compared with the files in memory before the disk is looked at, and
        // nothing is accepted until every cell has passed both rounds.
        for (int cell = 0; cell < m_nCells; ++cell)
            if (GetTargetName(cell, file, storage) && inMemory(file))
                return Refuse(IDS_SAVE_FILE_IN_MEMORY, file, storage);
        // Each cell's file is new: an existing one is never overwritten here.
        for (int cell = 0; cell < m_nCells; ++cell)
            if (GetTargetName(cell, file, storage) && QFileInfo::exists(file))
                return Refuse(IDS_SAVE_FILE_ON_DISK, file, storage);
    } else if (m_bSingleFileMode && (m_bSelectExisting || m_bFixedTarget)) {
        // Here the target must already be held by the manager, the reverse of the other two
        // branches.
        GetTargetName(0, file, storage);
        if (!inMemory(file))
            return Refuse(IDS_SAVE_FILE_NOT_IN_MEMORY, file, storage);
        for (int cell = 0; cell < m_nCells; ++cell) {
            GetTargetName(cell, file, storage);
            if (!inMemory(file))
                return Refuse(IDS_SAVE_FILE_NOT_IN_MEMORY, file, storage);
            // The manager cannot be null here, since inMemory has just returned true. Each storage
            // must be new to the file: with "S" and three cells, "S_001", "S_002" and "S_003" are
            // looked up in turn.
            if (m_pManager->HasStorageName(file, storage))
                return Refuse(IDS_SAVE_STORAGE_IN_MEMORY, file, storage);
        }
    } else {
        // A new file, in single-file mode too: the one on disk is replaced only as the user allows.
        GetTargetName(0, file, storage);
        // Checking cell 0 is enough, because the save kinds the sheet sets for this case put all
        // cells into one file.
        if (inMemory(file))
            return Refuse(IDS_SAVE_FILE_IN_MEMORY, file, storage);
        if (!CheckOverwrite(file))
            return FALSE;
    }
    return CWizBasePropPage::OnWizardFinish();
}

// ---- The sheet -----------------------------------------------------------------------------

CDataSaveWiz::CDataSaveWiz(const QString& caption, QWidget* parent, UINT selectPage)
    : CCSHelpPSheet(caption, parent, selectPage)
{
}

CDataSaveWiz::~CDataSaveWiz() = default;

// Can be called again for another run: it replaces all pages and chooses anew which to add. All
// three pages are made each time, even those not added, so the page accessors are non-null
// afterwards.
BOOL CDataSaveWiz::Initialize(int cells, BOOL manipulated, BOOL singleFileMode, const QString& targetName,
                              const QStringList& filesInMemory, BOOL glpMode, const QString& analyst,
                              CBaseFileManager* manager)
{
    m_nCells = cells;
    // The old pages must leave the sheet before the assignments below destroy them, or the sheet
    // would be left with pointers to deleted pages.
    while (GetPageCount() > 0)
        RemovePage(0);
    m_pFileOrStorage = std::make_unique<CFileOrStorage>(this);
    m_pCreateOrSelect = std::make_unique<CCreateOrSelect>(this);
    m_pMultiFile = std::make_unique<CMultiFileorStorage>(this);
    m_pCreateOrSelect->m_nFilesInMemory = int(filesInMemory.size());
    m_pMultiFile->Initialize(cells, manipulated, singleFileMode, targetName, filesInMemory, glpMode, analyst,
                             manager);
    // With a single cell there is nothing to spread over files or storages, so the first page is
    // left out and the kind is fixed here, as no page will set it.
    const bool several = cells >= 2;
    if (!singleFileMode) {
        if (several)
            AddPage(m_pFileOrStorage.get());
        else
            m_nSaveKind = OneFileOneStorage;
    } else if (!targetName.isEmpty()) {
        // The target is known, so no question is needed: several cells become storages of that
        // file, one cell a single storage.
        m_nSaveKind = several ? StoragePerCell : OneFileOneStorage;
        m_bSelectExisting = FALSE;
    } else {
        if (!several)
            m_bSelectExisting = TRUE;
        // The save kind is settled when this page is left, through SetCreateOrSelect.
        AddPage(m_pCreateOrSelect.get());
    }
    // Added after the others, so that it is last and gets the Finish button and the final checks.
    AddPage(m_pMultiFile.get());
    SetWizardMode();
    return TRUE;
}

void CDataSaveWiz::GetAnalyst(QString& analyst) const
{
    // Empty before Initialize; after Finish it holds the name as read from the field.
    analyst = m_pMultiFile ? m_pMultiFile->m_strAnalyst : QString();
}

void CDataSaveWiz::GetComments(QString& comments) const
{
    comments = m_pMultiFile ? m_pMultiFile->m_strComments : QString();
}

BOOL CDataSaveWiz::GetTargetName(int cell, QString& file, QString& storage) const
{
    return m_pMultiFile ? m_pMultiFile->GetTargetName(cell, file, storage) : FALSE;
}

void CDataSaveWiz::SetCreateOrSelect(BOOL selectExisting)
{
    // Both answers mean one shared file, so the kind depends only on the cell count: three cells
    // give StoragePerCell, one gives OneFileOneStorage.
    m_bSelectExisting = selectExisting;
    m_nSaveKind = m_nCells > 1 ? StoragePerCell : OneFileOneStorage;
}

void CDataSaveWiz::SetFileOrStorage(BOOL eachAsFile)
{
    // Separate files win whatever the count. Otherwise fewer than two cells need no numbered
    // storages, and two or more get one each.
    m_nSaveKind = eachAsFile ? FilePerCell : m_nCells < 2 ? OneFileOneStorage : StoragePerCell;
}

} // namespace Kinetics
