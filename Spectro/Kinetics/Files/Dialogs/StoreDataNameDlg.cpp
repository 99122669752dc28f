/*
 * Asks for the file, storage and data set names, the analyst and the comments under which new data
 * is stored, and checks them against the manager. The flags and the file name set beforehand
 * decide in OnInitDialog which controls are enabled. That enabled state is then the dialog's mode:
 * OnOK reads it to pick one of three checks, and the checks read it to tell a name that must be
 * new from one that must exist. DoDataExchange moves the texts between controls and members, and a
 * refused name leaves the dialog open.
 */
#include "Spectro/Kinetics/Files/Dialogs/StoreDataNameDlg.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/NewControl.h"
#include "Container/Interfaces/ITEVSecurityStore.h"
#include "Spectro/Kinetics/Files/Data/MemManager.h"
#include "Spectro/Kinetics/Files/Dialogs/BrowseFileName.h"
#include "Spectro/Kinetics/Files/Dialogs/NameCheck.h"
#include "Spectro/ModuleFramework/DateTimeToolBar.h"
#include "Spectro/ModuleFramework/DialogButtons.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Kinetics {

namespace {

const char* const kNeedStorage = "A data storage name must be entered to save the data!";
const char* const kNeedDataSet = "A data set name must be entered to save the data!";
const char* const kDuplicateStorage = "Duplicate Data Storage name. Please try again.";
const char* const kDuplicateDataSet = "Duplicate Data Set name. Please try again.";
const char* const kInvalidFile = "Invalid Filename specified";
const char* const kInvalidStorage = "Invalid Storage specified.";
const char* const kInvalidDataSet = "Invalid Data Set specified";

// The buddy lets the caption's & key move the focus to the control; the id ties the caption to the
// same help topic as its control in OnInitDialog.
QLabel* nameLabel(QWidget* dialog, const char* text, int id, QWidget* buddy)
{
    auto* caption = new QLabel(QString::fromLatin1(text), dialog);
    TevUtil::SetControlId(caption, id);
    caption->setBuddy(buddy);
    return caption;
}

} // namespace

CStoreDataNameDlg::CStoreDataNameDlg(QWidget* parent) : CCSHelpDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("New Data Set"));
    auto* layout = new QVBoxLayout(this);
    auto* barRow = new QHBoxLayout;
    barRow->addStretch();
    // An empty place holder; OnInitDialog puts the date and time bar there.
    auto* place = new QWidget(this);
    TevUtil::SetControlId(place, IDC_TOOLBAR_PLACE);
    barRow->addWidget(place);
    layout->addLayout(barRow);

    auto* form = new QFormLayout;
    layout->addLayout(form);
    // The combo box and the edit share one row, and OnInitDialog hides one of them: the combo
    // lists files the manager holds, the edit takes a path.
    m_fileCombo = new QComboBox(this);
    TevUtil::SetControlId(m_fileCombo, IDC_FILE_COMBO);
    m_fileEdit = new CTEVBrowseFileEdit(this);
    TevUtil::SetControlId(m_fileEdit, IDC_FILE);
    m_fileEdit->setMinimumWidth(m_fileEdit->fontMetrics().averageCharWidth() * 56);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_fileCombo, 1);
    fileRow->addWidget(m_fileEdit, 1);
    form->addRow(nameLabel(this, "&File:", 1202, m_fileEdit), fileRow);
    m_storage = TevUtil::NewControl<QLineEdit>(this, IDC_STORAGE);
    form->addRow(nameLabel(this, "&Storage:", 1203, m_storage), m_storage);
    m_dataSet = TevUtil::NewControl<QLineEdit>(this, IDC_DATA_SET);
    form->addRow(nameLabel(this, "&Data set:", 1204, m_dataSet), m_dataSet);
    m_analyst = TevUtil::NewControl<QLineEdit>(this, IDC_ANALYST);
    form->addRow(nameLabel(this, "&Analyst:", 1195, m_analyst), m_analyst);
    m_comments = new QPlainTextEdit(this);
    // Tab leaves the comments for the next control instead of typing a tab character.
    m_comments->setTabChangesFocus(true);
    TevUtil::SetControlId(m_comments, IDC_COMMENTS);
    form->addRow(nameLabel(this, "&Comments:", 1196, m_comments), m_comments);

    Spectrum::addOkCancelButtons(
        this, layout, [this] { OnOK(); }, [this] { OnCancel(); });
}

