/*
 * Takes the user from a folder to an installed driver in two modal steps. InstallFromDisk runs the
 * folder dialog first, because the script dialog searches the folder that the first one stores on
 * OK. Each dialog checks its input in OnOK and stays open when the input will not do. The chosen
 * script path then goes to InstallFromScript, which does the copying and registering. The combo
 * box items come from ReadInstallLocations and go back in the same order to RecordInstallLocation.
 */
#include "Spectro/Instruments/InstrumentBar/DriverInstallDialogs.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Spectro/Instruments/InstrumentBar/InstallationListBox.h"
#include "Spectro/Instruments/InstrumentBar/DriverInstallation.h"
#include "Spectro/Instruments/InstrumentBar/InstrumentBar.h"
#include "Spectro/Instruments/InstrumentBar/InstrumentWizardResources.h"
#include "Platform/Profile/Profile.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace InstrumentBar {

namespace {

QLabel* iconLabel(QWidget* parent, QStyle::StandardPixmap which)
{
    auto* l = new QLabel(parent);
    l->setPixmap(parent->style()->standardIcon(which).pixmap(32, 32));
    l->setAlignment(Qt::AlignTop);
    return l;
}

// The buttons carry the ids IDOK and IDCANCEL because the dialogs name them by id when they assign
// help numbers. The button returned through ok still belongs to the box; one dialog makes it the
// default, the other keeps it disabled until a script is selected.
QDialogButtonBox* okCancel(CDialog* dlg, QPushButton** ok = nullptr)
{
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, dlg);
    TevUtil::SetControlId(box->button(QDialogButtonBox::Ok), IDOK);
    TevUtil::SetControlId(box->button(QDialogButtonBox::Cancel), IDCANCEL);
    QObject::connect(box, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    if (ok)
        *ok = box->button(QDialogButtonBox::Ok);
    return box;
}

} // namespace

// ---- Install From Disk ----------------------------------------------------------------------------

CInstallFromDiskDlg::CInstallFromDiskDlg(const Platform::Registry::Key& extensionKey, QWidget* parent)
    : CCSHelpDialog(IDD_INSTALL_FROM_DISK, parent), m_key(extensionKey)
{
    setWindowTitle(wizardString(IDS_INSTALL_CAPTION));
    auto* grid = new QGridLayout(this);
    grid->addWidget(iconLabel(this, QStyle::SP_DriveFDIcon), 0, 0, 2, 1);
    auto* text = new QLabel(tr("Insert the manufacturer's installation disk into the drive selected, and then "
                               "click OK."),
                            this);
    text->setWordWrap(true);
    grid->addWidget(text, 0, 1);
    QPushButton* ok = nullptr;
    auto* buttons = okCancel(this, &ok);
    grid->addWidget(buttons, 0, 2, 2, 1, Qt::AlignTop);
    auto* label = new QLabel(tr("&Copy manufacturer's files from:"), this);
    TevUtil::SetControlId(label, IDC_FOLDER_LABEL);
    m_combo = new QComboBox(this);
    m_combo->setEditable(true);
    // Typed text must not become an item: OnOK hands the items to RecordInstallLocation, which
    // uses their positions as positions in the stored order.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setMinimumWidth(300);
    TevUtil::SetControlId(m_combo, IDC_INSTALL_FOLDER);
    label->setBuddy(m_combo);
    auto* browse = new QPushButton(tr("&Browse..."), this);
    TevUtil::SetControlId(browse, IDC_BROWSE);
    connect(browse, &QPushButton::clicked, this, &CInstallFromDiskDlg::OnBrowse);
    auto* row = new QHBoxLayout;
    row->addWidget(m_combo, 1);
    row->addWidget(browse);
    grid->addWidget(label, 2, 1);
    grid->addLayout(row, 3, 1, 1, 2);
    // The most recently used folder comes first, so item 0 is the one to preselect.
    for (const QString& f : ReadInstallLocations(m_key))
        m_combo->addItem(f);
    if (m_combo->count() > 0)
        m_combo->setCurrentIndex(0);
    SetDlgItemHelpID(this, IDC_INSTALL_FOLDER, 10014);
    SetDlgItemHelpID(this, IDOK, 10015);
    SetDlgItemHelpID(this, IDCANCEL, 10016);
    SetDlgItemHelpID(this, IDC_BROWSE, 10017);
    ok->setDefault(true);
    m_combo->setFocus();
}

void CInstallFromDiskDlg::OnBrowse()
{
    const QString chosen = QFileDialog::getExistingDirectory(this, tr("Select the installation folder"),
                                                             m_combo->currentText());
    // Cancelling the chooser gives an empty string and leaves the typed text alone. setEditText
    // changes the edit field but not the items, so their stored order holds.
    if (!chosen.isEmpty())
        m_combo->setEditText(chosen);
}

