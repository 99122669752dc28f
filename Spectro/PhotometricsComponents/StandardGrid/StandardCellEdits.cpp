/*
 * Stores accepted cell edits of the standards table and passes on their consequences. Store picks
 * a handler by column type; most handlers look up the row's sample, honour deleted or locked
 * cells, write the column's cell, then the grid, and mark the table modified. Old texts and values
 * are read before the write, because history lines and the decision to copy to repeat rows compare
 * old with new. Concentration and factor edits share m_copyingToRepeats, which stops an edit made
 * by such a copy from starting another one.
 */
#include "Spectro/PhotometricsComponents/StandardGrid/StandardCellEdits.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ExcludeColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TextColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"

#include <QScopedValueRollback>

namespace StandardGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

CStandardCellEdits::CStandardCellEdits(CStandardGridCtrl& table)
    : CTitledUserEntry(table), m_table(table), m_readings(table)
{
}

// For the numeric kinds, the handler passed to storeTyped also fixes the column class, which the
// compiler deduces from the handler's first parameter. A new handler therefore needs no separate
// cast here.
void CStandardCellEdits::Store(CColumnNode& column, short row, const QString& text)
{
    switch (column.m_nColumnType) {
    case colType:
    case colDate:
    case colTime:
    case colComments:
        storeText(column, row, text);
        break;
    case colExclude:
        storeExclude(column, row, text);
        break;
    case colConcentration:
        storeTyped(column, row, text, &CStandardCellEdits::storeConc);
        break;
    case colFactor:
        storeTyped(column, row, text, &CStandardCellEdits::storeFactor);
        break;
    case colWavelength:
        // A typed reading is stored in acquisition mode 0. In other modes the text is dropped and
        // just the property notice goes out.
        if (m_table.DataAcquireMode() == 0) {
            storeTyped(column, row, text, &CStandardCellEdits::storeReading);
            break;
        }
        emit m_table.BoundPropertyChanged(DISPID_STD_DEFAULTSAMPLEIDNAME);
        break;
    case colEquation:
        storeTyped(column, row, text, &CStandardCellEdits::storeEquation);
        break;
    default:
        emit m_table.BoundPropertyChanged(DISPID_STD_DEFAULTSAMPLEIDNAME);
        break;
    }
}

// The row's type decides when it is already set. Otherwise the name is tested, ignoring case: if
// the separator is "-" and the suffix "SD", then "S1-sd" counts. With statistics switched off the
// name alone proves nothing, as a sample may simply be called that.
bool CStandardCellEdits::IsStatisticsRow(const QString& sampleId, short row) const
{
    const short type = m_table.SampleRows().GetSampleIDType(row);
    if (type == sampleStdDev || type == sampleStdErr)
        return true;
    if (m_table.StatisticsRowSetting() == statsNone || !sampleId.contains(tableString(IDS_REPEAT_SEPARATOR)))
        return false;
    const QString suffix = sampleId.section(tableString(IDS_REPEAT_SEPARATOR), 1);
    return suffix.compare(tableString(IDS_SD_SUFFIX), Qt::CaseInsensitive) == 0 ||
           suffix.compare(tableString(IDS_SEM_SUFFIX), Qt::CaseInsensitive) == 0;
}

void CStandardCellEdits::ClearStatisticsFactor(CFactorColNode& factor, const QString& sampleId, short row)
{
    if (const CCellData* kept = factor.FindCell(sampleId))
        if (CFactorData* cell = factor.NumberCellAt(kept->m_nArrayPos)) {
            cell->m_dValue = kInvalidValue;
            cell->m_strText.clear();
        }
    m_table.View().SetCellText(row, factor.m_nTablePos, QString());
}

template <class Column>
void CStandardCellEdits::storeTyped(CColumnNode& column, short row, const QString& text,
                                    void (CStandardCellEdits::*store)(Column&, const QString&, short,
                                                                      const QString&))
{
    const QString sample = m_table.View().SampleIdAtRow(row);
    // A row without a sample ID, or a column object that is not of the handler's class, makes the
    // edit a silent no-op. Handlers can thus rely on a non-empty sample.
    if (auto* typed = dynamic_cast<Column*>(&column); typed && !sample.isEmpty())
        (this->*store)(*typed, sample, row, text);
}

