/*
 * Lets the user build the photometric method's list of wavelength columns, as points or ranges,
 * and keeps the measurement tables in step with it. The controls and the member variables are two
 * copies of one pending entry: UpdateData copies between them through DoDataExchange, and
 * selecting a row loads a stored entry into both. OnAdd and ImportEntry fill the members in
 * different ways, then share ValidateNewEntry and CreateEntry, in that order. The entries live in
 * the CWLData that AttachData hands over, and the visible list is rebuilt from it. While
 * m_bFilling is set, the page ignores the signals its own writes cause.
 */
#include "Spectro/Photometric/Method/WLPropPage.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/IntlNumber.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TevUtil.h"
#include "Common/TevUtil/TextFormat.h"
#include "Common/TevUtil/Validation.h"
#include "Common/TevUtil/VariantArchive.h"
#include "Spectro/ModuleFramework/BaseDoc.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Method/ColumnName.h"
#include "Spectro/Photometric/Method/MethodSheetStrings.h"
#include "Spectro/Photometric/Method/MethodStrings.h"
#include "Spectro/Photometric/Method/ParameterChecking.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Photometric {

namespace {

constexpr int kNameLength = 25;
constexpr int kWavelengthLength = 7;
// Start above end, the same order in which ValidateNewEntry leaves a range.
constexpr double kResetStart = 800.0;
constexpr double kResetEnd = 400.0;
// The evaluation of a range, by its range type.
constexpr UINT kRangeTexts[] = {IDS_WL_PEAK, IDS_WL_VALLEY, IDS_WL_MAX, IDS_WL_MIN, IDS_WL_AREA};
// The message that asks the sheet for its wizard buttons; the page's Next alone.
constexpr DWORD kWavelengthPageButtons = PSWIZB_NEXT;

// Help ids: the control id on top of the dialogs' help base.
constexpr DWORD helpIdOf(int controlId)
{
    // For example, control id 1000 gives 0x103E8.
    return 0x10000u + DWORD(controlId);
}

QString wavelengthText(double value)
{
    // asprintf writes a point as the decimal sign in every locale, which StoredWavelength needs to
    // read the text back. Values below 10 get leading blanks: 5.0 becomes " 5.00".
    return QString::asprintf("%5.2f", value);
}

// The texts of a table's list of column names (none for anything else).
QStringList namesOf(const Platform::Com::Variant& names)
{
    QStringList list;
    TevUtil::CVariant::CreateCStringArray(names, list);
    return list;
}

} // namespace

// While set, UpdateColumnName leaves the name alone. ResetInputs and OnSetActive clear it, so
// forming names starts again with the next entry or visit.
bool CWLPropPage::s_bNameTyped = false;

