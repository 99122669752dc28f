// Readings the user types (user entry mode): the value stored and stamped, the repeat rows made
// one after another, the average and statistics rows once a sample's repeats are in, and the
// recomputation when an averaged repeat is edited later.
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

// The configuration item of the GLP switch.
constexpr UINT kCfgGLP = 0x10000002;

} // namespace

// Both early exits leave m_bGLPConfigured as it was, so a missing or unconvertible setting does
// not switch it off.
void CTableUserEntry::ReadGLPSetting()
{
    Platform::Com::Variant value;
    if (!TevOcx::CTevOleControl::CfgGetItem(kCfgGLP, value))
        return;
    Platform::Com::Variant number;
    // Only the low byte of the number counts: 1 gives true, while 0x100 has a low byte of 0 and
    // gives false.
    if (SUCCEEDED(VariantChangeType(&number, &value, 0, VT_I4)))
        m_entryState.m_bGLPConfigured = BYTE(number.lVal & 0xFF) != 0;
}

// The name is cut at the first separator, so a base name that itself contained the separator text
// would be shortened as well. A name without one is its own base.
QString CTableRepeatState::BaseSampleName(const QString& rowName)
{
    const int dash = rowName.indexOf(tableString(IDS_REPEAT_SEPARATOR));
    return dash < 0 ? rowName : rowName.left(dash);
}

// The suffix is compared without regard to letter case, and a name without the separator is not an
// average row, whatever its text.
BOOL CTableRepeatState::IsAverageRowName(const QString& rowName)
{
    const int dash = rowName.indexOf(tableString(IDS_REPEAT_SEPARATOR));
    return dash >= 0 &&
           rowName.mid(dash + 1).compare(tableString(IDS_AVERAGE_SUFFIX), Qt::CaseInsensitive) == 0;
}

// The sample counts as averaged when every undeleted wavelength column says so; a single column
// that does not is enough for FALSE. With no such column the answer is FALSE too, because any is
// never set.
BOOL CTableUserEntry::IsSampleAveraged(const QString& sampleId)
{
    bool any = false;
    for (const auto& c : m_table.Model().Columns()) {
        auto* w = dynamic_cast<CWavelengthColNode*>(c.get());
        if (!w || w->m_bDeleted)
            continue;
        if (!w->GetCellAveraged(sampleId))
            return FALSE;
        any = true;
    }
    return any;
}

