/*
 * Collects what a new instrument needs over four wizard pages, then hands the result to the bar.
 * Page 2 makes the driver through SetDriverClass, page 3 takes the name and can open the driver's
 * settings, and page 4 copies the serial numbers. The pages share the wizard's m_entry and
 * m_serials, so the driver made on page 2 is the one the later pages work with. Nothing is added
 * to the bar before Complete, which RunAddWizard calls after DoModal while the wizard, and with it
 * page 3's name, still exists.
 */
#include "Spectro/Instruments/InstrumentBar/AddInstrumentWizard.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Platform/Com/Automation.h"
#include "Spectro/Instruments/InstrumentBar/DriverInstallDialogs.h"
#include "Spectro/Instruments/InstrumentBar/InstrumentBar.h"
#include "Spectro/Instruments/InstrumentBar/InstrumentWizardResources.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace InstrumentBar {

using Platform::Registry::Key;

namespace {

QLabel* wrapped(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

// The wizard's picture beside the first page: the bar's instrument drawn large.
QLabel* wizardPicture(QWidget* parent)
{
    auto* l = new QLabel(parent);
    QPixmap pm(96, 180);
    pm.fill(QColor(0, 96, 128));
    QPainter p(&pm);
    // The 16-pixel image drawn four times as large.
    p.drawPixmap(16, 58, defaultInstrumentIcon().pixmap(16, 16).scaled(64, 64, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    // Painting ends before the pixmap goes to the label, because a pixmap should not be shared
    // while a painter is active on it.
    p.end();
    l->setPixmap(pm);
    TevUtil::SetControlId(l, 1019);
    return l;
}

// Characters that page 3 refuses in a name. The name becomes a registry key, where a backslash
// would split it into key and subkey.
const QString kForbidden = QStringLiteral("\\/:*?\"<>|");

} // namespace

// ---- Pages ----------------------------------------------------------------------------------------

CAddInstBasePropPage::CAddInstBasePropPage(CAddInstrumentWiz* wizard, UINT templateId)
    : CCSHelpPPG(templateId), m_wiz(wizard)
{
    m_psp.dwFlags &= ~PSP_HASHELP;
    setWindowTitle(wizardString(IDS_WIZARD_CAPTION));
}

CAddInstPage1::CAddInstPage1(CAddInstrumentWiz* wizard) : CAddInstBasePropPage(wizard, IDD_ADD_INST_PAGE1)
{
    auto* row = new QHBoxLayout(this);
    row->addWidget(wizardPicture(this));
    auto* col = new QVBoxLayout;
    col->addWidget(wrapped(tr("This wizard will help you install your instrument quickly and easily."), this));
    col->addSpacing(12);
    col->addWidget(wrapped(tr("To begin installing your instrument, click Next."), this));
    col->addStretch(1);
    row->addLayout(col, 1);
}

CAddInstPage2::CAddInstPage2(CAddInstrumentWiz* wizard) : CAddInstBasePropPage(wizard, IDD_ADD_INST_PAGE2)
{
    auto* col = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(defaultInstrumentIcon().pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    top->addWidget(wrapped(tr("Click the model of your instrument.  If your instrument came with an installation "
                              "disk, click Have Disk.  If your instrument is not listed, contact the service "
                              "department.  "),
                           this),
                   1);
    col->addLayout(top);
    auto* label = new QLabel(tr("&Models:"), this);
    m_list = new QListWidget(this);
    // Models move to their sorted places as they are added, so row numbers settle only when the
    // list is complete. FillModels therefore picks its row after the last addItem.
    m_list->setSortingEnabled(true);
    TevUtil::SetControlId(m_list, IDC_MODEL_LIST);
    label->setBuddy(m_list);
    col->addWidget(label);
    col->addWidget(m_list, 1);
    m_haveDisk = new QPushButton(tr("&Have Disk..."), this);
    TevUtil::SetControlId(m_haveDisk, IDC_HAVE_DISK);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_haveDisk);
    col->addLayout(bottom);
    connect(m_haveDisk, &QPushButton::clicked, this, &CAddInstPage2::OnHaveDisk);
    TevUI::SetWindowContextHelpId(m_list, 10002);
    TevUI::SetWindowContextHelpId(m_haveDisk, 10003);
}

// Rebuilds the list from the subkeys of the installed-drivers key. If that key cannot be opened,
// the list stays empty with no current row, and OnWizardNext refuses to go on.
void CAddInstPage2::FillModels(const QString& select)
{
    m_list->clear();
    Key drivers;
    if (registryRoot().isOpen() && registryRoot().open(GetInstalledDriversPath(), drivers) == ERROR_SUCCESS)
        for (const QString& model : drivers.subKeyNames())
            m_list->addItem(model);
    m_filled = true;
    // Row 0 is the fallback and -1 means no row. With models A, B and C and select "c" the loop
    // sets row to 2; a name not in the list leaves 0.
    int row = m_list->count() > 0 ? 0 : -1;
    if (!select.isEmpty())
        for (int i = 0; i < m_list->count(); ++i)
            if (m_list->item(i)->text().compare(select, Qt::CaseInsensitive) == 0)
                row = i;
    m_list->setCurrentRow(row);
}

BOOL CAddInstPage2::OnSetActive()
{
    // Filled on the first visit, so coming back from page 3 keeps the model the user chose.
    if (!m_filled)
        FillModels();
    m_list->setFocus();
    return TRUE;
}

// Returns -1 to stay on the page and 0 to go on. The item's text is also the name of the model's
// registry key, which holds the class name for SetDriverClass. When no driver could be made,
// Configure and page 4 pass over it and Complete refuses to add the instrument.
int CAddInstPage2::OnWizardNext()
{
    QListWidgetItem* item = m_list->currentItem();
    // A list can have a current item that is not selected, so both are tested.
    if (!item || !item->isSelected()) {
        BarMessage(IDS_NO_INSTRUMENT_SELECTED, MB_OK, {}, this);
        return -1;
    }
    Key model;
    QString progId;
    if (registryRoot().open(GetInstalledDriversPath() + QLatin1Char('\\') + item->text(), model) != ERROR_SUCCESS ||
        model.queryString(QString(), progId) != ERROR_SUCCESS)
        return -1;
    m_wiz->SetDriverClass(progId); // the wizard goes on whether or not the driver could be made
    return 0;
}

void CAddInstPage2::OnHaveDisk()
{
    // The returned name is the model to select after refilling; an empty one leaves the list and
    // its selection as they were.
    const QString first = InstallFromDisk(m_wiz->bar()->m_hKey, this);
    if (!first.isEmpty())
        FillModels(first);
    m_list->setFocus();
}

CAddInstPage3::CAddInstPage3(CAddInstrumentWiz* wizard) : CAddInstBasePropPage(wizard, IDD_ADD_INST_PAGE3)
{
    auto* col = new QVBoxLayout(this);
    col->addWidget(wrapped(tr("You can type in a name for this instrument, or you can use the name supplied "
                              "below.   When you are finished, click Next."),
                           this));
    auto* label = new QLabel(tr("&Instrument Name:"), this);
    TevUtil::SetControlId(label, IDC_NAME_LABEL);
    m_edit = new QLineEdit(this);
    m_edit->setMaxLength(TEV_INSTRUMENT_NAME_SIZE - 1);
    TevUtil::SetControlId(m_edit, IDC_INSTRUMENT_NAME);
    label->setBuddy(m_edit);
    col->addWidget(label);
    col->addWidget(m_edit);
    col->addSpacing(16);
    col->addWidget(wrapped(tr("Select the Configure Button to change the default settings for this instrument."),
                           this));
    auto* configure = new QPushButton(tr("&Configure..."), this);
    TevUtil::SetControlId(configure, IDC_CONFIGURE);
    auto* row = new QHBoxLayout;
    row->addWidget(configure);
    row->addStretch(1);
    col->addLayout(row);
    col->addStretch(1);
    connect(configure, &QPushButton::clicked, this, &CAddInstPage3::OnConfigure);
    // textChanged fires for setText as well as for typing, so proposing a name clears the flag
    // too. It is not set again, and a box the user emptied gets no new proposal.
    connect(m_edit, &QLineEdit::textChanged, this, [this] { m_proposed = false; });
    TevUI::SetWindowContextHelpId(label, 10005);
    TevUI::SetWindowContextHelpId(m_edit, 10005);
    TevUI::SetWindowContextHelpId(configure, 10006);
}

BOOL CAddInstPage3::OnSetActive()
{
    if (m_proposed) {
        const QStringList taken = m_wiz->installedNames();
        // Takes the lowest free number: with the default names for 1 and 2 installed, n stops at
        // 3. Case is ignored, as it is in registry key names.
        for (int n = 1;; ++n) {
            const QString name = wizardString(IDS_DEFAULT_NAME).arg(n);
            if (!taken.contains(name, Qt::CaseInsensitive)) {
                m_edit->setText(name); // clears the proposal flag: later visits keep the text
                break;
            }
        }
    }
    m_edit->setFocus();
    m_edit->selectAll();
    return TRUE;
}

// Copies the edit box into m_name, which Complete later fetches through name(). An empty box
// leaves the former m_name unchanged.
bool CAddInstPage3::readName()
{
    const QString text = m_edit->text();
    if (text.isEmpty()) {
        BarMessage(IDS_NAME_EMPTY, MB_OK, {}, this);
        m_edit->setFocus();
        return false;
    }
    m_name = text;
    return true;
}

BOOL CAddInstPage3::OnKillActive()
{
    return readName();
}

int CAddInstPage3::OnWizardNext()
{
    // Read again here, so the checks below do not depend on OnKillActive having run first.
    if (!readName())
        return -1;
    // Characters are judged before the name is looked up, so "Lab/2" is refused for its slash
    // without asking the bar.
    UINT refusal = 0;
    if (std::any_of(m_name.begin(), m_name.end(), [](QChar c) { return kForbidden.contains(c); }) ||
        !IsUsableInstrumentName(m_name))
        refusal = IDS_NAME_BAD_CHARACTERS;
    else if (!m_wiz->IsNameFree(m_name))
        refusal = IDS_NAME_IN_USE;
    if (refusal) {
        BarMessage(refusal, MB_OK, {}, this);
        m_edit->setFocus();
        m_edit->selectAll();
        return -1;
    }
    return 0;
}

void CAddInstPage3::OnConfigure()
{
    // An empty name blocks the settings dialog, but the name is not handed to the driver, which
    // still works under the working key.
    if (readName())
        m_wiz->Configure();
}

CAddInstPage4::CAddInstPage4(CAddInstrumentWiz* wizard) : CAddInstBasePropPage(wizard, IDD_ADD_INST_PAGE4)
{
    auto* col = new QVBoxLayout(this);
    auto* text = wrapped(tr("Enter the serial number(s) for the instrument and its attachments. The numbers will "
                            "be available to you when you are creating reports."),
                         this);
    TevUtil::SetControlId(text, IDC_SERIAL_TEXT);
    col->addWidget(text);
    m_list = new CDoubleEditListBox(true, wizardString(IDS_COLUMN_ITEM), wizardString(IDS_COLUMN_SERIAL_NO), this);
    TevUtil::SetControlId(m_list, IDC_SERIAL_LIST);
    // With a validator set, the list asks it instead of notifying its parent. The lambda holds
    // this page's address, which stays valid because the list is a child of the page.
    m_list->validator = [this](const NMDOUBLEEDIT& n) { return Validate(n); };
    col->addWidget(m_list, 1);
    TevUI::SetWindowContextHelpId(text, 10008);
    TevUI::SetWindowContextHelpId(m_list, 10008);
}

// Renews the driver's rows and keeps the ones the user typed, telling them apart by the enabled
// flag. Deleting from the last row upwards keeps the numbers of the rows still to be checked.
BOOL CAddInstPage4::OnSetActive()
{
    // The driver's items of an earlier visit go; the driver's current items come in grey.
    for (int row = m_list->GetCount() - 1; row >= 0; --row)
        if (!m_list->IsRowEnabled(row))
            m_list->DeleteRow(row);
    if (ISpectroInstrument* driver = m_wiz->entry().pInstrument.get()) {
        VARIANT items;
        VariantInit(&items);
        // A driver that fails, or answers with something other than an array of strings, adds no
        // rows.
        if (SUCCEEDED(driver->Reserved(&items)) && items.vt == (VT_ARRAY | VT_BSTR) && items.parray) {
            // These starting bounds make the loop run zero times if the real ones cannot be read.
            LONG lo = 0, hi = -1;
            SafeArrayGetLBound(items.parray, 1, &lo);
            SafeArrayGetUBound(items.parray, 1, &hi);
            for (LONG i = lo; i <= hi; ++i) {
                BSTR text = nullptr;
                SafeArrayGetElement(items.parray, &i, &text);
                // Subtracting lo turns array positions into rows from 0: bounds 1 to 3 give rows 0
                // to 2. The driver's rows thus stand above the user's, and the first of them is
                // the row OnWizardFinish tests.
                const int row = m_list->InsertRow(int(i - lo), wizardString(IDS_SERIAL_ITEM_INSTRUMENT),
                                                  QString::fromStdU16String(std::u16string(
                                                      reinterpret_cast<const char16_t*>(text), SysStringLen(text))));
                m_list->SetRowEnabled(row, false);
                // SafeArrayGetElement hands out a copy of the string, which the caller must free.
                // The array's own strings go with VariantClear.
                SysFreeString(text);
            }
        }
        VariantClear(&items);
    }
    sheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    m_list->setFocus();
    if (m_list->currentRow() < 0)
        m_list->setCurrentRow(0);
    return TRUE;
}

// Returns 1 to refuse a text before the list stores it. Other codes, deletion among them, are
// accepted.
LRESULT CAddInstPage4::Validate(const NMDOUBLEEDIT& n)
{
    if (n.hdr.code != DEN_ADDING && n.hdr.code != DEN_CHANGING)
        return 0;
    // An item name must not be empty or equal, case included, to that of another filled row. The
    // edited row is left out, or it would clash with itself.
    if (n.column == 0) {
        if (n.text.isEmpty())
            return 1;
        for (int row = 0; row < m_list->GetCount(); ++row) {
            QString left, right;
            if (row != n.row && m_list->GetRow(row, left, right) && left == n.text)
                return 1;
        }
        return 0;
    }
    // A serial number needs an item name beside it. GetRow also answers for the empty last row, so
    // typing a number there first is refused.
    QString left, right;
    m_list->GetRow(n.row, left, right);
    return left.isEmpty() ? 1 : 0;
}

BOOL CAddInstPage4::OnWizardFinish()
{
    QString left, right;
    // Only the first row must have both texts. The rows "Instrument"/"A12" and "Lamp"/"" pass and
    // give two entries.
    if (m_list->GetCount() == 0 || !m_list->GetRow(0, left, right) || left.isEmpty() || right.isEmpty()) {
        BarMessage(IDS_SERIAL_FIRST_LINE, MB_OK, {}, this);
        m_list->setFocus();
        return FALSE;
    }
    QVector<SERIAL_NO_DATA>& serials = m_wiz->serials();
    // Cleared first, so a repeated Finish does not store the rows twice. GetCount leaves out the
    // empty last row, which is therefore not stored.
    serials.clear();
    for (int row = 0; row < m_list->GetCount(); ++row) {
        m_list->GetRow(row, left, right);
        serials.push_back({left, right});
    }
    return TRUE;
}

// ---- The wizard -----------------------------------------------------------------------------------

CAddInstrumentWiz::CAddInstrumentWiz(CInstrumentBar* bar, QWidget* parent)
    : CCSHelpPSheet(wizardString(IDS_WIZARD_CAPTION), parent), m_bar(bar), m_page1(this), m_page2(this),
      m_page3(this), m_page4(this)
{
    m_psh.dwFlags &= ~PSH_HASHELP;
    SetWizardMode();
    // A key of this run's own: another program's wizard may be open meanwhile.
    m_entry.strName = m_workingKey = NewWizardKeyName();
    AddPage(&m_page1);
    AddPage(&m_page2);
    AddPage(&m_page3);
    AddPage(&m_page4);
    resize(480, 360);
}

CAddInstrumentWiz::~CAddInstrumentWiz()
{
    // Covers a wizard destroyed without Complete. Deleting the registry keys is left to Complete.
    m_entry.ReleaseDriver();
}

// Deletes the working key and, if given, alsoName. Pass alsoName only when this run's tree has
// already moved there: under a name in use it would delete another instrument's settings.
// m_workingKey keeps the key's first name even after m_entry.strName has changed.
void CAddInstrumentWiz::dropWorkingKeys(const QString& alsoName)
{
    Key manager;
    if (!OpenInstrumentManager(manager, false))
        return;
    manager.deleteTree(m_workingKey);
    if (!alsoName.isEmpty())
        manager.deleteTree(alsoName);
}

bool CAddInstrumentWiz::SetDriverClass(const QString& driverClass)
{
    // A driver of an earlier visit is released before the newly chosen one is made.
    m_entry.ReleaseDriver();
    // The fields of the earlier model are reset so that none is carried over to the new driver.
    // strName is left alone, so the new driver gets the same working key.
    m_entry.hRoot = Key();
    m_entry.strType.clear();
    m_entry.clsid = GUID_NULL;
    m_entry.strComName = driverClass;
    return m_entry.CreateDriver() && m_entry.pInstrument;
}

bool CAddInstrumentWiz::IsNameFree(const QString& name) const
{
    return m_bar->FindInstrument(name) < 0;
}

QStringList CAddInstrumentWiz::installedNames() const
{
    QStringList names;
    for (int i = 0; i < m_bar->tabCount(); ++i) {
        INSTRUMENT_DATA* e = nullptr;
        if (m_bar->GetEntry(i, &e))
            names << e->strName;
    }
    return names;
}

void CAddInstrumentWiz::Configure()
{
    if (m_entry.pInstrument)
        m_entry.pInstrument->ShowConfigDialog(nullptr);
}

bool CAddInstrumentWiz::Complete(int result)
{
    if (result != ID_WIZFINISH) {
        m_entry.ReleaseDriver();
        dropWorkingKeys();
        return false;
    }
    const QString name = m_page3.name();
    // Shared ending for the failures below. The driver is released before the keys are deleted, so
    // it is not left working under a key that has gone. dropName tells whether the tree already
    // stands under the chosen name.
    auto fail = [&](const QString& reason, bool dropName) {
        m_entry.ReleaseDriver();
        dropWorkingKeys(dropName ? name : QString());
        BarMessage(IDS_ADD_FAILED, MB_OK | MB_ICONEXCLAMATION, {name, reason}, m_bar->mainFrame());
        return false;
    };
    // Asked again because the bar may have gained an instrument since page 3. The key of that name
    // then belongs to the other instrument and must not be dropped.
    if (!IsNameFree(name))
        return fail(wizardString(IDS_ADD_FAILED_NAME_TAKEN), false);
    if (!m_entry.pInstrument)
        return fail(wizardString(IDS_ADD_FAILED_DRIVER), false);
    LONG error = ERROR_SUCCESS;
    // strName equal to name is the sign that the tree has moved. Moved without an error but
    // lacking a driver counts as a driver failure; otherwise error chooses the text. The key under
    // name is dropped only if it was moved.
    if (!m_entry.Rename(name, &error) || !m_entry.pInstrument) {
        if (m_entry.strName == name && error == ERROR_SUCCESS)
            return fail(wizardString(IDS_ADD_FAILED_DRIVER), true);
        return fail(renameFailure(error), m_entry.strName == name);
    }
    // The tree stands under name by now, so a refusal by the bar must delete that key too.
    if (!m_bar->AddNewInstrument(m_entry, m_serials))
        return fail(wizardString(IDS_ADD_FAILED_NAME_TAKEN), true);
    return true;
}

QString CAddInstrumentWiz::renameFailure(LONG error) const
{
    // Three errors get words of their own; others are shown by number, so error 87 appears as 87
    // in the message.
    switch (error) {
    case ERROR_ALREADY_EXISTS:
        return wizardString(IDS_ADD_FAILED_NAME_TAKEN);
    case ERROR_FILE_NOT_FOUND:
        return wizardString(IDS_ADD_FAILED_RENAME).arg(wizardString(IDS_WORKING_KEY_GONE).arg(m_workingKey));
    case ERROR_ACCESS_DENIED:
        return wizardString(IDS_ADD_FAILED_RENAME).arg(wizardString(IDS_REGISTRY_ACCESS_DENIED));
    default:
        return wizardString(IDS_ADD_FAILED_RENAME).arg(wizardString(IDS_REGISTRY_ERROR).arg(error));
    }
}

// ---- The bar's flows ------------------------------------------------------------------------------

bool RunAddWizard(CInstrumentBar& bar, QWidget* parent)
{
    CAddInstrumentWiz wizard(&bar, parent);
    // Complete must run after Cancel as well, because it deletes the working key.
    wizard.Complete(wizard.DoModal());
    return true;
}

} // namespace InstrumentBar
