// Where the set stands: the rows read so far, whether another sample row may come, and the end of
// the set once the result row closes the grid.
#include "Common/TevUtil/MessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"

#include <QSet>

namespace SepGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

short CSepGridCtrl::CountCompletedRows()
{
    if (!Grid())
        return 0;
    short count = 0;
    for (ROWCOL r = 1; r <= Grid()->GetRowCount(); ++r) {
        const short row = short(r);
        if (SampleIdAtRow(row).isEmpty() || IsSepResultRow(row) || !HasAllWavelengthReadings(row))
            break;
        ++count;
    }
    return count;
}

BOOL CSepGridCtrl::CanAddSampleRow()
{
    return canAddSampleRowBeside(0);
}

BOOL CSepGridCtrl::canAddSampleRowBeside(short ignoredRow)
{
    if (!Grid() || IsSepResultRow(-1))
        return FALSE;
    // The samples the grid lists, each counted once with its repeats and average (the empty entry
    // row counts for nothing).
    QSet<QString> samples;
    for (ROWCOL r = 1; r <= Grid()->GetRowCount(); ++r) {
        const QString id = SampleIdAtRow(int(r));
        if (id.isEmpty() || short(r) == ignoredRow || IsSepResultRow(short(r)))
            continue;
        samples.insert((m_nRepetitionCount > 1 ? BaseSampleName(id) : id).toCaseFolded());
    }
    if (m_nRepetitionCount > 1) {
        // A sample whose repeats are still being read keeps the set open for its rows.
        if (CountCompletedRows() % (m_nRepetitionCount + 1) != 0)
            return TRUE;
    }
    return samples.size() < m_nSepSamplesCnt;
}

BOOL CSepGridCtrl::OnSampleIDEntered(short row, short col)
{
    // The row being typed into is not yet one of the set's.
    if (canAddSampleRowBeside(row))
        return FALSE;
    TevUtil::Message m;
    m.text = GetSampleLimitMessage();
    m.id = IDS_SEP_SAMPLE_LIMIT;
    m.parent = this;
    TevUtil::messageService().show(m);
    if (Grid())
        Grid()->SetCurrentCell(ROWCOL(std::max<short>(row - 1, 1)), ROWCOL(std::max<short>(col, 1)));
    return TRUE;
}

void CSepGridCtrl::AutoFillNextSample(const QString&, short row, BOOL)
{
    if (!IsAutoFillSelected() || !Grid() || !CanAddSampleRow())
        return;
    // A sample is taken once all its readings are in: with repeats at its average row.
    const bool repeats = m_nRepetitionCount > 1;
    if ((repeats && GetSampleIDType(row) != sampleAverage) || !HasAllWavelengthReadings(row))
        return;
    const short next = short(row + 1);
    if (ROWCOL(next) <= Grid()->GetRowCount() && !SampleIdAtRow(next).isEmpty())
        return;
    AutoFillSampleIds(next, repeats);
    if (repeats)
        UpdateCurrentStem(QString());
}

void CSepGridCtrl::UpdateEntryState(BOOL)
{
    CSampleIDColNode* ids = sampleIdColumn();
    if (!ids || !Grid())
        return;
    const short completed = CountCompletedRows();
    m_nCurrentEntryRow = std::max<short>(completed, 1);
    // A sample whose repeats are open is read again under its own ID; otherwise the row after the
    // rows read is next. Nothing once the result row closes the set.
    QString next;
    if (IsSepResultRow(-1))
        next.clear();
    else if (m_nRepetitionCount > 1 && !m_strCurrentRepeatSample.isEmpty() && !RepeatNames().isEmpty())
        next = RepeatNames().first();
    else
        next = SampleIdAtRow(completed + 1);
    ids->m_strNextSample = next;
}

void CSepGridCtrl::InitEntryState()
{
    // No repeat group survives a load; the rows read say where the set stands.
    if (m_nRepetitionCount > 1)
        ClearRepeatData(FALSE);
    m_bHasRowData = !SampleIdAtRow(1).isEmpty();
    if (Grid() && Grid()->GetRowCount() >= 1)
        Grid()->SetCurrentCell(1, 1);
    UpdateEntryState(FALSE);
}

BOOL CSepGridCtrl::WantsEmptyEntryRows(short sampleType) const
{
    if (sampleType == sampleSepResult)
        return FALSE;
    return !(sampleType == -1 && IsSepResultRow(-1));
}

void CSepGridCtrl::SetInstrumentReadingMember(BOOL on)
{
    SetInstrumentReading(on);
    // While readings come from the instrument the IDs of the rows already read stay as they are.
    if (!IsSepResultRow(-1) && Grid())
        if (const short completed = CountCompletedRows(); completed >= 1)
            if (CSampleIDColNode* ids = sampleIdColumn())
                LockOutColumnExistingRowData(completed, 1, ids, on);
    NotifyPagesChanged();
}

QString CSepGridCtrl::GetSampleCountMessage()
{
    return sepString(IDS_SEP_SAMPLE_COUNT);
}

QString CSepGridCtrl::GetSampleLimitMessage()
{
    return sepString(IDS_SEP_SAMPLE_LIMIT);
}

} // namespace SepGrid
