// The standard error of prediction, its result row and the host's values (AddData).
#include "Spectro/PhotometricsComponents/SepGrid/SepCalculation.h"

#include "Common/TevUtil/IntlDateTime.h"
#include "Platform/Archive/Archive.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableClock.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TextColumns.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace SepGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

namespace {

// The sizes a SEP set can have.
constexpr qint16 kMinSetSize = 2;
// ReadCount holds a stored count to these limits. A count set while the table is in use may fall
// below them: ComputeSep and SamplesDeleted can both leave it at 1.
constexpr qint16 kMaxSetSize = 1000;

} // namespace

// The base class gets the table too; m_table keeps it under its derived type, to reach the SEP
// table's own parts.
CSepCalculation::CSepCalculation(CSepGridCtrl& table) : CTableEquations(table), m_table(table) {}

// ---- the table's equation steps ----

void CSepCalculation::ComputeForCurve(const QString& sampleId, const QString& columnName, short row,
                                      double value)
{
    // Nothing is computed here: the reading is handed on to the table's readings part.
    m_table.Readings().AfterReading(sampleId, columnName, row, value);
}

// The last four texts have no use in this table and are dropped.
BOOL CSepCalculation::SetEquationParams(const QString& column, SHORT type, const QString& formula,
                                        const QString& unmodifiedFormula, const QString&, const QString&,
                                        const QString&, const QString&)
{
    return m_table.SepColumns().SetEquationParams(column, type, formula, unmodifiedFormula);
}

void CSepCalculation::SendExcludedSampleIDToClient(const QString& sampleId, BOOL excluded)
{
    // DBL_MAX fills the signal's number, as an exclusion carries none; StoreConcentration likewise
    // treats DBL_MAX as no number.
    if (m_table.EventFlag())
        emit m_table.ExcludeSampleID(sampleId, DBL_MAX, excluded != FALSE);
}

// ---- the set ----

int CSepCalculation::RowsOfSet() const
{
    const short repeats = m_table.RepetitionCount();
    // With repeats each sample takes its repeat rows and one for the average: 5 samples of 3
    // repeats need 5 * (3 + 1) = 20 rows. A repetition count below 2 adds no average row, so 5
    // samples need 5.
    return repeats >= 2 ? m_nSampleCount * (repeats + 1) : m_nSampleCount;
}

// The meaning of samples depends on wholeSet: for a whole set it is the new count, raised to
// kNewSetSize if lower, otherwise it is the number to take off. Taking off stops at 1 and happens
// only while auto fill is selected: 5 less 2 gives 3, and 2 less 4 gives 1.
void CSepCalculation::SamplesDeleted(int samples, bool wholeSet)
{
    if (wholeSet)
        m_nSampleCount = SHORT(std::max(int(kNewSetSize), samples));
    else if (m_table.RowOperations().IsAutoFillSelected() && m_nSampleCount > 1)
        m_nSampleCount = SHORT(std::max(1, m_nSampleCount - samples));
}

void CSepCalculation::WriteCount(CArchive& ar) const
{
    // Stored as 16 bits, the width ReadCount takes back; the two must change together.
    ar << qint16(m_nSampleCount);
}

// Checks the stored count and parks it in m_nReadCount. The count in use stays as it was until
// ApplyReadCount is called.
void CSepCalculation::ReadCount(CArchive& ar)
{
    qint16 count = 0;
    ar >> count;
    if (count < kMinSetSize || count > kMaxSetSize)
        ar.ThrowError(CArchiveException::badIndex, QStringLiteral("a SEP sample count of %1").arg(count));
    m_nReadCount = count;
}

// Takes over the parked count. A 0 means that none was read and leaves the current count alone;
// clearing it afterwards makes a second call do nothing.
void CSepCalculation::ApplyReadCount()
{
    if (m_nReadCount >= kMinSetSize)
        m_nSampleCount = m_nReadCount;
    m_nReadCount = 0;
}

// ---- the SEP and its result row ----

