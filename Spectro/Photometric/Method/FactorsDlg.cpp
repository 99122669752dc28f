/*
 * Creates, changes and removes the named numbers of a method and writes each change straight into
 * the method's entries, its column names and the sample table. SetTables and SetMethodData hand
 * over the objects to work on, kept as plain pointers, and steps whose object is missing are
 * skipped. UpdateData carries m_strName and m_dValue between the members and the edit fields.
 * m_strSelected decides what OnAdd does: empty creates an entry, a name changes that entry.
 * m_bFilling is set while the code itself alters the list or the fields, so that the selection and
 * focus handlers ignore those changes.
 */
#include "Spectro/Photometric/Method/FactorsDlg.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/IntlNumber.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TevUtil.h"
#include "Common/TevUtil/TextFormat.h"
#include "Common/TevUtil/Validation.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Method/ColumnName.h"
#include "Spectro/Photometric/Method/FormulaPageStrings.h"
#include "Spectro/Photometric/Method/MethodSheetStrings.h"
#include "Spectro/Photometric/Method/MethodStrings.h"
#include "Spectro/Photometric/Method/MethodsData.h"
#include "Spectro/Photometric/Method/ParameterChecking.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Photometric {

namespace {

constexpr int kFactorNameLength = 25;
// Last number MakeDefaultName tries before it gives up and returns an empty name.
constexpr unsigned kMaxFactorNumber = 9999;

// Help ids of the controls: each label shares its control's.
struct FactorControlHelp {
    // A label of 0 means that the control has no label of its own; OnInitDialog then sets the help
    // id on the control alone.
    int control, label;
    UINT help;
};
constexpr FactorControlHelp kFactorsHelp[] = {
    {IDC_FA_COLUMN_NAME, IDC_FA_COLUMN_NAME_LABEL, 13107},
    {IDC_FA_VALUE, IDC_FA_VALUE_LABEL, 13108},
    {IDC_FA_BATCH, 0, 13109},
    {IDC_FA_ENTRIES, IDC_FA_ENTRIES_LABEL, 13110},
    {IDC_FA_ADD, 0, 13111},
    {IDC_FA_REMOVE, 0, 13112},
    {IDOK, 0, 13113},
};

} // namespace

