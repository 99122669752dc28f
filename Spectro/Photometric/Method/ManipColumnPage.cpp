/*
 * Lets the user define, change and remove computed columns of the sample table, as the shared base
 * of pages that differ in their ManipColumnKind and virtual hooks. UpdateData brings the inputs
 * into members, BuildEquation turns them into a formula, and OnAdd creates an entry or changes the
 * selected one, in the method's list and in the table. m_strSelected names the entry being edited,
 * and m_nFresh decides between creating and changing. m_bFilling and m_bClearing silence handlers
 * while the code itself alters controls. SetData has to come before activation, or the lists are
 * empty.
 */
#include "Spectro/Photometric/Method/ManipColumnPage.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TextFormat.h"
#include "Common/TevUtil/VariantArchive.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Method/ColumnName.h"
#include "Spectro/Photometric/Method/ManipSheetStrings.h"
#include "Spectro/Photometric/Method/MethodSheetStrings.h"
#include "Spectro/Photometric/Method/MethodStrings.h"
#include "Spectro/Photometric/Method/ParameterChecking.h"
#include "Spectro/Photometric/Method/PhotoManipSheet.h"
#include "Spectro/Photometric/Method/WavelengthData.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Photometric {

namespace {

constexpr int kColumnNameLength = 25;
// The rows of the inputs' grid.
enum : int { RowName, RowSource, RowKind, RowOperators, RowEquation };

// An empty text, or one the box does not hold, leaves nothing chosen, since findText returns -1
// for it.
void selectText(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(text.isEmpty() ? -1 : box->findText(text));
}

QString currentTextOf(const QComboBox* box)
{
    return box->currentIndex() < 0 ? QString() : box->currentText();
}

} // namespace

// The base is built first and reads templateId before kind is moved into m_kind; from there on
// only m_kind holds the settings.
CManipColumnPage::CManipColumnPage(ManipColumnKind kind)
    : CManipulationPropPage(kind.templateId), m_kind(std::move(kind))
{
    Platform::Resources::ResourceScope scope(moduleResources());
    const UINT templateId = m_kind.templateId;
    setWindowTitle(manipString(Spectrum::dialogTextId(templateId, 0)));
    const auto label = [this, templateId](int id, QWidget* buddy) {
        return MakeLabel(Spectrum::dialogTextId(templateId, id), id, buddy);
    };
    m_editName = new CColumnNameEdit(this);
    m_editName->setMaxLength(kColumnNameLength);
    TevUtil::SetControlId(m_editName, IDC_TR_COLUMN_NAME);
    m_cbSource = new QComboBox(this);
    TevUtil::SetControlId(m_cbSource, IDC_TR_SOURCE);
    m_cbOperator = new QComboBox(this);
    TevUtil::SetControlId(m_cbOperator, IDC_TR_OPERATORS);
    m_editEquation = new QLineEdit(this);
    m_editEquation->setReadOnly(true);
    TevUtil::SetControlId(m_editEquation, IDC_TR_EQUATION);
    m_btnAdd = new QPushButton(manipString(Spectrum::dialogTextId(templateId, IDC_TR_ADD)), this);
    TevUtil::SetControlId(m_btnAdd, IDC_TR_ADD);
    // Otherwise Qt may make Add the dialog's default button, and Enter in a field would press it.
    m_btnAdd->setAutoDefault(false);
    m_list = new PhotoTbl::CEntriesListCtrl(this, this);
    TevUtil::SetControlId(m_list, IDC_TR_ENTRIES);
    m_list->SetEntryCount(1);
    m_list->SetColumnCaption(0, manipString(IDS_WL_COLUMNS));
    m_list->LayoutColumns();
    m_btnRemove = new QPushButton(manipString(Spectrum::dialogTextId(templateId, IDC_TR_REMOVE)), this);
    TevUtil::SetControlId(m_btnRemove, IDC_TR_REMOVE);
    m_btnRemove->setAutoDefault(false);

    // The inputs on the left in the order Tab goes through them with Add beside them; the entries
    // below with Remove beside them.
    // A kind's own input takes the row between the source and the operators.
    auto* inputs = m_inputs = new QGridLayout;
    inputs->addWidget(label(IDC_TR_COLUMN_NAME_LABEL, m_editName), RowName, 0);
    inputs->addWidget(m_editName, RowName, 1);
    inputs->addWidget(label(m_kind.sourceLabel, m_cbSource), RowSource, 0);
    inputs->addWidget(m_cbSource, RowSource, 1);
    inputs->addWidget(label(IDC_TR_OPERATORS_LABEL, m_cbOperator), RowOperators, 0);
    inputs->addWidget(m_cbOperator, RowOperators, 1);
    inputs->addWidget(label(IDC_TR_EQUATION_LABEL, m_editEquation), RowEquation, 0);
    inputs->addWidget(m_editEquation, RowEquation, 1);
    inputs->setColumnStretch(1, 1);

    QHBoxLayout* addRow = InputsRow(inputs, m_btnAdd);

    QHBoxLayout* entries = EntriesRow(m_list, m_btnRemove);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(addRow);
    layout->addWidget(label(m_kind.entriesLabel, m_list));
    layout->addLayout(entries, 1);

    setTabOrder(m_editName, m_cbSource);
    setTabOrder(m_cbSource, m_cbOperator);
    setTabOrder(m_cbOperator, m_editEquation);
    setTabOrder(m_editEquation, m_btnAdd);
    setTabOrder(m_btnAdd, m_list);
    setTabOrder(m_list, m_btnRemove);

    // textEdited and activated fire for the user's actions only, so filling the controls from code
    // neither starts a new entry nor marks a change as pending.
    connect(m_editName, &QLineEdit::textEdited, this, [this] { OnNameChange(); });
    for (QComboBox* box : {m_cbSource, m_cbOperator})
        connect(box, &QComboBox::activated, this, [this] { m_bPending = true; });
    connect(m_btnAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_btnRemove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
    WatchEntriesList(m_list);
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_editName, m_editEquation, m_cbSource, m_cbOperator, m_list})
        w->installEventFilter(this);
}

