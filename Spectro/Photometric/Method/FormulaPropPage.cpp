/*
 * Drives a page on which a formula becomes a calculated column of the sample table; a derived page
 * supplies the entries through the virtual hooks. Input goes from the controls into the members,
 * then through the name and equation checks into an entry and on to the table. m_strSelected names
 * the entry the inputs belong to and decides, with the entry's fresh flag, whether Add creates or
 * changes. m_bClearing and m_bFilling mute the events that the page itself causes. The constructor
 * creates the shared controls but places none, so a derived page has to call LayOutControls.
 */
#include "Spectro/Photometric/Method/FormulaPropPage.h"

#include "Common/TevUI/TevUI.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TextFormat.h"
#include "Common/TevUtil/VariantArchive.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Method/CalibrationData.h"
#include "Spectro/Photometric/Method/ColumnName.h"
#include "Spectro/Photometric/Method/EquationsData.h"
#include "Spectro/Photometric/Method/FactorsData.h"
#include "Spectro/Photometric/Method/FactorsDlg.h"
#include "Spectro/Photometric/Method/FormulaPageStrings.h"
#include "Spectro/Photometric/Method/FormulaReferenceTracker.h"
#include "Spectro/Photometric/Method/ManipSheetStrings.h"
#include "Spectro/Photometric/Method/MethodSheetStrings.h"
#include "Spectro/Photometric/Method/MethodStrings.h"
#include "Spectro/Photometric/Method/ParameterChecking.h"
#include "Spectro/Photometric/Method/PassFailData.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/Method/WavelengthData.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace Photometric {

namespace {

// Selects the exact match; an empty text, or one no longer in the list, clears the selection
// instead.
void selectItemText(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found =
        text.isEmpty() ? QList<QListWidgetItem*>() : list->findItems(text, Qt::MatchExactly);
    if (found.isEmpty())
        list->clearSelection();
    else
        list->setCurrentItem(found.first());
}

} // namespace

QString SelectedItemText(const QListWidget* list)
{
    // Clearing a list's selection leaves its current item in place, so the current item alone does
    // not prove that anything is selected.
    const QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

QString CurrentItemText(const QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    return item ? item->text() : QString();
}

CFormulaPropPage::CFormulaPropPage(UINT templateId, int equationId, UINT entriesCaption)
    : CMethodPropPage(templateId), m_nTemplateId(templateId), m_nEquationId(equationId)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    auto button = [this](int id) {
        auto* b = new QPushButton(ControlText(id), this);
        TevUtil::SetControlId(b, id);
        // An auto-default button of a dialog could be clicked by Enter pressed in one of the
        // edits.
        b->setAutoDefault(false);
        return b;
    };
    m_editName = new CColumnNameEdit(this);
    TevUtil::SetControlId(m_editName, IDC_FORMULA_COLUMN_NAME);
    m_btnFactors = button(IDC_FORMULA_FACTORS);
    m_editEquation = new QLineEdit(this);
    TevUtil::SetControlId(m_editEquation, equationId);
    m_btnClear = button(IDC_FORMULA_CLEAR);
    m_lbColumns = new QListWidget(this);
    TevUtil::SetControlId(m_lbColumns, IDC_FORMULA_COLUMNS);
    m_lbOperators = new QListWidget(this);
    TevUtil::SetControlId(m_lbOperators, IDC_FORMULA_OPERATORS);
    m_list = new PhotoTbl::CEntriesListCtrl(this, this);
    TevUtil::SetControlId(m_list, IDC_ENTRIES_LIST);
    m_list->SetEntryCount(1);
    m_list->SetColumnCaption(0, formulaString(entriesCaption));
    m_list->LayoutColumns();
    m_btnAdd = button(IDC_FORMULA_ADD);
    m_btnRemove = button(IDC_REMOVE_BUTTON);

    // textEdited does not fire for setText, so values written by ShowFormulaInputs are not taken
    // for the user's typing, neither here nor for m_bEdited below.
    connect(m_editName, &QLineEdit::textEdited, this, [this] { OnNameChange(); });
    connect(m_editEquation, &QLineEdit::textEdited, this, [this] { m_bEdited = true; });
    connect(m_btnAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_btnRemove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
    connect(m_btnClear, &QPushButton::clicked, this, [this] { OnClear(); });
    connect(m_btnFactors, &QPushButton::clicked, this, [this] { OnFactors(); });
    connect(m_lbColumns, &QListWidget::itemDoubleClicked, this, [this] { OnColumnDoubleClick(); });
    connect(m_lbOperators, &QListWidget::itemDoubleClicked, this, [this] { OnOperatorDoubleClick(); });
    WatchEntriesList(m_list);
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_editName, m_editEquation, m_lbColumns, m_lbOperators, m_list})
        w->installEventFilter(this);
}

