/*
 * Computes the equation columns of the unknowns table and takes in the host's curve and equation
 * settings. A full pass goes column by column: formula columns are worked out over the shown rows,
 * the other kinds row by row. After a reading, ComputeForCurve evaluates the equations of that one
 * row and sends the curve its value. With more than one repeat the equations stand on averages, so
 * a reading only marks the average as due, and the single-row calculation declines to work until
 * the table's averaging flag is set.
 */
#include "Spectro/PhotometricsComponents/UnknownGrid/EquationEvaluation.h"

#include "Common/TevUtil/IntlNumber.h"
#include "Platform/Com/Automation.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableFailureReport.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridStrings.h"

#include <new>

namespace UnknownGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

namespace {

// Rows the formula of a column leaves alone; readings: the table reads wavelengths (instrument
// mode or wavelength columns), so blanks and rows not yet typed are left too.
bool skippedByFormula(short type, bool readings)
{
    // Repeat and statistics rows are left out in both modes. A blank or untyped row is left out
    // only when the table reads wavelengths; without readings its formula is still computed.
    return IsRepeatOrStatisticsRowType(type) ||
           (readings && (type == sampleBlank || type == sampleBlankRepeat || type == sampleNone));
}

} // namespace

CEquationEvaluation::CEquationEvaluation(CUnknownGridCtrl& table) : CTableEquations(table), m_table(table) {}

// Recomputes all equation columns under one display lock, then tells the host once. The averages
// are calculated in place of the plain columns as soon as there is more than one repeat.
void CEquationEvaluation::Recalculate()
{
    m_recalculating = true;
    {
        // The view shows the cells once at the end, and numbers take the settings read once.
        const CPhotoTblCtrl::ChangeLock lock(m_table);
        const TevUtil::CIntlNumberSettingsScope numbers;
        const bool statistics = m_table.Placement().HasStatisticsColumns();
        // The statistics inputs are brought up to date before either pass, since the mean and SD
        // rows are worked out from them.
        if (statistics)
            m_table.StatisticsRows().RefreshStatisticsInputs(TRUE);
        // With repeats the equations stand on the averages.
        if (m_table.RepetitionCount() > 1) {
            CalculateAllAvgEquationCols(TRUE);
            if (statistics) {
                // With repeats the single-row calculation returns at once unless averaging is on,
                // so without this flag the mean and SD rows would not be computed. The pass is
                // limited to statistics columns because the averaged pass above has dealt with the
                // equations.
                m_table.SetAveraging(TRUE);
                CalculateColumns(TRUE, true);
                m_table.SetAveraging(FALSE);
            }
        } else {
            CalculateAllEquationCols(TRUE);
        }
    }
    // Cleared after the block has released the display lock and the number settings, and before
    // the signal, so a host that reacts to the signal finds the recalculation finished.
    m_recalculating = false;
    // Clearing the rows tells the host once, at its end.
    if (m_table.EventFlag() && !m_table.IsClearingRows())
        emit m_table.RecalibratedTable();
}

// ---- one row ----

int CEquationEvaluation::evaluateFormulaRow(CEquationColNode& column, short row, const QStringList& operands,
                                            BOOL acceptMarker, double& value, BOOL write)
{
    // Unusable operands end the work with 0, leaving both the cell and the caller's value as they
    // were.
    if (!m_table.OperandsValid(operands, row, acceptMarker))
        return 0;
    QString text;
    double v = kInvalidValue;
    const int status = column.ComputeValue(text, v, row, this);
    // A data-set calculation has nothing for a sample it does not use.
    if (v == kNoValue) {
        // The cell is not written in this case. The caller gets the invalid marker instead of the
        // special no-value number, so it cannot mistake that for a result.
        value = kInvalidValue;
        return status;
    }
    if (write)
        value = PutCellValue(column, row, column.m_nTablePos, text, v, status);
    else
        m_table.UserEntry().GetUserEdit(row, column.m_nTablePos, text, v);
    return status;
}

