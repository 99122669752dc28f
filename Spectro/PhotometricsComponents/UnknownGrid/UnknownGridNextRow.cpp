// Where the next reading goes: the walk to the first row not yet measured, and the factors a
// repeat or average row takes over from the row above it.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"

#include <algorithm>

namespace UnknownGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

bool CUnknownGridCtrl::rowStopsWalk(short row, bool hasWavelength, const QStringList& equations)
{
    if (hasWavelength && !HasAllWavelengthReadings(row))
        return true;
    // Without wavelength readings to wait for, a row is done once its equations have values.
    return RepeatState().m_nRepetitionCount <= 1 && !equations.isEmpty() &&
           SampleRows().GetSampleIDType(row) != sampleBlank && !OperandsValid(equations, row, TRUE);
}

QList<int> CUnknownGridCtrl::walkColumnsKey() const
{
    QList<int> key;
    key.reserve(qsizetype(Columns().size()) * 4);
    for (const auto& column : Columns())
        key << int(column->m_bDeleted) << column->m_nColumnType << column->m_nTablePos
            << column->m_nColumnKind;
    return key;
}

short CUnknownGridCtrl::walkResumeRow(const QList<int>& columns, bool lockIds, bool equationsDecide) const
{
    // A row's equations may rest on other rows (statistics) and on values the grid does not show.
    if (equationsDecide || !m_walk.valid || m_walk.columns != columns ||
        m_walk.repetitions != RepeatState().m_nRepetitionCount || m_walk.lockIds != lockIds ||
        m_walk.meanRows != Model().SampleTypeChanges(kMeanRowType) ||
        m_walk.sdRows != Model().SampleTypeChanges(kSDRowType))
        return 0;
    const int changed =
        std::min(View().FirstChangedRow(), CellRow::FirstRowChangedSince(m_walk.cellChanges, m_walk.passed));
    return short(std::clamp(changed - 1, 0, int(m_walk.passed)));
}

void CUnknownGridCtrl::FindNextRowToRead(int fromStart)
{
    if (!Grid())
        return;
    if (Model().GetSampleIdNamesCnt() == 0) {
        RepeatState().m_nCurrentEntryRow = 0;
        m_walk.valid = false;
        return;
    }
    bool hasWavelength = false;
    QStringList equations;
    for (const auto& column : Columns()) {
        if (column->m_bDeleted)
            continue;
        hasWavelength = hasWavelength || column->m_nColumnType == colWavelength;
        if (column->m_nColumnType == colEquation)
            equations << column->m_strName;
    }
    const bool lockIds = RepeatState().m_nRepetitionCount > 1 || RowOperations().IsAutoFillSelected();
    const bool equationsDecide = RepeatState().m_nRepetitionCount <= 1 && !equations.isEmpty();
    const QList<int> columns = fromStart ? walkColumnsKey() : QList<int>();
    // From the start: the rows the last walk passed and nothing changed since pass again.
    short last = fromStart ? walkResumeRow(columns, lockIds, equationsDecide)
                           : std::max<short>(RepeatState().m_nCurrentEntryRow, 0);
    for (short r = short(last + 1); ROWCOL(r) <= Grid()->GetRowCount(); ++r) {
        // The grid's: a restored sample is in the model before its row is back.
        const QString id = View().GridIdAtRow(r);
        if (id.isEmpty() || rowStopsWalk(r, hasWavelength, equations))
            break;
        // A measured row keeps its name.
        if (lockIds && HasAllWavelengthReadings(r))
            if (CColumnNode* ids = Model().FindColumnByType(colSampleId))
                View().MakeCellEditable(*ids, r, ids->m_nTablePos, TRUE);
        last = r;
    }
    if (fromStart) {
        m_walk = {true,
                  last,
                  columns,
                  RepeatState().m_nRepetitionCount,
                  lockIds,
                  CellRow::ChangeCount(),
                  Model().SampleTypeChanges(kMeanRowType),
                  Model().SampleTypeChanges(kSDRowType)};
        View().ForgetChangedRows();
    }
    RepeatState().m_nCurrentEntryRow = last;
    Grid()->SetEntryRowCount(short(RepeatState().m_nCurrentEntryRow + 1));
    if (EntryState().m_nDataAcquireMode != 0 && fromStart)
        if (CSampleIDColNode* ids = sampleIdColumn()) {
            const short next = short(RepeatState().m_nCurrentEntryRow + 1);
            if (RepeatState().m_nCurrentEntryRow == 0) {
                ids->SetCurrentSample(nullptr, 1);
            } else if (const QString id = View().SampleIdAtRow(next); !id.isEmpty()) {
                ids->SetCurrentSample(&id, next);
                ids->MarkNextSample(View());
            }
        }
    RowOperations().SetForNextSampleToRead(QString());
    // A sample read already is no next sample (the host is not offered it): its row shows its
    // plain number, not the mark it had while it waited.
    if (CSampleIDColNode* ids = sampleIdColumn(); ids && RepeatState().m_nRepetitionCount <= 1)
        if (const short row = ids->GetSampleRowPos(ids->m_strNextSample);
            row >= 1 && row <= RepeatState().m_nCurrentEntryRow && HasAllWavelengthReadings(row))
            View().SetRowHeaderText(row, QString::number(row));
}

long CUnknownGridCtrl::UpdateFactorColumnsForRepeats(short row)
{
    if (!Grid() || row <= 1)
        return 1;
    const QString above = View().SampleIdAtRow(short(row - 1));
    const QString own = View().SampleIdAtRow(row);
    if (above.isEmpty() || own.isEmpty())
        return 1;
    for (const auto& node : Columns()) {
        auto* column = dynamic_cast<CFactorColNode*>(node.get());
        if (!column || column->m_bDeleted || column->m_nTablePos < 1)
            continue;
        const double factor = column->GetFactorValue(above);
        if (factor == column->GetFactorValue(own))
            continue;
        auto* from = static_cast<CFactorData*>(column->FindCellNoCase(above));
        auto* to = static_cast<CFactorData*>(column->FindCellNoCase(own));
        if (!from || !to)
            continue;
        to->SetValue(factor);
        to->SetText(from->m_strText);
        View().SetCellText(row, column->m_nTablePos, from->m_strText);
    }
    return 1;
}

} // namespace UnknownGrid
