// What follows a reading: the equation columns evaluated for its row (or over the whole table),
// and the equation and curve events they send. Equation kinds 3, 4 and 5 work row by row, every
// other kind over its whole column.
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"

#include <new>

namespace PhotoTbl {

using TevGrid::ROWCOL;

namespace {

// The equation kind of a statistics column's SD that an operand may take from another row.
constexpr short kStatisticsSdKind = 7;

// Picks the DoCustomEquation() overload in CalculateAllEquationCols(): with a row for these kinds,
// without one for the rest. The other passes below do not ask it.
bool rowWise(short kind)
{
    return kind == 3 || kind == 4 || kind == 5;
}

} // namespace

// The flag belongs to the table, not to a row, so the argument is ignored.
void CTableEquations::EndPendingRecalculation(short)
{
    m_table.EntryState().m_bRecalculationPending = FALSE;
}

// A row is complete when each column that is looked at shows some text in the grid. Any text
// counts, even "*****", so an invalid result does not make the row incomplete.
BOOL CTableEquations::IsRowComplete(short row)
{
    if (!m_table.Grid() || row < 1 || ROWCOL(row) > m_table.Grid()->GetRowCount())
        return FALSE;
    for (const auto& c : m_table.Model().Columns()) {
        // Exclude marks and comments may stay empty without holding the row back.
        if (c->m_bDeleted || c->m_nColumnType == colExclude || c->m_nColumnType == colComments)
            continue;
        if (m_table.Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(c->m_nTablePos)).isEmpty())
            return FALSE;
    }
    return TRUE;
}

bool CTableEquations::formulaUsable(const CEquationColNode& column) const
{
    return !column.m_strFormula.isEmpty() && column.m_strFormula != tableString(IDS_UNKNOWN_FORMULA);
}

// One repeated wavelength among the operands is enough, for instance one of two with a repeat
// count of 3; operands that yield no wavelength column are passed over. ComputeForCurve() then
// leaves the equation to the average row.
BOOL CTableEquations::dependsOnRepeatedWavelength(const CEquationColNode& column)
{
    if (!formulaUsable(column))
        return FALSE;
    QStringList operands;
    GetEquationOperands(column.m_strFormula, operands);
    for (const QString& name : operands)
        if (auto* w = GetWavelengthColumn(name); w && w->m_nRepeatCount > 0)
            return TRUE;
    return FALSE;
}

BOOL CTableEquations::operandCellsValid(const QStringList& operands, short row, BOOL acceptMarker)
{
    // Without a grid, or with a row outside it, there are no cells to test and the answer is TRUE,
    // unlike in IsRowComplete().
    if (!m_table.Grid() || row < 1 || ROWCOL(row) > m_table.Grid()->GetRowCount())
        return TRUE;
    for (const QString& name : operands) {
        const CColumnNode* c = m_table.Model().FindColumnByName(name, FALSE);
        const auto* equation = dynamic_cast<const CEquationColNode*>(c);
        if (equation && equation->m_nEquationKind == kStatisticsSdKind) {
            // A statistics column's SD stands in a row of its own.
            bool found = false;
            const short top = short(std::max<ROWCOL>(m_table.Grid()->GetRowCount(), ROWCOL(row)));
            // Searches from the last grid row upwards, because the statistics row need not be the
            // row asked about: with 8 rows it tries 8 down to 2. A mean or SD row with text in
            // this column settles it.
            for (short r = top; r >= 2 && !found; --r) {
                const short type = m_table.SampleRows().GetSampleIDType(r);
                found = (type == sampleStatMean || type == sampleStatStdDev) &&
                        ROWCOL(r) <= m_table.Grid()->GetRowCount() &&
                        !m_table.Grid()->GetValueRowCol(ROWCOL(r), ROWCOL(c->m_nTablePos)).isEmpty();
            }
            if (!found)
                return FALSE;
            continue;
        }
        if (!HasValidCell(name, row, acceptMarker))
            return FALSE;
    }
    return TRUE;
}

BOOL CTableEquations::averageOperandsReady(const CEquationColNode& column, short row)
{
    // Ready only on the last repeat: with 3 repetitions, repeats 1 and 2 answer FALSE before the
    // formula is even parsed. On the third, the operand cells decide.
    if (m_table.RepeatState().GetCurrentRepeat() != m_table.RepeatState().GetRepetitionCount() ||
        !formulaUsable(column))
        return FALSE;
    QStringList operands;
    GetEquationOperands(column.m_strFormula, operands);
    return operandCellsValid(operands, row, TRUE);
}