// Computes one row and tells the caller how it went: -1 for a pending blank, 1 when repeats are
// still waiting for their averages, 0 when there is nothing to compute or an error was reported,
// and otherwise the status of the calculation. ComputeForCurve tests for -1 to pass over the row.
int CEquationEvaluation::DoCustomEquation(CEquationColNode& column, short row, double& value, BOOL write)
{
    try {
        if (IsBlankRow(row))
            return -1;
        // With repeats the averages carry the equations.
        if (m_table.RepetitionCount() > 1 && !m_table.IsAveraging())
            return 1;
        QString text;
        double v = kInvalidValue;
        int status = 0;
        switch (column.m_nEquationKind) {
        case kEquationArea: {
            status = column.ComputeAreaUnderCurve(text, v, this);
            const QString& source = column.m_operands[0];
            // The area belongs to the whole column, not to one sample. With status 0, a row that
            // has no valid cell in the source column therefore gets an empty text instead of the
            // area.
            if (!status &&
                (!m_table.Model().FindColumnByName(source, FALSE) || !HasValidCell(source, row, FALSE)))
                text.clear();
            break;
        }
        case kEquationNoValue:
            return 0;
        case kEquationThreeWavelength: {
            status = column.ComputeThreeWavelength(text, v, this, row);
            const QStringList operands{column.m_operands[0], column.m_operands[1], column.m_operands[2]};
            bool named = true;
            // All three operands must name existing columns and be valid in this row. If one of
            // them fails while the status is 0, the text is cleared and an empty cell is written.
            for (const QString& name : operands)
                named = named && m_table.Model().FindColumnByName(name, FALSE);
            if (!status && (!named || !m_table.OperandsValid(operands, row, TRUE)))
                text.clear();
            break;
        }
        case CUnknownGridCtrl::kEquationKindStatistics:
            // Returns directly because the statistics code is given the write flag itself; going
            // on to the common write below would put the cell a second time.
            return m_table.StatisticsRows().EvaluateStatisticsRow(column, row, value, write) ? 1 : 0;
        default: {
            // The placeholder formula is passed over quietly for a single row, whereas the
            // whole-column version reports it.
            if (column.m_strFormula.isEmpty() || column.m_strFormula == tableString(IDS_UNKNOWN_FORMULA))
                return 0;
            const bool wavelengths = HasWavelengthColumns(m_table.Model());
            const bool readings = m_table.DataAcquireMode() != 0 || wavelengths;
            // Row types are ignored only for raw data without wavelength columns. For example, a
            // blank row is computed in such a table, but once one wavelength column exists the
            // same row returns 0.
            if ((m_table.Model().Calibration().m_nCalibrationType != CTableCalibrationData::kRawDataType ||
                 wavelengths) &&
                skippedByFormula(m_table.SampleRows().GetSampleIDType(row), readings))
                return 0;
            QStringList operands;
            CTableEquations::GetEquationOperands(column.m_strFormula, operands);
            return evaluateFormulaRow(column, row, operands, wavelengths, value, write);
        }
        }
        // Only the area and three-wavelength kinds get this far, since the other branches have
        // returned. A cleared text is written too, which empties a result left from earlier.
        if (write)
            value = PutCellValue(column, row, column.m_nTablePos, text, v, TRUE);
        return status;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("UnkCtl: DoCustomEquation()-2."));
    } catch (const CTableError&) {
        ReportTableFailure(QStringLiteral("UnkCtl: DoCustomEquation()-2."));
    }
    return 0;
}

// ---- whole columns ----

