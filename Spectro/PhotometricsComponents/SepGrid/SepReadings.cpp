// Readings from the instrument into the validation samples' rows (each sample's repeats closed by
// its average row), and the close of the set.
#include "Spectro/PhotometricsComponents/SepGrid/SepReadings.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TextColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"

namespace SepGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

CSepReadings::CSepReadings(CSepGridCtrl& table) : CTitledUserEntry(table), m_table(table) {}

void CSepReadings::AddSampleAtRow(const QString& name, short row)
{
    m_table.TitledRows().PlaceSampleRow(name, row, sampleValidation, false);
}

// The sample's row must exist already, as an unknown ID is refused. After the checks the path
// splits: with repeats EnterRepeatReading chooses the row and sampleType is not used; without them
// the reading goes into the sample's own row. Past the checks the answer is 0, also when
// EnterReading gives -1.
LONG CSepReadings::DoAddInstrumentData(const QString& columnName, const QString& sampleId,
                                       const QString& sampleType, const VARIANT& x, const VARIANT& y,
                                       const QString& time, const QString& date)
{
    CWavelengthColNode* column = m_table.Model().FindPlacedWavelengthColumn(columnName);
    const short row = m_table.Model().GetRowPosBySampleIdName(sampleId);
    // Row -1 asks whether the set has its result row at all; once it has, the set is closed and
    // takes no further reading.
    if (!column || row < 1 || !m_table.Grid() || m_table.Sep().IsSepResultRow(row) ||
        m_table.Sep().IsSepResultRow(-1))
        return 1;
    if (m_table.RepetitionCount() > 1) {
        EnterRepeatReading(*column, sampleId, x, y, time, date);
        m_table.SampleIds().UpdateNextSample();
        return 0;
    }
    QString type = CSepGridCtrl::ExpandSampleTypeCode(sampleType);
    if (type.isEmpty())
        type = sepString(IDS_SEP_TYPE_STANDARD);
    if (EnterReading(*column, sampleId, type, x, y, time, date) >= 1) {
        // The entry row only moves forward here: reading row 2 again while row 5 is current keeps
        // 5 for the steps below. UpdateNextSample later sets it from the completed rows.
        m_table.SetCurrentEntryRow(std::max(m_table.CurrentEntryRow(), row));
        // The set is closed before the automatic fill, so that the last sample's reading does not
        // add another sample after the result row.
        m_table.Sep().CloseSetWhenRead();
        if (!m_table.Sep().IsSepResultRow(-1))
            m_table.RowOperations().AutoFillNextSample(sampleId, row, FALSE);
        // This comes after the fill because it takes the next ID from the row below the completed
        // ones, which the fill may just have named.
        m_table.SampleIds().UpdateNextSample();
    }
    return 0;
}

