// The statistics column's result rows and what their deletion and restoration do to it, and the
// clean-up of result columns whose samples are gone.
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnStyle.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"

#include <algorithm>
#include <functional>
#include <new>
#include <optional>

namespace UnknownGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

namespace {

// An empty first name matches nothing, not even another empty one. A column without a mean or SD
// row name is therefore never taken for the owner of a row without an ID.
bool sameName(const QString& a, const QString& b)
{
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// Each statistics column (a deleted one too with withDeleted) whose mean or SD row is the named
// row, with which of the two the row is.
void forEachStatisticsColumnOfRow(const CTableModel::ColumnList& columns, const QString& row,
                                  bool withDeleted,
                                  const std::function<void(CEquationColNode&, bool mean, bool sd)>& visit)
{
    // The visitor runs in the middle of this walk over the live list. It may change the column it
    // is given, but must not add columns to the list or take them out.
    for (const auto& c : columns) {
        if ((c->m_bDeleted && !withDeleted) || c->m_nColumnKind != CUnknownGridCtrl::kindStatisticsCol)
            continue;
        auto* column = dynamic_cast<CEquationColNode*>(c.get());
        if (!column)
            continue;
        // Both flags are set if a column uses one name for its mean and its SD row, so a visitor
        // has to handle them independently.
        const bool mean = sameName(column->m_strMeanRowName, row);
        const bool sd = sameName(column->m_strSDRowName, row);
        if (mean || sd)
            visit(*column, mean, sd);
    }
}

} // namespace

// ---- result rows ----

BOOL CStatisticsRows::EvaluateStatisticsRow(CEquationColNode& column, short row, double& value, BOOL write)
{
    // FALSE means that the row is not a current result row of this column; value is then left
    // untouched.
    const QString id = m_table.View().SampleIdAtRow(row);
    if (id.isEmpty())
        return FALSE;
    QString text;
    double v = kInvalidValue;
    short type;
    // The name alone is not enough. DeleteSample clears the flag when the row goes, and from then
    // on the row is no longer computed, although the column still remembers its name.
    if (column.m_bHasMeanRow && sameName(column.m_strMeanRowName, id)) {
        column.ComputeMean(text, v);
        type = CUnknownGridCtrl::kMeanRowType;
    } else if (column.m_bHasSDRow && sameName(column.m_strSDRowName, id)) {
        column.ComputeStdDev(text, v);
        type = CUnknownGridCtrl::kSDRowType;
    } else {
        return FALSE;
    }
    if (write && column.m_nTablePos >= 1) {
        // The cell has to exist before a value is put into it, so a result row that is new to this
        // column gets an empty one first.
        if (!column.FindCellAtRow(row))
            m_table.SampleRows().AddColumnCell(column, id, row, QString(), kNoValue);
        value = m_table.Equations().PutCellValue(column, row, column.m_nTablePos, text, v, TRUE);
    } else {
        value = v;
    }
    // The type is set on a plain evaluation too, not only when the value is written.
    m_table.Model().SetSampleType(id, type);
    return TRUE;
}

// Rebuilds each live statistics column's sample list and input values from the table as it stands.
// Saving passes FALSE and so keeps excluded samples among the inputs; the steps after a load pass
// TRUE and drop them.
void CStatisticsRows::RefreshStatisticsInputs(BOOL exclusionAware)
{
    for (const auto& c : m_table.Columns()) {
        if (c->m_bDeleted || c->m_nColumnKind != CUnknownGridCtrl::kindStatisticsCol)
            continue;
        auto* column = dynamic_cast<CEquationColNode*>(c.get());
        if (!column)
            continue;
        QStringList used;
        // The list starts from the samples first chosen, not from the last used ones, so a sample
        // can return. With A, B and C chosen and B deleted, A and C are used; once B is restored,
        // all three are again.
        for (const QString& id : column->m_initialUsedSamples)
            if (m_table.Model().GetRowPosBySampleIdName(id) >= 1 &&
                !(exclusionAware && m_table.Model().IsSampleIdSetExcluded(id)))
                used.append(id);
        column->SetUsedSamples(used);
        column->m_storedValues.clear();
        // The inputs come from the column's first operand, so a statistics column must have at
        // least one.
        m_table.Model().GetColumnValues(column->m_operands[0], column->m_storedValues, used);
    }
}

// Deleted columns are searched too, unlike in RefreshStatisticsInputs, so the owner of a deleted
// result row can still be named. The first match wins, and an empty string means that no column
// owns the row.
QString CStatisticsRows::StatisticsColumnOfRow(const QString& rowName) const
{
    for (const auto& c : m_table.Columns()) {
        if (c->m_nColumnKind != CUnknownGridCtrl::kindStatisticsCol)
            continue;
        const auto* column = dynamic_cast<const CEquationColNode*>(c.get());
        if (column &&
            (sameName(column->m_strMeanRowName, rowName) || sameName(column->m_strSDRowName, rowName)))
            return column->m_strName;
    }
    return {};
}

void CStatisticsRows::RemoveStatisticalCols(BOOL undo)
{
    // A row deletion runs this clean-up again; the nested run finds nothing left to do.
    if (m_cleanupDepth > 0)
        return;
    ++m_cleanupDepth;
    try {
        // The columns are gathered before any row goes, because deleting rows can change the state
        // of the columns being walked.
        std::vector<CEquationColNode*> columns;
        for (const auto& c : m_table.Columns())
            if (auto* e = dynamic_cast<CEquationColNode*>(c.get());
                e && !e->m_bDeleted && e->m_nEquationKind == CUnknownGridCtrl::kEquationKindStatistics)
                columns.push_back(e);
        for (CEquationColNode* column : columns) {
            // An earlier pass of this loop may have deleted this column along with a row, so its
            // state is checked again.
            if (column->m_bDeleted)
                continue;
            // One used sample still in the table is enough to keep the result rows. A column with
            // an empty list counts as having none left.
            bool anyLeft = false;
            for (const QString& id : column->m_usedSamples)
                anyLeft = anyLeft || m_table.Model().GetRowPosBySampleIdName(id) >= 1;
            if (anyLeft)
                continue;
            // The SD row stands above the mean row; each is found by its name when it goes.
            const QString names[2] = {column->m_bHasSDRow ? column->m_strSDRowName : QString(),
                                      column->m_bHasMeanRow ? column->m_strMeanRowName : QString()};
            for (const QString& name : names) {
                if (name.isEmpty())
                    continue;
                const short row = m_table.Model().GetRowPosBySampleIdName(name);
                // The row must really show this name before it is deleted; otherwise a position
                // that does not agree with the view would take another sample's row away.
                if (row < 1 || m_table.View().SampleIdAtRow(row).compare(name, Qt::CaseInsensitive) != 0)
                    continue;
                m_table.RowOperations().DeleteTblRows(row, TRUE, undo, 0);
            }
        }
        if (!m_table.Placement().HasStatisticsColumns())
            m_postAnalysis = false;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("UnkCtl: RemoveStatisticalCols()."));
    }
    --m_cleanupDepth;
}

