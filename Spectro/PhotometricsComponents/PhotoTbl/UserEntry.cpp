// Readings the user types (user entry mode): the value stored and stamped, the repeat rows made
// one after another, the average and statistics rows once a sample's repeats are in, and the
// recomputation when an averaged repeat is edited later.
#include "Platform/Locale/Locale.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableClock.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"

#include <QDate>
#include <QTime>

#include <new>

namespace PhotoTbl {

using TevGrid::ROWCOL;

QString CTableRepeatState::BaseSampleName(const QString& rowName)
{
    const int dash = rowName.indexOf(tableString(IDS_REPEAT_SEPARATOR));
    return dash < 0 ? rowName : rowName.left(dash);
}

BOOL CTableRepeatState::IsAverageRowName(const QString& rowName)
{
    const int dash = rowName.indexOf(tableString(IDS_REPEAT_SEPARATOR));
    return dash >= 0 &&
           rowName.mid(dash + 1).compare(tableString(IDS_AVERAGE_SUFFIX), Qt::CaseInsensitive) == 0;
}

BOOL CPhotoTblCtrl::IsSampleAveraged(const QString& sampleId)
{
    bool any = false;
    for (const auto& c : m_model.Columns()) {
        auto* w = dynamic_cast<CWavelengthColNode*>(c.get());
        if (!w || w->m_bDeleted)
            continue;
        if (!w->GetCellAveraged(sampleId))
            return FALSE;
        any = true;
    }
    return any;
}

void CPhotoTblCtrl::OnCellEntry(short row, short col, const QString& text, short columnType)
{
    if (GetTableKind() == tableSep)
        return;
    const QString sample = SampleIdAtRow(row);
    const QString column = columnType == colWavelength ? GetColNameAtTblPos(col) : QString();
    const QString typeText = GetNewRowTypeText();
    const QLocale locale = Platform::Locale::userLocale();
    const QDateTime now = TableClockNow();
    const QString time = locale.toString(now.time(), QLocale::ShortFormat);
    const QString date = locale.toString(now.date(), QLocale::ShortFormat);
    if (m_nRepetitionCount < 2) {
        AddUserEntryData(column, sample, text, typeText, time, date);
        return;
    }
    if (m_bEditInProgress) {
        // A later edit of an averaged sample: its average and statistics rows follow the edit.
        if (m_bEditOfAveraged) {
            m_bAveraging = TRUE;
            if (columnType == colConcentration)
                PropagateConcEdit(sample, col, row, text);
            else if (columnType == colFactor)
                PropagateFactorEdit(sample, col, row, text);
            else
                RecalculateAverageAfterEdit(sample, col, row, text);
        }
        Recalculate();
        m_bEditInProgress = m_bEditOfAveraged = FALSE;
        m_bAveraging = FALSE;
        return;
    }
    if (m_bAverageDue)
        return;
    UpdateCurrentStem(sample);
    AddUserEntryData(column, sample, text, typeText, time, date);
    if (m_nCurrentRepeat == m_nRepetitionCount && HasAllWavelengthReadings(row))
        m_bAverageDue = TRUE;
    if (!m_bAverageDue) {
        if (RecordRepeat(sample)) {
            const short next = InsertRowAfter(sample);
            HideOrShowRepeat(sample);
            SetUpRepeatRow(next);
            if (m_pGrid && next == m_pGrid->GetEntryRowCount())
                m_pGrid->AcceptRowCountToken(next);
        }
        return;
    }
    HideOrShowRepeat(TRUE, FALSE);
    const QString average = AddAvgRow(sample);
    if (!average.isEmpty())
        WriteStatisticsRow(average);
}

void CPhotoTblCtrl::AddUserEntryData(const QString& columnName, const QString& sampleName,
                                     const QString& valueText, const QString& typeText,
                                     const QString& timeText, const QString& dateText)
{
    try {
        CColumnNode* column = FindColumnByName(columnName, FALSE);
        const short row = GetRowPosBySampleIdName(sampleName);
        const short timePos = GetLastColumnTblPosOfType(colTime);
        const short datePos = GetLastColumnTblPosOfType(colDate);
        const short typePos = GetTypeColumnTblPos();
        const short excludePos = GetLastColumnTblPosOfType(colExclude);
        double value = kInvalidValue;
        ParseNumber(valueText, value);
        if (!column || column->m_nColumnType != colWavelength)
            throw std::bad_alloc();
        if (row < 1 || timePos < 1 || datePos < 1 || typePos < 1 || excludePos < 1 || !m_pGrid)
            return;
        if (!typeText.isEmpty())
            m_pGrid->SetCellText(ROWCOL(row), ROWCOL(typePos), typeText);
        GetUserEdit(row, excludePos, QString(), kInvalidValue);
        if (!timeText.isEmpty())
            m_pGrid->SetValueToGridUpdateCol(ROWCOL(row), ROWCOL(timePos), timeText, kInvalidValue);
        if (!dateText.isEmpty())
            m_pGrid->SetValueToGridUpdateCol(ROWCOL(row), ROWCOL(datePos), dateText, kInvalidValue);
        SetHaveMeasurement(TRUE);
        if (!typeText.isEmpty())
            SetSampleType(sampleName, GetSampleTypeFromText(typeText));
        AddRepeatReading(columnName, sampleName);
        // The repeat number stays with the reading, so that a later edit finds its group.
        if (m_nRepetitionCount > 1)
            if (auto* cell = dynamic_cast<CWaveLengthData*>(column->FindCell(sampleName)))
                cell->m_nRepeatPos = m_nCurrentRepeat;
        ComputeForCurveAll(sampleName, columnName, row, value);
        MakeCellsEditable(sampleName, row);
        SetSampleReadStatus(sampleName, columnName, TRUE);
        if (!typeText.isEmpty())
            SetSampleType(sampleName, GetSampleTypeFromText(typeText));
        m_nCurrentEntryRow = row;
        if (!TakeOverCheck(FALSE)) {
            if (row == m_pGrid->GetEntryRowCount())
                m_pGrid->AcceptRowCountToken(row);
            if (m_nRepetitionCount < 2)
                AutoFillNextSample(sampleName, row, FALSE);
        }
        if (m_nRepetitionCount < 2 && m_bEventFlag)
            emit AddedInstrumentData(GetSampleIDCurrentTblPos(sampleName), columnName, value);
        SetTableModified(TRUE);
        m_bDirty = TRUE;
        m_bTableEmpty = FALSE;
        m_bHasRowData = TRUE;
        FindNextRowToRead(FALSE);
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("Table: AddUserEntryData()."));
    } catch (const CTableError&) {
        ReportTableFailure(QStringLiteral("Table: AddUserEntryData()."));
    }
}

