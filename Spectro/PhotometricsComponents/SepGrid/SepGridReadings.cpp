// Readings from the instrument into the validation samples' rows (each sample's repeats closed by
// its average row), and the close of the set.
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

LONG CSepGridCtrl::DoAddInstrumentData(const QString& columnName, const QString& sampleId,
                                       const QString& sampleType, const VARIANT& x, const VARIANT& y,
                                       const QString& time, const QString& date)
{
    auto* column = dynamic_cast<CWavelengthColNode*>(Model().FindColumnByName(columnName, FALSE));
    const short row = Model().GetRowPosBySampleIdName(sampleId);
    if (!column || column->m_nTablePos < 1 || row < 1 || !Grid() || m_sep.IsSepResultRow(row) ||
        m_sep.IsSepResultRow(-1))
        return 1;
    if (RepeatState().m_nRepetitionCount > 1) {
        enterRepeatReading(*column, sampleId, x, y, time, date);
        m_sampleIds.UpdateNextSample();
        return 0;
    }
    QString type = ExpandSampleTypeCode(sampleType);
    if (type.isEmpty())
        type = sepString(IDS_SEP_TYPE_STANDARD);
    if (enterReading(*column, sampleId, type, x, y, time, date) >= 1) {
        RepeatState().m_nCurrentEntryRow = std::max(RepeatState().m_nCurrentEntryRow, row);
        m_sep.CloseSetWhenRead();
        if (!m_sep.IsSepResultRow(-1))
            AutoFillNextSample(sampleId, row, FALSE);
        m_sampleIds.UpdateNextSample();
    }
    return 0;
}

void CSepGridCtrl::enterRepeatReading(CWavelengthColNode& column, const QString& sampleId, const VARIANT& x,
                                      const VARIANT& y, const QString& time, const QString& date)
{
    // The first reading of a sample keeps its own ID; the further ones get rows named after it.
    QString name = sampleId;
    if (!RepeatState().m_strCurrentRepeatSample.isEmpty() && !RepeatState().RepeatNames().isEmpty()) {
        name = CSepSampleRows::RepeatRowName(RepeatState().m_strCurrentRepeatSample,
                                             RepeatState().m_nCurrentRepeat);
        if (Model().GetRowPosBySampleIdName(name) < 1) {
            const short row = m_sampleRows.FindEntryRowForSample(name);
            if (row < 1 || !View().SampleIdAtRow(row).isEmpty())
                return;
            AddSampleAtRow(name, row);
            m_sampleRows.CopyConcAndFactorFromRowAbove(row, TRUE);
        }
    } else {
        RepeatState().SetCurrentStem(CTableRepeatState::BaseSampleName(sampleId));
        RepeatState().SetCurrentRepeat(1);
    }
    const short row = enterReading(column, name, sepString(IDS_SEP_TYPE_STD_REPEAT), x, y, time, date);
    if (row < 1)
        return;
    RepeatState().m_nCurrentEntryRow = row;
    RepeatRows().AddRepeatReading(column.m_strName, name);
    if (!HasAllWavelengthReadings(row))
        return;
    // Each complete repeat asks the host for a recalibration.
    EntryState().SetRecalibrationPending(TRUE);
    if (RepeatState().m_nCurrentRepeat < RepeatState().m_nRepetitionCount) {
        RepeatRows().RecordRepeat(name);
        return;
    }
    RepeatState().SetAverageDue(TRUE);
    // Every repeat row of the sample follows the Show Repeats setting, not only the last.
    for (const QString& repeat : RepeatState().RepeatNames())
        RowOperations().HideOrShowRepeat(repeat);
    RowOperations().HideOrShowRepeat(name);
    const QString average = RepeatRows().AddAvgRow(name);
    if (const short averageRow = Model().GetRowPosBySampleIdName(average); averageRow >= 1) {
        // The SEP table's own type for the average (the comment is the table's already).
        SampleRows().KeepRowText(colType, averageRow, sepString(IDS_SEP_TYPE_AVERAGE));
        for (short type : {short(colTime), short(colDate)})
            // The grid's: the average's time and date reach the grid only (the framework's row).
            if (const short pos = Model().GetLastColumnTblPosOfType(type); pos >= 1)
                SampleRows().KeepRowText(type, averageRow,
                                         Grid()->GetValueRowCol(ROWCOL(averageRow), ROWCOL(pos)));
        Model().SetSampleType(average, GetSampleTypeFromText(sepString(IDS_SEP_TYPE_AVERAGE)));
    }
    m_sep.CloseSetWhenRead();
}

short CSepGridCtrl::enterReading(CWavelengthColNode& column, const QString& sampleId, const QString& typeText,
                                 const VARIANT& x, const VARIANT& y, const QString& time, const QString& date)
{
    const short row = Model().GetRowPosBySampleIdName(sampleId);
    if (row < 1)
        return -1;
    try {
        return enterReadingAt(column, row, sampleId, typeText, x, y, time, date);
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("Table: AddInstrumentEntry()."));
    } catch (const CTableError&) {
        ReportTableFailure(QStringLiteral("Table: AddInstrumentEntry()."));
    }
    return -1;
}