// Must be called before the dialog opens, since OnInitDialog reads these values. The store may be
// null, and the analyst then starts empty and can be typed.
void CStoreDataNameDlg::SetDocument(BOOL glpMode, ITEVSecurityStore* securityStore)
{
    m_bHasDocument = true;
    m_bDocumentGLP = glpMode;
    m_pSecurityStore = securityStore;
}

BOOL CStoreDataNameDlg::OnInitDialog()
{
    CCSHelpDialog::OnInitDialog();
    // Nothing to check the names against: the dialog has nothing to offer.
    if (!m_pManager) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    if (m_bHasDocument) {
        // Keeps the name the dialog was opened with, because the checks on OK overwrite
        // m_strFileName.
        m_strInitialFile = m_strFileName;
        QString user, fullName, group;
        if (m_pSecurityStore)
            m_pSecurityStore->GetCurrentUser(&user, &fullName, &group);
        // Replaces any analyst set by the caller. With a user logged on the field is locked to
        // that user's full name; without one it stays open for typing.
        m_strAnalyst = fullName;
        m_analyst->setReadOnly(!user.isEmpty());
        m_bGLPMode = m_bDocumentGLP;
    }
    const bool fileGiven = !m_strFileName.isEmpty();
    if (m_bChooseFile && fileGiven) {
        QStringList files;
        m_pManager->GetFileNames(files);
        m_fileCombo->addItems(files);
        // The match ignores case, and m_strComboFile then takes the manager's spelling. Without a
        // match the first file stays current.
        for (int i = 0; i < files.size(); ++i)
            if (files[i].compare(m_strFileName, Qt::CaseInsensitive) == 0)
                m_fileCombo->setCurrentIndex(i);
        m_strComboFile = m_fileCombo->currentText();
        m_fileEdit->hide();
        m_fileEdit->setEnabled(false);
    } else {
        m_fileEdit->setText(m_strFileName);
        m_fileCombo->hide();
        m_fileCombo->setEnabled(false);
    }
    // The browse button takes the edit's state (the edit may just have been hidden).
    if (m_bHasDocument) {
        if (!m_fileEdit->button())
            m_fileEdit->SubclassDlgItem(IDC_FILE, this);
        m_fileEdit->SetDialogFlags(m_fileEdit->GetDialogFlags() & ~OFN_NOCHANGEDIR);
    }
    const bool both = m_bChooseFile && m_bFixedDataSet;
    // A given file is fixed unless both flags are set, so the two file controls go off and OnOK
    // takes checkFixedFile.
    if (fileGiven && !both) {
        m_fileCombo->setEnabled(false);
        m_fileEdit->setEnabled(false);
    }
    // Either the data set name is fixed and a storage is asked for, or the storage is fixed and a
    // data set name is asked for. With a given file and neither flag set, for example, only the
    // data set, the analyst and the comments can still be open.
    if (both && fileGiven) {
        m_dataSet->setEnabled(false);
    } else if (m_bFixedDataSet) {
        m_dataSet->setEnabled(false);
    } else {
        m_storage->setEnabled(false);
        if (!m_bChooseFile)
            m_fileEdit->setEnabled(false);
    }
    // Fills the controls from the members, so the analyst must have been set above.
    UpdateData(FALSE);

    m_dateTimeBar = new Spectrum::CDateTimeToolBar(KineticsDateTimeButtons(), this);
    // Without its place the bar is only hidden; the dialog works on without it.
    if (!m_dateTimeBar->CreateInPlace(this, IDC_TOOLBAR_PLACE))
        m_dateTimeBar->hide();
    m_dateTimeBar->TrackFocus(this);
    // The bar's commands insert into the data set name or the comments, not into the file, storage
    // or analyst.
    connect(m_dateTimeBar, &Spectrum::CDateTimeToolBar::command, this, [this](UINT id) {
        m_dateTimeBar->InsertIntoFocused(id, {m_dataSet, m_comments});
    });

    SetDlgItemHelpIDs(this, IDC_FILE, 1202, 14056);
    SetDlgItemHelpID(this, IDC_TOOLBAR_PLACE, 14057);
    SetDlgItemHelpIDs(this, IDC_STORAGE, 1203, 14058);
    SetDlgItemHelpIDs(this, IDC_DATA_SET, 1204, 14059);
    SetDlgItemHelpIDs(this, IDC_ANALYST, 1195, 14060);
    SetDlgItemHelpIDs(this, IDC_COMMENTS, 1196, 14061);
    SetDlgItemHelpID(this, IDOK, 14062);
    SetDlgItemHelpID(this, IDCANCEL, 14063);
    // The first control that takes a name.
    for (QWidget* first : std::initializer_list<QWidget*>{m_fileCombo, m_fileEdit, m_storage, m_dataSet,
                                                          m_analyst, m_comments})
        if (first->isEnabled() && !first->isHidden() &&
            !(qobject_cast<QLineEdit*>(first) && qobject_cast<QLineEdit*>(first)->isReadOnly())) {
            first->setFocus();
            // Selected, so that typing replaces a proposed name.
            if (auto* line = qobject_cast<QLineEdit*>(first))
                line->selectAll();
            break;
        }
    return FALSE; // the focus is set
}