double CSepCalculation::ComputeSep(CColumnNode& difference)
{
    // The result is the sample standard deviation of the difference column. Differences of 0.1,
    // 0.2 and 0.3 have a mean of 0.2 and squares adding up to 0.02; 0.02 / 2 = 0.01, whose root is
    // 0.1.
    QStringList ids;
    m_table.SampleRows().GetGridSampleIds(ids, FALSE);
    const QString result = sepString(IDS_SEP_RESULT_ID);
    std::vector<double> values;
    for (const QString& id : ids) {
        // The result row must stay out, since it shows the previous SEP in this same column and
        // would feed it back into the next one. Excluded samples are left out as well.
        if (id.isEmpty() || id.compare(result, Qt::CaseInsensitive) == 0 ||
            m_table.Model().IsSampleIdSetExcluded(id))
            continue;
        const short row = m_table.Model().GetRowPosBySampleIdName(id);
        if (row < 1)
            continue;
        const double value = m_table.Equations().GetOperandValue(difference.m_strName, row);
        // A row without a usable difference is passed over, so it lowers n instead of spoiling the
        // sum.
        if (value == kInvalidValue || !std::isfinite(value))
            continue;
        values.push_back(value);
    }
    const size_t n = values.size();
    // A side effect to know about: the set's count becomes the number of differences used, even
    // when a single one is too few for a result. With none, the count stays.
    if (n > 0)
        m_nSampleCount = SHORT(n);
    // The divisor is n - 1, so at least two values are needed.
    if (n < 2 || n > 32768)
        return kInvalidValue;
    double sum = 0.0;
    for (double v : values)
        sum += v;
    const double mean = sum / double(n);
    double ss = 0.0;
    for (double v : values) {
        const double term = (v - mean) * (v - mean);
        // The square of a very large deviation can overflow to infinity; the result is then
        // invalid.
        if (!std::isfinite(term))
            return kInvalidValue;
        ss += term;
    }
    const double quotient = ss / double(n - 1);
    // kInvalidValue doubles as the mark for no result, so a quotient that reaches it cannot be
    // passed off as a number.
    if (!std::isfinite(quotient) || quotient < 0.0 || quotient >= kInvalidValue)
        return kInvalidValue;
    return std::sqrt(quotient);
}

BOOL CSepCalculation::IsSepResultRow(short row) const
{
    if (!m_table.Grid())
        return FALSE;
    // A row of -1 asks about the last row of the grid, which is where AddSepResultRow leaves the
    // result.
    const short at = row == -1 ? short(m_table.Grid()->GetRowCount()) : row;
    return at >= 1 &&
           m_table.View().SampleIdAtRow(at).compare(sepString(IDS_SEP_RESULT_ID), Qt::CaseInsensitive) == 0;
}

// Recomputes the SEP and shows it in the result row's difference cell. Without a result row, a
// grid or a difference column it does nothing, so callers need not check first. The signal goes
// out only if fire is set and events are on.
void CSepCalculation::UpdateSepResult(BOOL fire)
{
    const short row = m_table.Model().GetRowPosBySampleIdName(sepString(IDS_SEP_RESULT_ID));
    if (row < 1 || !m_table.Grid())
        return;
    CColumnNode* difference = DifferenceColumn();
    if (!difference)
        return;
    const double sep = ComputeSep(*difference);
    const QString text =
        sep == kInvalidValue ? sepString(IDS_SEP_INVALID) : FormatNumber(sep, m_table.DigitFormat());
    // An invalid SEP is written too, with its own text, so an outdated result does not stay on
    // show.
    m_table.Grid()->SetValueToGridUpdateCol(ROWCOL(row), ROWCOL(difference->m_nTablePos), text, sep);
    if (fire && m_table.EventFlag())
        emit m_table.RecalibratedTable();
}

