/*
 * Extends Qt's own file dialog with extra rows, context help and a one-based file-type index, and
 * builds the modules' Save As dialog on it. The chosen type governs the extension and, through
 * okAllowed, whether the OK button may be enabled. On OK, accept turns the typed text into a full
 * path, lets acceptFileName refuse or change it, and stores the result in m_strPathName before
 * closing. The additions reach into the widgets of Qt's dialog by object name, so the lookups can
 * return null and callers check for it.
 */
#include "Spectro/ModuleFramework/SaveAsDlgBase.h"

#include "Common/TevUI/DontAskAgainDlg.h"
#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Spectro/ModuleFramework/FileFilter.h"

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

namespace Spectrum {

QString PathExtension(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot counts only after the last slash: "/data.v1/run" has its slash at 8 and its dot at 5,
    // so the extension is empty, while "/data/run.v1.txt" gives "txt". With neither character both
    // positions are -1 and the answer is empty too.
    return dot > slash ? path.mid(dot + 1) : QString();
}

CModuleFileDialog::CModuleFileDialog(const QString& defaultExtension, const QString& fileName,
                                     const QString& filter, QWidget* parent)
    : QFileDialog(parent)
{
    // The native dialog has no Qt child widgets, so the name box, the buttons and the grid used
    // below could not be found in it.
    setOption(QFileDialog::DontUseNativeDialog);
    setDefaultSuffix(defaultExtension);
    const FileDialogFilters filters = ParseFileDialogFilter(filter);
    m_extensions = filters.extensions;
    setNameFilters(filters.nameFilters);
    if (!fileName.isEmpty())
        selectFile(fileName);
    connect(this, &QFileDialog::filterSelected, this, [this] { OnFilterChange(); });
}

CModuleFileDialog::~CModuleFileDialog() = default;

QLineEdit* CModuleFileDialog::fileNameBox() const
{
    return findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

QPushButton* CModuleFileDialog::okButton() const
{
    auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (!box)
        return nullptr;
    for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == QDialogButtonBox::AcceptRole)
            return qobject_cast<QPushButton*>(b);
    return nullptr;
}

int CModuleFileDialog::GetFilterIndex() const
{
    // Counts from 1; a selected filter that is not in the list gives 0, because indexOf then
    // answers -1.
    return int(nameFilters().indexOf(selectedNameFilter())) + 1;
}

void CModuleFileDialog::SetFilterIndex(int index)
{
    if (index >= 1 && index <= nameFilters().size()) {
        selectNameFilter(nameFilters().at(index - 1));
        // Qt emits filterSelected for the user's choice, not for selectNameFilter, so the handler
        // is called directly. An index out of range changes nothing.
        OnFilterChange();
    }
}

QString CModuleFileDialog::TypedPath() const
{
    const QLineEdit* box = fileNameBox();
    const QString typed = box ? box->text().trimmed() : QString();
    // A relative name is taken from the folder shown: "run1" in "/data" gives "/data/run1". An
    // absolute path stays as typed.
    return typed.isEmpty() ? QString() : QDir(directory()).absoluteFilePath(typed);
}

void CModuleFileDialog::addAreaWidget(QWidget* widget, int column, int span, bool newRow)
{
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (!grid)
        return;
    // rowCount is one past the last row, so a new row opens below the existing ones. It is kept in
    // m_areaRow because adding a widget raises the count: in a grid of four rows, the label, edit
    // and button all go to row 4.
    if (newRow || m_areaRow < 0)
        m_areaRow = grid->rowCount();
    grid->addWidget(widget, m_areaRow, column, 1, span);
}

// False means that the control has no help id, and the event handlers then pass the event on to
// the file dialog.
bool CModuleFileDialog::showHelp(QWidget* control, UINT command)
{
    const DWORD helpId = control ? TevUI::GetWindowContextHelpId(control) : 0;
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

void CModuleFileDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && showHelp(focusWidget(), HELP_WM_HELP))
        return;
    QFileDialog::keyPressEvent(event);
}

void CModuleFileDialog::contextMenuEvent(QContextMenuEvent* event)
{
    if (QWidget* control = childAt(event->pos());
        control && control->isVisible() && showHelp(control, HELP_CONTEXTMENU))
        return;
    QFileDialog::contextMenuEvent(event);
}

