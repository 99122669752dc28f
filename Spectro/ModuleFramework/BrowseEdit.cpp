/*
 * Pairs a line edit with a browse button and turns what the user picks or types into a full path.
 * SubclassDlgItem creates the button and CreateBeside gives it an id and a place; from then on the
 * edit's change, show and hide events carry its state over to the button. A click runs OnBrowse,
 * which writes the accepted file into the edit, while ValidateFileNameEdit is a separate step for
 * a dialog to run on the text.
 */
#include "Spectro/ModuleFramework/BrowseEdit.h"

#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Platform/Base/UserData.h"
#include "Spectro/ModuleFramework/DataFolder.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"

#include <QBoxLayout>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QTimer>

namespace Spectrum {

namespace {

constexpr int kFirstButtonId = 32767;

// Two browse edits in one dialog get different ids because the search sees the first button: if
// that one holds 32767, the second gets 32766. 0 means that no id is free.
int freeControlId(const QWidget* dialog)
{
    for (int id = kFirstButtonId; id >= 1; --id)
        if (!TevUtil::FindControl(dialog, id))
            return id;
    return 0;
}

// Puts the button right after the edit in the layout that holds the edit; false when none does.
bool insertIntoLayout(QLayout* layout, QWidget* edit, QWidget* button)
{
    // The recursion passes null for items that are widgets or spacers and ends here for them.
    if (!layout)
        return false;
    const int index = layout->indexOf(edit);
    if (index < 0) {
        for (int i = 0; i < layout->count(); ++i)
            if (QLayout* inner = layout->itemAt(i)->layout(); insertIntoLayout(inner, edit, button))
                return true;
        return false;
    }
    if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
        box->insertWidget(index + 1, button);
        return true;
    }
    // Grid and form cells hold one item: the edit and its button share a row in that cell.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int r, c, rs, cs;
        // The cell must be read before the item is taken, because the index no longer names the
        // edit afterwards. takeAt hands over the layout item, and deleting that leaves the edit
        // itself alive for the new row.
        grid->getItemPosition(index, &r, &c, &rs, &cs);
        delete grid->takeAt(index);
        row->addWidget(edit);
        row->addWidget(button);
        grid->addLayout(row, r, c, rs, cs);
        return true;
    }
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        int r;
        QFormLayout::ItemRole role;
        form->getItemPosition(index, &r, &role);
        delete form->takeAt(index);
        row->addWidget(edit);
        row->addWidget(button);
        form->setLayout(r, role, row);
        return true;
    }
    // Other kinds of layout stay unchanged, and CreateBeside then falls back to fixed geometry.
    delete row;
    return false;
}

} // namespace

CTEVBrowsePushButton::CTEVBrowsePushButton(CTEVBrowseEditBase* edit) : m_pEdit(edit)
{
    setText(QStringLiteral("..."));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Browse"));
    // With the edit as context object, Qt drops the connection when the edit is destroyed.
    connect(this, &QToolButton::clicked, m_pEdit, [this] { m_pEdit->OnBrowse(); });
}

BOOL CTEVBrowsePushButton::CreateBeside(QWidget* dialog)
{
    QWidget* parent = m_pEdit->parentWidget();
    if (!parent)
        return FALSE;
    const int id = freeControlId(dialog ? dialog : parent->window());
    if (id == 0)
        return FALSE;
    setParent(parent);
    TevUtil::SetControlId(this, id);
    if (!insertIntoLayout(parent->layout(), m_pEdit, this)) {
        // QRect::right() is left + width - 1, hence the + 1. An edit at x 10 with width 200
        // shrinks to 174 (10 to 183), and the button covers 185 to 209, leaving a gap of one
        // pixel.
        const QRect former = m_pEdit->geometry();
        m_pEdit->resize(former.width() - 26, former.height());
        setGeometry(QRect(QPoint(former.right() + 1 - 25, former.top()), former.bottomRight()));
    }
    QWidget::setTabOrder(m_pEdit, this);
    setEnabled(m_pEdit->isEnabled());
    // setParent hid the button, so its visibility has to be set again. isHidden is asked because
    // an edit in a dialog that is not open yet is not visible, though nobody hid it.
    setVisible(!m_pEdit->isHidden());
    return TRUE;
}

CTEVBrowseEditBase::CTEVBrowseEditBase(QWidget* parent)
    : QLineEdit(parent), m_resources(Platform::Resources::currentResourceHandle())
{
}

