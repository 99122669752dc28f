// Readings from the instrument (the user entry's side): the acquisition mode, whether a sample is
// fully read, the row kind of a reading, repeats and their average, blank rows; and the blanks'
// corrections of the rows after a blank.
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

// Once the table holds a measurement the mode is fixed: the call changes nothing and still returns
// TRUE. FALSE means that the sample ID column is missing, and the mode is then unchanged too.
BOOL CUnknownUserEntry::SetDataAcquireModeHelper(BOOL fromInstrument)
{
    if (m_table.HaveMeasurementFlag())
        return TRUE;
    CSampleIDColNode* ids = m_table.sampleIdColumn();
    if (!ids) {
        ReportTableFailure(QStringLiteral("UnkCtl: SetDataAcquireModeHelper()."));
        return FALSE;
    }
    m_table.SetDataAcquireModeValue(fromInstrument ? 1 : 0);
    if (!fromInstrument && m_table.RepetitionCount() > 0)
        ids->m_bShowRepeats = TRUE;
    // Samples entered before the switch already have wavelength cells, and these are updated for
    // typing as well.
    if (!fromInstrument && ids->GetUndeletedCellCount() > 0)
        m_table.Placement().UpdateColumnCellsForEdit(colWavelength);
    emit m_table.BoundPropertyChanged(DISPID_UNK_UPDATEUNKPAGE);
    return TRUE;
}

// One live wavelength column without an average is enough for FALSE. Columns of external data do
// not count, and a table with no column to ask gives FALSE as well, not TRUE by default.
BOOL CUnknownUserEntry::IsSampleAveraged(const QString& sampleId)
{
    bool any = false;
    for (const auto& c : m_table.Columns()) {
        auto* w = dynamic_cast<CWavelengthColNode*>(c.get());
        if (!w || w->m_bDeleted || w->m_nColumnKind == CUnknownGridCtrl::kindExternalData)
            continue;
        if (!w->GetCellAveraged(sampleId))
            return FALSE;
        any = true;
    }
    return any;
}

// Searches upwards from the row before the given one, so the nearest blank wins and a blank never
// finds itself. The name returned is the one BlankNameOf gives for the current repeat count; it is
// empty when no blank stands above.
QString CUnknownUserEntry::blankAbove(short row)
{
    for (short r = short(row - 1); r >= 1; --r)
        if (m_table.Equations().IsBlankRow(r))
            return BlankNameOf(m_table.View().SampleIdAtRow(r), m_table.RepetitionCount(),
                               m_table.Blanks().BlankManager());
    return {};
}