CManipColumnPage::~CManipColumnPage() = default;

QLabel* CManipColumnPage::MakeLabel(UINT text, int id, QWidget* buddy)
{
    auto* l = new QLabel(manipString(text), this);
    TevUtil::SetControlId(l, id);
    l->setBuddy(buddy);
    return l;
}

// Needs the four operator texts to have consecutive resource ids starting at IDS_OPERATOR_PLUS.
void CManipColumnPage::FillFourOperators()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    m_bFilling = true;
    m_cbOperator->clear();
    for (UINT id = IDS_OPERATOR_PLUS; id < IDS_OPERATOR_PLUS + 4; ++id)
        m_cbOperator->addItem(manipString(id));
    m_bFilling = false;
}

void CManipColumnPage::AddKindRow(UINT labelText, int labelId, QWidget* input, QWidget* button)
{
    m_inputs->addWidget(MakeLabel(labelText, labelId, input), RowKind, 0);
    m_inputs->addWidget(input, RowKind, 1);
    // Splices the row into the tab chain the constructor made: source, input, the button if there
    // is one, operators.
    setTabOrder(m_cbSource, input);
    QWidget* last = input;
    if (button) {
        m_inputs->addWidget(button, RowKind, 2);
        setTabOrder(input, button);
        last = button;
    }
    setTabOrder(last, m_cbOperator);
    WatchInput(input);
}

// Only a line edit marks the page as pending here; another kind of input, such as a combo box,
// gets just the focus filter.
void CManipColumnPage::WatchInput(QWidget* input)
{
    input->installEventFilter(this);
    if (auto* edit = qobject_cast<QLineEdit*>(input))
        connect(edit, &QLineEdit::textEdited, this, [this] { m_bPending = true; });
}

// Keeps bare pointers, so the three objects must live as long as the page uses them. Nothing
// changes on screen until OnSetActive sees m_bReload.
void CManipColumnPage::SetData(CManipKind* list, CParameterChecking* columnNames, CWLData* wavelengths)
{
    m_pList = list;
    m_pColumnNames = columnNames;
    m_pWLData = wavelengths;
    m_bReload = true;
}

// ---- Opening -----------------------------------------------------------------------------------

BOOL CManipColumnPage::OnInitDialog()
{
    CManipulationPropPage::OnInitDialog();
    SetControlsHelp(this, m_kind.help.data(), m_kind.help.size());
    return TRUE;
}

BOOL CManipColumnPage::OnSetActive()
{
    // The lists follow the settings and the instrument as they are now.
    FillOperatorList();
    if (m_bReload)
        FillList();
    // Comes after FillOperatorList, because the default operator is chosen by its text and can be
    // found only in a filled box.
    ResetInputs();
    return CManipulationPropPage::OnSetActive();
}

