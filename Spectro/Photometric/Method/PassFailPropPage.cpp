#include "Spectro/Photometric/Method/PassFailPropPage.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUI/TevUI.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TextFormat.h"
#include "Common/TevUtil/VariantArchive.h"
#include "Spectro/Photometric/ColumnName.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Method/CalibrationData.h"
#include "Spectro/Photometric/Method/EquationsData.h"
#include "Spectro/Photometric/Method/FactorsData.h"
#include "Spectro/Photometric/Method/FactorsDlg.h"
#include "Spectro/Photometric/Method/FormulaPageStrings.h"
#include "Spectro/Photometric/Method/FormulaReferenceTracker.h"
#include "Spectro/Photometric/Method/ManipSheetStrings.h"
#include "Spectro/Photometric/Method/MethodSheetStrings.h"
#include "Spectro/Photometric/Method/MethodStrings.h"
#include "Spectro/Photometric/Method/ParameterChecking.h"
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

constexpr int kPfNameLength = 25;
constexpr int kPfTextEditLength = 25;
constexpr int kPfTextLength = 15;
constexpr int kPfEquationLength = 1000;
constexpr SHORT kPassFailColumnKind = 6;
constexpr unsigned kMaxPfNumber = 9999;

const char* const kPfOperators[] = {"=", ">", "<", "!=", ">=", "<=", "&", "|", "(", ")"};

constexpr ControlHelp kPassFailHelp[] = {
    {IDC_PF_COLUMN_NAME, IDC_PF_COLUMN_NAME_LABEL, 13081},
    {IDC_PF_PASSED_TEXT, IDC_PF_PASSED_LABEL, 13082},
    {IDC_PF_FAILED_TEXT, IDC_PF_FAILED_LABEL, 13083},
    {IDC_PF_EQUATION, IDC_PF_EQUATION_LABEL, 13084},
    {IDC_PF_COLUMNS, IDC_PF_COLUMNS_LABEL, 13085},
    {IDC_PF_OPERATORS, IDC_PF_OPERATORS_LABEL, 13086},
    {IDC_PF_ENTRIES, IDC_PF_ENTRIES_LABEL, 13087},
    {IDC_PF_FACTORS, 0, 13088},
    {IDC_PF_CLEAR, 0, 13089},
    {IDC_PF_ADD, 0, 13090},
    {IDC_PF_REMOVE, 0, 13091},
};

QString selectedItemText(const QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

// The item a double-click or Enter names: the list's current one.
QString currentItemText(const QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    return item ? item->text() : QString();
}

void selectItemText(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found =
        text.isEmpty() ? QList<QListWidgetItem*>() : list->findItems(text, Qt::MatchExactly);
    if (found.isEmpty())
        list->clearSelection();
    else
        list->setCurrentItem(found.first());
}

// Saving: a text longer than maxChars shows the exchange's message and fails it.
void takeLimited(TevUtil::CDataExchange* pDX, int controlId, const QString& text, int maxChars)
{
    pDX->PrepareEditCtrl(controlId);
    if (text.size() <= maxChars)
        return;
    TevUtil::Message message;
    message.text = TevUI::TevUIString(TevUI::IDS_TEVUI_MAX_CHARS).arg(maxChars);
    message.id = TevUI::IDS_TEVUI_MAX_CHARS;
    message.style = MB_ICONEXCLAMATION | MB_OK;
    TevUtil::messageService().show(message);
    pDX->Fail();
}

} // namespace

