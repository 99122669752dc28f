// The statistics column's result rows and what their deletion and restoration do to it, the
// clean-up of result columns whose samples are gone, and where a new column goes in the grid.
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnStyle.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"

#include <algorithm>
#include <functional>
#include <new>
#include <optional>

namespace UnknownGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

namespace {

bool sameName(const QString& a, const QString& b)
{
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// Each statistics column (a deleted one too with withDeleted) whose mean or SD row is the named
// row, with which of the two the row is.
void forEachStatisticsColumnOfRow(const CTableModel::ColumnList& columns, const QString& row,
                                  bool withDeleted,
                                  const std::function<void(CEquationColNode&, bool mean, bool sd)>& visit)
{
    for (const auto& c : columns) {
        if ((c->m_bDeleted && !withDeleted) || c->m_nColumnKind != CUnknownGridCtrl::kindStatisticsCol)
            continue;
        auto* column = dynamic_cast<CEquationColNode*>(c.get());
        if (!column)
            continue;
        const bool mean = sameName(column->m_strMeanRowName, row);
        const bool sd = sameName(column->m_strSDRowName, row);
        if (mean || sd)
            visit(*column, mean, sd);
    }
}

// Equation-like kinds share one placement group.
int placementGroup(int kind)
{
    return kind >= colEquation && kind <= 16 && kind != 13 ? colEquation : kind;
}

} // namespace

BOOL CUnknownGridCtrl::HasStatisticsColumns()
{
    for (const auto& c : Columns())
        if (!c->m_bDeleted && c->m_nColumnKind == kindStatisticsCol)
            return TRUE;
    return FALSE;
}

BOOL CUnknownGridCtrl::EvaluateStatisticsRow(CEquationColNode& column, short row, double& value, BOOL write)
{
    const QString id = View().SampleIdAtRow(row);
    if (id.isEmpty())
        return FALSE;
    QString text;
    double v = kInvalidValue;
    short type;
    if (column.m_bHasMeanRow && sameName(column.m_strMeanRowName, id)) {
        column.ComputeMean(text, v);
        type = kMeanRowType;
    } else if (column.m_bHasSDRow && sameName(column.m_strSDRowName, id)) {
        column.ComputeStdDev(text, v);
        type = kSDRowType;
    } else {
        return FALSE;
    }
    if (write && column.m_nTablePos >= 1) {
        if (!column.FindCellAtRow(row))
            SampleRows().AddColumnCell(column, id, row, QString(), kNoValue);
        value = Equations().PutCellValue(column, row, column.m_nTablePos, text, v, TRUE);
    } else {
        value = v;
    }
    Model().SetSampleType(id, type);
    return TRUE;
}

void CUnknownGridCtrl::RefreshStatisticsInputs(BOOL exclusionAware)
{
    for (const auto& c : Columns()) {
        if (c->m_bDeleted || c->m_nColumnKind != kindStatisticsCol)
            continue;
        auto* column = dynamic_cast<CEquationColNode*>(c.get());
        if (!column)
            continue;
        QStringList used;
        for (const QString& id : column->m_initialUsedSamples)
            if (Model().GetRowPosBySampleIdName(id) >= 1 &&
                !(exclusionAware && Model().IsSampleIdSetExcluded(id)))
                used.append(id);
        column->SetUsedSamples(used);
        column->m_storedValues.clear();
        Model().GetColumnValues(column->m_operands[0], column->m_storedValues, used);
    }
}

void CUnknownGridCtrl::restyleColumnCells(CColumnNode& column)
{
    if (!Grid() || column.m_nTablePos < 1 || Grid()->GetRowCount() < 1)
        return;
    // Result cells are computed, never typed: static text in the column's own alignment, the
    // same in every row however the row came into the grid.
    TevGrid::CGXStyle style;
    ApplyColumnStyle(style, column);
    style.SetControl(GridControlFor(kCellStatic)).SetReadOnly(true);
    const BOOL wasReadOnly = Grid()->IsReadOnly();
    Grid()->SetReadOnly(FALSE);
    Grid()->SetStyleRange(
        TevGrid::CGXRange(1, ROWCOL(column.m_nTablePos), Grid()->GetRowCount(), ROWCOL(column.m_nTablePos)),
        style);
    Grid()->SetReadOnly(wasReadOnly);
}

QString CUnknownGridCtrl::StatisticsColumnOfRow(const QString& rowName) const
{
    for (const auto& c : Columns()) {
        if (c->m_nColumnKind != kindStatisticsCol)
            continue;
        const auto* column = dynamic_cast<const CEquationColNode*>(c.get());
        if (column &&
            (sameName(column->m_strMeanRowName, rowName) || sameName(column->m_strSDRowName, rowName)))
            return column->m_strName;
    }
    return {};
}

// ---- deletion and restoration hooks ----

void CUnknownGridCtrl::DeleteSample(const QString& sampleId)
{
    if (sampleId.isEmpty())
        throw CTableError();
    std::vector<CColumnNode*> handled;
    forEachStatisticsColumnOfRow(
        Columns(), sampleId, false, [&](CEquationColNode& column, bool mean, bool sd) {
            handled.push_back(&column);
            if (mean)
                column.m_bHasMeanRow = 0;
            if (sd)
                column.m_bHasSDRow = 0;
            const QString other = mean ? column.m_strSDRowName : column.m_strMeanRowName;
            const bool otherPresent =
                !other.isEmpty() && !sameName(other, sampleId) && Model().GetRowPosBySampleIdName(other) >= 1;
            if (!otherPresent) {
                // The column has lost its last result row.
                Placement().HideColumnByName(column.m_strName);
                if (EntryState().GetEventFlag()) {
                    emit DeletedStatsColumn(column.m_strName);
                    if (Grid())
                        Grid()->Redraw();
                }
            }
            if (!column.FindDeletedCell(sampleId))
                column.DeleteCell(sampleId);
            if (!otherPresent)
                column.SetDeleted(TRUE);
        });
    for (const auto& c : Columns()) {
        if (c->m_bDeleted || std::find(handled.begin(), handled.end(), c.get()) != handled.end())
            continue;
        if (!c->FindDeletedCell(sampleId))
            c->DeleteCell(sampleId);
    }
}

void CUnknownGridCtrl::UnDeleteSample(const QString& sampleId)
{
    if (sampleId.isEmpty())
        throw CTableError();
    forEachStatisticsColumnOfRow(Columns(), sampleId, true,
                                 [&](CEquationColNode& column, bool mean, bool sd) {
                                     if (mean)
                                         column.m_bHasMeanRow = 1;
                                     if (sd)
                                         column.m_bHasSDRow = 1;
                                     if (column.m_bDeleted) {
                                         column.SetDeleted(FALSE);
                                         Placement().ShowColumnByName(column.m_strName);
                                         if (Grid())
                                             Grid()->Redraw();
                                         if (EntryState().GetEventFlag())
                                             emit UnDeletedStatsColumn(column.m_strName);
                                     }
                                 });
    CPhotoTblCtrl::UnDeleteSample(sampleId);
}

void CUnknownGridCtrl::RemoveStatisticalCols(BOOL undo)
{
    // A row deletion runs this clean-up again; the nested run finds nothing left to do.
    if (m_nStatisticsCleanupDepth > 0)
        return;
    ++m_nStatisticsCleanupDepth;
    try {
        std::vector<CEquationColNode*> columns;
        for (const auto& c : Columns())
            if (auto* e = dynamic_cast<CEquationColNode*>(c.get());
                e && !e->m_bDeleted && e->m_nEquationKind == kEquationKindStatistics)
                columns.push_back(e);
        for (CEquationColNode* column : columns) {
            if (column->m_bDeleted)
                continue;
            bool anyLeft = false;
            for (const QString& id : column->m_usedSamples)
                anyLeft = anyLeft || Model().GetRowPosBySampleIdName(id) >= 1;
            if (anyLeft)
                continue;
            // The SD row stands above the mean row; each is found by its name when it goes.
            const QString names[2] = {column->m_bHasSDRow ? column->m_strSDRowName : QString(),
                                      column->m_bHasMeanRow ? column->m_strMeanRowName : QString()};
            for (const QString& name : names) {
                if (name.isEmpty())
                    continue;
                const short row = Model().GetRowPosBySampleIdName(name);
                if (row < 1 || View().SampleIdAtRow(row).compare(name, Qt::CaseInsensitive) != 0)
                    continue;
                DeleteTblRows(row, TRUE, undo, 0);
            }
        }
        if (!HasStatisticsColumns())
            m_bPostAnalysis = FALSE;
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("UnkCtl: RemoveStatisticalCols()."));
    }
    --m_nStatisticsCleanupDepth;
}

