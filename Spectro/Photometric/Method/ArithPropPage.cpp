/*
 * Adapts the shared column page to columns that combine a source with a constant. A kind record
 * supplies the control ids, the prefix and the table call, and the overrides move the constant
 * between the edit, m_dConstant, an entry and the sample table. The equation is built from
 * m_dConstant, so typed text counts only after the edit has been exchanged.
 */
#include "Spectro/Photometric/Method/ArithPropPage.h"

#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/Validation.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Method/ManipSheetStrings.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

namespace Photometric {

namespace {

ManipColumnKind arithmeticKind()
{
    return {IDD_ARITHMETIC_PAGE,
            IDS_ARITHMETIC_PREFIX,
            "*",
            IDC_TR_SOURCE_LABEL,
            IDC_AR_ENTRIES_LABEL,
            &CUnknownGrid::AddArithmeticColumn,
            {
                {IDC_TR_COLUMN_NAME, IDC_TR_COLUMN_NAME_LABEL, 13115},
                {IDC_TR_SOURCE, IDC_TR_SOURCE_LABEL, 13116},
                {IDC_AR_CONSTANT, IDC_AR_CONSTANT_LABEL, 13117},
                {IDC_TR_OPERATORS, IDC_TR_OPERATORS_LABEL, 13118},
                {IDC_TR_EQUATION, IDC_TR_EQUATION_LABEL, 13119},
                {IDC_TR_ENTRIES, IDC_AR_ENTRIES_LABEL, 13120},
                {IDC_TR_ADD, 0, 13121},
                {IDC_TR_REMOVE, 0, 13122},
            },
            {IDC_TR_SOURCE_LABEL, IDC_TR_SOURCE, IDC_AR_CONSTANT_LABEL, IDC_AR_CONSTANT,
             IDC_TR_OPERATORS_LABEL, IDC_TR_OPERATORS},
            true};
}

} // namespace

CArithPropPage::CArithPropPage() : CManipColumnPage(arithmeticKind())
{
    m_editConstant = new CIntlEdit(this);
    TevUtil::SetControlId(m_editConstant, IDC_AR_CONSTANT);
    Platform::Resources::ResourceScope scope(moduleResources());
    AddKindRow(IDS_AR_CONSTANT_LABEL, IDC_AR_CONSTANT_LABEL, m_editConstant);
}

QString CArithPropPage::BuildFormula() const
{
    return ArithmeticFormula(source(), operatorText(), m_dConstant);
}

void CArithPropPage::ExchangeKindInputs(TevUtil::CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate) {
        m_editConstant->SetFloat(m_dConstant);
        return;
    }
    // Names the edit that the two checks below are about, so it has to come before them.
    pDX->PrepareEditCtrl(IDC_AR_CONSTANT);
    double value = 0.0;
    TevUtil::DDV_bool(pDX, m_editConstant->GetFloat(value) != FALSE, TevUtil::IDS_TEV_PARSE_REAL);
    TevUtil::DDV_MinMaxDouble(pDX, value, -kConstantLimit, kConstantLimit);
    // Assigned last, so that text that does not parse, or a value beyond 999999 in either
    // direction, is reported before m_dConstant changes.
    m_dConstant = value;
}

void CArithPropPage::LoadKindInputs(const CManipColumnEntry& entry)
{
    // The cast is unchecked: the entry must be a CArithIndividualData, here as well as in
    // StoreKindInputs and SendParams.
    m_dConstant = static_cast<const CArithIndividualData&>(entry).Constant;
}

void CArithPropPage::StoreKindInputs(CManipColumnEntry& entry) const
{
    static_cast<CArithIndividualData&>(entry).Constant = m_dConstant;
}

void CArithPropPage::SendParams(const CManipColumnEntry& entry)
{
    // Besides the texts, the constant goes along as a number in full precision, whereas
    // ArithmeticFormula writes at most 9 decimals.
    table()->AddArithmeticColParams(entry.Name, kColumnOperation, entry.Formula, entry.Equation,
                                    entry.SourceColumn,
                                    static_cast<const CArithIndividualData&>(entry).Constant);
}

} // namespace Photometric
