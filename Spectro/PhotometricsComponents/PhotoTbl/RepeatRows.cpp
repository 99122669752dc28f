// The rows of a sample's repeat readings: the average row written after the last repeat, the SD
// or SEM row after it, the count of the instrument's repeat readings and the reset of the repeat
// state once a sample's cycle is over.
#include "Platform/Locale/Locale.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableClock.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"

#include <QDate>
#include <QTime>

#include <new>

namespace PhotoTbl {

using TevGrid::ROWCOL;

namespace {

// The sample type of a blank's average row.

QString nowTime()
{
    // The time comes from TableClockNow and not from the system clock directly, so rows follow the
    // same clock as its other users. The short format depends on the user's locale, which makes
    // this a text for display: the same moment reads differently under another locale.
    return Platform::Locale::userLocale().toString(TableClockNow().time(), QLocale::ShortFormat);
}

QString nowDate()
{
    return Platform::Locale::userLocale().toString(TableClockNow().date(), QLocale::ShortFormat);
}

} // namespace

// Writes to the last column of the given type. A table without such a column, or without a grid,
// is skipped silently, so callers can write optional columns such as time or comments without
// testing for them first. kInvalidValue goes along as the number because these cells carry text
// only.
void CTableRepeatRows::writeRowCell(short row, short type, const QString& text)
{
    const short pos = m_table.Model().GetLastColumnTblPosOfType(type);
    if (m_table.Grid() && pos >= 1)
        m_table.Grid()->SetValueToGridUpdateCol(ROWCOL(row), ROWCOL(pos), text, kInvalidValue);
}

// Returns the value to average and puts the uncorrected reading in raw, which is filled on each
// path. The two flags are only ever raised here, never lowered, so the caller must start them at
// false. AddAvgRow uses a fresh blankApplied for each repeat but one averagingBlanks for the whole
// column.
double CTableRepeatRows::repeatValue(CWavelengthColNode& column, const QString& repeatName,
                                     const QString& rowName, double& raw, bool& blankApplied,
                                     bool& averagingBlanks)
{
    raw = column.GetCellValue(repeatName, nullptr);
    if (!(m_table.Automation().IsDoingBlanks() && m_table.Equations().IsBlankActive()))
        return raw;
    // A pending blank is averaged as it was read; other readings with their blank applied.
    if (m_table.Blanks().BlankManager().IsPendingBlank(&rowName)) {
        // The test uses rowName, the average or statistics row being written, and not the repeat.
        // One pending blank thus switches all its repeats to raw values.
        averagingBlanks = true;
        return raw;
    }
    // The blank is looked up per repeat, so repeats of one sample may have been read against
    // different blanks. Without a blank, or with an excluded one, the raw reading stands.
    const QString blank = column.GetCellBlankName(repeatName);
    if (blank.isEmpty() || m_table.Blanks().IsBlankExcluded(blank))
        return raw;
    blankApplied = true;
    return column.GetCellValue(repeatName, &blank);
}

// Reads m_nRepetitionCount neighbouring rows starting at first, so the repeats must stand together
// in the table: first 4 with a count of 3 reads rows 4, 5 and 6. Returns the sum, or kInvalidValue
// if one reading was invalid, and appends the readings, invalid ones included, to values.
double CTableRepeatRows::CollectRepeatValues(CWavelengthColNode& column, const QString& baseSample,
                                             short first, std::vector<double>& values)
{
    // Readings are corrected only where the sample was read against a blank.
    const bool blankRules =
        m_table.Equations().IsBlankActive() && !column.GetCellBlankName(baseSample).isEmpty();
    const bool pendingBlank = blankRules && m_table.Blanks().BlankManager().IsPendingBlank(&baseSample);
    double sum = 0.0;
    for (short row = first; row < first + RepeatState().m_nRepetitionCount; ++row) {
        const QString id = m_table.View().SampleIdAtRow(row);
        double value = column.GetCellValue(id, nullptr);
        if (blankRules && !pendingBlank) {
            const QString blank = column.GetCellBlankName(id);
            if (!blank.isEmpty() && !m_table.Blanks().IsBlankExcluded(blank))
                value = column.GetCellValue(id, &blank);
        }
        // The invalid mark is sticky. With readings 0.2, invalid, 0.3 the sum goes 0.2,
        // kInvalidValue, kInvalidValue; without the outer test the third reading would be added to
        // the mark itself.
        if (sum != kInvalidValue)
            sum = isValidValue(value) ? sum + value : kInvalidValue;
        // A pending blank leaves values empty, which RecalculateRawStatistics takes as the sign to
        // stop.
        if (!pendingBlank)
            values.push_back(value);
    }
    return sum;
}

// Recomputes the SD or SEM shown in an existing statistics row from the readings in the table, not
// from the repeat state's stored names and means. That lets it work after ClearRepeatData has
// emptied those lists. It changes the grid text only.
void CTableRepeatRows::RecalculateRawStatistics(const QString& columnName, const QString& statsRowName,
                                                short gridColumn, short gridRow)
{
    try {
        auto* column = dynamic_cast<CWavelengthColNode*>(m_table.Model().FindColumnByName(columnName, FALSE));
        if (!column || !m_table.Grid())
            return;
        const QString base = CTableRepeatState::BaseSampleName(statsRowName);
        // Steps back from the base sample's row to the first repeat. With the base in row 7 and a
        // repeat position of 3, the first repeat is in row 7 - 3 + 1 = 5.
        const short first =
            short(m_table.Model().GetRowPosBySampleIdName(base) - column->GetCellRepeatPos(base) + 1);
        std::vector<double> values;
        const double sum = CollectRepeatValues(*column, base, first, values);
        if (values.empty())
            return;
        // The count AddRepeatReading stored in the column takes precedence; the table's setting
        // serves a column that has none.
        const int completed =
            column->m_nRepeatCount > 0 ? column->m_nRepeatCount : RepeatState().m_nRepetitionCount;
        const double mean = sum != kInvalidValue ? sum / completed : kInvalidValue;
        double statistic = kInvalidValue;
        if (RepeatState().m_nStatisticsRow == statsStdDev)
            statistic = StandardDeviation(mean, values);
        else if (RepeatState().m_nStatisticsRow == statsStdErr)
            statistic = StandardErrorOfMean(mean, values);
        // An invalid statistic leaves the cell as it was.
        if (statistic != kInvalidValue)
            m_table.Grid()->SetCellText(ROWCOL(gridRow), ROWCOL(gridColumn),
                                        FormatNumber(statistic, m_table.EntryState().GetDigitFormat()));
    } catch (const CTableError&) {
        // Failures end here as a report and are not passed on, so a caller cannot tell a failed
        // recalculation from a skipped one.
        ReportTableFailure(QStringLiteral("Table: RecalculateRawStatistics()."));
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("Table: RecalculateRawStatistics()."));
    }
}

