/*
 * Takes result rows and run-dependent columns out of the table for a while and puts them back.
 * SetAside marks columns deleted, deletes the samples and notes them in member lists; Restore
 * works from those lists and empties them, so it belongs after SetAside on the same object. Column
 * names and positions are parallel lists and must grow together.
 */
#include "Spectro/PhotometricsComponents/UnknownGrid/PostAnalysisRows.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableFailureReport.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"

#include <algorithm>

namespace UnknownGrid {

using namespace PhotoTbl;

long CPostAnalysisRows::SetAside()
{
    long removed = 0;
    try {
        CColumnNode* idColumn = m_table.Model().FindColumnByType(colSampleId);
        if (!idColumn)
            return 0;
        const QStringList ids = m_table.tableSampleIds();
        // The IDs were listed before any deletion, so the index stays good while rows go. Each
        // removal moves the later samples up by one: with result rows at 3 and 5, the second is
        // found, and noted, at 4.
        for (int i = 0; i < ids.size(); ++i) {
            const QString& id = ids[i];
            // By the sample's own cell: the rows after a removed one no longer stand where the
            // grid shows them.
            const short row = m_table.Model().GetRowPosBySampleIdName(id);
            const short type = idColumn->GetCellType(id, FALSE);
            if (type != CUnknownGridCtrl::kMeanRowType && type != CUnknownGridCtrl::kSDRowType) {
                // Data-set calculations belong to this run's data, not to the template.
                for (const auto& c : m_table.Columns()) {
                    // Skipping deleted columns keeps one from being noted again at the next
                    // ordinary sample, and leaves those deleted earlier out of Restore's reach.
                    if (c->m_bDeleted || (c->m_nColumnKind != CUnknownGridCtrl::kindDataSetCalc &&
                                          c->m_nColumnKind != CUnknownGridCtrl::kindExternalData))
                        continue;
                    m_columnNames.append(c->m_strName);
                    m_columnPositions.push_back(c->m_nTablePos);
                    c->SetDeleted(TRUE);
                }
                continue;
            }
            const QString column = m_table.StatisticsRows().StatisticsColumnOfRow(id);
            CColumnNode* statistics = m_table.Model().FindColumnByName(column, TRUE);
            if (!statistics)
                continue;
            // Read before the sample goes, so that a column already deleted by then is not noted
            // and later revived.
            const bool wasDeleted = statistics->m_bDeleted;
            m_table.SampleRows().DeleteSample(id);
            m_rowNames.append(id);
            m_rowPositions.push_back(row);
            ++removed;
            // The mean and SD rows of one column both lead here; the column is noted once.
            if (!wasDeleted && !m_columnNames.contains(column, Qt::CaseInsensitive)) {
                m_columnNames.append(column);
                m_columnPositions.push_back(statistics->m_nTablePos);
                statistics->SetDeleted(TRUE);
            }
            // The file holds no gap where the row stood.
            for (int later = i + 1; later < ids.size(); ++later)
                if (const short pos = m_table.Model().GetSampleIDCurrentTblPos(ids[later]); pos > 1)
                    m_table.Model().MoveSampleCells(ids[later], short(pos - 1));
        }
    } catch (const CTableError&) {
        // What was noted before the failure stays in the lists, so Restore can still bring it
        // back.
        ReportTableFailure(QStringLiteral("UnkCtl: RemovePostAnalysisRowsFromTemplateFile()."));
        return 0;
    }
    return removed;
}

void CPostAnalysisRows::Restore(int state, int count, const QStringList& ids, int first)
{
    // Columns first: a sample's cells come back only in columns that are not deleted.
    for (int i = 0; i < m_columnNames.size(); ++i) {
        CColumnNode* c = m_table.Model().FindColumnByName(m_columnNames[i], TRUE);
        // Passes over columns that are gone, purged or already live again.
        if (!c || !c->m_bDeleted || c->IsPurged())
            continue;
        c->SetDeleted(FALSE);
        // The position is set before the column is shown; one below 1 is no table place and is not
        // applied.
        if (m_columnPositions[size_t(i)] >= 1)
            c->m_nTablePos = m_columnPositions[size_t(i)];
        if (c->m_bShown)
            m_table.Placement().ShowColumnByName(c->m_strName);
    }
    // Emptied so that a second Restore does not repeat the work.
    m_columnNames.clear();
    m_columnPositions.clear();
    for (const QString& id : std::as_const(m_rowNames))
        if (!m_table.SampleRows().FindSampleIdInGrid(id) ||
            !m_table.Model().FindColumnByType(colSampleId)->FindCell(id))
            m_table.SampleRows().UnDeleteSample(id);
    m_rowNames.clear();
    m_rowPositions.clear();
    // Bounded by both count and the list: first 2, count 5 and four IDs cover indexes 2 and 3.
    // Samples that still have their ID cell are left alone.
    if (state != 1)
        for (int i = std::max(0, first); i < count && i < ids.size(); ++i)
            if (CColumnNode* idColumn = m_table.Model().FindColumnByType(colSampleId);
                idColumn && !idColumn->FindCell(ids[i]))
                m_table.SampleRows().UnDeleteSample(ids[i]);
}

} // namespace UnknownGrid