short CSepGridCtrl::enterReadingAt(CWavelengthColNode& column, short row, const QString& sampleId,
                                   const QString& typeText, const VARIANT& x, const VARIANT& y,
                                   const QString& time, const QString& date)
{
    // The value: a spectrum evaluated as the column is set up, or the plain reading; spectra of
    // unequal length give no reading.
    double value = kInvalidValue;
    if (column.m_nRangeKind != 0 && x.vt == (VT_ARRAY | VT_R8) && y.vt == (VT_ARRAY | VT_R8)) {
        std::vector<double> xs, ys;
        if (VariantToDoubleArray(x, xs) && VariantToDoubleArray(y, ys) && xs.size() == ys.size() &&
            !xs.empty()) {
            column.SetSpectrum(ys, xs);
            value = column.Evaluate();
        }
    } else if (column.m_nRangeKind == 0 && x.vt == VT_R8 && y.vt == VT_R8) {
        value = y.dblVal;
    }
    if (!isValidValue(value))
        value = kInvalidValue;
    // The columns keep the texts too, so that a saved table reads back as it was shown.
    for (const auto& [type, text] :
         {std::pair{colType, typeText}, std::pair{colTime, time}, std::pair{colDate, date}})
        if (!text.isEmpty())
            SampleRows().KeepRowText(type, row, text);
    Model().SetSampleType(sampleId, GetSampleTypeFromText(typeText));
    SetHaveMeasurement(TRUE);
    if (value == kInvalidValue) {
        column.SetCellValueAtPos(row, InvalidText(), kInvalidValue, nullptr);
        View().SetCellText(row, column.m_nTablePos, InvalidText());
    } else {
        StoreWavelengthReading(column, row, column.m_nTablePos, value, sampleId, QString());
    }
    SampleRows().SetSampleReadStatus(sampleId, column.m_strName, TRUE);
    // A read row takes typing only in its own cells (laboratory value, exclude, comments).
    MakeCellsEditable(sampleId, row);
    ComputeForCurve(sampleId, column.m_strName, row, value);
    EntryState().m_bHasRowData = TRUE;
    tableModified();
    NotifyPagesChanged();
    return row;
}

void CSepGridCtrl::ComputeForCurve(const QString& sampleId, const QString& columnName, short row,
                                   double value)
{
    if (!Grid() || row < 1)
        return;
    const bool repeats = RepeatState().m_nRepetitionCount > 1;
    const bool complete = HasAllWavelengthReadings(row);
    const bool lastRepeatIn =
        repeats && complete && RepeatState().m_nCurrentRepeat == RepeatState().m_nRepetitionCount;
    if (repeats)
        RepeatState().SetAverageDue(lastRepeatIn);
    // A repeat's reading reaches the host through its average.
    if (EntryState().GetCurveColumnName().isEmpty() && EntryState().GetEventFlag() && !repeats)
        emit AddedInstrumentData(Model().GetSampleIDCurrentTblPos(sampleId), columnName, value);
    for (const auto& node : Columns()) {
        auto* equation = dynamic_cast<CEquationColNode*>(node.get());
        if (!equation || equation->m_bDeleted || equation->m_nColumnType != colEquation ||
            equation->m_nTablePos < 1)
            continue;
        // The grid's: the column keeps "*****" for a row whose formula had no operands yet.
        if (!Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(equation->m_nTablePos)).isEmpty())
            continue;
        QStringList operands;
        if (readsRepeatedWavelength(*equation, operands)) {
            // Computed on the average row once every repeat is in.
            if (RepeatState().m_nRepetitionCount > 1)
                RepeatState().SetAverageDue(lastRepeatIn && operandCellsFilled(operands, row));
            continue;
        }
        double computed = kInvalidValue;
        DoCustomEquation(*equation, row, computed, TRUE);
        // The grid's: an incomplete formula leaves the cell empty there and "*****" in the column.
        if (Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(equation->m_nTablePos)).isEmpty())
            continue;
        if (EntryState().GetEventFlag())
            emit EquationData(Model().GetSampleIDCurrentTblPos(sampleId), equation->m_strName, computed,
                              sampleId);
        if (!EntryState().GetCurveColumnName().isEmpty()) {
            if (EntryState().GetCurveColumnName().compare(equation->m_strName, Qt::CaseInsensitive) == 0)
                Equations().FireCalCurveData(
                    sampleId, equation->m_strName,
                    Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(equation->m_nTablePos)));
            tableModified();
            NotifyPagesChanged();
            EntryState().m_bHasRowData = TRUE;
        }
    }
}

bool CSepGridCtrl::readsRepeatedWavelength(const CEquationColNode& equation, QStringList& operands)
{
    operands.clear();
    if (equation.m_strFormula.isEmpty() || equation.m_strFormula == tableString(IDS_UNKNOWN_FORMULA))
        return false;
    CTableEquations::GetEquationOperands(equation.m_strFormula, operands);
    for (const QString& name : std::as_const(operands))
        if (const CWavelengthColNode* w = Equations().GetWavelengthColumn(name); w && w->m_nRepeatCount > 0)
            return true;
    return false;
}

bool CSepGridCtrl::operandCellsFilled(const QStringList& operands, short row) const
{
    for (const QString& name : operands)
        if (const CColumnNode* c = Model().FindColumnByName(name, FALSE);
            c && c->m_nTablePos >= 1 && Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(c->m_nTablePos)).isEmpty())
            return false;
    return true;
}

} // namespace SepGrid