QString CTableRepeatRows::GetAverageComment(int repetitionCount) const
{
    return AverageComment(repetitionCount);
}

// Writes the average row once sampleName has completed the repeats, and returns the new row's
// name, or an empty string on failure. m_strCurrentRepeatSample, m_averagedColumns and the names
// of the earlier repeats must already be in place. Without a statistics row it also closes the
// cycle; otherwise the repeat state is kept for AddStatsRow.
QString CTableRepeatRows::AddAvgRow(const QString& sampleName)
{
    try {
        m_table.EntryState().SetRowEntryFlag(TRUE);
        // Adds the completing reading to the list the loops below walk through. Nothing checks for
        // duplicates, so the name must not be listed yet: a repeat listed twice would be summed
        // twice while the divisor stays m_nRepetitionCount.
        RepeatState().m_repeatNames.append(sampleName);
        const QString name = AverageName(RepeatState().m_strCurrentRepeatSample);
        // The average goes after the reading that completed the sample.
        if (const short last = m_table.Model().GetRowPosBySampleIdName(sampleName); last >= 1)
            RepeatState().m_nCurrentEntryRow = last;
        // The insertion works from m_nCurrentEntryRow, which is why that was set just before. A
        // result below 1 means no row could be had.
        const short row = m_table.RowSequence().InsertRowAfter(name);
        if (row < 1 || !m_table.Grid())
            return {};
        // Marks the row as being filled; ReadyForStatistics and RepeatSequenceOpen both read this
        // flag. It is lowered before the search for the next row to read and again on the failure
        // path, since leaving it set would make the sequence look open.
        RepeatState().m_bAveraging = TRUE;
        m_table.Grid()->SetValueToGridUpdateCol(ROWCOL(row), 1, name, kInvalidValue);
        // The type column keeps the text too, so that a saved table reads back as it was shown.
        m_table.SampleRows().KeepRowText(colType, row, tableString(IDS_TYPE_AVERAGE));
        writeRowCell(row, colExclude, QString());
        writeRowCell(row, colTime, nowTime());
        writeRowCell(row, colDate, nowDate());
        m_table.SampleRows().MakeCellsEditable(name, row);
        m_table.RowSequence().UpdateFactorColumnsForRepeats(row);
        const QString comment = GetAverageComment(RepeatState().m_nRepetitionCount);
        writeRowCell(row, colComments, comment);
        // Kept in the column too, whatever the table's edit handling did with it.
        m_table.SampleRows().KeepRowText(colComments, row, comment);
        // The average of a pending blank gets a type of its own, so it stays distinguishable from
        // a sample's average. The name must exist in the model before its type can be set, so this
        // comes after the row's name is written.
        const short rowType = m_table.Blanks().BlankManager().IsPendingBlank(&name)
                                  ? kBlankAverageType
                                  : m_table.Words().GetSampleTypeFromText(tableString(IDS_TYPE_AVERAGE));
        m_table.Model().SetSampleType(name, rowType);

        // m_means and m_averagedColumns are parallel lists: entry i of one belongs to entry i of
        // the other. The resize fills new slots with kInvalidValue, and a column skipped below
        // keeps its slot, so the later loop still pairs them correctly.
        RepeatState().m_means.resize(size_t(RepeatState().m_averagedColumns.size()), kInvalidValue);
        for (int i = 0; i < RepeatState().m_averagedColumns.size(); ++i) {
            auto* column = dynamic_cast<CWavelengthColNode*>(
                m_table.Model().FindColumnByName(RepeatState().m_averagedColumns[i], FALSE));
            if (!column)
                continue;
            double sum = 0.0;
            double rawSum = 0.0;
            bool averagingBlanks = false;
            bool anyBlankApplied = false;
            for (const QString& repeat : RepeatState().m_repeatNames) {
                double raw = kInvalidValue;
                bool blankApplied = false;
                const double value = repeatValue(*column, repeat, name, raw, blankApplied, averagingBlanks);
                // One invalid reading makes the sum invalid for good.
                if (sum != kInvalidValue)
                    sum = isValidValue(value) ? sum + value : kInvalidValue;
                if (rawSum != kInvalidValue)
                    rawSum = isValidValue(raw) ? rawSum + raw : kInvalidValue;
                anyBlankApplied = anyBlankApplied || blankApplied;
                column->SetCellAveraged(repeat, 1, FALSE);
            }
            // The divisor is at least 1, so a count of 0 cannot divide by zero. Readings 0.30,
            // 0.32 and 0.34 give 0.96 / 3 = 0.32.
            const int count = RepeatState().m_nRepetitionCount > 0 ? RepeatState().m_nRepetitionCount : 1;
            const double mean = sum != kInvalidValue ? sum / count : kInvalidValue;
            RepeatState().m_means[size_t(i)] = mean;
            // A corrected average keeps the raw mean and its blank, so that it is corrected again
            // when the blank changes; the grid shows the corrected mean.
            const bool keepRaw = anyBlankApplied && column->FindCell(name);
            if (keepRaw) {
                // Raw and corrected sums were gathered side by side for this. Raw readings 0.50,
                // 0.52, 0.54 with corrected values 0.40, 0.42, 0.44 store 0.52 in the column and
                // show 0.42 in the grid. The blank's name is taken from the completing reading.
                const double rawMean = rawSum != kInvalidValue ? rawSum / count : kInvalidValue;
                const QString blank = column->GetCellBlankName(sampleName);
                column->SetCellValueAtPos(
                    row, FormatNumber(rawMean, m_table.EntryState().GetDigitFormat()), rawMean,
                    m_table.Blanks().BlankManager().IsPendingBlank(&name) ? nullptr : &blank);
            }
            // The average row's cell gets TRUE, while its repeats were given FALSE in the loop
            // above.
            column->SetCellAveraged(name, 1, TRUE);
            const bool valid = mean != kInvalidValue;
            const QString text =
                valid ? FormatNumber(mean, m_table.EntryState().GetDigitFormat()) : InvalidText();
            // SetCellText changes the displayed text alone, so the raw mean just stored is not
            // replaced by the corrected one. An invalid mean takes the other branch and is written
            // with its invalid text.
            if (keepRaw && valid)
                m_table.Grid()->SetCellText(ROWCOL(row), ROWCOL(column->m_nTablePos), text);
            else
                m_table.Grid()->SetValueToGridUpdateCol(ROWCOL(row), ROWCOL(column->m_nTablePos), text, mean);
            // The signal goes out once per column, and only for a mean that is not built from
            // pending blanks, while events are switched on and the entry rules accept it.
            if (!averagingBlanks && m_table.EntryState().GetEventFlag() &&
                m_table.UserEntry().ReportsAverageReading(mean))
                emit m_table.AddedInstrumentData(short(row), column->m_strName, mean);
            m_table.SampleRows().SetSampleReadStatus(name, column->m_strName, TRUE);
        }
        // Equations run in a second pass, after each averaged column has its mean in the row. A
        // formula using several wavelengths would otherwise be computed while some of them were
        // still missing.
        for (int i = 0; i < RepeatState().m_averagedColumns.size(); ++i)
            m_table.Equations().ComputeForRow(name, RepeatState().m_averagedColumns[i], row,
                                              RepeatState().m_means[size_t(i)]);

        // Set a second time so that the type holds whatever the grid and equation calls in between
        // did to it.
        m_table.Model().SetSampleType(name, rowType);
        RepeatState().m_bAveraging = FALSE;
        m_table.RowSequence().FindNextRowToRead(FALSE);
        // Locking comes first and MakeCellsEditable then reopens the cells that may be edited. In
        // the other order the lock would have the last word.
        m_table.SampleRows().LockOutExistingRowData(row, row, FALSE, FALSE, FALSE);
        m_table.SampleRows().MakeCellsEditable(name, row);

        // Done is the opposite of pending for each statistic. With statsStdDev, SD is pending and
        // not done while SEM is done and not pending; with statsNone neither is pending, and the
        // cycle is finished right below.
        RepeatState().m_bSDPending = RepeatState().m_nStatisticsRow == statsStdDev;
        RepeatState().m_bSEMPending = RepeatState().m_nStatisticsRow == statsStdErr;
        RepeatState().m_bSDDone = !RepeatState().m_bSDPending;
        RepeatState().m_bSEMDone = !RepeatState().m_bSEMPending;
        RepeatState().m_bAverageDue = FALSE;
        if (!RepeatState().m_bSDPending && !RepeatState().m_bSEMPending)
            finishRepeatCycle(name, row, TRUE);
        return name;
    } catch (const CTableError&) {
    } catch (const std::bad_alloc&) {
    }
    // Both exception types fall through to here. The half-filled row stays in the table; only the
    // averaging flag is lowered.
    RepeatState().m_bAveraging = FALSE;
    ReportTableFailure(QStringLiteral("Table: AddAvgRow()."));
    return {};
}

