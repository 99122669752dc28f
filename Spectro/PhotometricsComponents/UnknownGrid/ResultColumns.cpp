#include "Spectro/PhotometricsComponents/UnknownGrid/ResultColumns.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/ResultColumnTexts.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridStrings.h"

namespace UnknownGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

namespace {

// Result rows whose data stays locked after a change of the result columns.
bool isLockedResultRow(short type)
{
    return type >= sampleAverage && type <= 10 && type != sampleBlank && type != 7;
}

} // namespace

LONG CResultColumns::Add(short kind, UINT descriptionId, const QString& name, BOOL show, const QString& desc,
                         const QString& modEqu, const QString& addEqu)
{
    if (modEqu.isEmpty()) {
        m_table.CreateColumn(colEquation, show, name, desc);
        if (m_table.Grid())
            m_table.Grid()->Redraw();
    }
    CEquationColNode* column = EquationColumn(m_table.Model(), name);
    if (!column)
        return 1;
    const bool ownDescription =
        (kind == CUnknownGridCtrl::kindDataSetCalc || kind == CUnknownGridCtrl::kindStatisticsCol) &&
        !desc.isEmpty();
    column->m_strDescription = ownDescription ? desc : resultString(descriptionId);
    column->m_nColumnKind = kind;
    column->SetHost(&m_table.Equations());
    // Samples already in the table get their (empty) cells in the new column.
    for (const QString& id : m_table.tableSampleIds())
        if (!column->FindCell(id) && !column->FindDeletedCell(id))
            m_table.SampleRows().AddColumnCell(*column, id, m_table.Model().GetRowPosBySampleIdName(id),
                                               QString(), kNoValue);
    m_table.MarkModified();
    if (!modEqu.isEmpty())
        m_table.History().Send(3, name, modEqu);
    else
        m_table.History().Send(0, name, addEqu.isEmpty() ? unkString(IDS_UNK_COLUMN) : addEqu);
    m_table.NotifyPagesChanged();
    return 0;
}

void CResultColumns::RelockResultRows()
{
    if (m_table.RepeatState().m_nRepetitionCount <= 1 && !m_table.HasStatisticsColumns())
        return;
    for (const QString& id : m_table.tableSampleIds()) {
        const short row = m_table.Model().GetRowPosBySampleIdName(id);
        if (row < 1 || !isLockedResultRow(m_table.SampleRows().GetSampleIDType(row)))
            continue;
        m_table.SampleRows().LockOutExistingRowData(row, row, FALSE, TRUE, FALSE);
        if (const short comments = m_table.Model().GetLastColumnTblPosOfType(colComments);
            comments >= 1 && m_table.Grid())
            if (CColumnNode* c = m_table.Model().FindColumnByTblPos(comments, FALSE))
                m_table.Grid()->MakeCellEditable(c, ROWCOL(row), ROWCOL(comments), FALSE);
    }
}

void CResultColumns::Finish(CEquationColNode& column)
{
    double value = kInvalidValue;
    m_table.DoCustomEquation(&column, value, TRUE);
    RelockResultRows();
    m_table.MarkModified();
    m_table.NotifyPagesChanged();
}

CEquationColNode* CResultColumns::SetFormula(const QString& name, SHORT type, const QString& formula,
                                             const QString& unmodifiedFormula, const QString& firstOperand)
{
    CEquationColNode* column = EquationColumn(m_table.Model(), name);
    if (!column)
        return nullptr;
    column->m_nEquationKind = type;
    column->SetFormulas(formula, unmodifiedFormula);
    column->m_operands[0] = firstOperand;
    return column;
}

} // namespace UnknownGrid
