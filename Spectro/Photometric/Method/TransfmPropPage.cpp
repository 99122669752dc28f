#include "Spectro/Photometric/Method/TransfmPropPage.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TextFormat.h"
#include "Common/TevUtil/VariantArchive.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/Photometric/ColumnName.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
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

constexpr int kTransformNameLength = 25;
constexpr SHORT kTransformColumnKind = 6;
constexpr unsigned kMaxDefaultNumber = 9999;

// The operators each photometric mode offers (1 T%, 2 Abs, 3 E, 4 R%); other modes the first two.
struct ModeOperators {
    int mode;
    UINT third; // 0: none
};
constexpr ModeOperators kModeOperators[] = {
    {1, IDS_OPERATOR_T_TO_ABS},
    {2, IDS_OPERATOR_ABS_TO_T},
    {4, IDS_OPERATOR_KM},
};

// The calculator function of an operator, by the operator text's first character.
struct OperatorFunction {
    char16_t first;
    const char* function;
};
constexpr OperatorFunction kOperatorFunctions[] = {
    {u'1', "inv"}, {u'L', "log10"}, {u'T', "abs"}, {u'A', "trans"}, {u'K', "km"},
};

// The table's messages for its equation results; any other failure is a syntax error.
struct EquationError {
    HRESULT code;
    UINT text;
};
constexpr EquationError kEquationErrors[] = {
    {HRESULT(0x80040203), IDS_EQUATION_SYNTAX},
    {HRESULT(0x80040204), IDS_EQUATION_PARENTHESIS},
    {HRESULT(0x80040205), IDS_EQUATION_PARAMETER},
};

// Help ids of the controls: each label shares its control's.
struct ControlHelp {
    int control, label;
    UINT help;
};
constexpr ControlHelp kTransformHelp[] = {
    {IDC_TR_COLUMN_NAME, IDC_TR_COLUMN_NAME_LABEL, 13162},
    {IDC_TR_SOURCE, IDC_TR_SOURCE_LABEL, 13163},
    {IDC_TR_OPERATORS, IDC_TR_OPERATORS_LABEL, 13164},
    {IDC_TR_EQUATION, IDC_TR_EQUATION_LABEL, 13165},
    {IDC_TR_ENTRIES, IDC_TR_ENTRIES_LABEL, 13166},
    {IDC_TR_ADD, 0, 13167},
    {IDC_TR_REMOVE, 0, 13168},
};

void selectText(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(text.isEmpty() ? -1 : box->findText(text));
}

QString currentTextOf(const QComboBox* box)
{
    return box->currentIndex() < 0 ? QString() : box->currentText();
}

} // namespace

