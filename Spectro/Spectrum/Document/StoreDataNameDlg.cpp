/*
 * Asks for the file, storage, data set, analyst and comment under which data is stored, and closes
 * with OK only when the names pass their checks. The constructor builds the controls, and
 * OnInitDialog fills them and locks the edits that do not apply. That locking also steers the
 * checks, because a disabled storage or data set edit is skipped later. OnOK first copies the
 * texts into the members, then checks file, storage, data set and analyst in that order, since the
 * later checks use the file name settled before them. Focus changes are tracked on the side to
 * tell the date and time bar which edit it writes to.
 */
#include "Spectro/Spectrum/Document/StoreDataNameDlg.h"

#include "Common/TevUI/DontAskAgainDlg.h"
#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/FillText.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/Validation.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/ModuleFramework/BrowseEdit.h"
#include "Spectro/ModuleFramework/DataFolder.h"
#include "Spectro/ModuleFramework/DataSetNames.h"
#include "Spectro/ModuleFramework/DialogButtons.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"
#include "Spectro/Spectrum/Controls/DateTimeToolBar.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"
#include "Spectro/Spectrum/Files/StoreNameRules.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Spectrum {

namespace {

QLabel* labelFor(QWidget* dialog, UINT textId, int labelId, QWidget* buddy)
{
    auto* label = new QLabel(spectrumString(textId), dialog);
    TevUtil::SetControlId(label, labelId);
    label->setBuddy(buddy);
    return label;
}

// Stands in for the document's memory when the dialog has no document. It is static so that the
// returned reference stays valid.
const CMemoryManager& emptyMemory()
{
    static const CMemoryManager memory;
    return memory;
}

} // namespace

// Only builds the controls. Texts and locks wait for OnInitDialog, because they depend on members
// that are not passed in here.
CStoreDataNameDlg::CStoreDataNameDlg(BOOL suggestStorage, QWidget* parent)
    : CCSHelpDialog(IDD, parent), m_bSuggestStorage(suggestStorage)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    setWindowTitle(spectrumString(IDS_STORE_TITLE));
    auto* layout = new QVBoxLayout(this);
    // The date and time bar's place: the top right corner, above the names.
    auto* barRow = new QHBoxLayout;
    barRow->addStretch();
    // An empty widget that OnInitDialog finds again by its id when the bar is put in its place.
    auto* placeholder = new QWidget(this);
    TevUtil::SetControlId(placeholder, IDC_TOOLBAR_PLACE);
    barRow->addWidget(placeholder);
    layout->addLayout(barRow);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    m_fileEdit = new CTEVBrowseFileEdit(this);
    TevUtil::SetControlId(m_fileEdit, IDC_STORE_FILE);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_fileEdit);
    form->addRow(labelFor(this, IDS_STORE_FILE_LABEL, IDC_FILE_LABEL, m_fileEdit), fileRow);
    m_storage = new QLineEdit(this);
    TevUtil::SetControlId(m_storage, IDC_STORE_STORAGE);
    form->addRow(labelFor(this, IDS_STORE_STORAGE_LABEL, IDC_STORAGE_LABEL, m_storage), m_storage);
    m_dataSet = new QLineEdit(this);
    TevUtil::SetControlId(m_dataSet, IDC_STORE_DATASET);
    form->addRow(labelFor(this, IDS_STORE_DATASET_LABEL, IDC_DATASET_LABEL, m_dataSet), m_dataSet);
    m_analyst = new QLineEdit(this);
    TevUtil::SetControlId(m_analyst, IDC_STORE_ANALYST);
    form->addRow(labelFor(this, IDS_STORE_ANALYST_LABEL, IDC_ANALYST_LABEL, m_analyst), m_analyst);
    m_comment = new QPlainTextEdit(this);
    // Without this, Tab would type a tab character into the comment instead of moving to the next
    // control.
    m_comment->setTabChangesFocus(true);
    // Room for four lines plus 12 pixels: a line spacing of 15 gives 15 * 4 + 12 = 72.
    m_comment->setFixedHeight(m_comment->fontMetrics().lineSpacing() * 4 + 12);
    TevUtil::SetControlId(m_comment, IDC_STORE_COMMENT);
    form->addRow(labelFor(this, IDS_STORE_COMMENT_LABEL, IDC_COMMENT_LABEL, m_comment), m_comment);

    addOkCancelButtons(
        this, layout, [this] { OnOK(); }, [this] { OnCancel(); }, false);

    m_dateTimeBar = new CDateTimeToolBar(SpectrumDateTimeButtons(), this);
    m_dateTimeBar->hide();
    connect(m_dateTimeBar, &CDateTimeToolBar::command, this, [this](UINT id) { onDateTime(id); });
    // All five edits report their focus to eventFilter; an edit left out could never become the
    // target of a date.
    for (QWidget* edit : {static_cast<QWidget*>(m_fileEdit), static_cast<QWidget*>(m_storage),
                          static_cast<QWidget*>(m_dataSet), static_cast<QWidget*>(m_analyst),
                          static_cast<QWidget*>(m_comment)})
        edit->installEventFilter(this);
}