// This is the entry point for a typed reading and has three paths. With fewer than two repetitions
// the value is just stored. With repeats, an edit announced by PrepareRepeatEdit or PrepareRowEdit
// only refreshes what depends on it. Otherwise the value is a new repeat: it is stored, and then
// either the next repeat row is made or, once the sample is complete, the average and statistics
// rows are written.
void CTableUserEntry::OnCellEntry(short row, short col, const QString& text, short columnType)
{
    if (m_table.GetTableKind() == tableSep)
        return;
    const QString sample = m_table.View().SampleIdAtRow(row);
    const QString column = columnType == colWavelength ? m_table.Model().GetColNameAtTblPos(col) : QString();
    const QString typeText = m_table.Words().GetNewRowTypeText();
    const QLocale locale = Platform::Locale::userLocale();
    const QDateTime now = TableClockNow();
    const QString time = locale.toString(now.time(), QLocale::ShortFormat);
    const QString date = locale.toString(now.date(), QLocale::ShortFormat);
    if (m_table.RepeatState().GetRepetitionCount() < 2) {
        AddUserEntryData(column, sample, text, typeText, time, date);
        return;
    }
    // m_bEditInProgress and the edit-of-averaged flag are set before the entry arrives and are
    // used up here. They must be cleared before returning, or the next new reading would be taken
    // for an edit.
    if (EntryState().m_bEditInProgress) {
        // A later edit of an averaged sample: its average and statistics rows follow the edit.
        if (m_table.RepeatState().IsEditOfAveraged()) {
            // The averaging flag stays on through the propagation and the recalculation of the
            // equations, and goes off together with the two edit flags.
            m_table.RepeatState().SetAveragingFlag(TRUE);
            if (columnType == colConcentration)
                PropagateConcEdit(sample, col, row, text);
            else if (columnType == colFactor)
                PropagateFactorEdit(sample, col, row, text);
            else
                RecalculateAverageAfterEdit(sample, col, row, text);
        }
        // The equations are recalculated for an edit of a repeat that is not averaged yet as well,
        // although no average row is touched then.
        m_table.Equations().Recalculate();
        EntryState().m_bEditInProgress = FALSE;
        m_table.RepeatState().SetEditOfAveraged(FALSE);
        m_table.RepeatState().SetAveragingFlag(FALSE);
        return;
    }
    // While an average is due, further new readings are not stored.
    if (m_table.RepeatState().IsAverageDue())
        return;
    // The stem has to be settled before the reading is stored, because SetUpRepeatRow later builds
    // the next row's name from it.
    UpdateCurrentStem(sample);
    AddUserEntryData(column, sample, text, typeText, time, date);
    // Both conditions are needed. With three repetitions and two wavelength columns, the first
    // value typed in the third repeat row leaves the row incomplete, so no average is due; the
    // second value completes it and the average is written in the same call.
    if (m_table.RepeatState().GetCurrentRepeat() == m_table.RepeatState().GetRepetitionCount() &&
        m_table.RepeatRows().HasAllWavelengthReadings(row))
        m_table.RepeatState().SetAverageDue(TRUE);
    if (!m_table.RepeatState().IsAverageDue()) {
        // RecordRepeat decides whether this entry calls for another row. When it answers false,
        // for instance, the reading is stored and nothing is inserted.
        if (m_table.RepeatRows().RecordRepeat(sample)) {
            const short next = m_table.RowSequence().InsertRowAfter(sample);
            m_table.RowOperations().HideOrShowRepeat(sample);
            SetUpRepeatRow(next);
            if (m_table.Grid() && next == m_table.Grid()->GetEntryRowCount())
                m_table.Grid()->AcceptRowCountToken(next);
        }
        return;
    }
    // The repeats are hidden or shown before the average row is added. The statistics row depends
    // on the average row's name, so an empty name skips it.
    m_table.RowOperations().HideOrShowRepeat(TRUE, FALSE);
    const QString average = m_table.RepeatRows().AddAvgRow(sample);
    if (!average.isEmpty())
        m_table.RepeatRows().WriteStatisticsRow(average);
}

