/*
 * Carries an equation between the page's inputs, the method's list and the sample table. Picks and
 * typed text gather in m_strPick and m_strEquation; ValidateEquation derives m_strFormula from
 * them, and CreateEntry or UpdateEntry copies the inputs into an entry and registers the names it
 * refers to. That order matters, since the references are worked out from m_strFormula first and
 * the picks second. DoDataExchange moves values between members and controls, so members are set
 * before UpdateData(FALSE) shows them.
 */
#include "Spectro/Photometric/Method/EquPropPage.h"

#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/TextFormat.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Method/CalibrationStrings.h"
#include "Spectro/Photometric/Method/ColumnName.h"
#include "Spectro/Photometric/Method/CurvePropPage.h"
#include "Spectro/Photometric/Method/FormulaPageStrings.h"
#include "Spectro/Photometric/Method/FormulaReferenceTracker.h"
#include "Spectro/Photometric/Method/ManipSheetStrings.h"
#include "Spectro/Photometric/Method/MethodSheetStrings.h"
#include "Spectro/Photometric/Method/MethodStrings.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/Method/WavelengthData.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <iterator>

namespace Photometric {

namespace {

constexpr int kEqNameLength = 25;
constexpr int kEqUnitLength = 25;
constexpr int kEqEquationLength = 1000;

// The type box: its texts and the kind code each position stands for.
struct EquationType {
    UINT text;
    qint16 kind;
};
// The order must follow TypePosition: a position of the type box is used directly as an index
// here, and kPicksNeeded in ValidateEquation is laid out the same way.
constexpr EquationType kTypes[] = {
    {IDS_CAL_RATIO, CEquIndividualData::Ratio},
    {IDS_CAL_DIFFERENCE, CEquIndividualData::Difference},
    {IDS_EQ_AREA, CEquIndividualData::Area},
    {IDS_CAL_THREE_WAVELENGTH, CEquIndividualData::ThreeWavelength},
    {IDS_EQ_CUSTOM, CEquIndividualData::Custom},
};

// The Operators list; 0 for the items that are their own text.
struct OperatorItem {
    const char* text;
    UINT textId;
    const char* insertion; // null: the item's text
};
// The function items bring their opening parenthesis with them; the closing one is left to the
// user.
constexpr OperatorItem kOperators[] = {
    {"+", 0, nullptr},
    {"-", 0, nullptr},
    {"*", 0, nullptr},
    {"/", 0, nullptr},
    {")", 0, nullptr},
    {"(", 0, nullptr},
    {"^", 0, nullptr},
    {"log10", 0, "log10("},
    {nullptr, IDS_EQ_TO_ABSORBANCE, "abs("},
    {nullptr, IDS_EQ_TO_TRANSMITTANCE, "trans("},
    {"sqrt", 0, "sqrt("},
    {"ln", 0, "ln("},
};

// Used both to fill the Operators list and to find an item again in OperatorInsertion, so the two
// compare the same text.
QString operatorText(const OperatorItem& item)
{
    return item.text ? QString::fromLatin1(item.text) : formulaString(item.textId);
}

constexpr ControlHelp kEquationsHelp[] = {
    {IDC_EQ_TYPE, IDC_EQ_TYPE_LABEL, 13069},
    {IDC_EQ_COLUMN_NAME, IDC_EQ_COLUMN_NAME_LABEL, 13070},
    {IDC_EQ_UNITS, IDC_EQ_UNITS_LABEL, 13071},
    {IDC_EQ_FACTORS, 0, 13072},
    {IDC_EQ_EQUATION, IDC_EQ_EQUATION_LABEL, 13073},
    {IDC_EQ_CLEAR, 0, 13074},
    {IDC_EQ_COLUMNS, IDC_EQ_COLUMNS_LABEL, 13075},
    {IDC_EQ_OPERATORS, IDC_EQ_OPERATORS_LABEL, 13076},
    {IDC_EQ_ENTRIES, IDC_EQ_ENTRIES_LABEL, 13077},
    {IDC_EQ_ADD, 0, 13078},
    {IDC_EQ_REMOVE, 0, 13079},
};

} // namespace

// The codes have a gap, so a kind is not simply the position plus one: position 2 gives 3, but
// position 3 gives 5. A position outside the table, such as the -1 of a box without a selection,
// gives NoKind.
qint16 CEquPropPage::KindOf(int position)
{
    return position >= 0 && position < int(std::size(kTypes)) ? kTypes[position].kind
                                                              : qint16(CEquIndividualData::NoKind);
}

// Searches the table because of the gap in the codes: kind 5 gives position 3, while kind 4 is not
// found and gives -1.
int CEquPropPage::PositionOf(qint16 kind)
{
    for (size_t i = 0; i < std::size(kTypes); ++i)
        if (kTypes[i].kind == kind)
            return int(i);
    return -1;
}

CEquPropPage::CEquPropPage() : CFormulaPropPage(IDD_EQUATIONS_PAGE, IDC_EQ_EQUATION, IDS_WL_COLUMNS)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    setWindowTitle(sheetString(IDS_PAGE_EQUATIONS));
    m_bResetOnlyWhileEditing = true;
    m_strUnit = methodString(IDS_DEFAULT_UNIT);