CTEVBrowseEditBase::~CTEVBrowseEditBase()
{
    // The button is a child of the edit's parent, so Qt does not delete it with the edit. If the
    // parent deleted the button first, the QPointer is already null and this does nothing.
    delete m_pButton.data();
}

BOOL CTEVBrowseEditBase::SubclassDlgItem(UINT nIDC, QWidget* dialog)
{
    if (!dialog || TevUtil::FindControl(dialog, int(nIDC)) != this || m_pButton)
        return FALSE;
    m_pButton = new CTEVBrowsePushButton(this);
    if (!m_pButton->CreateBeside(dialog)) {
        // Deleting the button also clears the QPointer, so a later call can try again.
        delete m_pButton.data();
        return FALSE;
    }
    return TRUE;
}

void CTEVBrowseEditBase::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && m_pButton)
        m_pButton->setEnabled(isEnabled());
}

void CTEVBrowseEditBase::showEvent(QShowEvent* event)
{
    QLineEdit::showEvent(event);
    if (m_pButton)
        m_pButton->setVisible(true);
}

void CTEVBrowseEditBase::hideEvent(QHideEvent* event)
{
    QLineEdit::hideEvent(event);
    // Only an explicit hide of the edit hides its button (not the dialog closing).
    if (m_pButton && isHidden())
        m_pButton->setVisible(false);
}

CTEVBrowseFileEdit::CTEVBrowseFileEdit(QWidget* parent) : CTEVBrowseEditBase(parent)
{
    Platform::Resources::ResourceScope scope(resources());
    m_strTitle = frameworkString(IDS_SELECT_FILE);
}

void CTEVBrowseFileEdit::OnBrowse()
{
    // The click arrives from the event loop, when another module's resources may be current, so
    // the handle stored at construction is made current for this call.
    Platform::Resources::ResourceScope scope(resources());
    QString start = m_strInitialDir.isEmpty() ? text() : m_strInitialDir;
    if (!start.isEmpty()) {
        const QFileInfo info(start);
        // If the folder is gone, the file name is kept and looked for in the current directory:
        // "/gone/run1.dat" becomes the current path plus "/run1.dat".
        if (!info.absoluteDir().exists())
            start = QDir::currentPath() + u'/' + info.fileName();
    }
    QFileDialog dialog(this, m_strTitle, start, m_strFilter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(m_strDefExt);
    if (!start.isEmpty() && !QFileInfo(start).isDir())
        dialog.selectFile(start);
    // Queued before exec, so the signal goes out from the dialog's own event loop, once exec is
    // running.
    QTimer::singleShot(0, &dialog, [this, &dialog] { emit fileDialogOpened(&dialog); });
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        setText(QDir::toNativeSeparators(dialog.selectedFiles().first()));
}

BOOL ValidateFileNameEdit(QLineEdit* edit, REFCLSID module)
{
    QWidget* parent = edit->window();
    QString text = edit->text();
    const qsizetype slash = text.lastIndexOf(u'/');
    // "scans/run1.dat" splits at 5 into "scans/" and "run1.dat". Without a slash the index is -1,
    // so the whole text is the name and the folder below is empty.
    const QString fileName = text.mid(slash + 1);
    if (fileName.isEmpty()) {
        frameworkMessage(IDS_ENTER_FILE_NAME, MB_OK | MB_ICONEXCLAMATION, parent);
        return FALSE;
    }
    static const QString kForbidden = QStringLiteral("\\/:*?\"<>|");
    for (QChar c : fileName)
        if (kForbidden.contains(c)) {
            frameworkMessage(IDS_INVALID_FILE_NAME, MB_OK | MB_ICONEXCLAMATION, parent);
            return FALSE;
        }
    const QString folder = text.left(slash + 1);
    if (folder.isEmpty()) {
        text = GetDefaultDataDir(module) + text;
        edit->setText(text);
    } else if (!QFileInfo(folder).isDir()) {
        if (frameworkMessage(IDS_CREATE_FOLDER, MB_YESNO | MB_ICONQUESTION, parent) != IDYES)
            return FALSE;
        if (!Platform::makePrivateFolder(folder) || !QDir().mkpath(folder)) {
            frameworkMessage(IDS_CREATE_FOLDER_FAILED, MB_OK | MB_ICONEXCLAMATION, parent);
            return FALSE;
        }
    }
    edit->setText(QFileInfo(text).absoluteFilePath());
    return TRUE;
}

} // namespace Spectrum
