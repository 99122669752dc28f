/*
 * Carries out the renaming dialogs for data sets, storages and files. A constructor builds the
 * rows, OnInitDialog takes the names now in memory and fills the edits, and OnOK reads the edits
 * back, tests them in a fixed order and closes with IDOK when no test objects. The tests use the
 * list taken when the dialog opened, so a name added to memory later is not noticed. The methods
 * that fetch texts first enter a ResourceScope for the module's resources.
 */
#include "Spectro/Spectrum/Files/RenameDialogs.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/FillText.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/ModuleFramework/BaseDoc.h"
#include "Spectro/ModuleFramework/BrowseEdit.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"
#include "Spectro/Spectrum/Controls/DateTimeToolBar.h"
#include "Spectro/Spectrum/Files/MemoryManager.h"
#include "Spectro/Spectrum/Files/StoreNameRules.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

#include <QApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>

namespace Spectrum {

// Two of the messages live in the framework's string table, the others in the spectrum module's.
// An id from the wrong table would fetch the wrong text or none, so a further framework message
// has to be added to this test.
void CRenameDlgBase::refuse(UINT messageId, int focusId, const QString& argument)
{
    const QString text = messageId == IDS_ENTER_FILE_NAME || messageId == IDS_INVALID_FILE_NAME
                             ? frameworkString(messageId)
                             : spectrumString(messageId);
    CRenameDlgFrame::refuse(TevUtil::FillFirst(text, argument), focusId, messageId);
}

// Needs the target edits to exist already, which is why it is called from OnInitDialog and not
// before the rows are built.
void CRenameDlgBase::createDateTimeBar(std::initializer_list<QWidget*> targets)
{
    m_dateTimeBar = new CDateTimeToolBar(SpectrumDateTimeButtons(), this);
    // The bar is hidden when it cannot be placed, but m_dateTimeBar stays set, so a non-null
    // dateTimeBar() does not mean that the user sees one.
    if (!m_dateTimeBar->CreateInPlace(this, IDC_TOOLBAR_PLACE))
        m_dateTimeBar->hide();
    // The list is copied because the lambdas outlive this call, while the array behind an
    // initializer_list does not.
    const QList<QWidget*> edits(targets);
    // Tested anew at each focus change and command, so an edit that is made read-only or disabled
    // later stops being a target without further work.
    const auto typable = [edits](QWidget* w) {
        auto* line = qobject_cast<QLineEdit*>(w);
        auto* plain = qobject_cast<QPlainTextEdit*>(w);
        return edits.contains(w) && w->isEnabled() &&
               ((line && !line->isReadOnly()) || (plain && !plain->isReadOnly()));
    };
    // A keyboard user who tabbed to a button has left the edit: the text goes to the target
    // focused last.
    connect(qApp, &QApplication::focusChanged, this, [this, typable](QWidget*, QWidget* now) {
        // Focus moving to anything else leaves the last target as it was. The QPointer turns null
        // if that edit is destroyed.
        if (now && typable(now))
            m_lastTarget = now;
    });
    // The signal reports changes from now on, so an edit that already has the focus must be
    // recorded by hand.
    if (QWidget* focus = QApplication::focusWidget(); focus && typable(focus))
        m_lastTarget = focus;
    connect(m_dateTimeBar, &CDateTimeToolBar::command, this, [this, typable](UINT id) {
        // The slot runs from the event loop, long after the scope opened by the caller of
        // createDateTimeBar has ended.
        Platform::Resources::ResourceScope scope(moduleResources());
        QWidget* focus = QApplication::focusWidget();
        QWidget* into = focus && m_dateTimeBar->isAncestorOf(focus) ? m_lastTarget.data()
                        : focus && typable(focus)                   ? focus
                                                                    : nullptr;
        if (into)
            m_dateTimeBar->OnInsertDateTime(id, into);
    });
}

// The given name is kept twice: the base holds the one to be edited, m_strOldName the one that
// IsNameTaken gets for comparison in OnOK.
CRenameDataSetDlg::CRenameDataSetDlg(const QString& analyst, const QString& comment, const QString& file,
                                     const QString& storage, const QString& name, QWidget* parent)
    : CRenameDataSetDlgBase(IDD, parent, analyst, comment, file, storage, name), m_strOldName(name)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    setWindowTitle(spectrumString(IDS_RENAME_DATASET_TITLE));
    beginFrame(IDC_TOOLBAR_PLACE);
    // The label ids 1070 to 1074 come back in OnInitDialog, where label and edit get their help
    // together, so both lists must change together.
    m_fields = addDataSetRows({
        {spectrumString(IDS_STORE_FILE_LABEL), 1070, IDC_FILE},
        {spectrumString(IDS_STORE_STORAGE_LABEL), 1071, IDC_STORAGE},
        {spectrumString(IDS_STORE_DATASET_LABEL), 1072, IDC_NAME},
        {spectrumString(IDS_STORE_ANALYST_LABEL), 1073, IDC_ANALYST},
        {spectrumString(IDS_STORE_COMMENT_LABEL), 1074, IDC_COMMENT},
    });
    addButtons();
}

