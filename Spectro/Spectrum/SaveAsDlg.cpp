/*
 * Extends Qt's file dialog with a row for the source to be saved, and decides on OK whether the
 * name may be used. The file type drives the rest: OnTypeChange maps the filter's 1-based index
 * through kTypes to the save type, label and button state, and resets the source to the document's
 * selected data set. OnSelect can then replace that source. On OK, accept hands the typed path to
 * acceptFileName, which sets the extension and checks source and target before the path is stored.
 */
#include "Spectro/Spectrum/SaveAsDlg.h"

#include "Common/TevUI/DontAskAgainDlg.h"
#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/ModuleFramework/BaseDoc.h"
#include "Spectro/ModuleFramework/FileFilter.h"
#include "Spectro/Spectrum/Document/DataNavDlg.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace Spectrum {

namespace {

// A row's position is its meaning: the row at index 0 belongs to file type 1. The select flag
// tells whether the user may choose another source.
struct TypeRow {
    int saveType;
    UINT sourceLabel;
    bool select;
};
// By file type 1 to 9.
const TypeRow kTypes[] = {
    {CSaveAsDlg::SaveFile, IDS_SAVEAS_SOURCE_FILE, true},
    {CSaveAsDlg::SaveDataSet, IDS_SAVEAS_SOURCE_DATASET, true},
    {CSaveAsDlg::SaveDataSet, IDS_SAVEAS_SOURCE_DATASET, true},
    {CSaveAsDlg::SaveDataSet, IDS_SAVEAS_SOURCE_DATASET, true},
    {CSaveAsDlg::SaveDataSet, IDS_SAVEAS_SOURCE_DATASET, true},
    {CSaveAsDlg::SaveDataSet, IDS_SAVEAS_SOURCE_DATASET, true},
    {CSaveAsDlg::SaveTemplate, IDS_SAVEAS_SOURCE_DATASET, false},
    {CSaveAsDlg::SaveTemplate, IDS_SAVEAS_SOURCE_DATASET, false},
    {CSaveAsDlg::SaveMethod, IDS_SAVEAS_SOURCE_FILE, false},
};
// Bounds the index checks and sizes the extension table below. A row added to kTypes without an
// extension still compiles, but leaves a null pointer at the end of that table.
constexpr int kTypeCount = int(std::size(kTypes));
// The extension each type forces on the name.
const char* const kForcedExtension[kTypeCount] = {"spc", "spc", "txt", "txt", "txt",
                                                  "txt", "spa", "spt", "smd"};

// The data tree dialog over the document: a file (mode 0) or a data set (mode 2).
bool chooseInDataTree(CSpectrumDoc* doc, int mode, CKineDataSetName& chosen, QWidget* parent)
{
    CDataNavDlg dialog(doc, mode, parent);
    if (dialog.DoModal() != IDOK)
        return false;
    if (mode == CDataNavDlg::ChooseFile)
        chosen = CKineDataSetName(dialog.m_strFile, QString(), QString());
    else
        chosen.ParsePackedName(dialog.m_strDataSet);
    // OK without a file counts as a cancel, so a caller that gets true has a file name.
    return !chosen.m_strFile.isEmpty();
}

QString extensionOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot counts only after the last slash: "run.1/data" has its dot at 3 and its slash at 5 and
    // gives an empty result, while "a/data.SPC" gives "SPC".
    return dot > slash ? path.mid(dot + 1) : QString();
}

} // namespace