CFormulaPropPage::~CFormulaPropPage() = default;

// The text depends on the template as well as the control, so pages that share a control id can
// word it differently.
QString CFormulaPropPage::ControlText(int controlId) const
{
    return formulaString(Spectrum::dialogTextId(m_nTemplateId, controlId));
}

void CFormulaPropPage::LayOutControls(const LabelledInput& first, const LabelledInput& second,
                                      const LabelledInput& third)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    auto label = [this](int id, QWidget* buddy) {
        auto* l = new QLabel(ControlText(id), this);
        TevUtil::SetControlId(l, id);
        l->setBuddy(buddy);
        return l;
    };
    auto* inputs = new QGridLayout;
    inputs->addWidget(label(first.labelId, first.control), 0, 0);
    inputs->addWidget(first.control, 0, 1);
    inputs->addWidget(label(second.labelId, second.control), 0, 2);
    inputs->addWidget(second.control, 0, 3);
    inputs->addWidget(label(third.labelId, third.control), 1, 2);
    inputs->addWidget(third.control, 1, 3);
    inputs->addWidget(m_btnFactors, 1, 4);
    inputs->addWidget(label(IDC_FORMULA_EQUATION_LABEL, m_editEquation), 2, 0);
    inputs->addWidget(m_editEquation, 2, 1, 1, 3);
    inputs->addWidget(m_btnClear, 2, 4);
    inputs->setColumnStretch(1, 1);
    inputs->setColumnStretch(3, 1);

    auto* group = new QGroupBox(ControlText(IDC_FORMULA_BUILD_GROUP), this);
    TevUtil::SetControlId(group, IDC_FORMULA_BUILD_GROUP);
    auto* build = new QGridLayout(group);
    build->addWidget(label(IDC_FORMULA_COLUMNS_LABEL, m_lbColumns), 0, 0);
    m_operatorsLabel = label(IDC_FORMULA_OPERATORS_LABEL, m_lbOperators);
    build->addWidget(m_operatorsLabel, 0, 1);
    build->addWidget(m_lbColumns, 1, 0);
    build->addWidget(m_lbOperators, 1, 1);
    build->setColumnStretch(0, 2);
    build->setColumnStretch(1, 1);

    auto* buildRow = new QHBoxLayout;
    buildRow->addWidget(group, 1);
    auto* addColumn = new QVBoxLayout;
    addColumn->addStretch();
    addColumn->addWidget(m_btnAdd);
    buildRow->addLayout(addColumn);

    QHBoxLayout* entries = EntriesRow(m_list, m_btnRemove);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(inputs);
    // Spare height is shared 3 to 2 between the lists that build the equation and the entries list
    // below.
    layout->addLayout(buildRow, 3);
    layout->addWidget(label(IDC_FORMULA_ENTRIES_LABEL, m_list));
    layout->addLayout(entries, 2);

    QWidget* const order[] = {first.control,  second.control, third.control, m_btnFactors,
                              m_editEquation, m_btnClear,     m_lbColumns,   m_lbOperators,
                              m_btnAdd,       m_list,         m_btnRemove};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // Focus on any input ends the entries' selection.
    for (QWidget* w : {first.control, second.control, third.control})
        w->installEventFilter(this);
}

// ---- Opening and leaving -----------------------------------------------------------------------

BOOL CFormulaPropPage::OnSetActive()
{
    // m_bReload starts as true, so the first activation fills the list; later ones keep the rows
    // unless the flag was raised again. The inputs are reset each time.
    if (m_bReload)
        FillList();
    ResetInputs();
    return CMethodPropPage::OnSetActive();
}

BOOL CFormulaPropPage::OnKillActive()
{
    // FALSE keeps the user on the page, for instance when TakeLimited has failed the exchange over
    // a text that is too long.
    if (!UpdateData(TRUE))
        return FALSE;
    if (CMethodParams* list = EntryList())
        list->Pending = 0;
    if (!m_bEdited)
        return TRUE;
    Platform::Resources::ResourceScope scope(moduleResources());
    TevUtil::Message question;
    question.text = formulaString(IDS_WL_NOT_ADDED);
    question.id = IDS_WL_NOT_ADDED;
    question.style = MB_YESNO | MB_ICONQUESTION;
    question.parent = this;
    // Only Yes lets the user leave; any other answer keeps the page with its inputs and the flag
    // as they are.
    if (TevUtil::messageService().show(question) != IDYES)
        return FALSE;
    // Lowered once the user gives the change up, so that the same change does not raise the
    // question again.
    m_bEdited = false;
    return TRUE;
}