void CInstallFromDiskDlg::OnOK()
{
    const QString folder = m_combo->currentText().trimmed();
    // An empty field or a folder without a valid script keeps the dialog open. Nothing has been
    // recorded by then, so a folder enters the recent list only after a script was found in it.
    if (FindScripts(folder).isEmpty()) {
        BarMessage(IDS_NO_VALID_SCRIPT, MB_OK, {}, this);
        m_combo->setFocus();
        return;
    }
    QStringList offered;
    for (int i = 0; i < m_combo->count(); ++i)
        offered << m_combo->itemText(i);
    RecordInstallLocation(m_key, folder, offered);
    m_folder = folder;
    CCSHelpDialog::OnOK();
}

// ---- Select Instrument driver ---------------------------------------------------------------------

CSelectInstallation::CSelectInstallation(const QString& folder, QWidget* parent)
    : CCSHelpDialog(IDD_SELECT_INSTALLATION, parent), m_folder(folder)
{
    setWindowTitle(wizardString(IDS_SELECT_CAPTION));
    auto* grid = new QGridLayout(this);
    grid->addWidget(iconLabel(this, QStyle::SP_ComputerIcon), 0, 0, 3, 1);
    auto* text = new QLabel(tr("Click the instrument driver that matches your hardware, and then click OK."), this);
    text->setWordWrap(true);
    grid->addWidget(text, 0, 1);
    auto* buttons = okCancel(this, &m_ok);
    grid->addWidget(buttons, 0, 2, 3, 1, Qt::AlignTop);
    auto* label = new QLabel(tr("&Models:"), this);
    TevUtil::SetControlId(label, IDC_MODELS_LABEL);
    m_list = new CInstallationListBox(this);
    TevUtil::SetControlId(m_list, IDC_SCRIPT_LIST);
    label->setBuddy(m_list);
    grid->addWidget(label, 1, 1);
    grid->addWidget(m_list, 2, 1);
    // Each valid script by its description; the list sorts, so the paths follow the texts.
    QList<QPair<QString, QString>> found;
    for (const QString& path : FindScripts(m_folder))
        found.append({Platform::Profile::getString(QStringLiteral("Setup"), QStringLiteral("Description"), {}, path), path});
    for (const auto& [description, path] : found)
        m_list->addText(description);
    // Row r of the list must match m_scripts[r]. Each row takes the first path with its
    // description that no earlier row has taken, so if a.inf and b.inf share a description, the
    // first such row gets a.inf and the second b.inf.
    for (int i = 0; i < m_list->count(); ++i)
        for (const auto& [description, path] : found)
            if (description == m_list->item(i)->text() && !m_scripts.contains(path)) {
                m_scripts << path;
                break;
            }
    // OK only once the user has chosen.
    m_ok->setEnabled(false);
    m_list->setCurrentRow(-1);
    connect(m_list, &QListWidget::itemSelectionChanged, this,
            [this] { m_ok->setEnabled(!m_list->selectedItems().isEmpty()); });
    // Activating an item, with Return for instance, confirms it without the OK button.
    connect(m_list, &QListWidget::itemActivated, this, [this] { OnOK(); });
    SetDlgItemHelpIDs(this, IDC_MODELS_LABEL, IDC_SCRIPT_LIST, 10019);
    SetDlgItemHelpID(this, IDOK, 10020);
    SetDlgItemHelpID(this, IDCANCEL, 10021);
    m_list->setFocus();
}

void CSelectInstallation::OnOK()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    const int row = selected.isEmpty() ? -1 : m_list->row(selected.first());
    // Item activation also leads here, so the row is checked whatever the state of the OK button;
    // without a valid row the dialog stays open.
    if (row < 0 || row >= m_scripts.size())
        return;
    m_chosen = m_scripts[row];
    CCSHelpDialog::OnOK();
}

// The result is empty when either dialog is cancelled, when the script is refused, and when no
// model could be registered now, as when its only library is in use and the installation was put
// off.
QString InstallFromDisk(const Platform::Registry::Key& extensionKey, QWidget* parent)
{
    CInstallFromDiskDlg disk(extensionKey, parent);
    if (disk.DoModal() != IDOK)
        return {};
    CSelectInstallation select(disk.folder(), parent);
    if (select.DoModal() != IDOK)
        return {};
    QString first;
    if (!InstallFromScript(extensionKey, select.chosen(), first))
        return {};
    return first;
}

} // namespace InstrumentBar