CWLPropPage::CWLPropPage() : CMethodPropPage(IDD_WAVELENGTH_PAGE)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    setWindowTitle(sheetString(IDS_WL_PAGE_CAPTION));
    // Both texts match the initial m_nKind and m_nRangeType of 0.
    m_strTypeText = sheetString(IDS_WL_POINT);
    m_strRangeText = sheetString(IDS_WL_PEAK);

    // The buddy takes the focus when the label's shortcut is pressed, so each control has to exist
    // before its label is made.
    auto label = [this](UINT text, int id, QWidget* buddy) {
        auto* l = new QLabel(sheetString(text), this);
        TevUtil::SetControlId(l, id);
        l->setBuddy(buddy);
        return l;
    };
    m_cbType = new QComboBox(this);
    m_cbType->addItems({sheetString(IDS_WL_POINT), sheetString(IDS_WL_RANGE)});
    TevUtil::SetControlId(m_cbType, IDC_WL_TYPE);
    m_editName = new CColumnNameEdit(this);
    m_editName->setMaxLength(kNameLength);
    TevUtil::SetControlId(m_editName, IDC_WL_COLUMN_NAME);
    m_editStart = new CIntlEdit(this);
    m_editStart->setMaxLength(kWavelengthLength);
    TevUtil::SetControlId(m_editStart, IDC_WL_START);
    m_editEnd = new CIntlEdit(this);
    m_editEnd->setMaxLength(kWavelengthLength);
    TevUtil::SetControlId(m_editEnd, IDC_WL_END);
    m_cbRange = new QComboBox(this);
    // The position in this box is the range type stored in an entry, so the order of kRangeTexts
    // must not change without converting stored entries.
    for (UINT text : kRangeTexts)
        m_cbRange->addItem(sheetString(text));
    TevUtil::SetControlId(m_cbRange, IDC_WL_RANGE);
    m_btnAdd = new QPushButton(sheetString(IDS_WL_ADD), this);
    TevUtil::SetControlId(m_btnAdd, IDC_WL_ADD);
    // Otherwise Enter pressed in one of the edits of a dialog could click this button.
    m_btnAdd->setAutoDefault(false);
    m_list = new PhotoTbl::CEntriesListCtrl(this, this);
    TevUtil::SetControlId(m_list, IDC_WL_ENTRIES);
    m_list->SetEntryCount(2);
    m_list->SetColumnCaption(0, sheetString(IDS_WL_COLUMNS));
    m_list->SetColumnCaption(1, sheetString(IDS_WL_TYPE));
    m_list->LayoutColumns();
    m_btnRemove = new QPushButton(sheetString(IDS_WL_REMOVE), this);
    TevUtil::SetControlId(m_btnRemove, IDC_WL_REMOVE);
    m_btnRemove->setAutoDefault(false);

    // The inputs on the left in the order Tab goes through them, the entries below with their
    // buttons beside them.
    auto* inputs = new QGridLayout;
    inputs->addWidget(label(IDS_WL_TYPE_LABEL, IDC_WL_TYPE_LABEL, m_cbType), 0, 0);
    inputs->addWidget(m_cbType, 0, 1);
    inputs->addWidget(label(IDS_WL_COLUMN_NAME_LABEL, IDC_WL_COLUMN_NAME_LABEL, m_editName), 1, 0);
    inputs->addWidget(m_editName, 1, 1, 1, 3);
    m_startLabel = label(IDS_WL_POINT_LABEL, IDC_WL_START_LABEL, m_editStart);
    inputs->addWidget(m_startLabel, 2, 0);
    inputs->addWidget(m_editStart, 2, 1);
    m_endLabel = label(IDS_WL_END_LABEL, IDC_WL_END_LABEL, m_editEnd);
    inputs->addWidget(m_endLabel, 2, 2);
    inputs->addWidget(m_editEnd, 2, 3);
    m_rangeLabel = label(IDS_WL_RANGE_LABEL, IDC_WL_RANGE_LABEL, m_cbRange);
    inputs->addWidget(m_rangeLabel, 3, 0);
    inputs->addWidget(m_cbRange, 3, 1);
    inputs->setColumnStretch(1, 1);
    inputs->setColumnStretch(3, 1);
    // The range layout's start label is the longer one: the column keeps room for it.
    m_startLabel->setMinimumWidth(std::max(
        m_startLabel->sizeHint().width(),
        m_startLabel->fontMetrics().horizontalAdvance(sheetString(IDS_WL_START_LABEL).remove(u'&')) + 4));

    QHBoxLayout* addRow = InputsRow(inputs, m_btnAdd);

    QHBoxLayout* entries = EntriesRow(m_list, m_btnRemove);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(addRow);
    layout->addWidget(label(IDS_WL_ENTRIES_LABEL, IDC_WL_ENTRIES_LABEL, m_list));
    layout->addLayout(entries, 1);

    // Each call places the second widget right after the first, so the calls must run in chain
    // order.
    setTabOrder(m_cbType, m_editName);
    setTabOrder(m_editName, m_editStart);
    setTabOrder(m_editStart, m_editEnd);
    setTabOrder(m_editEnd, m_cbRange);
    setTabOrder(m_cbRange, m_btnAdd);
    setTabOrder(m_btnAdd, m_list);
    setTabOrder(m_list, m_btnRemove);

    // currentIndexChanged also fires when the code sets the index, hence the test of m_bFilling.
    // The edits use textEdited below, which fires for the user's typing alone.
    connect(m_cbType, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_bFilling)
            OnTypeChange();
    });
    connect(m_cbRange, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_bFilling)
            OnRangeChange();
    });
    // Emptying the edit counts as typing too: the page then forms no name, and Add asks for one.
    connect(m_editName, &QLineEdit::textEdited, this, [this] {
        s_bNameTyped = true;
        m_bUnadded = true;
    });
    // The page is the context object of the connection, which is what lets OnWavelengthEdited
    // learn the edit from sender().
    for (CIntlEdit* edit : {m_editStart, m_editEnd})
        connect(edit, &QLineEdit::textEdited, this, [this] { OnWavelengthEdited(); });
    connect(m_btnAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_btnRemove, &QPushButton::clicked, this, [this] { OnRemove(); });
    WatchEntriesList(m_list);
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_editName, m_editStart, m_editEnd, m_cbType, m_cbRange, m_list})
        w->installEventFilter(this);

    for (int id : {IDC_WL_TYPE, IDC_WL_COLUMN_NAME, IDC_WL_START, IDC_WL_END, IDC_WL_RANGE, IDC_WL_ENTRIES,
                   IDC_WL_ADD, IDC_WL_REMOVE})
        SetDlgItemHelpID(this, UINT(id), helpIdOf(id));
    ApplyKindLayout();
}