// Stores one reading and everything that goes with it: type, time, date, exclude mark, repeat
// number, computed columns and the modified flags. OnCellEntry calls it for new readings only;
// edits of existing repeats take another path.
void CTableUserEntry::AddUserEntryData(const QString& columnName, const QString& sampleName,
                                       const QString& valueText, const QString& typeText,
                                       const QString& timeText, const QString& dateText)
{
    try {
        CColumnNode* column = m_table.Model().FindColumnByName(columnName, FALSE);
        const short row = m_table.Model().GetRowPosBySampleIdName(sampleName);
        const short timePos = m_table.Model().GetLastColumnTblPosOfType(colTime);
        const short datePos = m_table.Model().GetLastColumnTblPosOfType(colDate);
        const short typePos = m_table.Model().GetTypeColumnTblPos();
        const short excludePos = m_table.Model().GetLastColumnTblPosOfType(colExclude);
        double value = kInvalidValue;
        ParseNumber(valueText, value);
        // A column that is missing or is not a wavelength column is thrown as std::bad_alloc so
        // that it ends in the same report as a real memory failure.
        if (!column || column->m_nColumnType != colWavelength)
            throw std::bad_alloc();
        // Grid positions count from 1, so a value below 1 means the row or column was not found.
        // If the row or any of the four companion columns is missing, the method returns before it
        // has written anything.
        if (row < 1 || timePos < 1 || datePos < 1 || typePos < 1 || excludePos < 1 || !m_table.Grid())
            return;
        if (!typeText.isEmpty())
            m_table.Grid()->SetCellText(ROWCOL(row), ROWCOL(typePos), typeText);
        // An empty text goes to the exclude cell by the same route as a typed edit, so the
        // subclass's handling of that column runs.
        GetUserEdit(row, excludePos, QString(), kInvalidValue);
        if (!timeText.isEmpty())
            m_table.Grid()->SetValueToGridUpdateCol(ROWCOL(row), ROWCOL(timePos), timeText, kInvalidValue);
        if (!dateText.isEmpty())
            m_table.Grid()->SetValueToGridUpdateCol(ROWCOL(row), ROWCOL(datePos), dateText, kInvalidValue);
        m_table.SetHaveMeasurement(TRUE);
        if (!typeText.isEmpty())
            m_table.Model().SetSampleType(sampleName, m_table.Words().GetSampleTypeFromText(typeText));
        m_table.RepeatRows().AddRepeatReading(columnName, sampleName);
        // The repeat number stays with the reading, so that a later edit finds its group.
        if (m_table.RepeatState().GetRepetitionCount() > 1)
            if (auto* cell = dynamic_cast<CWaveLengthData*>(column->FindCell(sampleName)))
                cell->m_nRepeatPos = m_table.RepeatState().GetCurrentRepeat();
        // The computed columns are updated after the repeat number is in the cell and before the
        // row is made editable and marked as read.
        m_table.Equations().ComputeForCurveAll(sampleName, columnName, row, value);
        m_table.SampleRows().MakeCellsEditable(sampleName, row);
        m_table.SampleRows().SetSampleReadStatus(sampleName, columnName, TRUE);
        if (!typeText.isEmpty())
            m_table.Model().SetSampleType(sampleName, m_table.Words().GetSampleTypeFromText(typeText));
        m_table.RepeatState().SetCurrentEntryRow(row);
        if (row == m_table.Grid()->GetEntryRowCount())
            m_table.Grid()->AcceptRowCountToken(row);
        // Only a table without repeats moves on to the next sample here. Under repeats OnCellEntry
        // inserts the next row itself.
        if (m_table.RepeatState().GetRepetitionCount() < 2)
            m_table.RowOperations().AutoFillNextSample(sampleName, row, FALSE);
        // The host gets the signal only when repeats are off and m_bEventFlag is set; it carries
        // the sample's current table position and the parsed number, not the typed text.
        if (m_table.RepeatState().GetRepetitionCount() < 2 && EntryState().m_bEventFlag)
            emit m_table.AddedInstrumentData(m_table.Model().GetSampleIDCurrentTblPos(sampleName), columnName,
                                             value);
        m_table.SetTableModified(TRUE);
        m_table.SaveState().SetDirtyFlag(TRUE);
        EntryState().m_bTableEmpty = FALSE;
        EntryState().m_bHasRowData = TRUE;
        // The search for the next row comes last, when the read status and the flags already
        // include this reading.
        m_table.RowSequence().FindNextRowToRead(FALSE);
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("Table: AddUserEntryData()."));
    } catch (const CTableError&) {
        ReportTableFailure(QStringLiteral("Table: AddUserEntryData()."));
    }
}

