// Readings from the instrument into the validation samples' rows (each sample's repeats closed by
// its average row), and the close of the set.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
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
    auto* column = dynamic_cast<CWavelengthColNode*>(FindColumnByName(columnName, FALSE));
    const short row = GetRowPosBySampleIdName(sampleId);
    if (!column || column->m_nTablePos < 1 || row < 1 || !Grid() || IsSepResultRow(row) || IsSepResultRow(-1))
        return 1;
    if (m_nRepetitionCount > 1) {
        enterRepeatReading(*column, sampleId, x, y, time, date);
        UpdateEntryState(FALSE);
        return 0;
    }
    QString type = ExpandSampleTypeCode(sampleType);
    if (type.isEmpty())
        type = sepString(IDS_SEP_TYPE_STANDARD);
    if (enterReading(*column, sampleId, type, x, y, time, date) >= 1) {
        m_nCurrentEntryRow = std::max(m_nCurrentEntryRow, row);
        closeSetWhenRead();
        if (!IsSepResultRow(-1))
            AutoFillNextSample(sampleId, row, FALSE);
        UpdateEntryState(FALSE);
    }
    return 0;
}

void CSepGridCtrl::enterRepeatReading(CWavelengthColNode& column, const QString& sampleId, const VARIANT& x,
                                      const VARIANT& y, const QString& time, const QString& date)
{
    // The first reading of a sample keeps its own ID; the further ones get rows named after it.
    QString name = sampleId;
    if (!m_strCurrentRepeatSample.isEmpty() && !RepeatNames().isEmpty()) {
        name =
            m_strCurrentRepeatSample + tableString(IDS_REPEAT_SEPARATOR) + QString::number(m_nCurrentRepeat);
        if (GetRowPosBySampleIdName(name) < 1) {
            const short row = InsertRowAfter(RepeatNames().last());
            if (row < 1)
                return;
            addSampleAtRow(name, row);
        }
    } else {
        SetCurrentStem(BaseSampleName(sampleId));
        SetCurrentRepeat(1);
    }
    const short row = enterReading(column, name, sepString(IDS_SEP_TYPE_STD_REPEAT), x, y, time, date);
    if (row < 1)
        return;
    m_nCurrentEntryRow = row;
    AddRepeatReading(column.m_strName, name);
    if (!HasAllWavelengthReadings(row))
        return;
    if (m_nCurrentRepeat < m_nRepetitionCount) {
        RecordRepeat(name);
        return;
    }
    SetAverageDue(TRUE);
    // Every repeat row of the sample follows the Show Repeats setting, not only the last.
    for (const QString& repeat : RepeatNames())
        HideOrShowRepeat(repeat);
    HideOrShowRepeat(name);
    const QString average = AddAvgRow(name);
    if (const short averageRow = GetRowPosBySampleIdName(average); averageRow >= 1) {
        // The SEP table's own comment and type for the average.
        const QString comment = QStringLiteral("%1 %2 %3")
                                    .arg(sepString(IDS_SEP_AVG_OF_PRECEDING))
                                    .arg(m_nRepetitionCount)
                                    .arg(sepString(IDS_SEP_SAMPLES));
        for (const auto& [type, text] :
             {std::pair{colComments, comment}, std::pair{colType, sepString(IDS_SEP_TYPE_AVERAGE)}})
            if (CColumnNode* fixed = FindColumnByType(type); fixed && fixed->m_nTablePos >= 1) {
                fixed->SetCellTextAtRow(averageRow, text);
                SetCellText(averageRow, fixed->m_nTablePos, text);
            }
        SetSampleType(average, GetSampleTypeFromText(sepString(IDS_SEP_TYPE_AVERAGE)));
    }
    closeSetWhenRead();
}

short CSepGridCtrl::enterReading(CWavelengthColNode& column, const QString& sampleId, const QString& typeText,
                                 const VARIANT& x, const VARIANT& y, const QString& time, const QString& date)
{
    const short row = GetRowPosBySampleIdName(sampleId);
    if (row < 1)
        return -1;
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
    const auto writeFixed = [&](short type, const QString& text) {
        if (CColumnNode* fixed = FindColumnByType(type);
            fixed && fixed->m_nTablePos >= 1 && !text.isEmpty()) {
            fixed->SetCellTextAtRow(row, text);
            SetCellText(row, fixed->m_nTablePos, text);
        }
    };
    writeFixed(colType, typeText);
    writeFixed(colTime, time);
    writeFixed(colDate, date);
    SetSampleType(sampleId, GetSampleTypeFromText(typeText));
    SetHaveMeasurement(TRUE);
    if (value == kInvalidValue) {
        column.SetCellValueAtPos(row, InvalidText(), kInvalidValue, nullptr);
        SetCellText(row, column.m_nTablePos, InvalidText());
    } else {
        StoreWavelengthReading(column, row, column.m_nTablePos, value, sampleId, QString());
    }
    SetSampleReadStatus(sampleId, column.m_strName, TRUE);
    CalculateRowEquationCols(row, TRUE);
    // A repeat's reading reaches the host through its average.
    if (GetEventFlag() && m_nRepetitionCount < 2)
        emit AddedInstrumentData(row, column.m_strName, value);
    m_bHasRowData = TRUE;
    tableModified();
    NotifyPagesChanged();
    return row;
}

void CSepGridCtrl::closeSetWhenRead()
{
    const int rowsPerSample = m_nRepetitionCount > 1 ? m_nRepetitionCount + 1 : 1;
    if (CountCompletedRows() >= m_nSepSamplesCnt * rowsPerSample && !IsSepResultRow(-1))
        AddSepResultRow();
}

} // namespace SepGrid
