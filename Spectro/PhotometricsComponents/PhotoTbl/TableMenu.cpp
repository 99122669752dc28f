// The table control: its context menu, the commands it handles itself and the column information
// ("What's This") text.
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

// The weighting-factor kind of a factor column.

// Menu 203: one item per row; a command of 0 is a separator, a sub-menu lists its items after
// its own row and ends at the next row with submenuEnd.
struct MenuItem {
    UINT command;
    UINT text;
    int level; // 0 in the menu, 1 in the "&Operations" sub-menu
};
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

QString rangeKindText(const CWavelengthColNode& column)
{
    return tableString(column.m_nRangeKind ? IDS_KIND_RANGE : IDS_KIND_POINT);
}

QString evaluationText(const CWavelengthColNode& column)
{
    static const UINT ids[] = {IDS_EVAL_PEAK, IDS_EVAL_VALLEY, IDS_EVAL_MAXIMUM, IDS_EVAL_MINIMUM,
                               IDS_EVAL_AREA};
    const short e = column.m_nEvaluation;
    return tableString(e >= 0 && e <= 4 ? ids[e] : IDS_TYPE_UNKNOWN);
}

} // namespace

void CPhotoTblCtrl::DoContextMenu(QPoint& pt)
{
    if (pt == QPoint(-1, -1) && Grid()) {
        // The menu key: at the current cell, as a right click there.
        ROWCOL row = 0, col = 0;
        if (Grid()->GetCurrentCell(row, col)) {
            const QRect cell = Grid()->visualRect(Grid()->IndexOf(row, col));
            pt = Grid()->viewport()->mapToGlobal(cell.center());
        }
    }
    EntryState().m_contextHit = View().HitTestGrid(pt);
    if (EntryState().m_contextHit == QPoint(0, 0))
        return;
    if (EntryState().m_contextHit.x() != 0)
        EntryState().m_contextPoint = pt;
    CTevOleControl::DoContextMenu(pt);
}

bool CPhotoTblCtrl::LoadContextMenu(UINT id, QMenu& menu)
{
    if (id != kMenuTableColumns)
        return false;
    menu.setTitle(localizedTableString(languageLibrary(), IDS_MENU_TABLE_COLUMNS));
    QMenu* sub = nullptr;
    for (const MenuItem& item : kTableColumnsMenu) {
        QMenu* target = item.level == 1 && sub ? sub : &menu;
        if (item.command == 0) {
            target->addSeparator();
            continue;
        }
        const QString text = localizedTableString(languageLibrary(), item.text);
        if (item.command == kSubMenu) {
            sub = menu.addMenu(text);
            continue;
        }
        QAction* action =
            TevUtil::InsertContextMenuCommand(target, int(target->actions().size()), item.command, text);
        action->setEnabled(IsCommandEnabled(item.command));
        if (item.command == cmdShowRepeats) {
            bool enabled = false, checked = false;
            RowOperations().GetShowRepeatsState(enabled, checked);
            action->setCheckable(true);
            action->setChecked(checked);
        }
    }
    if (sub)
        sub->setEnabled(false); // no table handles its commands
    return true;
}

bool CPhotoTblCtrl::IsCommandEnabled(UINT id) const
{
    switch (id) {
    case cmdColumns:
    case cmdProperties:
    case cmdWhatsThis:
        return true;
    case cmdCopy:
        return IsClipboardAllowed() && Grid() && !Grid()->GetSelection().empty();
    case cmdPaste:
        return IsEnabled(TevOcx::OcxPaste);
    case cmdShowRepeats: {
        bool enabled = false, checked = false;
        RowOperations().GetShowRepeatsState(enabled, checked);
        return enabled;
    }
    default:
        return false;
    }
}

void CPhotoTblCtrl::OnMenuCommand(UINT id)
{
    if (!IsCommandEnabled(id))
        return;
    switch (id) {
    case cmdColumns:
        OnMenuColumns();
        break;
    case cmdProperties:
        emit DoProperties(static_cast<IDispatch*>(this), GetPropertiesObjectName());
        break;
    case cmdWhatsThis:
        OnMenuColWhatsThis();
        break;
    case cmdCopy:
        DoCopy(FALSE);
        if (Grid())
            Grid()->ClearSelection();
        break;
    case cmdPaste:
        DoPaste();
        break;
    case cmdShowRepeats:
        RowOperations().OnMenuColShowRepeats();
        break;
    default:
        break;
    }
}

QString CPhotoTblCtrl::GetWhatsThisText(short tablePos) const
{
    const CColumnNode* column = Model().FindColumnByTblPos(tablePos, FALSE);
    if (!column || !column->m_bShown)
        return {};
    const QString& description = column->m_strDescription;
    const bool feedsCurve =
        !EntryState().m_strCurveColumnName.isEmpty() &&
        EntryState().m_strCurveColumnName.compare(column->m_strName, Qt::CaseInsensitive) == 0;
    const QString curveNote = feedsCurve ? tableString(IDS_CURVE_NOTE) : QString();
    const short form = column->m_nColumnKind != -1 ? column->m_nColumnKind : column->m_nColumnType;
    switch (form) {
    case colWavelength: {
        const auto* wl = dynamic_cast<const CWavelengthColNode*>(column);
        if (!wl)
            return description;
        const QString start = FormatNumber(wl->m_dRangeStart, EntryState().m_nDigitFormat);
        if (wl->m_nRangeKind) {
            return QStringLiteral("%1\n%2: %3\n%4 %5\n%6 %7\n%8")
                .arg(description, rangeKindText(*wl), evaluationText(*wl), tableString(IDS_WL_START), start,
                     tableString(IDS_WL_END), FormatNumber(wl->m_dRangeEnd, EntryState().m_nDigitFormat),
                     curveNote);
        }
        return QStringLiteral("%1\n%2: %3\n%4").arg(description, rangeKindText(*wl), start, curveNote);
    }
    case colFactor:
    case kWeightFactorKind: {
        const auto* factor = dynamic_cast<const CFactorColNode*>(column);
        const double value = factor ? factor->m_dInitialFactor : 0.0;
        return QStringLiteral("%1\n\n%2 %3")
            .arg(description, tableString(IDS_INITIAL_FACTOR),
                 FormatNumber(value, EntryState().m_nDigitFormat));
    }
    case colEquation:
    case CEquationColNode::kindPassFail:
    case CEquationColNode::kindArithmetic:
    case CEquationColNode::kindTransform: {
        const auto* equation = dynamic_cast<const CEquationColNode*>(column);
        QString formula;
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

void CPhotoTblCtrl::OnMenuColWhatsThis()
{
    try {
        const QString text = GetWhatsThisText(short(EntryState().m_contextHit.x()));
        if (text.isEmpty() || !Grid())
            return;
        auto* popup = new CTEVWhatIsThisWnd(Grid(), text);
        popup->resize(50, 200);
        popup->Create(EntryState().m_contextPoint);
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("Table: OnMenuColWhatsThis()."));
    }
}

void CPhotoTblCtrl::OnMenuColumns()
{
    CPropertySheet sheet(tableString(IDS_CONTROL_NAME), this);
    CColumnsDlg page;
    page.SetTable(this);
    sheet.AddPage(&page);
    sheet.DoModal();
}

} // namespace PhotoTbl