CTransfmPropPage::CTransfmPropPage() : CManipulationPropPage(IDD_TRANSFORMS_PAGE)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    setWindowTitle(manipString(IDS_TR_PAGE_CAPTION));

    auto label = [this](UINT text, int id, QWidget* buddy) {
        auto* l = new QLabel(manipString(text), this);
        TevUtil::SetControlId(l, id);
        l->setBuddy(buddy);
        return l;
    };
    m_editName = new CColumnNameEdit(this);
    m_editName->setMaxLength(kTransformNameLength);
    TevUtil::SetControlId(m_editName, IDC_TR_COLUMN_NAME);
    m_cbSource = new QComboBox(this);
    TevUtil::SetControlId(m_cbSource, IDC_TR_SOURCE);
    m_cbOperator = new QComboBox(this);
    TevUtil::SetControlId(m_cbOperator, IDC_TR_OPERATORS);
    m_editEquation = new QLineEdit(this);
    m_editEquation->setReadOnly(true);
    TevUtil::SetControlId(m_editEquation, IDC_TR_EQUATION);
    m_btnAdd = new QPushButton(manipString(IDS_TR_ADD), this);
    TevUtil::SetControlId(m_btnAdd, IDC_TR_ADD);
    m_btnAdd->setAutoDefault(false);
    m_list = new PhotoTbl::CEntriesListCtrl(this, this);
    TevUtil::SetControlId(m_list, IDC_TR_ENTRIES);
    m_list->SetEntryCount(1);
    m_list->SetColumnCaption(0, manipString(IDS_WL_COLUMNS));
    m_list->LayoutColumns();
    m_btnRemove = new QPushButton(manipString(IDS_TR_REMOVE), this);
    TevUtil::SetControlId(m_btnRemove, IDC_TR_REMOVE);
    m_btnRemove->setAutoDefault(false);

    // The inputs on the left in the order Tab goes through them with Add beside them; the entries
    // below with Remove beside them.
    auto* inputs = new QGridLayout;
    inputs->addWidget(label(IDS_TR_COLUMN_NAME_LABEL, IDC_TR_COLUMN_NAME_LABEL, m_editName), 0, 0);
    inputs->addWidget(m_editName, 0, 1);
    inputs->addWidget(label(IDS_TR_SOURCE_LABEL, IDC_TR_SOURCE_LABEL, m_cbSource), 1, 0);
    inputs->addWidget(m_cbSource, 1, 1);
    inputs->addWidget(label(IDS_TR_OPERATORS_LABEL, IDC_TR_OPERATORS_LABEL, m_cbOperator), 2, 0);
    inputs->addWidget(m_cbOperator, 2, 1);
    inputs->addWidget(label(IDS_TR_EQUATION_LABEL, IDC_TR_EQUATION_LABEL, m_editEquation), 3, 0);
    inputs->addWidget(m_editEquation, 3, 1);
    inputs->setColumnStretch(1, 1);

    auto* addRow = new QHBoxLayout;
    addRow->addLayout(inputs, 1);
    auto* addColumn = new QVBoxLayout;
    addColumn->addWidget(m_btnAdd);
    addColumn->addStretch();
    addRow->addLayout(addColumn);

    auto* entries = new QHBoxLayout;
    entries->addWidget(m_list, 1);
    auto* removeColumn = new QVBoxLayout;
    removeColumn->addWidget(m_btnRemove);
    removeColumn->addStretch();
    entries->addLayout(removeColumn);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(addRow);
    layout->addWidget(label(IDS_TR_ENTRIES_LABEL, IDC_TR_ENTRIES_LABEL, m_list));
    layout->addLayout(entries, 1);

    setTabOrder(m_editName, m_cbSource);
    setTabOrder(m_cbSource, m_cbOperator);
    setTabOrder(m_cbOperator, m_editEquation);
    setTabOrder(m_editEquation, m_btnAdd);
    setTabOrder(m_btnAdd, m_list);
    setTabOrder(m_list, m_btnRemove);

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

CTransfmPropPage::~CTransfmPropPage() = default;

void CTransfmPropPage::SetData(CTransformData* transforms, CParameterChecking* columnNames,
                               CWLData* wavelengths)
{
    m_pTransforms = transforms;
    m_pColumnNames = columnNames;
    m_pWLData = wavelengths;
    m_bReload = true;
}

// ---- Opening -----------------------------------------------------------------------------------

BOOL CTransfmPropPage::OnInitDialog()
{
    CManipulationPropPage::OnInitDialog();
    for (const ControlHelp& h : kTransformHelp) {
        SetDlgItemHelpID(this, UINT(h.control), h.help);
        if (h.label)
            SetDlgItemHelpID(this, UINT(h.label), h.help);
    }
    return TRUE;
}

BOOL CTransfmPropPage::OnSetActive()
{
    // The lists follow the settings and the instrument as they are now.
    FillOperatorList();
    if (m_bReload)
        FillList();
    ResetInputs();
    return CManipulationPropPage::OnSetActive();
}

void CTransfmPropPage::FillOperatorList()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    m_bFilling = true;
    m_cbOperator->clear();
    int mode = 0;
    if (m_pInstrument && SUCCEEDED(m_pInstrument->GetPhotometricMode(&mode))) {
        m_cbOperator->addItem(manipString(IDS_OPERATOR_RECIPROCAL));
        m_cbOperator->addItem(manipString(IDS_OPERATOR_LOG10));
        for (const ModeOperators& m : kModeOperators)
            if (m.mode == mode)
                m_cbOperator->addItem(manipString(m.third));
    }
    m_cbOperator->setCurrentIndex(-1);
    m_bFilling = false;
}