// Keeps the stem of the sample whose repeats are being typed. An empty stem is taken from the
// entry's base name. A stem whose row is gone drops its repeat data and is replaced by the sample
// name as it stands. A stem that is not averaged yet is kept, since its cycle is still running.
void CTableUserEntry::UpdateCurrentStem(const QString& sampleName)
{
    const QString stem = m_table.RepeatState().GetCurrentStem();
    if (stem.isEmpty()) {
        m_table.RepeatState().SetCurrentStem(CTableRepeatState::BaseSampleName(sampleName));
        return;
    }
    if (m_table.Model().GetRowPosBySampleIdName(stem) < 1) {
        m_table.RepeatRows().ClearRepeatData(FALSE);
        m_table.RepeatState().SetCurrentStem(sampleName);
        return;
    }
    if (!IsSampleAveraged(stem) || !m_table.Grid())
        return;
    // The stem's cycle is over: the next untyped row after its average names the next sample.
    const short averageRow = m_table.Model().GetRowPosBySampleIdName(AverageName(stem));
    const short last = m_table.Grid()->GetEntryRowCount();
    // Without an average row, or with nothing below it, there is no next sample to move to and the
    // old stem stays.
    if (averageRow < 1 || averageRow == last)
        return;
    // With the average in row 4 and a last row of 7, rows 5 to 7 are tried in order and the first
    // untyped row with an ID wins.
    for (short row = short(averageRow + 1); row <= last; ++row) {
        if (m_table.SampleRows().GetSampleIDType(row) == sampleNone &&
            !m_table.View().SampleIdAtRow(row).isEmpty()) {
            m_table.RepeatState().SetCurrentStem(m_table.View().SampleIdAtRow(row));
            return;
        }
    }
    // When every row below the average is typed or has no ID, the last row's ID becomes the stem.
    m_table.RepeatState().SetCurrentStem(m_table.View().SampleIdAtRow(last));
}

// Turns a freshly inserted row into the next repeat. The name is the current stem, the separator
// and the current repeat number, so both must be up to date before the call.
void CTableUserEntry::SetUpRepeatRow(short row)
{
    if (!m_table.Grid() || row < 1)
        return;
    // The new repeat inherits its sample type from the row above, which keeps a series of blank
    // repeats blank. Row 1 has nothing above it and uses type 1.
    const short above = row == 1 ? short(1) : m_table.SampleRows().GetSampleIDType(short(row - 1));
    const QString name = m_table.RepeatState().GetCurrentStem() + tableString(IDS_REPEAT_SEPARATOR) +
                         QString::number(m_table.RepeatState().GetCurrentRepeat());
    const QString typeText =
        above == sampleBlankRepeat ? tableString(IDS_BLANK_REPEAT) : m_table.Words().GetRepeatTypeText();
    // The name goes into column 1 first, since the calls below address the sample by that name.
    m_table.Grid()->SetValueToGridUpdateCol(ROWCOL(row), 1, name, kInvalidValue);
    if (const short typePos = m_table.Model().GetTypeColumnTblPos(); typePos >= 1)
        m_table.Grid()->SetCellText(ROWCOL(row), ROWCOL(typePos), typeText);
    m_table.Model().SetSampleType(name, above);
    m_table.SampleRows().MakeCellsEditable(name, row);
    if (EntryState().m_nDataAcquireMode == 0)
        m_table.Placement().UpdateColumnCellsForEdit(colWavelength);
    if (const short excludePos = m_table.Model().GetLastColumnTblPosOfType(colExclude); excludePos >= 1)
        GetUserEdit(row, excludePos, QString(), kInvalidValue);
    m_table.RowSequence().UpdateFactorColumnsForRepeats(row);
}

// Prepares the flags that OnCellEntry reads for an edit of one wavelength cell. Only a cell that
// already shows text counts as an edit; an empty one is a new reading, so the answer and
// m_bEditInProgress are both FALSE. The repeat number is recorded as soon as the cell exists, even
// if it is empty.
BOOL CTableUserEntry::PrepareRepeatEdit(short row, short col)
{
    BOOL result = FALSE;
    auto* column = dynamic_cast<CWavelengthColNode*>(m_table.Model().FindColumnByTblPos(col, FALSE));
    const QString sample = m_table.View().SampleIdAtRow(row);
    if (column && column->FindCell(sample)) {
        m_table.RepeatState().SetEditedRepeat(column->GetCellRepeatPos(sample));
        if (m_table.Grid() && !m_table.Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(col)).isEmpty()) {
            m_table.RepeatState().SetEditOfAveraged(column->GetCellAveraged(sample) != 0);
            result = TRUE;
        }
    }
    EntryState().m_bEditInProgress = result;
    return result;
}