void CManipColumnPage::FillSourceList()
{
    m_bFilling = true;
    m_cbSource->clear();
    if (m_pList)
        m_cbSource->addItems(m_pList->SourceColumns);
    m_cbSource->setCurrentIndex(-1);
    m_bFilling = false;
}

void CManipColumnPage::FillList()
{
    m_bReload = false;
    ShowEntryNames(m_list, m_pList ? LiveEntryNames(m_pList->Entries) : QStringList(), m_bClearing);
}

// UpdateData(TRUE) reads the controls into the members, UpdateData(FALSE) writes them back. The
// name is trimmed on reading, so blanks around it do not reach the checks or the entry.
void CManipColumnPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CManipulationPropPage::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate) {
        m_strName = m_editName->text().trimmed();
        m_strSource = currentTextOf(m_cbSource);
        m_strOperator = currentTextOf(m_cbOperator);
        m_strEquation = m_editEquation->text();
        ExchangeKindInputs(pDX);
        return;
    }
    m_bFilling = true;
    if (m_editName->text() != m_strName) // the user's cursor stays where it is while typing
        m_editName->setText(m_strName);
    selectText(m_cbSource, m_strSource);
    selectText(m_cbOperator, m_strOperator);
    m_editEquation->setText(m_strEquation);
    ExchangeKindInputs(pDX);
    m_bFilling = false;
}

void CManipColumnPage::ExchangeKindInputs(TevUtil::CDataExchange*) {}
void CManipColumnPage::LoadKindInputs(const CManipColumnEntry&) {}
void CManipColumnPage::StoreKindInputs(CManipColumnEntry&) const {}

bool CManipColumnPage::eventFilter(QObject* watched, QEvent* event)
{
    // Focus going into an input drops the list's highlight but leaves m_strSelected, so Add still
    // changes the entry that was picked. Focus events during filling are ignored.
    if (watched == m_list && event->type() == QEvent::Resize)
        m_list->FitColumns();
    else if (watched != m_list && event->type() == QEvent::FocusIn && !m_bFilling)
        ClearSelection();
    return CManipulationPropPage::eventFilter(watched, event);
}

// ---- Inputs ------------------------------------------------------------------------------------

QString CManipColumnPage::MakeDefaultName()
{
    return FreeColumnName(QStringLiteral("%s_%u"), manipString(m_kind.defaultPrefix));
}

QString CManipColumnPage::FreeColumnName(const QString& format, const QString& base) const
{
    // Without a table, or when its names cannot be read, the proposed name stays empty and the
    // user has to type one, as ValidateNewEntry refuses an empty name.
    if (!m_pSampleGrid)
        return {};
    // One question to the table for all candidates: IsColumnNameInTable's answer for each.
    QStringList names;
    if (!TevUtil::CVariant::CreateCStringArray(m_pSampleGrid->GetAllColNames(FALSE), names))
        return {};
    return FirstFreeName(format, base, names, [this](const QString& name) { return !FindEntry(name); });
}

void CManipColumnPage::EnableEditing(bool editable)
{
    for (int id : m_kind.editing)
        if (QWidget* control = TevUtil::FindControl(this, id))
            control->setEnabled(editable);
}

// Returns the page to an untouched new entry with a proposed name. When CanAdd says no, the name
// is empty and read-only, and Add and the kind's editing controls are disabled. m_bPending is
// cleared last, after the controls have been refilled.
void CManipColumnPage::ResetInputs()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    m_strFormula.clear();
    m_strEquation.clear();
    m_strSource.clear();
    m_strOperator = QString::fromLatin1(m_kind.defaultOperator);
    m_nShown = 1;
    m_nReadOnly = 0;
    m_nFresh = 1;
    ResetKindInputs();
    const bool canAdd = CanAdd();
    m_strName = canAdd ? MakeDefaultName() : QString();
    UpdateData(FALSE);
    FillSourceList();
    ClearSelection();
    m_strSelected.clear();
    m_btnRemove->setEnabled(false);
    EnableEditing(canAdd);
    m_btnAdd->setEnabled(canAdd);
    m_editName->setReadOnly(!canAdd);
    m_bPending = false;
}