void CFormulaPropPage::FillList()
{
    m_bReload = false;
    ShowEntryNames(m_list, EntryNames(), m_bClearing);
}

void CFormulaPropPage::FillColumnList()
{
    const QStringList names = ColumnNames();
    // Emptying and refilling the list can move the focus; while the flag is set, eventFilter does
    // not answer that by clearing the entries' selection.
    m_bFilling = true;
    m_lbColumns->clear();
    m_lbColumns->addItems(names);
    m_bFilling = false;
}

QStringList CFormulaPropPage::MethodColumnNames() const
{
    QStringList names;
    if (m_pWLData)
        names << LiveEntryNames(m_pWLData->Entries);
    if (m_pFactors)
        names << LiveEntryNames(m_pFactors->Entries);
    // With raw data neither the calibration's column nor the concentration column is offered, even
    // if their names are still set.
    if (m_pCalibration && m_pCalibration->CalibrationType != CCalibrationData::RawData) {
        // The calibration's own column needs a formula kind other than 0 and a name; the
        // concentration column depends on the sample table alone.
        if (m_pCalibration->FormulaKind != 0 && !m_pCalibration->ColumnName.isEmpty())
            names << m_pCalibration->ColumnName;
        if (m_pSampleGrid)
            if (const QString conc = m_pSampleGrid->GetConcColName(); !conc.isEmpty())
                names << conc;
    }
    return names;
}

void CFormulaPropPage::TakeFormulaInputs(TevUtil::CDataExchange* pDX, int maxEquation)
{
    // The name loses its outer blanks, while the equation is kept exactly as typed.
    m_strName = m_editName->text().trimmed();
    TakeLimited(pDX, m_nEquationId, m_editEquation->text(), maxEquation);
    m_strEquation = m_editEquation->text();
    m_strSelectedColumn = SelectedItemText(m_lbColumns);
    m_strSelectedOperator = SelectedItemText(m_lbOperators);
}

void CFormulaPropPage::TakeLimited(TevUtil::CDataExchange* pDX, int controlId, const QString& text,
                                   int maxChars)
{
    pDX->PrepareEditCtrl(controlId);
    // A text of exactly maxChars passes: with a limit of 10, 10 characters are taken and 11 fail.
    // The size counts UTF-16 units, so a character outside the basic plane counts as two.
    if (text.size() <= maxChars)
        return;
    TevUtil::Message message;
    message.text = TevUI::TevUIString(TevUI::IDS_TEVUI_MAX_CHARS).arg(maxChars);
    message.id = TevUI::IDS_TEVUI_MAX_CHARS;
    message.style = MB_ICONEXCLAMATION | MB_OK;
    TevUtil::messageService().show(message);
    pDX->Fail();
}

void CFormulaPropPage::ShowFormulaInputs()
{
    m_bFilling = true;
    // The user's cursor stays where it is while typing.
    if (m_editName->text() != m_strName)
        m_editName->setText(m_strName);
    if (m_editEquation->text() != m_strEquation)
        m_editEquation->setText(m_strEquation);
    // A remembered text that the refilled list no longer holds clears the selection, so fill the
    // Columns list before calling this.
    selectItemText(m_lbColumns, m_strSelectedColumn);
    selectItemText(m_lbOperators, m_strSelectedOperator);
    m_bFilling = false;
}

bool CFormulaPropPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::Resize) {
        m_list->FitColumns();
    } else if (event->type() == QEvent::KeyPress && (watched == m_lbColumns || watched == m_lbOperators)) {
        // Enter does by keyboard what a double-click does (and does not close the sheet).
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_lbColumns)
                OnColumnDoubleClick();
            else
                OnOperatorDoubleClick();
            return true;
        }
    } else if (event->type() == QEvent::FocusIn && watched != m_list && !m_bFilling) {
        // The two branches differ in what Add does next. Focus on the name forgets the entry in
        // the inputs, so Add creates a new one; focus elsewhere only removes the list's highlight,
        // so Add still changes the entry.
        if (watched == m_editName)
            OnNameFocus();
        else
            ClearSelection();
    }
    return CMethodPropPage::eventFilter(watched, event);
}