    m_cbType = new QComboBox(this);
    TevUtil::SetControlId(m_cbType, IDC_EQ_TYPE);
    // Items are added in table order, which makes the box's index valid for kTypes. The texts come
    // from two string tables: area and custom from the formula strings, the others from the
    // calibration strings.
    for (const EquationType& type : kTypes)
        m_cbType->addItem(type.text == IDS_EQ_AREA || type.text == IDS_EQ_CUSTOM
                              ? formulaString(type.text)
                              : calibrationString(type.text));
    m_editUnits = new QLineEdit(this);
    TevUtil::SetControlId(m_editUnits, IDC_EQ_UNITS);
    for (const OperatorItem& item : kOperators)
        m_lbOperators->addItem(operatorText(item));
    LayOutControls({IDC_EQ_TYPE_LABEL, m_cbType}, {IDC_EQ_COLUMN_NAME_LABEL, m_editName},
                   {IDC_EQ_UNITS_LABEL, m_editUnits});

    // Chosen by the user (keys or mouse); the page's own settings of the box are no change.
    connect(m_cbType, &QComboBox::activated, this, [this](int position) { OnTypeChange(position); });
}

CEquPropPage::~CEquPropPage() = default;

// Keeps just the pointers, so the lists must stay alive until the next call. The equations and the
// wavelengths may be null; the methods that walk them check for that.
void CEquPropPage::SetContext(CEquationsData* equations, CWLData* wavelengths, CFactorsData* factors,
                              CCalibrationData* calibration, CParameterChecking* columnNames)
{
    m_pEquations = equations;
    m_pWLData = wavelengths;
    m_pFactors = factors;
    m_pCalibration = calibration;
    m_pColumnNames = columnNames;
    m_bReload = true;
}

void CEquPropPage::AddColumnItem(const QString& name)
{
    // The search keeps a name that is already on offer from being listed twice.
    if (!name.isEmpty() && m_lbColumns->findItems(name, Qt::MatchExactly).isEmpty())
        m_lbColumns->addItem(name);
}

// ---- Opening and the lists ---------------------------------------------------------------------

BOOL CEquPropPage::OnInitDialog()
{
    CMethodPropPage::OnInitDialog();
    m_editName->setMaxLength(kEqNameLength);
    m_editUnits->setMaxLength(kEqUnitLength);
    m_editEquation->setMaxLength(kEqEquationLength);
    FillList();
    ResetInputs();
    SetControlsHelp(this, kEquationsHelp);
    return TRUE;
}

QStringList CEquPropPage::EntryNames() const
{
    return m_pEquations ? LiveEntryNames(m_pEquations->Entries) : QStringList();
}

QStringList CEquPropPage::ColumnNames() const
{
    QStringList names = MethodColumnNames();
    if (m_pEquations)
        for (const auto& entry : m_pEquations->Entries)
            if (!entry->Deleted && entry->Name != m_strSelected)
                names << entry->Name;
    return names;
}

void CEquPropPage::RemoveColumnItem(const QString& name)
{
    // Runs from the last row up, so that taking a row does not shift those still to be looked at.
    // takeItem hands the item over to the caller, hence the delete.
    for (int row = m_lbColumns->count() - 1; row >= 0; --row)
        if (m_lbColumns->item(row)->text().compare(name, Qt::CaseInsensitive) == 0)
            delete m_lbColumns->takeItem(row);
}

void CEquPropPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CFormulaPropPage::DoDataExchange(pDX);
    // Saving copies the controls into the members and ends here; the other direction continues
    // below.
    if (pDX->m_bSaveAndValidate) {
        m_nType = m_cbType->currentIndex();
        TakeFormulaInputs(pDX, kEqEquationLength);
        m_strUnit = m_editUnits->text();
        return;
    }
    ShowFormulaInputs();
    // Raised while the page itself sets the controls, as in ShowEquation, to tell this apart from
    // the user's input.
    m_bFilling = true;
    m_cbType->setCurrentIndex(m_nType);
    m_editUnits->setText(m_strUnit);
    m_bFilling = false;
}

void CEquPropPage::ShowTypeControls()
{
    // A fixed kind is computed from its picks, so its equation text must not be edited by hand:
    // the text could then differ from what is computed.
    const bool custom = m_nType == CustomType;
    ShowDlgItem(IDC_EQ_OPERATORS, custom);
    m_operatorsLabel->setVisible(custom);
    m_editEquation->setReadOnly(!custom);
    EnableDlgItem(IDC_EQ_COLUMNS, !m_nReadOnly);
}

void CEquPropPage::UpdateControls()
{
    // The edited mark is dropped last, so the inputs as now shown are the state from which later
    // changes count.
    ShowTypeControls();
    m_bEdited = false;
}

// ---- Inputs ------------------------------------------------------------------------------------

void CEquPropPage::EmptyInputs()
{
    m_strFormula.clear();
    m_strEquation.clear();
    m_strSelectedColumn.clear();
    m_strSelectedOperator.clear();
    // The slots must be emptied together with the text: OnColumnDoubleClick tells from the empty
    // slots which pick comes next.
    for (QString& pick : m_strPick)
        pick.clear();
    m_strSelected.clear();
    m_nShown = 1;
    m_nReadOnly = 0;
    m_nFresh = 1;
}

// Starts a new custom equation under a fresh default name. The unit is not touched, so the one
// used last carries over to the next equation.
void CEquPropPage::ResetInputs()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    m_nType = CustomType;
    EmptyInputs();
    m_strError.clear();
    m_strName = MakeDefaultName(IDS_EQ_PREFIX);
    m_bEdited = false;
    UpdateData(FALSE);
    // Comes after EmptyInputs has emptied m_strSelected, because ColumnNames leaves out the
    // selected equation; that equation is then on offer again.
    FillColumnList();
    DisableRemoveButton();
    EnableDlgItem(IDC_EQ_FACTORS, true);
    ShowTypeControls();
}

// Unlike ResetInputs, this keeps the type, the name, the error text and the edited mark.
void CEquPropPage::ClearInputs()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    EmptyInputs();
    UpdateData(FALSE);
    FillColumnList();
    DisableRemoveButton();
    ShowTypeControls();
}

void CEquPropPage::OnClear()
{
    // ClearInputs leaves the unit alone, so the default is put back here, ahead of the base
    // class's part.
    m_strUnit = methodString(IDS_DEFAULT_UNIT);
    CFormulaPropPage::OnClear();
}

// The equation begun so far is dropped, since text and picks made for one kind do not fit another.
void CEquPropPage::OnTypeChange(int position)
{
    if (position < 0)
        return;
    m_nType = position;
    m_bEdited = true;
    EmptyInputs();
    // Shows the equation alone. UpdateData(FALSE) would also write m_strUnit to its box and so
    // overwrite a unit that was typed but not yet taken over.
    ShowEquation();
    FillColumnList();
    EnableDlgItem(IDC_EQ_FACTORS, true);
    ShowTypeControls();
}

void CEquPropPage::ShowEquation()
{
    m_bFilling = true;
    m_editEquation->setText(m_strEquation);
    m_bFilling = false;
}

// Removing the name from the list keeps the same column from being picked for a second slot.
void CEquPropPage::TakePick(size_t pick, const QString& name, const QString& text)
{
    m_strPick[pick] = name;
    m_strEquation = text;
    ShowEquation();
    RemoveColumnItem(name);
}

