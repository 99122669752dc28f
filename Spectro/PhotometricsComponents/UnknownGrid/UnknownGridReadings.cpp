// Readings from the instrument: the row kind of a reading, repeats and their average, blank rows
// and blank corrections of the rows after a blank.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/VariantArrays.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/SampleNaming.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridStrings.h"

#include <QDate>
#include <QLocale>
#include <QTime>

namespace UnknownGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

bool CUnknownGridCtrl::IsBlankRow(int row)
{
    if (!Blanks().BlankManager().HasPendingBlanks())
        return false;
    const QString name = BlankNameOf(View().SampleIdAtRow(short(row)), RepeatState().m_nRepetitionCount,
                                     Blanks().BlankManager());
    return !name.isEmpty() && Blanks().BlankManager().IsPendingBlank(&name);
}

QString CUnknownGridCtrl::blankAbove(short row)
{
    for (short r = short(row - 1); r >= 1; --r)
        if (IsBlankRow(r))
            return BlankNameOf(View().SampleIdAtRow(r), RepeatState().m_nRepetitionCount,
                               Blanks().BlankManager());
    return {};
}

LONG CUnknownGridCtrl::DoAddInstrumentData(const QString& column, const QString& sampleId,
                                           const QString& sampleType, const VARIANT& x, const VARIANT& y,
                                           const QString& time, const QString& date)
{
    const QString blankText = unkString(IDS_UNK_TYPE_BLANK);
    const QString typeText = TypeTextFromKey(sampleType);
    const bool blankKey = typeText == blankText;
    if (RepeatState().m_nRepetitionCount < 2 ||
        (blankKey && RepeatState().m_nCurrentEntryRow == 0 &&
         !CalibrationKeepsBlanks(Model().Calibration().m_nCalibrationType))) {
        // Without repeats, and a leading blank, the reading is entered once: the blank is then
        // known by its own name, not by an average it never gets.
        const short repeats = RepeatState().m_nRepetitionCount;
        RepeatState().m_nRepetitionCount = 1;
        const long entered = enterReading(column, sampleId, typeText, x, y, time, date);
        RepeatState().m_nRepetitionCount = repeats;
        if (entered) {
            RepeatState().m_nCurrentEntryRow =
                std::max<short>(RepeatState().m_nCurrentEntryRow, TitledRows().RowOfSample(sampleId));
            if (RepeatState().m_nCurrentEntryRow == 1 && IsBlankRow(1))
                if (CSampleIDColNode* ids = sampleIdColumn())
                    ids->m_strDefaultName = sampleId;
        }
        return 0;
    }
    const PhotoTbl::CTitledSampleRows::RepeatAverage repeat = TitledRows().EnterRepeatReading(
        column, sampleId, unkString(blankKey ? IDS_UNK_TYPE_BLANK_REPEAT : IDS_UNK_TYPE_UNK_REPEAT),
        unkString(IDS_UNK_TYPE_BLANK_REPEAT),
        [this](const QString& name, short row) { AddSampleAtRow(name, row); },
        [&](const QString& name, const QString& type) {
            return enterReading(column, name, type, x, y, time, date) != 0;
        });
    const QString& average = repeat.name;
    const bool blankRepeats = repeat.ofBlanks;
    if (average.isEmpty())
        return 0;
    const short averageRow = TitledRows().RowOfSample(average);
    if (blankRepeats && averageRow >= 1) {
        View().SetCellText(averageRow, Model().GetTypeColumnTblPos(), unkString(IDS_UNK_TYPE_BLANK_AVERAGE));
        Blanks().StoreBlankSample(average, averageRow);
    }
    if (RepeatState().IsStatisticsRowPending())
        RepeatRows().WriteStatisticsRow(average);
    return 0;
}

