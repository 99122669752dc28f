/*
 * Turns the inputs for one pass/fail criterion into an entry of the method, a column of the sample
 * table and a count of the columns its formula refers to. UpdateData moves text between the edits
 * and the members, ValidateEquation builds the formula from those members, and CreateEntry or
 * UpdateEntry stores it. CreateEntry leaves the table to SendToTable, which finds the new entry by
 * name, while UpdateEntry does both. m_strSelected holds the stored name of the criterion being
 * edited and is empty for a new one. The method's lists and the sample table may be absent, so
 * they are checked for null before use.
 */
#include "Spectro/Photometric/Method/PassFailPropPage.h"

#include "Common/TevUI/Help.h"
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
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/Method/WavelengthData.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <QLineEdit>
#include <QListWidget>

#include <algorithm>

namespace Photometric {

namespace {

constexpr int kPfNameLength = 25;
// The two text boxes accept 25 characters, but DoDataExchange passes 15 as the limit. A text of 20
// characters can therefore be typed in full and is over the limit only when the inputs are taken.
constexpr int kPfTextEditLength = 25;
constexpr int kPfTextLength = 15;
constexpr int kPfEquationLength = 1000;
constexpr SHORT kPassFailColumnKind = 6;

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

} // namespace

CPassFailPropPage::CPassFailPropPage() : CFormulaPropPage(IDD_PASS_FAIL_PAGE, IDC_PF_EQUATION, IDS_WL_COLUMNS)
{
    // The scope lasts until the constructor returns, so the caption is looked up under the
    // module's resources.
    Platform::Resources::ResourceScope scope(moduleResources());
    setWindowTitle(formulaString(IDS_PF_CAPTION));
    m_editPassed = new QLineEdit(this);
    TevUtil::SetControlId(m_editPassed, IDC_PF_PASSED_TEXT);
    m_editFailed = new QLineEdit(this);
    TevUtil::SetControlId(m_editFailed, IDC_PF_FAILED_TEXT);
    for (const char* op : kPfOperators)
        m_lbOperators->addItem(QString::fromLatin1(op));
    LayOutControls({IDC_PF_COLUMN_NAME_LABEL, m_editName}, {IDC_PF_PASSED_LABEL, m_editPassed},
                   {IDC_PF_FAILED_LABEL, m_editFailed});
}

CPassFailPropPage::~CPassFailPropPage() = default;

void CPassFailPropPage::SetMethodData(CPassFailData* passFail, CWLData* wavelengths, CFactorsData* factors,
                                      CCalibrationData* calibration, CEquationsData* equations,
                                      CParameterChecking* columnNames)
{
    // The page keeps plain pointers and frees none of them, so the lists must outlive it or be
    // replaced by another call. The controls are not refilled here; only the reload flag is
    // raised.
    m_pPassFail = passFail;
    m_pWLData = wavelengths;
    m_pFactors = factors;
    m_pCalibration = calibration;
    m_pEquations = equations;
    m_pColumnNames = columnNames;
    m_bReload = true;
}

// ---- Opening and the lists ---------------------------------------------------------------------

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

QStringList CPassFailPropPage::EntryNames() const
{
    return m_pPassFail ? LiveEntryNames(m_pPassFail->Entries) : QStringList();
}

QStringList CPassFailPropPage::ColumnNames() const
{
    QStringList names = MethodColumnNames();
    if (m_pEquations)
        names << LiveEntryNames(m_pEquations->Entries);
    // The criterion being edited is left out so that its equation is not offered its own column.
    // With PF1 and PF2 stored and PF1 selected, only PF2 is added; with nothing selected, both
    // are. Deleted entries stay in the array, so they have to be skipped as well.
    if (m_pPassFail)
        for (const auto& entry : m_pPassFail->Entries)
            if (!entry->Deleted && entry->Name != m_strSelected)
                names << entry->Name;
    return names;
}

void CPassFailPropPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CFormulaPropPage::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate) {
        // The length check comes before the text is stored in the member, and the equation's
        // inputs are taken last, after both result texts.
        TakeLimited(pDX, IDC_PF_PASSED_TEXT, m_editPassed->text(), kPfTextLength);
        m_strPassed = m_editPassed->text();
        TakeLimited(pDX, IDC_PF_FAILED_TEXT, m_editFailed->text(), kPfTextLength);
        m_strFailed = m_editFailed->text();
        TakeFormulaInputs(pDX, kPfEquationLength);
        return;
    }
    ShowFormulaInputs();
    // setText emits textChanged for changes made by the program too. The flag marks this stretch
    // as filling, as opposed to typing by the user, and must be lowered again right after it.
    m_bFilling = true;
    m_editPassed->setText(m_strPassed);
    m_editFailed->setText(m_strFailed);
    m_bFilling = false;
}