// Works as a small state machine over the table's repeat state. The first reading opens a group
// with a stem and repeat 1, a row complete in all wavelengths is recorded as a repeat, and the
// last repeat adds the average row instead. Several wavelengths mean several calls for the same
// repeat row.
void CSepReadings::EnterRepeatReading(CWavelengthColNode& column, const QString& sampleId, const VARIANT& x,
                                      const VARIANT& y, const QString& time, const QString& date)
{
    // The first reading of a sample keeps its own ID; the further ones get rows named after it.
    QString name = sampleId;
    if (!m_table.CurrentRepeatStem().isEmpty() && !m_table.RepeatNames().isEmpty()) {
        // In an open group the row comes from the stem and the current repeat, not from the
        // sampleId passed in: the host is told to read the sample again under its first ID.
        name = CSepSampleRows::RepeatRowName(m_table.CurrentRepeatStem(), m_table.CurrentRepeat());
        // The row is made only for the first wavelength of a repeat; later wavelengths find it by
        // name. If no empty entry row is available, the reading is dropped before anything
        // changes.
        if (m_table.Model().GetRowPosBySampleIdName(name) < 1) {
            const short row = m_table.SepRows().FindEntryRowForSample(name);
            if (row < 1 || !m_table.View().SampleIdAtRow(row).isEmpty())
                return;
            AddSampleAtRow(name, row);
            m_table.SepRows().CopyConcAndFactorFromRowAbove(row, TRUE);
        }
    } else {
        // No open group: this reading starts one. The base name is kept as the stem, so that the
        // names of the further repeats are built from it.
        m_table.SetCurrentRepeatStem(CTableRepeatState::BaseSampleName(sampleId));
        m_table.SetCurrentRepeat(1);
    }
    const short row = EnterReading(column, name, sepString(IDS_SEP_TYPE_STD_REPEAT), x, y, time, date);
    if (row < 1)
        return;
    m_table.SetCurrentEntryRow(row);
    m_table.RepeatRows().AddRepeatReading(column.m_strName, name);
    if (!m_table.RepeatRows().HasAllWavelengthReadings(row))
        return;
    // Each complete repeat asks the host for a recalibration.
    m_table.SetRecalibrationPending(TRUE);
    // With three repeats, repeats 1 and 2 are recorded and return here; repeat 3 goes on to the
    // average.
    if (m_table.CurrentRepeat() < m_table.RepetitionCount()) {
        m_table.RepeatRows().RecordRepeat(name);
        return;
    }
    m_table.SetAverageDue(TRUE);
    // Every repeat row of the sample follows the Show Repeats setting, not only the last.
    for (const QString& repeat : m_table.RepeatNames())
        m_table.RowOperations().HideOrShowRepeat(repeat);
    // The last repeat did not pass through RecordRepeat above, so its row is handled by name.
    m_table.RowOperations().HideOrShowRepeat(name);
    const QString average = m_table.RepeatRows().AddAvgRow(name);
    if (const short averageRow = m_table.Model().GetRowPosBySampleIdName(average); averageRow >= 1) {
        // The SEP table's own type for the average (the comment is the table's already).
        m_table.SampleRows().KeepRowText(colType, averageRow, sepString(IDS_SEP_TYPE_AVERAGE));
        for (short type : {short(colTime), short(colDate)})
            // The grid's: the average's time and date reach the grid only (the framework's row).
            if (const short pos = m_table.Model().GetLastColumnTblPosOfType(type); pos >= 1)
                m_table.SampleRows().KeepRowText(
                    type, averageRow, m_table.Grid()->GetValueRowCol(ROWCOL(averageRow), ROWCOL(pos)));
        // The stored type is derived from the same text as the cell, so the two agree.
        // ResumeOpenRepeatGroup and the automatic fill recognise a finished sample by this type,
        // not by its text.
        m_table.Model().SetSampleType(average,
                                      m_table.Words().GetSampleTypeFromText(sepString(IDS_SEP_TYPE_AVERAGE)));
    }
    m_table.Sep().CloseSetWhenRead();
}

// The error boundary for storing a reading: a failed allocation or table error is reported and
// becomes -1, the same answer as for a missing row, so callers need only test for a row of at
// least 1. Cells written before the failure are not undone here.
short CSepReadings::EnterReading(CWavelengthColNode& column, const QString& sampleId, const QString& typeText,
                                 const VARIANT& x, const VARIANT& y, const QString& time, const QString& date)
{
    const short row = m_table.Model().GetRowPosBySampleIdName(sampleId);
    if (row < 1)
        return -1;
    try {
        return EnterReadingAt(column, row, sampleId, typeText, x, y, time, date);
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("Table: AddInstrumentEntry()."));
    } catch (const CTableError&) {
        ReportTableFailure(QStringLiteral("Table: AddInstrumentEntry()."));
    }
    return -1;
}