// With a parent that is not a CPhotoMethodSht the cast leaves m_pSheet null: the dialog still
// works, but no default name is proposed and the tables' names are not checked through the sheet.
CFactorsDlg::CFactorsDlg(QWidget* parent)
    : CPhotoBaseDialog(IDD_FACTORS_DIALOG, parent), m_pSheet(dynamic_cast<CPhotoMethodSht*>(parent))
{
    Platform::Resources::ResourceScope scope(moduleResources());
    setWindowTitle(formulaString(IDS_FA_CAPTION));

    // Makes a label with its control id and its buddy, so that the label's shortcut key moves the
    // focus to that field. The buddy must exist already, which is why the fields are created
    // before the layout asks for labels.
    auto label = [this](UINT text, int id, QWidget* buddy) {
        auto* l = new QLabel(formulaString(text), this);
        TevUtil::SetControlId(l, id);
        l->setBuddy(buddy);
        return l;
    };
    m_editName = new CColumnNameEdit(this);
    m_editName->setMaxLength(kFactorNameLength);
    TevUtil::SetControlId(m_editName, IDC_FA_COLUMN_NAME);
    m_editValue = new CIntlEdit(this);
    TevUtil::SetControlId(m_editValue, IDC_FA_VALUE);
    m_checkBatch = new QCheckBox(formulaString(IDS_FA_BATCH), this);
    TevUtil::SetControlId(m_checkBatch, IDC_FA_BATCH);
    m_checkBatch->setEnabled(false);
    m_checkBatch->hide();
    m_list = new PhotoTbl::CEntriesListCtrl(this, this);
    TevUtil::SetControlId(m_list, IDC_FA_ENTRIES);
    m_list->SetEntryCount(1);
    m_list->SetColumnCaption(0, formulaString(IDS_WL_COLUMNS));
    m_list->LayoutColumns();
    m_btnAdd = new QPushButton(formulaString(IDS_FA_ADD), this);
    TevUtil::SetControlId(m_btnAdd, IDC_FA_ADD);
    // Qt makes the push buttons of a dialog auto-default. Switched off for Add and Remove, it
    // leaves Close as the default button wherever the focus is.
    m_btnAdd->setAutoDefault(false);
    m_btnRemove = new QPushButton(formulaString(IDS_FA_REMOVE), this);
    TevUtil::SetControlId(m_btnRemove, IDC_FA_REMOVE);
    m_btnRemove->setAutoDefault(false);
    m_btnClose = new QPushButton(formulaString(IDS_FA_CLOSE), this);
    TevUtil::SetControlId(m_btnClose, IDOK);
    m_btnClose->setDefault(true);

    // The inputs with Add beside them, the entries below with Remove and Close beside them.
    auto* inputs = new QGridLayout;
    inputs->addWidget(label(IDS_FA_COLUMN_NAME_LABEL, IDC_FA_COLUMN_NAME_LABEL, m_editName), 0, 0);
    inputs->addWidget(m_editName, 0, 1);
    // This label is kept in a member because EnableValue greys it together with the field; the
    // other labels never change.
    m_valueLabel = label(IDS_FA_VALUE_LABEL, IDC_FA_VALUE_LABEL, m_editValue);
    inputs->addWidget(m_valueLabel, 1, 0);
    inputs->addWidget(m_editValue, 1, 1);
    inputs->addWidget(m_checkBatch, 2, 1);
    inputs->setColumnStretch(1, 1);

    QHBoxLayout* addRow = InputsRow(inputs, m_btnAdd);

    auto* entries = new QHBoxLayout;
    entries->addWidget(m_list, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_btnRemove);
    buttons->addStretch();
    buttons->addWidget(m_btnClose);
    entries->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(addRow);
    layout->addWidget(label(IDS_FA_ENTRIES_LABEL, IDC_FA_ENTRIES_LABEL, m_list));
    layout->addLayout(entries, 1);

    setTabOrder(m_editName, m_editValue);
    setTabOrder(m_editValue, m_btnAdd);
    setTabOrder(m_btnAdd, m_list);
    setTabOrder(m_list, m_btnRemove);
    setTabOrder(m_btnRemove, m_btnClose);

    // textEdited comes only from the user's typing, not from setText, so the names that
    // DoDataExchange writes into the field do not pass through here.
    connect(m_editName, &QLineEdit::textEdited, this, [this] {
        // A new name: the value may be typed for it.
        m_strName = m_editName->text().trimmed();
        EnableValue(true);
        m_bEdited = true;
    });
    connect(m_editValue, &QLineEdit::textEdited, this, [this] { m_bEdited = true; });
    connect(m_btnAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_btnRemove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
    connect(m_btnClose, &QPushButton::clicked, this, [this] { OnOK(); });
    // Selection changes made by the code itself arrive here too. Without the m_bFilling test,
    // filling or clearing the list could load an entry into the inputs in the middle of another
    // operation.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!m_bFilling)
            OnEntrySelected();
    });
    // eventFilter watches these three: focus in the two fields sets what Add will do, and a resize
    // of the list refits its columns.
    for (QWidget* w : std::initializer_list<QWidget*>{m_editName, m_editValue, m_list})
        w->installEventFilter(this);
    resize(420, 320);
}

CFactorsDlg::~CFactorsDlg() = default;

void CFactorsDlg::SetTables(CStandardGrid* standard, CUnknownGrid* sample)
{
    m_pStandardGrid = standard;
    m_pSampleGrid = sample;
}

