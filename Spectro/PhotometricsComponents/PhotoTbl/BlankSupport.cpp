// The table control's side of the blanks: which rows are blanks, storing and deleting them, and
// what a blank does to the wavelength columns' readings.
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableHistory.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"

namespace PhotoTbl {

// Maps a repeat to the name of its average row by cutting the ID at the first separator; "S1",
// separator, "2" becomes AverageName("S1"). An ID without a separator is used whole.
QString CTableRepeatState::AverageRowName(const QString& sampleId)
{
    const int dash = sampleId.indexOf(tableString(IDS_REPEAT_SEPARATOR));
    return AverageName(dash < 0 ? sampleId : sampleId.left(dash));
}

bool CTableEquations::IsBlankRow(int row)
{
    if (!m_table.Blanks().BlankManager().HasPendingBlanks())
        return false;
    QString id = m_table.View().SampleIdAtRow(row);
    // With repeats, StoreBlankSample files a blank under its average row name, so the row's ID has
    // to be mapped the same way before the lookup. Changing one side alone would stop blank rows
    // from being recognised.
    if (m_table.RepeatState().GetRepetitionCount() > 1)
        id = CTableRepeatState::AverageRowName(id);
    return m_table.Blanks().BlankManager().IsPendingBlank(&id);
}

// Collects the pending blanks that are also excluded or deleted, not all blanks. The IDs are
// appended, so whatever the caller's list already holds stays.
void CTableBlanks::GetBlankSampleIds(QStringList& ids) const
{
    for (const QString& blank : m_blankManager.PendingBlanks())
        if (m_blankManager.IsBlankExcluded(blank))
            ids.append(blank);
}

// The result tells whether an ID was given, not whether the exclusion list changed. An empty ID is
// reported as a failure by the manager and returns FALSE.
BOOL CTableBlanks::ExcludeBlank(const QString& sampleId, BOOL exclude)
{
    m_blankManager.ExcludeBlank(sampleId, exclude);
    return !sampleId.isEmpty();
}

BOOL CTableBlanks::IsBlankExcluded(const QString& sampleId)
{
    return m_blankManager.IsBlankExcluded(sampleId);
}

BOOL CTableBlanks::StoreBlankSample(const QString& sampleId, short position)
{
    // Positions start at 1 here; zero or less is reported and nothing is stored.
    if (sampleId.isEmpty() || position <= 0) {
        ReportTableFailure(QStringLiteral("BlankSupport: StoreBlankSample()."));
        return FALSE;
    }
    m_blankManager.StoreBlank(m_table.RepeatState().GetRepetitionCount() > 1
                                  ? CTableRepeatState::AverageRowName(sampleId)
                                  : sampleId,
                              position);
    return TRUE;
}

void CTableBlanks::DeleteBlank(const QString& sampleId)
{
    if (!m_blankManager.DeleteBlank(sampleId))
        return;
    // The markers and the subtraction flag are cleared once no blank is left. While others are
    // pending, the columns keep their markers.
    if (!m_blankManager.m_bBlankActive) {
        m_table.EntryState().SetBlankSubtractionApplied(FALSE);
        for (const auto& c : m_table.Model().Columns())
            if (c->m_nColumnType == colWavelength)
                static_cast<CWavelengthColNode&>(*c).ClearCellMarkers();
    }
    if (m_table.EntryState().GetEventFlag())
        emit m_table.DeletedBlank(sampleId);
    // The history entry is written even when the event flag suppresses the signal above.
    m_table.History().AddRowHistory(tableString(IDS_BLANK_ROW), historyDeleted);
}

// Unlike DeleteBlank this sends no signal and adds no history entry. It also drops the excluded
// and deleted lists, so no blank can be restored afterwards.
void CTableBlanks::ResetBlanks()
{
    m_blankManager.Reset();
    m_table.EntryState().SetBlankSubtractionApplied(FALSE);
    for (const auto& c : m_table.Model().Columns())
        if (c->m_nColumnType == colWavelength)
            static_cast<CWavelengthColNode&>(*c).ClearCellMarkers();
}

void CTableBlanks::UpdateBlankInfluenceOnEquationCols(short row)
{
    for (const auto& c : m_table.Model().Columns()) {
        if (c->m_bDeleted || c->m_nColumnType != colWavelength)
            continue;
        auto& wave = static_cast<CWavelengthColNode&>(*c);
        // Walks up from the given row to the nearest sample that has a blank, updates that one
        // cell and stops. If row 5 is a blank, row 4 has no blank name and row 3 has one, row 3 is
        // marked and rows 2 and 1 are left alone.
        for (short r = row; r >= 1; --r) {
            // While m_bDoingBlanks is off every row is skipped, and the call comes down to the
            // recalculation at the end.
            if (!m_blankManager.m_bDoingBlanks || m_table.Equations().IsBlankRow(r))
                continue;
            const QString id = m_table.View().SampleIdAtRow(r);
            if (id.isEmpty())
                continue;
            const QString blank = wave.GetCellBlankName(id);
            if (blank.isEmpty())
                continue;
            if (IsBlankExcluded(blank)) {
                wave.SetCellMarker(0, &id);
                // IsBlankExcluded is also true for a deleted blank or one that is not pending.
                // This call turns that into an explicit entry in the exclusion list, which
                // outlasts changes to the other lists.
                ExcludeBlank(blank, TRUE);
            } else {
                wave.SetCellMarker(1, &id);
                ExcludeBlank(blank, FALSE);
            }
            break;
        }
    }
    m_table.Equations().Recalculate();
}

// The value is both input and output: the measured reading goes into the cell first, and when a
// usable blank exists the caller gets back what GetCellValue returns for that blank.
BOOL CTableBlanks::StoreWavelengthReading(CWavelengthColNode& column, short row, short gridCol, double& value,
                                          const QString& sampleId, const QString& blankId)
{
    QString text = FormatNumber(value, m_table.EntryState().GetDigitFormat());
    column.SetMeasuringMode(m_table.EntryState().MeasuringModeValue());
    if (CCellData* cell = column.FindCell(sampleId)) {
        column.SetCellValueAt(cell->m_nArrayPos, text, value, &blankId);
    } else {
        const short index = column.AddCell(sampleId, row, text, value, m_table.EntryState().GetDigitFormat(),
                                           m_table.RepeatState().GetRepetitionCount() > 1,
                                           m_table.RepeatState().GetCurrentRepeat(),
                                           m_table.RepeatState().GetRepetitionCount());
        // A negative index means no cell was added, so there is none to attach the blank to.
        if (index >= 0)
            column.SetCellValueAt(index, text, value, &blankId);
    }
    // The blank takes part if it is named, still has a row in the table and its exclude bit is
    // off. Otherwise the value and its text stay as measured.
    if (!blankId.isEmpty() && m_table.Model().GetRowPosBySampleIdName(blankId) >= 1 &&
        m_table.Model().IsSampleIdExcludeBitOn(blankId) == 0) {
        column.SetCellMarker(1, &sampleId);
        value = column.GetCellValue(sampleId, &blankId);
    }
    // Formatted again because value may have been replaced since the first text was made, and the
    // replacement may be invalid.
    text = isValidValue(value) ? FormatNumber(value, m_table.EntryState().GetDigitFormat()) : InvalidText();
    m_table.View().SetCellText(row, gridCol, text);
    return TRUE;
}

QString CTableBlanks::ShownCellText(CColumnNode& column, const QString& sampleId, short row)
{
    QString text;
    if (auto* wavelength = dynamic_cast<CWavelengthColNode*>(&column)) {
        const QString blank = wavelength->GetCellBlankName(sampleId);
        const bool corrected = !blank.isEmpty() && !IsBlankExcluded(blank);
        text = wavelength->GetCellTextAtPos(row, corrected ? &blank : nullptr);
    } else {
        column.GetCellText(row, text);
    }
    return text;
}

// Works down from the start row until the grid ends, an ID is empty or the next blank row begins.
// The result separates having met a sample row (visited) from having altered something (changed).
CTableBlanks::BlankPass CTableBlanks::ApplyBlankToColumnRows(CWavelengthColNode& column, const QString& blank,
                                                             short start, BOOL withdraw, bool showInvalid)
{
    BlankPass pass;
    for (short r = start; m_table.Grid() && TevGrid::ROWCOL(r) <= m_table.Grid()->GetRowCount(); ++r) {
        const QString sample = m_table.View().SampleIdAtRow(r);
        if (sample.isEmpty() || m_table.Equations().IsBlankRow(r))
            break;
        pass.visited = true;
        const short type = m_table.SampleRows().GetSampleIDType(r);
        if (type == sampleStdDev || type == sampleStdErr) {
            // The spread of the repeats follows the blank too (a ratio mode scales it).
            m_table.RepeatRows().RecalculateRawStatistics(column.m_strName, sample, column.m_nTablePos, r);
            pass.changed = true;
            continue;
        }
        // Rows without a reading in this column, or measured against another blank, are passed
        // over without ending the walk.
        if (!column.FindCell(sample) ||
            column.GetCellBlankName(sample).compare(blank, Qt::CaseInsensitive) != 0)
            continue;
        column.SetCellMarker(withdraw ? 0 : 1, &sample);
        const double value = column.GetCellValue(sample, withdraw ? nullptr : &blank);
        if (isValidValue(value))
            m_table.View().SetCellText(r, column.m_nTablePos,
                                       FormatNumber(value, m_table.EntryState().GetDigitFormat()));
        else if (showInvalid)
            m_table.View().SetCellText(r, column.m_nTablePos, InvalidText());
        // An invalid value counts as a change when showInvalid is set, since the cell text was
        // then overwritten. Without it the old text stays and the flag keeps its earlier state.
        pass.changed = pass.changed || isValidValue(value) || showInvalid;
    }
    return pass;
}

} // namespace PhotoTbl