BOOL CRenameDataSetDlg::OnInitDialog()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    CCSHelpDialog::OnInitDialog();
    // Without a memory manager the names that the caller put into m_arrNames stay in force.
    if (m_pMemory) {
        m_arrNames.clear();
        m_pMemory->GetDataSetNames(m_strFile, m_strStorage, m_arrNames);
    }
    // The name and the comment take a date or time; the analyst is shown read-only.
    createDateTimeBar({m_fields.name, m_fields.analyst, m_fields.comment});
    m_fields.file->setText(m_strFile);
    m_fields.storage->setText(m_strStorage);
    m_fields.name->setText(m_strNewName);
    m_fields.analyst->setText(m_strAnalyst);
    m_fields.comment->setPlainText(m_strComment);
    SetDlgItemHelpIDs(this, 1070, IDC_FILE, 12060);
    SetDlgItemHelpIDs(this, 1071, IDC_STORAGE, 12061);
    SetDlgItemHelpIDs(this, 1072, IDC_NAME, 12062);
    SetDlgItemHelpIDs(this, 1073, IDC_ANALYST, 12063);
    SetDlgItemHelpIDs(this, 1074, IDC_COMMENT, 12064);
    SetDlgItemHelpID(this, IDOK, 12065);
    SetDlgItemHelpID(this, IDCANCEL, 12066);
    SetDlgItemHelpID(this, IDC_TOOLBAR_PLACE, 12068);
    // With the whole name selected, the first key typed replaces it.
    m_fields.name->selectAll();
    // The bar is already listening to focus changes, so the name edit becomes its last target as
    // soon as it takes the focus.
    m_fields.name->setFocus();
    return FALSE; // the focus is set
}

// The members take over the typed values before the tests, so they change even when the name is
// refused; they count as a result only after IDOK. The tests stop at the first failure and show
// one message. The comment is not tested and may be empty.
void CRenameDataSetDlg::OnOK()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    m_strFile = m_fields.file->text();
    m_strStorage = m_fields.storage->text();
    m_strNewName = m_fields.name->text();
    m_strComment = m_fields.comment->toPlainText();
    if (m_strFile.isEmpty())
        return refuse(IDS_EMPTY_TEXT, IDC_FILE);
    if (m_strStorage.isEmpty())
        return refuse(IDS_EMPTY_TEXT, IDC_STORAGE);
    if (m_strNewName.isEmpty())
        return refuse(IDS_EMPTY_TEXT, IDC_NAME);
    if (HasListCharacter(m_strNewName))
        return refuse(IDS_INVALID_NAME_CHARACTER, IDC_NAME);
    if (IsNameTaken(m_arrNames, m_strNewName, m_strOldName))
        return refuse(IDS_DATASET_IN_MEMORY, IDC_NAME, m_strNewName);
    EndDialog(IDOK);
}

CRenameStgDlg::CRenameStgDlg(const QString& file, const QString& storage, QWidget* parent)
    : CRenameDlgBase(IDD, parent), m_strFile(file), m_strOldName(storage)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    m_strNewName = storage;
    setWindowTitle(spectrumString(IDS_RENAME_STORAGE_TITLE));
    beginFrame(IDC_TOOLBAR_PLACE);
    m_file = addEdit(spectrumString(IDS_RENAME_STORAGE_FILE), 1075, IDC_FILE, true);
    m_name = addEdit(spectrumString(IDS_RENAME_STORAGE_NEW), 1076, IDC_NAME, false);
    addButtons();
}

// Works as in the data-set dialog. Help topics 12056, 12058 and 12059 are used by the file dialog
// too, so a change to them concerns both.
BOOL CRenameStgDlg::OnInitDialog()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    CCSHelpDialog::OnInitDialog();
    if (m_pMemory) {
        m_arrNames.clear();
        m_pMemory->GetStorageNames(m_strFile, m_arrNames);
    }
    // The file edit is no target: a date chosen while it keeps the focus is not inserted.
    createDateTimeBar({m_name});
    m_file->setText(m_strFile);
    m_name->setText(m_strNewName);
    SetDlgItemHelpIDs(this, 1075, IDC_FILE, 12056);
    SetDlgItemHelpIDs(this, 1076, IDC_NAME, 12057);
    SetDlgItemHelpID(this, IDOK, 12058);
    SetDlgItemHelpID(this, IDCANCEL, 12059);
    m_name->selectAll();
    m_name->setFocus();
    return FALSE; // the focus is set
}