// The counterpart of PrepareRepeatEdit for a whole row. Both flags start as TRUE and are taken
// back: an empty wavelength cell means the row is still being read, so neither holds.
BOOL CTableUserEntry::PrepareRowEdit(short row)
{
    EntryState().m_bEditInProgress = TRUE;
    m_table.RepeatState().SetEditOfAveraged(TRUE);
    const QString sample = m_table.View().SampleIdAtRow(row);
    for (const auto& c : m_table.Model().Columns()) {
        auto* w = dynamic_cast<CWavelengthColNode*>(c.get());
        if (!w || w->m_bDeleted)
            continue;
        if (!m_table.Grid() ||
            m_table.Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(w->m_nTablePos)).isEmpty()) {
            EntryState().m_bEditInProgress = FALSE;
            m_table.RepeatState().SetEditOfAveraged(FALSE);
            return FALSE;
        }
        // One column that is not averaged settles that the sample is not averaged, but the row
        // still counts as being edited. The columns after it are not examined.
        if (!w->GetCellAveraged(sample)) {
            m_table.RepeatState().SetEditOfAveraged(FALSE);
            break;
        }
    }
    return EntryState().m_bEditInProgress;
}

// Answers whether the row holds repeat number 1, judged by the first wavelength column found.
// Without repeats, or without such a column, the answer is FALSE.
BOOL CTableUserEntry::IsSingleRepeatRow(short row)
{
    if (m_table.RepeatState().GetRepetitionCount() <= 1)
        return FALSE;
    auto* first = dynamic_cast<CWavelengthColNode*>(m_table.Model().FindColumnByType(colWavelength));
    return first && first->GetCellRepeatPos(m_table.View().SampleIdAtRow(row)) == 1;
}

// Finds the group by position, not by name: the edited row's repeat number leads back to the first
// repeat, and the average row lies one full set of repeats below it. With row 5 edited as repeat 2
// of 3, the first repeat is row 4, the average row 7 and the statistics row 8. This relies on the
// repeats, the average and the statistics standing in consecutive rows.
void CTableUserEntry::RecalculateAverageAfterEdit(const QString& sampleName, short col, short editedRow,
                                                  const QString&)
{
    auto* column = dynamic_cast<CWavelengthColNode*>(m_table.Model().FindColumnByTblPos(col, FALSE));
    if (!column || !m_table.Grid())
        return;
    const short d = column->GetCellRepeatPos(sampleName);
    const short first = short(editedRow - d + 1);
    const short averageRow = short(first + m_table.RepeatState().GetRepetitionCount());
    std::vector<double> values;
    const double sum = m_table.RepeatRows().CollectRepeatValues(
        *column, CTableRepeatState::BaseSampleName(sampleName), first, values);
    // The divisor is the column's own count when it has one; the configured number of repetitions
    // serves only as a fallback. A sum of 9 with a count of 3 gives a mean of 3.
    const int completed =
        column->m_nRepeatCount > 0 ? column->m_nRepeatCount : m_table.RepeatState().GetRepetitionCount();
    // An invalid sum must not be divided, or the result would no longer equal kInvalidValue and
    // would be shown as a number.
    const double mean = sum != kInvalidValue ? sum / completed : kInvalidValue;
    m_table.Grid()->SetValueToGridUpdateCol(
        ROWCOL(averageRow), ROWCOL(col),
        mean == kInvalidValue ? InvalidText() : FormatNumber(mean, EntryState().m_nDigitFormat), mean);
    // The average row's computed cells follow the new mean, even when it is invalid.
    m_table.Equations().ComputeForRow(m_table.View().SampleIdAtRow(averageRow), column->m_strName, averageRow,
                                      mean);
    // A statistics row is rewritten only for the standard deviation and standard error settings,
    // and only when at least one repeat value was collected.
    if (values.empty() || (m_table.RepeatState().GetStatisticsRowSetting() != statsStdDev &&
                           m_table.RepeatState().GetStatisticsRowSetting() != statsStdErr))
        return;
    const double statistic = m_table.RepeatState().GetStatisticsRowSetting() == statsStdDev
                                 ? StandardDeviation(mean, values)
                                 : StandardErrorOfMean(mean, values);
    // An invalid statistic leaves the old text.
    if (statistic != kInvalidValue)
        m_table.Grid()->SetValueToGridUpdateCol(ROWCOL(averageRow + 1), ROWCOL(col),
                                                FormatNumber(statistic, EntryState().m_nDigitFormat),
                                                statistic);
}