void CFactorsDlg::SetMethodData(CMethodsData* method)
{
    m_pMethod = method;
    // Both pointers lead into the method object, so this must be called again, with the new method
    // or null, before the old one goes. Null clears all three, and the list is then empty at the
    // next opening.
    m_pFactors = method ? &method->Factors() : nullptr;
    m_pColumnNames = method ? &method->GetColumnNames() : nullptr;
}

// ---- Opening -----------------------------------------------------------------------------------

BOOL CFactorsDlg::OnInitDialog()
{
    CPhotoBaseDialog::OnInitDialog();
    Open();
    for (const FactorControlHelp& h : kFactorsHelp) {
        SetDlgItemHelpID(this, UINT(h.control), h.help);
        if (h.label)
            SetDlgItemHelpID(this, UINT(h.label), h.help);
    }
    return TRUE;
}

// The first showing is left to OnInitDialog, which calls Open itself once the dialog is
// initialised. The isVisible test keeps a repeated show of an open dialog from throwing away what
// the user has typed.
void CFactorsDlg::setVisible(bool visible)
{
    // Every later opening shows the method's factors as they are then.
    if (visible && !isVisible() && isInitialized())
        Open();
    CPhotoBaseDialog::setVisible(visible);
}

// ResetInputs also clears m_strSelected, so an opened dialog is ready to create a factor, whatever
// was selected when it was last closed.
void CFactorsDlg::Open()
{
    m_checkBatch->hide();
    FillList();
    ResetInputs();
    m_bEdited = false;
    m_editName->setFocus(Qt::OtherFocusReason);
}

void CFactorsDlg::FillList()
{
    ShowEntryNames(m_list, m_pFactors ? LiveEntryNames(m_pFactors->Entries) : QStringList(), m_bFilling);
}

// Saving reads the fields into m_strName and m_dValue, loading writes them back. The number is
// read into a local first and reaches m_dValue after its check; OnAdd goes no further when
// UpdateData reports failure.
void CFactorsDlg::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CPhotoBaseDialog::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate) {
        m_strName = m_editName->text().trimmed();
        pDX->PrepareEditCtrl(IDC_FA_VALUE);
        double value = 0.0;
        TevUtil::DDV_bool(pDX, m_editValue->GetFloat(value) != FALSE, TevUtil::IDS_TEV_PARSE_REAL);
        m_dValue = value;
        return;
    }
    m_bFilling = true;
    if (m_editName->text() != m_strName) // the user's cursor stays where it is while typing
        m_editName->setText(m_strName);
    m_editValue->SetFloat(m_dValue);
    m_bFilling = false;
}

// The field that gets the focus settles what the next Add means, through m_strSelected. Select a
// factor and click into the value: the name is kept and Add changes that factor. Click into the
// name instead: the name is cleared and Add creates a new one. The event is passed on to the base
// class in both cases, so the fields still take the focus normally.
bool CFactorsDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::Resize) {
        m_list->FitColumns();
    } else if (event->type() == QEvent::FocusIn && !m_bFilling) {
        if (watched == m_editName) {
            // A new factor: Add creates one.
            ClearEntrySelection(m_list, m_bFilling);
            m_strSelected.clear();
            m_btnRemove->setEnabled(false);
        } else if (watched == m_editValue) {
            // The selected factor's value: Add changes it.
            ClearEntrySelection(m_list, m_bFilling);
            m_btnRemove->setEnabled(false);
        }
    }
    return CPhotoBaseDialog::eventFilter(watched, event);
}

// ---- Inputs ------------------------------------------------------------------------------------

QString CFactorsDlg::MakeDefaultName() const
{
    if (!m_pSheet)
        return {};
    Platform::Resources::ResourceScope scope(moduleResources());
    const QString prefix = formulaString(IDS_FACTOR_PREFIX);
    // Takes the lowest free number, so gaps are filled: with numbers 1 and 3 in use the result
    // ends in _2.
    for (unsigned n = 1; n <= kMaxFactorNumber; ++n) {
        const QString name = TevUtil::FormatTextOf(QStringLiteral("%s_%u"), prefix, n);
        // The method's own names count as well: without a sample table its factors are nowhere else.
        if (!m_pSheet->IsColumnNameInTables(name) && !(m_pColumnNames && m_pColumnNames->Contains(name)))
            return name;
    }
    return {};
}

