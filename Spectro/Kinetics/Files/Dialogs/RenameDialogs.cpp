/*
 * Implements the rename dialogs for a file, a storage and a data set. Each constructor keeps the
 * old name, builds the frame and then adds its rows; OnInitDialog fills the controls, and OnOK
 * checks the input and ends the dialog with IDOK only when nothing was refused. Characters are
 * checked during UpdateData, blanks and duplicates afterwards in OnOK. The caller has to fill
 * m_arrNames before the run, as the duplicate check compares against it; nothing is renamed here,
 * the new name is only left in the members.
 */
#include "Spectro/Kinetics/Files/Dialogs/RenameDialogs.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/DelimStr.h"
#include "Common/TevUtil/MessageService.h"
#include "Spectro/Kinetics/Files/Dialogs/BrowseFileName.h"
#include "Spectro/Kinetics/Files/Dialogs/NameCheck.h"
#include "Spectro/ModuleFramework/DateTimeToolBar.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace Kinetics {

namespace {

const char* const kBlank = "Blank string is not allowed.";

} // namespace

// Called from OnInitDialog, when the target edits already exist. The lambda reads m_targets at
// each click, and the inserted date or time can go only to an edit in that list.
void CRenameDlgBase::createDateTimeBar(std::initializer_list<QWidget*> targets)
{
    m_targets = QList<QWidget*>(targets);
    m_dateTimeBar = new Spectrum::CDateTimeToolBar(KineticsDateTimeButtons(), this);
    // The bar takes the place that buildFrame(true) reserved. If it cannot be put there it is
    // hidden, and the dialog works on without it.
    if (!m_dateTimeBar->CreateInPlace(this, IDC_TOOLBAR_PLACE))
        m_dateTimeBar->hide();
    m_dateTimeBar->TrackFocus(this);
    connect(m_dateTimeBar, &Spectrum::CDateTimeToolBar::command, this,
            [this](UINT id) { m_dateTimeBar->InsertIntoFocused(id, m_targets); });
}

// Runs before the constructors add their rows. Pass true only for a dialog that also calls
// createDateTimeBar; the file dialog passes false and has no bar.
void CRenameDlgBase::buildFrame(bool withBarPlace)
{
    beginFrame(withBarPlace ? IDC_TOOLBAR_PLACE : 0);
    addButtons();
}

// ---- file ----

CRenameFileDlg::CRenameFileDlg(const QString& currentName, QWidget* parent) : CRenameDlgBase(IDD, parent)
{
    m_strNewName = currentName;
    m_strOldName = currentName;
    setWindowTitle(QStringLiteral("Rename File"));
    buildFrame(false);
    m_edit = new CTEVBrowseFileEdit(this);
    TevUtil::SetControlId(m_edit, IDC_FILE);
    m_edit->setMinimumWidth(m_edit->fontMetrics().averageCharWidth() * 56);
    auto* row = new QHBoxLayout;
    row->addWidget(m_edit);
    m_form->addRow(rowLabel(QStringLiteral("&New file name:"), IDC_FILE_LABEL, m_edit), row);
}

BOOL CRenameFileDlg::OnInitDialog()
{
    CCSHelpDialog::OnInitDialog();
    // The edit is attached to its browse button just once, even if it already has one when the
    // dialog starts.
    if (!m_edit->button())
        m_edit->SubclassDlgItem(IDC_FILE, this);
    m_edit->setText(m_strNewName);
    if (m_nSpecId) {
        // The text splits at its first character: "!New Filename!...!KIN" gives the title "New
        // Filename", the filter, and "KIN", lowered to "kin". The "|" signs inside the filter are
        // left alone because the delimiter is "!".
        const TevUtil::CDelimStr spec(KineticsDialogText(m_nSpecId));
        m_edit->m_strTitle = spec[0];
        m_edit->SetFileFilter(spec[1]);
        m_edit->m_strDefExt = spec[2].toLower();
    }
    // The file dialog may change the current folder, where a bare name goes.
    m_edit->SetDialogFlags(m_edit->GetDialogFlags() & ~OFN_NOCHANGEDIR);
    SetDlgItemHelpIDs(this, IDC_FILE, IDC_FILE_LABEL, 14042);
    SetDlgItemHelpID(this, IDOK, 14043);
    SetDlgItemHelpID(this, IDCANCEL, 14044);
    m_edit->setFocus();
    return FALSE; // the focus is set
}

