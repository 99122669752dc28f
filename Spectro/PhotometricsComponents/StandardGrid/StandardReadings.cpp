/*
 * Takes instrument readings into the standards table. Add is the way in: it checks the column and
 * the sample, then calls enter once for a single reading or lets EnterRepeatReading call it for a
 * repeat. enter works out the value, stores it with its type and times, and updates blanks, curve
 * and pages. Averages and statistics rows are first written to the grid, and the two keep methods
 * then copy them into the columns, so those must run after the grid is filled.
 */
#include "Spectro/PhotometricsComponents/StandardGrid/StandardReadings.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/VariantArrays.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridStrings.h"

namespace StandardGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

// Returns 1 if the column, the sample's row or the grid is missing, otherwise 0. A 0 says that the
// target was found, not that the reading held a valid value.
LONG CStandardReadings::Add(const QString& column, const QString& sampleId, const QString& sampleType,
                            const VARIANT& x, const VARIANT& y, const QString& time, const QString& date)
{
    // An unknown column or sample changes nothing.
    if (!m_table.Model().FindPlacedWavelengthColumn(column) ||
        m_table.TitledRows().RowOfSample(sampleId) < 1 || !m_table.Grid())
        return 1;
    const QString typeText = m_table.ExpandSampleTypeCode(sampleType);
    const bool blankKey = typeText == stdString(IDS_STD_TYPE_BLANK);
    // With fewer than 2 repetitions the reading belongs to the sample's own row. The entry row
    // only moves down: at row 5, a reading for row 3 leaves it at 5 and one for row 6 moves it to
    // 6.
    if (m_table.RepetitionCount() < 2) {
        if (enter(column, sampleId, typeText, x, y, time, date))
            m_table.SetCurrentEntryRow(
                std::max<short>(m_table.CurrentEntryRow(), m_table.TitledRows().RowOfSample(sampleId)));
        return 0;
    }
    // The framework chooses the repeat's name and row and calls back twice: to add a missing row,
    // and to enter the reading there. The result names the average and tells whether it is one of
    // blanks.
    const PhotoTbl::CTitledSampleRows::RepeatAverage repeat = m_table.TitledRows().EnterRepeatReading(
        column, sampleId, stdString(blankKey ? IDS_STD_TYPE_BLANK_REPEAT : IDS_STD_TYPE_STD_REPEAT),
        stdString(IDS_STD_TYPE_BLANK_REPEAT),
        [this](const QString& name, short row) { m_table.CellEdits().AddSampleAtRow(name, row); },
        [&](const QString& name, const QString& type) {
            return enter(column, name, type, x, y, time, date) != FALSE;
        });
    const QString& average = repeat.name;
    const bool blankRepeats = repeat.ofBlanks;
    // No name means there is no average to keep, so the steps below are skipped.
    if (average.isEmpty())
        return 0;
    const short averageRow = m_table.TitledRows().RowOfSample(average);
    keepAverageInColumns(average, averageRow);
    if (averageRow >= 1) {
        // The type cell would otherwise keep the repeat's type that the row took from above.
        m_table.SampleRows().KeepRowText(
            colType, averageRow, stdString(blankRepeats ? IDS_STD_TYPE_BLANK_AVERAGE : IDS_STD_TYPE_AVERAGE));
    }
    if (blankRepeats && averageRow >= 1) {
        // The type is set before the average is kept for corrections, which happens only while
        // blanks are being measured.
        m_table.Model().SetSampleType(average, sampleBlankAverage);
        if (m_table.Automation().IsDoingBlanks())
            m_table.BlankCorrections().KeepBlankAverage(average);
    }
    if (m_table.IsStatisticsRowPending()) {
        // The row must be written to the grid before keepStatisticsRow can read it from there.
        m_table.RepeatRows().WriteStatisticsRow(average);
        keepStatisticsRow(average);
    }
    return 0;
}

