// Readings from the instrument: the row of a reading, repeats closed by their average row, blank
// standards and what reaches the calibration curve.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridStrings.h"

namespace StandardGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

namespace {

bool isDoubleArray(const VARIANT& v)
{
    return v.vt == (VT_ARRAY | VT_R8);
}

} // namespace

LONG CStandardGridCtrl::DoAddInstrumentData(const QString& column, const QString& sampleId,
                                            const QString& sampleType, const VARIANT& x, const VARIANT& y,
                                            const QString& time, const QString& date)
{
    // An unknown column or sample changes nothing.
    auto* wavelength = dynamic_cast<CWavelengthColNode*>(Model().FindColumnByName(column, FALSE));
    if (!wavelength || wavelength->m_nTablePos < 1 || TitledRows().RowOfSample(sampleId) < 1 || !Grid())
        return 1;
    const QString typeText = ExpandSampleTypeCode(sampleType);
    const bool blankKey = typeText == stdString(IDS_STD_TYPE_BLANK);
    if (RepeatState().m_nRepetitionCount < 2) {
        if (enterReading(column, sampleId, typeText, x, y, time, date))
            RepeatState().m_nCurrentEntryRow =
                std::max<short>(RepeatState().m_nCurrentEntryRow, TitledRows().RowOfSample(sampleId));
        return 0;
    }
    const PhotoTbl::CTitledSampleRows::RepeatAverage repeat = TitledRows().EnterRepeatReading(
        column, sampleId, stdString(blankKey ? IDS_STD_TYPE_BLANK_REPEAT : IDS_STD_TYPE_STD_REPEAT),
        stdString(IDS_STD_TYPE_BLANK_REPEAT),
        [this](const QString& name, short row) { AddSampleAtRow(name, row); },
        [&](const QString& name, const QString& type) {
            return enterReading(column, name, type, x, y, time, date) != FALSE;
        });
    const QString& average = repeat.name;
    const bool blankRepeats = repeat.ofBlanks;
    if (average.isEmpty())
        return 0;
    const short averageRow = TitledRows().RowOfSample(average);
    keepAverageInColumns(average, averageRow);
    if (averageRow >= 1) {
        // The type cell would otherwise keep the repeat's type that the row took from above.
        SampleRows().KeepRowText(colType, averageRow,
                                 stdString(blankRepeats ? IDS_STD_TYPE_BLANK_AVERAGE : IDS_STD_TYPE_AVERAGE));
    }
    if (blankRepeats && averageRow >= 1) {
        Model().SetSampleType(average, sampleBlankAverage);
        if (Automation().IsDoingBlanks())
            m_blankCorrections.KeepBlankAverage(average);
    }
    if (RepeatState().IsStatisticsRowPending()) {
        RepeatRows().WriteStatisticsRow(average);
        keepStatisticsRow(average);
    }
    return 0;
}

void CStandardGridCtrl::keepStatisticsRow(const QString& average)
{
    const short averageRow = TitledRows().RowOfSample(average);
    if (averageRow < 1 || ROWCOL(averageRow) >= Grid()->GetRowCount())
        return;
    const short row = short(averageRow + 1);
    const short type = SampleRows().GetSampleIDType(row);
    const QString name = View().SampleIdAtRow(row);
    if ((type != sampleStdDev && type != sampleStdErr) || name.isEmpty())
        return;
    for (const auto& node : Columns()) {
        auto* column = dynamic_cast<CWavelengthColNode*>(node.get());
        if (!column || column->m_bDeleted || column->m_nTablePos < 1)
            continue;
        // The grid's: the framework writes the statistics row to the grid only; the column takes it.
        const QString shown = Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(column->m_nTablePos));
        double value = kInvalidValue;
        if (!ParseNumber(shown, value) || !isValidValue(value))
            continue;
        if (column->FindCell(name))
            column->SetCellValueAtPos(row, shown, value, nullptr);
        else
            SampleRows().AddColumnCell(*column, name, row, shown, value);
    }
    // Statistics rows weigh nothing: no factor value at all.
    if (auto* factor = dynamic_cast<CFactorColNode*>(Model().FindColumnByType(colFactor)))
        if (const CCellData* kept = factor->FindCell(name))
            if (CFactorData* cell = factor->NumberCellAt(kept->m_nArrayPos)) {
                cell->m_dValue = kInvalidValue;
                cell->m_strText.clear();
            }
}

void CStandardGridCtrl::keepAverageInColumns(const QString& average, short row)
{
    // The mean reaches the grid only; the column keeps it too, so the row can be shown again
    // (after a deletion is undone, say).
    if (row < 1)
        return;
    for (const auto& node : Columns()) {
        auto* column = dynamic_cast<CWavelengthColNode*>(node.get());
        if (!column || column->m_bDeleted || column->m_nTablePos < 1 || !column->HasActiveCell(average))
            continue;
        const double held = column->GetCellValue(average, nullptr);
        double shown = kInvalidValue;
        if (!isValidValue(held) &&
            ParseNumber(Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(column->m_nTablePos)), shown) &&
            isValidValue(shown))
            column->SetCellValueAtPos(row, FormatNumber(shown, EntryState().m_nDigitFormat), shown, nullptr);
    }
}