CWLPropPage::~CWLPropPage() = default;

// Keeps both pointers without owning them, so they must outlive their use here. The visible list
// still shows the former entries until FillList runs at the next activation.
void CWLPropPage::AttachData(CWLData* wavelengths, CParameterChecking* columnNames)
{
    m_pWLData = wavelengths;
    m_pColumnNames = columnNames;
    m_bReload = true;
}

// The limits apply when the inputs are next read; entries already in the list are not checked
// again.
void CWLPropPage::SetWavelengthLimits(double minimum, double maximum)
{
    m_dMinimum = minimum;
    m_dMaximum = maximum;
}

// The two locks are kept apart: releasing one leaves the page locked as long as the other is set.
void CWLPropPage::SetLockState(int locked, int samples)
{
    (samples == 0 ? m_nStandardsLock : m_nSamplesLock) = locked;
    EnableControls();
}

// ---- Opening and leaving -----------------------------------------------------------------------

BOOL CWLPropPage::OnInitDialog()
{
    CMethodPropPage::OnInitDialog();
    FillList();
    return TRUE;
}

BOOL CWLPropPage::OnSetActive()
{
    // The wizard's buttons: Next alone. Queued, as the sheet sets its own when a page activates.
    if (CPropertySheet* owner = sheet()) {
        // The call runs later from the event loop, when the sheet may be gone or no longer a
        // wizard, so both are tested then and not here.
        QPointer<CPropertySheet> target(owner);
        QMetaObject::invokeMethod(
            owner,
            [target] {
                if (target && target->IsWizardMode())
                    target->SetWizardButtons(kWavelengthPageButtons);
            },
            Qt::QueuedConnection);
    }
    if (m_bReload)
        FillList();
    EnableControls();
    // Text left in the inputs from an earlier visit no longer counts as unadded, and the next
    // wavelength typed forms the name again.
    m_bUnadded = false;
    s_bNameTyped = false;
    return CMethodPropPage::OnSetActive();
}

BOOL CWLPropPage::OnKillActive()
{
    // The inputs must be valid even when nothing is to be added: a wavelength out of range keeps
    // the user on the page.
    if (!UpdateData(TRUE))
        return FALSE;
    if (m_pWLData)
        m_pWLData->Pending = 0;
    // A wizard does not ask about input that was not added; OnWizardNext insists on at least one
    // entry instead.
    if (IsWizardMode() || !m_bUnadded)
        return TRUE;
    Platform::Resources::ResourceScope scope(moduleResources());
    TevUtil::Message question;
    question.text = sheetString(IDS_WL_NOT_ADDED);
    question.id = IDS_WL_NOT_ADDED;
    question.style = MB_YESNO | MB_ICONQUESTION;
    question.parent = this;
    // Any answer but Yes keeps the page active, with the input still there to be added.
    if (TevUtil::messageService().show(question) != IDYES)
        return FALSE;
    m_bUnadded = false;
    return TRUE;
}

int CWLPropPage::OnWizardNext()
{
    // Points and ranges count alike, entries marked deleted do not. Returning -1 keeps the wizard
    // on this page.
    if (CountVisibleEntries() == 0) {
        ShowMessageAndFocus(IDS_WL_NEEDED, IDC_WL_START);
        return -1;
    }
    return CMethodPropPage::OnWizardNext();
}

void CWLPropPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CMethodPropPage::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate) {
        // Without the flag, setting the type box would run OnTypeChange, which could replace the
        // name just written by one formed from the wavelengths still standing in the edits.
        m_bFilling = true;
        m_editName->setText(m_strName);
        m_cbType->setCurrentIndex(m_nKind == 1 ? 1 : 0);
        m_editStart->SetFloat(m_dWavelength);
        m_editEnd->SetFloat(m_dWavelengthEnd);
        m_cbRange->setCurrentIndex(std::clamp(m_nRangeType, 0, 4));
        m_bFilling = false;
        // OnTypeChange was held off above, so the range controls are shown or hidden here.
        ApplyKindLayout();
        return;
    }
    m_strName = m_editName->text().trimmed();
    m_strTypeText = m_cbType->currentText();
    // Each wavelength with one decimal, within the instrument's range; a point ends where it
    // starts.
    auto take = [&](CIntlEdit* edit, int id) {
        pDX->PrepareEditCtrl(id);
        double value = 0.0;
        TevUtil::DDV_bool(pDX, edit->GetFloat(value) != FALSE, TevUtil::IDS_TEV_PARSE_REAL);
        // Rounding comes before the range check, so with a minimum of 190.0 an input of 189.96
        // becomes 190.0 and passes, while 189.94 becomes 189.9 and is refused.
        value = Spectrum::RoundToDecimals(value, 1);
        TevUtil::DDV_MinMaxDouble(pDX, value, m_dMinimum, m_dMaximum);
        return value;
    };
    m_dWavelength = take(m_editStart, IDC_WL_START);
    // The kind comes from m_nKind, which OnTypeChange keeps in step with the box. For a point the
    // hidden end edit is not read, so whatever stands in it cannot block the entry.
    m_dWavelengthEnd = m_nKind == 1 ? take(m_editEnd, IDC_WL_END) : m_dWavelength;
    // A box without a selection has index -1, which counts as type 0.
    m_nRangeType = std::max(0, m_cbRange->currentIndex());
    m_strRangeText = m_cbRange->currentText();
}

