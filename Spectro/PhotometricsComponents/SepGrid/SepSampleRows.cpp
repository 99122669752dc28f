#include "Spectro/PhotometricsComponents/SepGrid/SepSampleRows.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"

#include <algorithm>

namespace SepGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

std::vector<short> CSepSampleRows::RowsOfSample(const QString& sampleId, short from) const
{
    std::vector<short> rows;
    if (!m_table.Grid())
        return rows;
    const QString base = CTableRepeatState::BaseSampleName(sampleId);
    for (ROWCOL r = ROWCOL(std::max<short>(from, 1)); r <= m_table.Grid()->GetRowCount(); ++r) {
        const QString id = m_table.View().SampleIdAtRow(int(r));
        if (!id.isEmpty() && CTableRepeatState::BaseSampleName(id).compare(base, Qt::CaseInsensitive) == 0)
            rows.push_back(short(r));
    }
    return rows;
}

std::vector<CSepSampleRows::DeletionGroup>
CSepSampleRows::DeletionGroups(const std::vector<ROWCOL>& listed) const
{
    std::vector<DeletionGroup> groups;
    const auto taken = [&groups](short r) {
        for (const DeletionGroup& g : groups)
            if (std::find(g.rows.begin(), g.rows.end(), r) != g.rows.end())
                return true;
        return false;
    };
    const auto isListed = [&listed](short r) {
        return r >= 1 && std::find(listed.begin(), listed.end(), ROWCOL(r)) != listed.end();
    };
    for (ROWCOL listedRow : listed) {
        const short r = short(listedRow);
        const QString id = m_table.View().SampleIdAtRow(r);
        if (id.isEmpty() || taken(r))
            continue;
        DeletionGroup group;
        group.anchor = r;
        group.rows = {r};
        if (m_table.RepeatState().m_nRepetitionCount >= 2 && !m_table.Sep().IsSepResultRow(r)) {
            const short type = m_table.SampleRows().GetSampleIDType(r);
            if (type == sampleRepeat) {
                const short average =
                    m_table.Model().GetRowPosBySampleIdName(CTableRepeatState::AverageRowName(id));
                if (average >= 1) {
                    // An averaged repeat goes only with its average.
                    if (!isListed(average))
                        m_table.Grid()->SelectRange(TevGrid::CGXRange().SetRows(listedRow), FALSE);
                    continue;
                }
                // A sample whose repeats are still open goes whole.
                group.openSample = true;
                group.rows = RowsOfSample(id, 1);
            } else if (type == sampleAverage) {
                group.rows.clear();
                for (short before : RowsOfSample(id, short(r - m_table.RepeatState().m_nRepetitionCount)))
                    if (before <= r)
                        group.rows.push_back(before);
            }
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

} // namespace SepGrid