void CTransfmPropPage::FillSourceList()
{
    m_bFilling = true;
    m_cbSource->clear();
    if (m_pTransforms)
        m_cbSource->addItems(m_pTransforms->SourceColumns);
    m_cbSource->setCurrentIndex(-1);
    m_bFilling = false;
}

void CTransfmPropPage::FillList()
{
    m_bReload = false;
    m_bClearing = true;
    m_list->clear();
    m_list->SetRowCount(0);
    int row = 0;
    if (m_pTransforms)
        for (const auto& entry : m_pTransforms->Entries)
            if (!entry->Deleted)
                m_list->AddItem(entry->Name, row++);
    m_bClearing = false;
}

void CTransfmPropPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CManipulationPropPage::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate) {
        m_strName = m_editName->text().trimmed();
        m_strSource = currentTextOf(m_cbSource);
        m_strOperator = currentTextOf(m_cbOperator);
        m_strEquation = m_editEquation->text();
        return;
    }
    m_bFilling = true;
    if (m_editName->text() != m_strName) // the user's cursor stays where it is while typing
        m_editName->setText(m_strName);
    selectText(m_cbSource, m_strSource);
    selectText(m_cbOperator, m_strOperator);
    m_editEquation->setText(m_strEquation);
    m_bFilling = false;
}

bool CTransfmPropPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::Resize)
        m_list->FitColumns();
    else if (watched != m_list && event->type() == QEvent::FocusIn && !m_bFilling)
        ClearSelection();
    return CManipulationPropPage::eventFilter(watched, event);
}

// ---- Inputs ------------------------------------------------------------------------------------

QString CTransfmPropPage::MakeDefaultName()
{
    if (!m_pSampleGrid)
        return {};
    // One question to the table for all candidates: IsColumnNameInTable's answer for each.
    QStringList names;
    if (!TevUtil::CVariant::CreateCStringArray(m_pSampleGrid->GetAllColNames(FALSE), names))
        return {};
    const QString prefix = manipString(IDS_TRANSFORM_PREFIX);
    for (unsigned n = 1; n <= kMaxDefaultNumber; ++n) {
        const QString name = TevUtil::FormatTextOf(QStringLiteral("%s_%u"), prefix, n);
        if (!names.contains(name, Qt::CaseInsensitive))
            return name;
    }
    return {};
}

void CTransfmPropPage::EnableEditing(bool editable)
{
    for (int id : {IDC_TR_SOURCE_LABEL, IDC_TR_SOURCE, IDC_TR_OPERATORS_LABEL, IDC_TR_OPERATORS})
        if (QWidget* control = TevUtil::FindControl(this, id))
            control->setEnabled(editable);
}

void CTransfmPropPage::ResetInputs()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    m_strFormula.clear();
    m_strEquation.clear();
    m_strSource.clear();
    m_strOperator.clear();
    m_nShown = 1;
    m_nReadOnly = 0;
    m_nFresh = 1;
    m_strName = MakeDefaultName();
    UpdateData(FALSE);
    FillSourceList();
    ClearSelection();
    m_strSelected.clear();
    m_btnRemove->setEnabled(false);
    EnableEditing(true);
    m_bPending = false;
}

void CTransfmPropPage::StartNewEntry()
{
    m_strFormula.clear();
    m_strSource.clear();
    m_nShown = 1;
    m_nReadOnly = 0;
    m_nFresh = 1;
    UpdateData(FALSE);
    FillSourceList();
    ClearSelection();
    m_strSelected.clear();
    m_btnRemove->setEnabled(false);
    EnableEditing(true);
    m_bPending = false;
}

void CTransfmPropPage::OnNameChange()
{
    if (!UpdateData(TRUE))
        return;
    if (!m_strSelected.isEmpty()) {
        m_strSelected.clear();
        StartNewEntry();
    }
    m_bPending = true;
}

void CTransfmPropPage::ClearSelection()
{
    m_bClearing = true;
    m_list->clearSelection();
    m_bClearing = false;
    m_btnRemove->setEnabled(false);
}

