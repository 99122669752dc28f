/*
 * Works out which grid rows belong to a sample of the SEP table and redraws a sample's row from
 * the cells its columns store. Rows are tied to samples by ID: a repeat or average name is cut
 * back to its base name, so deleting and counting agree on what one sample is. The count of
 * completed rows from the top decides both whether a sample is still open and where a new sample's
 * first repeat goes. Placing a reading can add or insert grid rows, so row numbers taken earlier
 * may no longer hold afterwards. A redraw raises at most one event and ends with the SEP.
 */
#include "Spectro/PhotometricsComponents/SepGrid/SepSampleRows.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TextColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"

#include <QSet>

#include <algorithm>
#include <optional>

namespace SepGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

// The base class gets the same table. The reference kept here reaches its SEP parts, so the table
// has to outlive this object.
CSepSampleRows::CSepSampleRows(CSepGridCtrl& table) : CTableSampleRows(table), m_table(table) {}

// Scans to the end of the grid and compares base names without regard to case, so the result is in
// ascending order and takes in repeats and average alike. A start below 1 is raised to 1, since
// row 0 holds the titles. Without a grid the list is empty.
std::vector<short> CSepSampleRows::RowsOfSample(const QString& sampleId, short from) const
{
    std::vector<short> rows;
    if (!m_table.Grid())
        return rows;
    const QString base = CTableRepeatState::BaseSampleName(sampleId);
    for (ROWCOL r = ROWCOL(std::max<short>(from, 1)); r <= m_table.Grid()->GetRowCount(); ++r) {
        const QString id = m_table.View().SampleIdAtRow(int(r));
        if (!id.isEmpty() && CTableRepeatState::BaseSampleName(id).compare(base, Qt::CaseInsensitive) == 0)
            rows.push_back(short(r));
    }
    return rows;
}