// Runs in both directions: UpdateData(FALSE) fills the controls and UpdateData(TRUE) reads them.
// The file edit's text is not stored here; checkFixedFile and checkNewFile fetch it themselves.
void CStoreDataNameDlg::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CCSHelpDialog::DoDataExchange(pDX);
    DDX_ValidName(pDX, IDC_DATA_SET, m_strDataSet);
    DDX_ValidName(pDX, IDC_STORAGE, m_strStorage);
    if (pDX->m_bSaveAndValidate) {
        m_strAnalyst = m_analyst->text();
        m_strComments = m_comments->toPlainText();
        m_strComboFile = m_fileCombo->currentText();
    } else {
        m_analyst->setText(m_strAnalyst);
        m_comments->setPlainText(m_strComments);
    }
    DDV_ValidName(pDX, m_fileEdit);
}

// Shows the message first and then moves the focus, if the control can take it; focus may be null.
// The result is always false, so that a check can refuse and return in one statement.
bool CStoreDataNameDlg::refuse(const char* text, QWidget* focus)
{
    TevUtil::Message message;
    message.text = QString::fromLatin1(text);
    message.style = MB_OK | MB_ICONEXCLAMATION;
    message.parent = this;
    TevUtil::messageService().show(message);
    if (focus && focus->isEnabled() && focus->isVisible())
        focus->setFocus(Qt::OtherFocusReason);
    return false;
}

void CStoreDataNameDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // In GLP mode data must carry an analyst, so this comes before any name check. The message is
    // built here because it carries an id, which refuse does not set.
    if (m_bGLPMode && m_strAnalyst.isEmpty()) {
        TevUtil::Message message;
        message.id = IDS_GLP_ANALYST_NEEDED;
        message.text = KineticsDialogText(IDS_GLP_ANALYST_NEEDED);
        message.style = MB_OK | MB_ICONEXCLAMATION;
        message.parent = this;
        TevUtil::messageService().show(message);
        m_analyst->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The combo box is asked first, then the edit; with both disabled the file is fixed.
    const bool accepted = m_fileCombo->isEnabled()  ? checkLoadedFile()
                          : m_fileEdit->isEnabled() ? checkNewFile()
                                                    : checkFixedFile();
    if (accepted)
        EndDialog(IDOK);
}

