#include "Spectro/PhotometricsComponents/UnknownGrid/EquationEvaluation.h"

#include "Common/TevUtil/IntlNumber.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableFailureReport.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"

#include <new>

namespace UnknownGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

namespace {

// Rows the formula of a column leaves alone; readings: the table reads wavelengths (instrument
// mode or wavelength columns), so blanks and rows not yet typed are left too.
bool skippedByFormula(short type, bool readings)
{
    return IsRepeatOrStatisticsRowType(type) ||
           (readings && (type == sampleBlank || type == sampleBlankRepeat || type == sampleNone));
}

} // namespace

void CEquationEvaluation::Recalculate()
{
    m_recalculating = true;
    {
        // The view shows the cells once at the end, and numbers take the settings read once.
        const CPhotoTblCtrl::ChangeLock lock(m_table);
        const TevUtil::CIntlNumberSettingsScope numbers;
        const bool statistics = m_table.Placement().HasStatisticsColumns();
        if (statistics)
            m_table.StatisticsRows().RefreshStatisticsInputs(TRUE);
        // With repeats the equations stand on the averages.
        if (m_table.RepeatState().m_nRepetitionCount > 1) {
            m_table.Equations().CalculateAllAvgEquationCols(TRUE);
            if (statistics) {
                m_table.RepeatState().SetAveragingFlag(TRUE);
                CalculateColumns(TRUE, true);
                m_table.RepeatState().SetAveragingFlag(FALSE);
            }
        } else {
            m_table.CalculateAllEquationCols(TRUE);
        }
    }
    m_recalculating = false;
}

// ---- one row ----

int CEquationEvaluation::evaluateFormulaRow(CEquationColNode& column, short row, const QStringList& operands,
                                            BOOL acceptMarker, double& value, BOOL write)
{
    if (!m_table.OperandsValid(operands, row, acceptMarker))
        return 0;
    QString text;
    double v = kInvalidValue;
    const int status = column.ComputeValue(text, v, row, &m_table.Equations());
    // A data-set calculation has nothing for a sample it does not use.
    if (v == kNoValue) {
        value = kInvalidValue;
        return status;
    }
    if (write)
        value = m_table.Equations().PutCellValue(column, row, column.m_nTablePos, text, v, status);
    else
        m_table.GetUserEdit(row, column.m_nTablePos, text, v);
    return status;
}

int CEquationEvaluation::EvaluateRow(CEquationColNode& column, short row, double& value, BOOL write)
{
    try {
        if (m_table.IsBlankRow(row))
            return -1;
        // With repeats the averages carry the equations.
        if (m_table.RepeatState().m_nRepetitionCount > 1 && !m_table.RepeatState().m_bAveraging)
            return 1;
        QString text;
        double v = kInvalidValue;
        int status = 0;
        switch (column.m_nEquationKind) {
        case kEquationArea: {
            status = column.ComputeAreaUnderCurve(text, v, &m_table.Equations());
            const QString& source = column.m_operands[0];
            if (!status && (!m_table.Model().FindColumnByName(source, FALSE) ||
                            !m_table.Equations().HasValidCell(source, row, FALSE)))
                text.clear();
            break;
        }
        case kEquationNoValue:
            return 0;
        case kEquationThreeWavelength: {
            status = column.ComputeThreeWavelength(text, v, &m_table.Equations(), row);
            const QStringList operands{column.m_operands[0], column.m_operands[1], column.m_operands[2]};
            bool named = true;
            for (const QString& name : operands)
                named = named && m_table.Model().FindColumnByName(name, FALSE);
            if (!status && (!named || !m_table.OperandsValid(operands, row, TRUE)))
                text.clear();
            break;
        }
        case CUnknownGridCtrl::kEquationKindStatistics:
            return m_table.StatisticsRows().EvaluateStatisticsRow(column, row, value, write) ? 1 : 0;
        default: {
            if (column.m_strFormula.isEmpty() || column.m_strFormula == tableString(IDS_UNKNOWN_FORMULA))
                return 0;
            const bool wavelengths = HasWavelengthColumns(m_table.Model());
            const bool readings = m_table.EntryState().m_nDataAcquireMode != 0 || wavelengths;
            if ((m_table.Model().Calibration().m_nCalibrationType != CTableCalibrationData::kRawDataType ||
                 wavelengths) &&
                skippedByFormula(m_table.SampleRows().GetSampleIDType(row), readings))
                return 0;
            QStringList operands;
            CTableEquations::GetEquationOperands(column.m_strFormula, operands);
            return evaluateFormulaRow(column, row, operands, wavelengths, value, write);
        }
        }
        if (write)
            value = m_table.Equations().PutCellValue(column, row, column.m_nTablePos, text, v, TRUE);
        return status;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("UnkCtl: DoCustomEquation()-2."));
    } catch (const CTableError&) {
        ReportTableFailure(QStringLiteral("UnkCtl: DoCustomEquation()-2."));
    }
    return 0;
}