// Takes one reading from the instrument along one of two ways: entered once under its own ID, or
// as one repeat of a group that ends in an average. Both store the value through enterReading. The
// result is 0 on every path, so it does not tell whether a reading was stored.
LONG CUnknownUserEntry::DoAddInstrumentData(const QString& column, const QString& sampleId,
                                            const QString& sampleType, const VARIANT& x, const VARIANT& y,
                                            const QString& time, const QString& date)
{
    const QString blankText = unkString(IDS_UNK_TYPE_BLANK);
    const QString typeText = TypeTextFromKey(sampleType);
    const bool blankKey = typeText == blankText;
    if (m_table.RepetitionCount() < 2 ||
        (blankKey && m_table.CurrentEntryRow() == 0 &&
         !CalibrationKeepsBlanks(m_table.Model().Calibration().m_nCalibrationType))) {
        // Without repeats, and a leading blank, the reading is entered once: the blank is then
        // known by its own name, not by an average it never gets.
        const short repeats = m_table.RepetitionCount();
        // enterReading asks the table for the repeat count. With 1 it treats the reading as a
        // single one and moves on to the next row itself, so the real count must be put back right
        // after the call.
        m_table.SetRepetitionCount(1);
        const long entered = enterReading(column, sampleId, typeText, x, y, time, date);
        m_table.SetRepetitionCount(repeats);
        if (entered) {
            // The entry row is only ever raised here: if it stands at 5, a reading for row 2
            // leaves it at 5.
            m_table.SetCurrentEntryRow(
                std::max<short>(m_table.CurrentEntryRow(), m_table.TitledRows().RowOfSample(sampleId)));
            // After a leading blank its ID becomes the default name for automatic IDs.
            if (m_table.CurrentEntryRow() == 1 && m_table.Equations().IsBlankRow(1))
                if (CSampleIDColNode* ids = m_table.sampleIdColumn())
                    ids->m_strDefaultName = sampleId;
        }
        return 0;
    }
    // The shared code runs the repeat sequence and calls back for the two steps that belong to
    // this table: adding a row for a sample and entering the reading. The second callback captures
    // the reading by reference, which holds because the arguments outlive this call.
    const PhotoTbl::CTitledSampleRows::RepeatAverage repeat = m_table.TitledRows().EnterRepeatReading(
        column, sampleId, unkString(blankKey ? IDS_UNK_TYPE_BLANK_REPEAT : IDS_UNK_TYPE_UNK_REPEAT),
        unkString(IDS_UNK_TYPE_BLANK_REPEAT),
        [this](const QString& name, short row) { AddSampleAtRow(name, row); },
        [&](const QString& name, const QString& type) {
            return enterReading(column, name, type, x, y, time, date) != 0;
        });
    const QString& average = repeat.name;
    const bool blankRepeats = repeat.ofBlanks;
    // No name means that this reading led to no average, so the steps for a finished group are
    // left out.
    if (average.isEmpty())
        return 0;
    const short averageRow = m_table.TitledRows().RowOfSample(average);
    // The average of blank repeats gets its own type text and is stored as a blank under the
    // average's name, with the row it stands in.
    if (blankRepeats && averageRow >= 1) {
        m_table.View().SetCellText(averageRow, m_table.Model().GetTypeColumnTblPos(),
                                   unkString(IDS_UNK_TYPE_BLANK_AVERAGE));
        m_table.Blanks().StoreBlankSample(average, averageRow);
    }
    // The statistics row is written last because it is asked for by the name of the finished
    // average.
    if (m_table.IsStatisticsRowPending())
        m_table.RepeatRows().WriteStatisticsRow(average);
    return 0;
}