void CRenameFileDlg::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CCSHelpDialog::DoDataExchange(pDX);
    // Only the characters are checked here; OnOK reads the text itself, since it may still change
    // the extension.
    DDV_ValidName(pDX, m_edit);
}

void CRenameFileDlg::OnOK()
{
    // FALSE means the exchange failed and the user has already seen the note, so the dialog just
    // stays open.
    if (!UpdateData(TRUE))
        return;
    if (!ValidateBrowseFileName(m_edit)) {
        m_edit->setFocus(Qt::OtherFocusReason);
        return;
    }
    QString name = m_edit->text();
    const QFileInfo typed(name);
    // A wrong or missing extension is replaced, upper or lower case being equal. With "kin",
    // "D:/runs/a.1.txt" keeps the folder "D:/runs/", has the base "a.1" and becomes
    // "D:/runs/a.1.kin"; "run1" becomes "run1.kin", and "run1.KIN" stays as typed.
    if (!m_strDefExt.isEmpty() && typed.suffix().compare(m_strDefExt, Qt::CaseInsensitive) != 0) {
        const QString folder = name.left(name.size() - typed.fileName().size());
        const QString base = typed.suffix().isEmpty() ? typed.fileName() : typed.completeBaseName();
        name = folder + base + u'.' + m_strDefExt;
    }
    // Compared after the extension is settled, so that "run1" is found to clash with a listed
    // "run1.kin".
    if (IsNameTaken(m_arrNames, name, m_strOldName))
        return refuse(QStringLiteral("Duplicate File name. Please try again."), IDC_FILE);
    // Catches files that are on disk but not in m_arrNames. A name without a folder is looked up
    // in the current folder.
    if (QFileInfo::exists(name))
        return refuse(QStringLiteral("File %1 already exists on disk! \nYou must use a different filename or "
                                     "move/rename the existing file.")
                          .arg(name),
                      IDC_FILE);
    // Stored only after every check, so a refused name never reaches the member.
    m_strNewName = name;
    EndDialog(IDOK);
}

// ---- storage ----

CRenameStgDlg::CRenameStgDlg(const QString& file, const QString& storage, QWidget* parent)
    : CRenameDlgBase(IDD, parent), m_strFile(file)
{
    m_strNewName = storage;
    m_strOldName = storage;
    setWindowTitle(QStringLiteral("Rename Storage"));
    buildFrame(true);
    m_file = addEdit(QStringLiteral("&File:"), 1197, IDC_FILE, true);
    m_storage = addEdit(QStringLiteral("&New storage name:"), 1198, IDC_STORAGE, false);
    m_file->setMinimumWidth(m_file->fontMetrics().averageCharWidth() * 48);
}

BOOL CRenameStgDlg::OnInitDialog()
{
    CCSHelpDialog::OnInitDialog();
    createDateTimeBar({m_storage});
    // Filling comes before selectAll below, because setting an edit's text drops its selection.
    UpdateData(FALSE);
    SetDlgItemHelpIDs(this, IDC_FILE, 1197, 14045);
    SetDlgItemHelpIDs(this, IDC_STORAGE, 1198, 14046);
    SetDlgItemHelpID(this, IDOK, 14047);
    SetDlgItemHelpID(this, IDCANCEL, 14048);
    m_storage->selectAll();
    m_storage->setFocus();
    return FALSE; // the focus is set
}

// The file name is copied as it is; only the storage name passes the character check. That check
// comes last, since it may leave the function early.
void CRenameStgDlg::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CCSHelpDialog::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate)
        m_strFile = m_file->text();
    else
        m_file->setText(m_strFile);
    DDX_ValidName(pDX, IDC_STORAGE, m_strNewName);
}