CPassFailPropPage::CPassFailPropPage() : CMethodPropPage(IDD_PASS_FAIL_PAGE)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    setWindowTitle(formulaString(IDS_PF_CAPTION));

    auto label = [this](UINT text, int id, QWidget* buddy) {
        auto* l = new QLabel(formulaString(text), this);
        TevUtil::SetControlId(l, id);
        l->setBuddy(buddy);
        return l;
    };
    auto button = [this](UINT text, int id) {
        auto* b = new QPushButton(formulaString(text), this);
        TevUtil::SetControlId(b, id);
        b->setAutoDefault(false);
        return b;
    };
    m_editName = new CColumnNameEdit(this);
    TevUtil::SetControlId(m_editName, IDC_PF_COLUMN_NAME);
    m_editPassed = new QLineEdit(this);
    TevUtil::SetControlId(m_editPassed, IDC_PF_PASSED_TEXT);
    m_editFailed = new QLineEdit(this);
    TevUtil::SetControlId(m_editFailed, IDC_PF_FAILED_TEXT);
    m_btnFactors = button(IDS_PF_FACTORS, IDC_PF_FACTORS);
    m_editEquation = new QLineEdit(this);
    TevUtil::SetControlId(m_editEquation, IDC_PF_EQUATION);
    m_btnClear = button(IDS_PF_CLEAR, IDC_PF_CLEAR);
    auto* group = new QGroupBox(formulaString(IDS_PF_BUILD_GROUP), this);
    TevUtil::SetControlId(group, IDC_PF_BUILD_GROUP);
    m_lbColumns = new QListWidget(group);
    TevUtil::SetControlId(m_lbColumns, IDC_PF_COLUMNS);
    m_lbOperators = new QListWidget(group);
    TevUtil::SetControlId(m_lbOperators, IDC_PF_OPERATORS);
    for (const char* op : kPfOperators)
        m_lbOperators->addItem(QString::fromLatin1(op));
    m_list = new PhotoTbl::CEntriesListCtrl(this, this);
    TevUtil::SetControlId(m_list, IDC_PF_ENTRIES);
    m_list->SetEntryCount(1);
    m_list->SetColumnCaption(0, formulaString(IDS_WL_COLUMNS));
    m_list->LayoutColumns();
    m_btnAdd = button(IDS_PF_ADD, IDC_PF_ADD);
    m_btnRemove = button(IDS_PF_REMOVE, IDC_PF_REMOVE);

    // Name and texts on top with Factors beside them; the equation with Clear; the lists that build
    // it; Add below them; the entries at the bottom with Remove beside them.
    auto* inputs = new QGridLayout;
    inputs->addWidget(label(IDS_PF_COLUMN_NAME_LABEL, IDC_PF_COLUMN_NAME_LABEL, m_editName), 0, 0);
    inputs->addWidget(m_editName, 0, 1);
    inputs->addWidget(label(IDS_PF_PASSED_LABEL, IDC_PF_PASSED_LABEL, m_editPassed), 0, 2);
    inputs->addWidget(m_editPassed, 0, 3);
    inputs->addWidget(label(IDS_PF_FAILED_LABEL, IDC_PF_FAILED_LABEL, m_editFailed), 1, 2);
    inputs->addWidget(m_editFailed, 1, 3);
    inputs->addWidget(m_btnFactors, 1, 4);
    inputs->addWidget(label(IDS_PF_EQUATION_LABEL, IDC_PF_EQUATION_LABEL, m_editEquation), 2, 0);
    inputs->addWidget(m_editEquation, 2, 1, 1, 3);
    inputs->addWidget(m_btnClear, 2, 4);
    inputs->setColumnStretch(1, 1);
    inputs->setColumnStretch(3, 1);

    auto* build = new QGridLayout(group);
    build->addWidget(label(IDS_PF_COLUMNS_LABEL, IDC_PF_COLUMNS_LABEL, m_lbColumns), 0, 0);
    build->addWidget(label(IDS_PF_OPERATORS_LABEL, IDC_PF_OPERATORS_LABEL, m_lbOperators), 0, 1);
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

    auto* entries = new QHBoxLayout;
    entries->addWidget(m_list, 1);
    auto* removeColumn = new QVBoxLayout;
    removeColumn->addWidget(m_btnRemove);
    removeColumn->addStretch();
    entries->addLayout(removeColumn);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(inputs);
    layout->addLayout(buildRow, 3);
    layout->addWidget(label(IDS_PF_ENTRIES_LABEL, IDC_PF_ENTRIES_LABEL, m_list));
    layout->addLayout(entries, 2);

    QWidget* const order[] = {m_editName,     m_editPassed, m_editFailed, m_btnFactors,
                              m_editEquation, m_btnClear,   m_lbColumns,  m_lbOperators,
                              m_btnAdd,       m_list,       m_btnRemove};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(m_editName, &QLineEdit::textEdited, this, [this] { OnNameChange(); });
    connect(m_editEquation, &QLineEdit::textEdited, this, [this] { m_bEdited = true; });
    connect(m_btnAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_btnRemove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
    connect(m_btnClear, &QPushButton::clicked, this, [this] { OnClear(); });
    connect(m_btnFactors, &QPushButton::clicked, this, [this] { OnFactors(); });
    connect(m_lbColumns, &QListWidget::itemDoubleClicked, this, [this] { OnColumnDoubleClick(); });
    connect(m_lbOperators, &QListWidget::itemDoubleClicked, this, [this] { OnOperatorDoubleClick(); });
    WatchEntriesList(m_list);
    for (QWidget* w : std::initializer_list<QWidget*>{m_editName, m_editPassed, m_editFailed, m_editEquation,
                                                      m_lbColumns, m_lbOperators, m_list})
        w->installEventFilter(this);
}

