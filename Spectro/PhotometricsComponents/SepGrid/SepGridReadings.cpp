// Readings from the instrument into the validation samples' rows, and the close of the set.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"

namespace SepGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

LONG CSepGridCtrl::DoAddInstrumentData(const QString& columnName, const QString& sampleId, const QString&,
                                       const VARIANT& x, const VARIANT& y, const QString& time,
                                       const QString& date)
{
    auto* column = dynamic_cast<CWavelengthColNode*>(FindColumnByName(columnName, FALSE));
    const short row = GetRowPosBySampleIdName(sampleId);
    if (!column || column->m_nTablePos < 1 || row < 1 || !Grid() || m_nRepetitionCount > 1 ||
        IsSepResultRow(row))
        return 1;
    // The value: a spectrum evaluated as the column is set up, or the plain reading; spectra of
    // unequal length give no reading.
    double value = kInvalidValue;
    if (column->m_nRangeKind != 0 && x.vt == (VT_ARRAY | VT_R8) && y.vt == (VT_ARRAY | VT_R8)) {
        std::vector<double> xs, ys;
        if (VariantToDoubleArray(x, xs) && VariantToDoubleArray(y, ys) && xs.size() == ys.size() &&
            !xs.empty()) {
            column->SetSpectrum(ys, xs);
            value = column->Evaluate();
        }
    } else if (column->m_nRangeKind == 0 && x.vt == VT_R8 && y.vt == VT_R8) {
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
    writeFixed(colType, sepString(IDS_SEP_TYPE_STANDARD));
    writeFixed(colTime, time);
    writeFixed(colDate, date);
    SetSampleType(sampleId, sampleValidation);
    SetHaveMeasurement(TRUE);
    if (value == kInvalidValue) {
        column->SetCellValueAtPos(row, InvalidText(), kInvalidValue, nullptr);
        SetCellText(row, column->m_nTablePos, InvalidText());
    } else {
        StoreWavelengthReading(*column, row, column->m_nTablePos, value, sampleId, QString());
    }
    SetSampleReadStatus(sampleId, columnName, TRUE);
    CalculateRowEquationCols(row, TRUE);
    if (GetEventFlag())
        emit AddedInstrumentData(row, columnName, value);
    m_nCurrentEntryRow = std::max(m_nCurrentEntryRow, row);
    m_bHasRowData = TRUE;
    tableModified();
    NotifyPagesChanged();
    // The set is complete once each of its rows holds every reading.
    short read = 0;
    for (short r = 1; r <= short(Grid()->GetRowCount()); ++r)
        if (!SampleIdAtRow(r).isEmpty() && !IsSepResultRow(r) && HasAllWavelengthReadings(r))
            ++read;
    if (read >= m_nSepSamplesCnt && !IsSepResultRow(-1))
        AddSepResultRow();
    return 0;
}

} // namespace SepGrid
