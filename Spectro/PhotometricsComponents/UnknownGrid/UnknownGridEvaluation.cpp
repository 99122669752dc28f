// How the unknown-sample table computes its equation-like columns: over the whole table, for one
// row, and after a reading reached a row; and the row states those evaluations ask about.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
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

// ---- row states ----

BOOL CUnknownGridCtrl::IsSampleAveraged(const QString& sampleId)
{
    bool any = false;
    for (const auto& c : Columns()) {
        auto* w = dynamic_cast<CWavelengthColNode*>(c.get());
        if (!w || w->m_bDeleted || w->m_nColumnKind == kindExternalData)
            continue;
        if (!w->GetCellAveraged(sampleId))
            return FALSE;
        any = true;
    }
    return any;
}

BOOL CUnknownGridCtrl::IsPostAnalysisRow(short row)
{
    return !m_bRecalculating && IsRowComplete(row);
}

BOOL CUnknownGridCtrl::HasDependentRows(const QString& sampleId)
{
    const short row = Model().GetRowPosBySampleIdName(sampleId);
    const short type = row >= 1 ? SampleRows().GetSampleIDType(row) : short(sampleNone);
    if (type != sampleUnknown && type != sampleAverage)
        return FALSE;
    for (const auto& c : Columns()) {
        const auto* column = dynamic_cast<const CEquationColNode*>(c.get());
        if (column && !column->m_bDeleted && column->m_nColumnKind == kindStatisticsCol &&
            column->m_initialUsedSamples.contains(sampleId, Qt::CaseInsensitive))
            return TRUE;
    }
    return FALSE;
}

BOOL CUnknownGridCtrl::OperandsValid(const QStringList& operands, short row, BOOL acceptMarker)
{
    if (!Grid() || row < 1 || ROWCOL(row) > Grid()->GetRowCount())
        return TRUE;
    bool resultColumns = false;
    for (const auto& c : Columns())
        resultColumns = resultColumns || (!c->m_bDeleted && (c->m_nColumnKind == kindStatisticsCol ||
                                                             c->m_nColumnKind == kindExternalData));
    for (const QString& name : operands) {
        const CColumnNode& column = checkedColumn(Model().FindColumnByName(name, FALSE));
        const auto* equation = dynamic_cast<const CEquationColNode*>(&column);
        if (equation && equation->m_nEquationKind == kEquationKindStatistics) {
            // Its values stand in its own result rows.
            bool found = false;
            const short top = short(std::max<ROWCOL>(Grid()->GetRowCount(), ROWCOL(row)));
            for (short r = top; r >= 2 && !found; --r)
                found = IsStatisticsRowType(SampleRows().GetSampleIDType(r)) &&
                        ROWCOL(r) <= Grid()->GetRowCount() &&
                        !Model().TextAtRow(column.m_strName, r).isEmpty();
            if (!found)
                return FALSE;
            continue;
        }
        if (equation && resultColumns)
            continue;
        if (!Equations().HasValidCell(name, row, acceptMarker))
            return FALSE;
    }
    return TRUE;
}

// ---- one row ----

int CUnknownGridCtrl::evaluateFormulaRow(CEquationColNode& column, short row, const QStringList& operands,
                                         BOOL acceptMarker, double& value, BOOL write)
{
    if (!OperandsValid(operands, row, acceptMarker))
        return 0;
    QString text;
    double v = kInvalidValue;
    const int status = column.ComputeValue(text, v, row, &Equations());
    // A data-set calculation has nothing for a sample it does not use.
    if (v == kNoValue) {
        value = kInvalidValue;
        return status;
    }
    if (write)
        value = Equations().PutCellValue(column, row, column.m_nTablePos, text, v, status);
    else
        GetUserEdit(row, column.m_nTablePos, text, v);
    return status;
}