BOOL CSepCalculation::AddSepResultRow()
{
    // Taken once, so that the time and date cells cannot fall on either side of midnight.
    const TevUtil::CIntlDateTime now = TevUtil::CIntlDateTime(PhotoTbl::TableClockNow());
    CColumnNode* predicted = m_table.Model().FindColumnByName(sepString(IDS_SEP_PREDICTED), FALSE);
    CColumnNode* laboratory = m_table.Model().FindColumnByName(sepString(IDS_SEP_LAB_CONC), FALSE);
    // All that the row depends on is checked before the grid is touched. A missing column is
    // reported as a failure; a full grid or a result row already there, tested below, just returns
    // FALSE.
    if (!predicted || !laboratory || !DifferenceColumn() || !m_table.Grid()) {
        ReportTableFailure(QStringLiteral("SepGridCtl: AddSepResultRow()."));
        return FALSE;
    }
    const QString id = sepString(IDS_SEP_RESULT_ID);
    const int empty = m_table.Grid()->FindFirstEmptyRow();
    if (empty < 1 || m_table.Model().GetRowPosBySampleIdName(id) >= 1)
        return FALSE;
    m_table.Readings().AddSampleAtRow(id, short(empty));
    // The row is looked up by its ID again, which also shows whether adding the sample worked.
    const short row = m_table.Model().GetRowPosBySampleIdName(id);
    if (row < 1)
        return FALSE;
    // The result row ends the grid: no entry row after it.
    if (ROWCOL(row) < m_table.Grid()->GetRowCount())
        m_table.Grid()->CGXGridCore::RemoveRows(m_table.Grid()->GetRowCount(), m_table.Grid()->GetRowCount());
    // Must follow the removal above, or the stored number would still count the entry row.
    m_table.SetStoredGridRows(short(m_table.Grid()->GetRowCount()));
    // Writes a text both to the column's cell and to the grid, so that the two agree. A column the
    // table lacks or does not show is passed over.
    const auto writeText = [&](short type, const QString& text) {
        CColumnNode* column = m_table.Model().FindColumnByType(type);
        if (!column || column->m_nTablePos < 1)
            return;
        if (auto* cell = dynamic_cast<CTextCellBase*>(column->FindCell(id)))
            cell->m_strText = text;
        m_table.View().SetCellText(row, column->m_nTablePos, text);
    };
    writeText(colType, sepString(IDS_SEP_RESULT_TYPE));
    writeText(colTime, now.TimeFormat());
    writeText(colDate, now.DateFormat());
    writeText(colComments, sepString(IDS_SEP_RESULT_COMMENT));
    // Neither the ID nor a laboratory value may be typed into the result row.
    for (CColumnNode* column : {static_cast<CColumnNode*>(m_table.sampleIdColumn()), laboratory})
        if (column && column->m_nTablePos > 0)
            m_table.View().MakeCellEditable(*column, row, column->m_nTablePos, TRUE);
    // Possible only now, because UpdateSepResult finds its row by the ID just added. No signal is
    // sent from here.
    UpdateSepResult(FALSE);
    if (!sepString(IDS_SEP_RESULT_TYPE).isEmpty())
        m_table.Model().SetSampleType(id, sampleSepResult);
    // Numbers the rows above the last one; the result row gets no number.
    for (short r = 1; r < short(m_table.Grid()->GetRowCount()); ++r)
        m_table.View().SetRowHeaderText(r, QString::number(r));
    return TRUE;
}

bool CSepCalculation::CloseSetWhenRead()
{
    // With 4 samples of 2 repeats, 4 * (2 + 1) = 12 completed rows close the set; without repeats
    // 4 do. The test for a result row in last place keeps a closed set from being closed again.
    const int rowsPerSample = m_table.RepetitionCount() > 1 ? m_table.RepetitionCount() + 1 : 1;
    if (m_table.SepRows().CountCompletedRows() < m_nSampleCount * rowsPerSample || IsSepResultRow(-1))
        return false;
    // The closed set asks the host for a recalibration, over the request of its last sample.
    m_table.SetRecalibrationPending(FALSE);
    AddSepResultRow();
    m_table.SetRecalibrationPending(TRUE);
    return true;
}

bool CSepCalculation::HasResultRow() const
{
    // Looks for the ID in the whole table, whereas IsSepResultRow tests one given row.
    return m_table.Model().GetRowPosBySampleIdName(sepString(IDS_SEP_RESULT_ID)) >= 1;
}

CColumnNode* CSepCalculation::DifferenceColumn() const
{
    CColumnNode* column = m_table.Model().FindColumnByName(sepString(IDS_SEP_DIFF), FALSE);
    // The name alone is not enough: a column so named that holds no equation counts as missing.
    return column && column->m_nColumnType == colEquation ? column : nullptr;
}

// ---- recalculation and the host's values ----

void CSepCalculation::RecalculateTable(BOOL write)
{
    // The flag covers the calculation alone and is down again before the signal is sent.
    m_bRecalculating = true;
    {
        // The inner scope releases the lock before RecalibratedTable goes out, so receivers find
        // the table unlocked by this call.
        const CSepGridCtrl::ChangeLock lock(m_table);
        if (m_table.RepetitionCount() < 2)
            CalculateAllEquationCols(write);
        else
            m_table.Equations().CalculateAllAvgEquationCols(write);
    }
    m_bRecalculating = false;
    if (m_table.EventFlag())
        emit m_table.RecalibratedTable();
}

LONG CSepCalculation::RecalculateSep()
{
    // The differences come first, because the SEP is computed from them.
    RecalculateTable(TRUE);
    UpdateSepResult(TRUE);
    return 0;
}