// Copies a typed concentration or factor to the other rows of the same sample. The repeat number
// comes from the first wavelength column, because that is where repeat numbers are kept, not from
// the edited column.
void CTableUserEntry::propagateEdit(short col, short editedRow, const QString& valueText)
{
    auto* first = dynamic_cast<CWavelengthColNode*>(m_table.Model().FindColumnByType(colWavelength));
    CColumnNode* column = m_table.Model().FindColumnByTblPos(col, FALSE);
    if (!first || !column || !m_table.Grid())
        return;
    const short d = first->GetCellRepeatPos(m_table.View().SampleIdAtRow(editedRow));
    const short from = short(editedRow - d + 1);
    double value = kInvalidValue;
    ParseNumber(valueText, value);
    // The sample's repeat rows and its average row, where the cell is neither deleted nor read.
    for (short row = from; row <= from + m_table.RepeatState().GetRepetitionCount(); ++row) {
        const QString id = m_table.View().SampleIdAtRow(row);
        if (row == editedRow || id.isEmpty() || column->GetCellReadStatus(id) || !column->FindCell(id))
            continue;
        m_table.Grid()->SetValueToGridUpdateCol(ROWCOL(row), ROWCOL(col), valueText, value);
    }
}

// A concentration matters to the curve, so after the copy the average row's reading in the curve
// column is sent through the equations again. PropagateFactorEdit needs the copy alone.
void CTableUserEntry::PropagateConcEdit(const QString&, short col, short editedRow, const QString& valueText)
{
    propagateEdit(col, editedRow, valueText);
    auto* first = dynamic_cast<CWavelengthColNode*>(m_table.Model().FindColumnByType(colWavelength));
    if (!first || !m_table.Grid())
        return;
    // The average row's curve value goes out again.
    const short d = first->GetCellRepeatPos(m_table.View().SampleIdAtRow(editedRow));
    const short averageRow = short(editedRow - d + 1 + m_table.RepeatState().GetRepetitionCount());
    const short curvePos = m_table.Model().GetColumnTblPos(EntryState().m_strCurveColumnName);
    double curveValue = kInvalidValue;
    // Without a curve column in the grid, the computation is called with kInvalidValue.
    if (curvePos >= 1)
        ParseNumber(m_table.Grid()->GetValueRowCol(ROWCOL(averageRow), ROWCOL(curvePos)), curveValue);
    m_table.Equations().ComputeForRow(m_table.Grid()->GetValueRowCol(ROWCOL(averageRow), 1),
                                      EntryState().m_strCurveColumnName, averageRow, curveValue);
}

void CTableUserEntry::PropagateFactorEdit(const QString&, short col, short editedRow,
                                          const QString& valueText)
{
    propagateEdit(col, editedRow, valueText);
}

// The column's record and the grid's text are set separately and must agree, so both receive the
// invalid text.
void CTableUserEntry::StoreInvalidReading(CWavelengthColNode& column, short row)
{
    column.SetCellValueAtPos(row, InvalidText(), kInvalidValue, nullptr);
    m_table.View().SetCellText(row, column.m_nTablePos, InvalidText());
}

// The blank value is filed under the cell's array position, which need not be its grid row. A
// sample without a cell in this column is passed over.
void CTableUserEntry::KeepBlankReading(CWavelengthColNode& column, const QString& sampleId, double value)
{
    if (CCellData* cell = column.FindCell(sampleId))
        column.SetBlankCellValue(cell->m_nArrayPos, FormatNumber(value, EntryState().m_nDigitFormat), value);
}

} // namespace PhotoTbl