void CStandardCellEdits::resendCurvePoint(const QString& sample, short row)
{
    // The curve's point of a read standard carries its concentration: the host takes it again.
    const QString curve = m_table.CurveColumnName();
    const CColumnNode* column = curve.isEmpty() ? nullptr : m_table.Model().FindColumnByName(curve, FALSE);
    if (!column || column->m_nTablePos < 1 || !m_table.Grid())
        return;
    const QString reading = m_table.Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(column->m_nTablePos));
    // The reading sent is the text the grid shows for the curve column in this row. A row not read
    // yet has nothing to send, and blanks are not points of the curve.
    if (!reading.isEmpty() && !m_table.Equations().IsBlankRow(row))
        m_table.Equations().FireCalCurveData(sample, curve, reading);
}

// TRUE means the edit is finished: the cell is deleted or locked and its stored text has been put
// back over the typed one. FALSE also covers a sample without a cell, so the caller can go on and
// create it.
bool CStandardCellEdits::keepsStoredText(CColumnNode& column, const QString& sample, short row)
{
    CCellData* cell = column.FindCell(sample);
    if (!cell || !(cell->m_bDeleted || column.GetCellReadStatus(sample)))
        return false;
    // The grid shows what the column holds, not what was typed.
    QString stored;
    column.GetCellText(row, stored);
    m_table.View().SetCellText(row, column.m_nTablePos, stored);
    return true;
}

void CStandardCellEdits::storeText(CColumnNode& column, short row, const QString& text)
{
    const QString sample = m_table.View().SampleIdAtRow(row);
    if (sample.isEmpty() || keepsStoredText(column, sample, row))
        return;
    if (auto* cell = dynamic_cast<CTextCellBase*>(column.FindCell(sample)))
        cell->m_strText = text;
    else
        m_table.SampleRows().AddColumnCell(column, sample, row, text, kNoValue);
    m_table.tableModified();
}

void CStandardCellEdits::storeExclude(CColumnNode& column, short row, const QString& text)
{
    const QString sample = m_table.View().SampleIdAtRow(row);
    if (sample.isEmpty())
        return;
    // An empty text and "0" both mean "not excluded"; any other text, such as "1", excludes the
    // row.
    const BOOL excluded = !text.isEmpty() && text != QLatin1String("0");
    if (const CCellData* cell = column.FindCell(sample);
        cell && (cell->m_bDeleted || column.GetCellReadStatus(sample))) {
        // A locked mark is redrawn from the model's exclusion bit, which the refused edit has not
        // touched.
        m_table.View().SetExcludeCell(row, column.m_nTablePos,
                                      m_table.Model().IsSampleIdExcludeBitOn(sample) == 1);
        return;
    }
    auto* marks = dynamic_cast<CExcludeColNode*>(&column);
    const CCellData* cell = column.FindCell(sample);
    if (!marks || !cell)
        return;
    // The old mark has to be read before it is set or cleared. An edit that leaves it the same
    // ends below, so the host gets no repeated exclusion and blanks are not recomputed for
    // nothing.
    const bool was = marks->GetRowExcluded(cell->m_nArrayPos) == 1;
    if (excluded)
        marks->SetRowExcluded(cell->m_nArrayPos);
    else
        marks->ClearRowExcluded(cell->m_nArrayPos);
    if (was == (excluded != FALSE))
        return;
    // The order matters: the model learns of the exclusion first, a blank's standards are then
    // recomputed, and the host is told last, when the readings already reflect it.
    m_table.Model().SetSampleExcluded(sample, excluded);
    // A blank's exclusion changes the readings of the standards it corrects.
    if (m_table.Equations().IsBlankRow(row))
        m_table.BlankCorrections().RecomputeSampleReadings(sample, excluded, TRUE);
    m_table.Equations().SendExcludedSampleIDToClient(sample, excluded);
    m_table.tableModified();
}