BOOL CEquationEvaluation::DoCustomEquation(CEquationColNode* column, double& value, BOOL write)
{
    // A missing column or grid counts as done, not as a failure, so callers need no check of their
    // own.
    if (!column || !m_table.Grid())
        return TRUE;
    if (column->m_strFormula == tableString(IDS_UNKNOWN_FORMULA)) {
        ReportTableFailure(QStringLiteral("UnkCtl: DoCustomEquation()."));
        return FALSE;
    }
    if (column->m_strFormula.isEmpty())
        return FALSE;
    try {
        // The operands depend on the formula alone, so they are taken from it once and used for
        // all rows.
        QStringList operands;
        CTableEquations::GetEquationOperands(column->m_strFormula, operands);
        const bool wavelengths = HasWavelengthColumns(m_table.Model());
        const bool readings = m_table.DataAcquireMode() != 0 || wavelengths;
        const bool byType =
            m_table.Model().Calibration().m_nCalibrationType != CTableCalibrationData::kRawDataType ||
            wavelengths;
        int status = 0;
        for (short row = 1; row <= m_table.View().LastShownRow(); ++row) {
            // A row without a sample holds nothing to compute.
            if (m_table.View().SampleIdAtRow(row).isEmpty() ||
                (byType && skippedByFormula(m_table.SampleRows().GetSampleIDType(row), readings)))
                continue;
            // Each evaluated row replaces the status, so the result speaks for the last of them:
            // 1, 0, 1 gives TRUE and 1, 1, 0 gives FALSE. Skipped rows leave it alone, and with no
            // row evaluated the result is FALSE.
            status = evaluateFormulaRow(*column, row, operands, readings, value, write);
        }
        return status == 1;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("UnkCtl: DoCustomEquation()."));
    } catch (const CTableError&) {
        ReportTableFailure(QStringLiteral("UnkCtl: DoCustomEquation()."));
    }
    return FALSE;
}

// Goes through the live equation columns and calculates each in the way its kind needs. With
// statisticsOnly set, just the mean and SD rows are renewed.
void CEquationEvaluation::CalculateColumns(BOOL write, bool statisticsOnly)
{
    try {
        QStringList ids;
        m_table.Model().GetSampleIdNames(ids);
        // Lists the rows of samples that are still placed in the table and have all their
        // wavelength readings. Blanks are included only on request: the area and no-value kinds
        // leave them out, the three-wavelength kind takes them.
        const auto measuredRows = [&](bool blanksToo) {
            std::vector<short> rows;
            for (const QString& id : ids) {
                const short row = m_table.Model().GetRowPosBySampleIdName(id);
                if (row >= 1 && m_table.RepeatRows().HasAllWavelengthReadings(row) &&
                    (blanksToo || m_table.SampleRows().GetSampleIDType(row) != sampleBlank))
                    rows.push_back(row);
            }
            return rows;
        };
        for (const auto& c : m_table.Columns()) {
            auto* column = dynamic_cast<CEquationColNode*>(c.get());
            // Deleted columns stay in the list with a flag, so they have to be passed over
            // explicitly.
            if (!column || column->m_bDeleted || column->m_nColumnType != colEquation)
                continue;
            const short kind = column->m_nEquationKind;
            double value = kInvalidValue;
            if (kind == CUnknownGridCtrl::kEquationKindStatistics) {
                QStringList used;
                for (const QString& id : column->m_usedSamples)
                    if (m_table.Model().GetRowPosBySampleIdName(id) >= 1)
                        used.append(id);
                // Samples no longer in the table are dropped first, then the stored values are
                // fetched again for those that remain. If S2 of S1, S2 and S3 has been removed,
                // the mean and SD are taken over S1 and S3. The rows below must be computed after
                // this, or they would use old values.
                column->SetUsedSamples(used);
                column->m_storedValues.clear();
                m_table.Model().GetColumnValues(column->m_operands[0], column->m_storedValues, used);
                // A row position below 1 means the mean row is not in the table, and then nothing
                // is written for it. The SD row follows the same rule.
                if (column->m_bHasMeanRow)
                    if (const short row = m_table.Model().GetRowPosBySampleIdName(column->m_strMeanRowName);
                        row >= 1)
                        DoCustomEquation(*column, row, value, write);
                if (column->m_bHasSDRow)
                    if (const short row = m_table.Model().GetRowPosBySampleIdName(column->m_strSDRowName);
                        row >= 1)
                        DoCustomEquation(*column, row, value, write);
                continue;
            }
            // Placed after the statistics branch, so that those columns are still handled when the
            // pass is limited to them.
            if (statisticsOnly)
                continue;
            if (kind == kEquationArea || kind == kEquationNoValue) {
                for (short row : measuredRows(false))
                    DoCustomEquation(*column, row, value, write);
            } else if (kind == kEquationThreeWavelength) {
                for (short row : measuredRows(true)) {
                    QString text;
                    double v = kInvalidValue;
                    // Calls the calculation directly, so the single-row version's wait for
                    // averages does not apply. Pending blanks are calculated but not written.
                    column->ComputeThreeWavelength(text, v, this, row);
                    if (write && !IsBlankRow(row))
                        PutCellValue(*column, row, column->m_nTablePos, text, v, TRUE);
                }
            } else {
                DoCustomEquation(column, value, write);
            }
        }
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("UnkCtl: CalculateAllEquationCols()."));
    } catch (const CTableError&) {
        ReportTableFailure(QStringLiteral("UnkCtl: CalculateAllEquationCols()."));
    }
}