int CUnknownGridCtrl::DoCustomEquationForRow(CEquationColNode& column, short row, double& value, BOOL write)
{
    try {
        if (IsBlankRow(row))
            return -1;
        // With repeats the averages carry the equations.
        if (RepeatState().m_nRepetitionCount > 1 && !RepeatState().m_bAveraging)
            return 1;
        QString text;
        double v = kInvalidValue;
        int status = 0;
        switch (column.m_nEquationKind) {
        case kEquationArea: {
            status = column.ComputeAreaUnderCurve(text, v, &Equations());
            const QString& source = column.m_operands[0];
            if (!status &&
                (!Model().FindColumnByName(source, FALSE) || !Equations().HasValidCell(source, row, FALSE)))
                text.clear();
            break;
        }
        case kEquationNoValue:
            return 0;
        case kEquationThreeWavelength: {
            status = column.ComputeThreeWavelength(text, v, &Equations(), row);
            const QStringList operands{column.m_operands[0], column.m_operands[1], column.m_operands[2]};
            bool named = true;
            for (const QString& name : operands)
                named = named && Model().FindColumnByName(name, FALSE);
            if (!status && (!named || !OperandsValid(operands, row, TRUE)))
                text.clear();
            break;
        }
        case kEquationKindStatistics:
            return EvaluateStatisticsRow(column, row, value, write) ? 1 : 0;
        default: {
            if (column.m_strFormula.isEmpty() || column.m_strFormula == tableString(IDS_UNKNOWN_FORMULA))
                return 0;
            const bool wavelengths = HasWavelengthColumns(Model());
            const bool readings = EntryState().m_nDataAcquireMode != 0 || wavelengths;
            if ((Model().Calibration().m_nCalibrationType != CTableCalibrationData::kRawDataType ||
                 wavelengths) &&
                skippedByFormula(SampleRows().GetSampleIDType(row), readings))
                return 0;
            QStringList operands;
            CTableEquations::GetEquationOperands(column.m_strFormula, operands);
            return evaluateFormulaRow(column, row, operands, wavelengths, value, write);
        }
        }
        if (write)
            value = Equations().PutCellValue(column, row, column.m_nTablePos, text, v, TRUE);
        return status;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("UnkCtl: DoCustomEquation()-2."));
    } catch (const CTableError&) {
        ReportTableFailure(QStringLiteral("UnkCtl: DoCustomEquation()-2."));
    }
    return 0;
}

// ---- whole columns ----