// Finds or creates the row for one result, fills in its type, time and date, computes the value
// through EvaluateStatisticsRow, then locks the row. An existing row is reused, so writing again
// updates it instead of adding a second one.
void CStatisticsRows::writeResultRow(CEquationColNode& column, const QString& name, BOOL mean)
{
    if (!m_table.Grid() || name.isEmpty())
        return;
    // The flag for this kind of row is up for the whole write and is taken down on both ways out
    // below.
    bool& flag = mean ? m_writingMeanRow : m_writingSDRow;
    flag = true;
    if (m_table.Model().GetRowPosBySampleIdName(name) < 1)
        placeResultRow(name);
    // The position is looked up again because placeResultRow reports nothing back; a name still
    // without a row ends the write.
    const short row = m_table.Model().GetRowPosBySampleIdName(name);
    if (row < 1) {
        flag = false;
        return;
    }
    const short typePos = m_table.Model().GetTypeColumnTblPos();
    if (typePos >= 1)
        m_table.SampleRows().KeepRowText(colType, row,
                                         unkString(mean ? IDS_UNK_TYPE_AVERAGE : IDS_UNK_TYPE_STD_DEV));
    m_table.Model().SetSampleType(name, mean ? CUnknownGridCtrl::kMeanRowType : CUnknownGridCtrl::kSDRowType);
    const QLocale locale;
    // A table without a column of the asked type just skips that text.
    auto write = [&](short type, const QString& text) {
        const short pos = m_table.Model().GetLastColumnTblPosOfType(type);
        if (pos >= 1)
            m_table.Grid()->SetValueToGridUpdateCol(ROWCOL(row), ROWCOL(pos), text, kInvalidValue);
    };
    const QDateTime now = TableClockNow();
    write(colTime, locale.toString(now.time(), QLocale::ShortFormat));
    write(colDate, locale.toString(now.date(), QLocale::ShortFormat));
    write(colComments, QString());
    double value = kInvalidValue;
    // This fills the cell only if the column's flag for the row is already set, which
    // WriteResultRows does before it calls here.
    EvaluateStatisticsRow(column, row, value, TRUE);
    if (CColumnNode* ids = m_table.Model().FindColumnByType(colSampleId))
        ids->SetCellReadStatus(name, TRUE);
    m_table.RowOperations().SetForNextSampleToRead(QString());
    m_table.SampleRows().LockOutExistingRowData(row, row, FALSE, TRUE, FALSE);
    if (const short comments = m_table.Model().GetLastColumnTblPosOfType(colComments); comments >= 1)
        if (CColumnNode* c = m_table.Model().FindColumnByTblPos(comments, FALSE))
            m_table.Grid()->MakeCellEditable(c, ROWCOL(row), ROWCOL(comments), FALSE);
    // A result row standing in the entry row is done: the next reading goes below it.
    if (row == m_table.CurrentEntryRow() + 1)
        m_table.RowSequence().FindNextRowToRead(0);
    flag = false;
}