// Builds the groups in the order of the listed rows. A group may hold rows that were not listed,
// so a caller has to delete by the groups and not by the list it passed in.
std::vector<CSepSampleRows::DeletionGroup>
CSepSampleRows::DeletionGroups(const std::vector<ROWCOL>& listed) const
{
    std::vector<DeletionGroup> groups;
    // Two listed repeats of one open sample give a single group: the first brings in the whole
    // sample and the second is then found here and skipped.
    const auto taken = [&groups](short r) {
        for (const DeletionGroup& g : groups)
            if (std::find(g.rows.begin(), g.rows.end(), r) != g.rows.end())
                return true;
        return false;
    };
    const auto isListed = [&listed](short r) {
        return r >= 1 && std::find(listed.begin(), listed.end(), ROWCOL(r)) != listed.end();
    };
    for (ROWCOL listedRow : listed) {
        const short r = short(listedRow);
        const QString id = m_table.View().SampleIdAtRow(r);
        if (id.isEmpty() || taken(r))
            continue;
        DeletionGroup group;
        group.anchor = r;
        group.rows = {r};
        // Without repeats, and for the result row, the group stays the single listed row.
        if (m_table.RepetitionCount() >= 2 && !m_table.Sep().IsSepResultRow(r)) {
            const short type = m_table.SampleRows().GetSampleIDType(r);
            if (type == sampleRepeat) {
                const short average =
                    m_table.Model().GetRowPosBySampleIdName(CTableRepeatState::AverageRowName(id));
                if (average >= 1) {
                    // An averaged repeat goes only with its average.
                    if (!isListed(average))
                        m_table.Grid()->SelectRange(TevGrid::CGXRange().SetRows(listedRow), FALSE);
                    // The repeat forms no group of its own even when its average is listed too,
                    // because the average's turn collects it.
                    continue;
                }
                // A sample whose repeats are still open goes whole.
                group.openSample = true;
                group.rows = RowsOfSample(id, 1);
            } else if (type == sampleAverage) {
                group.rows.clear();
                // With 3 repeats and the average in row 8 the search starts at row 5 and keeps
                // rows 5 to 8. The upper bound leaves out rows of the same base name further down.
                for (short before : RowsOfSample(id, short(r - m_table.RepetitionCount())))
                    if (before <= r)
                        group.rows.push_back(before);
            }
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

// Counting stops at the first row that is empty, is a result row or lacks a reading. With rows 1,
// 2 and 4 read and row 3 open the count is 2, so count + 1 is the first row still to be read.
short CSepSampleRows::CountCompletedRows()
{
    // Readings come through the wavelength columns only: a table without one has read nothing,
    // whatever its rows hold (the host's predictions included).
    if (!m_table.Grid() || !HasWavelengthColumn())
        return 0;
    short count = 0;
    for (ROWCOL r = 1; r <= m_table.Grid()->GetRowCount(); ++r) {
        const short row = short(r);
        if (m_table.View().SampleIdAtRow(row).isEmpty() || m_table.Sep().IsSepResultRow(row) ||
            !m_table.RepeatRows().HasAllWavelengthReadings(row))
            break;
        ++count;
    }
    return count;
}

// Counts distinct samples instead of rows. Leaving out a row frees a place only if no other row
// holds the same sample.
BOOL CSepSampleRows::CanAddSampleRowBeside(short ignoredRow)
{
    if (!m_table.Grid() || m_table.Sep().IsSepResultRow(-1))
        return FALSE;
    // The samples the grid lists, each counted once with its repeats and average (the empty entry
    // row counts for nothing).
    QSet<QString> samples;
    for (ROWCOL r = 1; r <= m_table.Grid()->GetRowCount(); ++r) {
        const QString id = m_table.View().SampleIdAtRow(int(r));
        if (id.isEmpty() || short(r) == ignoredRow || m_table.Sep().IsSepResultRow(short(r)))
            continue;
        // Case folding makes "a1" and "A1" one sample, in line with the caseless comparisons
        // elsewhere. Without repeats the full ID counts, so a suffix then makes a sample of its
        // own.
        samples.insert(
            (m_table.RepetitionCount() > 1 ? CTableRepeatState::BaseSampleName(id) : id).toCaseFolded());
    }
    // With 3 repeats a finished sample takes 4 rows, its average included. 6 completed rows leave
    // 6 % 4 = 2, so a sample is open and gets its rows even if the set's size is already reached.
    if (m_table.RepetitionCount() > 1) {
        // A sample whose repeats are still being read keeps the set open for its rows.
        if (CountCompletedRows() % (m_table.RepetitionCount() + 1) != 0)
            return TRUE;
    }
    return samples.size() < m_table.Sep().SampleCount();
}

// A deleted column can still be in the list with its flag set, so the flag is checked along with
// the position in the grid.
bool CSepSampleRows::HasWavelengthColumn() const
{
    for (const auto& node : m_table.Columns())
        if (!node->m_bDeleted && node->m_nColumnType == colWavelength && node->m_nTablePos >= 1)
            return true;
    return false;
}

BOOL CSepSampleRows::WantsEmptyEntryRows(short sampleType) const
{
    if (sampleType == sampleSepResult)
        return FALSE;
    return !(sampleType == -1 && m_table.Sep().IsSepResultRow(-1));
}

// Searching from the bottom passes over the empty entry rows at the end.
short CSepSampleRows::LastTypedRow() const
{
    if (!m_table.Grid())
        return 0;
    for (short row = short(m_table.Grid()->GetRowCount()); row >= 1; --row)
        if (!m_table.View().SampleIdAtRow(row).isEmpty() &&
            m_table.SampleRows().GetSampleIDType(row) != sampleNone)
            return row;
    return 0;
}

QString CSepSampleRows::RepeatRowName(const QString& base, short repeat)
{
    return repeat <= 1 ? base : base + tableString(IDS_REPEAT_SEPARATOR) + QString::number(repeat);
}

// Returns 0 without a grid or an ID. Otherwise it picks the name the row should show and that
// row's place, lets the grid grow to reach it, and inserts a row if another sample is there. It
// does not write the ID itself.
short CSepSampleRows::FindEntryRowForSample(const QString& sampleId)
{
    if (!m_table.Grid() || sampleId.isEmpty())
        return 0;
    const short rows = short(m_table.Grid()->GetRowCount());
    QString expected = sampleId;
    short row = m_table.Model().GetRowPosBySampleIdName(sampleId);
    // Without repeats the sample's own row is used, and an ID not yet in the grid goes to the last
    // row.
    if (m_table.RepetitionCount() < 2) {
        if (row < 1 || row > rows)
            row = rows;
    } else {
        const QString base = CTableRepeatState::BaseSampleName(sampleId);
        const short read =
            m_table.Model().GetRowPosBySampleIdName(RepeatRowName(base, m_table.CurrentRepeat()));
        // The average's turn comes once the last repeat has all its readings. With 3 repeats and
        // the third read in row 3, the average goes to row 4 unless it already has a row.
        if (m_table.CurrentRepeat() == m_table.RepetitionCount() && read >= 1 &&
            m_table.RepeatRows().HasAllWavelengthReadings(read)) {
            expected = CTableRepeatState::AverageRowName(base);
            row = m_table.Model().GetRowPosBySampleIdName(expected);
            if (row < 1)
                row = short(read + 1);
        } else {
            expected = RepeatRowName(base, m_table.CurrentRepeat());
            row = m_table.Model().GetRowPosBySampleIdName(expected);
            if (row < 1) {
                // After the sample's previous repeat, else after the rows read.
                const short previous = m_table.CurrentRepeat() > 1
                                           ? m_table.Model().GetRowPosBySampleIdName(
                                                 RepeatRowName(base, short(m_table.CurrentRepeat() - 1)))
                                           : short(-1);
                // For repeat 2 of a sample whose first repeat is in row 5 this gives row 6, which
                // keeps a sample's rows together. A first repeat has no previous one and goes
                // below the completed rows.
                row = previous >= 1 ? short(previous + 1) : short(CountCompletedRows() + 1);
            }
        }
    }
    if (row < 1)
        row = 1;
    // A row beyond the grid: the entry rows reach it first.
    while (m_table.Grid()->GetRowCount() < ROWCOL(row))
        m_table.Grid()->AddEntryRow();
    const QString shown = m_table.View().SampleIdAtRow(row);
    const bool emptyLastRow = shown.isEmpty() && ROWCOL(row) == m_table.Grid()->GetRowCount();
    // An empty row is taken as it is; only a row showing another ID is moved down. The row numbers
    // from row + 1 on are then renewed, with the row count read after the insertion.
    if (shown.compare(expected, Qt::CaseInsensitive) != 0 && !emptyLastRow && !shown.isEmpty()) {
        m_table.Grid()->InsertRows(ROWCOL(row), 1);
        m_table.Grid()->AddEntryRow();
        m_table.SampleRows().RenumberRows(short(row + 1), short(m_table.Grid()->GetRowCount()),
                                          short(row + 1));
    }
    return row;
}

// Returns TRUE even when there is nothing to copy, so the result does not tell whether a value was
// taken over.
BOOL CSepSampleRows::CopyConcAndFactorFromRowAbove(short row, BOOL editable)
{
    if (!m_table.Grid() || row <= 1)
        return TRUE;
    const QString own = m_table.View().SampleIdAtRow(row);
    auto* laboratory =
        dynamic_cast<CConcColNode*>(m_table.Model().FindColumnByName(sepString(IDS_SEP_LAB_CONC), FALSE));
    if (own.isEmpty() || !laboratory || laboratory->m_nTablePos < 1)
        return TRUE;
    QString above;
    laboratory->GetCellText(short(row - 1), above);
    double value = kInvalidValue;
    // Text that is no number is still copied as text, with the invalid value stored beside it.
    if (!ParseNumber(above, value))
        value = kInvalidValue;
    // The column's cell and the grid are both written, because a later redraw takes its text from
    // the column. A sample without a cell in this column gets one.
    if (CCellData* cell = laboratory->FindCellNoCase(own))
        laboratory->SetCellAt(cell->m_nArrayPos, above, value);
    else
        m_table.SampleRows().AddColumnCell(*laboratory, own, row, above, value);
    m_table.View().SetCellText(row, laboratory->m_nTablePos, above);
    if (editable)
        MakeCellsEditable(own, row);
    return TRUE;
}

// The order of the checks matters: readings are settled first, then plain columns return their
// text, and what is left is computed cells.
QString CSepSampleRows::RefreshedText(CColumnNode& column, short row, bool repeatRow, bool resultRow) const
{
    QString text;
    if (auto* wavelength = dynamic_cast<CWavelengthColNode*>(&column)) {
        // A reading shows corrected by its blank while that blank counts.
        const QString blank = wavelength->GetCellBlankName(m_table.View().SampleIdAtRow(row));
        const bool corrected = !blank.isEmpty() && m_table.Model().IsSampleIdExcludeBitOn(blank) == 0;
        text = wavelength->GetCellTextAtPos(row, corrected ? &blank : nullptr);
    } else {
        column.GetCellText(row, text);
    }
    const bool instrument = m_table.DataAcquireMode() != 0;
    // The kind is looked at for equation and concentration columns only, so an equal number in
    // another column type cannot pass for a predicted concentration.
    const short kind = column.m_nColumnType == colEquation || column.m_nColumnType == colConcentration
                           ? column.m_nColumnKind
                           : -1;
    if (column.m_nColumnType == colWavelength) {
        if (resultRow)
            return QString();
        return text.isEmpty() && instrument ? sepString(IDS_SEP_INVALID) : text;
    }
    const bool difference = column.m_nColumnType == colEquation && kind == CSepGridCtrl::kindDifference;
    const bool computed = column.m_nColumnType == colEquation || kind == CSepGridCtrl::kindPredicted;
    if (!computed)
        return text;
    if (m_table.RepetitionCount() >= 2 && repeatRow)
        return QString();
    // The result row's difference cell is its SEP.
    if (resultRow)
        return difference ? text : QString();
    return text.isEmpty() && instrument ? sepString(IDS_SEP_INVALID) : text;
}

// Does nothing for an empty ID or a sample without a row. The row is found by ID in the model, and
// columns without an active cell for the sample are left alone.
void CSepSampleRows::RefreshSampleRow(const QString& sampleId)
{
    if (sampleId.isEmpty() || !m_table.Grid())
        return;
    const short row = m_table.Model().GetRowPosBySampleIdName(sampleId);
    if (row < 1)
        return;
    // The row is the sample's own: a restored sample is refreshed before its row shows its ID.
    const bool repeatRow = m_table.SampleRows().GetSampleIDTypeOf(sampleId) == sampleRepeat;
    const bool resultRow = sampleId.compare(sepString(IDS_SEP_RESULT_ID), Qt::CaseInsensitive) == 0;
    // A pending curve column that is no wavelength column takes the readings' event itself.
    const CColumnNode* curve = m_table.Model().FindColumnByName(m_table.CurveColumnName(), FALSE);
    const bool readingEvent = !curve || curve->m_nColumnType == colWavelength;
    // The cells' styles first: the exclude mark and the locks of read cells come after them.
    MakeCellsEditable(sampleId, row);
    bool fired = false;
    std::optional<double> differenceValue;
    QString differenceName;
    std::vector<CColumnNode*> readCells;
    for (const auto& node : m_table.Columns()) {
        CColumnNode& column = *node;
        const short pos = column.m_nTablePos;
        if (column.m_bDeleted || pos < 1 || !column.HasActiveCell(sampleId))
            continue;
        // Read cells are collected here and locked after the loop, once their texts are written.
        if (column.GetCellReadStatus(sampleId))
            readCells.push_back(&column);
        if (column.m_nColumnType == colSampleId) {
            m_table.View().SetCellText(row, pos, sampleId);
            continue;
        }
        if (column.m_nColumnType == colExclude) {
            // The sample's exclude state is the one every column keeps.
            const bool excluded = m_table.Model().IsSampleIdExcludeBitOn(sampleId) > 0 ||
                                  m_table.Model().IsSampleIdSetExcluded(sampleId);
            m_table.View().SetCellText(row, pos, excluded ? QStringLiteral("1") : QString());
            m_table.Grid()->SetCellCheckValue(ROWCOL(row), ROWCOL(pos), excluded);
            continue;
        }
        const QString text = RefreshedText(column, row, repeatRow, resultRow);
        m_table.View().SetCellText(row, pos, text);
        double value = kInvalidValue;
        const bool valid = ParseNumber(text, value) && isValidValue(value);
        if (column.m_nColumnType == colWavelength) {
            m_table.SetHaveMeasurement(TRUE);
            if (!fired && valid && !repeatRow && readingEvent && m_table.EventFlag()) {
                fired = true;
                emit m_table.AddedInstrumentData(row, column.m_strName, value);
            }
        } else if (column.m_nColumnType == colEquation &&
                   column.m_nColumnKind == CSepGridCtrl::kindDifference) {
            // The difference is only noted here, since a wavelength column further on may still
            // raise the event.
            differenceValue = valid ? std::optional<double>(value) : std::nullopt;
            differenceName = column.m_strName;
        }
    }
    // Reached with a value when no reading raised the event, as in the result row, whose
    // wavelength cells are empty and whose difference cell is the SEP.
    if (!fired && differenceValue && m_table.EventFlag())
        emit m_table.EquationData(row, differenceName, *differenceValue, sampleId);
    for (CColumnNode* column : readCells)
        m_table.View().MakeCellEditable(*column, row, column->m_nTablePos, TRUE);
    // With repeats a repeat row shows no computed values, so the SEP is left until a row that does
    // is drawn.
    if (!repeatRow)
        m_table.Sep().UpdateSepResult(TRUE);
    m_table.Grid()->Redraw();
}

} // namespace SepGrid