// Returns 0 when the value was written and 1 when it was refused. The column and the sample are
// found by name, so the host needs no grid positions.
LONG CSepCalculation::AddData(const QString& columnName, const QString& sampleId, const VARIANT& data)
{
    CColumnNode* column = m_table.Model().FindColumnByName(columnName, FALSE);
    const short row = m_table.Model().GetRowPosBySampleIdName(sampleId);
    // Nothing is written for a column or a sample the table does not show.
    if (!column || row < 1 || !m_table.Grid() || column->m_nTablePos < 1)
        return 1;
    QString text;
    double value = kInvalidValue;
    bool number = false;
    switch (data.vt) {
    // Only the text carries the integer; value stays kInvalidValue, and StoreConcentration parses
    // the text in that case.
    case VT_I2:
        text = QString::number(data.iVal);
        number = true;
        break;
    case VT_R8:
        value = data.dblVal;
        // An unusable number is still written, as the invalid text, and still counts as a number
        // so that the row's difference is recomputed.
        if (value == kInvalidValue || !std::isfinite(value)) {
            value = kInvalidValue;
            text = sepString(IDS_SEP_INVALID);
        } else {
            text = FormatNumber(value, m_table.DigitFormat());
        }
        number = true;
        break;
    case VT_BSTR:
        text = QStringFromBSTR(data.bstrVal);
        // A type column may get a code from the host; it is expanded before the test for empty
        // text, so a code that expands to nothing is refused.
        if (column->m_nColumnType == colType)
            text = CSepGridCtrl::ExpandSampleTypeCode(text);
        if (text.isEmpty())
            return 1;
        break;
    default:
        return 1;
    }
    // Asked before the write, and the answer is kept for the end of the method, where it decides
    // whether the result row is refreshed.
    const bool complete = IsSepCalcComplete();
    if (complete)
        m_bRecalculating = true;
    // Raised around this one grid write. StoreConcentration sees it and stores the value as given,
    // without recalculating; the recalculation is done further down.
    m_bHostWriting = true;
    m_table.Grid()->SetValueToGridUpdateCol(ROWCOL(row), ROWCOL(column->m_nTablePos), text, value);
    m_bHostWriting = false;
    m_table.tableModified();
    m_table.Presentation().NotifyPagesChanged();
    m_table.Grid()->Redraw();
    // The row's difference follows a prediction (or another number); a laboratory value typed
    // by the host recomputes nothing.
    if (number &&
        (column->m_nColumnType != colConcentration || column->m_nColumnKind == CSepGridCtrl::kindPredicted)) {
        if (m_table.RepetitionCount() > 1)
            m_table.Equations().CalculateAllAvgEquationCols(row, TRUE);
        else
            CalculateRowEquationCols(row, TRUE);
        const CColumnNode* difference = DifferenceColumn();
        const QString first = difference && difference->m_nTablePos > 0
                                  ? m_table.Grid()->GetValueRowCol(1, ROWCOL(difference->m_nTablePos))
                                  : QString();
        // An empty or invalid difference in row 1 while a later row gets its value calls for the
        // whole table to be recalculated. Events are off meanwhile, so no RecalibratedTable is
        // sent for it.
        if (row > 1 && (first.isEmpty() || first == sepString(IDS_SEP_INVALID))) {
            m_table.SetEventFlag(FALSE);
            RecalculateTable(TRUE);
            m_table.SetEventFlag(TRUE);
        }
    }
    if (complete) {
        // Comes after the differences, so that the SEP includes the value just written.
        UpdateSepResult(FALSE);
        m_bRecalculating = false;
    }
    return 0;
}

// ---- the concentrations ----