// Ends a sample's cycle when no statistics row follows. The name the repeats are built from is
// kept only with auto fill on and acquire mode 0.
void CTableRepeatRows::finishRepeatCycle(const QString& rowName, short row, BOOL keepRepeat)
{
    // ClearRepeatData sets the repeat number to 1, so it is saved first. With keepRepeat,
    // AutoFillNextSample still sees the number the finished sample reached; only after that call
    // does counting restart at 1.
    const short repeat = RepeatState().m_nCurrentRepeat;
    ClearRepeatData(m_table.RowOperations().IsAutoFillSelected() &&
                    m_table.EntryState().GetDataAcquireMode() == 0);
    if (keepRepeat)
        RepeatState().m_nCurrentRepeat = repeat;
    if (m_table.Grid())
        m_table.Grid()->AcceptRowCountToken(row);
    m_table.RowOperations().AutoFillNextSample(rowName, row, TRUE);
    RepeatState().m_nCurrentRepeat = 1;
}

// Picks the row to write from the table's setting; with statsNone nothing is written.
void CTableRepeatRows::WriteStatisticsRow(const QString& averageRow)
{
    if (RepeatState().m_nStatisticsRow == statsStdDev)
        AddStatsRow(TRUE, averageRow);
    else if (RepeatState().m_nStatisticsRow == statsStdErr)
        AddStatsRow(FALSE, averageRow);
}