// Tries three places in turn: an empty entry row, an entry row held only by an unread automatic
// ID, and finally a new row.
void CStatisticsRows::placeResultRow(const QString& name)
{
    const short entry = short(m_table.CurrentEntryRow() + 1);
    const QString shown = m_table.View().SampleIdAtRow(entry);
    // The entry row may lie one past the last grid row and then shows no ID either; the row count
    // tells that case from a free row.
    if (shown.isEmpty() && ROWCOL(entry) <= m_table.Grid()->GetRowCount()) {
        m_table.View().SetCellText(entry, 1, name);
        // The name goes through the same path as a typed ID, so the sample is set up by the user
        // entry code and not by the cell text alone.
        m_table.UserEntry().GetUserEdit(entry, 1, name, kInvalidValue);
        return;
    }
    // An automatic ID waiting in the entry row gives its row up; the IDs are numbered again after
    // the result rows. A sample the user named keeps its row.
    if (!shown.isEmpty() && m_table.RowOperations().IsAutoFillSelected() &&
        !m_table.View().HasWavelengthReading(shown) &&
        m_table.SampleRows().GetSampleIDType(entry) == sampleUnknown) {
        m_table.View().SetCellText(entry, 1, name);
        m_table.Model().RenameSampleId(name, shown);
        return;
    }
    m_table.RowSequence().AddSampleIdRow(name);
}

// The low two bits of measurementType choose the rows: 1 writes the SD row, 2 the mean row, 3
// both. SD goes first, which gives the order that RemoveStatisticalCols counts on.
void CStatisticsRows::WriteResultRows(CEquationColNode& column, SHORT measurementType)
{
    const bool repeats = m_table.RepetitionCount() > 1;
    if (repeats)
        m_table.SetAveraging(TRUE);
    if (measurementType & 1) {
        // The flag has to be up before the row is written, since EvaluateStatisticsRow turns down
        // a row whose flag is clear and its value would stay missing.
        column.m_bHasSDRow = 1;
        writeResultRow(column, column.m_strSDRowName, FALSE);
    }
    if (measurementType & 2) {
        column.m_bHasMeanRow = 1;
        writeResultRow(column, column.m_strMeanRowName, TRUE);
    }
    if (repeats)
        m_table.SetAveraging(FALSE);
    // This stays set until RemoveStatisticalCols finds no statistics columns left.
    m_postAnalysis = true;
}