CSaveAsDlg::CSaveAsDlg(const QString& defaultExtension, const QString& fileName, DWORD, const QString& filter,
                       QWidget* parent, CSpectrumDoc* doc)
    : QFileDialog(parent), m_pDoc(doc)
{
    m_chooseSource = [this](CSpectrumDoc* document, int mode, CKineDataSetName& chosen) {
        return chooseInDataTree(document, mode, chosen, this);
    };
    Platform::Resources::ResourceScope scope(moduleResources());
    // The code below looks for Qt's own child widgets and layout, which a native dialog would not
    // offer.
    setOption(QFileDialog::DontUseNativeDialog);
    // The overwrite question is the dialog's own (with its "do not ask again" box).
    setOption(QFileDialog::DontConfirmOverwrite);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setWindowTitle(QStringLiteral("Save As"));
    setDefaultSuffix(defaultExtension);
    // Used as a flag: any value but 0 lets okAllowed pass without looking at the type or the
    // document.
    m_nMethodOnly = defaultExtension.compare(QStringLiteral("smd"), Qt::CaseInsensitive) == 0 ? 9 : 0;
    const FileDialogFilters filters = ParseFileDialogFilter(filter);
    // Runs parallel to the name filters, so one index finds both the filter and its extension.
    m_extensions = filters.extensions;
    setNameFilters(filters.nameFilters);
    if (!fileName.isEmpty())
        selectFile(fileName);

    m_sourceLabel = new QLabel(spectrumString(IDS_SAVEAS_SOURCE_FILE), this);
    TevUtil::SetControlId(m_sourceLabel, IDC_SOURCE_LABEL);
    m_sourceEdit = new QLineEdit(this);
    m_sourceEdit->setReadOnly(true);
    TevUtil::SetControlId(m_sourceEdit, IDC_SOURCE);
    m_sourceLabel->setBuddy(m_sourceEdit);
    m_select = new QPushButton(spectrumString(IDS_SAVEAS_SELECT), this);
    m_select->setAutoDefault(false);
    TevUtil::SetControlId(m_select, IDC_SELECT);
    // The source row sits under the file-type row, its button under the dialog's buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        // Read once before adding, because the first added widget already raises the count and the
        // others would land on later rows.
        const int row = grid->rowCount();
        grid->addWidget(m_sourceLabel, row, 0);
        grid->addWidget(m_sourceEdit, row, 1);
        grid->addWidget(m_select, row, 2);
    }
    TevUI::SetWindowContextHelpId(m_sourceEdit, 12052);
    TevUI::SetWindowContextHelpId(m_sourceLabel, 12052);
    TevUI::SetWindowContextHelpId(m_select, 12053);

    connect(this, &QFileDialog::filterSelected, this, [this] { OnTypeChange(); });
    connect(m_select, &QPushButton::clicked, this, [this] { OnSelect(); });
    if (QPushButton* ok = okButton())
        ok->installEventFilter(this);
    // Sets the first state by hand, since no filter has been picked by the user yet.
    OnTypeChange();
}

QLineEdit* CSaveAsDlg::fileNameBox() const
{
    // Relies on the object name Qt gives its name box. The result can be null, so callers test it.
    return findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

QPushButton* CSaveAsDlg::okButton() const
{
    auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (!box)
        return nullptr;
    for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == QDialogButtonBox::AcceptRole)
            return qobject_cast<QPushButton*>(b);
    return nullptr;
}

int CSaveAsDlg::GetFilterIndex() const
{
    // indexOf returns -1 when nothing matches, so 0 means no known type and the first filter is 1.
    return int(nameFilters().indexOf(selectedNameFilter())) + 1;
}

void CSaveAsDlg::SetFilterIndex(int index)
{
    if (index >= 1 && index <= nameFilters().size()) {
        selectNameFilter(nameFilters().at(index - 1));
        // Qt emits filterSelected only for a choice by the user, so a change from code has to call
        // this itself.
        OnTypeChange();
    }
}

QString CSaveAsDlg::typeExtension(int index) const
{
    // An index out of range gives an empty string: 0 asks for position -1.
    return m_extensions.value(index - 1);
}

void CSaveAsDlg::EnsureExtension(QString& name) const
{
    const QString extension = typeExtension(GetFilterIndex());
    // Appends and does not replace: with "spc" selected, "run.txt" becomes "run.txt.spc", while
    // "run.SPC" stays as it is.
    if (!extension.isEmpty() && extensionOf(name).compare(extension, Qt::CaseInsensitive) != 0)
        name += QLatin1Char('.') + extension;
}

void CSaveAsDlg::OnTypeChange()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    const int index = GetFilterIndex();
    if (QLineEdit* box = fileNameBox(); box && !box->text().isEmpty()) {
        const QFileInfo typed(box->text());
        // The folder is kept only when one was typed. For a bare name path() returns ".", which
        // would turn "run" into "./run".
        const QString folder =
            box->text().contains(QLatin1Char('/')) ? typed.path() + QLatin1Char('/') : QString();
        // Only the last extension is exchanged: "run.1.spc" becomes "run.1.txt" when the type's
        // extension is "txt".
        box->setText(folder + typed.completeBaseName() + QLatin1Char('.') + typeExtension(index));
    }
    if (index >= 1 && index <= kTypeCount) {
        const TypeRow& row = kTypes[index - 1];
        m_nSaveType = row.saveType;
        m_sourceLabel->setText(spectrumString(row.sourceLabel));
        m_select->setEnabled(row.select);
    }
    updateOkButton();
    // Each type change drops a source chosen with OnSelect. Without a document the source stays
    // empty.
    m_source = CKineDataSetName();
    if (m_pDoc)
        m_source.ParsePackedName(m_pDoc->GetSelectedDataSet());
    updateSourceText();
}