void CSepCalculation::StoreConcentration(CColumnNode& column, short row, const QString& text, double value)
{
    // Stores nothing for a column that is no concentration, a row without a sample, or the result
    // row.
    auto* conc = dynamic_cast<CConcColNode*>(&column);
    const QString sample = m_table.View().SampleIdAtRow(row);
    if (!conc || sample.isEmpty() || IsSepResultRow(row))
        return;
    CCellData* cell = column.FindCell(sample);
    if (m_bHostWriting) {
        // The host's value (AddData) is stored as it comes, into a cell the row already has.
        double number = value;
        // Text that is no number is refused, except an empty one or the invalid text, which are
        // stored with kInvalidValue.
        if (!cell || (number == kInvalidValue && !text.isEmpty() && text != sepString(IDS_SEP_INVALID) &&
                      !ParseNumber(text, number)))
            return;
        conc->SetCellAt(cell->m_nArrayPos, text, number);
        return;
    }
    // Readings mark a row's concentration cells read; the laboratory value is the user's own and
    // stays open (its cell takes typing in a read row), so only other cells keep a read value.
    if (cell && column.GetCellReadStatus(sample) && column.m_nColumnKind != CSepGridCtrl::kindLabConc)
        return;
    double number = value;
    // A number passed in is used as it is. When it is missing, marked by kInvalidValue or DBL_MAX,
    // the text must parse, or nothing changes.
    if (!text.isEmpty() && (number == kInvalidValue || number == DBL_MAX) && !ParseNumber(text, number))
        return;
    const QString shown =
        text.isEmpty() || number == kInvalidValue ? text : FormatNumber(number, m_table.DigitFormat());
    // Read before the cell is overwritten; the comparison below needs the old text.
    QString before;
    if (cell)
        column.GetCellText(row, before);
    if (cell)
        conc->SetCellAt(cell->m_nArrayPos, shown, text.isEmpty() ? kInvalidValue : number);
    else
        m_table.SampleRows().AddColumnCell(column, sample, row, shown,
                                           text.isEmpty() ? kInvalidValue : number);
    m_table.View().SetCellText(row, column.m_nTablePos, shown);
    // The predicted column's values are written as they come.
    if (column.m_nColumnKind != CSepGridCtrl::kindLabConc)
        return;
    // Compares the texts as shown, so retyping 2.5 where the format gives 2.500 is no change and
    // starts no recalculation.
    const bool changed = before.compare(shown, Qt::CaseInsensitive) != 0;
    // A read sample's repeat rows and average share its laboratory value.
    const bool repeatsUpdated =
        m_table.RepetitionCount() >= 2 && changed && m_table.RepeatRows().HasAllWavelengthReadings(row);
    // The repeat rows must have the new value before the recalculation below, which also covers
    // their differences.
    if (repeatsUpdated)
        ShareWithRepeatRows(sample, column, row, shown, text.isEmpty() ? kInvalidValue : number);
    SendCurveData(sample, row);
    // Replacing an earlier value is recorded in the history and recalculates the whole table. A
    // first entry is no modification and leaves no history line.
    if (!before.isEmpty() && changed) {
        m_table.History().SendCellChange(historyModified, false, sample, column.m_strName, before, shown);
        RecalculateTable(TRUE);
    } else if (repeatsUpdated) {
        RecalculateTable(TRUE);
    } else {
        // A first entry: only its own row's difference follows.
        CalculateRowEquationCols(row, TRUE);
    }
    // The differences may have changed, so an existing result follows them, without a signal.
    if (HasResultRow())
        UpdateSepResult(FALSE);
}

void CSepCalculation::ShareWithRepeatRows(const QString& sample, CColumnNode& column, short row,
                                          const QString& text, double value)
{
    auto* conc = dynamic_cast<CConcColNode*>(&column);
    if (!conc)
        return;
    // The search starts at the base sample's row, or at row 1 when the base name has no row of its
    // own.
    const short first = m_table.Model().GetRowPosBySampleIdName(CTableRepeatState::BaseSampleName(sample));
    for (short r : m_table.SepRows().RowsOfSample(sample, std::max<short>(first, 1))) {
        const QString id = m_table.View().SampleIdAtRow(r);
        CCellData* cell = column.FindCell(id);
        // The caller has already written its own row. Rows without a cell in this column are
        // passed over; none is created here.
        if (r == row || !cell)
            continue;
        conc->SetCellAt(cell->m_nArrayPos, text, value);
        m_table.View().SetCellText(r, column.m_nTablePos, text);
    }
}

void CSepCalculation::SendCurveData(const QString& sample, short row)
{
    // Sends the curve column's text as the grid shows it, so the grid must be up to date first. No
    // curve column, one that is not shown, or an empty cell sends nothing.
    const QString curve = m_table.CurveColumnName();
    const CColumnNode* column = curve.isEmpty() ? nullptr : m_table.Model().FindColumnByName(curve, FALSE);
    if (!column || column->m_nTablePos < 1)
        return;
    const QString shown = m_table.Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(column->m_nTablePos));
    if (!shown.isEmpty())
        m_table.Equations().FireCalCurveData(sample, curve, shown);
}

} // namespace SepGrid
