// The row states the unknown-sample table's evaluations ask about (its equations part,
// EquationEvaluation.h, carries the evaluations out).
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"

#include <new>

namespace UnknownGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

// ---- row states ----

BOOL CUnknownSampleRows::IsPostAnalysisRow(short row)
{
    // During a recalculation the answer is FALSE even for a complete row, and the row is then not
    // examined at all, since && stops at its first operand.
    return !m_evaluation.IsRecalculating() && m_table.Equations().IsRowComplete(row);
}

// Tells whether a statistics column still in use lists this sample among its inputs. The sample's
// row type is settled first, so the columns are searched only for unknown and average rows.
BOOL CUnknownSampleRows::HasDependentRows(const QString& sampleId)
{
    // A position below 1 counts as no row: the type becomes sampleNone, which the next test turns
    // into FALSE, and GetSampleIDType is not asked about such a row.
    const short row = m_table.Model().GetRowPosBySampleIdName(sampleId);
    const short type = row >= 1 ? GetSampleIDType(row) : short(sampleNone);
    if (type != sampleUnknown && type != sampleAverage)
        return FALSE;
    for (const auto& c : m_table.Columns()) {
        const auto* column = dynamic_cast<const CEquationColNode*>(c.get());
        // Deleted columns remain in the list with their flag set, so their inputs must be passed
        // over here. IDs match without regard to case: "unk1" finds "UNK1".
        if (column && !column->m_bDeleted && column->m_nColumnKind == CUnknownGridCtrl::kindStatisticsCol &&
            column->m_initialUsedSamples.contains(sampleId, Qt::CaseInsensitive))
            return TRUE;
    }
    return FALSE;
}

// Stops at the first operand that fails. Each operand takes one of three paths: a statistics
// equation needs a filled result row, another equation may pass unexamined, and the rest need a
// valid cell in the row itself.
BOOL CUnknownGridCtrl::OperandsValid(const QStringList& operands, short row, BOOL acceptMarker)
{
    // With no grid, or a row outside 1 to the row count, there is nothing to judge and the answer
    // is TRUE. TRUE alone therefore does not prove that the operands show texts.
    if (!Grid() || row < 1 || ROWCOL(row) > Grid()->GetRowCount())
        return TRUE;
    bool resultColumns = false;
    for (const auto& c : Columns())
        resultColumns = resultColumns || (!c->m_bDeleted && (c->m_nColumnKind == kindStatisticsCol ||
                                                             c->m_nColumnKind == kindExternalData));
    for (const QString& name : operands) {
        const CColumnNode& column = checkedColumn(Model().FindColumnByName(name, FALSE));
        const auto* equation = dynamic_cast<const CEquationColNode*>(&column);
        if (equation && equation->m_nEquationKind == kEquationKindStatistics) {
            // Its values stand in its own result rows.
            bool found = false;
            // The search starts at the table's last row, not at the row asked about: with 12 rows
            // and row 5 it runs from 12 down to 2, so result rows below row 5 are found. Any text
            // that is not empty will do; acceptMarker plays no part here.
            const short top = short(std::max<ROWCOL>(Grid()->GetRowCount(), ROWCOL(row)));
            for (short r = top; r >= 2 && !found; --r)
                found = IsStatisticsRowType(SampleRows().GetSampleIDType(r)) &&
                        ROWCOL(r) <= Grid()->GetRowCount() &&
                        !Model().TextAtRow(column.m_strName, r).isEmpty();
            if (!found)
                return FALSE;
            continue;
        }
        // Must come after the statistics test, otherwise a statistics operand would pass here
        // without its result rows being searched. Without result columns in the table, an equation
        // goes on to the cell check below.
        if (equation && resultColumns)
            continue;
        if (!Equations().HasValidCell(name, row, acceptMarker))
            return FALSE;
    }
    // Also reached with an empty operand list, which counts as valid.
    return TRUE;
}

} // namespace UnknownGrid
