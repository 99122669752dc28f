#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridSupport.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridStrings.h"

#include <algorithm>

namespace UnknownGrid {

using namespace PhotoTbl;
using TevGrid::ROWCOL;

Platform::Com::Variant ResultColumnNames(const CTableModel& model, short kind)
{
    QStringList names;
    for (const auto& c : model.Columns())
        if (!c->m_bDeleted && c->m_nColumnKind == kind)
            names.append(c->m_strName);
    Platform::Com::Variant out;
    PhotoTbl::StringArrayToVariant(&out, names);
    return out;
}

CEquationColNode* EquationColumn(const CTableModel& model, const QString& name, BOOL includeDeleted)
{
    return name.isEmpty() ? nullptr
                          : dynamic_cast<CEquationColNode*>(model.FindColumnByName(name, includeDeleted));
}

bool HasWavelengthColumns(const CTableModel& model)
{
    for (const auto& c : model.Columns())
        if (!c->m_bDeleted && c->m_nColumnType == colWavelength)
            return true;
    return false;
}

QString BlankNameOf(const QString& id, short repeats, const CBlankManager& blanks)
{
    // A blank read once (a leading blank) is known by its own name, a repeated one by its average.
    if (repeats < 2 || blanks.IsPendingBlank(&id))
        return id;
    return PhotoTbl::CTableRepeatState::AverageRowName(id);
}

bool CalibrationKeepsBlanks(int calibrationType)
{
    return calibrationType == 2 || calibrationType == 3;
}

bool IsStatisticsRowType(short type)
{
    return type == sampleStatMean || type == sampleStatStdDev;
}

QString TypeTextFromKey(const QString& key)
{
    switch (key.isEmpty() ? u'\0' : key.at(0).toUpper().unicode()) {
    case u'A':
        return unkString(IDS_UNK_TYPE_AVERAGE);
    case u'B':
        return unkString(IDS_UNK_TYPE_BLANK);
    case u'R':
        return unkString(IDS_UNK_TYPE_REPEAT);
    case u'U':
        return unkString(IDS_UNK_TYPE_UNKNOWN);
    default:
        return {};
    }
}

QString CurveColumnOfRecord(const CTableModel& model, const CTableCalibrationData& record)
{
    const QString& wanted = record.m_strName;
    const QString& previous = record.m_strPrevName;
    const bool previousDiffers = !previous.isEmpty() && previous.compare(wanted, Qt::CaseInsensitive) != 0;
    const CColumnNode* named = model.FindColumnByName(wanted, FALSE);
    // A name that is no column, or no column a curve reads, gives way to the earlier one.
    if ((!named || (named->m_nColumnType != colWavelength && named->m_nColumnType != colEquation)) &&
        previousDiffers)
        return previous;
    return wanted;
}

void RemoveGridColumn(CTblGrid& grid, CTableModel& model, std::vector<int>& layout, const QString& name,
                      short gridColumn)
{
    if (gridColumn < 1 || ROWCOL(gridColumn) > grid.GetColCount())
        return;
    // The width table is indexed by grid column: the entries after it move up.
    if (size_t(gridColumn) < layout.size()) {
        layout.erase(layout.begin() + gridColumn);
        layout.push_back(-1);
    }
    grid.RemoveColumnType(gridColumn);
    grid.RemoveCols(ROWCOL(gridColumn), ROWCOL(gridColumn));
    // The grid keeps its size: a spare hidden column at the end.
    grid.SetColCount(grid.GetColCount() + 1);
    grid.HideCols(grid.GetColCount(), grid.GetColCount());
    if (grid.GetUsedColumnCount() > 0)
        grid.SetUsedColumnCount(short(grid.GetUsedColumnCount() - 1));
    // Hidden deleted columns move too: their grid column comes back with them.
    for (const auto& c : model.Columns()) {
        if (c->IsPurged())
            continue;
        if (c->m_nTablePos == gridColumn && c->m_strName.compare(name, Qt::CaseInsensitive) == 0)
            c->m_nTablePos = -1;
        else if (c->m_nTablePos > gridColumn)
            --c->m_nTablePos;
    }
}

void CloseColumnGaps(CTblGrid& grid, CTableModel& model, std::vector<int>& layout)
{
    short last = 0;
    for (const auto& c : model.Columns())
        if (!c->IsPurged())
            last = std::max(last, c->m_nTablePos);
    // A column a template left out keeps no place: the columns after it move up, and a new
    // column finds its own group instead of the gap.
    for (short col = short(last - 1); col >= 1; --col) {
        if (!grid.GetValueRowCol(0, ROWCOL(col)).isEmpty())
            continue;
        const bool held = std::any_of(model.Columns().begin(), model.Columns().end(), [col](const auto& c) {
            return !c->IsPurged() && c->m_nTablePos == col;
        });
        if (!held)
            RemoveGridColumn(grid, model, layout, QString(), col);
    }
}

} // namespace UnknownGrid