// ---- after a reading ----

bool CEquationEvaluation::repeatReady(const CEquationColNode& column, short row)
{
    // An equation is ready only when the last repeat is in and its formula has valid operands in
    // this row. With three repeats, the second reading still gives false.
    if (m_table.CurrentRepeat() != m_table.RepetitionCount() || column.m_strFormula.isEmpty() ||
        column.m_strFormula == tableString(IDS_UNKNOWN_FORMULA))
        return false;
    QStringList operands;
    CTableEquations::GetEquationOperands(column.m_strFormula, operands);
    return m_table.OperandsValid(operands, row, TRUE);
}

// Follows up one reading in two steps: first the curve gets the reading or the average is marked
// as due, then the equations of the row are computed. With repeats neither step sends values or
// computes equations; they only settle whether the average is due.
void CEquationEvaluation::ComputeForCurve(const QString& sampleName, const QString& columnName, short row,
                                          double value)
{
    try {
        const bool repeats = m_table.RepetitionCount() > 1;
        const bool measured = m_table.RepeatRows().HasAllWavelengthReadings(row);
        const bool lastRepeatIn = measured && m_table.CurrentRepeat() == m_table.RepetitionCount();
        const QString curve = m_table.CurveColumnName();
        const CColumnNode* curveColumn =
            curve.isEmpty() ? nullptr : m_table.Model().FindColumnByName(curve, FALSE);
        const bool inCurve = curveColumn && columnName.compare(curve, Qt::CaseInsensitive) == 0;
        // A reading in the curve column is sent as it is. For raw data, a reading in another
        // column sends the curve column's own value from the same row, provided it is valid.
        if (curveColumn && (inCurve || m_table.Model().Calibration().m_nCalibrationType ==
                                           CTableCalibrationData::kRawDataType)) {
            if (repeats) {
                // This clears the mark as well as setting it. With three repeats it is off after
                // the second reading and on after the third, if all wavelengths of the row have
                // been read.
                m_table.SetAverageDue(lastRepeatIn);
            } else if (inCurve) {
                SendCalCurveDataEvent(sampleName, curve, value);
            } else if (curveColumn->m_nColumnType != colEquation) {
                // An equation curve sends its fresh value below, never the one from before.
                double own = kInvalidValue;
                if (GetOperandValue(row, curve, own) && isValidValue(own))
                    SendCalCurveDataEvent(sampleName, curve, own);
            }
        }
        const BOOL acceptMarker = m_table.DataAcquireMode() != 0;
        bool first = true;
        for (const auto& c : m_table.Columns()) {
            auto* column = dynamic_cast<CEquationColNode*>(c.get());
            if (!column || column->m_bDeleted || column->m_nColumnType != colEquation)
                continue;
            const short kind = column->m_nColumnKind;
            if (kind == CUnknownGridCtrl::kindDataSetCalc || kind == CUnknownGridCtrl::kindStatisticsCol) {
                // Data-set and statistics columns are not computed from a single reading. They can
                // only raise the mark, so they do not undo what another column has decided.
                if (repeats && lastRepeatIn)
                    m_table.SetAverageDue(TRUE);
                continue;
            }
            if (repeats) {
                // The first column decides; a later one can only complete the sequence.
                const bool ready = measured && repeatReady(*column, row);
                // The first equation's answer replaces the mark set above. If the first is not
                // ready and the second is, the average becomes due; if the first is ready and the
                // second is not, it stays due.
                if (first || ready)
                    m_table.SetAverageDue(ready);
                first = false;
                continue;
            }
            if (!measured)
                continue;
            const bool blankRow = IsBlankRow(row);
            double computed = kInvalidValue;
            if (!blankRow && DoCustomEquation(*column, row, computed, TRUE) == -1)
                continue;
            // A status of 0 can mean that nothing was computed, so the cell itself decides whether
            // there is a result to announce.
            if (!HasValidCell(column->m_strName, row, acceptMarker))
                continue;
            // A pending blank with a valid cell still marks the table as modified, but no value of
            // it is sent to the host or the curve.
            if (!blankRow) {
                if (m_table.EventFlag())
                    emit m_table.EquationData(m_table.Model().GetSampleIDCurrentTblPos(sampleName),
                                              column->m_strName, computed, sampleName);
                // When the curve is drawn from an equation, this is where its value is sent, after
                // the calculation. The step at the top leaves such a curve out for raw data
                // because its cell would still hold the earlier result.
                if (column->m_strName.compare(curve, Qt::CaseInsensitive) == 0)
                    SendCalCurveDataEvent(sampleName, column->m_strName, computed);
            }
            m_table.MarkModified();
            m_table.Presentation().NotifyPagesChanged();
            m_table.SetHasRowData(TRUE);
        }
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("UnkCtl: ComputeForCurve()."));
    } catch (const CTableError&) {
        ReportTableFailure(QStringLiteral("UnkCtl: ComputeForCurve()."));
    }
}