CPassFailPropPage::~CPassFailPropPage() = default;

void CPassFailPropPage::SetMethodData(CPassFailData* passFail, CWLData* wavelengths, CFactorsData* factors,
                                      CCalibrationData* calibration, CEquationsData* equations,
                                      CParameterChecking* columnNames)
{
    m_pPassFail = passFail;
    m_pWLData = wavelengths;
    m_pFactors = factors;
    m_pCalibration = calibration;
    m_pEquations = equations;
    m_pColumnNames = columnNames;
    m_bReload = true;
}

// ---- Opening and leaving -----------------------------------------------------------------------

BOOL CPassFailPropPage::OnInitDialog()
{
    CMethodPropPage::OnInitDialog();
    m_editName->setMaxLength(kPfNameLength);
    m_editPassed->setMaxLength(kPfTextEditLength);
    m_editFailed->setMaxLength(kPfTextEditLength);
    m_editEquation->setMaxLength(kPfEquationLength);
    FillList();
    ResetInputs();
    SetControlsHelp(this, kPassFailHelp);
    return TRUE;
}

BOOL CPassFailPropPage::OnSetActive()
{
    if (m_bReload)
        FillList();
    ResetInputs();
    return CMethodPropPage::OnSetActive();
}

BOOL CPassFailPropPage::OnKillActive()
{
    if (!UpdateData(TRUE))
        return FALSE;
    if (m_pPassFail)
        m_pPassFail->Pending = 0;
    if (!m_bEdited)
        return TRUE;
    Platform::Resources::ResourceScope scope(moduleResources());
    TevUtil::Message question;
    question.text = formulaString(IDS_WL_NOT_ADDED);
    question.id = IDS_WL_NOT_ADDED;
    question.style = MB_YESNO | MB_ICONQUESTION;
    question.parent = this;
    if (TevUtil::messageService().show(question) != IDYES)
        return FALSE;
    m_bEdited = false;
    return TRUE;
}

void CPassFailPropPage::FillList()
{
    m_bReload = false;
    m_bClearing = true;
    m_list->clear();
    m_list->SetRowCount(0);
    int row = 0;
    if (m_pPassFail)
        for (const auto& entry : m_pPassFail->Entries)
            if (!entry->Deleted)
                m_list->AddItem(entry->Name, row++);
    m_bClearing = false;
}