// ---- Inputs ------------------------------------------------------------------------------------

void CPassFailPropPage::ClearCommonInputs()
{
    m_strFormula.clear();
    m_strEquation.clear();
    m_strSelectedColumn.clear();
    m_referenced.clear();
    m_strPassed = formulaString(IDS_PF_PASS);
    m_strFailed = formulaString(IDS_PF_FAIL);
    m_nShown = 1;
    m_nReadOnly = 0;
    m_nFresh = 1;
    // ColumnNames leaves out the selected criterion, so this has to be empty before the callers
    // refill the column list; otherwise that criterion's column would still be missing from it.
    m_strSelected.clear();
}

void CPassFailPropPage::ResetInputs()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    ClearCommonInputs();
    // The operator, the edited flag and the name are reset only here. ClearInputs leaves all three
    // alone, so the name the user has typed survives it.
    m_strSelectedOperator.clear();
    m_bEdited = false;
    m_strName = MakeDefaultName(IDS_PF_PREFIX);
    // The members are set first because UpdateData(FALSE) copies them into the controls; a value
    // assigned after it would not show.
    UpdateData(FALSE);
    FillColumnList();
    DisableRemoveButton();
}

void CPassFailPropPage::ClearInputs()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    ClearCommonInputs();
    UpdateData(FALSE);
    FillColumnList();
    DisableRemoveButton();
}

void CPassFailPropPage::OnColumnDoubleClick()
{
    const QString name = CurrentItemText(m_lbColumns);
    // A column name with a blank in it is refused before anything is inserted, so neither the
    // equation nor m_referenced changes.
    if (name.contains(u' ')) {
        Refuse(IDS_PF_BLANK_COLUMN, IDC_PF_COLUMNS);
        return;
    }
    if (name.isEmpty())
        return;
    InsertIntoEquation(name);
    // Repeats are kept: inserting A twice gives two items. Names typed by hand into the equation
    // do not pass through here and are not recorded.
    m_referenced.append(name);
    m_strSelectedColumn.clear();
}

// ---- Entries -----------------------------------------------------------------------------------

CPFIndividualData* CPassFailPropPage::FindEntry(const QString& name) const
{
    // The namespace has to be written out, since inside the class the plain name finds this member
    // and hides the free function.
    return m_pPassFail && !name.isEmpty() ? Photometric::FindEntry(m_pPassFail->Entries, name) : nullptr;
}

QString CPassFailPropPage::ReferencesOf(const CMethodEntry& entry) const
{
    // The cast is not checked at run time. It holds because FindFormulaEntry returns only entries
    // of this page's list, which are all CPFIndividualData; the same goes for the casts below.
    return static_cast<const CPFIndividualData&>(entry).Formula;
}

int CPassFailPropPage::FreshOf(const CMethodEntry& entry) const
{
    return static_cast<const CPFIndividualData&>(entry).Fresh;
}

void CPassFailPropPage::ClearFresh(CMethodEntry& entry)
{
    static_cast<CPFIndividualData&>(entry).Fresh = 0;
}

UINT CPassFailPropPage::DeletedText() const
{
    return IDS_PF_DELETED;
}

void CPassFailPropPage::LoadEntry(CMethodEntry& item)
{
    const auto& entry = static_cast<const CPFIndividualData&>(item);
    m_strSelectedColumn = entry.SelectedColumn;
    m_strSelectedOperator = entry.SelectedOperator;
    m_strFormula = entry.Formula;
    m_strEquation = entry.Equation;
    m_strPassed = entry.PassText;
    m_strFailed = entry.FailText;
    m_referenced.clear();
}

// ---- Adding and changing -----------------------------------------------------------------------