// Builds the equation step by step, with the first empty slot as the state. For a ratio, picking
// A1 gives "A1/" and then picking A2 gives "A1/A2"; with both slots filled, a further double click
// leaves the equation as it is.
void CEquPropPage::OnColumnDoubleClick()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    const QString name = CurrentItemText(m_lbColumns);
    if (name.isEmpty())
        return;
    // Applies to all kinds and comes before the edited mark is set, so a refused name does not
    // count as a change.
    if (name.contains(u' ')) {
        Refuse(IDS_PF_BLANK_COLUMN, IDC_EQ_COLUMNS);
        return;
    }
    m_bEdited = true;
    auto liveWavelength = [this](const QString& wanted, Qt::CaseSensitivity cs) -> const CWLIndividualData* {
        if (m_pWLData)
            for (const auto& entry : m_pWLData->Entries)
                if (!entry->Deleted && entry->Name.compare(wanted, cs) == 0)
                    return entry.get();
        return nullptr;
    };
    switch (m_nType) {
    case RatioType:
    case DifferenceType: {
        const QString op = m_nType == RatioType ? QStringLiteral("/") : QStringLiteral("-");
        if (m_strPick[0].isEmpty())
            TakePick(0, name, name + op);
        else if (m_strPick[1].isEmpty()) {
            m_strPick[1] = name;
            m_strEquation = m_strPick[0] + op + name;
            ShowEquation();
        }
        break;
    }
    case AreaType: {
        // An area takes a single column; further picks are ignored until the inputs are emptied.
        if (!m_strPick[0].isEmpty())
            break;
        const CWLIndividualData* wavelength = liveWavelength(name, Qt::CaseSensitive);
        if (!wavelength)
            break; // not a wavelength: nothing to take
        // Kind 1 marks a wavelength entry that is a range, which an area needs.
        if (wavelength->Kind != 1) {
            Refuse(IDS_EQ_NOT_RANGE, IDC_EQ_COLUMNS);
            break;
        }
        // The other slots must be empty, or References would name columns that the area does not
        // use.
        m_strPick[1].clear();
        m_strPick[2].clear();
        TakePick(0, name, TevUtil::FormatTextOf(QStringLiteral("Area(%s)"), name));
        break;
    }
    case ThreeWavelengthType: {
        if (!m_strPick[2].isEmpty())
            break;
        if (!liveWavelength(name, Qt::CaseInsensitive)) {
            Refuse(IDS_EQ_NOT_WAVELENGTH, IDC_EQ_COLUMNS);
            break;
        }
        // With the picks 260, 280 and 320 the text grows from "3W of(260," to "3W of(260,280" and
        // then "3W of(260,280,320)". It is for display; ValidateEquation does not pass it to the
        // parser, and the slots hold the real operands.
        if (m_strPick[0].isEmpty()) {
            TakePick(0, name, TevUtil::FormatTextOf(QStringLiteral("3W of(%s,"), name));
        } else if (m_strPick[1].isEmpty()) {
            m_strPick[2].clear();
            TakePick(1, name, TevUtil::FormatTextOf(QStringLiteral("3W of(%s,%s"), m_strPick[0], name));
        } else {
            TakePick(
                2, name,
                TevUtil::FormatTextOf(QStringLiteral("3W of(%s,%s,%s)"), m_strPick[0], m_strPick[1], name));
        }
        break;
    }
    default:
        InsertIntoEquation(name);
        break;
    }
}

// Looks the item up by its shown text, so the absorbance item inserts "abs(" whatever its resource
// text says, while "+" inserts itself. An empty result, as for the fixed kinds, means there is
// nothing to insert.
QString CEquPropPage::OperatorInsertion(const QString& item) const
{
    if (m_nType != CustomType || item.isEmpty())
        return {};
    for (const OperatorItem& op : kOperators)
        if (operatorText(op) == item)
            return op.insertion ? QString::fromLatin1(op.insertion) : item;
    return item;
}

// ---- Entries -----------------------------------------------------------------------------------

CEquIndividualData* CEquPropPage::FindEntry(const QString& name) const
{
    // The namespace is spelled out because this member hides the free function of the same name.
    return m_pEquations && !name.isEmpty() ? Photometric::FindEntry(m_pEquations->Entries, name) : nullptr;
}

QString CEquPropPage::ReferencesOf(const CMethodEntry& entry) const
{
    // The downcast holds because EntryList gives the base class the equations list, whose entries
    // are CEquIndividualData.
    return static_cast<const CEquIndividualData&>(entry).References();
}