// Writes the SD row (isSD TRUE) or SEM row below afterSample and returns its name, or an empty
// string on failure. It needs the repeat names and averaged columns that AddAvgRow left behind, so
// it must run before they are cleared. At the end it closes the cycle itself and does not use
// finishRepeatCycle.
QString CTableRepeatRows::AddStatsRow(BOOL isSD, const QString& afterSample)
{
    try {
        if (!m_table.Grid())
            return {};
        m_table.EntryState().SetRowEntryFlag(TRUE);
        const bool sd = isSD != FALSE;
        const QString name = StatisticsName(RepeatState().m_strCurrentRepeatSample, sd);
        const QString typeText = StatisticsTypeText(sd);
        const short after = m_table.Model().GetRowPosBySampleIdName(afterSample);
        short row = short(after + 1);
        // A row directly below that already bears this name is filled again, so that repeating the
        // step adds no second one. The range tests come first and keep SampleIdAtRow from being
        // asked about a row the grid does not have.
        if (after < 1 || ROWCOL(row) > m_table.Grid()->GetRowCount() ||
            m_table.View().SampleIdAtRow(row) != name) {
            row = m_table.RowSequence().InsertRowAfter(afterSample);
            // The row after the one named, never the named row itself.
            if (row <= after) {
                // With afterSample in row 6 the statistics go to row 7, and a grid of only 6 rows
                // gets one more.
                row = short(after + 1);
                if (ROWCOL(row) > m_table.Grid()->GetRowCount())
                    m_table.Grid()->AddEntryRow();
            }
            m_table.Grid()->SetValueToGridUpdateCol(ROWCOL(row), 1, name, kInvalidValue);
        }
        (sd ? RepeatState().m_bSDDone : RepeatState().m_bSEMDone) = TRUE;
        m_table.SampleRows().KeepRowText(colType, row, typeText);
        writeRowCell(row, colExclude, QString());
        writeRowCell(row, colTime, nowTime());
        writeRowCell(row, colDate, nowDate());
        writeRowCell(row, colConcentration, QString());
        const short rowType = m_table.Words().GetSampleTypeFromText(typeText);
        m_table.Model().SetSampleType(name, rowType);
        m_table.SampleRows().MakeCellsEditable(name, row);
        writeRowCell(row, colComments, StatisticsComment(sd, RepeatState().m_nRepetitionCount));

        RepeatState().m_means.resize(size_t(RepeatState().m_averagedColumns.size()), kInvalidValue);
        std::vector<CWavelengthColNode*> columns;
        for (int i = 0; i < RepeatState().m_averagedColumns.size(); ++i) {
            auto* column = dynamic_cast<CWavelengthColNode*>(
                m_table.Model().FindColumnByName(RepeatState().m_averagedColumns[i], FALSE));
            // Columns that are not found are stored as null, so that the index still matches
            // m_means in the writing loop.
            columns.push_back(column);
            if (!column)
                continue;
            std::vector<double> values;
            double sum = 0.0;
            bool averagingBlanks = false;
            for (const QString& repeat : RepeatState().m_repeatNames) {
                double raw = kInvalidValue;
                bool blankApplied = false;
                const double value = repeatValue(*column, repeat, name, raw, blankApplied, averagingBlanks);
                // An invalid reading is handed on as kInvalidValue but left out of the sum, so it
                // is up to the statistics functions how to treat it. AddAvgRow differs: there one
                // invalid reading makes the whole mean invalid.
                values.push_back(isValidValue(value) ? value : kInvalidValue);
                if (isValidValue(value))
                    sum += value;
            }
            const double mean =
                RepeatState().m_nRepetitionCount > 0 ? sum / RepeatState().m_nRepetitionCount : kInvalidValue;
            RepeatState().m_means[size_t(i)] =
                sd ? StandardDeviation(mean, values) : StandardErrorOfMean(mean, values);
            column->SetCellAveraged(name, 1, FALSE);
        }
        // Writing starts after the statistic of each column has been worked out, so no cell
        // written here can affect the readings used for another column.
        for (size_t i = 0; i < columns.size(); ++i) {
            if (!columns[i])
                continue;
            const double value = RepeatState().m_means[i];
            const QString text = value == kInvalidValue
                                     ? InvalidText()
                                     : FormatNumber(value, m_table.EntryState().GetDigitFormat());
            m_table.Grid()->SetValueToGridUpdateCol(ROWCOL(row), ROWCOL(columns[i]->m_nTablePos), text,
                                                    value);
            m_table.SampleRows().SetSampleReadStatus(name, columns[i]->m_strName, TRUE);
        }

        m_table.Model().SetSampleType(name, rowType);
        RepeatState().m_bSDDone = RepeatState().m_bSEMDone = FALSE;
        m_table.RowSequence().FindNextRowToRead(FALSE);
        m_table.SampleRows().LockOutExistingRowData(row, row, FALSE, FALSE, FALSE);
        m_table.SampleRows().MakeCellsEditable(name, row);
        m_table.Grid()->AcceptRowCountToken(row);
        // The next sample is filled in while the repeat state is still there; it is cleared just
        // below.
        m_table.RowOperations().AutoFillNextSample(name, row, TRUE);
        (sd ? RepeatState().m_bSDPending : RepeatState().m_bSEMPending) = FALSE;
        // Clearing works because the pending flag was lowered just above. Were it still set,
        // ClearRepeatData would return at once and the next sample would inherit these repeats.
        ClearRepeatData(m_table.RowOperations().IsAutoFillSelected() &&
                        m_table.EntryState().GetDataAcquireMode() == 0);
        return name;
    } catch (const CTableError&) {
    } catch (const std::bad_alloc&) {
    }
    ReportTableFailure(QStringLiteral("Table:AddStatsRow()"));
    return {};
}