void CPhotoTblCtrl::UpdateCurrentStem(const QString& sampleName)
{
    QString& stem = m_strCurrentRepeatSample;
    if (stem.isEmpty()) {
        stem = BaseSampleName(sampleName);
        return;
    }
    if (GetRowPosBySampleIdName(stem) < 1) {
        ClearRepeatData(FALSE);
        stem = sampleName;
        return;
    }
    if (!IsSampleAveraged(stem) || !m_pGrid)
        return;
    // The stem's cycle is over: the next untyped row after its average names the next sample.
    const short averageRow = GetRowPosBySampleIdName(AverageName(stem));
    const short last = m_pGrid->GetEntryRowCount();
    if (averageRow < 1 || averageRow == last)
        return;
    for (short row = short(averageRow + 1); row <= last; ++row) {
        if (GetSampleIDType(row) == sampleNone && !SampleIdAtRow(row).isEmpty()) {
            stem = SampleIdAtRow(row);
            return;
        }
    }
    stem = SampleIdAtRow(last);
}

void CPhotoTblCtrl::SetUpRepeatRow(short row)
{
    if (!m_pGrid || row < 1)
        return;
    const short above = row == 1 ? short(1) : GetSampleIDType(short(row - 1));
    const QString name =
        m_strCurrentRepeatSample + tableString(IDS_REPEAT_SEPARATOR) + QString::number(m_nCurrentRepeat);
    const QString typeText = above == sampleBlankRepeat ? tableString(IDS_BLANK_REPEAT) : GetRepeatTypeText();
    m_pGrid->SetValueToGridUpdateCol(ROWCOL(row), 1, name, kInvalidValue);
    if (const short typePos = GetTypeColumnTblPos(); typePos >= 1)
        m_pGrid->SetCellText(ROWCOL(row), ROWCOL(typePos), typeText);
    SetSampleType(name, above);
    MakeCellsEditable(name, row);
    if (m_nDataAcquireMode == 0)
        UpdateColumnCellsForEdit(colWavelength);
    if (const short excludePos = GetLastColumnTblPosOfType(colExclude); excludePos >= 1)
        GetUserEdit(row, excludePos, QString(), kInvalidValue);
    UpdateFactorColumnsForRepeats(row);
}

BOOL CPhotoTblCtrl::PrepareRepeatEdit(short row, short col)
{
    BOOL result = FALSE;
    auto* column = dynamic_cast<CWavelengthColNode*>(FindColumnByTblPos(col, FALSE));
    const QString sample = SampleIdAtRow(row);
    if (column && column->FindCell(sample)) {
        m_nEditedRepeat = column->GetCellRepeatPos(sample);
        if (m_pGrid && !m_pGrid->GetValueRowCol(ROWCOL(row), ROWCOL(col)).isEmpty()) {
            m_bEditOfAveraged = column->GetCellAveraged(sample) != 0;
            result = TRUE;
        }
    }
    m_bEditInProgress = result;
    return result;
}