void CUnknownGridCtrl::ResetUndoState()
{
    CPhotoTblCtrl::ResetUndoState();
    checkDataSetColumns();
}

void CUnknownGridCtrl::checkDataSetColumns()
{
    QStringList gone;
    // Read once, and only when a column needs it (a sample added to a long table asks this).
    std::optional<QStringList> samples;
    for (const auto& c : Columns()) {
        auto* column = dynamic_cast<CEquationColNode*>(c.get());
        if (!column || column->m_bDeleted || column->m_nColumnKind != kindDataSetCalc)
            continue;
        CColumnNode* source = Model().FindColumnByName(column->m_operands[0], FALSE);
        if (!source || column->m_usedSamples.isEmpty())
            continue;
        if (!samples)
            samples = tableSampleIds();
        bool anyValue = false;
        for (const QString& id : column->m_usedSamples) {
            if (!samples->contains(id, Qt::CaseInsensitive))
                continue;
            const short row = Model().GetRowPosBySampleIdName(id);
            anyValue = anyValue || (row >= 1 && Grid() && column->m_nTablePos >= 1 &&
                                    !Model().TextAtRow(column->m_strName, row).isEmpty());
        }
        if (!anyValue)
            gone << column->m_operands[0] << column->m_strName;
    }
    for (int i = 0; i + 1 < gone.size(); i += 2) {
        Automation().DeleteColumn(gone[i]);
        Automation().DeleteColumn(gone[i + 1]);
        emit DeletedStatsColumn(gone[i + 1]);
    }
}