// Resets the table's repeat state for the next sample, but does nothing while a statistics row is
// pending. Callers that are done with the statistics must therefore lower the pending flag first.
// The counters kept in the wavelength columns are not touched; AddRepeatReading looks after those.
void CTableRepeatRows::ClearRepeatData(BOOL keepStem)
{
    // A statistics row still to come keeps the sample's repeats.
    if (RepeatState().m_nStatisticsRow != statsNone &&
        (RepeatState().m_bSDPending || RepeatState().m_bSEMPending))
        return;
    // Keeping m_strCurrentRepeatSample preserves the name from which the average and statistics
    // rows take theirs.
    if (!keepStem)
        RepeatState().m_strCurrentRepeatSample.clear();
    RepeatState().m_bSDDone = RepeatState().m_bSEMDone = FALSE;
    RepeatState().m_bAveraging = FALSE;
    RepeatState().m_means.clear();
    RepeatState().m_averagedColumns.clear();
    RepeatState().m_repeatNames.clear();
    // Both numbers count from 1, so the first reading of a sample is repeat 1.
    RepeatState().m_nCurrentRepeat = 1;
    RepeatState().m_nSampleSequence = 1;
}

// Counts one reading of a column and returns the mean when the last repeat has arrived, otherwise
// kInvalidValue. That value can thus mean repeats still to come, repeats switched off or an
// invalid mean.
double CTableRepeatRows::AddRepeatReading(const QString& columnName, const QString& sampleName)
{
    auto* column = dynamic_cast<CWavelengthColNode*>(m_table.Model().FindColumnByName(columnName, FALSE));
    // A missing wavelength column is raised as bad_alloc, one of the two types the row writers
    // here catch. A caller outside such a block has to catch it.
    if (!column)
        throw std::bad_alloc();
    // One repetition means there is nothing to average. A count left from an earlier setting is
    // zeroed, so RecalculateRawStatistics does not divide by it.
    if (RepeatState().m_nRepetitionCount <= 1) {
        if (column->m_nRepeatCount > 0)
            column->m_nRepeatCount = 0;
        return kInvalidValue;
    }
    // Each column counts for itself, so wavelengths may arrive in any order. With 3 repetitions
    // the first two calls return kInvalidValue and the third works out the mean.
    ++column->m_nRepeatsReceived;
    column->m_nRepeatCount = RepeatState().m_nRepetitionCount;
    if (column->m_nRepeatsReceived < RepeatState().m_nRepetitionCount)
        return kInvalidValue;
    const short row = m_table.Model().GetRowPosBySampleIdName(sampleName);
    const double mean = row >= 1 ? column->MeanOverRepeats(unsigned(row), nullptr) : kInvalidValue;
    // Mean and column name are added as a pair, which sets up the matching indexes AddAvgRow and
    // AddStatsRow rely on.
    RepeatState().m_means.push_back(mean);
    RepeatState().m_averagedColumns.append(column->m_strName);
    // Zeroed here so that the next sample starts counting anew.
    column->m_nRepeatsReceived = 0;
    return mean;
}