// The statistics row is expected directly below the average: for an average in row 4, row 5.
// Relies on Add having checked that there is a grid.
void CStandardReadings::keepStatisticsRow(const QString& average)
{
    const short averageRow = m_table.TitledRows().RowOfSample(average);
    // An average in the last grid row has nothing below it.
    if (averageRow < 1 || ROWCOL(averageRow) >= m_table.Grid()->GetRowCount())
        return;
    const short row = short(averageRow + 1);
    const short type = m_table.SampleRows().GetSampleIDType(row);
    const QString name = m_table.View().SampleIdAtRow(row);
    // The row below may belong to another standard; only a row typed as standard deviation or
    // standard error, with an ID, is taken.
    if ((type != sampleStdDev && type != sampleStdErr) || name.isEmpty())
        return;
    for (const auto& node : m_table.Columns()) {
        auto* column = dynamic_cast<CWavelengthColNode*>(node.get());
        if (!column || column->m_bDeleted || column->m_nTablePos < 1)
            continue;
        // The grid's: the framework writes the statistics row to the grid only; the column takes it.
        const QString shown = m_table.Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(column->m_nTablePos));
        double value = kInvalidValue;
        if (!ParseNumber(shown, value) || !isValidValue(value))
            continue;
        // A cell from an earlier pass is overwritten; a new one is added only when the column has
        // none for this name.
        if (column->FindCell(name))
            column->SetCellValueAtPos(row, shown, value, nullptr);
        else
            m_table.SampleRows().AddColumnCell(*column, name, row, shown, value);
    }
    // Statistics rows weigh nothing: no factor value at all.
    if (auto* factor = dynamic_cast<CFactorColNode*>(m_table.Model().FindColumnByType(colFactor)))
        if (const CCellData* kept = factor->FindCell(name))
            if (CFactorData* cell = factor->NumberCellAt(kept->m_nArrayPos)) {
                // Value and text are cleared together, so the cell neither counts nor shows a
                // factor.
                cell->m_dValue = kInvalidValue;
                cell->m_strText.clear();
            }
}

void CStandardReadings::keepAverageInColumns(const QString& average, short row)
{
    // The mean reaches the grid only; the column keeps it too, so the row can be shown again
    // (after a deletion is undone, say).
    if (row < 1)
        return;
    for (const auto& node : m_table.Columns()) {
        auto* column = dynamic_cast<CWavelengthColNode*>(node.get());
        if (!column || column->m_bDeleted || column->m_nTablePos < 1 || !column->HasActiveCell(average))
            continue;
        // A valid value already in the column stays. Only an invalid one is replaced by the number
        // the grid shows, with the digits shown there: a mean displayed as 0.123 is kept as 0.123.
        const double held = column->GetCellValue(average, nullptr);
        double shown = kInvalidValue;
        if (!isValidValue(held) &&
            ParseNumber(m_table.Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(column->m_nTablePos)), shown) &&
            isValidValue(shown))
            column->SetCellValueAtPos(row, FormatNumber(shown, m_table.DigitFormat()), shown, nullptr);
    }
}

