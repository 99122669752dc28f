// Equation columns of the standards table, its calibration part's: their settings from the host and
// their evaluation over the standards' rows.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"

namespace StandardGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

namespace {

// Whether every operand's cell in the row holds a value ("*****" is none).
bool operandsHoldValues(const CStandardGridCtrl& table, const QStringList& operands, short row)
{
    // An unknown or unplaced column gives an empty text and so fails the row. An empty operand
    // list passes.
    for (const QString& name : operands) {
        const CColumnNode* c = table.Model().FindColumnByName(name, FALSE);
        const QString text = c && c->m_nTablePos >= 1 && table.Grid()
                                 ? table.Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(c->m_nTablePos))
                                 : QString();
        if (text.isEmpty() || text == InvalidText())
            return false;
    }
    return true;
}

} // namespace

// Takes new settings for an existing equation column and recalculates. A name that is missing or
// belongs to another kind of column returns FALSE with nothing changed.
BOOL CStandardCalibration::SetEquationParams(const QString& name, SHORT kind, const QString& formula,
                                             const QString& unmodifiedFormula, const QString& operand1,
                                             const QString& operand2, const QString& operand3,
                                             const QString& operators)
{
    auto* column = dynamic_cast<CEquationColNode*>(m_table.Model().FindColumnByName(name, FALSE));
    if (!column || column->m_nColumnType != colEquation)
        return FALSE;
    column->m_nEquationKind = kind;
    column->SetFormulas(formula, unmodifiedFormula);
    // A formula-only column takes its operands from the formula text, so the operand arguments are
    // ignored and those stored earlier stay.
    if (kind != kEquationFormulaOnly)
        column->SetOperands(operand1, operand2, operand3, operators);
    m_table.MarkModified();
    m_table.Presentation().NotifyPagesChanged();
    // Must follow the storing of kind, formulas and operands, so that the recalculation uses the
    // new ones.
    Recalculate();
    return TRUE;
}

// Evaluates the column's formula down the table. Having nothing to compute counts as success;
// otherwise the result is that of the last row computed, and value is handed to each computed row
// in turn.
BOOL CStandardCalibration::DoCustomEquation(CEquationColNode* column, double& value, BOOL write)
{
    if (!column) {
        ReportTableFailure(QStringLiteral("StdCtl: DoCustomEquation()."));
        return FALSE;
    }
    if (!m_table.Grid() || !IsUsableFormula(column->m_strFormula))
        return TRUE;
    QStringList operands;
    CTableEquations::GetEquationOperands(column->m_strFormula, operands);
    // The grid ends with its empty entry row; a single-point standard read once stands there.
    short last = short(m_table.Grid()->GetRowCount() - 1);
    // With 5 grid rows, rows 1 to 4 are computed. A single-point table of one row would give last
    // = 0, so the increment brings row 1 back in.
    if (IsSinglePointCalibration() && m_table.RepetitionCount() <= 1)
        ++last;
    int status = 1;
    for (short row = 1; row <= last; ++row) {
        if (FormulaSkipsRowType(m_table.SampleRows().GetSampleIDType(row), true) ||
            !operandsHoldValues(m_table, operands, row))
            continue;
        status = ComputeIntoRow(*column, row, value, write);
    }
    return status == 1;
}

// Evaluates one row by the column's equation kind. Returns -1 for a blank, 0 when no value could
// be computed, and 1 on success or when the row needs no value.
int CStandardCalibration::DoCustomEquation(CEquationColNode& column, short row, double& value, BOOL write)
{
    if (IsBlankRow(row))
        return -1;
    // Under repeats a single reading gets no equation value of its own; the cells are computed
    // while the table is averaging.
    if (m_table.RepetitionCount() >= 2 && !m_table.IsAveraging())
        return 1;
    QString text;
    double v = kInvalidValue;
    int status = 0;
    switch (column.m_nEquationKind) {
    case kEquationArea:
        status = column.ComputeAreaUnderCurve(text, v, this);
        break;
    case kEquationNoValue:
        return 1;
    case kEquationThreeWavelength:
        status = column.ComputeThreeWavelength(text, v, this, row);
        break;
    default: {
        if (!IsUsableFormula(column.m_strFormula) ||
            FormulaSkipsRowType(m_table.SampleRows().GetSampleIDType(row), false))
            return 1;
        QStringList operands;
        CTableEquations::GetEquationOperands(column.m_strFormula, operands);
        // Returns before the write, so a row still waiting for a reading keeps its cell and the
        // caller's value unchanged.
        if (!operandsHoldValues(m_table, operands, row))
            return 0;
        status = column.ComputeValue(text, v, row, this);
        break;
    }
    }
    // A failed computation is written too, with its status passed along. Without write, value is
    // left untouched and only the status tells the outcome.
    if (write)
        value = PutCellValue(column, row, column.m_nTablePos, text, v, status);
    return status == 1;
}

} // namespace StandardGrid