QString CTransfmPropPage::FormulaOf(const QString& operatorText, const QString& source)
{
    if (operatorText.isEmpty() || source.isEmpty())
        return {};
    for (const OperatorFunction& f : kOperatorFunctions)
        if (operatorText.front() == QChar(f.first))
            return TevUtil::FormatTextOf(QStringLiteral("(%s(%s))"), QString::fromLatin1(f.function), source);
    return {};
}

bool CTransfmPropPage::BuildEquation()
{
    if (!UpdateData(TRUE))
        return false;
    const QString formula = FormulaOf(m_strOperator, m_strSource);
    if (formula.isEmpty())
        return false;
    m_strFormula = formula;
    m_strEquation = formula.mid(1, formula.size() - 2);
    UpdateData(FALSE);
    return true;
}

bool CTransfmPropPage::ValidateEquation()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    if (m_strEquation.isEmpty()) {
        m_strError = manipString(IDS_EQUATION_INCOMPLETE);
        return false;
    }
    if (!m_pSampleGrid)
        return false;
    QString normalised;
    const SCODE result = m_pSampleGrid->ValidateEquation(m_strEquation, &normalised);
    bool accepted = false;
    if (result != S_OK) {
        UINT text = IDS_EQUATION_SYNTAX;
        for (const EquationError& e : kEquationErrors)
            if (e.code == result)
                text = e.text;
        m_strError = manipString(text);
        m_strFormula.clear();
    } else if (!normalised.isEmpty()) {
        m_strFormula = normalised;
        accepted = true;
    }
    UpdateData(FALSE);
    return accepted;
}

bool CTransfmPropPage::ValidateNewEntry()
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
    if (IsColumnNameInTable(m_strName)) {
        ShowMessageAndFocus(IDS_COLUMN_NAME_USED, IDC_TR_COLUMN_NAME);
        return false;
    }
    return true;
}

// ---- Adding and changing -----------------------------------------------------------------------

CTransfmIndividualData* CTransfmPropPage::FindEntry(const QString& name) const
{
    return m_pTransforms && !name.isEmpty() ? Photometric::FindEntry(m_pTransforms->Entries, name) : nullptr;
}

void CTransfmPropPage::ChangeReference(const QString& source, int step)
{
    CWLIndividualData* wavelength = m_pWLData ? Photometric::FindEntry(m_pWLData->Entries, source) : nullptr;
    if (wavelength && !wavelength->Deleted)
        wavelength->ReferenceCount += step;
}

bool CTransfmPropPage::ChangesLockedByGlp() const
{
    return m_pSheet && m_pSheet->Data().GlpMode && m_pSheet->m_bHasData;
}

void CTransfmPropPage::OnAdd()
{
    if (!UpdateData(TRUE))
        return;
    BuildEquation();
    const CTransfmIndividualData* selected = FindEntry(m_strSelected);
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
    if (TevUtil::messageService().show(question) == IDYES)
        UpdateEntry();
}

void CTransfmPropPage::CreateEntry(const QString& name)
{
    auto entry = std::make_unique<CTransfmIndividualData>();
    entry->Name = name;
    entry->SourceColumn = m_strSource;
    entry->Operator = m_strOperator;
    entry->Formula = m_strFormula;
    entry->Equation = m_strEquation;
    ChangeReference(m_strSource, +1);
    entry->SetState(1);
    entry->Shown = 1;
    entry->ReadOnly = m_nReadOnly;
    entry->Deleted = 0;
    entry->Fresh = m_nFresh;
    if (!m_pTransforms)
        return;
    if (m_nFresh) {
        const QString text =
            TevUtil::FormatTextOf(QStringLiteral("%s %s"), name, manipString(IDS_ENTRY_CREATED));
        entry->SetLastChange(text);
        m_pTransforms->AddHistoryEntry(text);
        m_pTransforms->Changed = 1;
    }
    m_pTransforms->Entries.push_back(std::move(entry));
    m_pTransforms->Modified = 1;
}