// ---- row states ----

bool CEquationEvaluation::IsBlankRow(int row)
{
    // Only blanks still pending count. A row that merely has a blank's type is not one of them,
    // and with none pending the name lookup is saved.
    if (!m_table.Blanks().BlankManager().HasPendingBlanks())
        return false;
    const QString name = BlankNameOf(m_table.View().SampleIdAtRow(short(row)), m_table.RepetitionCount(),
                                     m_table.Blanks().BlankManager());
    return !name.isEmpty() && m_table.Blanks().BlankManager().IsPendingBlank(&name);
}

// Judges a row by the texts the grid shows. Deleted or unplaced columns, exclusion marks, comments
// and statistics columns are not asked for; a row without a sample name is not complete.
BOOL CEquationEvaluation::IsRowComplete(short row)
{
    const QString id = m_table.View().SampleIdAtRow(row);
    if (id.isEmpty() || !m_table.Grid())
        return FALSE;
    bool hasWavelength = false;
    for (const auto& c : m_table.Columns())
        hasWavelength = hasWavelength || (!c->m_bDeleted && c->m_nColumnType == colWavelength);
    // Type, date, time and concentration are required only in acquire mode 1 or when there is a
    // wavelength column. Otherwise a row with an empty date can still be complete.
    const bool fixedCellsCount = m_table.DataAcquireMode() == 1 || hasWavelength;
    for (const auto& c : m_table.Columns()) {
        if (c->m_bDeleted || c->m_nTablePos < 1)
            continue;
        const short type = c->m_nColumnType;
        if (type == colExclude || type == colComments ||
            c->m_nColumnKind == CUnknownGridCtrl::kindStatisticsCol)
            continue;
        // The grid's, as above: what the row shows.
        const bool empty = m_table.Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(c->m_nTablePos)).isEmpty();
        if (type == colType || type == colDate || type == colTime) {
            if (fixedCellsCount && empty)
                return FALSE;
            continue;
        }
        if (type == colConcentration) {
            // Calibration type 3 accepts an empty concentration, so such a row is not held back by
            // it.
            if (fixedCellsCount && empty && m_table.Model().Calibration().m_nCalibrationType != 3)
                return FALSE;
            continue;
        }
        if (empty)
            return FALSE;
    }
    return TRUE;
}