bool CWLPropPage::eventFilter(QObject* watched, QEvent* event)
{
    // The list's columns share its width, whatever width the sheet gives it.
    if (watched == m_list && event->type() == QEvent::Resize) {
        m_list->FitColumns();
        return CMethodPropPage::eventFilter(watched, event);
    }
    // An input taking the focus starts a new entry: no row stays selected, nothing to remove.
    if (watched != m_list && event->type() == QEvent::FocusIn && !m_bFilling) {
        // With m_strSelected empty, OnEntrySelected takes the cleared selection as nothing to do,
        // and the shown values stay while the name is edited. For the other inputs it is still
        // set, so clearing the selection resets the inputs to their defaults.
        if (watched == m_editName)
            m_strSelected.clear();
        m_list->clearSelection();
        DisableRemoveButton();
    }
    return CMethodPropPage::eventFilter(watched, event);
}

// ---- Inputs ------------------------------------------------------------------------------------

void CWLPropPage::ApplyKindLayout()
{
    const bool range = m_nKind == 1;
    m_startLabel->setText(sheetString(range ? IDS_WL_START_LABEL : IDS_WL_POINT_LABEL));
    for (QWidget* w : std::initializer_list<QWidget*>{m_endLabel, m_editEnd, m_rangeLabel, m_cbRange})
        w->setVisible(range);
}

// Forms the name from the edits, not from the members, so the edits must be filled first. A start
// of 546.07 gives "WL546.1"; a range appends the separator and its end. If a needed wavelength
// cannot be read, the previous name stays.
void CWLPropPage::UpdateColumnName()
{
    if (s_bNameTyped)
        return;
    double start = 0.0, end = 0.0;
    if (!m_editStart->GetFloat(start))
        return;
    // C conventions whatever the user's locale: the name is a column name, not a number shown.
    QString name = QStringLiteral("WL") + QString::number(Spectrum::RoundToDecimals(start, 1), 'f', 1);
    if (m_nKind == 1) {
        if (!m_editEnd->GetFloat(end))
            return;
        name +=
            sheetString(IDS_WL_NAME_SEPARATOR) + QString::number(Spectrum::RoundToDecimals(end, 1), 'f', 1);
    }
    m_bFilling = true;
    m_editName->setText(name);
    m_bFilling = false;
    m_strName = name;
}

void CWLPropPage::OnWavelengthEdited()
{
    m_bUnadded = true;
    auto* edit = qobject_cast<CIntlEdit*>(sender());
    // Only the edit being typed in is tested here; UpdateColumnName reads the other one itself if
    // the kind needs it.
    TevUtil::CIntlNumber number;
    if (edit && number.Parse(edit->text()))
        UpdateColumnName();
}

void CWLPropPage::OnTypeChange()
{
    // Has to be set first, since ApplyKindLayout and UpdateColumnName both read m_nKind.
    m_nKind = m_cbType->currentText() == sheetString(IDS_WL_RANGE) ? 1 : 0;
    m_strTypeText = m_cbType->currentText();
    ApplyKindLayout();
    UpdateColumnName();
}

void CWLPropPage::OnRangeChange()
{
    m_nRangeType = std::max(0, m_cbRange->currentIndex());
    m_strRangeText = m_cbRange->currentText();
}

QString CWLPropPage::RangeTextOf(int rangeType) const
{
    // A type outside the table takes the nearest end: -1 gives the peak text, 7 the area text.
    return sheetString(kRangeTexts[std::clamp(rangeType, 0, 4)]);
}