QString CEquPropPage::InputReferences() const
{
    // Relies on m_strFormula being up to date: a formula left over from a custom equation would
    // hide the picks of a fixed kind.
    return CEquIndividualData::References(m_strFormula, m_strPick[0], m_strPick[1], m_strPick[2]);
}

int CEquPropPage::FreshOf(const CMethodEntry& entry) const
{
    return static_cast<const CEquIndividualData&>(entry).AddedOnPage;
}

void CEquPropPage::ClearFresh(CMethodEntry& entry)
{
    static_cast<CEquIndividualData&>(entry).AddedOnPage = 0;
}

UINT CEquPropPage::DeletedText() const
{
    return IDS_PF_DELETED;
}

void CEquPropPage::LoadEntry(CMethodEntry& item)
{
    const auto& entry = static_cast<const CEquIndividualData&>(item);
    // A kind without a position, such as NoKind, gives -1 and is raised to 0, so it shows as a
    // ratio. This keeps m_nType usable as an index in ValidateEquation.
    m_nType = std::max(PositionOf(entry.Kind), 0);
    m_strFormula = entry.Formula;
    m_strEquation = entry.EquationText;
    m_strSelectedOperator = entry.OperatorText;
    m_strSelectedColumn.clear();
    m_strUnit = entry.Unit;
    m_strPick = {entry.Wavelength1Name, entry.Wavelength2Name, entry.Wavelength3Name};
    m_nShown = entry.Shown;
}

// ---- Adding and changing -----------------------------------------------------------------------

void CEquPropPage::SwitchToRawData()
{
    // Through the calibration page, which tells the tables; its inputs are the method's first.
    CCurvePropPage& calibration = m_pSheet->CalibrationPage();
    calibration.LoadFromRecord();
    calibration.SetRawData(nullptr);
}

bool CEquPropPage::ValidateEquation()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    // The picks each kind needs.
    static constexpr size_t kPicksNeeded[] = {2, 2, 1, 3, 0};
    bool complete = !m_strEquation.isEmpty() && m_strEquation != QStringLiteral("()");
    // Text alone is not proof of a finished equation: a ratio after one pick reads "A1/", but its
    // second slot is empty, so it is refused.
    for (size_t pick = 0; complete && pick < kPicksNeeded[m_nType]; ++pick)
        complete = !m_strPick[pick].isEmpty();
    if (!complete) {
        Refuse(IDS_EQUATION_INCOMPLETE, IDC_EQ_EQUATION);
        return false;
    }
    // Only a custom formula goes through the table's parser; the fixed kinds are computed from their
    // picks.
    m_strFormula = m_nType == CustomType ? m_strEquation : QString();
    return CheckFormula(m_nType == CustomType);
}

// Expects inputs that ValidateEquation has accepted, and copies them into a new entry at the end
// of the list.
void CEquPropPage::CreateEntry(const QString& name)
{
    if (!m_pEquations)
        return;
    auto entry = std::make_unique<CEquIndividualData>();
    entry->Name = name;
    entry->Kind = KindOf(m_nType);
    entry->Formula = m_strFormula;
    entry->EquationText = m_strEquation;
    entry->OperatorText = m_strSelectedOperator;
    entry->Wavelength1Name = m_strPick[0];
    entry->Wavelength2Name = m_strPick[1];
    entry->Wavelength3Name = m_strPick[2];
    entry->Unit = m_strUnit;
    entry->SetState(1);
    entry->Shown = m_nShown;
    entry->ReadOnly = m_nReadOnly;
    entry->Deleted = 0;
    entry->AddedOnPage = 1;
    RecordChange(*entry, TevUtil::FormatTextOf(formulaString(IDS_PF_ADDED), name, m_strEquation));
    m_pEquations->Changed = 1;
    // The inputs give the same references as the new entry, whose formula and picks were copied
    // from them above.
    Tracker().AddReferences(InputReferences());
    // The list owns the entry from here on, and the local pointer is null; whatever needs the
    // entry itself has to come before.
    m_pEquations->Entries.push_back(std::move(entry));
    m_pEquations->Modified = 1;
}

