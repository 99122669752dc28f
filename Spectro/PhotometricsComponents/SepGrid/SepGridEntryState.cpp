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

namespace {

bool isNumber(const QString& text)
{
    bool number = false;
    text.toLong(&number);
    return number;
}

// The name part of an ID: "S" of "S_12"; a number stands for itself.
QString namePart(const QString& id)
{
    return isNumber(id) ? id : id.section(u'_', 0, 0);
}

} // namespace

BOOL CSepGridCtrl::OnSampleIDEntered(short row, short col, const QString& typed)
{
    // The row being typed into is not yet one of the set's; one that holds a sample already is,
    // and a new ID there adds no sample.
    if (!Model().SampleIdAtRow(row).isEmpty() || m_sampleRows.CanAddSampleRowBeside(row)) {
        if (RowOperations().IsAutoFillSelected() && col == 1)
            followTypedStem(row, typed);
        return FALSE;
    }
    TevUtil::Message m;
    m.text = GetSampleLimitMessage();
    m.id = IDS_SEP_SAMPLE_LIMIT;
    m.parent = this;
    TevUtil::messageService().show(m);
    if (Grid())
        Grid()->SetCurrentCell(ROWCOL(std::max<short>(row - 1, 1)), ROWCOL(std::max<short>(col, 1)));
    return TRUE;
}

void CSepGridCtrl::followTypedStem(short row, QString typed)
{
    CSampleIDColNode* ids = sampleIdColumn();
    if (!ids || !Grid())
        return;
    if (RepeatState().m_nRepetitionCount > 1)
        typed = CTableRepeatState::BaseSampleName(typed);
    if (typed.isEmpty())
        return;
    const QString stem = namePart(ids->m_strDefaultName);
    const auto extendsStem = [&](const QString& id) {
        return (isNumber(stem) && isNumber(id)) || namePart(id).compare(stem, Qt::CaseInsensitive) == 0;
    };
    // The stem's numbering starts at its first row (or here, when no row uses it yet).
    short stemRow = row;
    for (short r = 1; r < row; ++r)
        if (const QString id = View().SampleIdAtRow(r);
            !id.isEmpty() && extendsStem(CTableRepeatState::BaseSampleName(id))) {
            stemRow = r;
            break;
        }
    if (!stem.isEmpty() && extendsStem(typed) && row >= stemRow)
        return; // one more ID of the running numbering, taken as typed
    // Another name: the automatic IDs number on from it.
    ids->m_strDefaultName = namePart(typed);
    emit BoundPropertyChanged(DISPID_SEP_DEFAULTSAMPLEIDNAME);
    NotifyPagesChanged();
}

void CSepGridCtrl::AutoFillNextSample(const QString&, short row, BOOL)
{
    if (!RowOperations().IsAutoFillSelected() || !Grid() || !m_sampleRows.CanAddSampleRow())
        return;
    // A sample is taken once all its readings are in: with repeats at its average row.
    const bool repeats = RepeatState().m_nRepetitionCount > 1;
    if ((repeats && SampleRows().GetSampleIDType(row) != sampleAverage) || !HasAllWavelengthReadings(row))
        return;
    const short next = short(row + 1);
    if (ROWCOL(next) <= Grid()->GetRowCount() && !View().SampleIdAtRow(next).isEmpty())
        return;
    AutoFillSampleIds(next, repeats);
    if (repeats)
        UserEntry().UpdateCurrentStem(QString());
}

void CSepGridCtrl::UpdateEntryState(BOOL)
{
    CSampleIDColNode* ids = sampleIdColumn();
    if (!ids || !Grid())
        return;
    const short completed = m_sampleRows.CountCompletedRows();
    RepeatState().m_nCurrentEntryRow = completed;
    // A sample whose repeats are open is read again under its own ID; otherwise the row after the
    // rows read is next. Nothing once the result row closes the set.
    QString next;
    if (m_sep.IsSepResultRow(-1))
        next.clear();
    else if (RepeatState().m_nRepetitionCount > 1 && !RepeatState().m_strCurrentRepeatSample.isEmpty() &&
             !RepeatState().RepeatNames().isEmpty())
        next = RepeatState().RepeatNames().first();
    else
        next = View().SampleIdAtRow(completed + 1);
    ids->m_strNextSample = next;
}

void CSepGridCtrl::InitEntryState()
{
    if (SaveState().m_nTemplateMode == 2) {
        // A template without IDs: nothing of it was measured.
        EntryState().m_bHaveMeasurement = FALSE;
        EntryState().SetRecalibrationPending(FALSE);
    } else {
        // No repeat group survives; the rows read say where the set stands.
        if (RepeatState().m_nRepetitionCount > 1)
            RepeatRows().ClearRepeatData(FALSE);
        const bool rows = !View().SampleIdAtRow(1).isEmpty();
        if (!rows)
            EntryState().SetRecalibrationPending(FALSE);
        EntryState().m_bHasRowData = rows;
        if (Grid() && Grid()->GetRowCount() >= 1)
            Grid()->SetCurrentCell(1, 1);
        // The rows read keep their cells as they were while read: only their own cells open.
        const short completed = m_sampleRows.CountCompletedRows();
        CSampleIDColNode* ids = sampleIdColumn();
        for (short row = 1; row <= completed; ++row)
            if (const QString id = View().SampleIdAtRow(row); !id.isEmpty()) {
                MakeCellsEditable(id, row);
                // An average is named after its sample: its ID is not typed over.
                if (ids && ids->m_nTablePos >= 1 && SampleRows().GetSampleIDType(row) == sampleAverage)
                    View().MakeCellEditable(*ids, row, ids->m_nTablePos, TRUE);
            }
        View().StoreColumnLayout();
    }
    SaveState().m_nTemplateMode = -1;
    UpdateEntryState(FALSE);
}

void CSepGridCtrl::resumeOpenRepeatGroup()
{
    if (RepeatState().m_nRepetitionCount < 2 || !Grid())
        return;
    // The repeats read after the last complete sample (its average row) are the open group.
    const short completed = m_sampleRows.CountCompletedRows();
    short first = completed;
    while (first >= 1 && SampleRows().GetSampleIDType(first) != sampleAverage)
        --first;
    ++first;
    if (first > completed || completed - first + 1 >= RepeatState().m_nRepetitionCount)
        return;
    const QString base = CTableRepeatState::BaseSampleName(View().SampleIdAtRow(first));
    QStringList names;
    for (short row = first; row <= completed; ++row) {
        const QString id = View().SampleIdAtRow(row);
        if (CTableRepeatState::BaseSampleName(id).compare(base, Qt::CaseInsensitive) != 0 ||
            SampleRows().GetSampleIDType(row) == sampleAverage)
            return;
        names << id;
    }
    RepeatState().SetCurrentStem(base);
    RepeatState().SetCurrentRepeat(1);
    for (const QString& name : std::as_const(names)) {
        for (const auto& node : Columns())
            if (!node->m_bDeleted && node->m_nColumnType == colWavelength && node->m_nTablePos >= 1)
                RepeatRows().AddRepeatReading(node->m_strName, name);
        RepeatRows().RecordRepeat(name);
    }
    UpdateEntryState(FALSE);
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