// Without statistics columns the pending recalculation ends at once. With them it ends only at the
// row that, together with the mean and SD rows, reaches the entry row. With entry row 8 and one
// mean and one SD row above it, row 6 ends it, as 6 + 2 = 8, and row 5 does not.
void CEquationEvaluation::EndPendingRecalculation(short row)
{
    if (!m_table.Placement().HasStatisticsColumns()) {
        m_table.SetRecalculationPending(FALSE);
        return;
    }
    if (row < 1)
        return;
    short statisticsRows = 0;
    for (short r = 1; r < m_table.CurrentEntryRow(); ++r) {
        const short type = m_table.SampleRows().GetSampleIDType(r);
        statisticsRows += type == CUnknownGridCtrl::kMeanRowType || type == CUnknownGridCtrl::kSDRowType;
    }
    if (row + statisticsRows == m_table.CurrentEntryRow())
        m_table.SetRecalculationPending(FALSE);
}

// ---- the host's settings ----

BOOL CEquationEvaluation::SetCalibrationParameters(const CTableCalibrationData& record)
{
    try {
        const bool hadCurve = !m_table.CurveColumnName().isEmpty();
        const bool changed = record.m_nFlag != 0;
        // An unchanged record is ignored only if a curve is already set; the first record is taken
        // even when its flag is 0.
        if (!changed && hadCurve)
            return TRUE;
        // A copy, taken before the table's record is overwritten, because the history compares the
        // new settings with the earlier ones.
        const CTableCalibrationData earlier = m_table.Model().Calibration();
        const int type = record.m_nCalibrationType;
        const QString curve = CurveColumnOfRecord(m_table.Model(), record);
        m_table.Placement().UpdateConcColWithMeasurementUnits(record.m_strUnits);
        if (type == CTableCalibrationData::kRawDataType) {
            // The old name has to be kept before the new one is set, as it decides whether the
            // former curve column is removed.
            const QString oldCurve = m_table.CurveColumnName();
            CopyCalibrationData(m_table, record);
            m_table.Placement().HideColumnByName(m_table.Automation().GetConcColName());
            // An equation that was the curve goes, unless readings already stand on it.
            const CColumnNode* old =
                oldCurve.isEmpty() ? nullptr : m_table.Model().FindColumnByName(oldCurve, FALSE);
            // If E1 was the curve and the new record names A500, E1 is deleted as long as nothing
            // has been measured. A record naming e1 keeps the column, since names are compared
            // without regard to case.
            if (old && old->m_nColumnType == colEquation && !m_table.HaveMeasurementFlag() &&
                oldCurve.compare(record.m_strName, Qt::CaseInsensitive) != 0)
                m_table.Placement().DeleteColumnByName(oldCurve);
            m_table.SetCurveColumnName(record.m_strName);
            m_table.MarkModified();
            // The history speaks of a change only when a changed record replaces an existing
            // curve. A first curve is entered as added.
            if (changed && hadCurve)
                m_table.History().Send(historyModified, unkString(IDS_UNK_CURVE_PARAMETERS_TO),
                                       unkString(IDS_UNK_RAW_DATA));
            else
                m_table.History().Send(historyAdded, unkString(IDS_UNK_RAW_DATA),
                                       unkString(IDS_UNK_PARAMETERS));
            m_table.Storage().SetCalibrationDataFlag(TRUE);
            if (CColumnNode* column = m_table.Model().FindColumnByName(record.m_strName, FALSE))
                applyCurveRecord(*column, record);
            m_table.Presentation().NotifyPagesChanged();
            return TRUE;
        }
        // The raw data branch hides the concentration column, so the other types have to bring it
        // back.
        m_table.Placement().ShowColumnByName(m_table.Automation().GetConcColName());
        // One K factor replacing another is logged by its differences, and a first one as added.
        // Other types send no history line from this method.
        if (type == CTableCalibrationData::kKFactorType && changed && hadCurve &&
            earlier.m_nCalibrationType == CTableCalibrationData::kKFactorType)
            m_table.History().ReportCalibrationChanges(record, earlier);
        else if (type == CTableCalibrationData::kKFactorType)
            m_table.History().Send(historyAdded, curve,
                                   QStringLiteral("%1 %2").arg(unkString(IDS_UNK_K_FACTOR),
                                                               unkString(IDS_UNK_CURVE_PARAMETERS_TO)));
        // The table keeps the record's type and curve settings whatever the type.
        CopyCalibrationData(m_table, record);
        m_table.SetCurveColumnName(curve);
        m_table.Storage().SetCalibrationDataFlag(TRUE);
        BOOL accepted = TRUE;
        if (CColumnNode* column = m_table.Model().FindColumnByName(curve, FALSE))
            accepted = applyCurveRecord(*column, record);
        m_table.MarkModified();
        m_table.Presentation().NotifyPagesChanged();
        return accepted;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("UnkCtl: SetCalibrationParameters()."));
    }
    return FALSE;
}