// Prepares the page for a new entry. The kind is left as it is, so several ranges can be added in
// a row without choosing the type again.
void CWLPropPage::ResetInputs()
{
    m_strName.clear();
    m_dWavelength = kResetStart;
    m_dWavelengthEnd = kResetEnd;
    m_nRangeType = 0;
    m_strRangeText = RangeTextOf(0);
    m_nShown = 1;
    m_nReadOnly = 0;
    m_bNewEntry = 1;
    m_bUnadded = false;
    s_bNameTyped = false;
    m_strSelected.clear();
    // The edits must show the default wavelengths before UpdateColumnName reads them below. For a
    // point the name then becomes "WL800.0".
    UpdateData(FALSE); // the type stays as it is shown
    DisableRemoveButton();
    // Opens the wavelength edits again that OnEntrySelected closed for a read-only entry.
    EnableControls();
    UpdateColumnName();
}

// Unlocking does not enable Remove, as that button also depends on the selected entry;
// OnEntrySelected decides it.
void CWLPropPage::EnableControls()
{
    const bool open = !IsLocked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_cbType, m_editName, m_editStart, m_editEnd, m_cbRange,
                                                      m_list, m_btnAdd})
        w->setEnabled(open);
    if (!open)
        m_btnRemove->setEnabled(false);
}

void CWLPropPage::FillList()
{
    m_bReload = false;
    // Clearing the rows can change the selection, and OnEntrySelected must not act on a list that
    // is half emptied.
    m_bFilling = true;
    m_list->clear();
    m_list->SetRowCount(0);
    m_bFilling = false;
    if (m_pWLData) {
        // Counts shown rows only. Entries marked deleted stay in the data but get no row, so a row
        // number is not an index into Entries.
        int row = 0;
        for (const auto& entry : m_pWLData->Entries)
            if (!entry->Name.contains(kDeletedPrefix))
                m_list->AddItem2(entry->Name, entry->TypeText, row++);
    }
    ResetInputs();
}

void CWLPropPage::OnEntrySelected()
{
    if (m_bFilling)
        return;
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) {
        // m_strSelected tells whether the inputs show a stored entry. If they do not, an empty
        // selection must not wipe what the user is typing.
        if (!m_strSelected.isEmpty())
            ResetInputs();
        return;
    }
    // With several rows selected the current one is shown, or the first selected one if the
    // current row is not among them.
    QTreeWidgetItem* item = m_list->currentItem() && m_list->currentItem()->isSelected()
                                ? m_list->currentItem()
                                : selected.first();
    // Looked up by name, because rows and Entries do not run in parallel once something has been
    // deleted.
    CWLIndividualData* entry = FindEntry(item->text(0));
    if (!entry)
        return;
    m_strName = entry->Name;
    m_strTypeText = entry->TypeText;
    m_nKind = entry->Kind;
    m_dWavelength = entry->Wavelength;
    m_dWavelengthEnd = entry->WavelengthEnd;
    m_nRangeType = entry->RangeType;
    m_strRangeText = entry->RangeText;
    m_nShown = entry->Shown;
    m_nReadOnly = entry->ReadOnly;
    entry->Fresh = 0;
    m_bNewEntry = 0;
    m_strSelected = entry->Name;
    UpdateData(FALSE);
    // The only visible entry leaves the button disabled.
    m_btnRemove->setEnabled(!IsLocked() && !entry->ReadOnly && CountVisibleEntries() > 1);
    for (QWidget* w : std::initializer_list<QWidget*>{m_editStart, m_editEnd, m_cbRange})
        w->setEnabled(!IsLocked() && !entry->ReadOnly);
}

// ---- Adding ------------------------------------------------------------------------------------

double CWLPropPage::StoredWavelength(double value)
{
    // The text step rounds to two decimals and the second step rebuilds the number from whole
    // hundredths: 546.074 reads back as 546.07, becomes 54607 and is divided by 100 again. Typed
    // values already have one decimal, so this matters for imported ones.
    const double shown = wavelengthText(value).trimmed().toDouble();
    return std::floor(shown * 100.0 + 0.5) / 100.0;
}

void CWLPropPage::ShowColumnNameRefusal(HRESULT code)
{
    int id = IDS_COLUMN_NAME_INVALID;
    GetColumnNameErrorMessage(code, id);
    ShowMessageAndFocus(UINT(id), IDC_WL_COLUMN_NAME);
}

