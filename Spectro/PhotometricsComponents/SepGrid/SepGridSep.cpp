// The SEP table's rows: a new sample's row and the automatic sample IDs.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepSampleIds.h"

#include "Common/TevUtil/MessageService.h"

namespace SepGrid {

using namespace PhotoTbl;

void CSepGridCtrl::AddSampleAtRow(const QString& name, short row)
{
    TitledRows().PlaceSampleRow(name, row, sampleValidation, false);
}

void CSepGridCtrl::AutoFillSampleIds(short row, BOOL withRepeats)
{
    CSampleIDColNode* ids = sampleIdColumn();
    if (!ids || !ids->m_bAutoFill || !Grid() || row < 1)
        return;
    // The framework asks with repeats after any complete row; only a table with repeats has them.
    withRepeats = withRepeats && RepeatState().m_nRepetitionCount > 1;
    // With repeats a sample takes several rows, so the limit is the rows of the whole set instead
    // of the number of samples.
    const int limit = withRepeats ? m_sep.RowsOfSet() : m_sep.SampleCount();
    if (row > limit || !View().SampleIdAtRow(row).isEmpty())
        return;
    const QString stem = ids->m_strDefaultName;
    // Without a stem there is nothing to number from.
    if (stem.isEmpty() && row == 1)
        return;
    std::optional<QString> id;
    if (row == 1) {
        bool number = false;
        stem.toInt(&number);
        // A stem that reads as an integer is itself the first ID: "12" stays "12", while "Val"
        // becomes "Val_1".
        id = number ? stem : QStringLiteral("%1_%2").arg(stem).arg(1);
    } else {
        // Numbering goes on from the row above, or from the stem while renaming. With repeats, the
        // row above can be a repeat's, so its name is reduced to the sample's base name first.
        QString reference = m_bRenaming ? stem : View().SampleIdAtRow(short(row - 1));
        if (withRepeats)
            reference = CTableRepeatState::BaseSampleName(reference);
        const auto inUse = [&](const QString& candidate) {
            return ids->FindCellNoCase(candidate) != nullptr;
        };
        // Candidates are compared without regard to case. No result means no free ID was found;
        // the user is told and the row stays empty.
        id = NextSampleId(reference, ids->m_nStepValue, m_bRenaming != FALSE, inUse);
        if (!id) {
            TevUtil::Message m;
            m.text = sepString(IDS_SEP_ID_IN_USE);
            m.id = IDS_SEP_ID_IN_USE;
            m.parent = this;
            TevUtil::messageService().show(m);
            return;
        }
    }
    // The first row's ID did not pass the in-use test above, so a duplicate is stopped here,
    // without a message.
    if (id->isEmpty() || ids->FindCellNoCase(*id))
        return;
    AddSampleAtRow(*id, row);
}

} // namespace SepGrid