void CFactorsDlg::EnableValue(bool enable)
{
    // The focus moves on before the field is disabled, so that the keyboard is not left on a
    // control that takes no input.
    if (!enable && m_editValue->hasFocus())
        focusNextChild();
    m_valueLabel->setEnabled(enable);
    m_editValue->setEnabled(enable);
}

// Prepares the inputs for a new factor: a free name, the value 1.0 and no selected entry. The name
// is worked out from the names in use at this moment, so a name just added must be registered
// before this call.
void CFactorsDlg::ResetInputs()
{
    m_strName = MakeDefaultName();
    m_dValue = 1.0;
    m_nShown = 1;
    m_nReadOnly = 0;
    m_nFresh = 1;
    m_strSelected.clear();
    // Writes the members set above into the fields, so it has to follow them.
    UpdateData(FALSE);
    EnableValue(true);
    if (m_btnRemove->hasFocus())
        focusNextChild();
    m_btnRemove->setEnabled(false);
}

CFAIndividualData* CFactorsDlg::FindEntry(const QString& name) const
{
    // An empty name finds nothing. OnAdd relies on this: an empty m_strSelected gives no entry and
    // so means a new factor. The qualified call reaches the namespace's function, which this
    // method's own name would otherwise hide.
    return m_pFactors && !name.isEmpty() ? Photometric::FindEntry(m_pFactors->Entries, name) : nullptr;
}

void CFactorsDlg::OnEntrySelected()
{
    // With several rows selected the inputs show the first of them; RemoveSelected works on the
    // whole selection.
    QTreeWidgetItem* first = FirstSelectedItem(m_list);
    CFAIndividualData* entry = first ? FindEntry(first->text(0)) : nullptr;
    if (!entry)
        return;
    m_strName = entry->Name;
    m_dValue = entry->Value;
    m_nShown = entry->Shown;
    m_nReadOnly = entry->ReadOnly;
    // Marks the entry as one already taken up for editing. OnAdd reads this flag from the entry
    // and, finding 0, asks before it changes the value instead of creating a factor.
    entry->Fresh = 0;
    m_nFresh = 0;
    UpdateData(FALSE);
    m_strSelected = first->text(0);
    // A read-only factor is still shown in the inputs, but its value cannot be typed and Remove is
    // disabled.
    const bool editable = entry->ReadOnly != 1;
    m_btnRemove->setEnabled(editable);
    EnableValue(editable);
}

// ---- Adding and changing -----------------------------------------------------------------------

void CFactorsDlg::RefuseName(UINT messageId)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    TevUtil::Message message;
    message.text = formulaString(messageId);
    message.id = messageId;
    message.style = MB_OK;
    message.parent = this;
    TevUtil::messageService().show(message);
    // The focus goes back to the name. In OnAdd a ResetInputs follows each refusal, so the user
    // finds a new default name there and not the refused one.
    m_editName->setFocus(Qt::OtherFocusReason);
}