// Judges the members, so callers must have filled them: OnAdd through UpdateData, ImportEntry
// directly. It stops at the first refusal. On success a range may have had its ends swapped, and
// CreateEntry relies on that order.
bool CWLPropPage::ValidateNewEntry()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    if (m_strName.isEmpty()) {
        ShowMessageAndFocus(IDS_WL_ENTER_NAME, IDC_WL_COLUMN_NAME);
        return false;
    }
    if (!ValidateColumnName(m_strName)) {
        m_editName->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The standard table decides, or the sample table where the standard table refuses; the last
    // refusal names the message.
    HRESULT refusal = E_FAIL;
    // With neither table attached nothing can accept the name, and the entry is refused with
    // E_FAIL.
    bool accepted = false;
    if (m_pStandardGrid)
        accepted = (refusal = m_pStandardGrid->ValidateColumnName(m_strName)) == S_OK;
    if (!accepted && m_pSampleGrid)
        accepted = (refusal = m_pSampleGrid->ValidateColumnName(m_strName)) == S_OK;
    if (!accepted) {
        ShowColumnNameRefusal(refusal);
        return false;
    }
    if (IsColumnNameUsed(m_strName) || (m_pColumnNames && m_pColumnNames->Contains(m_strName))) {
        ShowColumnNameRefusal(HRESULT(0x80040200));
        return false;
    }
    if (m_nKind == 1) {
        // An exact comparison works for typed values, as both went through the same rounding:
        // 500.04 and 500.0 both arrive as 500.0.
        if (m_dWavelength == m_dWavelengthEnd) {
            ShowMessageAndFocus(IDS_WL_SAME_ENDS, IDC_WL_START);
            return false;
        }
        // A start of 400 and an end of 600 become 600 and 400. Only the numbers change places;
        // m_strName stays as it is.
        if (m_dWavelength < m_dWavelengthEnd)
            std::swap(m_dWavelength, m_dWavelengthEnd);
    }
    return true;
}

// Turns the members into an entry at the end of the method's list. The visible list, the column
// names and the tables are left to the callers.
void CWLPropPage::CreateEntry()
{
    auto entry = std::make_unique<CWLIndividualData>();
    entry->Name = m_strName;
    entry->TypeText = m_strTypeText;
    entry->Kind = m_nKind;
    entry->RangeType = m_nRangeType;
    entry->RangeText = m_strRangeText;
    entry->Wavelength = StoredWavelength(m_dWavelength);
    // A point stores its wavelength in both fields; GetMethodText prints the end field for points
    // and depends on this.
    entry->WavelengthEnd = m_nKind == 1 ? StoredWavelength(m_dWavelengthEnd) : entry->Wavelength;
    entry->SetState(1);
    entry->Shown = 1;
    entry->ReadOnly = 0;
    if (m_bNewEntry) {
        const QString text =
            TevUtil::FormatTextOf(QStringLiteral("%s %s"), m_strName, sheetString(IDS_ENTRY_CREATED));
        entry->SetLastChange(text);
        if (m_pSheet)
            m_pSheet->Method().AddHistoryEntry(text);
        if (m_pWLData)
            m_pWLData->Changed = 1;
    }
    if (m_pWLData) {
        // The list owns the entry from here and the local pointer is empty, so every change to the
        // entry has to come before this line.
        m_pWLData->Entries.push_back(std::move(entry));
        m_pWLData->Modified = 1;
    }
}

void CWLPropPage::OnAdd()
{
    // The order matters: UpdateData fills the members that ValidateNewEntry then judges, and a
    // locked page touches neither.
    if (IsLocked() || !m_pWLData || !UpdateData(TRUE) || !ValidateNewEntry())
        return;
    CreateEntry();
    m_list->AddItem2(m_strName, m_strTypeText, m_list->topLevelItemCount());
    if (m_pColumnNames)
        m_pColumnNames->Add(m_strName);
    // If neither table holds calibration data, the new entry stays in the method's list alone
    // until ApplyToTables is called.
    if ((m_pStandardGrid && m_pStandardGrid->HaveCalibrationData()) ||
        (m_pSampleGrid && m_pSampleGrid->HaveCalibrationData()))
        ApplyToTables();
    // Has to come after every use of m_strName, which it clears and forms anew.
    ResetInputs();
    m_editStart->setFocus(Qt::OtherFocusReason);
    m_editStart->selectAll();
}

// Sets the members without UpdateData, so neither the rounding to one decimal nor the instrument's
// limits apply; CreateEntry still rounds to two decimals.
BOOL CWLPropPage::ImportEntry(const QString& name, int kind, double wavelength, double end, int rangeType)
{
    if (!m_pWLData)
        return FALSE;
    Platform::Resources::ResourceScope scope(moduleResources());
    m_strName = name;
    // Any kind other than 1 is taken as a point, and its end argument is then not stored.
    m_nKind = kind == 1 ? 1 : 0;
    m_strTypeText = sheetString(m_nKind == 1 ? IDS_WL_RANGE : IDS_WL_POINT);
    m_dWavelength = wavelength;
    m_dWavelengthEnd = end;
    m_nRangeType = rangeType;
    m_strRangeText = m_cbRange->currentText();
    m_nShown = 1;
    m_nReadOnly = 0;
    m_bNewEntry = 1;
    m_strSelected = name;
    if (!ValidateNewEntry())
        return FALSE;
    CreateEntry();
    m_pWLData->StdAcquireMode = 1;
    m_pWLData->SampleAcquireMode = 1;
    if (m_pColumnNames)
        m_pColumnNames->Add(name);
    // The last entry is the one CreateEntry has just appended.
    PushEntry(*m_pWLData->Entries.back(), true, true);
    // The visible list gets its row, and the inputs their defaults, when the page is next
    // activated.
    m_bReload = true;
    return TRUE;
}