short CSepReadings::EnterReadingAt(CWavelengthColNode& column, short row, const QString& sampleId,
                                   const QString& typeText, const VARIANT& x, const VARIANT& y,
                                   const QString& time, const QString& date)
{
    // The value: a spectrum evaluated as the column is set up, or the plain reading; spectra of
    // unequal length give no reading.
    double value = kInvalidValue;
    // The column's range kind decides which form is accepted: nonzero needs two arrays of doubles,
    // zero needs two plain doubles, of which only y is used. For kind 0, y = 0.523 gives 0.523;
    // any mismatch leaves the value invalid.
    if (column.m_nRangeKind != 0 && x.vt == (VT_ARRAY | VT_R8) && y.vt == (VT_ARRAY | VT_R8)) {
        std::vector<double> xs, ys;
        if (PhotoTbl::VariantToDoubleArray(x, xs) && PhotoTbl::VariantToDoubleArray(y, ys) &&
            xs.size() == ys.size() && !xs.empty()) {
            column.SetSpectrum(ys, xs);
            value = column.Evaluate();
        }
    } else if (column.m_nRangeKind == 0 && x.vt == VT_R8 && y.vt == VT_R8) {
        value = y.dblVal;
    }
    // Every value that fails the check becomes the one marker, because the test further down
    // compares for equality with it.
    if (!isValidValue(value))
        value = kInvalidValue;
    // The columns keep the texts too, so that a saved table reads back as it was shown.
    for (const auto& [type, text] :
         {std::pair{colType, typeText}, std::pair{colTime, time}, std::pair{colDate, date}})
        if (!text.isEmpty())
            m_table.SampleRows().KeepRowText(type, row, text);
    m_table.Model().SetSampleType(sampleId, m_table.Words().GetSampleTypeFromText(typeText));
    m_table.SetHaveMeasurement(TRUE);
    // An invalid reading is still entered: the column and the grid both get the invalid text, and
    // the sample is marked as read for this column just as for a good value.
    if (value == kInvalidValue) {
        column.SetCellValueAtPos(row, InvalidText(), kInvalidValue, nullptr);
        m_table.View().SetCellText(row, column.m_nTablePos, InvalidText());
    } else {
        m_table.Blanks().StoreWavelengthReading(column, row, column.m_nTablePos, value, sampleId, QString());
    }
    m_table.SampleRows().SetSampleReadStatus(sampleId, column.m_strName, TRUE);
    // A read row takes typing only in its own cells (laboratory value, exclude, comments).
    m_table.SampleRows().MakeCellsEditable(sampleId, row);
    m_table.Equations().ComputeForCurve(sampleId, column.m_strName, row, value);
    m_table.SetHasRowData(TRUE);
    m_table.tableModified();
    m_table.Presentation().NotifyPagesChanged();
    return row;
}

void CSepReadings::AfterReading(const QString& sampleId, const QString& columnName, short row, double value)
{
    if (!m_table.Grid() || row < 1)
        return;
    const bool repeats = m_table.RepetitionCount() > 1;
    const bool complete = m_table.RepeatRows().HasAllWavelengthReadings(row);
    // With three repeats this holds only when the row of repeat 3 has all its wavelengths; a
    // complete repeat 2 or a half-read repeat 3 does not make the average due.
    const bool lastRepeatIn = repeats && complete && m_table.CurrentRepeat() == m_table.RepetitionCount();
    if (repeats)
        m_table.SetAverageDue(lastRepeatIn);
    // A repeat's reading reaches the host through its average.
    if (m_table.CurveColumnName().isEmpty() && m_table.EventFlag() && !repeats)
        emit m_table.AddedInstrumentData(m_table.Model().GetSampleIDCurrentTblPos(sampleId), columnName,
                                         value);
    for (const auto& node : m_table.Columns()) {
        auto* equation = dynamic_cast<CEquationColNode*>(node.get());
        if (!equation || equation->m_bDeleted || equation->m_nColumnType != colEquation ||
            equation->m_nTablePos < 1)
            continue;
        // The grid's: the column keeps "*****" for a row whose formula had no operands yet.
        if (!m_table.Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(equation->m_nTablePos)).isEmpty())
            continue;
        // Formulas on repeated wavelengths are not computed in a single repeat's row. The average
        // is then due only if the last repeat is in and the formula's operand cells in this row
        // are filled.
        QStringList operands;
        if (ReadsRepeatedWavelength(*equation, operands)) {
            // Computed on the average row once every repeat is in.
            if (m_table.RepetitionCount() > 1)
                m_table.SetAverageDue(lastRepeatIn && OperandCellsFilled(operands, row));
            continue;
        }
        double computed = kInvalidValue;
        m_table.Equations().DoCustomEquation(*equation, row, computed, TRUE);
        // The grid's: an incomplete formula leaves the cell empty there and "*****" in the column.
        if (m_table.Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(equation->m_nTablePos)).isEmpty())
            continue;
        if (m_table.EventFlag())
            emit m_table.EquationData(m_table.Model().GetSampleIDCurrentTblPos(sampleId), equation->m_strName,
                                      computed, sampleId);
        // With a curve column set, only the equation of that name, ignoring case, sends a curve
        // point, and it sends the text shown in the grid rather than the computed number.
        if (!m_table.CurveColumnName().isEmpty()) {
            if (m_table.CurveColumnName().compare(equation->m_strName, Qt::CaseInsensitive) == 0)
                m_table.Equations().FireCalCurveData(
                    sampleId, equation->m_strName,
                    m_table.Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(equation->m_nTablePos)));
            m_table.tableModified();
            m_table.Presentation().NotifyPagesChanged();
            m_table.SetHasRowData(TRUE);
        }
    }
}