BOOL CPhotoTblCtrl::PrepareRowEdit(short row)
{
    m_bEditInProgress = m_bEditOfAveraged = TRUE;
    const QString sample = SampleIdAtRow(row);
    for (const auto& c : m_model.Columns()) {
        auto* w = dynamic_cast<CWavelengthColNode*>(c.get());
        if (!w || w->m_bDeleted)
            continue;
        if (!m_pGrid || m_pGrid->GetValueRowCol(ROWCOL(row), ROWCOL(w->m_nTablePos)).isEmpty()) {
            m_bEditInProgress = m_bEditOfAveraged = FALSE;
            return FALSE;
        }
        if (!w->GetCellAveraged(sample)) {
            m_bEditOfAveraged = FALSE;
            break;
        }
    }
    return m_bEditInProgress;
}

BOOL CPhotoTblCtrl::IsSingleRepeatRow(short row)
{
    if (m_nRepetitionCount <= 1)
        return FALSE;
    auto* first = dynamic_cast<CWavelengthColNode*>(FindColumnByType(colWavelength));
    return first && first->GetCellRepeatPos(SampleIdAtRow(row)) == 1;
}

void CPhotoTblCtrl::RecalculateAverageAfterEdit(const QString& sampleName, short col, short editedRow,
                                                const QString&)
{
    auto* column = dynamic_cast<CWavelengthColNode*>(FindColumnByTblPos(col, FALSE));
    if (!column || !m_pGrid)
        return;
    const short d = column->GetCellRepeatPos(sampleName);
    const short first = short(editedRow - d + 1);
    const short averageRow = short(first + m_nRepetitionCount);
    std::vector<double> values;
    const double sum = collectRepeatValues(*column, BaseSampleName(sampleName), first, values);
    const int completed = column->m_nRepeatCount > 0 ? column->m_nRepeatCount : m_nRepetitionCount;
    const double mean = sum != kInvalidValue ? sum / completed : kInvalidValue;
    m_pGrid->SetValueToGridUpdateCol(
        ROWCOL(averageRow), ROWCOL(col),
        mean == kInvalidValue ? InvalidText() : FormatNumber(mean, m_nDigitFormat), mean);
    ComputeForRow(SampleIdAtRow(averageRow), column->m_strName, averageRow, mean);
    if (values.empty() || (m_nStatisticsRow != statsStdDev && m_nStatisticsRow != statsStdErr))
        return;
    const double statistic =
        m_nStatisticsRow == statsStdDev ? StandardDeviation(mean, values) : StandardErrorOfMean(mean, values);
    // An invalid statistic leaves the old text.
    if (statistic != kInvalidValue)
        m_pGrid->SetValueToGridUpdateCol(ROWCOL(averageRow + 1), ROWCOL(col),
                                         FormatNumber(statistic, m_nDigitFormat), statistic);
}

void CPhotoTblCtrl::propagateEdit(short col, short editedRow, const QString& valueText)
{
    auto* first = dynamic_cast<CWavelengthColNode*>(FindColumnByType(colWavelength));
    CColumnNode* column = FindColumnByTblPos(col, FALSE);
    if (!first || !column || !m_pGrid)
        return;
    const short d = first->GetCellRepeatPos(SampleIdAtRow(editedRow));
    const short from = short(editedRow - d + 1);
    double value = kInvalidValue;
    ParseNumber(valueText, value);
    // The sample's repeat rows and its average row, where the cell is neither deleted nor read.
    for (short row = from; row <= from + m_nRepetitionCount; ++row) {
        const QString id = SampleIdAtRow(row);
        if (row == editedRow || id.isEmpty() || column->GetCellReadStatus(id) || !column->FindCell(id))
            continue;
        m_pGrid->SetValueToGridUpdateCol(ROWCOL(row), ROWCOL(col), valueText, value);
    }
}

void CPhotoTblCtrl::PropagateConcEdit(const QString&, short col, short editedRow, const QString& valueText)
{
    propagateEdit(col, editedRow, valueText);
    auto* first = dynamic_cast<CWavelengthColNode*>(FindColumnByType(colWavelength));
    if (!first || !m_pGrid)
        return;
    // The average row's curve value goes out again.
    const short d = first->GetCellRepeatPos(SampleIdAtRow(editedRow));
    const short averageRow = short(editedRow - d + 1 + m_nRepetitionCount);
    const short curvePos = GetColumnTblPos(m_strCurveColumnName);
    double curveValue = kInvalidValue;
    if (curvePos >= 1)
        ParseNumber(m_pGrid->GetValueRowCol(ROWCOL(averageRow), ROWCOL(curvePos)), curveValue);
    ComputeForRow(m_pGrid->GetValueRowCol(ROWCOL(averageRow), 1), m_strCurveColumnName, averageRow,
                  curveValue);
}

void CPhotoTblCtrl::PropagateFactorEdit(const QString&, short col, short editedRow, const QString& valueText)
{
    propagateEdit(col, editedRow, valueText);
}

} // namespace PhotoTbl