// True only at the last repeat while the average row is being filled; with a statistics row
// chosen, both done flags must be set as well.
BOOL CTableRepeatState::ReadyForStatistics() const
{
    if (m_nCurrentRepeat != m_nRepetitionCount || !m_bAveraging)
        return FALSE;
    return m_nStatisticsRow == statsNone || (m_bSDDone && m_bSEMDone);
}

BOOL CTableRepeatRows::RepeatSequenceOpen()
{
    // Repeat 2 of 3 leaves the sequence open whatever the flags say.
    if (RepeatState().m_nCurrentRepeat != RepeatState().m_nRepetitionCount)
        return TRUE;
    if (RepeatState().m_bAveraging)
        return TRUE;
    // At the last repeat, with averaging over and no statistics row chosen, nothing is left to
    // write.
    if (RepeatState().m_nStatisticsRow == statsNone)
        return FALSE;
    return RepeatState().m_bSDDone && RepeatState().m_bSEMDone;
}

// Tells whether each wavelength column that is not deleted has a text in this row. Only emptiness
// is tested, so an invalid reading shown as text counts as read. A row outside the grid gives
// FALSE; a table without wavelength columns gives TRUE.
BOOL CTableRepeatRows::HasAllWavelengthReadings(short row)
{
    if (!m_table.Grid() || row < 1 || ROWCOL(row) > m_table.Grid()->GetRowCount())
        return FALSE;
    // Mean and standard deviation rows hold computed values, so they count as complete without
    // looking at their cells.
    const short type = m_table.SampleRows().GetSampleIDType(row);
    if (type == sampleStatMean || type == sampleStatStdDev)
        return TRUE;
    for (const auto& c : m_table.Model().Columns())
        if (!c->m_bDeleted && c->m_nColumnType == colWavelength &&
            m_table.Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(c->m_nTablePos)).isEmpty())
            return FALSE;
    return TRUE;
}