// Finds the entry by name in the method's list, so CreateEntry has to come first; without an entry
// or a table it does nothing.
void CEquPropPage::SendToTable(const QString& name)
{
    const CEquIndividualData* entry = FindEntry(name);
    if (!m_pSampleGrid || !entry)
        return;
    m_pSampleGrid->AddEquationColumn(
        entry->Name, entry->Shown, QString(), QString(),
        TevUtil::FormatTextOf(formulaString(IDS_BRACKETED), entry->EquationText));
    // Both the formula and the picks are passed, because a fixed kind has an empty formula and is
    // computed from its picks.
    m_pSampleGrid->AddEquationsColParams(entry->Name, entry->Kind, entry->Formula, entry->EquationText,
                                         entry->Wavelength1Name, entry->Wavelength2Name,
                                         entry->Wavelength3Name, entry->OperatorText);
}

void CEquPropPage::UpdateEntry()
{
    CEquIndividualData* entry = FindEntry(m_strSelected);
    if (!entry)
        return;
    // Copied before the entry is overwritten; the change text and the history line below both need
    // the old equation.
    const QString oldEquation = entry->EquationText;
    const QString change = TevUtil::FormatTextOf(formulaString(IDS_CHANGED), oldEquation, m_strEquation);
    // Must run while the entry still holds its old fields. Changing A1/A2 to A1/A3 takes back
    // "A1+A2" here and registers "A1+A3" below; after the assignments the old names could no
    // longer be worked out.
    Tracker().RemoveReferences(ReferencesOf(*entry));
    entry->Kind = KindOf(m_nType);
    entry->Formula = m_strFormula;
    entry->EquationText = m_strEquation;
    entry->OperatorText = m_strSelectedOperator;
    entry->Wavelength1Name = m_strPick[0];
    entry->Wavelength2Name = m_strPick[1];
    entry->Wavelength3Name = m_strPick[2];
    entry->Unit = m_strUnit;
    entry->SetState(1);
    entry->Shown = m_nShown;
    entry->ReadOnly = m_nReadOnly;
    entry->Deleted = 0;
    entry->AddedOnPage = m_nFresh;
    RecordChange(*entry, TevUtil::FormatTextOf(formulaString(IDS_PF_MODIFIED), m_strSelected, oldEquation,
                                               m_strEquation));
    m_pEquations->Changed = 1;
    Tracker().AddReferences(ReferencesOf(*entry));
    m_pEquations->Modified = 1;
    if (m_pSampleGrid) {
        m_pSampleGrid->AddEquationColumn(entry->Name, entry->Shown, QString(), change, QString());
        m_pSampleGrid->AddEquationsColParams(entry->Name, entry->Kind, entry->Formula, entry->EquationText,
                                             entry->Wavelength1Name, entry->Wavelength2Name,
                                             entry->Wavelength3Name, entry->OperatorText);
    }
    m_bClearing = true;
    // The row moves to the end of the page's list, while the entry keeps its place in Entries.
    // This has to precede ResetInputs, which empties m_strSelected.
    m_list->RemoveItemsByText(m_strSelected);
    m_list->AddItem(entry->Name, m_list->topLevelItemCount());
    m_bClearing = false;
    ResetInputs();
    entry->AddedOnPage = 0;
    m_editName->setFocus(Qt::OtherFocusReason);
}

// ---- Method text -------------------------------------------------------------------------------

BOOL CEquPropPage::GetMethodTitle(QString& title)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    title = sheetString(IDS_PAGE_EQUATIONS);
    return TRUE;
}

BOOL CEquPropPage::GetMethodText(CPropPageSafeArray& table)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    if (!m_pEquations)
        return TRUE;
    const QString indent = QStringLiteral("    ");
    // Counts rows, not entries: each live equation takes three, so the second one starts at row 3.
    // Deleted entries take none and leave no gap.
    LONG row = 0;
    for (const auto& entry : m_pEquations->Entries) {
        if (entry->Deleted)
            continue;
        SetTextRow(table, row++, formulaString(IDS_EQ_NAME_ROW), entry->Name);
        SetTextRow(table, row++, indent + formulaString(IDS_EQ_EQUATION_ROW), entry->EquationText);
        SetTextRow(table, row++, indent + formulaString(IDS_EQ_UNITS_ROW), entry->Unit);
    }
    return TRUE;
}

} // namespace Photometric