void CStandardCellEdits::storeEquation(CEquationColNode& equation, const QString& sample, short row,
                                       const QString& text)
{
    double value = kInvalidValue;
    ParseNumber(text, value);
    CCellData* cell = equation.FindCell(sample);
    // Equation texts are stored as they come, without the reformatting or the refusal that typed
    // concentrations go through. A deleted cell keeps its content.
    if (!cell)
        m_table.SampleRows().AddColumnCell(equation, sample, row, text, value);
    else if (!cell->m_bDeleted)
        equation.SetCellValue(cell->m_nArrayPos, text, value);
    m_table.tableModified();
}

// An empty text is accepted and gives an empty shown text with kInvalidValue, which is how a cell
// is emptied. Otherwise the text is reformatted but the value keeps the typed precision: with a
// two-decimal format, "1.256" is shown as "1.26" while the value stays 1.256.
bool CStandardCellEdits::parseEdit(const QString& text, QString& shown, double& value) const
{
    value = kInvalidValue;
    if (!text.isEmpty() && !ParseNumber(text, value))
        return false;
    shown = text.isEmpty() ? text : FormatNumber(value, m_table.DigitFormat());
    return true;
}

// Call this before storing anything, because "before" is read from the column's cell and would
// otherwise return the new text.
bool CStandardCellEdits::parseCellEdit(CColumnNode& column, short row, const QString& text, QString& shown,
                                       double& value, QString& before) const
{
    if (!parseEdit(text, shown, value))
        return false;
    column.GetCellText(row, before);
    return true;
}

void CStandardCellEdits::copyToRepeatRows(short col, short row, const QString& shown, bool concentration)
{
    // The repeat rows take the value through this same edit; they copy nothing further.
    if (m_copyingToRepeats || m_table.RepetitionCount() < 2 ||
        !m_table.RepeatRows().HasAllWavelengthReadings(row))
        return;
    // Set for the duration of the copy and restored on leaving, also by an exception; a flag left
    // set would stop later edits from reaching their repeats.
    const QScopedValueRollback<bool> copying(m_copyingToRepeats, true);
    const QString sample = m_table.View().SampleIdAtRow(row);
    if (concentration)
        m_table.UserEntry().PropagateConcEdit(sample, col, row, shown);
    else
        m_table.UserEntry().PropagateFactorEdit(sample, col, row, shown);
}

void CStandardCellEdits::storeConc(CConcColNode& conc, const QString& sample, short row, const QString& text)
{
    CCellData* cell = conc.FindCell(sample);
    if (cell && cell->m_bDeleted)
        return;
    // A concentration of a row whose reading is locked stays; the host still takes the point.
    if (cell && keepsStoredText(conc, sample, row)) {
        resendCurvePoint(sample, row);
        return;
    }
    QString shown, before;
    double value = kInvalidValue;
    if (!parseCellEdit(conc, row, text, shown, value, before))
        return;
    // The old value is needed beside the old text because the two are compared for different
    // purposes below.
    double old = kInvalidValue;
    conc.GetValue(row, old);
    if (cell)
        conc.SetCellAt(cell->m_nArrayPos, shown, value);
    else
        m_table.SampleRows().AddColumnCell(conc, sample, row, shown, value);
    m_table.View().SetCellText(row, conc.m_nTablePos, shown);
    m_table.tableModified();
    // History goes by the shown text, copying by the value. With a two-decimal format, typing
    // 1.001 over 1.00 shows no change and writes no history line, yet the values differ and the
    // repeats still get the edit. Filling an empty cell is not logged as a modification either.
    const bool changed = before != shown;
    if (changed && !before.isEmpty())
        m_table.History().SendCellChange(historyModified, false, sample, conc.m_strName, before, shown);
    // "cell" still tells whether the sample had a cell before this edit, so a newly created one is
    // not copied on. When the edit is copied, this row does not send its curve point here.
    if (cell && value != old && m_table.RepetitionCount() > 1 && !m_copyingToRepeats &&
        m_table.RepeatRows().HasAllWavelengthReadings(row)) {
        copyToRepeatRows(conc.m_nTablePos, row, shown, true);
        return;
    }
    resendCurvePoint(sample, row);
}