BOOL CStoreDataNameDlg::OnInitDialog()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    CCSHelpDialog::OnInitDialog();
    // "!title!filter!extension": the first character delimits.
    const QString browse = spectrumString(IDS_STORE_FILE_BROWSE);
    // For "!A!B!C" the delimiter is "!", and mid(1) drops the leading one so that the split gives
    // A, B, C without an empty first part. A part that is missing comes out of value() as an empty
    // string.
    const QStringList parts = browse.mid(1).split(browse.left(1));
    if (!m_fileEdit->button())
        m_fileEdit->SubclassDlgItem(IDC_STORE_FILE, this);
    m_fileEdit->m_strTitle = parts.value(0);
    m_fileEdit->m_strFilter = parts.value(1);
    m_fileEdit->m_strDefExt = parts.value(2).trimmed();

    // In login mode the analyst is the logged-in user and cannot be retyped. Member and edit are
    // both set here, because DoDataExchange does not load a disabled analyst edit.
    ITEVSecurityStore* store = m_pDoc ? m_pDoc->GetSecurityStore() : nullptr;
    if (store && store->IsLoginMode() && store->IsAccessAllowed()) {
        QString user, fullName, group;
        store->GetCurrentUser(&user, &fullName, &group);
        m_strAnalyst = fullName;
        m_analyst->setText(fullName);
        m_analyst->setEnabled(false);
    }

    // The file name takes no part in DoDataExchange: it is set here by hand and read back in
    // acceptFileName.
    m_fileEdit->setText(m_strFile);
    if (m_bExistingFile && !m_strFile.isEmpty())
        m_fileEdit->setEnabled(false);
    // The suggestion replaces whatever storage name the member held before.
    if (m_bSuggestStorage) {
        CDefaultNames().GetDefaultStorageName(&m_strStorage);
        m_storage->setText(m_strStorage);
    }
    // Storage mode leaves the storage open and locks the data set; otherwise it is the reverse.
    // Outside storage mode the file can be typed only if it is to be an existing one and no name
    // was given.
    if (!m_bStorageMode) {
        m_storage->setEnabled(false);
        if (!m_bExistingFile)
            m_fileEdit->setEnabled(false);
    } else {
        m_dataSet->setEnabled(false);
    }

    if (!m_dateTimeBar->CreateInPlace(this, IDC_TOOLBAR_PLACE))
        m_dateTimeBar->hide();
    SetDlgItemHelpIDs(this, IDC_STORE_FILE, IDC_FILE_LABEL, 12040);
    SetDlgItemHelpID(this, IDC_TOOLBAR_PLACE, 12041);
    SetDlgItemHelpIDs(this, IDC_STORE_STORAGE, IDC_STORAGE_LABEL, 12042);
    SetDlgItemHelpIDs(this, IDC_STORE_DATASET, IDC_DATASET_LABEL, 12043);
    SetDlgItemHelpIDs(this, IDC_STORE_ANALYST, IDC_ANALYST_LABEL, 12044);
    SetDlgItemHelpIDs(this, IDC_STORE_COMMENT, IDC_COMMENT_LABEL, 12045);
    SetDlgItemHelpID(this, IDOK, 12046);
    SetDlgItemHelpID(this, IDCANCEL, 12047);

    // The first edit that can be typed in.
    for (QWidget* edit : {static_cast<QWidget*>(m_fileEdit), static_cast<QWidget*>(m_storage),
                          static_cast<QWidget*>(m_dataSet), static_cast<QWidget*>(m_analyst)})
        if (edit->isEnabled()) {
            // One of storage and data set is left open in either mode, so the search does not
            // depend on the analyst, which may be locked.
            edit->setFocus(Qt::OtherFocusReason);
            break;
        }
    return TRUE;
}

void CStoreDataNameDlg::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CCSHelpDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_STORE_DATASET, m_strDataSet);
    DDX_Text(pDX, IDC_STORE_STORAGE, m_strStorage);
    // A disabled analyst edit already shows the logged-in user.
    if (pDX->m_bSaveAndValidate || m_analyst->isEnabled())
        DDX_Text(pDX, IDC_STORE_ANALYST, m_strAnalyst);
    DDX_Text(pDX, IDC_STORE_COMMENT, m_strComment);
}

// Remembers the edit that last got the focus, so the target still stands when the focus has moved
// on. A control without an id leaves it unchanged. The event itself goes on to the base class.
bool CStoreDataNameDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        const int id = TevUtil::ControlId(qobject_cast<QWidget*>(watched));
        // The analyst takes no date: it names a person.
        if (id == IDC_STORE_ANALYST)
            m_nDateTimeTarget = 0;
        else if (id != 0)
            m_nDateTimeTarget = isEnabled() ? id : 0;
    }
    return CCSHelpDialog::eventFilter(watched, event);
}

void CStoreDataNameDlg::onDateTime(UINT command)
{
    // A date is no part of a file name the user did not type.
    if (m_nDateTimeTarget == 0 || m_nDateTimeTarget == IDC_STORE_FILE)
        return;
    Platform::Resources::ResourceScope scope(moduleResources());
    m_dateTimeBar->OnInsertDateTime(command, TevUtil::FindControl(this, m_nDateTimeTarget));
}