// Stores one value and brings everything that depends on it up to date: type, blanks, equations,
// read status and events. Returns 1 also for an invalid value, which counts as read; 0 means that
// the column or the row was not found, or that memory ran out.
long CUnknownUserEntry::enterReading(const QString& columnName, const QString& sampleId,
                                     const QString& typeText, const VARIANT& x, const VARIANT& y,
                                     const QString& time, const QString& date)
{
    try {
        CWavelengthColNode* column = m_table.Model().FindPlacedWavelengthColumn(columnName);
        short row = m_table.TitledRows().RowOfSample(sampleId);
        if (!column || row < 1)
            return 0;
        if (m_table.Model().GetRowPosBySampleIdName(sampleId) < 1)
            AddSampleAtRow(sampleId, row); // a row that shows the ID but holds no sample yet
        const bool plainBlank = typeText == unkString(IDS_UNK_TYPE_BLANK);
        // K-factor and raw-data tables read their blank with repeats: each repeat is a blank too,
        // held after the group it starts.
        const bool blankRepeat = !plainBlank && m_table.RepetitionCount() > 1 &&
                                 CalibrationKeepsBlanks(m_table.Model().Calibration().m_nCalibrationType) &&
                                 typeText == unkString(IDS_UNK_TYPE_BLANK_REPEAT);
        const bool blank = plainBlank || blankRepeat;

        // The value: a spectrum evaluated as the column is set up, or the plain reading.
        double value = kInvalidValue;
        // The value stays invalid unless one of two forms fits. Two arrays are evaluated by a
        // column with a range kind other than 0; two plain numbers give y directly. Such a column
        // takes plain numbers for a blank only, so a plain pair for an ordinary sample is stored
        // as invalid there.
        const bool evaluatesSpectra = column->m_nRangeKind != 0;
        if (evaluatesSpectra && IsDoubleArray(x) && IsDoubleArray(y)) {
            std::vector<double> xs, ys;
            if (VariantToDoubleArray(x, xs) && VariantToDoubleArray(y, ys)) {
                // The y values come first in this call, then the x values; both are double
                // vectors, so a swap would compile.
                column->SetSpectrum(ys, xs);
                value = column->Evaluate();
            }
        } else if (x.vt == VT_R8 && y.vt == VT_R8 && (!evaluatesSpectra || blank)) {
            value = y.dblVal;
        }
        // Brings whatever isValidValue rejects to the one marker value, because the test further
        // down compares with kInvalidValue alone.
        if (!isValidValue(value))
            value = kInvalidValue;

        // A type the row already shows wins over the one sent with the reading, which only fills
        // an empty cell.
        QString type = m_table.Model().TypeTextAtRow(row);
        if (type.isEmpty())
            type = typeText;
        // The fixed columns keep the texts too, so that a saved table reads back as it was shown.
        if (m_table.Model().GetTypeColumnTblPos() >= 1 && !type.isEmpty())
            m_table.SampleRows().KeepRowText(colType, row, type);
        const short sampleType = m_table.Words().GetSampleTypeFromText(type);
        m_table.Model().SetSampleType(sampleId, sampleType);
        // A blank read once is stored under its own ID and row. A blank repeat goes under the base
        // name with the row number after the repeats: with 3 repeats that is row 4, whichever
        // repeat has just come in.
        if (plainBlank)
            m_table.Blanks().StoreBlankSample(sampleId, row);
        else if (blankRepeat)
            m_table.Blanks().StoreBlankSample(CTableRepeatState::BaseSampleName(sampleId),
                                              short(m_table.RepetitionCount() + 1));
        m_table.SampleRows().KeepReadingTimes(row, time, date);
        m_table.SetHaveMeasurement(TRUE);

        // An invalid value passes by the blank handling, so it never becomes the correction for
        // other rows. The equations and the read status below still follow it.
        if (value == kInvalidValue) {
            StoreInvalidReading(*column, row);
        } else {
            // After a blank (and while blanks are measured) a reading is stored against it.
            const QString blankName =
                blank || !m_table.Automation().IsDoingBlanks() ? QString() : blankAbove(row);
            m_table.Blanks().StoreWavelengthReading(*column, row, column->m_nTablePos, value, sampleId,
                                                    blankName);
            // The blank's own reading is what the rows after it are corrected by.
            if (blank && m_table.Automation().IsDoingBlanks())
                KeepBlankReading(*column, sampleId, value);
            // K-factor and raw-data calibrations keep the readings as they are.
            if (blank && m_table.Automation().IsDoingBlanks() &&
                !CalibrationKeepsBlanks(m_table.Model().Calibration().m_nCalibrationType))
                correctReadSamplesAfterBlank(*column, row);
        }
        // The row's equations, the curve point and their events follow the reading.
        m_table.Equations().ComputeForCurveAll(sampleId, columnName, row, value);
        m_table.SampleRows().SetSampleReadStatus(sampleId, columnName, TRUE);
        // Repeats and blanks do not raise this event, and neither does an ordinary reading while
        // the event flag is off.
        if (m_table.RepetitionCount() < 2 && !blank && m_table.EventFlag())
            emit m_table.AddedInstrumentData(row, columnName, value);
        m_table.SetTableModified(TRUE);
        m_table.MarkModified();
        emit m_table.BoundPropertyChanged(DISPID_UPDATELIST);
        // A repeat sequence keeps its own entry row until its average is written.
        if (m_table.RepetitionCount() < 2)
            m_table.RowSequence().FindNextRowToRead(TRUE);
        return 1;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("UnknownGrid: AddInstrumentEntry()."));
    }
    return 0;
}