void CPassFailPropPage::FillColumnList()
{
    QStringList names;
    if (m_pWLData)
        for (const auto& entry : m_pWLData->Entries)
            if (!entry->Deleted)
                names << entry->Name;
    if (m_pFactors)
        for (const auto& entry : m_pFactors->Entries)
            if (!entry->Deleted)
                names << entry->Name;
    if (m_pCalibration && m_pCalibration->CalibrationType != CCalibrationData::RawData) {
        if (m_pCalibration->FormulaKind != 0 && !m_pCalibration->ColumnName.isEmpty())
            names << m_pCalibration->ColumnName;
        if (m_pSampleGrid)
            if (const QString conc = m_pSampleGrid->GetConcColName(); !conc.isEmpty())
                names << conc;
    }
    if (m_pEquations)
        for (const auto& entry : m_pEquations->Entries)
            if (!entry->Deleted)
                names << entry->Name;
    if (m_pPassFail)
        for (const auto& entry : m_pPassFail->Entries)
            if (!entry->Deleted && entry->Name != m_strSelected)
                names << entry->Name;
    m_bFilling = true;
    m_lbColumns->clear();
    m_lbColumns->addItems(names);
    m_bFilling = false;
}

void CPassFailPropPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CMethodPropPage::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate) {
        m_strName = m_editName->text().trimmed();
        takeLimited(pDX, IDC_PF_PASSED_TEXT, m_editPassed->text(), kPfTextLength);
        m_strPassed = m_editPassed->text();
        takeLimited(pDX, IDC_PF_FAILED_TEXT, m_editFailed->text(), kPfTextLength);
        m_strFailed = m_editFailed->text();
        takeLimited(pDX, IDC_PF_EQUATION, m_editEquation->text(), kPfEquationLength);
        m_strEquation = m_editEquation->text();
        m_strSelectedColumn = selectedItemText(m_lbColumns);
        m_strSelectedOperator = selectedItemText(m_lbOperators);
        return;
    }
    m_bFilling = true;
    // The user's cursor stays where it is while typing.
    if (m_editName->text() != m_strName)
        m_editName->setText(m_strName);
    m_editPassed->setText(m_strPassed);
    m_editFailed->setText(m_strFailed);
    if (m_editEquation->text() != m_strEquation)
        m_editEquation->setText(m_strEquation);
    selectItemText(m_lbColumns, m_strSelectedColumn);
    selectItemText(m_lbOperators, m_strSelectedOperator);
    m_bFilling = false;
}

bool CPassFailPropPage::eventFilter(QObject* watched, QEvent* event)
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
        if (watched == m_editName)
            OnNameFocus();
        else
            ClearSelection();
    }
    return CMethodPropPage::eventFilter(watched, event);
}

// ---- Inputs ------------------------------------------------------------------------------------

QString CPassFailPropPage::MakeDefaultName()
{
    // IsColumnNameUsed for each candidate, with one question to the table.
    Platform::Com::Variant answer;
    if (m_pSampleGrid)
        answer = m_pSampleGrid->GetAllColNames(FALSE);
    else if (m_pStandardGrid)
        answer = m_pStandardGrid->GetAllColNames(FALSE);
    else
        return {};
    QStringList names;
    if (!TevUtil::CVariant::CreateCStringArray(answer, names))
        return {};
    const QString prefix = formulaString(IDS_PF_PREFIX);
    for (unsigned n = 1; n <= kMaxPfNumber; ++n) {
        const QString name = TevUtil::FormatTextOf(QStringLiteral("%s_%u"), prefix, n);
        if (!names.contains(name, Qt::CaseInsensitive))
            return name;
    }
    return {};
}

void CPassFailPropPage::ResetInputs()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    m_strFormula.clear();
    m_strEquation.clear();
    m_strSelectedColumn.clear();
    m_strSelectedOperator.clear();
    m_referenced.clear();
    m_strPassed = formulaString(IDS_PF_PASS);
    m_strFailed = formulaString(IDS_PF_FAIL);
    m_nShown = 1;
    m_nReadOnly = 0;
    m_nFresh = 1;
    m_strSelected.clear();
    m_bEdited = false;
    m_strName = MakeDefaultName();
    UpdateData(FALSE);
    FillColumnList();
    DisableRemoveButton();
}