// Moves on only when the row is complete, and stops at the repetition count: with 3 repeats the
// number goes 1, 2, 3 and stays there. An unknown sample has no valid row and changes nothing.
void CTableRepeatRows::advanceRepeatNumber(const QString& sampleName)
{
    if (HasAllWavelengthReadings(m_table.Model().GetRowPosBySampleIdName(sampleName)) &&
        RepeatState().m_nCurrentRepeat < RepeatState().m_nRepetitionCount)
        ++RepeatState().m_nCurrentRepeat;
}

// Notes a fully read repeat and returns FALSE, with nothing changed, while a wavelength is still
// missing. The order of m_repeatNames is the order of the repeats.
BOOL CTableRepeatRows::RecordRepeat(const QString& sampleName)
{
    if (!HasAllWavelengthReadings(m_table.Model().GetRowPosBySampleIdName(sampleName)))
        return FALSE;
    // A repeat read again takes its place back; the ones after it start over.
    const qsizetype at = RepeatState().m_repeatNames.indexOf(sampleName);
    if (at >= 0) {
        // List positions start at 0 and repeat numbers at 1. With three names listed, reading the
        // second again gives at = 1: the number becomes 2, the third name is dropped, and
        // advanceRepeatNumber then moves on to 3.
        RepeatState().m_nCurrentRepeat = short(at + 1);
        RepeatState().m_repeatNames.resize(at + 1);
    } else {
        RepeatState().m_repeatNames.append(sampleName);
    }
    advanceRepeatNumber(sampleName);
    return TRUE;
}

} // namespace PhotoTbl
