// Making a table's columns: a column of each framework type with its cell control, width and
// digits, the new table's default columns, and whether a grid column's type has a named column.
#include "Common/TevGrid/CellControls.h"
#include "Common/TevUtil/MessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnStyle.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ExcludeColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableColumnPlacement.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableFailureReport.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TextColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"

namespace PhotoTbl {

using TevGrid::CGXStyle;

namespace {

// What the creating constructors of the column types receive (value type, alignments, read-only)
// and the cell control each type starts with.
struct ColumnClassRow {
    short valueType;
    DWORD vAlign, hAlign;
    BOOL readOnly;
    DWORD control;
};
// Indexed directly by column type, so the rows must stay in the order of the type constants and a
// new type needs its row here.
const ColumnClassRow kColumnClasses[] = {
    /* 0 sample ID     */ {VT_BSTR, kAlignVCenter, kAlignLeft, FALSE, kCellEdit},
    /* 1 type          */ {VT_BSTR, kAlignVCenter, kAlignCenter, TRUE, kCellStatic},
    /* 2 exclude       */ {VT_EMPTY, kAlignVCenter, kAlignCenter, TRUE, kCellBlankBitmap},
    /* 3 date          */ {VT_BSTR, kAlignVCenter, kAlignCenter, TRUE, kCellStatic},
    /* 4 time          */ {VT_BSTR, kAlignVCenter, kAlignCenter, TRUE, kCellStatic},
    /* 5 comments      */ {VT_BSTR, kAlignVCenter, kAlignLeft, FALSE, kCellStatic},
    /* 6 concentration */ {VT_R8, kAlignVCenter, kAlignRight, TRUE, kCellStatic},
    /* 7 wavelength    */ {VT_R8, kAlignVCenter, kAlignRight, FALSE, kCellStatic},
    /* 8 factor        */ {VT_R8, kAlignVCenter, kAlignRight, FALSE, kCellStatic},
    /* 9 equation      */ {VT_R8, kAlignVCenter, kAlignRight, FALSE, kCellStatic},
};

// The type must already be checked against the table's range, because the row is taken before the
// switch can reject it. The width passed is 0; CreateColumn sets the real one once the name is
// known.
std::unique_ptr<CColumnNode> makeColumn(short type, const QString& formula)
{
    const ColumnClassRow& r = kColumnClasses[type];
    switch (type) {
    case colSampleId:
        return std::make_unique<CSampleIDColNode>(type, r.valueType, 0, r.vAlign, r.hAlign, r.readOnly);
    case colType:
        return std::make_unique<CTypeColNode>(type, r.valueType, 0, r.vAlign, r.hAlign, r.readOnly);
    case colExclude:
        return std::make_unique<CExcludeColNode>(type, r.valueType, 0, r.vAlign, r.hAlign, r.readOnly);
    case colDate:
        return std::make_unique<CDateColNode>(type, r.valueType, 0, r.vAlign, r.hAlign, r.readOnly);
    case colTime:
        return std::make_unique<CTimeColNode>(type, r.valueType, 0, r.vAlign, r.hAlign, r.readOnly);
    case colComments:
        return std::make_unique<CCommentsColNode>(type, r.valueType, 0, r.vAlign, r.hAlign, r.readOnly);
    case colConcentration:
        return std::make_unique<CConcColNode>(type, r.valueType, 0, r.vAlign, r.hAlign, r.readOnly);
    case colWavelength:
        return std::make_unique<CWavelengthColNode>(type, r.valueType, 0, r.vAlign, r.hAlign, r.readOnly);
    case colFactor:
        return std::make_unique<CFactorColNode>(type, r.valueType, 0, r.vAlign, r.hAlign, r.readOnly);
    case colEquation:
        return std::make_unique<CEquationColNode>(type, r.valueType, 0, r.vAlign, r.hAlign, r.readOnly,
                                                  formula, formula);
    default:
        return nullptr;
    }
}

} // namespace

// Starts from the width of the name and adds room by type in whole numbers. For a name 80 wide, a
// sample ID gets 88, a date 100, an exclude column 40 and comments 180.
short CTableColumnPlacement::ComputeColumnWidth(const QString& name, short type) const
{
    const short w = m_table.View().NameWidth(name);
    switch (type) {
    case colSampleId:
        return short(w + w / 10);
    case colType:
    case colDate:
    case colTime:
        return short(w + w / 4);
    case colExclude:
        return short(w / 2);
    case colComments:
        return short(2 * w + w / 4);
    default:
        return w;
    }
}

// Returns 0 for an unknown type or a failure. At the column limit it shows a message and returns
// 1, so the result alone does not say that a column was added.
int CTableColumnPlacement::CreateColumn(short type, BOOL show, const QString& name, const QString& text)
{
    // The list also holds columns marked deleted, and those count towards the limit.
    if (short(m_table.Model().Columns().size()) >= m_table.Storage().GetMaxColumns()) {
        TevUtil::Message m;
        m.text = tableString(IDS_NO_MORE_COLUMNS);
        m.id = IDS_NO_MORE_COLUMNS;
        TevUtil::messageService().show(m);
        return 1;
    }
    // This test also keeps the type inside kColumnClasses, which is indexed below.
    if (type < colSampleId || type > colEquation)
        return 0;
    // A table made but never shown (the SEP table behind the sample table) has no grid yet: its
    // first column makes it, as showing it would have.
    if (!m_table.IsCreated() && m_table.OnCreate() != 0)
        return 0;
    m_table.Undo().PurgeDeletedColumn(name);
    m_table.Undo().ResetUndoState();
    try {
        // The lock ends with the try block, on an exception too, so it is released before the
        // failure report and before the repaint.
        CPhotoTblCtrl::ChangeLock lock(m_table);
        // Only an equation column uses this text; an empty one is replaced by the placeholder
        // formula.
        const QString formula = text.isEmpty() ? tableString(IDS_UNKNOWN_FORMULA) : text;
        std::unique_ptr<CColumnNode> column = makeColumn(type, formula);
        if (!column)
            throw CTableError();
        column->m_dwCellControl = kColumnClasses[type].control;
        if (type == colSampleId)
            column->m_nMaxTextLength = 55;
        else if (type == colComments)
            column->m_nMaxTextLength = 256;
        // Only these three types take the caller's name; the others keep the name their
        // constructor gave them.
        if (type == colWavelength || type == colFactor || type == colEquation) {
            if (!name.isEmpty()) {
                column->m_strName = name;
            } else {
                // Counts the columns already in the grid, before this one joins them. The first of
                // a type keeps its plain name, the second gets " 1" appended, the third " 2".
                // Without a grid the count is 0.
                const int standing =
                    m_table.Grid()
                        ? m_table.Grid()->CountColumnsOfType(type, 1, m_table.Storage().GetMaxColumns() + 1)
                        : 0;
                if (standing >= 1)
                    column->m_strName += QLatin1Char(' ') + QString::number(standing);
            }
            m_table.EntryState().m_bTableEmpty = FALSE;
        }
        column->m_bShown = show;
        // The name must be final before the width is measured from it, and the fields above must
        // be set before the cell style is taken from the column.
        column->m_nWidth = ComputeColumnWidth(column->m_strName, type);
        column->m_nDecimals = m_table.EntryState().m_nDigitFormat;
        const CGXStyle style = ColumnCellStyle(*column);
        // The name and the plain pointer are kept because the next call moves the column away.
        const QString columnName = column->m_strName;
        CColumnNode* made = column.get();
        if (!InsertColumnNode(std::move(column), style, FALSE))
            throw CTableError();
        // Samples already in the table need a cell in the new column, so this follows the
        // insertion.
        m_table.SampleRows().AddCellsForEverySample(*made);
        // Hiding goes by name, so the column has to be in the table first.
        if (!show)
            HideColumnByName(columnName);
        m_table.Presentation().NotifyPagesChanged();
        m_table.MarkModified();
    } catch (const CTableError&) {
        ReportTableFailure(QStringLiteral("Table: CreateColumn()."));
        return 0;
    }
    m_table.update();
    return 1;
}

// Makes the seven columns from sample ID to concentration in type order, then resets the entry
// state to that of a table without data.
BOOL CTableColumnPlacement::CreateDefaultColumns()
{
    BOOL ok = TRUE;
    for (short type = colSampleId; type <= colConcentration; ++type)
        ok = CreateColumn(type, TRUE, QString(), QString()) && ok;
    if (m_table.Grid()) {
        // Column 0 holds the row headers.
        m_table.Grid()->SetColWidth(0, 0, 42);
        m_table.Grid()->Redraw();
    }
    // Set after the loop, so these values hold whatever the creation of the columns left behind.
    m_table.EntryState().m_bTableEmpty = FALSE;
    m_table.EntryState().m_bHasRowData = FALSE;
    m_table.EntryState().m_bHaveMeasurement = FALSE;
    m_table.EntryState().m_bInstrumentReading = FALSE;
    m_table.EntryState().m_bAutoFillActive = FALSE;
    return ok;
}

// TRUE when no column stands at the position, or when no undeleted column of the same type has a
// name. Another column of that type is enough for FALSE, even if the one at the position is
// unnamed.
BOOL CTableColumnPlacement::IsColumnTypeMissing(short col)
{
    // The grid asks with its column; the column there names the type.
    const CColumnNode* at = m_table.Model().FindColumnByTblPos(col, FALSE);
    if (!at)
        return TRUE;
    const short type = at->m_nColumnType;
    for (const auto& column : m_table.Model().Columns())
        if (!column->m_bDeleted && column->m_nColumnType == type && !column->m_strName.isEmpty())
            return FALSE;
    return TRUE;
}

} // namespace PhotoTbl