// Turns the editing of an entry into a new one but, unlike ResetInputs, does not itself touch the
// name, operator or equation. UpdateData(TRUE) must have run first, since the write-back here
// would otherwise replace the typed name with an older one.
void CManipColumnPage::StartNewEntry()
{
    m_strFormula.clear();
    m_strSource.clear();
    m_nShown = 1;
    m_nReadOnly = 0;
    m_nFresh = 1;
    ResetKindInputs();
    UpdateData(FALSE);
    FillSourceList();
    ClearSelection();
    m_strSelected.clear();
    m_btnRemove->setEnabled(false);
    EnableEditing(true);
    m_bPending = false;
}

void CManipColumnPage::OnNameChange()
{
    if (!UpdateData(TRUE))
        return;
    if (!m_strSelected.isEmpty()) {
        m_strSelected.clear();
        StartNewEntry();
    }
    // Set after StartNewEntry, which clears it.
    m_bPending = true;
}

void CManipColumnPage::ClearSelection()
{
    ClearEntrySelection(m_list, m_bClearing);
    m_btnRemove->setEnabled(false);
}

bool CManipColumnPage::BuildEquation()
{
    if (!UpdateData(TRUE))
        return false;
    const QString formula = BuildFormula();
    if (formula.isEmpty())
        return false;
    m_strFormula = formula;
    // Drops the first and last character, the outer brackets of the formula: "(A+B)" has 5
    // characters, and mid(1, 3) gives "A+B".
    m_strEquation = formula.mid(1, formula.size() - 2);
    UpdateData(FALSE);
    return true;
}

// A kind that the table does not check passes with any text other than empty or "()". Otherwise
// the table decides: on success m_strFormula becomes its normalised text while m_strEquation stays
// as shown, and on an error code m_strFormula is emptied.
bool CManipColumnPage::ValidateEquation()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    if (m_strEquation.isEmpty() || m_strEquation == QStringLiteral("()")) {
        m_strError = manipString(IDS_EQUATION_INCOMPLETE);
        return false;
    }
    if (!TableChecksEquation())
        return true;
    if (!m_pSampleGrid)
        return false;
    QString normalised;
    const SCODE result = m_pSampleGrid->ValidateEquation(m_strEquation, &normalised);
    bool accepted = false;
    if (result != S_OK) {
        m_strError = manipString(EquationErrorText(result));
        m_strFormula.clear();
    } else if (!normalised.isEmpty()) {
        m_strFormula = normalised;
        accepted = true;
    }
    UpdateData(FALSE);
    return accepted;
}

bool CManipColumnPage::ValidateNewEntry()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    if (m_strName.isEmpty()) {
        ShowMessageAndFocus(IDS_WL_ENTER_NAME, IDC_TR_COLUMN_NAME);
        return false;
    }
    if (!ValidateColumnName(m_strName))
        return false;
    if (!m_pSampleGrid)
        return false;
    if (const HRESULT refusal = m_pSampleGrid->ValidateColumnName(m_strName); refusal != S_OK) {
        int id = IDS_COLUMN_NAME_INVALID;
        GetColumnNameErrorMessage(refusal, id);
        ShowMessageAndFocus(UINT(id), IDC_TR_COLUMN_NAME);
        return false;
    }
    if (!ValidateEquation()) {
        ShowMessageAndFocus(m_strError, nullptr);
        return false;
    }
    // An entry that has no column yet (a data calculation without values) holds its name too: two
    // entries of one name could not be stored.
    if (IsColumnNameInTable(m_strName) || FindEntry(m_strName)) {
        ShowMessageAndFocus(IDS_COLUMN_NAME_USED, IDC_TR_COLUMN_NAME);
        return false;
    }
    return true;
}

// ---- Adding and changing -----------------------------------------------------------------------

CManipColumnEntry* CManipColumnPage::FindEntry(const QString& name) const
{
    // An empty name means no entry; OnAdd relies on this, as m_strSelected is empty while nothing
    // is being edited.
    return m_pList && !name.isEmpty() ? m_pList->Find(name) : nullptr;
}

// Marks a wavelength as used by a column, or takes the mark back; a source that is not a live
// wavelength is passed over. Each +1 needs its -1 when the entry is removed or changes its source.
// The call is qualified because the member FindEntry hides the function of the same name.
void CManipColumnPage::ChangeReference(const QString& source, int step)
{
    CWLIndividualData* wavelength = m_pWLData ? Photometric::FindEntry(m_pWLData->Entries, source) : nullptr;
    if (wavelength && !wavelength->Deleted)
        wavelength->ReferenceCount += step;
}

