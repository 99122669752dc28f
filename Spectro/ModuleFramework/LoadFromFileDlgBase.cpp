/*
 * Adds a row to Qt's open-file dialog and ties the Open button to what has been chosen in it. A
 * change of file name runs onFileChanged, which enables m_select for an existing file and has the
 * derived class drop its choice. A click on m_select runs the derived OnSelect, and ShowChoice
 * then displays a result and releases Open. The derived class owns the choice itself; accept
 * learns of it only through HasChoice.
 */
#include "Spectro/ModuleFramework/LoadFromFileDlgBase.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/ModuleFramework/FileFilter.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Spectrum {

CLoadFromFileDlgBase::CLoadFromFileDlgBase(const Row& row, const QString& defaultExtension,
                                           const QString& fileName, const QString& filter, QWidget* parent)
    : QFileDialog(parent), m_row(row)
{
    setObjectName(QString::number(row.templateId));
    // Only Qt's own widget dialog has the grid, button box and name field that the code below
    // looks up; a native dialog offers none of them.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    setDefaultSuffix(defaultExtension);
    setNameFilters(ParseFileDialogFilter(filter).nameFilters);
    setWindowTitle(row.title);
    if (!fileName.isEmpty())
        selectFile(fileName);

    m_label = new QLabel(row.label, this);
    m_label->setObjectName(QString::number(row.labelId));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(row.editId));
    m_edit->setReadOnly(true);
    m_label->setBuddy(m_edit);
    m_select = new QPushButton(row.select, this);
    m_select->setObjectName(QString::number(row.selectId));
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter could press
    // Select instead of Open.
    m_select->setAutoDefault(false);
    // The row lines up with the type row above it: label, field, button under Cancel.
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        // Read once, because adding the label raises the count: a grid of four rows gives 4, the
        // zero-based index of a new fifth row.
        const int at = grid->rowCount();
        grid->addWidget(m_label, at, 0);
        grid->addWidget(m_edit, at, 1);
        grid->addWidget(m_select, at, 2);
    }
    m_edit->setEnabled(false);
    m_select->setEnabled(false);
    connect(m_select, &QPushButton::clicked, this, [this] { OnSelect(); });
    // Connected only now because onFileChanged uses m_edit and m_select; the selectFile call above
    // therefore does not reach it.
    connect(this, &QFileDialog::currentChanged, this, [this] { onFileChanged(); });
    // A typed or chosen name changes the file too.
    if (auto* nameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(nameEdit, &QLineEdit::textChanged, this, [this] { onFileChanged(); });
}

CLoadFromFileDlgBase::~CLoadFromFileDlgBase() = default;

QPushButton* CLoadFromFileDlgBase::okButton() const
{
    auto* box = findChild<QDialogButtonBox*>();
    return box ? box->button(QDialogButtonBox::Open) : nullptr;
}

QString CLoadFromFileDlgBase::GetPathName() const
{
    return selectedFiles().value(0);
}

void CLoadFromFileDlgBase::holdOkButton()
{
    // Open stays off until a data set has been chosen once; the dialog's own checks may turn it
    // on again after that.
    if (QPushButton* ok = okButton(); ok && !m_chosenOnce)
        ok->setEnabled(false);
}

void CLoadFromFileDlgBase::showEvent(QShowEvent* event)
{
    QFileDialog::showEvent(event);
    holdOkButton();
}

void CLoadFromFileDlgBase::onFileChanged()
{
    holdOkButton();
    const bool isFile = QFileInfo(GetPathName()).isFile();
    m_select->setEnabled(isFile);
    // A half-typed name is no file, so it turns Select off but leaves the choice alone. One
    // selection can arrive through both signals, so ClearChoice must cope with nothing being
    // chosen.
    if (isFile) {
        // Another file: its data sets are still to be chosen.
        ClearChoice();
        m_edit->clear();
    }
}

void CLoadFromFileDlgBase::ShowChoice(const QString& shown)
{
    m_edit->setText(shown);
    if (shown.isEmpty())
        return;
    // Not reset when the file changes; from here on the HasChoice test in accept is what guards
    // closing.
    m_chosenOnce = true;
    if (QPushButton* ok = okButton())
        ok->setEnabled(true);
}

void CLoadFromFileDlgBase::accept()
{
    if (HasChoice()) {
        QFileDialog::accept();
        return;
    }
    // The dialog stays open either way.
    TevUtil::Message m;
    m.text = m_row.question;
    m.style = MB_YESNO | MB_ICONQUESTION;
    m.id = m_row.questionId;
    m.parent = this;
    // Select is enabled only for an existing file, so Yes without one does nothing. After OnSelect
    // the user must press Open again.
    if (TevUtil::messageService().show(m) == IDYES && m_select->isEnabled())
        OnSelect();
}

} // namespace Spectrum