// ---- Inputs ------------------------------------------------------------------------------------

QString CFormulaPropPage::MakeDefaultName(UINT prefixId)
{
    // IsColumnNameUsed for each candidate, with one question to the table.
    Platform::Com::Variant answer;
    // The standard table is asked only when there is no sample table. Without either, or with an
    // answer that is no string array, the default name is empty.
    if (m_pSampleGrid)
        answer = m_pSampleGrid->GetAllColNames(FALSE);
    else if (m_pStandardGrid)
        answer = m_pStandardGrid->GetAllColNames(FALSE);
    else
        return {};
    QStringList names;
    if (!TevUtil::CVariant::CreateCStringArray(answer, names))
        return {};
    return FirstFreeName(QStringLiteral("%s_%u"), formulaString(prefixId), names);
}

void CFormulaPropPage::ClearSelection()
{
    // OnEntrySelected returns at once while this is set. Without it, losing the highlight would
    // count as selecting nothing and could reset the inputs the user is about to edit.
    m_bClearing = true;
    m_list->clearSelection();
    DisableRemoveButton();
    m_bClearing = false;
}

void CFormulaPropPage::OnNameFocus()
{
    ClearSelection();
    // From here on the inputs belong to no entry, and OnAdd treats them as a new one.
    m_strSelected.clear();
}

void CFormulaPropPage::OnNameChange()
{
    m_strName = m_editName->text().trimmed();
    if (m_strSelected.isEmpty())
        return;
    // A new name for a shown entry starts a new one.
    m_strSelected.clear();
    ClearInputs();
    // Raised after ClearInputs, so that nothing a page does to the flag there can lose the mark.
    m_bEdited = true;
}

void CFormulaPropPage::OnClear()
{
    ClearSelection();
    ResetInputs();
    m_lbColumns->setFocus(Qt::OtherFocusReason);
}

void CFormulaPropPage::InsertIntoEquation(const QString& text)
{
    m_editEquation->insert(text); // in place of the selection, at the caret
    // Copied back at once; otherwise the next ShowFormulaInputs would find a difference and write
    // the older text over the insertion.
    m_strEquation = m_editEquation->text();
    m_bEdited = true;
}

void CFormulaPropPage::OnOperatorDoubleClick()
{
    // The page's hook may turn the item into another text; an empty result inserts nothing and
    // leaves the edited flag alone.
    const QString text = OperatorInsertion(CurrentItemText(m_lbOperators));
    if (text.isEmpty())
        return;
    InsertIntoEquation(text);
    m_strSelectedOperator.clear();
}

void CFormulaPropPage::OnFactors()
{
    ClearSelection();
    // The dialog's result is not looked at: the Columns list is refilled however the dialog was
    // closed.
    if (m_pSheet)
        m_pSheet->FactorsDialog().DoModal();
    // New factors can be used at once.
    FillColumnList();
}

void CFormulaPropPage::Refuse(UINT messageId, int controlId)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    TevUtil::Message message;
    message.text = formulaString(messageId);
    message.id = messageId;
    message.style = MB_OK;
    message.parent = this;
    TevUtil::messageService().show(message);
    // Focus arriving on the name edit runs OnNameFocus by way of eventFilter, so a refusal that
    // points there also ends the editing of the selected entry.
    if (QWidget* control = TevUtil::FindControl(this, controlId))
        control->setFocus(Qt::OtherFocusReason);
}

// ---- Selecting ---------------------------------------------------------------------------------

bool CFormulaPropPage::ChangesLockedByGlp() const
{
    // It takes all three: a sheet, its GLP flag and the lock from SetLocked. Without a sheet
    // nothing is locked.
    return m_pSheet && m_pSheet->m_nGLP && m_nLocked;
}