// Stores one reading in one row. FALSE means that the column or row was missing or memory ran out;
// an invalid reading is stored as such and still gives TRUE.
BOOL CStandardReadings::enter(const QString& columnName, const QString& sampleId, const QString& typeText,
                              const VARIANT& x, const VARIANT& y, const QString& time, const QString& date)
{
    try {
        CWavelengthColNode* column = m_table.Model().FindPlacedWavelengthColumn(columnName);
        const short row = m_table.TitledRows().RowOfSample(sampleId);
        if (!column || row < 1)
            return FALSE;
        if (m_table.Model().GetRowPosBySampleIdName(sampleId) < 1)
            m_table.CellEdits().AddSampleAtRow(sampleId,
                                               row); // a row that shows the ID but holds no sample yet

        const bool typeShown = m_table.Model().GetTypeColumnTblPos() >= 1;
        QString type = m_table.Model().TypeTextAtRow(row);
        // A new row's own type yields to the reading's.
        if (type.isEmpty() || !m_table.View().HasWavelengthReading(sampleId))
            type = typeText.isEmpty() ? type : typeText;
        // With repetitions a single blank reading is a repeat, so the text to compare with changes
        // with the repetition count.
        const bool blank = type.compare(stdString(m_table.RepetitionCount() < 2 ? IDS_STD_TYPE_BLANK
                                                                                : IDS_STD_TYPE_BLANK_REPEAT),
                                        Qt::CaseInsensitive) == 0;

        // The value: a spectrum evaluated as the column is set up, or the plain reading.
        double value = kInvalidValue;
        // A column that evaluates spectra takes two arrays, any other column two doubles, of which
        // only y is the value: x = 500.0 and y = 0.42 give 0.42. A form that doesn't suit the
        // column leaves the value invalid.
        const bool evaluatesSpectra = column->m_nRangeKind != 0;
        if (evaluatesSpectra && IsDoubleArray(x) && IsDoubleArray(y)) {
            std::vector<double> xs, ys;
            // Wavelengths and values must pair up; anything else is no reading.
            if (PhotoTbl::VariantToDoubleArray(x, xs) && PhotoTbl::VariantToDoubleArray(y, ys) &&
                xs.size() == ys.size() && !xs.empty()) {
                // The spectrum is handed over first, because Evaluate works on it.
                column->SetSpectrum(ys, xs);
                value = column->Evaluate();
            }
        } else if (!evaluatesSpectra && x.vt == VT_R8 && y.vt == VT_R8) {
            value = y.dblVal;
        }
        // Brings each kind of invalid value to the one marker that the comparison below tests for.
        if (!isValidValue(value))
            value = kInvalidValue;

        // The columns keep the texts too, so that a saved table reads back as it was shown.
        if (typeShown && !type.isEmpty())
            m_table.SampleRows().KeepRowText(colType, row, type);
        m_table.Model().SetSampleType(sampleId, m_table.Words().GetSampleTypeFromText(type));
        if (blank)
            m_table.Blanks().StoreBlankSample(sampleId, row);
        m_table.SampleRows().KeepReadingTimes(row, time, date);
        m_table.SetHaveMeasurement(TRUE);

        if (value == kInvalidValue) {
            m_table.UserEntry().StoreInvalidReading(*column, row);
        } else {
            // While blanks are measured a standard is corrected by the latest blank; a blank is not.
            const QString blankName = blank || !m_table.Automation().IsDoingBlanks()
                                          ? QString()
                                          : m_table.Blanks().BlankManager().GetCurrentBlank();
            // An empty blank name means that no correction applies: the sample is itself a blank,
            // or no blanks are being measured.
            m_table.Blanks().StoreWavelengthReading(*column, row, column->m_nTablePos, value, sampleId,
                                                    blankName);
            if (blank && m_table.Automation().IsDoingBlanks())
                m_table.UserEntry().KeepBlankReading(*column, sampleId, value);
        }
        // A blank is no calibration point.
        if (!blank)
            m_table.Equations().ComputeForCurveAll(sampleId, columnName, row, value);
        // Also set for an invalid reading, and before HasAllWavelengthReadings is asked below, so
        // that this reading is already marked.
        m_table.SampleRows().SetSampleReadStatus(sampleId, columnName, TRUE);
        m_table.Model().SetSampleType(sampleId, m_table.Words().GetSampleTypeFromText(type));
        // Accepting the row and filling in the next sample belong to single readings; with
        // repeats, EnterRepeatReading looks after the rows.
        if (m_table.RepetitionCount() < 2) {
            m_table.Grid()->AcceptRowCountToken(row);
            if (m_table.RowOperations().IsAutoFillSelected() &&
                m_table.RepeatRows().HasAllWavelengthReadings(row))
                m_table.RowOperations().AutoFillNextSample(sampleId, row, FALSE);
        }
        // Announces single readings of standards only; blanks and repeats send no such signal
        // here.
        if (!blank && m_table.RepetitionCount() < 2 && m_table.EventFlag())
            emit m_table.AddedInstrumentData(row, columnName, value);
        // The table is marked as changed and the pages are told only after the reading is stored
        // in full.
        m_table.tableModified();
        m_table.Presentation().NotifyPagesChanged();
        m_table.SetHasRowData(TRUE);
        m_table.EntryRows().UpdateEntryState(FALSE);
        return TRUE;
    } catch (const std::bad_alloc&) {
        // Only a lack of memory is caught and reported here; other exceptions pass on to the
        // caller.
        ReportTableFailure(QStringLiteral("StdCtl: AddInstrumentEntry()."));
    }
    return FALSE;
}

} // namespace StandardGrid