// Checks m_strName from the simplest rule to the widest and shows one message, for the first rule
// that fails. It needs the name that UpdateData has just read and changes neither the method nor
// the tables.
bool CFactorsDlg::ValidateNewEntry()
{
    // Has to come first: front() below may not be called on an empty string.
    if (m_strName.isEmpty()) {
        RefuseName(IDS_WL_ENTER_NAME);
        return false;
    }
    TevUtil::CIntlNumber number;
    // Both conditions are needed for a refusal: the name begins with a digit and parses as a
    // number. A name such as F_1 fails the first test and goes on to the next checks.
    if (m_strName.front().isDigit() && number.Parse(m_strName)) {
        RefuseName(IDS_COLUMN_PURE_NUMBER);
        return false;
    }
    if (m_pSampleGrid) {
        if (const HRESULT refusal = m_pSampleGrid->ValidateColumnName(m_strName); refusal != S_OK) {
            // Holds the general message, which stands unless GetColumnNameErrorMessage puts a more
            // exact one in its place.
            int id = IDS_COLUMN_NAME_INVALID;
            GetColumnNameErrorMessage(refusal, id);
            RefuseName(UINT(id));
            return false;
        }
        if (m_pSheet && m_pSheet->IsColumnNameInTables(m_strName)) {
            RefuseName(IDS_COLUMN_NAME_USED);
            return false;
        }
    }
    // Whatever tables there are, a name the method has, or a factor of it, is taken (case aside):
    // a second entry of that name would store over the first.
    if ((m_pColumnNames && m_pColumnNames->Contains(m_strName)) || FindEntry(m_strName)) {
        RefuseName(IDS_COLUMN_NAME_USED);
        return false;
    }
    return true;
}

// Decides between three cases by the entry that m_strSelected names. A read-only entry resets the
// inputs without a message, an entry with Fresh 0 is changed after a question, and no entry at all
// creates a new one. Example: with nothing selected FindEntry gives null, m_nReadOnly becomes 0
// and m_nFresh 1, so the code runs on to ValidateNewEntry.
void CFactorsDlg::OnAdd()
{
    // When the fields cannot be read, nothing is changed and the inputs stay as typed for
    // correction.
    if (!UpdateData(TRUE))
        return;
    const CFAIndividualData* selected = FindEntry(m_strSelected);
    m_nReadOnly = selected ? selected->ReadOnly : 0;
    m_nFresh = selected ? selected->Fresh : 1;
    if (m_nReadOnly) {
        ResetInputs();
        return;
    }
    if (!m_nFresh) {
        Platform::Resources::ResourceScope scope(moduleResources());
        TevUtil::Message question;
        question.text = formulaString(IDS_CHANGE_PARAMETERS);
        question.id = IDS_CHANGE_PARAMETERS;
        question.style = MB_YESNO | MB_ICONQUESTION;
        question.parent = this;
        // An answer other than Yes leaves the inputs and m_strSelected as they are, so the user
        // can go on editing the same factor.
        if (TevUtil::messageService().show(question) == IDYES)
            UpdateEntry();
        return;
    }
    if (!ValidateNewEntry()) {
        ResetInputs();
        return;
    }
    // A copy, because ResetInputs below gives m_strName the next default name.
    const QString name = m_strName;
    CreateEntry(name);
    m_bFilling = true;
    m_list->AddItem(name, m_list->topLevelItemCount());
    m_bFilling = false;
    // Must come before ResetInputs, whose MakeDefaultName looks the names up here. With the factor
    // ending in _1 just added, the next proposal can then be _2 and not _1 again.
    if (m_pColumnNames)
        m_pColumnNames->Add(name);
    if (const CFAIndividualData* entry = FindEntry(name); entry && m_pSampleGrid) {
        // The column is added before its value is written, since AddFactorData addresses it by
        // name.
        m_pSampleGrid->AddFactorColumn(entry->Name, entry->Shown);
        m_pSampleGrid->AddFactorData(entry->Name, entry->Value);
    }
    ResetInputs();
    m_editName->setFocus(Qt::OtherFocusReason);
    m_bEdited = false;
}

// Builds the entry from the name and m_dValue and hands it over to Entries, which owns it from
// then on. The same text goes to the entry's last change and to the method's history. Callers
// check the name first, as nothing here looks for a duplicate.
void CFactorsDlg::CreateEntry(const QString& name)
{
    if (!m_pFactors)
        return;
    Platform::Resources::ResourceScope scope(moduleResources());
    auto entry = std::make_unique<CFAIndividualData>();
    entry->Name = name;
    entry->Value = m_dValue;
    entry->SetState(1);
    entry->Shown = 1;
    entry->ReadOnly = 0;
    if (m_nFresh) {
        const QString text =
            TevUtil::FormatTextOf(QStringLiteral("%s %s"), name, formulaString(IDS_ENTRY_CREATED));
        entry->SetLastChange(text);
        if (m_pMethod)
            m_pMethod->AddHistoryEntry(text);
        m_pFactors->Changed = 1;
    }
    m_pFactors->Entries.push_back(std::move(entry));
    m_pFactors->Modified = 1;
}