// For a file the manager must already hold. An enabled storage edit means a new storage, whose
// name must be unused in that file; a disabled one must name an existing storage.
bool CStoreDataNameDlg::checkFixedFile()
{
    m_strFileName = m_fileEdit->text();
    if (!m_pManager->HasFileName(m_strFileName))
        return refuse(kInvalidFile, nullptr);
    if (m_storage->isEnabled()) {
        if (m_strStorage.isEmpty())
            return refuse(kNeedStorage, m_storage);
        if (m_pManager->HasStorageName(m_strFileName, m_strStorage))
            return refuse(kDuplicateStorage, m_storage);
        // A new storage holds no data sets yet, so the data set name only has to be filled in.
        if (m_strDataSet.isEmpty())
            return refuse(kNeedDataSet, m_dataSet);
        return true;
    }
    if (m_strStorage.isEmpty() || !m_pManager->HasStorageName(m_strFileName, m_strStorage))
        return refuse(kInvalidStorage, m_storage);
    // A data set that cannot be edited must exist already, the reverse of the test for a typed
    // name below.
    if (!m_dataSet->isEnabled())
        return m_pManager->HasDataSetName(m_strFileName, m_strStorage, m_strDataSet) ||
               refuse(kInvalidDataSet, m_dataSet);
    if (m_strDataSet.isEmpty())
        return refuse(kNeedDataSet, m_dataSet);
    if (m_pManager->HasDataSetName(m_strFileName, m_strStorage, m_strDataSet))
        return refuse(kDuplicateDataSet, m_dataSet);
    return true;
}

// For a file the manager does not hold yet. Its storage and data set only need names, as nothing
// in a new file can clash.
bool CStoreDataNameDlg::checkNewFile()
{
    if (!ValidateBrowseFileName(m_fileEdit)) {
        m_fileEdit->setFocus(Qt::OtherFocusReason);
        return false;
    }
    QString name = m_fileEdit->text();
    const QFileInfo typed(name);
    if (!m_strDefExt.isEmpty() && typed.suffix().compare(m_strDefExt, Qt::CaseInsensitive) != 0) {
        // Cutting by length keeps the folder as typed, and empty when there is none. With the
        // default extension kin, data/run.txt has 12 characters and its file name 7, so data/
        // stays and the result is data/run.kin; a plain run becomes run.kin.
        const QString folder = name.left(name.size() - typed.fileName().size());
        name = folder + (typed.suffix().isEmpty() ? typed.fileName() : typed.completeBaseName()) + u'.' +
               m_strDefExt;
    }
    m_strFileName = name;
    // Tested after the extension is added, since that is the name the file will have.
    if (m_pManager->HasFileName(name))
        return refuse("Duplicate File name. Please try again.", m_fileEdit);
    if (m_strStorage.isEmpty())
        return refuse(kNeedStorage, m_storage);
    if (m_strDataSet.isEmpty())
        return refuse(kNeedDataSet, m_dataSet);
    return true;
}

// For a file picked from the manager's list. The name is tested against the manager again before
// the storage and data set are looked up in it.
bool CStoreDataNameDlg::checkLoadedFile()
{
    m_strFileName = m_strComboFile;
    if (m_strFileName.isEmpty())
        return refuse("A filename must be entered to save the data!", m_fileCombo);
    if (!m_pManager->HasFileName(m_strFileName))
        return refuse(kInvalidFile, m_fileCombo);
    if (m_strStorage.isEmpty())
        return refuse(kNeedStorage, m_storage);
    // A fixed storage must exist in the chosen file, which may differ from the one first given,
    // and the data set name must be new in it.
    if (!m_storage->isEnabled()) {
        if (!m_pManager->HasStorageName(m_strFileName, m_strStorage))
            return refuse(kInvalidStorage, m_storage);
        if (m_strDataSet.isEmpty())
            return refuse(kNeedDataSet, m_dataSet);
        if (m_pManager->HasDataSetName(m_strFileName, m_strStorage, m_strDataSet))
            return refuse(kDuplicateDataSet, m_dataSet);
        return true;
    }
    if (m_pManager->HasStorageName(m_strFileName, m_strStorage))
        return refuse(kDuplicateStorage, m_storage);
    // A new storage with a fixed data set: no caller asks for it, and it stays open.
    if (!m_dataSet->isEnabled())
        return false;
    if (m_strDataSet.isEmpty())
        return refuse(kNeedDataSet, m_dataSet);
    if (m_pManager->HasDataSetName(m_strFileName, m_strStorage, m_strDataSet))
        return refuse(kInvalidDataSet, m_dataSet);
    return true;
}

} // namespace Kinetics