// UpdateData has already put the typed text into the members, so after a refusal or Cancel they
// may hold a name that was not accepted. Read them only after IDOK.
void CRenameStgDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (m_strFile.isEmpty())
        return refuse(QString::fromLatin1(kBlank), IDC_FILE);
    if (m_strNewName.isEmpty())
        return refuse(QString::fromLatin1(kBlank), IDC_STORAGE);
    if (IsNameTaken(m_arrNames, m_strNewName, m_strOldName))
        return refuse(QStringLiteral("Duplicate Data Storage name. Please try again."), IDC_STORAGE);
    EndDialog(IDOK);
}

// ---- data set ----

CRenameDataSetDlg::CRenameDataSetDlg(const QString& analyst, const QString& comments, const QString& file,
                                     const QString& storage, const QString& dataSet, QWidget* parent)
    : CRenameDataSetDlgBase(IDD, parent, analyst, comments, file, storage, dataSet)
{
    m_strOldName = dataSet;
    setWindowTitle(QStringLiteral("Rename Data Set"));
    buildFrame(true);
    m_fields = addDataSetRows({
        {QStringLiteral("&File:"), 1199, IDC_FILE},
        {QStringLiteral("&Storage:"), 1200, IDC_STORAGE},
        {QStringLiteral("&Data set:"), 1201, IDC_DATA_SET},
        {QStringLiteral("&Analyst:"), 1195, IDC_ANALYST},
        {QStringLiteral("&Comments:"), 1196, IDC_COMMENTS},
    });
    m_fields.file->setMinimumWidth(m_fields.file->fontMetrics().averageCharWidth() * 48);
}

BOOL CRenameDataSetDlg::OnInitDialog()
{
    CCSHelpDialog::OnInitDialog();
    // Date and time can be inserted into the name, analyst and comment, but not into the file or
    // storage edit.
    createDateTimeBar({m_fields.name, m_fields.analyst, m_fields.comment});
    UpdateData(FALSE);
    const struct {
        int edit, label;
        UINT help;
    } items[] = {
        {IDC_FILE, 1199, 14049},    {IDC_STORAGE, 1200, 14050},  {IDC_DATA_SET, 1201, 14051},
        {IDC_ANALYST, 1195, 14052}, {IDC_COMMENTS, 1196, 14053},
    };
    for (const auto& item : items)
        SetDlgItemHelpIDs(this, item.edit, item.label, item.help);
    SetDlgItemHelpID(this, IDOK, 14054);
    SetDlgItemHelpID(this, IDCANCEL, 14055);
    m_fields.name->selectAll();
    m_fields.name->setFocus();
    return FALSE; // the focus is set
}

// Analyst, comment and file are taken before the checked names, so they are stored even when a
// name is refused. A bad data-set name ends the exchange before the storage name is read.
void CRenameDataSetDlg::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CCSHelpDialog::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate) {
        m_strAnalyst = m_fields.analyst->text();
        m_strComment = m_fields.comment->toPlainText();
        m_strFile = m_fields.file->text();
    } else {
        m_fields.analyst->setText(m_strAnalyst);
        m_fields.comment->setPlainText(m_strComment);
        m_fields.file->setText(m_strFile);
    }
    DDX_ValidName(pDX, IDC_DATA_SET, m_strNewName);
    DDX_ValidName(pDX, IDC_STORAGE, m_strStorage);
}

// File, storage and data set must not be blank and are tested in the order of the rows, so the
// first empty one gets the message. Analyst and comment may stay empty.
void CRenameDataSetDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    const QString blank = QString::fromLatin1(kBlank);
    if (m_strFile.isEmpty())
        return refuse(blank, IDC_FILE);
    if (m_strStorage.isEmpty())
        return refuse(blank, IDC_STORAGE);
    if (m_strNewName.isEmpty())
        return refuse(blank, IDC_DATA_SET);
    if (IsNameTaken(m_arrNames, m_strNewName, m_strOldName))
        return refuse(QStringLiteral("Duplicate Data Set name. Please try again."), IDC_DATA_SET);
    EndDialog(IDOK);
}

} // namespace Kinetics