// ---- The tables --------------------------------------------------------------------------------

void CWLPropPage::PushEntry(const CWLIndividualData& entry, bool standardAndSep, bool sample)
{
    // Generic, so that one body serves all three table members; a table that is not attached is
    // skipped.
    auto push = [&](auto* table) {
        if (!table)
            return;
        // The column comes first, since its parameters are then given by column name.
        table->AddWavelengthColumn(entry.Name, entry.Shown, QString());
        table->AddWavelengthColParams(entry.Name, entry.Kind != 0, SHORT(entry.RangeType), entry.Wavelength,
                                      entry.WavelengthEnd);
    };
    if (standardAndSep) {
        push(m_pStandardGrid);
        push(m_pSepGrid);
    }
    if (sample)
        push(m_pSampleGrid);
}

// Can be called repeatedly: an entry whose column a table already lists is not pushed there again.
// If the standard table lists WL500.0 and the sample table does not, only the sample table
// receives it.
void CWLPropPage::ApplyToTables()
{
    if (!m_pWLData)
        return;
    if (m_pStandardGrid)
        m_pStandardGrid->SetDataAcquireMode(m_pWLData->StdAcquireMode);
    if (m_pSampleGrid)
        m_pSampleGrid->SetDataAcquireMode(m_pWLData->SampleAcquireMode);
    // Without a sheet the type counts as raw data, so only the sample table gets columns.
    const int type = m_pSheet ? m_pSheet->GetCalibrationType() : CCalibrationData::RawData;
    const bool standards = type == CCalibrationData::MultiPoint || type == CCalibrationData::SinglePoint;
    // The standard table's list decides for the SEP table as well.
    const QStringList standardColumns =
        standards && m_pStandardGrid ? namesOf(m_pStandardGrid->GetWLColNames()) : QStringList();
    const QStringList sampleColumns = m_pSampleGrid ? namesOf(m_pSampleGrid->GetWLColNames()) : QStringList();
    for (const auto& entry : m_pWLData->Entries) {
        if (entry->Deleted || entry->Name.contains(kDeletedPrefix))
            continue;
        PushEntry(*entry, standards && !standardColumns.contains(entry->Name),
                  !sampleColumns.contains(entry->Name));
    }
}

// ---- Removing ----------------------------------------------------------------------------------

void CWLPropPage::OnRemove()
{
    if (!m_pWLData)
        return;
    Platform::Resources::ResourceScope scope(moduleResources());
    QList<int> rows;
    for (QTreeWidgetItem* item : m_list->selectedItems())
        rows.append(m_list->indexOfTopLevelItem(item));
    // From the bottom up, so that removing a row does not shift those still to come: with rows 1
    // and 3, row 3 goes first and row 1 keeps its number.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    const bool tablesHold = (m_pStandardGrid && m_pStandardGrid->HaveCalibrationData()) ||
                            (m_pSampleGrid && m_pSampleGrid->HaveCalibrationData());
    for (int row : rows) {
        QTreeWidgetItem* item = m_list->topLevelItem(row);
        CWLIndividualData* entry = item ? FindEntry(item->text(0)) : nullptr;
        if (!entry)
            continue;
        if (IsLocked())
            break;
        // A refused entry ends the whole run, but what was removed before it stays removed. With
        // rows 1, 3 and 5 selected and row 3 in use, row 5 is gone and row 1 remains.
        if (entry->ReadOnly || entry->ReferenceCount) {
            m_bFilling = true;
            item->setSelected(false);
            m_bFilling = false;
            ShowMessageAndFocus(entry->ReadOnly ? IDS_WL_READ_ONLY : IDS_WL_IN_USE, IDC_WL_ENTRIES);
            break;
        }
        if (entry->Deleted)
            continue;
        // Copied before the entry is marked deleted, because the tables know the column by this
        // name.
        const QString name = entry->Name;
        const QString text =
            TevUtil::FormatTextOf(QStringLiteral("%s %s"), name, sheetString(IDS_ENTRY_DELETED));
        entry->SetDeletedState(1);
        entry->SetLastChange(text);
        if (m_pSheet)
            m_pSheet->Method().AddHistoryEntry(text);
        m_pWLData->Changed = 1;
        m_pWLData->Modified = 1;
        if (tablesHold) {
            if (m_pStandardGrid && namesOf(m_pStandardGrid->GetWLColNames()).contains(name))
                m_pStandardGrid->DeleteColumn(name);
            if (m_pSampleGrid)
                m_pSampleGrid->DeleteColumn(name);
            if (m_pSepGrid && namesOf(m_pSepGrid->GetWLColNames()).contains(name))
                m_pSepGrid->DeleteColumn(name);
        }
        DropRemovedEntry(m_list, row, m_bFilling, *entry, m_pColumnNames);
    }
    // Holds off OnEntrySelected, so that the inputs are reset once, by the call below, whatever
    // was or was not removed.
    m_bFilling = true;
    m_list->clearSelection();
    m_bFilling = false;
    ResetInputs();
}