void CTransfmPropPage::SendToTable(const QString& name)
{
    const CTransfmIndividualData* entry = FindEntry(name);
    if (!m_pSampleGrid || !entry)
        return;
    if (m_nFresh)
        m_pSampleGrid->AddTransformsColumn(
            entry->Name, entry->Shown, QString(), QString(),
            TevUtil::FormatTextOf(manipString(IDS_BRACKETED), entry->Equation));
    m_pSampleGrid->AddTransformsColParams(entry->Name, kTransformColumnKind, entry->Formula, entry->Equation,
                                          entry->SourceColumn);
}

void CTransfmPropPage::UpdateEntry()
{
    CTransfmIndividualData* entry = FindEntry(m_strSelected);
    if (!entry)
        return;
    const QString change = TevUtil::FormatTextOf(manipString(IDS_CHANGED), entry->Equation, m_strEquation);
    ChangeReference(entry->SourceColumn, -1);
    entry->Name = m_strName;
    entry->SourceColumn = m_strSource;
    entry->Operator = m_strOperator;
    entry->Formula = m_strFormula;
    entry->Equation = m_strEquation;
    entry->SetState(1);
    entry->Shown = 1;
    entry->ReadOnly = m_nReadOnly;
    entry->Deleted = 0;
    entry->Fresh = m_nFresh;
    ChangeReference(m_strSource, +1);
    if (m_pTransforms)
        m_pTransforms->Modified = 1;
    if (m_pSampleGrid) {
        m_pSampleGrid->AddTransformsColumn(entry->Name, entry->Shown, QString(), change, QString());
        SendToTable(m_strSelected);
    }
    const QString selected = m_strSelected;
    m_bClearing = true;
    m_list->RemoveItemsByText(selected);
    m_list->AddItem(entry->Name, m_list->topLevelItemCount());
    m_bClearing = false;
    ResetInputs();
    m_editName->setFocus(Qt::OtherFocusReason);
}

// ---- Removing ----------------------------------------------------------------------------------

void CTransfmPropPage::RemoveSelected()
{
    // Under GLP, the columns of a table with readings stay (the Remove button is disabled then;
    // the list's Delete key obeys the same rule).
    if (ChangesLockedByGlp())
        return;
    Platform::Resources::ResourceScope scope(moduleResources());
    QList<int> rows;
    for (QTreeWidgetItem* item : m_list->selectedItems())
        rows.append(m_list->indexOfTopLevelItem(item));
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows) {
        QTreeWidgetItem* item = m_list->topLevelItem(row);
        CTransfmIndividualData* entry = item ? FindEntry(item->text(0)) : nullptr;
        if (!entry)
            continue;
        if (entry->ReadOnly || entry->ReferenceCount > 0) {
            ClearSelection();
            if (!entry->ReadOnly)
                ShowMessageAndFocus(IDS_WL_IN_USE, IDC_TR_ENTRIES);
            return;
        }
        const QString name = entry->Name;
        ChangeReference(entry->SourceColumn, -1);
        entry->SetDeletedState(1);
        const QString text =
            TevUtil::FormatTextOf(QStringLiteral("%s %s"), name, manipString(IDS_ENTRY_DELETED));
        entry->SetLastChange(text);
        if (m_pTransforms) {
            m_pTransforms->AddHistoryEntry(text);
            m_pTransforms->Changed = 1;
            m_pTransforms->Modified = 1;
        }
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
    ResetInputs();
}

// ---- Selecting ---------------------------------------------------------------------------------

void CTransfmPropPage::OnEntrySelected()
{
    if (m_bClearing)
        return;
    QTreeWidgetItem* first = nullptr; // the first selected in list order
    for (int row = 0; row < m_list->topLevelItemCount() && !first; ++row)
        if (m_list->topLevelItem(row)->isSelected())
            first = m_list->topLevelItem(row);
    CTransfmIndividualData* entry = first ? FindEntry(first->text(0)) : nullptr;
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
    m_nReadOnly = entry->ReadOnly;
    entry->Fresh = 0;
    m_nFresh = 0;
    UpdateData(FALSE);
    m_strSelected = first->text(0);
    m_btnRemove->setEnabled(!entry->ReadOnly && !ChangesLockedByGlp());
    EnableEditing(!entry->ReadOnly);
}

} // namespace Photometric