void CPassFailPropPage::ClearInputs()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    m_strFormula.clear();
    m_strEquation.clear();
    m_strSelectedColumn.clear();
    m_referenced.clear();
    m_strPassed = formulaString(IDS_PF_PASS);
    m_strFailed = formulaString(IDS_PF_FAIL);
    m_nShown = 1;
    m_nReadOnly = 0;
    m_nFresh = 1;
    m_strSelected.clear();
    UpdateData(FALSE);
    FillColumnList();
    DisableRemoveButton();
}

void CPassFailPropPage::ClearSelection()
{
    m_bClearing = true;
    m_list->clearSelection();
    DisableRemoveButton();
    m_bClearing = false;
}

void CPassFailPropPage::OnNameFocus()
{
    ClearSelection();
    m_strSelected.clear();
}

void CPassFailPropPage::OnNameChange()
{
    m_strName = m_editName->text().trimmed();
    if (m_strSelected.isEmpty())
        return;
    // A new name for a shown criterion starts a new one.
    m_strSelected.clear();
    ClearInputs();
    m_bEdited = true;
}

void CPassFailPropPage::OnClear()
{
    ClearSelection();
    ResetInputs();
    m_lbColumns->setFocus(Qt::OtherFocusReason);
}

void CPassFailPropPage::InsertIntoEquation(const QString& text)
{
    m_editEquation->insert(text); // in place of the selection, at the caret
    m_strEquation = m_editEquation->text();
    m_bEdited = true;
}

void CPassFailPropPage::OnColumnDoubleClick()
{
    const QString name = currentItemText(m_lbColumns);
    if (name.contains(u' ')) {
        Refuse(IDS_PF_BLANK_COLUMN, IDC_PF_COLUMNS);
        return;
    }
    if (name.isEmpty())
        return;
    InsertIntoEquation(name);
    m_referenced.append(name);
    m_strSelectedColumn.clear();
}

void CPassFailPropPage::OnOperatorDoubleClick()
{
    const QString op = currentItemText(m_lbOperators);
    if (op.isEmpty())
        return;
    InsertIntoEquation(op);
    m_strSelectedOperator.clear();
}

void CPassFailPropPage::OnFactors()
{
    ClearSelection();
    if (m_pSheet)
        m_pSheet->FactorsDialog().DoModal();
    // New factors can be used at once.
    FillColumnList();
}

void CPassFailPropPage::Refuse(UINT messageId, int controlId)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    TevUtil::Message message;
    message.text = formulaString(messageId);
    message.id = messageId;
    message.style = MB_OK;
    message.parent = this;
    TevUtil::messageService().show(message);
    if (QWidget* control = TevUtil::FindControl(this, controlId))
        control->setFocus(Qt::OtherFocusReason);
}

// ---- Selecting ---------------------------------------------------------------------------------

CPFIndividualData* CPassFailPropPage::FindEntry(const QString& name) const
{
    return m_pPassFail && !name.isEmpty() ? Photometric::FindEntry(m_pPassFail->Entries, name) : nullptr;
}

bool CPassFailPropPage::ChangesLockedByGlp() const
{
    return m_pSheet && m_pSheet->m_nGLP && m_nLocked;
}

