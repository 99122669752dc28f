// The table's sample IDs in table order and the plain equation columns' parameters.
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableClock.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/ResultColumnTexts.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridStrings.h"

#include <new>

namespace UnknownGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

QStringList CUnknownGridCtrl::tableSampleIds() const
{
    QStringList ids;
    if (!Grid())
        return ids;
    for (short row = 1; ROWCOL(row) <= Grid()->GetRowCount(); ++row) {
        // The grid's: a repetition layout names its repeat rows there first.
        const QString id = View().GridIdAtRow(row);
        if (id.isEmpty())
            continue;
        if (RepeatState().m_nRepetitionCount <= 1 && SampleRows().GetSampleIDTypeOf(id) == sampleRepeat)
            continue;
        ids.append(id);
    }
    return ids;
}

BOOL CUnknownGridCtrl::SetEquationParams(const QString& name, SHORT type, const QString& formula,
                                         const QString& unmodifiedFormula, const QString& operand1,
                                         const QString& operand2, const QString& operand3,
                                         const QString& operators)
{
    CEquationColNode* column = EquationColumn(Model(), name);
    if (column) {
        column->m_nEquationKind = type;
        if (type == 6) {
            column->SetFormulas(formula, unmodifiedFormula);
        } else {
            // Ratio and difference calibrations keep the typed form, bracketed as the calculator reads it.
            const QString stored =
                type == 1 || type == 2 ? QStringLiteral("(%1)").arg(unmodifiedFormula) : formula;
            column->SetFormulas(stored, unmodifiedFormula);
            column->SetOperands(operand1, operand2, operand3, operators);
        }
        MarkModified();
        Presentation().NotifyPagesChanged();
        Recalculate();
    }
    m_results.RelockResultRows();
    return column != nullptr;
}

// ---- reports ----
} // namespace UnknownGrid
