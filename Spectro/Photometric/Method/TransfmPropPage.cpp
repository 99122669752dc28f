/*
 * Offers the conversions that suit the instrument's photometric mode and turns the chosen one into
 * a calculator formula over a source column. The mode decides the contents of the operator list,
 * the first character of the operator's text picks the function, and SendParams passes the
 * finished entry to the sample table. The base page drives these steps through the overrides.
 */
#include "Spectro/Photometric/Method/TransfmPropPage.h"

#include "Common/TevUtil/TextFormat.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Method/ManipSheetStrings.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <QComboBox>

namespace Photometric {

namespace {

// The operators each photometric mode offers (1 T%, 2 Abs, 3 E, 4 R%); other modes the first two.
struct ModeOperators {
    int mode;
    UINT third; // 0: none
};
// Mode 3 has no row, so it gets only the reciprocal and the logarithm.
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
// The first match wins, so each operator needs a first character of its own, and the resource
// texts must keep theirs. The function is named after the result: T%->Abs gives abs.
constexpr OperatorFunction kOperatorFunctions[] = {
    {u'1', "inv"}, {u'L', "log10"}, {u'T', "abs"}, {u'A', "trans"}, {u'K', "km"},
};

ManipColumnKind transformsKind()
{
    return {IDD_TRANSFORMS_PAGE,
            IDS_TRANSFORM_PREFIX,
            "",
            IDC_TR_SOURCE_LABEL,
            IDC_TR_ENTRIES_LABEL,
            &CUnknownGrid::AddTransformsColumn,
            {
                {IDC_TR_COLUMN_NAME, IDC_TR_COLUMN_NAME_LABEL, 13162},
                {IDC_TR_SOURCE, IDC_TR_SOURCE_LABEL, 13163},
                {IDC_TR_OPERATORS, IDC_TR_OPERATORS_LABEL, 13164},
                {IDC_TR_EQUATION, IDC_TR_EQUATION_LABEL, 13165},
                {IDC_TR_ENTRIES, IDC_TR_ENTRIES_LABEL, 13166},
                {IDC_TR_ADD, 0, 13167},
                {IDC_TR_REMOVE, 0, 13168},
            },
            {IDC_TR_SOURCE_LABEL, IDC_TR_SOURCE, IDC_TR_OPERATORS_LABEL, IDC_TR_OPERATORS},
            true};
}

} // namespace

CTransfmPropPage::CTransfmPropPage() : CManipColumnPage(transformsKind()) {}

void CTransfmPropPage::FillOperatorList()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    QComboBox* box = operatorCombo();
    // Stays raised until the index is reset, because clearing and filling the box emit change
    // signals.
    m_bFilling = true;
    box->clear();
    int mode = 0;
    // With no instrument, or when its mode cannot be read, the list stays empty.
    if (m_pInstrument && SUCCEEDED(m_pInstrument->GetPhotometricMode(&mode))) {
        box->addItem(manipString(IDS_OPERATOR_RECIPROCAL));
        box->addItem(manipString(IDS_OPERATOR_LOG10));
        for (const ModeOperators& m : kModeOperators)
            if (m.mode == mode)
                box->addItem(manipString(m.third));
    }
    // A combo box selects the first item added to it when empty; this leaves no operator chosen.
    box->setCurrentIndex(-1);
    m_bFilling = false;
}

QString CTransfmPropPage::FormulaOf(const QString& operatorText, const QString& source)
{
    // The emptiness check must come first, since front() needs at least one character.
    if (operatorText.isEmpty() || source.isEmpty())
        return {};
    for (const OperatorFunction& f : kOperatorFunctions)
        if (operatorText.front() == QChar(f.first))
            return TevUtil::FormatTextOf(QStringLiteral("(%s(%s))"), QString::fromLatin1(f.function), source);
    return {};
}

void CTransfmPropPage::SendParams(const CManipColumnEntry& entry)
{
    // The operator text is not passed on; the formula already names the function.
    table()->AddTransformsColParams(entry.Name, kColumnOperation, entry.Formula, entry.Equation,
                                    entry.SourceColumn);
}

} // namespace Photometric