// ---- blanks applied to the rows after them ----

CUnknownBlanks::CUnknownBlanks(CUnknownGridCtrl& table) : CTableBlanks(table), m_table(table) {}

// Corrects the rows below a blank, or takes the correction back when withdraw is set. The blank is
// looked up by the name that fits the repeat count, so the row passed in must be the one that
// shows the blank's ID.
void CUnknownBlanks::ApplyBlankToFollowingRows(short row, BOOL withdraw, BOOL redraw)
{
    if (!m_table.Grid() || row < 1)
        return;
    const QString blank =
        BlankNameOf(m_table.View().SampleIdAtRow(row), m_table.RepetitionCount(), BlankManager());
    bool changed = false;
    {
        // The lock lasts to the end of this block, so it is released before the equations are
        // recalculated.
        CPhotoTblCtrl::ChangeLock lock(m_table);
        short start = short(row + 1);
        // A blank average is followed by its statistics row when one is written, and that row must
        // not be corrected. With the average in row 4 and statistics in row 5 the start is row 6;
        // a blank read once in row 1 starts at row 2.
        if (!(m_table.RepetitionCount() > 1 && m_table.SampleRows().GetSampleIDType(row) == sampleBlank) &&
            m_table.StatisticsRowSetting() != statsNone && m_table.RepetitionCount() > 1)
            start = short(row + 2);
        for (const auto& node : m_table.Columns()) {
            auto* column = dynamic_cast<CWavelengthColNode*>(node.get());
            if (!column || column->m_bDeleted || column->m_nColumnKind == kExternalDataSetKind ||
                column->m_nTablePos < 1)
                continue;
            if (ApplyBlankToColumnRows(*column, blank, start, withdraw, true).changed)
                changed = true;
        }
    }
    // When no column reports a change, the applied flag and the equations stay as they are.
    if (changed) {
        m_table.SetBlankSubtractionApplied(!withdraw);
        m_table.Equations().Recalculate();
    }
    if (redraw)
        m_table.Grid()->Redraw();
}

// With repeats the blank is known by its average row's name, so the base class is asked with that
// name, while the row is looked up by the ID as given. Excluding a blank withdraws its correction
// and including it applies it again. The result is the base class's answer.
BOOL CUnknownBlanks::ExcludeBlank(const QString& sampleId, BOOL exclude)
{
    const BOOL known = CTableBlanks::ExcludeBlank(
        m_table.RepetitionCount() > 1 ? CTableRepeatState::AverageRowName(sampleId) : sampleId, exclude);
    if (const short row = m_table.TitledRows().RowOfSample(sampleId); row >= 1)
        ApplyBlankToFollowingRows(row, exclude, TRUE);
    return known;
}

void CUnknownGridCtrl::RecheckExcludedBlanks()
{
    if (!Grid() || !Automation().IsDoingBlanks())
        return;
    for (short r = 1; r <= View().LastShownRow(); ++r) {
        const QString sample = View().SampleIdAtRow(r);
        if (sample.isEmpty() || !Equations().IsBlankRow(int(r)) ||
            Model().IsSampleIdExcludeBitOn(sample) == 0)
            continue;
        // The qualified call goes past this class's own ExcludeBlank, which would look up the row
        // and redraw the grid for each blank. The correction is withdrawn in the next step
        // instead, without a redraw.
        Blanks().CTableBlanks::ExcludeBlank(
            BlankNameOf(View().SampleIdAtRow(short(r)), RepetitionCount(), Blanks().BlankManager()), TRUE);
        Blanks().ApplyBlankToFollowingRows(short(r), TRUE, FALSE);
    }
    SetBlankSubtractionApplied(FALSE);
}

} // namespace UnknownGrid
