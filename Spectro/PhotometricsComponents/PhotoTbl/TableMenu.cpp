// The table's context menu (TableContextMenu.h) and the control base's menu members that hand
// their work to it.
#include "Spectro/PhotometricsComponents/PhotoTbl/TableContextMenu.h"

#include "Common/TevUI/PropertySheet.h"
#include "Common/TevUI/WhatIsThis.h"
#include "Common/TevUtil/ContextMenu.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnsDlg.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"

#include <QHeaderView>
#include <QMenu>

#include <new>

namespace PhotoTbl {

using TevGrid::ROWCOL;

namespace {

// Menu 203: one item per row; a command of 0 is a separator, a sub-menu lists its items after
// its own row and ends at the next row with submenuEnd.
struct MenuItem {
    // The id that goes through InsertContextMenuCommand and comes back to Run.
    UINT command;
    UINT text;
    int level; // 0 in the menu, 1 in the "&Operations" sub-menu
};
// Marks the row that opens the sub-menu; it must differ from 0, which Fill takes as a separator.
constexpr UINT kSubMenu = UINT(-1);
const MenuItem kTableColumnsMenu[] = {
    {CPhotoTblCtrl::cmdCopy, IDS_MENU_COPY, 0},
    {CPhotoTblCtrl::cmdPaste, IDS_MENU_PASTE, 0},
    {0, 0, 0},
    {CPhotoTblCtrl::cmdShowRepeats, IDS_MENU_SHOW_REPEATS, 0},
    {0, 0, 0},
    {CPhotoTblCtrl::cmdWhatsThis, IDS_MENU_WHATS_THIS, 0},
    {0, 0, 0},
    {CPhotoTblCtrl::cmdMethod, IDS_MENU_METHOD, 0},
    {kSubMenu, IDS_MENU_OPERATIONS, 0},
    {CPhotoTblCtrl::cmdBlankSubtraction, IDS_MENU_BLANK_SUBTRACTION, 1},
    {CPhotoTblCtrl::cmdStatistics, IDS_MENU_STATISTICS, 1},
    {CPhotoTblCtrl::cmdManipulate, IDS_MENU_MANIPULATE, 1},
};

// Any kind other than 0 counts as a range, as in GetWhatsThisText.
QString rangeKindText(const CWavelengthColNode& column)
{
    return tableString(column.m_nRangeKind ? IDS_KIND_RANGE : IDS_KIND_POINT);
}

QString evaluationText(const CWavelengthColNode& column)
{
    // Indexed by m_nEvaluation, so the order must match its codes 0 to 4; a code outside them
    // shows the unknown text.
    static const UINT ids[] = {IDS_EVAL_PEAK, IDS_EVAL_VALLEY, IDS_EVAL_MAXIMUM, IDS_EVAL_MINIMUM,
                               IDS_EVAL_AREA};
    const short e = column.m_nEvaluation;
    return tableString(e >= 0 && e <= 4 ? ids[e] : IDS_TYPE_UNKNOWN);
}

} // namespace

// Finds what the menu is for and keeps it in the entry state for the command that follows. Returns
// false when the hit test gives (0, 0), and then no menu opens. The point is changed in place, so
// the caller opens the menu where this method put it.
bool CTableContextMenu::Locate(QPoint& pt)
{
    CTblGrid* grid = m_table.Grid();
    if (pt == QPoint(-1, -1) && grid) {
        // The menu key: at the current cell, as a right click there.
        ROWCOL row = 0, col = 0;
        // Without a current cell the point stays (-1, -1) and goes to the hit test like that.
        if (grid->GetCurrentCell(row, col)) {
            const QRect cell = grid->visualRect(grid->IndexOf(row, col));
            pt = grid->viewport()->mapToGlobal(cell.center());
        }
    }
    CTableEntryState& state = m_table.EntryState();
    state.m_contextHit = m_table.View().HitTestGrid(pt);
    if (state.m_contextHit == QPoint(0, 0))
        return false;
    // The x of the hit is the column's table position. The point is kept only for a column,
    // because the What's This window opens there; column 0 leaves the earlier point standing.
    if (state.m_contextHit.x() != 0)
        state.m_contextPoint = pt;
    return true;
}

// Builds the menu from the table above in one pass. Rows of level 1 go to the sub-menu opened
// last, so its kSubMenu row must come before them; without one they would land in the main menu.
void CTableContextMenu::Fill(QMenu& menu) const
{
    const auto language = m_table.languageLibrary();
    menu.setTitle(localizedTableString(language, IDS_MENU_TABLE_COLUMNS));
    QMenu* sub = nullptr;
    for (const MenuItem& item : kTableColumnsMenu) {
        QMenu* target = item.level == 1 && sub ? sub : &menu;
        if (item.command == 0) {
            target->addSeparator();
            continue;
        }
        const QString text = localizedTableString(language, item.text);
        if (item.command == kSubMenu) {
            sub = menu.addMenu(text);
            continue;
        }
        // Inserting at the current number of actions appends, which keeps the order of the rows.
        // Separators are actions too and count.
        QAction* action =
            TevUtil::InsertContextMenuCommand(target, int(target->actions().size()), item.command, text);
        action->setEnabled(IsCommandEnabled(item.command));
        // The enabled state was set above through IsCommandEnabled, so only the check mark is
        // taken from this call.
        if (item.command == CPhotoTblCtrl::cmdShowRepeats) {
            bool enabled = false, checked = false;
            m_table.RowOperations().GetShowRepeatsState(enabled, checked);
            action->setCheckable(true);
            action->setChecked(checked);
        }
    }
    if (sub)
        sub->setEnabled(false); // no table handles its commands
}

// The one rule for both drawing and running a command: Fill greys by it and Run refuses by it. A
// new command needs a case here as well as in Run, or it stays disabled and does nothing. Columns
// and Properties are accepted although the menu table has no row for them.
bool CTableContextMenu::IsCommandEnabled(UINT id) const
{
    switch (id) {
    case CPhotoTblCtrl::cmdColumns:
    case CPhotoTblCtrl::cmdProperties:
    case CPhotoTblCtrl::cmdWhatsThis:
        return true;
    case CPhotoTblCtrl::cmdCopy:
        // Copy needs the clipboard right, a grid and a selection that is not empty, tested in this
        // order so that a null grid is not used.
        return m_table.IsClipboardAllowed() && m_table.Grid() && !m_table.Grid()->GetSelection().empty();
    case CPhotoTblCtrl::cmdPaste:
        return m_table.IsEnabled(TevOcx::OcxPaste);
    case CPhotoTblCtrl::cmdShowRepeats: {
        bool enabled = false, checked = false;
        m_table.RowOperations().GetShowRepeatsState(enabled, checked);
        return enabled;
    }
    default:
        return false;
    }
}

void CTableContextMenu::Run(UINT id)
{
    // The state is asked again when the command arrives, since the selection or the clipboard may
    // have changed after the menu was filled.
    if (!IsCommandEnabled(id))
        return;
    switch (id) {
    case CPhotoTblCtrl::cmdColumns:
        ShowColumnsDialog();
        break;
    case CPhotoTblCtrl::cmdProperties:
        emit m_table.DoProperties(static_cast<IDispatch*>(&m_table),
                                  m_table.Words().GetPropertiesObjectName());
        break;
    case CPhotoTblCtrl::cmdWhatsThis:
        ShowWhatsThis();
        break;
    case CPhotoTblCtrl::cmdCopy:
        // The selection is cleared only after the copy has been made from it.
        m_table.DoCopy(FALSE);
        if (m_table.Grid())
            m_table.Grid()->ClearSelection();
        break;
    case CPhotoTblCtrl::cmdPaste:
        m_table.DoPaste();
        break;
    case CPhotoTblCtrl::cmdShowRepeats:
        m_table.RowOperations().OnMenuColShowRepeats();
        break;
    default:
        break;
    }
}

// Composes the help text of a column by its form. A column that is missing, deleted or hidden
// gives an empty text, which ShowWhatsThis takes as nothing to show.
QString CTableContextMenu::GetWhatsThisText(short tablePos) const
{
    const CTableEntryState& state = m_table.EntryState();
    const CColumnNode* column = m_table.Model().FindColumnByTblPos(tablePos, FALSE);
    if (!column || !column->m_bShown)
        return {};
    const QString& description = column->m_strDescription;
    // An empty curve column name means that no column feeds the curve, so it must not match a
    // column with an empty name.
    const bool feedsCurve = !state.m_strCurveColumnName.isEmpty() &&
                            state.m_strCurveColumnName.compare(column->m_strName, Qt::CaseInsensitive) == 0;
    const QString curveNote = feedsCurve ? tableString(IDS_CURVE_NOTE) : QString();
    // The kind is more specific than the type and goes first; -1 means the column has no kind of
    // its own.
    const short form = column->m_nColumnKind != -1 ? column->m_nColumnKind : column->m_nColumnType;
    switch (form) {
    case colWavelength: {
        const auto* wl = dynamic_cast<const CWavelengthColNode*>(column);
        if (!wl)
            return description;
        const QString start = FormatNumber(wl->m_dRangeStart, state.m_nDigitFormat);
        // A range shows its evaluation, start and end, a point only its one wavelength. All places
        // are filled in a single arg call, so a percent sign in the description is not taken for a
        // place.
        if (wl->m_nRangeKind) {
            return QStringLiteral("%1\n%2: %3\n%4 %5\n%6 %7\n%8")
                .arg(description, rangeKindText(*wl), evaluationText(*wl), tableString(IDS_WL_START), start,
                     tableString(IDS_WL_END), FormatNumber(wl->m_dRangeEnd, state.m_nDigitFormat), curveNote);
        }
        return QStringLiteral("%1\n%2: %3\n%4").arg(description, rangeKindText(*wl), start, curveNote);
    }
    case colFactor:
    case kWeightFactorKind: {
        // A node that is not a factor column shows 0 as its initial factor.
        const auto* factor = dynamic_cast<const CFactorColNode*>(column);
        const double value = factor ? factor->m_dInitialFactor : 0.0;
        return QStringLiteral("%1\n\n%2 %3")
            .arg(description, tableString(IDS_INITIAL_FACTOR), FormatNumber(value, state.m_nDigitFormat));
    }
    case colEquation:
    case CEquationColNode::kindPassFail:
    case CEquationColNode::kindArithmetic:
    case CEquationColNode::kindTransform: {
        const auto* equation = dynamic_cast<const CEquationColNode*>(column);
        QString formula;
        // The unmodified formula is preferred; the working formula stands in only when that is
        // empty.
        if (equation)
            formula = equation->m_strUnmodifiedFormula.isEmpty() ? equation->m_strFormula
                                                                 : equation->m_strUnmodifiedFormula;
        return QStringLiteral("%1\n%2 %3\n%4")
            .arg(description, tableString(IDS_FORMULA_LABEL), formula, curveNote);
    }
    default:
        return description;
    }
}

// Works on the column and the point that Locate stored, so it depends on the last context hit and
// not on the current cell.
void CTableContextMenu::ShowWhatsThis()
{
    try {
        const QString text = GetWhatsThisText(short(m_table.EntryState().m_contextHit.x()));
        if (text.isEmpty() || !m_table.Grid())
            return;
        auto* popup = new CTEVWhatIsThisWnd(m_table.Grid(), text);
        popup->resize(50, 200);
        popup->Create(m_table.EntryState().m_contextPoint);
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("Table: OnMenuColWhatsThis()."));
    }
}

// The sheet and its page live on the stack, which is enough because DoModal returns only after the
// dialog has closed. The page gets its table before that.
void CTableContextMenu::ShowColumnsDialog()
{
    CPropertySheet sheet(tableString(IDS_CONTROL_NAME), &m_table);
    CColumnsDlg page;
    page.SetTable(&m_table);
    sheet.AddPage(&page);
    sheet.DoModal();
}

// ---- the control base's menu members ----

void CPhotoTblCtrl::DoContextMenu(QPoint& pt)
{
    // Locate runs first because it may move the point to the current cell, and the base class then
    // opens the menu there.
    if (m_contextMenu.Locate(pt))
        CTevOleControl::DoContextMenu(pt);
}

bool CPhotoTblCtrl::LoadContextMenu(UINT id, QMenu& menu)
{
    // Only the table's own menu is filled here; false tells the caller that another id was not
    // handled.
    if (id != kMenuTableColumns)
        return false;
    m_contextMenu.Fill(menu);
    return true;
}

void CPhotoTblCtrl::OnMenuCommand(UINT id)
{
    m_contextMenu.Run(id);
}

} // namespace PhotoTbl