// The list is cleared first, so an empty or unknown formula leaves no operands from an earlier
// equation. One operand column with a repeat count above zero is enough for a yes.
bool CSepReadings::ReadsRepeatedWavelength(const CEquationColNode& equation, QStringList& operands)
{
    operands.clear();
    if (equation.m_strFormula.isEmpty() || equation.m_strFormula == tableString(IDS_UNKNOWN_FORMULA))
        return false;
    CTableEquations::GetEquationOperands(equation.m_strFormula, operands);
    for (const QString& name : std::as_const(operands))
        if (const CWavelengthColNode* w = m_table.Equations().GetWavelengthColumn(name);
            w && w->m_nRepeatCount > 0)
            return true;
    return false;
}

// Only operands that are placed columns can hold the answer back; a name without a column or a
// table position is passed over, and an empty list counts as filled.
bool CSepReadings::OperandCellsFilled(const QStringList& operands, short row) const
{
    for (const QString& name : operands)
        if (const CColumnNode* c = m_table.Model().FindColumnByName(name, FALSE);
            c && c->m_nTablePos >= 1 &&
            m_table.Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(c->m_nTablePos)).isEmpty())
            return false;
    return true;
}

// Rebuilds the repeat state from the rows. With three repeats, an average in row 4 and completed
// rows 5 and 6, the walk back stops at 4, the group starts at 5, and its two rows are fewer than
// three, so it is open. If the average is the last completed row, or three repeats are already
// there, nothing is resumed.
void CSepReadings::ResumeOpenRepeatGroup()
{
    if (m_table.RepetitionCount() < 2 || !m_table.Grid())
        return;
    // The repeats read after the last complete sample (its average row) are the open group.
    const short completed = m_table.SepRows().CountCompletedRows();
    short first = completed;
    while (first >= 1 && m_table.SampleRows().GetSampleIDType(first) != sampleAverage)
        --first;
    ++first;
    if (first > completed || completed - first + 1 >= m_table.RepetitionCount())
        return;
    const QString base = CTableRepeatState::BaseSampleName(m_table.View().SampleIdAtRow(first));
    QStringList names;
    // All rows of the group must share one base name, ignoring case. The check runs through before
    // any state is set, so a mixed group leaves the repeat state as it was.
    for (short row = first; row <= completed; ++row) {
        const QString id = m_table.View().SampleIdAtRow(row);
        if (CTableRepeatState::BaseSampleName(id).compare(base, Qt::CaseInsensitive) != 0 ||
            m_table.SampleRows().GetSampleIDType(row) == sampleAverage)
            return;
        names << id;
    }
    // Repeats the steps EnterRepeatReading takes for live readings: stem, repeat 1, then for each
    // row its wavelength readings followed by RecordRepeat. Deleted and unplaced columns are left
    // out.
    m_table.SetCurrentRepeatStem(base);
    m_table.SetCurrentRepeat(1);
    for (const QString& name : std::as_const(names)) {
        for (const auto& node : m_table.Columns())
            if (!node->m_bDeleted && node->m_nColumnType == colWavelength && node->m_nTablePos >= 1)
                m_table.RepeatRows().AddRepeatReading(node->m_strName, name);
        m_table.RepeatRows().RecordRepeat(name);
    }
    // Must follow the rebuilt state: with a stem and repeat names present, the next sample is the
    // group's first ID instead of the row below.
    m_table.SampleIds().UpdateNextSample();
}

// The received counts are kept in the wavelength columns, apart from the table's repeat state, so
// both are reset here.
void CSepReadings::Reset()
{
    m_table.RepeatRows().ClearRepeatData(FALSE);
    for (const auto& column : m_table.Columns())
        if (auto* w = dynamic_cast<CWavelengthColNode*>(column.get()))
            w->m_nRepeatsReceived = 0;
}

} // namespace SepGrid