// ---- Queries -----------------------------------------------------------------------------------

CWLIndividualData* CWLPropPage::FindEntry(const QString& name) const
{
    // The qualifier is needed: inside the class, the member of the same name hides the free
    // function.
    return m_pWLData ? Photometric::FindEntry(m_pWLData->Entries, name) : nullptr;
}

int CWLPropPage::CountVisibleEntries() const
{
    if (!m_pWLData)
        return 0;
    return int(std::count_if(m_pWLData->Entries.cbegin(), m_pWLData->Entries.cend(),
                             [](const auto& e) { return !e->Name.contains(kDeletedPrefix); }));
}

int CWLPropPage::CountFixedWavelengths() const
{
    if (!m_pWLData)
        return 0;
    return int(std::count_if(m_pWLData->Entries.cbegin(), m_pWLData->Entries.cend(), [](const auto& e) {
        return !e->Name.contains(kDeletedPrefix) && e->Kind == 0;
    }));
}

double CWLPropPage::GetFixedWavelength(int n) const
{
    if (!m_pWLData)
        return 0.0;
    // The index moves on only for visible points, as the tests before it cut the condition short.
    // For a point at 500, a range and a point at 450, n = 1 returns 450; n = 2 or a negative n
    // returns 0.0.
    int index = 0;
    for (const auto& entry : m_pWLData->Entries)
        if (!entry->Name.contains(kDeletedPrefix) && entry->Kind == 0 && index++ == n)
            return entry->Wavelength;
    return 0.0;
}

// Callers should set start and end beforehand, as an unknown name leaves them untouched.
void CWLPropPage::GetWavelengthsOf(const QString& name, double& start, double& end) const
{
    if (const CWLIndividualData* entry = FindEntry(name)) {
        start = entry->Wavelength;
        end = entry->WavelengthEnd;
    }
}

// The last in list order, which is the latest one added or imported; the result is empty if all
// are deleted.
QString CWLPropPage::GetLastEntryName() const
{
    if (m_pWLData)
        for (auto it = m_pWLData->Entries.crbegin(); it != m_pWLData->Entries.crend(); ++it)
            if (!(*it)->Deleted && !(*it)->Name.contains(kDeletedPrefix))
                return (*it)->Name;
    return {};
}

// ---- Method text -------------------------------------------------------------------------------

BOOL CWLPropPage::GetMethodTitle(QString& title)
{
    title = sheetString(IDS_WL_TITLE);
    return TRUE;
}

// Rows run on across entries: a point takes two and a range three, so a point followed by a range
// fills rows 0 to 1 and 2 to 4. Without data the table is left as it came and the result is still
// TRUE.
BOOL CWLPropPage::GetMethodText(CPropPageSafeArray& table)
{
    if (!m_pWLData)
        return TRUE;
    LONG row = 0;
    for (const auto& entry : m_pWLData->Entries) {
        if (entry->Deleted || entry->Name.contains(kDeletedPrefix))
            continue;
        SetTextRow(table, row++, sheetString(IDS_WL_NAME_ROW), entry->Name);
        if (entry->Kind == 1) {
            SetTextRow(table, row++, sheetString(IDS_WL_RANGE_ROW),
                       TevUtil::FormatTextOf(sheetString(IDS_WL_RANGE_VALUE),
                                             wavelengthText(entry->Wavelength),
                                             wavelengthText(entry->WavelengthEnd)));
            SetTextRow(table, row++, sheetString(IDS_WL_RANGE_TYPE_ROW), entry->RangeText);
        } else {
            SetTextRow(
                table, row++, sheetString(IDS_WL_WAVELENGTH_ROW),
                TevUtil::FormatTextOf(sheetString(IDS_WL_POINT_VALUE), wavelengthText(entry->WavelengthEnd)));
        }
    }
    return TRUE;
}

} // namespace Photometric