bool CStandardGridCtrl::ReportsAverageReading(double mean) const
{
    return isValidValue(mean) && CTitledTableCtrl::ReportsAverageReading(mean);
}

BOOL CStandardGridCtrl::enterReading(const QString& columnName, const QString& sampleId,
                                     const QString& typeText, const VARIANT& x, const VARIANT& y,
                                     const QString& time, const QString& date)
{
    try {
        auto* column = dynamic_cast<CWavelengthColNode*>(Model().FindColumnByName(columnName, FALSE));
        const short row = TitledRows().RowOfSample(sampleId);
        if (!column || row < 1 || column->m_nTablePos < 1)
            return FALSE;
        if (Model().GetRowPosBySampleIdName(sampleId) < 1)
            AddSampleAtRow(sampleId, row); // a row that shows the ID but holds no sample yet

        const short typePos = Model().GetTypeColumnTblPos();
        const CColumnNode* typeColumn = typePos >= 1 ? Model().FindColumnByTblPos(typePos, FALSE) : nullptr;
        QString type = typeColumn ? Model().TextAtRow(typeColumn->m_strName, row) : QString();
        // A new row's own type yields to the reading's.
        if (type.isEmpty() || !View().HasWavelengthReading(sampleId))
            type = typeText.isEmpty() ? type : typeText;
        const bool blank =
            type.compare(stdString(RepeatState().m_nRepetitionCount < 2 ? IDS_STD_TYPE_BLANK
                                                                        : IDS_STD_TYPE_BLANK_REPEAT),
                         Qt::CaseInsensitive) == 0;

        // The value: a spectrum evaluated as the column is set up, or the plain reading.
        double value = kInvalidValue;
        const bool evaluatesSpectra = column->m_nRangeKind != 0;
        if (evaluatesSpectra && isDoubleArray(x) && isDoubleArray(y)) {
            std::vector<double> xs, ys;
            // Wavelengths and values must pair up; anything else is no reading.
            if (VariantToDoubleArray(x, xs) && VariantToDoubleArray(y, ys) && xs.size() == ys.size() &&
                !xs.empty()) {
                column->SetSpectrum(ys, xs);
                value = column->Evaluate();
            }
        } else if (!evaluatesSpectra && x.vt == VT_R8 && y.vt == VT_R8) {
            value = y.dblVal;
        }
        if (!isValidValue(value))
            value = kInvalidValue;

        // The columns keep the texts too, so that a saved table reads back as it was shown.
        if (typePos >= 1 && !type.isEmpty())
            SampleRows().KeepRowText(colType, row, type);
        Model().SetSampleType(sampleId, GetSampleTypeFromText(type));
        if (blank)
            Blanks().StoreBlankSample(sampleId, row);
        for (const auto& [columnType, text] : {std::pair{colTime, time}, std::pair{colDate, date}})
            if (!text.isEmpty())
                SampleRows().KeepRowText(columnType, row, text);
        SetHaveMeasurement(TRUE);

        if (value == kInvalidValue) {
            column->SetCellValueAtPos(row, InvalidText(), kInvalidValue, nullptr);
            View().SetCellText(row, column->m_nTablePos, InvalidText());
        } else {
            // While blanks are measured a standard is corrected by the latest blank; a blank is not.
            const QString blankName = blank || !Automation().IsDoingBlanks()
                                          ? QString()
                                          : Blanks().BlankManager().GetCurrentBlank();
            StoreWavelengthReading(*column, row, column->m_nTablePos, value, sampleId, blankName);
            if (blank && Automation().IsDoingBlanks())
                if (CCellData* cell = column->FindCell(sampleId))
                    column->SetBlankCellValue(cell->m_nArrayPos,
                                              FormatNumber(value, EntryState().m_nDigitFormat), value);
        }
        // A blank is no calibration point.
        if (!blank)
            ComputeForCurveAll(sampleId, columnName, row, value);
        SampleRows().SetSampleReadStatus(sampleId, columnName, TRUE);
        Model().SetSampleType(sampleId, GetSampleTypeFromText(type));
        if (RepeatState().m_nRepetitionCount < 2) {
            Grid()->AcceptRowCountToken(row);
            if (RowOperations().IsAutoFillSelected() && HasAllWavelengthReadings(row))
                AutoFillNextSample(sampleId, row, FALSE);
        }
        if (!blank && RepeatState().m_nRepetitionCount < 2 && EntryState().GetEventFlag())
            emit AddedInstrumentData(row, columnName, value);
        tableModified();
        NotifyPagesChanged();
        EntryState().m_bHasRowData = TRUE;
        m_entryRows.UpdateEntryState(FALSE);
        return TRUE;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("StdCtl: AddInstrumentEntry()."));
    }
    return FALSE;
}

} // namespace StandardGrid