// ---- deletion and restoration hooks ----

void CUnknownSampleRows::DeleteSample(const QString& sampleId)
{
    // The check comes before any change, so an empty ID leaves every column as it was.
    if (sampleId.isEmpty())
        throw CTableError();
    // Statistics columns dealt with in the first pass are remembered so that the second leaves
    // them out; one that keeps its other result row is not marked deleted and would otherwise be
    // met again.
    std::vector<CColumnNode*> handled;
    forEachStatisticsColumnOfRow(
        m_table.Columns(), sampleId, false, [&](CEquationColNode& column, bool mean, bool sd) {
            handled.push_back(&column);
            if (mean)
                column.m_bHasMeanRow = 0;
            if (sd)
                column.m_bHasSDRow = 0;
            // If the mean row goes, the SD row decides whether the column survives, and the other
            // way round. A missing name, the same name or a name without a row counts as not
            // present.
            const QString other = mean ? column.m_strSDRowName : column.m_strMeanRowName;
            const bool otherPresent = !other.isEmpty() && !sameName(other, sampleId) &&
                                      m_table.Model().GetRowPosBySampleIdName(other) >= 1;
            if (!otherPresent) {
                // The column has lost its last result row.
                m_table.Placement().HideColumnByName(column.m_strName);
                if (m_table.EventFlag()) {
                    emit m_table.DeletedStatsColumn(column.m_strName);
                    if (m_table.Grid())
                        m_table.Grid()->Redraw();
                }
            }
            // A sample whose cell is already among the deleted ones is not deleted a second time.
            if (!column.FindDeletedCell(sampleId))
                column.DeleteCell(sampleId);
            if (!otherPresent)
                column.SetDeleted(TRUE);
        });
    for (const auto& c : m_table.Columns()) {
        if (c->m_bDeleted || std::find(handled.begin(), handled.end(), c.get()) != handled.end())
            continue;
        // The same rule holds for the remaining live columns.
        if (!c->FindDeletedCell(sampleId))
            c->DeleteCell(sampleId);
    }
}

// Reverses DeleteSample for a result row: it raises the flag again and, if the column went with
// its last row, brings the column back before the cells.
void CUnknownSampleRows::UnDeleteSample(const QString& sampleId)
{
    if (sampleId.isEmpty())
        throw CTableError();
    // Deleted columns are included here, because a column that lost its last result row could not
    // be found otherwise.
    forEachStatisticsColumnOfRow(m_table.Columns(), sampleId, true,
                                 [&](CEquationColNode& column, bool mean, bool sd) {
                                     if (mean)
                                         column.m_bHasMeanRow = 1;
                                     if (sd)
                                         column.m_bHasSDRow = 1;
                                     if (column.m_bDeleted) {
                                         // The mark is cleared before the column is shown, the
                                         // reverse of DeleteSample, which hides it first and marks
                                         // it last. A column that stayed alive needs neither step
                                         // nor a signal.
                                         column.SetDeleted(FALSE);
                                         m_table.Placement().ShowColumnByName(column.m_strName);
                                         if (m_table.Grid())
                                             m_table.Grid()->Redraw();
                                         if (m_table.EventFlag())
                                             emit m_table.UnDeletedStatsColumn(column.m_strName);
                                     }
                                 });
    // The base class does its part last, when the statistics columns are no longer marked as
    // deleted.
    CTableSampleRows::UnDeleteSample(sampleId);
}

// The empty data-set columns are removed only after the undo state is reset. SaveToStorage comes
// through here too, so a save that checks for completed samples also clears them out.
void CUnknownUndo::ResetUndoState()
{
    CTableUndo::ResetUndoState();
    m_table.Results().RemoveEmptyDataSetColumns();
}

} // namespace UnknownGrid
