#include "Spectro/PhotometricsComponents/SepGrid/SepSampleIds.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"

#include <algorithm>

namespace SepGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

namespace {

constexpr int kMaxIdNumber = 32767;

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

std::optional<QString> NextSampleId(const QString& reference, int step, bool fromReference,
                                    const std::function<bool(const QString&)>& inUse)
{
    // A step below 1 would never move on.
    if (step < 1)
        return std::nullopt;
    bool isNumber = false;
    const int number = reference.toInt(&isNumber);
    if (!isNumber) {
        const int underscore = reference.indexOf(u'_');
        if (underscore < 0)
            return QStringLiteral("%1_%2").arg(reference).arg(1);
        const QString stem = reference.left(underscore);
        long long n = reference.mid(underscore + 1).toLongLong();
        for (int tries = 0; tries < kMaxIdTries; ++tries) {
            n += step;
            if (n <= 0 || n > kMaxIdNumber)
                n = step;
            const QString id = QStringLiteral("%1_%2").arg(stem).arg(n);
            if (!inUse(id))
                return id;
        }
        return std::nullopt;
    }
    long long n = fromReference ? number : (long long)number + step;
    for (int tries = 0; tries < kMaxIdTries; ++tries) {
        if (n < 1 || n > kMaxIdNumber)
            n = step;
        const QString id = QString::number(n);
        if (!inUse(id))
            return id;
        n += step;
    }
    return std::nullopt;
}

void CSepSampleIds::Fill(short row, bool withRepeats, bool renaming)
{
    CSampleIDColNode* ids = m_table.sampleIdColumn();
    if (!ids || !ids->m_bAutoFill || !m_table.Grid() || row < 1)
        return;
    // The framework asks with repeats after any complete row; only a table with repeats has them.
    withRepeats = withRepeats && m_table.RepetitionCount() > 1;
    const int limit = withRepeats ? m_table.Sep().RowsOfSet() : m_table.Sep().SampleCount();
    if (row > limit || !m_table.View().SampleIdAtRow(row).isEmpty())
        return;
    const QString stem = ids->m_strDefaultName;
    // Without a stem there is nothing to number from.
    if (stem.isEmpty() && row == 1)
        return;
    std::optional<QString> id;
    if (row == 1) {
        bool number = false;
        stem.toInt(&number);
        id = number ? stem : QStringLiteral("%1_%2").arg(stem).arg(1);
    } else {
        QString reference = renaming ? stem : m_table.View().SampleIdAtRow(short(row - 1));
        if (withRepeats)
            reference = CTableRepeatState::BaseSampleName(reference);
        const auto inUse = [&](const QString& candidate) {
            return ids->FindCellNoCase(candidate) != nullptr;
        };
        id = NextSampleId(reference, ids->m_nStepValue, renaming, inUse);
        if (!id) {
            TevUtil::Message m;
            m.text = sepString(IDS_SEP_ID_IN_USE);
            m.id = IDS_SEP_ID_IN_USE;
            m.parent = &m_table;
            TevUtil::messageService().show(m);
            return;
        }
    }
    if (id->isEmpty() || ids->FindCellNoCase(*id))
        return;
    m_table.Readings().AddSampleAtRow(*id, row);
}

void CSepSampleIds::FillAfterRead(short row)
{
    if (!m_table.RowOperations().IsAutoFillSelected() || !m_table.Grid() ||
        !m_table.SepRows().CanAddSampleRow())
        return;
    // A sample is taken once all its readings are in: with repeats at its average row.
    const bool repeats = m_table.RepetitionCount() > 1;
    if ((repeats && m_table.SampleRows().GetSampleIDType(row) != sampleAverage) ||
        !m_table.RepeatRows().HasAllWavelengthReadings(row))
        return;
    const short next = short(row + 1);
    if (ROWCOL(next) <= m_table.Grid()->GetRowCount() && !m_table.View().SampleIdAtRow(next).isEmpty())
        return;
    m_table.RowSequence().AutoFillSampleIds(next, repeats);
    if (repeats)
        m_table.UserEntry().UpdateCurrentStem(QString());
}

BOOL CSepSampleIds::Entered(short row, short col, const QString& typed)
{
    // The row being typed into is not yet one of the set's; one that holds a sample already is,
    // and a new ID there adds no sample.
    if (!m_table.Model().SampleIdAtRow(row).isEmpty() || m_table.SepRows().CanAddSampleRowBeside(row)) {
        if (m_table.RowOperations().IsAutoFillSelected() && col == 1)
            FollowTypedStem(row, typed);
        return FALSE;
    }
    TevUtil::Message m;
    m.text = GetSampleLimitMessage();
    m.id = IDS_SEP_SAMPLE_LIMIT;
    m.parent = &m_table;
    TevUtil::messageService().show(m);
    if (m_table.Grid())
        m_table.Grid()->SetCurrentCell(ROWCOL(std::max<short>(row - 1, 1)), ROWCOL(std::max<short>(col, 1)));
    return TRUE;
}

void CSepSampleIds::FollowTypedStem(short row, QString typed)
{
    CSampleIDColNode* ids = m_table.sampleIdColumn();
    if (!ids || !m_table.Grid())
        return;
    if (m_table.RepetitionCount() > 1)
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
        if (const QString id = m_table.View().SampleIdAtRow(r);
            !id.isEmpty() && extendsStem(CTableRepeatState::BaseSampleName(id))) {
            stemRow = r;
            break;
        }
    if (!stem.isEmpty() && extendsStem(typed) && row >= stemRow)
        return; // one more ID of the running numbering, taken as typed
    // Another name: the automatic IDs number on from it.
    ids->m_strDefaultName = namePart(typed);
    emit m_table.BoundPropertyChanged(DISPID_SEP_DEFAULTSAMPLEIDNAME);
    m_table.Presentation().NotifyPagesChanged();
}

void CSepSampleIds::UpdateNextSample()
{
    CSampleIDColNode* ids = m_table.sampleIdColumn();
    if (!ids || !m_table.Grid())
        return;
    const short completed = m_table.SepRows().CountCompletedRows();
    m_table.SetCurrentEntryRow(completed);
    // A sample whose repeats are open is read again under its own ID; otherwise the row after the
    // rows read is next. Nothing once the result row closes the set.
    QString next;
    if (m_table.Sep().IsSepResultRow(-1))
        next.clear();
    else if (m_table.RepetitionCount() > 1 && !m_table.CurrentRepeatStem().isEmpty() &&
             !m_table.RepeatNames().isEmpty())
        next = m_table.RepeatNames().first();
    else
        next = m_table.View().SampleIdAtRow(completed + 1);
    ids->m_strNextSample = next;
}

QString CSepSampleIds::GetSampleCountMessage()
{
    return sepString(IDS_SEP_SAMPLE_COUNT);
}

QString CSepSampleIds::GetSampleLimitMessage()
{
    return sepString(IDS_SEP_SAMPLE_LIMIT);
}

} // namespace SepGrid