void CFormulaPropPage::OnEntrySelected()
{
    if (m_bClearing)
        return;
    QTreeWidgetItem* first = FirstSelectedItem(m_list);
    CMethodEntry* entry = first ? FindFormulaEntry(first->text(0)) : nullptr;
    if (!entry) {
        // With m_bResetOnlyWhileEditing set, losing the selection leaves a half-typed new entry
        // alone, since m_strSelected is empty then; otherwise the inputs are reset in either case.
        if (!m_bResetOnlyWhileEditing || !m_strSelected.isEmpty())
            ResetInputs();
        return;
    }
    m_strName = entry->Name;
    m_nReadOnly = entry->ReadOnly;
    LoadEntry(*entry);
    // A selected entry stops being new, so the next Add goes the way of a change and not of a
    // creation.
    ClearFresh(*entry);
    m_nFresh = 0;
    // Has to be set before FillColumnList, so that ColumnNames can leave this entry out and the
    // formula is not offered its own column.
    m_strSelected = first->text(0);
    FillColumnList(); // without the entry itself
    UpdateData(FALSE);
    // An entry in use still enables the button; RemoveSelected refuses it with a message.
    EnableDlgItem(IDC_REMOVE_BUTTON, !entry->ReadOnly && !ChangesLockedByGlp());
    UpdateControls();
}

// ---- Adding and changing -----------------------------------------------------------------------

void CFormulaPropPage::OnAdd()
{
    if (!UpdateData(TRUE))
        return;
    // Looked up again by name on each Add: if the entry has gone since it was selected, the result
    // is null and the inputs count as a new entry.
    const CMethodEntry* selected = m_strSelected.isEmpty() ? nullptr : FindFormulaEntry(m_strSelected);
    m_nReadOnly = selected ? selected->ReadOnly : 0;
    m_nFresh = selected ? FreshOf(*selected) : 1;
    // A read-only entry is not changed; the inputs are reset without a message.
    if (m_nReadOnly) {
        ResetInputs();
        return;
    }
    if (m_nFresh) {
        // Comes before the checks, so that they meet the method and the tables as they are after a
        // switch to raw data.
        PrepareCalibration();
        if (!ValidateNewName() || !ValidateEquation())
            return;
        const QString name = m_strName;
        // Adding the row can raise a selection change, which would load or reset the inputs before
        // the entry exists.
        m_bClearing = true;
        m_list->AddItem(name, m_list->topLevelItemCount());
        m_bClearing = false;
        CreateEntry(name);
        if (m_pColumnNames)
            m_pColumnNames->Add(name);
        // The entry and its registered name come first and the table second; the inputs are reset
        // last because the hooks may still read them.
        SendToTable(name);
        ResetInputs();
        return;
    }
    // The lock stops changes only: the branch for new entries above has returned already, so a
    // locked method still accepts new columns.
    if (ChangesLockedByGlp() && selected) {
        Refuse(IDS_GLP_COLUMN_USED, IDC_FORMULA_COLUMN_NAME);
        return;
    }
    if (!ValidateEquation())
        return;
    Platform::Resources::ResourceScope scope(moduleResources());
    TevUtil::Message question;
    question.text = formulaString(IDS_CHANGE_PARAMETERS);
    question.id = IDS_CHANGE_PARAMETERS;
    question.style = MB_YESNO | MB_ICONQUESTION;
    question.parent = this;
    // Any other answer leaves both the entry and the inputs untouched.
    if (TevUtil::messageService().show(question) == IDYES)
        UpdateEntry();
}

void CFormulaPropPage::PrepareCalibration()
{
    if (!m_pSheet)
        return;
    const bool standardHas = m_pStandardGrid && m_pStandardGrid->HaveCalibrationData();
    const bool sampleHas = m_pSampleGrid && m_pSampleGrid->HaveCalibrationData();
    // Calibration data in one table is enough to prevent the switch, and a method already on raw
    // data is left alone.
    if (standardHas || sampleHas || m_pSheet->GetCalibrationType() == CCalibrationData::RawData)
        return;
    SwitchToRawData();
    m_pSheet->ApplyWavelengthsToTables();
}

void CFormulaPropPage::SwitchToRawData()
{
    // Uses m_pSheet unchecked, because PrepareCalibration has returned by then if there is no
    // sheet. Another caller has to make that check itself.
    m_pSheet->SetCalibrationType(CCalibrationData::RawData);
}