long CUnknownGridCtrl::enterReading(const QString& columnName, const QString& sampleId,
                                    const QString& typeText, const VARIANT& x, const VARIANT& y,
                                    const QString& time, const QString& date)
{
    try {
        CWavelengthColNode* column = Model().FindPlacedWavelengthColumn(columnName);
        short row = TitledRows().RowOfSample(sampleId);
        if (!column || row < 1)
            return 0;
        if (Model().GetRowPosBySampleIdName(sampleId) < 1)
            AddSampleAtRow(sampleId, row); // a row that shows the ID but holds no sample yet
        const bool plainBlank = typeText == unkString(IDS_UNK_TYPE_BLANK);
        // K-factor and raw-data tables read their blank with repeats: each repeat is a blank too,
        // held after the group it starts.
        const bool blankRepeat = !plainBlank && RepeatState().m_nRepetitionCount > 1 &&
                                 CalibrationKeepsBlanks(Model().Calibration().m_nCalibrationType) &&
                                 typeText == unkString(IDS_UNK_TYPE_BLANK_REPEAT);
        const bool blank = plainBlank || blankRepeat;

        // The value: a spectrum evaluated as the column is set up, or the plain reading.
        double value = kInvalidValue;
        const bool evaluatesSpectra = column->m_nRangeKind != 0;
        if (evaluatesSpectra && IsDoubleArray(x) && IsDoubleArray(y)) {
            std::vector<double> xs, ys;
            if (VariantToDoubleArray(x, xs) && VariantToDoubleArray(y, ys)) {
                column->SetSpectrum(ys, xs);
                value = column->Evaluate();
            }
        } else if (x.vt == VT_R8 && y.vt == VT_R8 && (!evaluatesSpectra || blank)) {
            value = y.dblVal;
        }
        if (!isValidValue(value))
            value = kInvalidValue;

        const short typePos = Model().GetTypeColumnTblPos();
        const CColumnNode* typeColumn = typePos >= 1 ? Model().FindColumnByTblPos(typePos, FALSE) : nullptr;
        QString type = typeColumn ? Model().TextAtRow(typeColumn->m_strName, row) : QString();
        if (type.isEmpty())
            type = typeText;
        // The fixed columns keep the texts too, so that a saved table reads back as it was shown.
        if (typePos >= 1 && !type.isEmpty())
            SampleRows().KeepRowText(colType, row, type);
        const short sampleType = GetSampleTypeFromText(type);
        Model().SetSampleType(sampleId, sampleType);
        if (plainBlank)
            Blanks().StoreBlankSample(sampleId, row);
        else if (blankRepeat)
            Blanks().StoreBlankSample(CTableRepeatState::BaseSampleName(sampleId),
                                      short(RepeatState().m_nRepetitionCount + 1));
        if (!time.isEmpty())
            SampleRows().KeepRowText(colTime, row, time);
        if (!date.isEmpty())
            SampleRows().KeepRowText(colDate, row, date);
        SetHaveMeasurement(TRUE);

        if (value == kInvalidValue) {
            column->SetCellValueAtPos(row, InvalidText(), kInvalidValue, nullptr);
            View().SetCellText(row, column->m_nTablePos, InvalidText());
        } else {
            // After a blank (and while blanks are measured) a reading is stored against it.
            const QString blankName = blank || !Automation().IsDoingBlanks() ? QString() : blankAbove(row);
            StoreWavelengthReading(*column, row, column->m_nTablePos, value, sampleId, blankName);
            // The blank's own reading is what the rows after it are corrected by.
            if (blank && Automation().IsDoingBlanks())
                if (CCellData* cell = column->FindCell(sampleId))
                    column->SetBlankCellValue(cell->m_nArrayPos,
                                              FormatNumber(value, EntryState().m_nDigitFormat), value);
            // K-factor and raw-data calibrations keep the readings as they are.
            if (blank && Automation().IsDoingBlanks() &&
                !CalibrationKeepsBlanks(Model().Calibration().m_nCalibrationType))
                correctReadSamplesAfterBlank(*column, row);
        }
        // The row's equations, the curve point and their events follow the reading.
        ComputeForCurveAll(sampleId, columnName, row, value);
        SampleRows().SetSampleReadStatus(sampleId, columnName, TRUE);
        if (RepeatState().m_nRepetitionCount < 2 && !blank && EntryState().GetEventFlag())
            emit AddedInstrumentData(row, columnName, value);
        SetTableModified(TRUE);
        MarkModified();
        emit BoundPropertyChanged(DISPID_UPDATELIST);
        // A repeat sequence keeps its own entry row until its average is written.
        if (RepeatState().m_nRepetitionCount < 2)
            RowSequence().FindNextRowToRead(TRUE);
        return 1;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("UnknownGrid: AddInstrumentEntry()."));
    }
    return 0;
}

// ---- blanks applied to the rows after them ----

void CUnknownGridCtrl::ApplyBlankToFollowingRows(short row, BOOL withdraw, BOOL redraw)
{
    if (!Grid() || row < 1)
        return;
    const QString blank =
        BlankNameOf(View().SampleIdAtRow(row), RepeatState().m_nRepetitionCount, Blanks().BlankManager());
    bool changed = false;
    {
        ChangeLock lock(*this);
        short start = short(row + 1);
        if (!(RepeatState().m_nRepetitionCount > 1 && SampleRows().GetSampleIDType(row) == sampleBlank) &&
            RepeatState().GetStatisticsRowSetting() != statsNone && RepeatState().m_nRepetitionCount > 1)
            start = short(row + 2);
        for (const auto& node : Columns()) {
            auto* column = dynamic_cast<CWavelengthColNode*>(node.get());
            if (!column || column->m_bDeleted || column->m_nColumnKind == kExternalDataSetKind ||
                column->m_nTablePos < 1)
                continue;
            if (Blanks().ApplyBlankToColumnRows(*column, blank, start, withdraw, true).changed)
                changed = true;
        }
    }
    if (changed) {
        EntryState().SetBlankSubtractionApplied(!withdraw);
        Recalculate();
    }
    if (redraw)
        Grid()->Redraw();
}

BOOL CUnknownGridCtrl::ExcludeBlank(const QString& sampleId, BOOL exclude)
{
    const BOOL known = CPhotoTblCtrl::ExcludeBlank(
        RepeatState().m_nRepetitionCount > 1 ? CTableRepeatState::AverageRowName(sampleId) : sampleId,
        exclude);
    if (const short row = TitledRows().RowOfSample(sampleId); row >= 1)
        ApplyBlankToFollowingRows(row, exclude, TRUE);
    return known;
}

void CUnknownGridCtrl::RecheckExcludedBlanks()
{
    if (!Grid() || !Automation().IsDoingBlanks())
        return;
    for (short r = 1; r <= View().LastShownRow(); ++r) {
        const QString sample = View().SampleIdAtRow(r);
        if (sample.isEmpty() || !IsBlankRow(int(r)) || Model().IsSampleIdExcludeBitOn(sample) == 0)
            continue;
        CPhotoTblCtrl::ExcludeBlank(BlankNameOf(View().SampleIdAtRow(short(r)),
                                                RepeatState().m_nRepetitionCount, Blanks().BlankManager()),
                                    TRUE);
        ApplyBlankToFollowingRows(short(r), TRUE, FALSE);
    }
    EntryState().SetBlankSubtractionApplied(FALSE);
}

} // namespace UnknownGrid