// Stores the record in the column that carries the curve and then tells the host, so the column
// already has the new settings when the signal arrives. A column of another class is accepted
// without change or signal.
BOOL CEquationEvaluation::applyCurveRecord(CColumnNode& column, const CTableCalibrationData& record)
{
    if (auto* wavelength = dynamic_cast<CWavelengthColNode*>(&column))
        wavelength->m_calibration = record;
    else if (auto* equation = dynamic_cast<CEquationColNode*>(&column))
        equation->m_calibration = record;
    else
        return TRUE; // another column takes no curve record
    emit m_table.AddedCalCurveParams(column.m_strName);
    return TRUE;
}

// Gives the host the names of the wavelength columns a curve can be drawn from, in list order.
// Deleted columns and those of an external data set are left out.
void CEquationEvaluation::GetCurveSourceColumns(VARIANT* out)
{
    if (!out)
        return;
    QStringList names;
    for (const auto& column : m_table.Columns())
        if (!column->m_bDeleted && column->m_nColumnType == colWavelength &&
            column->m_nColumnKind != kExternalDataSetKind)
            names << column->m_strName;
    Platform::Com::PutBstrVector(out, names);
}

// Sets an equation column from the host and recalculates the table. An unknown name changes no
// settings and returns FALSE.
BOOL CEquationEvaluation::SetEquationParams(const QString& name, SHORT type, const QString& formula,
                                            const QString& unmodifiedFormula, const QString& operand1,
                                            const QString& operand2, const QString& operand3,
                                            const QString& operators)
{
    CEquationColNode* column = EquationColumn(m_table.Model(), name);
    if (column) {
        column->m_nEquationKind = type;
        // Type 6 takes only the formulas and leaves the column's operands as they are.
        if (type == 6) {
            column->SetFormulas(formula, unmodifiedFormula);
        } else {
            // Ratio and difference calibrations keep the typed form, bracketed as the calculator reads it.
            const QString stored =
                type == 1 || type == 2 ? QStringLiteral("(%1)").arg(unmodifiedFormula) : formula;
            column->SetFormulas(stored, unmodifiedFormula);
            column->SetOperands(operand1, operand2, operand3, operators);
        }
        m_table.MarkModified();
        m_table.Presentation().NotifyPagesChanged();
        // Runs after the formulas and operands are in place, so all equation columns are computed
        // with the new settings.
        Recalculate();
    }
    // Done whether or not the column was found, so the result rows are locked again on both paths.
    m_table.Results().RelockResultRows();
    return column != nullptr;
}

} // namespace UnknownGrid