bool CSaveAsDlg::okAllowed() const
{
    if (m_nMethodOnly)
        return true;
    const int index = GetFilterIndex();
    if (index == TypeMethodFile)
        return true;
    // Types 1 to 8 save something from the document's memory, so there must be a document that
    // holds files. Index 0 is refused.
    return index >= 1 && index < TypeMethodFile && m_pDoc && m_pDoc->HasFiles();
}

void CSaveAsDlg::updateOkButton()
{
    // Only ever disables. Enabling is left to the file dialog, which goes by the typed name.
    if (QPushButton* ok = okButton(); ok && !okAllowed())
        ok->setEnabled(false);
}

// Disabling the button here raises another EnabledChange, but the button is then disabled and the
// test fails, so this does not loop.
bool CSaveAsDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The file dialog enables its button whenever a name is typed; the file type may not allow it.
    if (event->type() == QEvent::EnabledChange && watched == okButton() && okButton()->isEnabled() &&
        !okAllowed())
        okButton()->setEnabled(false);
    return QFileDialog::eventFilter(watched, event);
}

void CSaveAsDlg::showEvent(QShowEvent* event)
{
    QFileDialog::showEvent(event);
    updateOkButton();
    if (QLineEdit* box = fileNameBox())
        box->setFocus(Qt::OtherFocusReason);
}

bool CSaveAsDlg::showHelp(QWidget* control, UINT command)
{
    const DWORD helpId = control ? TevUI::GetWindowContextHelpId(control) : 0;
    // False tells the event handlers to pass the event on to Qt's dialog.
    if (!helpId)
        return false;
    TevUI::HelpCall call;
    call.command = command;
    call.controlId = DWORD(TevUtil::ControlId(control));
    call.helpId = helpId;
    call.control = control;
    TevUI::WinHelp(call);
    return true;
}

void CSaveAsDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && showHelp(focusWidget(), HELP_WM_HELP))
        return;
    QFileDialog::keyPressEvent(event);
}

void CSaveAsDlg::contextMenuEvent(QContextMenuEvent* event)
{
    if (showHelp(childAt(event->pos()), HELP_CONTEXTMENU))
        return;
    QFileDialog::contextMenuEvent(event);
}

void CSaveAsDlg::updateSourceText()
{
    // Cleared first, because a method or an incomplete data set name sets no text below.
    m_strSourceText.clear();
    if (m_nSaveType == SaveFile) {
        m_strSourceText = m_source.m_strFile;
    } else if ((m_nSaveType == SaveDataSet || m_nSaveType == SaveTemplate) && m_source.IsComplete()) {
        FormatDataSetName(m_source.GetPackedName(), m_strSourceText);
    }
    m_sourceEdit->setText(m_strSourceText);
}

void CSaveAsDlg::OnSelect()
{
    const int index = GetFilterIndex();
    if (index >= 1 && index <= kTypeCount)
        m_nSaveType = kTypes[index - 1].saveType;
    if (!m_pDoc || !m_chooseSource || (m_nSaveType != SaveFile && m_nSaveType != SaveDataSet))
        return;
    CKineDataSetName chosen;
    // A cancel returns before anything is changed, so the former source, name and text remain.
    if (!m_chooseSource(m_pDoc, m_nSaveType == SaveFile ? 0 : 2, chosen))
        return;
    if (m_nSaveType == SaveFile)
        m_source = CKineDataSetName(chosen.m_strFile, QString(), QString());
    else
        m_source = chosen;
    // Proposes the source's name without its folder. For a source "D:/x/run.spc" and a "txt" type
    // the box shows "run.spc.txt".
    QString name = QFileInfo(m_source.m_strFile).fileName();
    EnsureExtension(name);
    if (QLineEdit* box = fileNameBox())
        box->setText(name);
    updateSourceText();
}