CSaveAsDlgBase::CSaveAsDlgBase(const QString& defaultExtension, const QString& fileName,
                               const QString& filter, QWidget* parent, const SourceRow& row)
    : CModuleFileDialog(defaultExtension, fileName, filter, parent)
{
    // The overwrite question is the dialog's own (with its "do not ask again" box).
    setOption(QFileDialog::DontConfirmOverwrite);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);

    m_sourceLabel = new QLabel(row.labelText, this);
    TevUtil::SetControlId(m_sourceLabel, row.labelId);
    m_sourceEdit = new QLineEdit(this);
    m_sourceEdit->setReadOnly(true);
    TevUtil::SetControlId(m_sourceEdit, row.editId);
    m_sourceLabel->setBuddy(m_sourceEdit);
    m_select = new QPushButton(row.selectText, this);
    // An auto-default button becomes the dialog's default while it has the focus; without this,
    // Enter there would press it instead of OK.
    m_select->setAutoDefault(false);
    TevUtil::SetControlId(m_select, row.selectId);
    // The source row sits under the file-type row, its button under the dialog's buttons.
    addAreaWidget(m_sourceLabel, 0, 1, true);
    addAreaWidget(m_sourceEdit, 1, 1, false);
    addAreaWidget(m_select, 2, 1, false);
    TevUI::SetWindowContextHelpId(m_sourceEdit, row.sourceHelpId);
    TevUI::SetWindowContextHelpId(m_sourceLabel, row.sourceHelpId);
    TevUI::SetWindowContextHelpId(m_select, row.selectHelpId);

    connect(m_select, &QPushButton::clicked, this, [this] { OnSelect(); });
    // Looked up after the accept mode is set. The filter lets eventFilter see each time the button
    // is enabled.
    if (QPushButton* ok = okButton())
        ok->installEventFilter(this);
}

CSaveAsDlgBase::~CSaveAsDlgBase() = default;

// Appends and never replaces: for the type "abc", "run.txt" becomes "run.txt.abc", while "run.ABC"
// stays as it is.
void CSaveAsDlgBase::EnsureExtension(QString& name) const
{
    const QString extension = typeExtension(GetFilterIndex());
    if (!extension.isEmpty() && PathExtension(name).compare(extension, Qt::CaseInsensitive) != 0)
        name += QLatin1Char('.') + extension;
}

void CSaveAsDlgBase::retypeFileName()
{
    QLineEdit* box = fileNameBox();
    if (!box || box->text().isEmpty())
        return;
    const QFileInfo typed(box->text());
    // For a bare name QFileInfo gives "." as the path, so the folder is kept only when one was
    // typed.
    const QString folder =
        box->text().contains(QLatin1Char('/')) ? typed.path() + QLatin1Char('/') : QString();
    // Only the last extension is cut: for the type "abc", "run.v2.old" becomes "run.v2.abc". A
    // bare ".old" has no base name, so the box is emptied.
    const QString base = typed.completeBaseName();
    box->setText(folder.isEmpty() && base.isEmpty()
                     ? QString()
                     : folder + base + QLatin1Char('.') + typeExtension(GetFilterIndex()));
}

// Only ever disables; enabling the button is left to the file dialog.
void CSaveAsDlgBase::updateOkButton()
{
    if (QPushButton* ok = okButton(); ok && !okAllowed())
        ok->setEnabled(false);
}

bool CSaveAsDlgBase::eventFilter(QObject* watched, QEvent* event)
{
    // The file dialog enables its button whenever a name is typed; the file type may not allow it.
    if (event->type() == QEvent::EnabledChange && watched == okButton() && okButton()->isEnabled() &&
        !okAllowed())
        okButton()->setEnabled(false);
    return QFileDialog::eventFilter(watched, event);
}

void CSaveAsDlgBase::showEvent(QShowEvent* event)
{
    QFileDialog::showEvent(event);
    updateOkButton();
    if (QLineEdit* box = fileNameBox())
        box->setFocus(Qt::OtherFocusReason);
}

void CSaveAsDlgBase::accept()
{
    QLineEdit* box = fileNameBox();
    const QString full = TypedPath();
    // A folder typed into the box is opened, as the file dialog does.
    if (full.isEmpty() || QFileInfo(full).isDir()) {
        QFileDialog::accept();
        return;
    }
    // Tested again because accept can be called without a click on the button.
    if (!okAllowed())
        return;
    QString path = full;
    // The path is passed by reference, so acceptFileName may alter it, and the altered path is the
    // one stored. After a refusal the dialog stays open with the focus back in the name box.
    if (!acceptFileName(path)) {
        if (box)
            box->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_strPathName = path;
    // Goes past QFileDialog::accept, whose own handling of the name would run on the typed text;
    // callers read m_strPathName instead.
    QDialog::accept();
}

bool CSaveAsDlgBase::askOverwrite(const QString& text, UINT icon, bool& dontAskAgain)
{
    CDontAskAgainDlg box;
    // The second button, No, is the default, so a hasty Enter does not overwrite the file.
    const int answer = box.DoMessageBox(text, QString(), MB_YESNO | icon | MB_DEFBUTTON2);
    // Set for either answer, so a caller that remembers it must also look at the returned answer.
    dontAskAgain = box.OptionSelected();
    return answer == IDYES;
}

void CSaveAsDlgBase::refuse(const QString& text, UINT messageId, UINT icon)
{
    TevUtil::Message message;
    message.text = text;
    message.id = messageId;
    message.style = MB_OK | icon;
    message.parent = this;
    TevUtil::messageService().show(message);
}

} // namespace Spectrum
