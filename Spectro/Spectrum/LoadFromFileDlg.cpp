/*
 * Extends Qt's own file dialog with a row that shows a chosen data set and a button to pick it. A
 * change of file empties the row and enables the button only for an existing file; the button
 * opens the file in a tree dialog, whose answer is joined into one string. That string decides
 * whether accepting closes the dialog, and it is split again when the caller asks for the two
 * names.
 */
#include "Spectro/Spectrum/LoadFromFileDlg.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/ModuleFramework/FileFilter.h"
#include "Spectro/Spectrum/FileDataSetTreeDlg.h"
#include "Spectro/Spectrum/SpectrumStrings.h"
#include "Spectro/Spectrum/Window/ReportClientStrings.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Spectrum {

namespace {

// Joins the two names in OnSelect and splits them in GetSelection, so both must use the same text.
const QString kSeparator = QStringLiteral(" - ");

int message(UINT id, UINT style, QWidget* parent)
{
    TevUtil::Message m;
    m.text = spectrumString(id);
    m.style = style;
    m.id = id;
    m.parent = parent;
    return TevUtil::messageService().show(m);
}

} // namespace

CLoadFromFileDlg::CLoadFromFileDlg(const QString& defaultExtension, const QString& fileName,
                                   const QString& filter, QWidget* parent)
    : QFileDialog(parent)
{
    setObjectName(QString::number(IDD));
    // The added row needs Qt's widget dialog: a native one has no grid layout to extend and no
    // child widgets to find.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    setDefaultSuffix(defaultExtension);
    setNameFilters(ParseFileDialogFilter(filter).nameFilters);
    setWindowTitle(spectrumString(IDS_LOAD_FROM_FILE_CAPTION));
    if (!fileName.isEmpty())
        selectFile(fileName);

    m_label = new QLabel(spectrumString(IDS_LOAD_FROM_FILE_LABEL), this);
    m_label->setObjectName(QString::number(IDC_DATASET_LABEL));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(IDC_DATASET));
    m_edit->setReadOnly(true);
    m_label->setBuddy(m_edit);
    m_select = new QPushButton(spectrumString(IDS_LOAD_FROM_FILE_SELECT), this);
    m_select->setObjectName(QString::number(IDC_SELECT));
    // Keeps Enter in the dialog from pressing Select in place of the default button.
    m_select->setAutoDefault(false);
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        // The row count is taken once, before adding, so that the three widgets share one new row
        // below the existing ones.
        const int row = grid->rowCount();
        grid->addWidget(m_label, row, 0);
        grid->addWidget(m_edit, row, 1);
        grid->addWidget(m_select, row, 2);
    }
    m_edit->setEnabled(false);
    m_select->setEnabled(false);
    connect(m_select, &QPushButton::clicked, this, &CLoadFromFileDlg::OnSelect);
    connect(this, &QFileDialog::currentChanged, this, [this] { onFileChanged(GetPathName()); });
    // A typed or chosen name changes the file too.
    if (auto* nameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(nameEdit, &QLineEdit::textChanged, this, [this] { onFileChanged(GetPathName()); });
}

CLoadFromFileDlg::~CLoadFromFileDlg() = default;

QPushButton* CLoadFromFileDlg::okButton() const
{
    auto* box = findChild<QDialogButtonBox*>();
    return box ? box->button(QDialogButtonBox::Open) : nullptr;
}

QString CLoadFromFileDlg::GetPathName() const
{
    return selectedFiles().value(0);
}

BOOL CLoadFromFileDlg::GetSelection(QString& storage, QString& dataSet) const
{
    // The first separator wins, so "A - B - C" gives storage "A" and data set "B - C"; a storage
    // name that itself contains the separator is cut short.
    const qsizetype at = m_strDataSet.indexOf(kSeparator);
    if (at < 0)
        return FALSE;
    storage = m_strDataSet.left(at);
    dataSet = m_strDataSet.mid(at + kSeparator.size());
    return TRUE;
}

void CLoadFromFileDlg::holdOkButton()
{
    // OK stays off until a data set has been chosen once; the dialog's own checks may turn it on
    // again after that.
    if (QPushButton* ok = okButton(); ok && !m_chosenOnce)
        ok->setEnabled(false);
}

void CLoadFromFileDlg::showEvent(QShowEvent* event)
{
    // The base class runs first, so that the hold has the last word on the button's state when the
    // dialog appears.
    QFileDialog::showEvent(event);
    holdOkButton();
}

void CLoadFromFileDlg::onFileChanged(const QString& path)
{
    holdOkButton();
    const bool isFile = QFileInfo(path).isFile();
    m_select->setEnabled(isFile);
    if (isFile) {
        // Another file: its data sets are still to be chosen.
        m_strDataSet.clear();
        m_edit->clear();
    }
}

void CLoadFromFileDlg::OnSelect()
{
    CFileDataSetTreeDlg tree(this);
    tree.m_strPath = GetPathName();
    // A file that cannot be opened ends here with a message, and the earlier choice stays as it
    // was, just as after a cancelled tree.
    if (FAILED(tree.OpenFile())) {
        message(IDS_LOAD_FROM_FILE_OLD_FILE, MB_OK | MB_ICONEXCLAMATION, this);
        return;
    }
    const int answer = m_treeRunner ? m_treeRunner(tree) : tree.DoModal();
    if (answer != IDOK)
        return;
    // OK in the tree without a data set clears the earlier choice, but m_chosenOnce stays set, so
    // the OK button is no longer held back.
    if (!tree.m_strDataSet.isEmpty()) {
        m_strDataSet = tree.m_strStorage + kSeparator + tree.m_strDataSet;
        m_chosenOnce = true;
        if (QPushButton* ok = okButton())
            ok->setEnabled(true);
    } else {
        m_strDataSet.clear();
    }
    m_edit->setText(m_strDataSet);
}

void CLoadFromFileDlg::accept()
{
    // The text is tested here as well as the button, because a later change of file empties it
    // while OK may still be enabled.
    if (!m_strDataSet.isEmpty()) {
        QFileDialog::accept();
        return;
    }
    // The dialog stays open either way.
    if (message(IDS_LOAD_FROM_FILE_NO_DATASET, MB_YESNO | MB_ICONQUESTION, this) == IDYES &&
        m_select->isEnabled())
        OnSelect();
}

} // namespace Spectrum