void CRenameStgDlg::OnOK()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    m_strFile = m_file->text();
    m_strNewName = m_name->text();
    if (m_strFile.isEmpty())
        return refuse(IDS_EMPTY_TEXT, IDC_FILE);
    if (m_strNewName.isEmpty())
        return refuse(IDS_EMPTY_TEXT, IDC_NAME);
    if (HasListCharacter(m_strNewName))
        return refuse(IDS_INVALID_NAME_CHARACTER, IDC_NAME);
    if (IsNameTaken(m_arrNames, m_strNewName, m_strOldName))
        return refuse(IDS_STORAGE_IN_MEMORY, IDC_NAME, m_strNewName);
    EndDialog(IDOK);
}

CRenameFileDlg::CRenameFileDlg(const QString& path, QWidget* parent)
    : CRenameDlgBase(IDD, parent), m_strOldName(path)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    m_strNewName = path;
    setWindowTitle(spectrumString(IDS_RENAME_FILE_TITLE));
    // Zero stands for no toolbar placeholder, as this dialog never calls createDateTimeBar.
    beginFrame(0);
    m_name = new CTEVBrowseFileEdit(this);
    TevUtil::SetControlId(m_name, IDC_NAME);
    auto* row = new QHBoxLayout;
    row->addWidget(m_name);
    m_form->addRow(rowLabel(spectrumString(IDS_RENAME_FILE_NEW), 1075, m_name), row);
    // Room for 48 average characters of a path: with an average width of 7 pixels the edit is at
    // least 336 pixels wide.
    m_name->setMinimumWidth(m_name->fontMetrics().averageCharWidth() * 48);
    addButtons();
}

BOOL CRenameFileDlg::OnInitDialog()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    CCSHelpDialog::OnInitDialog();
    // An edit that has its browse button already is not attached a second time.
    if (!m_name->button())
        m_name->SubclassDlgItem(IDC_NAME, this);
    // "!title!filter!extension": the first character delimits.
    const QString browse = spectrumString(IDS_STORE_FILE_BROWSE);
    // For "!Rename!*.spc!spc" the delimiter is "!", and the rest splits into "Rename", "*.spc" and
    // "spc". A part that is absent is read as an empty string by value().
    const QStringList parts = browse.mid(1).split(browse.left(1));
    m_name->m_strTitle = parts.value(0);
    m_name->m_strFilter = parts.value(1);
    m_name->m_strDefExt = parts.value(2).trimmed();
    if (m_pMemory) {
        m_arrNames.clear();
        m_pMemory->GetFileNames(m_arrNames);
    }
    m_name->setText(m_strNewName);
    SetDlgItemHelpIDs(this, 1075, IDC_NAME, 12056);
    SetDlgItemHelpID(this, IDOK, 12058);
    SetDlgItemHelpID(this, IDCANCEL, 12059);
    m_name->setFocus();
    return FALSE; // the focus is set
}

void CRenameFileDlg::OnOK()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    // The trimmed text goes back into the edit, so the check below works on what the user sees.
    m_name->setText(m_name->text().trimmed());
    // The edit's own check: a name at all (a bare one goes into the data folder), no character
    // that a file name cannot hold, and a folder that exists or that the user lets it create.
    if (!ValidateFileNameEdit(m_name, CLSID_SpectrumModule)) {
        m_name->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Read again from the edit, because the check may have put the data folder before a bare name.
    QString name = m_name->text();
    if (HasListCharacter(name))
        return refuse(IDS_INVALID_NAME_CHARACTER, IDC_NAME);
    // The extension is settled before the look-ups, which must compare the name that the file will
    // really get.
    ReplaceExtension(name, &name, m_strExtension);
    m_strNewName = name;
    if (IsNameTaken(m_arrNames, name, m_strOldName))
        return refuse(IDS_FILE_IN_MEMORY, IDC_NAME, name);
    // A path that exists on disk is refused even if it is the old name, so pressing OK on the
    // unchanged path of a saved file keeps the dialog open.
    if (QFileInfo::exists(name))
        return refuse(IDS_FILE_ON_DISK, IDC_NAME, name);
    EndDialog(IDOK);
}

} // namespace Spectrum
