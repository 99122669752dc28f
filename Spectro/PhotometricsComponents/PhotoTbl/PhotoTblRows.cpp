// The table control: one sample's cells across all columns, and which cells the user may edit.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnStyle.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ExcludeColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableHistory.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TextColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"

namespace PhotoTbl {

using TevGrid::CGXRange;
using TevGrid::CGXStyle;
using TevGrid::ROWCOL;

namespace {

// The part of a sample ID before the first repeat separator.
QString stemOf(const QString& sampleId)
{
    // An ID without the separator is its own stem. If the separator were "-", "A-2" would give "A"
    // and "A" would stay "A".
    const int dash = sampleId.indexOf(tableString(IDS_REPEAT_SEPARATOR));
    return dash < 0 ? sampleId : sampleId.left(dash);
}

// Casts a column to the class its type code calls for. A mismatch becomes a CTableError, which
// AddColumnCell catches and reports, so no null pointer is ever dereferenced.
template <class T> T& as(CColumnNode& column)
{
    auto* typed = dynamic_cast<T*>(&column);
    if (!typed)
        throw CTableError();
    return *typed;
}

} // namespace

// Empty text means there is nothing to record for that column, so its cell keeps what it holds.
void CTableSampleRows::KeepReadingTimes(short row, const QString& time, const QString& date)
{
    for (const auto& [columnType, text] : {std::pair{colTime, time}, std::pair{colDate, date}})
        if (!text.isEmpty())
            KeepRowText(columnType, row, text);
}

// Writes one text to both the model and the grid. The row is first turned into a sample ID,
// because the model's cells are found by sample and not by row.
void CTableSampleRows::KeepRowText(short columnType, short row, const QString& text)
{
    CColumnNode* column = m_table.Model().FindColumnByType(columnType);
    const QString sample = m_table.View().SampleIdAtRow(row);
    // The column must exist and have a table position of at least 1, and the row must carry a
    // sample; otherwise neither the model nor the grid is touched.
    if (!column || column->m_nTablePos < 1 || sample.isEmpty())
        return;
    // Passing false for keepFixed overwrites a cell even when it is marked deleted or read.
    KeepCellText(*column, sample, row, text, false);
    m_table.View().SetCellText(row, column->m_nTablePos, text);
}

// Updates the sample's cell in place or, when there is none, creates it through AddColumnCell. The
// cast also gives null for a cell that is not a text cell, so that case takes the add branch too.
void CTableSampleRows::KeepCellText(CColumnNode& column, const QString& sampleId, short row,
                                    const QString& text, bool keepFixed)
{
    if (auto* cell = dynamic_cast<CTextCellBase*>(column.FindCell(sampleId))) {
        // With keepFixed set, a deleted or already read cell keeps its old text and the call ends
        // silently.
        if (keepFixed && (cell->m_bDeleted || cell->m_bRead))
            return;
        // A type cell takes its text through its own setter; the other text cells have the string
        // assigned directly.
        if (auto* typeCell = dynamic_cast<CTypeData*>(cell))
            typeCell->SetTypeText(text);
        else
            cell->m_strText = text;
    } else {
        // Only the text is known here, so the number is handed over as kInvalidValue.
        AddColumnCell(column, sampleId, row, text, kInvalidValue);
    }
}

// Creates one cell by dispatching on the column's type code, each case passing what that column
// class needs. TRUE means a case ran to its end; a type without a case or a CTableError gives
// FALSE. Other exceptions pass through to the caller.
BOOL CTableSampleRows::AddColumnCell(CColumnNode& column, const QString& sampleId, short row,
                                     const QString& text, double value)
{
    try {
        switch (column.m_nColumnType) {
        case colSampleId: {
            auto& ids = as<CSampleIDColNode>(column);
            // In this column the cell's text is itself the sample ID, so text is used and the
            // sampleId argument is ignored. The cell must be added before the default current
            // sample is chosen, so that the choice can take the new sample into account.
            ids.AddCell(text, sampleNone, row, BOOL(m_table.EntryState().GetNewSampleIdA()),
                        m_table.EntryState().GetNewSampleIdB());
            ids.SetDefaultCurrentSample();
            m_table.History().AddRowHistory(text, historyAdded);
            break;
        }
        case colType:
            // The type column needs both forms: the sample type looked up from the text, and the
            // text itself.
            as<CTypeColNode>(column).AddCell(sampleId, m_table.Words().GetSampleTypeFromText(text), row,
                                             text);
            break;
        case colExclude:
            // Any non-empty text counts as excluded (1), empty text as not excluded (0). What
            // AddCell returns is stored in the entry state, because this method's own result only
            // tells whether the case ran.
            m_table.EntryState().SetExcludeResult(
                as<CExcludeColNode>(column).AddCell(sampleId, text.isEmpty() ? 0 : 1, row, FALSE));
            break;
        case colDate:
            as<CDateColNode>(column).AddCell(sampleId, row, text);
            break;
        case colTime:
            as<CTimeColNode>(column).AddCell(sampleId, row, text);
            break;
        case colComments:
            as<CCommentsColNode>(column).AddCell(sampleId, row, text);
            break;
        case colConcentration: {
            // In a standards table with template mode 1 the number is replaced by kInvalidValue,
            // while the text is still passed on unchanged.
            const double v =
                m_table.GetTableKind() == tableStandards && m_table.SaveState().GetTemplateMode() == 1
                    ? kInvalidValue
                    : value;
            as<CConcColNode>(column).AddCell(sampleId, row, text, v, FALSE,
                                             m_table.EntryState().GetDigitFormat());
            break;
        }
        case colWavelength: {
            // The current repeat number applies only to samples that share the current stem; any
            // other sample starts at 1. With current stem "A" and current repeat 3, a sample of
            // stem "A" gets 3 and one of stem "B" gets 1.
            const short repeat = stemOf(sampleId) == m_table.RepeatState().GetCurrentStem()
                                     ? m_table.RepeatState().GetCurrentRepeat()
                                     : short(1);
            as<CWavelengthColNode>(column).AddCell(sampleId, row, text, value,
                                                   m_table.EntryState().GetDigitFormat(),
                                                   m_table.RepeatState().GetRepetitionCount() > 1, repeat,
                                                   m_table.RepeatState().GetRepetitionCount());
            break;
        }
        case colFactor: {
            auto& factor = as<CFactorColNode>(column);
            // Only the displayed text falls back to the column's initial factor. The number passed
            // below is still the caller's, so a caller relying on the initial factor has to supply
            // it as value too, as addSampleCell does.
            const QString shown =
                text.isEmpty() ? FormatNumber(factor.m_dInitialFactor, m_table.EntryState().GetDigitFormat())
                               : text;
            factor.AddCell(sampleId, row, shown, value, FALSE, m_table.EntryState().GetDigitFormat());
            break;
        }
        case colEquation:
            as<CEquationColNode>(column).AddCell(sampleId, row, text, value,
                                                 m_table.EntryState().GetDigitFormat());
            break;
        default:
            // An unhandled column type adds nothing and is not reported as a failure.
            return FALSE;
        }
        return TRUE;
    } catch (const CTableError&) {
        // The failure is reported and absorbed here, so a caller looping over columns goes on with
        // the next one.
        ReportTableFailure(QStringLiteral("Table: AddColumnCell()."));
        return FALSE;
    }
}

// Chooses the starting content of a new sample's cell. A factor cell starts from its column's
// initial factor and the measured or computed columns start blank; only the remaining types use
// the caller's text and value.
void CTableSampleRows::addSampleCell(CColumnNode& column, const QString& sampleId, short row,
                                     const QString& text, double value)
{
    switch (column.m_nColumnType) {
    case colFactor: {
        // The initial factor is read before AddColumnCell makes its checked cast, so a column with
        // type colFactor must really be a CFactorColNode.
        auto& factor = static_cast<CFactorColNode&>(column);
        AddColumnCell(factor, sampleId, row,
                      FormatNumber(factor.m_dInitialFactor, m_table.EntryState().GetDigitFormat()),
                      factor.m_dInitialFactor);
        break;
    }
    case colWavelength:
    case colEquation:
    case colConcentration:
        // Whatever text and value the caller gave are dropped: the cell starts with empty text and
        // kNoValue.
        AddColumnCell(column, sampleId, row, QString(), kNoValue);
        break;
    default:
        AddColumnCell(column, sampleId, row, text, value);
        break;
    }
}

// Gives one sample a cell in each undeleted column that lacks one. The sample ID column is passed
// over, so its cell has to be added separately. An empty ID adds nothing.
void CTableSampleRows::AddRowToColumns(const QString& sampleId, short row, const QString& text, double value)
{
    if (sampleId.isEmpty())
        return;
    for (const auto& c : m_table.Model().Columns()) {
        // A column made while the sample stood in the table has its cell already.
        if (c->m_bDeleted || c->m_nColumnType == colSampleId || c->FindCell(sampleId))
            continue;
        addSampleCell(*c, sampleId, row, text, value);
    }
}

// The counterpart of AddRowToColumns: one column is filled for all undeleted samples. Cells
// already present are kept, so calling it again does not replace them.
void CTableSampleRows::AddCellsForEverySample(CColumnNode& column)
{
    if (column.m_bDeleted || column.m_nColumnType == colSampleId)
        return;
    m_table.Model().ForEachUndeletedSampleRow([&](const QString& id, short row) {
        if (!column.FindCell(id))
            addSampleCell(column, id, row, QString(), kNoValue);
    });
}

// Unlike most methods here, an empty ID throws CTableError instead of being ignored, and nothing
// in this method catches it, so the caller must be ready for it.
void CTableSampleRows::DeleteSample(const QString& sampleId)
{
    if (sampleId.isEmpty())
        throw CTableError();
    m_table.Model().DeleteSample(sampleId);
}

// Has the same precondition as DeleteSample: an empty ID throws CTableError.
void CTableSampleRows::UnDeleteSample(const QString& sampleId)
{
    if (sampleId.isEmpty())
        throw CTableError();
    m_table.Model().UnDeleteSample(sampleId);
}

// Brings the model's row positions in line with the grid's order. Rows are walked from top to
// bottom and their samples get consecutive positions from firstPos; for rows 2 to 4 holding B, C
// and D and firstPos 2, they get 2, 3 and 4. The grid itself is not rearranged.
void CTableSampleRows::RenumberRows(short first, short last, short firstPos)
{
    if (!m_table.Grid())
        return;
    short pos = firstPos;
    for (short row = first; row <= last && ROWCOL(row) <= m_table.Grid()->GetRowCount(); ++row) {
        // The ID is read from grid column 1, so this relies on the sample IDs standing there.
        const QString id = m_table.Grid()->GetValueRowCol(ROWCOL(row), 1);
        // The first row without an ID ends the run; rows below it are not renumbered even if they
        // have IDs.
        if (id.isEmpty())
            break;
        m_table.Model().MoveSampleCells(id, pos++);
    }
    // Moving samples can change which one comes next, so with a non-zero acquire mode the current
    // sample is chosen again first and the next-sample mark is set after it.
    if (m_table.EntryState().GetDataAcquireMode() != 0) {
        if (auto* ids = dynamic_cast<CSampleIDColNode*>(m_table.Model().FindColumnByType(colSampleId))) {
            ids->SetDefaultCurrentSample();
            ids->MarkNextSample(m_table.View());
        }
    }
}

// Hides the row without deleting the sample: the show flag is cleared in the sample ID column and
// the grid row is hidden. The result is TRUE even when the sample has no row.
BOOL CTableSampleRows::HideSampleRow(const QString& sampleId, BOOL noRenumber)
{
    if (auto* ids = dynamic_cast<CSampleIDColNode*>(m_table.Model().FindColumnByType(colSampleId)))
        ids->SetShowByName(sampleId, FALSE);
    const short row = m_table.Model().GetRowPosBySampleIdName(sampleId);
    if (m_table.Grid() && row >= 1)
        m_table.Grid()->HideRows(ROWCOL(row), ROWCOL(row), TRUE);
    // RenumberRows does not test for hidden rows. A caller hiding several samples can pass
    // noRenumber and renumber once at the end.
    if (!noRenumber && m_table.Grid())
        RenumberRows(1, short(m_table.Grid()->GetRowCount()), 1);
    return TRUE;
}

// Mirrors HideSampleRow step by step, setting the show flag and unhiding the row; it also returns
// TRUE when no row was found.
BOOL CTableSampleRows::ShowSampleRow(const QString& sampleId, BOOL noRenumber)
{
    if (auto* ids = dynamic_cast<CSampleIDColNode*>(m_table.Model().FindColumnByType(colSampleId)))
        ids->SetShowByName(sampleId, TRUE);
    const short row = m_table.Model().GetRowPosBySampleIdName(sampleId);
    if (m_table.Grid() && row >= 1)
        m_table.Grid()->HideRows(ROWCOL(row), ROWCOL(row), FALSE);
    if (!noRenumber && m_table.Grid())
        RenumberRows(1, short(m_table.Grid()->GetRowCount()), 1);
    return TRUE;
}

short CTableSampleRows::GetSampleIDType(short row) const
{
    return m_table.View().SampleTypeAtRow(row);
}

short CTableSampleRows::GetSampleIDTypeOf(const QString& sampleId) const
{
    return m_table.Model().SampleTypeOf(sampleId);
}

BOOL CTableSampleRows::FindSampleIdInGrid(const QString& sampleId) const
{
    if (!m_table.Grid())
        return FALSE;
    // The grid's: a template save asks while it moves the model's samples.
    for (short row = 1; ROWCOL(row) <= m_table.Grid()->GetRowCount(); ++row) {
        const QString id = m_table.View().GridIdAtRow(row);
        // A match needs more than equal text: the ID on the row must also have a sample type other
        // than sampleNone. Letter case is ignored, so "std1" finds "STD1".
        if (GetSampleIDTypeOf(id) != sampleNone && id.compare(sampleId, Qt::CaseInsensitive) == 0)
            return TRUE;
    }
    return FALSE;
}

// IDs are appended in row order and names is not cleared first, so a caller wanting only these IDs
// must pass an empty list.
void CTableSampleRows::GetGridSampleIds(QStringList& names, BOOL averagesOnly) const
{
    if (!m_table.Grid())
        return;
    for (short row = 1; ROWCOL(row) <= m_table.Grid()->GetRowCount(); ++row) {
        // The grid's: a template save lists the rows as they stand while it moves the model's.
        const QString id = m_table.View().GridIdAtRow(row);
        if (id.isEmpty())
            continue;
        // The averages filter works only when samples are repeated. With a repetition count of 3
        // only sampleAverage rows pass; with a count of 1 every non-empty ID is listed even if
        // averagesOnly is set.
        if (averagesOnly && m_table.RepeatState().GetRepetitionCount() > 1 &&
            GetSampleIDTypeOf(id) != sampleAverage)
            continue;
        names.append(id);
    }
}

// A grid row count of exactly 1 is taken as having no row data; a count of 0 gives FALSE.
BOOL CTableSampleRows::CheckNoRowData()
{
    if (!m_table.Grid() || m_table.Grid()->GetRowCount() != 1)
        return FALSE;
    // The flag is cleared before the signal, so a directly connected slot that asks the entry
    // state sees the new value.
    m_table.EntryState().SetHasRowData(FALSE);
    emit m_table.NoRowData();
    return TRUE;
}

// ---- editability ----

BOOL CTableSampleRows::CanEditCell(short row, short tablePos)
{
    // The answer rests on the column's type and on the row having a sample. Read flags and the
    // grid's current cell styles are not consulted.
    const CColumnNode* column = m_table.Model().FindColumnByTblPos(tablePos, FALSE);
    if (!column || m_table.View().SampleIdAtRow(row).isEmpty())
        return FALSE;
    const short type = column->m_nColumnType;
    return type == colExclude || type == colConcentration || type == colFactor;
}

// Restyles a block of existing rows column by column, setting which cells accept input. Note the
// argument order: the last row comes before the first. The unnamed BOOL has no effect.
void CTableSampleRows::LockOutExistingRowData(short lastRow, short firstRow, BOOL sampleIdEditable, BOOL,
                                              BOOL perRowFactorCells)
{
    // The grid layer's styles change whatever the cells' read-only flags, so there is no
    // protection to lift here; the grid's own read-only switch would refuse all user input.
    if (!m_table.Grid())
        return;
    try {
        // A last row past the end is cut to the row count, so 50 in a grid of 12 rows becomes 12.
        // An empty grid skips this step.
        if (lastRow > short(m_table.Grid()->GetRowCount()) && m_table.Grid()->GetRowCount() != 0)
            lastRow = short(m_table.Grid()->GetRowCount());
        if (firstRow < 1 || lastRow < firstRow)
            return;
        for (const auto& c : m_table.Model().Columns()) {
            if (c->m_bDeleted || c->m_nTablePos < 1)
                continue;
            const short type = c->m_nColumnType;
            CGXStyle style;
            // The column's own style is the base; the branches below then override its control and
            // read-only setting.
            ApplyColumnStyle(style, *c);
            const bool factorLike = type == colFactor || c->m_nColumnKind == 19;
            if (type == colExclude) {
                // In per-row mode the exclude column is left entirely as it is.
                if (perRowFactorCells)
                    continue;
                // The exclude pictures (checked or not) stay; only input is refused.
                style = CGXStyle();
                // Starting over from an empty style drops what ApplyColumnStyle set, so only the
                // read-only setting is applied to the range.
                style.SetReadOnly(true);
            } else if (factorLike && !m_table.EntryState().IsGLPConfigured()) {
                // With repeats the column is locked by default, and per-row mode below may open
                // single cells again.
                if (m_table.RepeatState().GetRepetitionCount() > 1) {
                    style.SetControl(GridControlFor(kCellStatic)).SetReadOnly(true);
                } else {
                    // This changes the column object itself, so the column stays writable after
                    // the call.
                    c->m_bReadOnly = FALSE;
                    style.SetControl(GridControlFor(c->m_dwCellControl)).SetReadOnly(false);
                }
                if (perRowFactorCells) {
                    for (short row = firstRow; row <= lastRow; ++row) {
                        const QString id = m_table.View().SampleIdAtRow(row);
                        const short rowType = GetSampleIDType(row);
                        // Without repeats each row is editable. With a repetition count of 3, only
                        // the repeat row at position 1 is; positions 2 and 3 and the average row
                        // get the static control.
                        bool editable = m_table.RepeatState().GetRepetitionCount() < 2;
                        if (!editable && (rowType == sampleRepeat || rowType == sampleBlankRepeat)) {
                            // The repeat position is kept in the wavelength cell, so without a
                            // wavelength column or a cell for this sample the row stays locked.
                            CColumnNode* wave = m_table.Model().FindColumnByType(colWavelength);
                            const auto* cell =
                                wave ? dynamic_cast<CWaveLengthData*>(wave->FindCellNoCase(id)) : nullptr;
                            editable = cell && cell->m_nRepeatPos == 1;
                        }
                        // With repeats, rows that are neither repeats nor averages are skipped and
                        // keep their present style.
                        if (m_table.RepeatState().GetRepetitionCount() >= 2 && rowType != sampleRepeat &&
                            rowType != sampleBlankRepeat && rowType != sampleAverage)
                            continue;
                        CGXStyle rowStyle = style;
                        rowStyle.SetControl(GridControlFor(editable ? c->m_dwCellControl : kCellStatic))
                            .SetReadOnly(!editable);
                        m_table.Grid()->SetStyleRange(CGXRange(ROWCOL(row), ROWCOL(c->m_nTablePos)),
                                                      rowStyle);
                        // The model's read status is cleared along with the grid lock so that both
                        // agree the cell is open. Locked rows leave the status as it was.
                        if (editable && !id.isEmpty())
                            c->SetCellReadStatus(id, FALSE);
                    }
                    // Skips the column-wide call at the end of the loop, which would overwrite the
                    // styles just set row by row.
                    continue;
                }
            } else if (type == colSampleId && sampleIdEditable) {
                // Even when sample IDs may be edited, the column's own read-only flag still
                // decides.
                style.SetControl(GridControlFor(c->m_dwCellControl)).SetReadOnly(c->m_bReadOnly);
            } else {
                // Everything else is locked, including factor columns when GLP is configured and
                // the sample ID column when sampleIdEditable is false.
                style.SetControl(GridControlFor(kCellStatic)).SetReadOnly(true);
            }
            m_table.Grid()->SetStyleRange(
                CGXRange(ROWCOL(firstRow), ROWCOL(c->m_nTablePos), ROWCOL(lastRow), ROWCOL(c->m_nTablePos)),
                style);
        }
    } catch (const CTableError&) {
        ReportTableFailure(QStringLiteral("Table: LockOutExistingRowData()."));
    }
}

// Locks or opens one column over a range of rows. Here readOnly alone decides, with no exceptions
// by column type, and the last row again comes before the first.
void CTableSampleRows::LockOutColumnExistingRowData(short lastRow, short firstRow, CColumnNode* column,
                                                    BOOL readOnly)
{
    if (!m_table.Grid())
        return;
    try {
        CColumnNode& c = m_table.checkedColumn(column);
        CGXStyle style;
        ApplyColumnStyle(style, c);
        style.SetControl(GridControlFor(readOnly ? kCellStatic : c.m_dwCellControl)).SetReadOnly(readOnly);
        if (lastRow > short(m_table.Grid()->GetRowCount()))
            lastRow = short(m_table.Grid()->GetRowCount());
        if (firstRow >= 1 && lastRow >= firstRow && c.m_nTablePos >= 1)
            m_table.Grid()->SetStyleRange(
                CGXRange(ROWCOL(firstRow), ROWCOL(c.m_nTablePos), ROWCOL(lastRow), ROWCOL(c.m_nTablePos)),
                style);
    } catch (const CTableError&) {
        ReportTableFailure(QStringLiteral("Table: LockOutColumnExistingRowData()."));
    }
}

// Applies one read-only setting across a sample's row. Exclude and comments cells are left alone,
// and so are factor cells unless GLP is configured.
void CTableSampleRows::SetRowEditability(const QString& sampleId, short row, BOOL readOnly)
{
    if (sampleId.isEmpty() || !m_table.Grid())
        return;
    // The lock is held until the method returns, so it covers the changes to all the columns.
    CPhotoTblCtrl::ChangeLock lock(m_table);
    for (const auto& c : m_table.Model().Columns()) {
        const short type = c->m_nColumnType;
        if (c->m_bDeleted || type == colExclude || type == colComments ||
            (type == colFactor && !m_table.EntryState().IsGLPConfigured()))
            continue;
        m_table.Grid()->MakeCellEditable(c.get(), ROWCOL(row), c->m_nTablePos, readOnly);
    }
}

void CTableSampleRows::SetRowCellModes(short row)
{
    if (!m_table.Grid())
        return;
    CPhotoTblCtrl::ChangeLock lock(m_table);
    for (const auto& c : m_table.Model().Columns()) {
        if (c->m_bDeleted)
            continue;
        // The column kind takes precedence, and the type is used only when the kind is -1. A
        // column of type colFactor with kind 20 is therefore judged as 20 and becomes read-only.
        const short kind = c->m_nColumnKind != -1 ? c->m_nColumnKind : c->m_nColumnType;
        bool readOnly;
        // This test must come before the next one, which also matches concentration: in a table of
        // known kind the cell is editable whatever the acquire mode, while in an unknown one it
        // follows the mode as wavelength cells do.
        if (kind == colConcentration && m_table.GetTableKind() != tableUnknown)
            readOnly = false;
        else if (kind == colConcentration || kind == colWavelength)
            readOnly = m_table.EntryState().GetDataAcquireMode() != 0;
        else if (kind == colSampleId || kind == colFactor || kind == 18 || kind == 19)
            readOnly = false;
        else if (kind >= 20)
            readOnly = true;
        else
            continue;
        m_table.Grid()->MakeCellEditable(c.get(), ROWCOL(row), c->m_nTablePos, readOnly);
    }
}

// The callback has three answers for each placed, undeleted column: TRUE locks the cell, FALSE
// opens it, and an empty optional leaves it alone. It must hold a callable, since invoking an
// empty std::function throws.
void CTableSampleRows::LockRowCells(short row,
                                    const std::function<std::optional<BOOL>(CColumnNode& column)>& locked)
{
    for (const auto& column : m_table.Model().Columns()) {
        if (column->m_bDeleted || column->m_nTablePos < 1)
            continue;
        if (const std::optional<BOOL> lock = locked(*column))
            m_table.View().MakeCellEditable(*column, row, column->m_nTablePos, *lock);
    }
}

// Sets the read status of one sample's cells, choosing columns by type and, for wavelength and
// equation columns, by name without regard to case. Deleted columns are not skipped.
void CTableSampleRows::SetSampleReadStatus(const QString& sampleId, const QString& columnName, short status,
                                           int* columnCount)
{
    if (columnCount)
        *columnCount = 0;
    if (sampleId.isEmpty())
        return;
    for (const auto& c : m_table.Model().Columns()) {
        const short code = c->m_nColumnType;
        bool set = false;
        // These types, and codes outside 0 to 16, are set whatever the acquire mode or column
        // name. Codes within that range that no branch names keep their status.
        if (code == colSampleId || code == colType || code == colDate || code == colTime || code < 0 ||
            code > 16)
            set = true;
        else if (code == colConcentration)
            set = m_table.EntryState().GetDataAcquireMode() == 1;
        else if (code == colWavelength)
            set = m_table.EntryState().GetDataAcquireMode() == 1 &&
                  c->m_strName.compare(columnName, Qt::CaseInsensitive) == 0;
        else if (code == colEquation)
            set = c->m_strName.compare(columnName, Qt::CaseInsensitive) == 0;
        if (set)
            c->SetCellReadStatus(sampleId, BOOL(status));
    }
    // The count covers all the model's columns, not just those whose status was set; for an empty
    // sample ID it stays 0.
    if (columnCount)
        *columnCount = int(m_table.Model().Columns().size());
}

// Marks the cells of the samples standing in the grid, with IDs taken from the grid's rows.
// Exclude cells keep their status.
void CTableSampleRows::MarkAllCellsRead()
{
    QStringList ids;
    GetGridSampleIds(ids, FALSE);
    for (const QString& id : ids) {
        for (const auto& c : m_table.Model().Columns()) {
            if (c->m_nColumnType == colExclude)
                continue;
            const bool factorLike = c->m_nColumnType == colFactor || c->m_nColumnType == 19;
            // Factor cells are marked read only if GLP is configured; otherwise their status is
            // actively cleared, not left as it was.
            c->SetCellReadStatus(id, factorLike ? m_table.EntryState().IsGLPConfigured() : TRUE);
        }
    }
}

} // namespace PhotoTbl