void CPassFailPropPage::OnEntrySelected()
{
    if (m_bClearing)
        return;
    QTreeWidgetItem* first = nullptr; // the first selected in list order
    for (int row = 0; row < m_list->topLevelItemCount() && !first; ++row)
        if (m_list->topLevelItem(row)->isSelected())
            first = m_list->topLevelItem(row);
    CPFIndividualData* entry = first ? FindEntry(first->text(0)) : nullptr;
    if (!entry) {
        ResetInputs();
        return;
    }
    m_strName = entry->Name;
    m_strSelectedColumn = entry->SelectedColumn;
    m_strSelectedOperator = entry->SelectedOperator;
    m_strFormula = entry->Formula;
    m_strEquation = entry->Equation;
    m_strPassed = entry->PassText;
    m_strFailed = entry->FailText;
    m_nReadOnly = entry->ReadOnly;
    m_referenced.clear();
    entry->Fresh = 0;
    m_nFresh = 0;
    m_strSelected = first->text(0);
    FillColumnList(); // without the criterion itself
    UpdateData(FALSE);
    EnableDlgItem(IDC_PF_REMOVE, !entry->ReadOnly && !ChangesLockedByGlp());
}

// ---- Adding and changing -----------------------------------------------------------------------

void CPassFailPropPage::OnAdd()
{
    if (!UpdateData(TRUE))
        return;
    const CPFIndividualData* selected = FindEntry(m_strSelected);
    m_nReadOnly = selected ? selected->ReadOnly : 0;
    m_nFresh = selected ? selected->Fresh : 1;
    if (m_nReadOnly) {
        ResetInputs();
        return;
    }
    if (m_nFresh) {
        PrepareCalibration();
        if (!ValidateNewEntry())
            return;
        const QString name = m_strName;
        m_bClearing = true;
        m_list->AddItem(name, m_list->topLevelItemCount());
        m_bClearing = false;
        CreateEntry(name);
        if (m_pColumnNames)
            m_pColumnNames->Add(name);
        SendToTable(name);
        ResetInputs();
        return;
    }
    if (ChangesLockedByGlp() && selected) {
        Refuse(IDS_GLP_COLUMN_USED, IDC_PF_COLUMN_NAME);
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
    if (TevUtil::messageService().show(question) == IDYES)
        UpdateEntry();
}

void CPassFailPropPage::PrepareCalibration()
{
    if (!m_pSheet)
        return;
    const bool standardHas = m_pStandardGrid && m_pStandardGrid->HaveCalibrationData();
    const bool sampleHas = m_pSampleGrid && m_pSampleGrid->HaveCalibrationData();
    if (standardHas || sampleHas || m_pSheet->GetCalibrationType() == CCalibrationData::RawData)
        return;
    m_pSheet->SetCalibrationType(CCalibrationData::RawData);
    m_pSheet->ApplyWavelengthsToTables();
}

bool CPassFailPropPage::ValidateNewEntry()
{
    if (m_strName.isEmpty()) {
        Refuse(IDS_WL_ENTER_NAME, IDC_PF_COLUMN_NAME);
        return false;
    }
    if (!ValidateColumnName(m_strName)) {
        m_editName->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (IsColumnNameUsed(m_strName)) {
        Refuse(IDS_COLUMN_NAME_USED, IDC_PF_COLUMN_NAME);
        return false;
    }
    if (m_pSampleGrid) {
        if (const HRESULT refusal = m_pSampleGrid->ValidateColumnName(m_strName); refusal != S_OK) {
            int id = IDS_COLUMN_NAME_INVALID;
            GetColumnNameErrorMessage(refusal, id);
            Refuse(UINT(id), IDC_PF_COLUMN_NAME);
            return false;
        }
    }
    return ValidateEquation();
}

bool CPassFailPropPage::ValidateEquation()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    if (m_strEquation.isEmpty()) {
        Refuse(IDS_EQUATION_INCOMPLETE, IDC_PF_EQUATION);
        return false;
    }
    if (m_strPassed.isEmpty()) {
        Refuse(IDS_PF_ENTER_PASS_TEXT, IDC_PF_PASSED_TEXT);
        m_strPassed = formulaString(IDS_PF_PASS);
        m_editPassed->setText(m_strPassed);
        return false;
    }
    if (m_strFailed.isEmpty()) {
        Refuse(IDS_PF_ENTER_FAIL_TEXT, IDC_PF_FAILED_TEXT);
        m_strFailed = formulaString(IDS_PF_FAIL);
        m_editFailed->setText(m_strFailed);
        return false;
    }
    if (m_strPassed.compare(m_strFailed, Qt::CaseInsensitive) == 0) {
        Refuse(IDS_PF_SAME_TEXTS, IDC_PF_FAILED_TEXT);
        return false;
    }
    // Only the sample table can check a formula; none is stored unchecked.
    if (!m_pSampleGrid)
        return false;
    m_strFormula = TevUtil::FormatTextOf(QStringLiteral("(%s)"), m_strEquation);
    QString normalised;
    if (const SCODE result = m_pSampleGrid->ValidateEquation(m_strFormula, &normalised); result != S_OK) {
        m_strError = formulaString(EquationErrorText(result));
        ShowMessageAndFocus(m_strError, m_editEquation);
        m_strFormula.clear();
        return false;
    }
    if (!normalised.isEmpty())
        m_strFormula = normalised;
    if (Tracker().RefersTo(m_strName, m_strFormula)) {
        Refuse(IDS_PF_CIRCULAR, IDC_PF_EQUATION);
        return false;
    }
    return true;
}

FormulaReferenceTracker CPassFailPropPage::Tracker() const
{
    FormulaReferenceTracker tracker;
    tracker.Calibration = m_pCalibration;
    tracker.Equations = m_pEquations;
    tracker.Factors = m_pFactors;
    tracker.PassFail = m_pPassFail;
    tracker.Wavelengths = m_pWLData;
    return tracker;
}

void CPassFailPropPage::CreateEntry(const QString& name)
{
    if (!m_pPassFail)
        return;
    auto entry = std::make_unique<CPFIndividualData>();
    entry->Name = name;
    entry->SelectedColumn = m_strSelectedColumn;
    entry->SelectedOperator = m_strSelectedOperator;
    entry->Formula = m_strFormula;
    entry->Equation = m_strEquation;
    entry->PassText = m_strPassed;
    entry->FailText = m_strFailed;
    entry->ReferencedColumns = m_referenced;
    Tracker().AddReferences(m_strFormula);
    entry->SetState(1);
    entry->Shown = 1;
    entry->ReadOnly = m_nReadOnly;
    entry->Deleted = 0;
    entry->Fresh = 1;
    if (m_nFresh) {
        const QString text = TevUtil::FormatTextOf(formulaString(IDS_PF_ADDED), name, m_strEquation);
        entry->SetLastChange(text);
        if (m_pSheet)
            m_pSheet->Method().AddHistoryEntry(text);
        m_pPassFail->Changed = 1;
    }
    m_pPassFail->Entries.push_back(std::move(entry));
    m_pPassFail->Modified = 1;
}

void CPassFailPropPage::SendToTable(const QString& name)
{
    const CPFIndividualData* entry = FindEntry(name);
    if (!m_pSampleGrid || !entry)
        return;
    m_pSampleGrid->AddPassFailColumn(entry->Name, entry->Shown, QString(), QString(),
                                     TevUtil::FormatTextOf(formulaString(IDS_BRACKETED), entry->Equation));
    m_pSampleGrid->AddPassFailColParams(entry->Name, kPassFailColumnKind, entry->Formula, entry->Equation,
                                        entry->PassText, entry->FailText);
}

void CPassFailPropPage::UpdateEntry()
{
    CPFIndividualData* entry = FindEntry(m_strSelected);
    if (!entry)
        return;
    const QString oldEquation = entry->Equation;
    const QString change = TevUtil::FormatTextOf(formulaString(IDS_CHANGED), oldEquation, m_strEquation);
    Tracker().RemoveReferences(entry->Formula);
    entry->Name = m_strName;
    entry->SelectedColumn = m_strSelectedColumn;
    entry->SelectedOperator = m_strSelectedOperator;
    entry->Formula = m_strFormula;
    entry->Equation = m_strEquation;
    entry->PassText = m_strPassed;
    entry->FailText = m_strFailed;
    entry->SetState(1);
    entry->Shown = 1;
    entry->ReadOnly = m_nReadOnly;
    entry->Deleted = 0;
    entry->Fresh = m_nFresh;
    const QString text =
        TevUtil::FormatTextOf(formulaString(IDS_PF_MODIFIED), m_strSelected, oldEquation, m_strEquation);
    entry->SetLastChange(text);
    if (m_pSheet)
        m_pSheet->Method().AddHistoryEntry(text);
    m_pPassFail->Changed = 1;
    Tracker().AddReferences(entry->Formula);
    m_pPassFail->Modified = 1;
    if (m_pSampleGrid) {
        m_pSampleGrid->AddPassFailColumn(entry->Name, entry->Shown, QString(), change, QString());
        m_pSampleGrid->AddPassFailColParams(entry->Name, kPassFailColumnKind, entry->Formula, entry->Equation,
                                            entry->PassText, entry->FailText);
    }
    m_bClearing = true;
    m_list->RemoveItemsByText(m_strSelected);
    m_list->AddItem(entry->Name, m_list->topLevelItemCount());
    m_bClearing = false;
    ResetInputs();
    entry->Fresh = 0;
    m_editName->setFocus(Qt::OtherFocusReason);
}

// ---- Removing ----------------------------------------------------------------------------------

void CPassFailPropPage::RemoveSelected()
{
    // Under GLP, the criteria of a locked method stay (the Remove button is disabled then; the
    // list's Delete key obeys the same rule).
    if (ChangesLockedByGlp())
        return;
    Platform::Resources::ResourceScope scope(moduleResources());
    QList<int> rows;
    for (QTreeWidgetItem* item : m_list->selectedItems())
        rows.append(m_list->indexOfTopLevelItem(item));
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows) {
        QTreeWidgetItem* item = m_list->topLevelItem(row);
        CPFIndividualData* entry = item ? FindEntry(item->text(0)) : nullptr;
        if (!entry)
            continue;
        if (entry->ReadOnly || entry->ReferenceCount) {
            ClearSelection();
            Refuse(entry->ReadOnly ? IDS_WL_READ_ONLY : IDS_WL_IN_USE, IDC_PF_ENTRIES);
            return;
        }
        if (entry->Deleted)
            continue;
        const QString name = entry->Name;
        Tracker().RemoveReferences(entry->Formula);
        entry->SetDeletedState(1);
        const QString text = TevUtil::FormatTextOf(formulaString(IDS_PF_DELETED), name);
        entry->SetLastChange(text);
        if (m_pSheet)
            m_pSheet->Method().AddHistoryEntry(text);
        m_pPassFail->Changed = 1;
        m_pPassFail->Modified = 1;
        if (m_pSampleGrid)
            m_pSampleGrid->DeleteColumn(name);
        m_bClearing = true;
        delete m_list->takeTopLevelItem(row);
        m_list->SetRowCount(m_list->topLevelItemCount());
        m_bClearing = false;
        if (m_pColumnNames)
            m_pColumnNames->Remove(name);
        entry->Name = kDeletedPrefix + name;
    }
    ClearSelection();
    ClearInputs();
}

// ---- Method text -------------------------------------------------------------------------------

BOOL CPassFailPropPage::GetMethodTitle(QString& title)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    title = formulaString(IDS_PF_TITLE);
    return TRUE;
}

BOOL CPassFailPropPage::GetMethodText(CPropPageSafeArray& table)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    if (!m_pPassFail)
        return TRUE;
    LONG row = 0;
    for (const auto& entry : m_pPassFail->Entries) {
        if (entry->Deleted)
            continue;
        SetTextRow(table, row++, formulaString(IDS_PF_NAME_ROW), entry->Name);
        SetTextRow(table, row++, formulaString(IDS_PF_EQUATION_ROW), entry->Equation);
    }
    return TRUE;
}

} // namespace Photometric