void CStoreDataNameDlg::refuse(const StoreNameVerdict& verdict)
{
    // The text for an invalid file name lives in the framework's strings, the others in this
    // module's.
    QString text = verdict.messageId == IDS_INVALID_FILE_NAME ? frameworkString(verdict.messageId)
                                                              : spectrumString(verdict.messageId);
    text = TevUtil::FillFirst(text, verdict.argument);
    TevUtil::Message message;
    message.text = text;
    message.id = verdict.messageId;
    message.style = MB_OK | MB_ICONEXCLAMATION;
    message.parent = this;
    TevUtil::messageService().show(message);
    // A focus id of 0 leaves the focus where it is. Selecting the text works for line edits only.
    if (QWidget* focus = verdict.focusId ? TevUtil::FindControl(this, verdict.focusId) : nullptr) {
        focus->setFocus(Qt::OtherFocusReason);
        if (auto* line = qobject_cast<QLineEdit*>(focus); line && verdict.selectAll)
            line->selectAll();
    }
}

// Anything but Yes counts as a refusal, and No is the default button. The option is stored
// whichever answer is given: 0 when ticked, else 1, which acceptFileName reads back as its notify
// flag.
bool CStoreDataNameDlg::confirmOverwrite(const QString& fullName)
{
    const QString text = TevUtil::FillFirst(spectrumString(IDS_OVERWRITE_FILE), fullName);
    CDontAskAgainDlg box;
    const int answer = box.DoMessageBox(text, QString(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    if (m_pDoc)
        m_pDoc->SetRegistryInt(QStringLiteral("Settings"), QStringLiteral("NotifyOverwriting"),
                               box.OptionSelected() ? 0 : 1);
    return answer == IDYES;
}

// Settles m_strFile in two steps. In storage mode or for an existing file the edit's text is
// validated and taken; otherwise the name already in the member stands. Only an open edit for a
// new file then goes through the new-file check.
bool CStoreDataNameDlg::acceptFileName()
{
    if (m_bStorageMode || m_bExistingFile) {
        if (!ValidateFileNameEdit(m_fileEdit, CLSID_SpectrumModule)) {
            m_fileEdit->setFocus(Qt::OtherFocusReason);
            return false;
        }
        m_strFile = m_fileEdit->text();
    }
    QString fullName = m_strFile;
    if (m_fileEdit->isEnabled() && !m_bExistingFile) {
        const BOOL glp = m_pDoc ? m_pDoc->IsGLPCompliant() : FALSE;
        // Asking before an overwrite is the default, also when there is no document to read the
        // setting from.
        DWORD notify = 1;
        if (m_pDoc)
            m_pDoc->GetRegistryInt(QStringLiteral("Settings"), QStringLiteral("NotifyOverwriting"), &notify,
                                   1);
        const NewFileVerdict verdict = CheckNewFileName(
            m_fileEdit->text(), m_pDoc ? m_pDoc->GetMemoryManager() : emptyMemory(), glp, notify != 0);
        if (!verdict.verdict.accepted()) {
            refuse(verdict.verdict);
            return false;
        }
        // Declining keeps the dialog open with m_strFile not yet replaced by the full name.
        if (verdict.askOverwrite && !confirmOverwrite(verdict.fullName))
            return false;
        fullName = verdict.fullName;
    }
    // From here on the member holds the full name, which the storage and data set checks look up.
    m_strFile = fullName;
    SetDefaultDataDir(CLSID_SpectrumModule, m_strFile);
    return true;
}

// Must run after acceptFileName and UpdateData, because it reads the members and not the edits. As
// OnInitDialog locks one of the two edits, only the check for the open one runs.
bool CStoreDataNameDlg::acceptStorageAndDataSet()
{
    const CMemoryManager& memory = m_pDoc ? m_pDoc->GetMemoryManager() : emptyMemory();
    if (m_storage->isEnabled()) {
        if (const StoreNameVerdict verdict = CheckStorageName(m_strFile, m_strStorage, memory);
            !verdict.accepted()) {
            refuse(verdict);
            return false;
        }
    }
    if (m_dataSet->isEnabled()) {
        if (const StoreNameVerdict verdict = CheckDataSetName(m_strFile, m_strStorage, m_strDataSet, memory);
            !verdict.accepted()) {
            refuse(verdict);
            return false;
        }
    }
    return true;
}

void CStoreDataNameDlg::OnOK()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    // The order matters and the first failure stops the chain, so the user sees one refusal at a
    // time and the dialog stays open.
    if (!UpdateData(TRUE) || !acceptFileName() || !acceptStorageAndDataSet())
        return;
    // Without a document the analyst is checked as outside GLP.
    if (const StoreNameVerdict verdict = CheckAnalystName(m_strAnalyst, m_pDoc && m_pDoc->IsGLPCompliant());
        !verdict.accepted()) {
        refuse(verdict);
        return;
    }
    EndDialog(IDOK);
}

} // namespace Spectrum