bool CFormulaPropPage::ValidateNewName()
{
    if (m_strName.isEmpty()) {
        Refuse(IDS_WL_ENTER_NAME, IDC_FORMULA_COLUMN_NAME);
        return false;
    }
    if (!ValidateColumnName(m_strName)) {
        // This branch only moves the focus and shows no message of its own, unlike the refusals
        // around it.
        m_editName->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (IsColumnNameUsed(m_strName)) {
        Refuse(IDS_COLUMN_NAME_USED, IDC_FORMULA_COLUMN_NAME);
        return false;
    }
    if (m_pSampleGrid) {
        if (const HRESULT refusal = m_pSampleGrid->ValidateColumnName(m_strName); refusal != S_OK) {
            // The general message holds unless GetColumnNameErrorMessage puts a more exact one in
            // its place.
            int id = IDS_COLUMN_NAME_INVALID;
            GetColumnNameErrorMessage(refusal, id);
            Refuse(UINT(id), IDC_FORMULA_COLUMN_NAME);
            return false;
        }
    }
    return true;
}

// The page has to set m_strFormula and m_strName first; both are read here, and the formula may be
// rewritten or emptied.
bool CFormulaPropPage::CheckFormula(bool askTable)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    QString normalised;
    if (!askTable || !m_pSampleGrid) {
        // Nothing to check the formula against: it stays as written.
    } else if (const SCODE result = m_pSampleGrid->ValidateEquation(m_strFormula, &normalised);
               result != S_OK) {
        m_strError = formulaString(EquationErrorText(result));
        ShowMessageAndFocus(m_strError, m_editEquation);
        // Emptied so that a refused formula cannot go on into an entry.
        m_strFormula.clear();
        return false;
    } else if (!normalised.isEmpty()) {
        m_strFormula = normalised;
    }
    // Runs even when no table was asked. If column B already refers to A, a formula for A that
    // names B is refused, since neither could be worked out first.
    if (Tracker().RefersTo(m_strName, InputReferences())) {
        Refuse(IDS_PF_CIRCULAR, m_nEquationId);
        return false;
    }
    return true;
}

// Built anew for each use, so it works with the list pointers the page holds at that moment.
FormulaReferenceTracker CFormulaPropPage::Tracker() const
{
    FormulaReferenceTracker tracker;
    tracker.Calibration = m_pCalibration;
    tracker.Equations = m_pEquations;
    tracker.Factors = m_pFactors;
    tracker.PassFail = m_pPassFail;
    tracker.Wavelengths = m_pWLData;
    return tracker;
}

void CFormulaPropPage::RecordChange(CMethodParams& entry, const QString& text)
{
    entry.SetLastChange(text);
    // Without a sheet the text is recorded on the entry alone.
    if (m_pSheet)
        m_pSheet->Method().AddHistoryEntry(text);
}

// ---- Removing ----------------------------------------------------------------------------------

void CFormulaPropPage::RemoveSelected()
{
    // Under GLP, the entries of a locked method stay (the Remove button is disabled then; the
    // list's Delete key obeys the same rule).
    if (ChangesLockedByGlp())
        return;
    Platform::Resources::ResourceScope scope(moduleResources());
    CMethodParams* owner = EntryList();
    QList<int> rows;
    // Row numbers are collected first, since the loop below takes items out of the list and so
    // changes the selection.
    for (QTreeWidgetItem* item : m_list->selectedItems())
        rows.append(m_list->indexOfTopLevelItem(item));
    // From the highest number down, so that a removal does not shift the rows still to come: with
    // 1 and 3 selected, removing 1 first would turn 3 into 2.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows) {
        QTreeWidgetItem* item = m_list->topLevelItem(row);
        CMethodEntry* entry = item ? FindFormulaEntry(item->text(0)) : nullptr;
        if (!entry)
            continue;
        // One refusal ends the whole run, but earlier removals stand. With rows 4, 2 and 0
        // selected and 2 in use, 4 is gone while 2 and 0 stay.
        if (entry->ReadOnly || entry->ReferenceCount) {
            ClearSelection();
            Refuse(entry->ReadOnly ? IDS_WL_READ_ONLY : IDS_WL_IN_USE, IDC_ENTRIES_LIST);
            return;
        }
        if (entry->Deleted)
            continue;
        const QString name = entry->Name;
        // Gives up the references this entry holds, before the next row is tested. If row 3 is the
        // only user of row 1's column and both are selected, row 1 is free by its turn.
        Tracker().RemoveReferences(ReferencesOf(*entry));
        // The entry is marked as deleted and not erased here, so it can still carry the history
        // text recorded next.
        entry->SetDeletedState(1);
        RecordChange(*entry, TevUtil::FormatTextOf(formulaString(DeletedText()), name));
        if (owner) {
            owner->Changed = 1;
            owner->Modified = 1;
        }
        if (m_pSampleGrid)
            m_pSampleGrid->DeleteColumn(name);
        DropRemovedEntry(m_list, row, m_bClearing, *entry, m_pColumnNames);
    }
    ClearSelection();
    ClearInputs();
}

} // namespace Photometric