BOOL CUnknownGridCtrl::DoCustomEquation(CEquationColNode* column, double& value, BOOL write)
{
    if (!column || !Grid())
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
        const bool wavelengths = HasWavelengthColumns(Model());
        const bool readings = EntryState().m_nDataAcquireMode != 0 || wavelengths;
        const bool byType =
            Model().Calibration().m_nCalibrationType != CTableCalibrationData::kRawDataType || wavelengths;
        int status = 0;
        for (short row = 1; row <= View().LastShownRow(); ++row) {
            // A row without a sample holds nothing to compute.
            if (View().SampleIdAtRow(row).isEmpty() ||
                (byType && skippedByFormula(SampleRows().GetSampleIDType(row), readings)))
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

void CUnknownGridCtrl::CalculateAllEquationCols(BOOL write)
{
    calculateEquationCols(write, false);
}

void CUnknownGridCtrl::calculateEquationCols(BOOL write, bool statisticsOnly)
{
    try {
        QStringList ids;
        Model().GetSampleIdNames(ids);
        const auto measuredRows = [&](bool blanksToo) {
            std::vector<short> rows;
            for (const QString& id : ids) {
                const short row = Model().GetRowPosBySampleIdName(id);
                if (row >= 1 && HasAllWavelengthReadings(row) &&
                    (blanksToo || SampleRows().GetSampleIDType(row) != sampleBlank))
                    rows.push_back(row);
            }
            return rows;
        };
        for (const auto& c : Columns()) {
            auto* column = dynamic_cast<CEquationColNode*>(c.get());
            if (!column || column->m_bDeleted || column->m_nColumnType != colEquation)
                continue;
            const short kind = column->m_nEquationKind;
            double value = kInvalidValue;
            if (kind == kEquationKindStatistics) {
                QStringList used;
                for (const QString& id : column->m_usedSamples)
                    if (Model().GetRowPosBySampleIdName(id) >= 1)
                        used.append(id);
                column->SetUsedSamples(used);
                column->m_storedValues.clear();
                Model().GetColumnValues(column->m_operands[0], column->m_storedValues, used);
                if (column->m_bHasMeanRow)
                    if (const short row = Model().GetRowPosBySampleIdName(column->m_strMeanRowName); row >= 1)
                        DoCustomEquationForRow(*column, row, value, write);
                if (column->m_bHasSDRow)
                    if (const short row = Model().GetRowPosBySampleIdName(column->m_strSDRowName); row >= 1)
                        DoCustomEquationForRow(*column, row, value, write);
                continue;
            }
            if (statisticsOnly)
                continue;
            if (kind == kEquationArea || kind == kEquationNoValue) {
                for (short row : measuredRows(false))
                    DoCustomEquationForRow(*column, row, value, write);
            } else if (kind == kEquationThreeWavelength) {
                for (short row : measuredRows(true)) {
                    QString text;
                    double v = kInvalidValue;
                    column->ComputeThreeWavelength(text, v, &Equations(), row);
                    if (write && !IsBlankRow(row))
                        Equations().PutCellValue(*column, row, column->m_nTablePos, text, v, TRUE);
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

bool CUnknownGridCtrl::repeatReady(const CEquationColNode& column, short row)
{
    if (RepeatState().m_nCurrentRepeat != RepeatState().m_nRepetitionCount || column.m_strFormula.isEmpty() ||
        column.m_strFormula == tableString(IDS_UNKNOWN_FORMULA))
        return false;
    QStringList operands;
    CTableEquations::GetEquationOperands(column.m_strFormula, operands);
    return OperandsValid(operands, row, TRUE);
}

void CUnknownGridCtrl::ComputeForCurve(const QString& sampleName, const QString& columnName, short row,
                                       double value)
{
    try {
        const bool repeats = RepeatState().m_nRepetitionCount > 1;
        const bool measured = HasAllWavelengthReadings(row);
        const bool lastRepeatIn =
            measured && RepeatState().m_nCurrentRepeat == RepeatState().m_nRepetitionCount;
        const QString curve = EntryState().GetCurveColumnName();
        const CColumnNode* curveColumn = curve.isEmpty() ? nullptr : Model().FindColumnByName(curve, FALSE);
        const bool inCurve = curveColumn && columnName.compare(curve, Qt::CaseInsensitive) == 0;
        if (curveColumn &&
            (inCurve || Model().Calibration().m_nCalibrationType == CTableCalibrationData::kRawDataType)) {
            if (repeats) {
                RepeatState().SetAverageDue(lastRepeatIn);
            } else if (inCurve) {
                Equations().SendCalCurveDataEvent(sampleName, curve, value);
            } else if (curveColumn->m_nColumnType != colEquation) {
                // An equation curve sends its fresh value below, never the one from before.
                double own = kInvalidValue;
                if (Equations().GetOperandValue(row, curve, own) && isValidValue(own))
                    Equations().SendCalCurveDataEvent(sampleName, curve, own);
            }
        }
        const BOOL acceptMarker = EntryState().m_nDataAcquireMode != 0;
        bool first = true;
        for (const auto& c : Columns()) {
            auto* column = dynamic_cast<CEquationColNode*>(c.get());
            if (!column || column->m_bDeleted || column->m_nColumnType != colEquation)
                continue;
            const short kind = column->m_nColumnKind;
            if (kind == kindDataSetCalc || kind == kindStatisticsCol) {
                if (repeats && lastRepeatIn)
                    RepeatState().SetAverageDue(TRUE);
                continue;
            }
            if (repeats) {
                // The first column decides; a later one can only complete the sequence.
                const bool ready = measured && repeatReady(*column, row);
                if (first || ready)
                    RepeatState().SetAverageDue(ready);
                first = false;
                continue;
            }
            if (!measured)
                continue;
            const bool blankRow = IsBlankRow(row);
            double computed = kInvalidValue;
            if (!blankRow && DoCustomEquationForRow(*column, row, computed, TRUE) == -1)
                continue;
            if (!Equations().HasValidCell(column->m_strName, row, acceptMarker))
                continue;
            if (!blankRow) {
                if (EntryState().GetEventFlag())
                    emit EquationData(Model().GetSampleIDCurrentTblPos(sampleName), column->m_strName,
                                      computed, sampleName);
                if (column->m_strName.compare(curve, Qt::CaseInsensitive) == 0)
                    Equations().SendCalCurveDataEvent(sampleName, column->m_strName, computed);
            }
            MarkModified();
            NotifyPagesChanged();
            EntryState().m_bHasRowData = TRUE;
        }
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("UnkCtl: ComputeForCurve()."));
    } catch (const CTableError&) {
        ReportTableFailure(QStringLiteral("UnkCtl: ComputeForCurve()."));
    }
}

} // namespace UnknownGrid