// Gives the entry named by m_strSelected the value from the inputs, then writes it to the sample
// table and resets the inputs. The name is not changed here: typing another one means entering the
// name field, which clears m_strSelected and leads to a new factor.
void CFactorsDlg::UpdateEntry()
{
    CFAIndividualData* entry = FindEntry(m_strSelected);
    if (!entry)
        return;
    entry->Name = m_strSelected;
    entry->Value = m_dValue;
    entry->SetState(1);
    entry->Shown = 1;
    entry->ReadOnly = 0;
    m_pFactors->Modified = 1;
    if (const CFAIndividualData* named = FindEntry(m_strName); named && m_pSampleGrid)
        m_pSampleGrid->AddFactorData(named->Name, named->Value);
    // The changed factor moves to the top of the list.
    m_bFilling = true;
    // Removing and adding the row disturbs the selection; m_bFilling keeps that from loading
    // another entry into the inputs before ResetInputs runs.
    m_list->RemoveItemsByText(m_strSelected);
    m_list->AddItem(m_strSelected, 0);
    m_bFilling = false;
    ResetInputs();
    m_editName->setFocus(Qt::OtherFocusReason);
}

// ---- Removing ----------------------------------------------------------------------------------

void CFactorsDlg::RemoveSelected()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    QList<int> rows;
    for (QTreeWidgetItem* item : m_list->selectedItems())
        rows.append(m_list->indexOfTopLevelItem(item));
    // Rows are taken from the bottom up, because removing one shifts those below it. For rows 1
    // and 3, row 3 goes first and index 1 still means the same item; the other way round, the old
    // row 3 would have become row 2.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    auto clearSelection = [this] {
        m_bFilling = true;
        m_list->clearSelection();
        m_bFilling = false;
    };
    for (int row : rows) {
        QTreeWidgetItem* item = m_list->topLevelItem(row);
        CFAIndividualData* entry = item ? FindEntry(item->text(0)) : nullptr;
        if (!entry)
            continue;
        // A refused entry ends the whole operation. Rows below it that were already handled stay
        // removed, and those above it are not touched. For an entry that is both read-only and in
        // use, the read-only message is shown.
        if (entry->ReadOnly == 1 || entry->ReferenceCount != 0) {
            const UINT id = entry->ReadOnly == 1 ? IDS_WL_READ_ONLY : IDS_WL_IN_USE;
            TevUtil::Message message;
            message.text = formulaString(id);
            message.id = id;
            message.style = MB_OK;
            message.parent = this;
            TevUtil::messageService().show(message);
            clearSelection();
            return;
        }
        // A copy of the name, taken before the entry is marked as deleted, for the history text
        // and the table column.
        const QString name = entry->Name;
        entry->SetDeletedState(1);
        const QString text =
            TevUtil::FormatTextOf(QStringLiteral("%s %s"), name, formulaString(IDS_ENTRY_DELETED));
        entry->SetLastChange(text);
        if (m_pMethod)
            m_pMethod->AddHistoryEntry(text);
        m_pFactors->Changed = 1;
        m_pFactors->Modified = 1;
        if (m_pSampleGrid)
            m_pSampleGrid->DeleteColumn(name);
        // Comes last for each row, because the steps above still use the entry that is passed
        // here.
        DropRemovedEntry(m_list, row, m_bFilling, *entry, m_pColumnNames);
    }
    clearSelection();
    ResetInputs();
}

} // namespace Photometric