void CTableEquations::ComputeForCurve(const QString& sampleName, const QString& columnName, short row,
                                      double value)
{
    try {
        // A reading without a sample name skips the row check and counts as complete.
        const BOOL complete = sampleName.isEmpty() || m_table.RepeatRows().HasAllWavelengthReadings(row);
        const bool repeats = m_table.RepeatState().GetRepetitionCount() > 1;
        const BOOL lastRepeatIn = complete && m_table.RepeatState().GetCurrentRepeat() ==
                                                  m_table.RepeatState().GetRepetitionCount();
        // The column read is the curve's own. A single reading goes out at once; with repeats
        // nothing is sent here, and the average is marked due or not by whether this was the last
        // repeat.
        if (!m_table.EntryState().GetCurveColumnName().isEmpty() &&
            columnName.compare(m_table.EntryState().GetCurveColumnName(), Qt::CaseInsensitive) == 0) {
            if (!repeats)
                SendCalCurveDataEvent(sampleName, columnName, value);
            else
                m_table.RepeatState().SetAverageDue(lastRepeatIn);
        }
        bool anyEquation = false;
        for (const auto& c : m_table.Model().Columns())
            anyEquation = anyEquation || (!c->m_bDeleted && c->m_nColumnType == colEquation);
        // With no equation column to compute, the last repeat of a complete row makes the average
        // due, whichever column was read.
        if (!anyEquation) {
            if (repeats)
                m_table.RepeatState().SetAverageDue(lastRepeatIn);
            return;
        }
        for (const auto& c : m_table.Model().Columns()) {
            if (c->m_bDeleted || c->m_nColumnType != colEquation)
                continue;
            auto& equation = static_cast<CEquationColNode&>(*c);
            if (dependsOnRepeatedWavelength(equation)) {
                // The average row computes it once the repeats are in.
                if (repeats)
                    m_table.RepeatState().SetAverageDue(complete && averageOperandsReady(equation, row));
                continue;
            }
            if (!complete)
                continue;
            // A blank row takes no equation value.
            if (IsBlankRow(row))
                continue;
            double computed = kInvalidValue;
            DoCustomEquation(equation, row, computed, TRUE);
            // The cell is tested after the computation, so a column that got no valid cell sends
            // no event from here and does not mark the table modified.
            if (!HasValidCell(equation.m_strName, row, FALSE))
                continue;
            if (m_table.GetTableKind() != tableSep) {
                // The event flag silences EquationData alone; the curve event below goes out
                // regardless of it when this column feeds the curve.
                if (m_table.EntryState().GetEventFlag())
                    emit m_table.EquationData(m_table.Model().GetSampleIDCurrentTblPos(sampleName),
                                              equation.m_strName, computed, sampleName);
                if (equation.m_strName.compare(m_table.EntryState().GetCurveColumnName(),
                                               Qt::CaseInsensitive) == 0)
                    SendCalCurveDataEvent(sampleName, equation.m_strName, computed);
            }
            m_table.MarkModified();
            m_table.EntryState().SetHasRowData(TRUE);
        }
    } catch (const CTableError&) {
        ReportTableFailure(QStringLiteral("Table: ComputeForCurve()."));
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("Table: ComputeForCurve()."));
    }
}

void CTableEquations::CalculateAllEquationCols(BOOL write)
{
    QStringList ids;
    m_table.Model().GetSampleIdNames(ids);
    CColumnNode* idColumn = m_table.Model().FindColumnByType(colSampleId);
    for (const auto& c : m_table.Model().Columns()) {
        if (c->m_bDeleted || c->m_nColumnType != colEquation)
            continue;
        auto& equation = static_cast<CEquationColNode&>(*c);
        double value = kInvalidValue;
        // Whole-column kinds run once; inside the sample loop the same computation would be
        // repeated for each ID.
        if (!rowWise(equation.m_nEquationKind)) {
            DoCustomEquation(&equation, value, write);
            continue;
        }
        for (const QString& id : ids) {
            // Skipped are IDs without a row, rows still waiting for a wavelength reading, and
            // blanks; without a sample ID column the blank test drops out.
            const short row = m_table.Model().GetRowPosBySampleIdName(id);
            if (row < 1 || !m_table.RepeatRows().HasAllWavelengthReadings(row) ||
                (idColumn && idColumn->GetCellType(id, FALSE) == sampleBlank))
                continue;
            DoCustomEquation(equation, row, value, write);
        }
    }
}

// Checks neither the row, its readings nor blanks, and takes the row overload whatever the
// equation kind, so callers must choose the row first.
void CTableEquations::CalculateRowEquationCols(short row, BOOL write)
{
    for (const auto& c : m_table.Model().Columns()) {
        if (c->m_bDeleted || c->m_nColumnType != colEquation)
            continue;
        double value = kInvalidValue;
        DoCustomEquation(static_cast<CEquationColNode&>(*c), row, value, write);
    }
}

void CTableEquations::CalculateAllAvgEquationCols(BOOL write)
{
    try {
        QStringList ids;
        m_table.Model().GetSampleIdNames(ids);
        for (const QString& id : ids) {
            const short row = m_table.Model().GetSampleIDCurrentTblPos(id);
            // Raised just around the computation and lowered again for each sample. The handler
            // lowers it too, since an exception in between would otherwise leave it set for later
            // passes.
            m_table.RepeatState().SetAveragingFlag(TRUE);
            CalculateRowEquationCols(row, write);
            m_table.RepeatState().SetAveragingFlag(FALSE);
        }
    } catch (...) {
        m_table.RepeatState().SetAveragingFlag(FALSE);
        ReportTableFailure(QStringLiteral("Table: CalculateAllAvgEquationCols()."));
    }
}

void CTableEquations::CalculateAllAvgEquationCols(short row, BOOL write)
{
    try {
        if (!m_table.Grid() || row < 1 || ROWCOL(row) > m_table.Grid()->GetRowCount())
            return;
        if (m_table.SampleRows().GetSampleIDType(row) != sampleAverage ||
            !m_table.RepeatRows().HasAllWavelengthReadings(row))
            return;
        // Raised after the checks, so the early returns above have nothing to undo. Rows of a type
        // other than average are left as they are, without a failure report.
        m_table.RepeatState().SetAveragingFlag(TRUE);
        CalculateRowEquationCols(row, write);
        m_table.RepeatState().SetAveragingFlag(FALSE);
    } catch (...) {
        m_table.RepeatState().SetAveragingFlag(FALSE);
        ReportTableFailure(QStringLiteral("Table: CalculateAllAvgEquationCols()-2."));
    }
}

} // namespace PhotoTbl