bool CPassFailPropPage::ValidateEquation()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    if (m_strEquation.isEmpty()) {
        Refuse(IDS_EQUATION_INCOMPLETE, IDC_PF_EQUATION);
        return false;
    }
    if (m_strPassed.isEmpty()) {
        Refuse(IDS_PF_ENTER_PASS_TEXT, IDC_PF_PASSED_TEXT);
        // The default goes back into both the member and the edit, but the result is still false,
        // so the user sees the restored text before trying again.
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
    // Case is ignored, so "Pass" and "PASS" count as the same text and are refused. Both texts are
    // known to be non-empty by now.
    if (m_strPassed.compare(m_strFailed, Qt::CaseInsensitive) == 0) {
        Refuse(IDS_PF_SAME_TEXTS, IDC_PF_FAILED_TEXT);
        return false;
    }
    // Only the sample table can check a formula; none is stored unchecked.
    if (!m_pSampleGrid)
        return false;
    // The equation A>0.5 becomes the formula (A>0.5). The formula must be set before CheckFormula
    // runs, and it is also what CreateEntry and UpdateEntry store and count references from.
    m_strFormula = TevUtil::FormatTextOf(QStringLiteral("(%s)"), m_strEquation);
    return CheckFormula();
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
    // The references are counted from the same text that is stored as the entry's Formula.
    // UpdateEntry later takes them back from that Formula, so the two must stay equal for the
    // counts to balance.
    Tracker().AddReferences(m_strFormula);
    entry->SetState(1);
    entry->Shown = 1;
    entry->ReadOnly = m_nReadOnly;
    entry->Deleted = 0;
    entry->Fresh = 1;
    // Only a fresh criterion gets an "added" record and sets Changed; Modified is set below in
    // either case. The record is written before the push_back, because the move leaves entry null.
    if (m_nFresh) {
        RecordChange(*entry, TevUtil::FormatTextOf(formulaString(IDS_PF_ADDED), name, m_strEquation));
        m_pPassFail->Changed = 1;
    }
    m_pPassFail->Entries.push_back(std::move(entry));
    m_pPassFail->Modified = 1;
}

void CPassFailPropPage::SendToTable(const QString& name)
{
    // The entry is looked up by name, so CreateEntry must have stored it first; without an entry
    // or a table nothing is sent.
    const CPFIndividualData* entry = FindEntry(name);
    if (!m_pSampleGrid || !entry)
        return;
    // The column is created first, since the parameters that follow are addressed to it by name.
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
    // The old equation is copied before the assignments below overwrite it; both the change text
    // and the change record need it.
    const QString oldEquation = entry->Equation;
    const QString change = TevUtil::FormatTextOf(formulaString(IDS_CHANGED), oldEquation, m_strEquation);
    // This must run while the entry still holds its old formula. Going from (A>1) to (B>1), A is
    // released here and B is counted further down; after the assignment, B would be released and A
    // would stay counted.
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
    // m_strSelected still holds the name from before the edit, so the record names the criterion
    // as it was known until now.
    RecordChange(*entry, TevUtil::FormatTextOf(formulaString(IDS_PF_MODIFIED), m_strSelected, oldEquation,
                                               m_strEquation));
    m_pPassFail->Changed = 1;
    Tracker().AddReferences(entry->Formula);
    m_pPassFail->Modified = 1;
    if (m_pSampleGrid) {
        // An update passes the old and new equation as the change text in the fourth argument,
        // where SendToTable passes the bracketed equation of a new column in the fifth.
        m_pSampleGrid->AddPassFailColumn(entry->Name, entry->Shown, QString(), change, QString());
        m_pSampleGrid->AddPassFailColParams(entry->Name, kPassFailColumnKind, entry->Formula, entry->Equation,
                                            entry->PassText, entry->FailText);
    }
    // Removing and adding items can move the list's selection; the flag marks those changes as the
    // page's own.
    m_bClearing = true;
    m_list->RemoveItemsByText(m_strSelected);
    // The count is read after the removal, so the criterion moves to the end of the list: with
    // three shown and the first updated, two remain and it goes in at index 2. Its place in
    // Entries does not change.
    m_list->AddItem(entry->Name, m_list->topLevelItemCount());
    m_bClearing = false;
    // ResetInputs empties m_strSelected, so it may run only after the old list item has been
    // removed by that name.
    ResetInputs();
    // The entry carried m_nFresh during the table calls and stops being fresh once the update is
    // finished.
    entry->Fresh = 0;
    m_editName->setFocus(Qt::OtherFocusReason);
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
    // Each live criterion takes two rows and a deleted one takes none. With three criteria and the
    // second deleted, the first fills rows 0 and 1 and the third rows 2 and 3, without a gap.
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