// Holds for existing entries only: OnAdd asks after the branch for new ones, so columns can still
// be added under GLP.
bool CManipColumnPage::ChangesLockedByGlp() const
{
    return m_pSheet && m_pSheet->Data().GlpMode && m_pSheet->m_bHasData;
}

void CManipColumnPage::OnAdd()
{
    if (!UpdateData(TRUE))
        return;
    BuildEquation();
    // Selecting an entry in the list takes its Fresh mark away, so a picked entry goes the way of
    // a change, and null goes the way of a new entry.
    const CManipColumnEntry* selected = FindEntry(m_strSelected);
    m_nReadOnly = selected ? selected->ReadOnly : 0;
    m_nFresh = selected ? selected->Fresh : 1;
    if (m_nReadOnly) {
        ResetInputs();
        return;
    }
    if (m_nFresh) {
        if (!ValidateNewEntry()) {
            ResetInputs();
            return;
        }
        const QString name = m_strName;
        m_list->AddItem(name, m_list->topLevelItemCount());
        // The entry must be in the list before SendToTable, which looks it up by name.
        CreateEntry(name);
        if (m_pColumnNames)
            m_pColumnNames->Add(name);
        SendToTable(name);
        ResetInputs();
        m_editName->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (ChangesLockedByGlp() && selected) {
        ShowMessageAndFocus(IDS_GLP_COLUMN_USED, IDC_TR_COLUMN_NAME);
        return;
    }
    // The name needs no check on this path: typing in it clears m_strSelected and so leads to a
    // new entry.
    if (!ValidateEquation()) {
        ResetInputs();
        return;
    }
    Platform::Resources::ResourceScope scope(moduleResources());
    TevUtil::Message question;
    question.text = manipString(IDS_CHANGE_PARAMETERS);
    question.id = IDS_CHANGE_PARAMETERS;
    question.style = MB_YESNO | MB_ICONQUESTION;
    question.parent = this;
    // On No the inputs stay as they are, so the user can go on editing.
    if (TevUtil::messageService().show(question) == IDYES)
        UpdateEntry();
}

// Overwrites the entry's old source and equation. Reference counts and history are left to the
// caller, which has to use the old values before this call.
void CManipColumnPage::TakeInputs(CManipColumnEntry& entry) const
{
    entry.Name = m_strName;
    entry.SourceColumn = m_strSource;
    entry.Operator = m_strOperator;
    entry.Formula = m_strFormula;
    entry.Equation = m_strEquation;
    StoreKindInputs(entry);
    entry.SetState(1);
    entry.Shown = 1;
    entry.ReadOnly = m_nReadOnly;
    entry.Deleted = 0;
    entry.Fresh = m_nFresh;
}

void CManipColumnPage::CreateEntry(const QString& name)
{
    if (!m_pList)
        return;
    std::unique_ptr<CManipColumnEntry> entry = m_pList->NewEntry();
    TakeInputs(*entry);
    entry->Name = name;
    ChangeReference(m_strSource, +1);
    if (m_nFresh) {
        const QString text =
            TevUtil::FormatTextOf(QStringLiteral("%s %s"), name, manipString(IDS_ENTRY_CREATED));
        entry->SetLastChange(text);
        m_pList->AddHistoryEntry(text);
        m_pList->Changed = 1;
    }
    // The move leaves entry null, so the change text has to be set on it before.
    m_pList->Entries.push_back(std::move(entry));
    m_pList->Modified = 1;
}

// Adds a column only for a fresh entry; for a change, UpdateEntry has made that call itself with
// the change text, and only the parameters follow. Nothing is sent while HasColumnData says no.
void CManipColumnPage::SendToTable(const QString& name)
{
    const CManipColumnEntry* entry = FindEntry(name);
    if (!m_pSampleGrid || !entry || !HasColumnData())
        return;
    if (m_nFresh)
        (m_pSampleGrid->*m_kind.addColumn)(
            entry->Name, entry->Shown, QString(), QString(),
            TevUtil::FormatTextOf(manipString(IDS_BRACKETED), entry->Equation));
    SendParams(*entry);
}

void CManipColumnPage::UpdateEntry()
{
    CManipColumnEntry* entry = FindEntry(m_strSelected);
    if (!entry)
        return;
    // Built before TakeInputs overwrites the old equation, as the text takes both.
    const QString change = TevUtil::FormatTextOf(manipString(IDS_CHANGED), entry->Equation, m_strEquation);
    // The old source is released while the entry still holds it, and the new one is counted
    // afterwards; with the same source the count ends where it began.
    ChangeReference(entry->SourceColumn, -1);
    TakeInputs(*entry);
    ChangeReference(m_strSource, +1);
    if (m_pList)
        m_pList->Modified = 1;
    if (m_pSampleGrid) {
        (m_pSampleGrid->*m_kind.addColumn)(entry->Name, entry->Shown, QString(), change, QString());
        SendToTable(m_strSelected);
    }
    const QString selected = m_strSelected;
    // Without the flag, removing the selected row could reach OnEntrySelected, which would find no
    // selection and reset the inputs midway. The changed entry returns at the end of the list.
    m_bClearing = true;
    m_list->RemoveItemsByText(selected);
    m_list->AddItem(entry->Name, m_list->topLevelItemCount());
    m_bClearing = false;
    ResetInputs();
    m_editName->setFocus(Qt::OtherFocusReason);
}

// ---- Removing ----------------------------------------------------------------------------------

void CManipColumnPage::RemoveSelected()
{
    // Under GLP, the columns of a table with readings stay (the Remove button is disabled then;
    // the list's Delete key obeys the same rule).
    if (ChangesLockedByGlp())
        return;
    Platform::Resources::ResourceScope scope(moduleResources());
    QList<int> rows;
    for (QTreeWidgetItem* item : m_list->selectedItems())
        rows.append(m_list->indexOfTopLevelItem(item));
    // From the bottom up, since removing a row moves those below it: with rows 1 and 3, taking 1
    // first would turn 3 into 2.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows) {
        QTreeWidgetItem* item = m_list->topLevelItem(row);
        CManipColumnEntry* entry = item ? FindEntry(item->text(0)) : nullptr;
        if (!entry)
            continue;
        // A read-only or referenced entry ends the whole removal, the read-only one without a
        // message. Selected entries further down the list have been handled by then and stay
        // removed.
        if (entry->ReadOnly || entry->ReferenceCount > 0) {
            ClearSelection();
            if (!entry->ReadOnly)
                ShowMessageAndFocus(IDS_WL_IN_USE, IDC_TR_ENTRIES);
            return;
        }
        const QString name = entry->Name;
        // Gives the source back its reference, so that the wavelength no longer counts as used by
        // this column.
        ChangeReference(entry->SourceColumn, -1);
        entry->SetDeletedState(1);
        const QString text =
            TevUtil::FormatTextOf(QStringLiteral("%s %s"), name, manipString(IDS_ENTRY_DELETED));
        entry->SetLastChange(text);
        if (m_pList) {
            m_pList->AddHistoryEntry(text);
            m_pList->Changed = 1;
            m_pList->Modified = 1;
        }
        if (m_pSampleGrid) {
            m_pSampleGrid->DeleteColumn(name);
            DeleteKindColumns(*entry);
        }
        DropRemovedEntry(m_list, row, m_bClearing, *entry, m_pColumnNames);
    }
    ResetInputs();
}

// ---- Selecting ---------------------------------------------------------------------------------

void CManipColumnPage::OnEntrySelected()
{
    if (m_bClearing)
        return;
    QTreeWidgetItem* first = FirstSelectedItem(m_list);
    CManipColumnEntry* entry = first ? FindEntry(first->text(0)) : nullptr;
    // An emptied selection resets the inputs only if an entry was being edited; a new entry being
    // typed is left alone.
    if (!entry) {
        if (!m_strSelected.isEmpty())
            ResetInputs();
        return;
    }
    m_strName = entry->Name;
    m_strSource = entry->SourceColumn;
    m_strOperator = entry->Operator;
    m_strFormula = entry->Formula;
    m_strEquation = entry->Equation;
    LoadKindInputs(*entry);
    m_nReadOnly = entry->ReadOnly;
    // From now on the entry counts as existing, so Add changes it even if it was created a moment
    // ago.
    entry->Fresh = 0;
    m_nFresh = 0;
    UpdateData(FALSE);
    m_strSelected = first->text(0);
    m_btnRemove->setEnabled(!entry->ReadOnly && !ChangesLockedByGlp());
    EnableEditing(!entry->ReadOnly && m_kind.selectedEditable);
}

} // namespace Photometric