void CStandardCellEdits::storeFactor(CFactorColNode& factor, const QString& sample, short row,
                                     const QString& text)
{
    CCellData* cell = factor.FindCell(sample);
    // A locked factor keeps its value without a word.
    if (cell && keepsStoredText(factor, sample, row))
        return;
    QString shown, before;
    double value = kInvalidValue;
    if (!parseCellEdit(factor, row, text, shown, value, before))
        return;
    const double old = factor.GetFactorValue(sample);
    if (cell)
        factor.SetCellAt(cell->m_nArrayPos, shown, value);
    else
        m_table.SampleRows().AddColumnCell(factor, sample, row, shown, value);
    m_table.View().SetCellText(row, factor.m_nTablePos, shown);
    // The value is stored first so that a missing cell gets created, and is then emptied again.
    // Returning here keeps statistics rows out of the history, the copying and the signal.
    if (IsStatisticsRow(sample, row)) {
        ClearStatisticsFactor(factor, sample, row);
        return;
    }
    // An unchanged shown text ends the edit here even if the value differs slightly, unlike a
    // concentration, whose copying goes by value.
    if (before == shown)
        return;
    if (!before.isEmpty())
        m_table.History().SendCellChange(historyModified, false, sample, factor.m_strName, before, shown);
    if (value != old)
        copyToRepeatRows(factor.m_nTablePos, row, shown, false);
    // Sent for the row the user edited and not again for the copies made from it, so one edit
    // gives one signal.
    if (!m_copyingToRepeats)
        emit m_table.ModifiedWgtFactor();
    m_table.tableModified();
}

void CStandardCellEdits::storeReading(CWavelengthColNode& wavelength, const QString& sample, short row,
                                      const QString& text)
{
    QString shown;
    double value = kInvalidValue;
    if (!parseEdit(text, shown, value))
        return;
    // Readings are addressed by row position, not by sample ID as the other edits are.
    const QString before = wavelength.GetCellTextAtPos(row, nullptr);
    wavelength.SetCellValueAtPos(row, shown, value, nullptr);
    m_table.View().SetCellText(row, wavelength.m_nTablePos, shown);
    m_table.tableModified();
    const auto repeats = m_table.RepetitionCount();
    if (!before.isEmpty() && before != shown) {
        m_table.History().SendCellChange(historyModified, false, sample, wavelength.m_strName, before, shown);
        // Replacing a reading affects the computed columns at once when there are no repeats. A
        // first reading in an empty cell does not start a recalculation here.
        if (repeats <= 1)
            m_table.Equations().Recalculate();
    }
    // A typed blank (with repeats: one whose average row is a blank) keeps its value as a blank's.
    bool blank = repeats <= 1 && m_table.Equations().IsBlankRow(row);
    if (repeats > 1) {
        // The average row is found by its name: base name, separator, average suffix. If these are
        // "S1", "-" and "AVG", a reading typed for "S1-2" looks up "S1-AVG". A result below 1
        // means there is no such row, and the reading is then not taken as a blank's.
        const short average = m_table.TitledRows().RowOfSample(CTableRepeatState::BaseSampleName(sample) +
                                                               tableString(IDS_REPEAT_SEPARATOR) +
                                                               tableString(IDS_AVERAGE_SUFFIX));
        blank = average >= 1 && m_table.SampleRows().GetSampleIDType(average) == sampleBlankAverage;
    }
    // Even on a blank row, the value is kept as a blank's only while the automation part reports
    // that blanks are being done.
    if (blank && m_table.Automation().IsDoingBlanks())
        if (const CCellData* cell = wavelength.FindCell(sample))
            wavelength.SetBlankCellValue(cell->m_nArrayPos, shown, value);
}

} // namespace StandardGrid