// ---- whole columns ----

BOOL CEquationEvaluation::EvaluateColumn(CEquationColNode* column, double& value, BOOL write)
{
    if (!column || !m_table.Grid())
        return TRUE;
    if (column->m_strFormula == tableString(IDS_UNKNOWN_FORMULA)) {
        ReportTableFailure(QStringLiteral("UnkCtl: DoCustomEquation()."));
        return FALSE;
    }
    if (column->m_strFormula.isEmpty())
        return FALSE;
    try {
        QStringList operands;
        CTableEquations::GetEquationOperands(column->m_strFormula, operands);
        const bool wavelengths = HasWavelengthColumns(m_table.Model());
        const bool readings = m_table.EntryState().m_nDataAcquireMode != 0 || wavelengths;
        const bool byType =
            m_table.Model().Calibration().m_nCalibrationType != CTableCalibrationData::kRawDataType ||
            wavelengths;
        int status = 0;
        for (short row = 1; row <= m_table.View().LastShownRow(); ++row) {
            // A row without a sample holds nothing to compute.
            if (m_table.View().SampleIdAtRow(row).isEmpty() ||
                (byType && skippedByFormula(m_table.SampleRows().GetSampleIDType(row), readings)))
                continue;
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

void CEquationEvaluation::CalculateColumns(BOOL write, bool statisticsOnly)
{
    try {
        QStringList ids;
        m_table.Model().GetSampleIdNames(ids);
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
            if (!column || column->m_bDeleted || column->m_nColumnType != colEquation)
                continue;
            const short kind = column->m_nEquationKind;
            double value = kInvalidValue;
            if (kind == CUnknownGridCtrl::kEquationKindStatistics) {
                QStringList used;
                for (const QString& id : column->m_usedSamples)
                    if (m_table.Model().GetRowPosBySampleIdName(id) >= 1)
                        used.append(id);
                column->SetUsedSamples(used);
                column->m_storedValues.clear();
                m_table.Model().GetColumnValues(column->m_operands[0], column->m_storedValues, used);
                if (column->m_bHasMeanRow)
                    if (const short row = m_table.Model().GetRowPosBySampleIdName(column->m_strMeanRowName);
                        row >= 1)
                        EvaluateRow(*column, row, value, write);
                if (column->m_bHasSDRow)
                    if (const short row = m_table.Model().GetRowPosBySampleIdName(column->m_strSDRowName);
                        row >= 1)
                        EvaluateRow(*column, row, value, write);
                continue;
            }
            if (statisticsOnly)
                continue;
            if (kind == kEquationArea || kind == kEquationNoValue) {
                for (short row : measuredRows(false))
                    EvaluateRow(*column, row, value, write);
            } else if (kind == kEquationThreeWavelength) {
                for (short row : measuredRows(true)) {
                    QString text;
                    double v = kInvalidValue;
                    column->ComputeThreeWavelength(text, v, &m_table.Equations(), row);
                    if (write && !m_table.IsBlankRow(row))
                        m_table.Equations().PutCellValue(*column, row, column->m_nTablePos, text, v, TRUE);
                }
            } else {
                m_table.DoCustomEquation(column, value, write);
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
    if (m_table.RepeatState().m_nCurrentRepeat != m_table.RepeatState().m_nRepetitionCount ||
        column.m_strFormula.isEmpty() || column.m_strFormula == tableString(IDS_UNKNOWN_FORMULA))
        return false;
    QStringList operands;
    CTableEquations::GetEquationOperands(column.m_strFormula, operands);
    return m_table.OperandsValid(operands, row, TRUE);
}

void CEquationEvaluation::AfterReading(const QString& sampleName, const QString& columnName, short row,
                                       double value)
{
    try {
        const bool repeats = m_table.RepeatState().m_nRepetitionCount > 1;
        const bool measured = m_table.RepeatRows().HasAllWavelengthReadings(row);
        const bool lastRepeatIn =
            measured && m_table.RepeatState().m_nCurrentRepeat == m_table.RepeatState().m_nRepetitionCount;
        const QString curve = m_table.EntryState().GetCurveColumnName();
        const CColumnNode* curveColumn =
            curve.isEmpty() ? nullptr : m_table.Model().FindColumnByName(curve, FALSE);
        const bool inCurve = curveColumn && columnName.compare(curve, Qt::CaseInsensitive) == 0;
        if (curveColumn && (inCurve || m_table.Model().Calibration().m_nCalibrationType ==
                                           CTableCalibrationData::kRawDataType)) {
            if (repeats) {
                m_table.RepeatState().SetAverageDue(lastRepeatIn);
            } else if (inCurve) {
                m_table.Equations().SendCalCurveDataEvent(sampleName, curve, value);
            } else if (curveColumn->m_nColumnType != colEquation) {
                // An equation curve sends its fresh value below, never the one from before.
                double own = kInvalidValue;
                if (m_table.Equations().GetOperandValue(row, curve, own) && isValidValue(own))
                    m_table.Equations().SendCalCurveDataEvent(sampleName, curve, own);
            }
        }
        const BOOL acceptMarker = m_table.EntryState().m_nDataAcquireMode != 0;
        bool first = true;
        for (const auto& c : m_table.Columns()) {
            auto* column = dynamic_cast<CEquationColNode*>(c.get());
            if (!column || column->m_bDeleted || column->m_nColumnType != colEquation)
                continue;
            const short kind = column->m_nColumnKind;
            if (kind == CUnknownGridCtrl::kindDataSetCalc || kind == CUnknownGridCtrl::kindStatisticsCol) {
                if (repeats && lastRepeatIn)
                    m_table.RepeatState().SetAverageDue(TRUE);
                continue;
            }
            if (repeats) {
                // The first column decides; a later one can only complete the sequence.
                const bool ready = measured && repeatReady(*column, row);
                if (first || ready)
                    m_table.RepeatState().SetAverageDue(ready);
                first = false;
                continue;
            }
            if (!measured)
                continue;
            const bool blankRow = m_table.IsBlankRow(row);
            double computed = kInvalidValue;
            if (!blankRow && EvaluateRow(*column, row, computed, TRUE) == -1)
                continue;
            if (!m_table.Equations().HasValidCell(column->m_strName, row, acceptMarker))
                continue;
            if (!blankRow) {
                if (m_table.EntryState().GetEventFlag())
                    emit m_table.EquationData(m_table.Model().GetSampleIDCurrentTblPos(sampleName),
                                              column->m_strName, computed, sampleName);
                if (column->m_strName.compare(curve, Qt::CaseInsensitive) == 0)
                    m_table.Equations().SendCalCurveDataEvent(sampleName, column->m_strName, computed);
            }
            m_table.MarkModified();
            m_table.Presentation().NotifyPagesChanged();
            m_table.EntryState().m_bHasRowData = TRUE;
        }
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("UnkCtl: ComputeForCurve()."));
    } catch (const CTableError&) {
        ReportTableFailure(QStringLiteral("UnkCtl: ComputeForCurve()."));
    }
}

} // namespace UnknownGrid