// ---- placement ----

short CUnknownGridCtrl::FindGridColumnOfType(short kind)
{
    if (!Grid())
        return 0;
    return short(Grid()->FindLastColumnOfType(kind, 1, kMaxColumns + 1));
}

int CUnknownGridCtrl::GetColumnInsertPosition(int kind, int freeColumn)
{
    if (!Grid())
        return freeColumn;
    // The last grid position before the new column holding a column of one of the kinds, plus 1.
    auto after = [&](std::initializer_list<int> kinds) {
        int last = 0;
        for (int c = 1; c < freeColumn; ++c) {
            const int k = Grid()->GetColumnTypeAt(c);
            for (int wanted : kinds)
                if (k != -1 && (wanted == colEquation ? placementGroup(k) == colEquation : k == wanted))
                    last = c;
        }
        return last;
    };
    auto afterFirstOf = [&](std::initializer_list<std::initializer_list<int>> chain) {
        for (auto kinds : chain)
            if (const int last = after(kinds); last > 0)
                return last + 1;
        return 1;
    };
    if (kind >= colSampleId && kind <= colTime)
        return Grid()->GetColumnTypeAt(kind + 1) == -1 || kind + 1 >= freeColumn ? freeColumn : -1;
    if (kind == colComments)
        return after({colComments}) == 0 ? freeColumn : -1;
    if (kind == colConcentration) {
        const int last = after({colConcentration});
        return last > 0 ? last : 6;
    }
    if (kind == colWavelength)
        return afterFirstOf({{colWavelength}, {colConcentration}});
    if (kind == kindStatisticsCol)
        return afterFirstOf({{kindStatisticsCol}, {colEquation}, {colWavelength}, {colConcentration}});
    if (kind == colFactor)
        return afterFirstOf({{colFactor}, {colWavelength}, {colConcentration}});
    if (placementGroup(kind) == colEquation)
        return afterFirstOf({{colEquation}, {colWavelength}, {colConcentration}});
    return 1;
}

} // namespace UnknownGrid