void CSaveAsDlg::accept()
{
    QLineEdit* box = fileNameBox();
    const QString typed = box ? box->text().trimmed() : QString();
    // A relative name is resolved against the folder the dialog shows; an absolute path stays as
    // typed.
    const QString full = typed.isEmpty() ? QString() : QDir(directory()).absoluteFilePath(typed);
    // A folder typed into the box is opened, as the file dialog does.
    if (full.isEmpty() || QFileInfo(full).isDir()) {
        QFileDialog::accept();
        return;
    }
    if (!okAllowed())
        return;
    // The checks work on a copy, so a refused name never reaches m_strPathName.
    QString path = full;
    if (!acceptFileName(path)) {
        if (box)
            box->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_strPathName = path;
    // Skips QFileDialog::accept, which would evaluate the typed name again instead of the
    // completed path.
    QDialog::accept();
}

bool CSaveAsDlg::acceptFileName(QString& path)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    const int index = GetFilterIndex();
    if (index < 1 || index > kTypeCount)
        return false;
    // Appending first protects a dot inside the name: with "spc" selected "run.1" becomes
    // "run.1.spc", so the appended part is there to be replaced and not the ".1".
    EnsureExtension(path);
    ReplaceExtension(path, &path, QString::fromLatin1(kForcedExtension[index - 1]));
    if (!m_pDoc)
        return false;
    const CMemoryManager& memory = m_pDoc->GetMemoryManager();
    const QString& sourceFile = m_source.m_strFile;
    // File type 2 has a data set as its source but is checked like a whole file: the source's file
    // must be in memory. A method matches neither branch and goes straight to the check on disk.
    if (m_nSaveType == SaveFile || (m_nSaveType == SaveDataSet && index == TypeLumetaFile)) {
        if (!memory.FileExists(sourceFile))
            return false;
        // Saving a file under its own name is allowed; only the name of a different file in memory
        // is refused.
        if (path.compare(sourceFile, Qt::CaseInsensitive) != 0 && memory.FileExists(path)) {
            refuse(IDS_FILE_IN_MEMORY, path);
            return false;
        }
    } else if (m_nSaveType == SaveDataSet || m_nSaveType == SaveTemplate) {
        if (!memory.FullNameExists(m_source.GetPackedName()))
            return false;
    }
    // A new name needs no further check. Everything below concerns a file that already exists on
    // disk.
    if (!QFileInfo::exists(path))
        return true;
    const bool spectrumFile = index == TypeSpectrumFile || index == TypeLumetaFile;
    // Under GLP a spectrum file may replace only its own source file. Both paths are made
    // absolute, so a relative spelling of the same file still matches. Tables, templates and
    // methods go on to the question.
    if (m_pDoc->IsGLPCompliant() && spectrumFile &&
        QFileInfo(path).absoluteFilePath().compare(QFileInfo(sourceFile).absoluteFilePath(),
                                                   Qt::CaseInsensitive) != 0) {
        refuse(IDS_CANNOT_OVERWRITE_SPECTRUM_FILE);
        return false;
    }
    // Starts at 1, so the user is asked unless 0 was stored.
    DWORD notify = 1;
    m_pDoc->GetRegistryInt(QStringLiteral("Settings"), QStringLiteral("NotifyOverwriting"), &notify, 1);
    return notify == 0 || confirmOverwrite(path);
}

bool CSaveAsDlg::confirmOverwrite(const QString& path)
{
    QString text = spectrumString(IDS_OVERWRITE_FILE);
    // Replaces the first "%s" as text instead of formatting, so percent signs in the path do no
    // harm.
    if (const qsizetype at = text.indexOf(QStringLiteral("%s")); at >= 0)
        text.replace(at, 2, path);
    CDontAskAgainDlg box;
    // The second button is the default, so pressing Enter answers No and keeps the file.
    const int answer = box.DoMessageBox(text, QString(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    // Stored whichever answer was given. A 0 makes acceptFileName skip the question from then on.
    m_pDoc->SetRegistryInt(QStringLiteral("Settings"), QStringLiteral("NotifyOverwriting"),
                           box.OptionSelected() ? 0 : 1);
    return answer == IDYES;
}

void CSaveAsDlg::refuse(UINT messageId, const QString& argument, UINT icon)
{
    // A text without "%s" is shown unchanged, which is why the argument may be left out.
    QString text = spectrumString(messageId);
    if (const qsizetype at = text.indexOf(QStringLiteral("%s")); at >= 0)
        text.replace(at, 2, argument);
    TevUtil::Message message;
    message.text = text;
    message.id = messageId;
    message.style = MB_OK | icon;
    message.parent = this;
    TevUtil::messageService().show(message);
}

} // namespace Spectrum
