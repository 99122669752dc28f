// The point finder's table side: typed X values and descriptions committed with their tasks, the
// current row, shared column widths, row removal from the selection, the clipboard, the context
// menu, the property exchange, the font and the About box.
#include "Spectro/SpectrumComponents/PointFinder/PointFinderCtrl.h"

#include "Common/Index/IndexCtrl.h"
#include "Common/TevGrid/GridPrint.h"
#include "Common/TevOcx/PropExchange.h"
#include "Common/TevUtil/ContextMenu.h"
#include "Common/TevUtil/MessageService.h"
#include "Platform/Com/PropertyPage.h"
#include "Spectro/SpectrumComponents/PointFinder/PointFinderShared.h"
#include "Spectro/SpectrumComponents/PointFinder/PointTasks.h"
#include "Spectro/SpectrumComponents/SpectroControl/TableStrip.h"

#include <QAbstractSlider>
#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace PointFinder {

CPointFinderGridWnd* CPointFinderCtrl::CurrentTable() const
{
    const CDataSet* set = CurrentDataSet();
    return set ? set->table.get() : nullptr;
}

// ---- typed cells ----

void CPointFinderCtrl::TableCommitX(CDataSet& set, int row, double x, const QString& description)
{
    if (set.pointInRow(row)) {
        double oldX = 0;
        // ChangePointX hands back the X it replaced, which the task needs to undo the step;
        // nothing is recorded when the change is refused.
        if (ChangePointX(set.name, row, x, &oldX))
            record(new CChangePointTask(*this, set.name, row, oldX, x));
        SetModifiedFlag();
        return;
    }
    const DataRange range = set.range();
    // Y is not typed: it is read from the data set's own curve at x.
    CDataPoint point{x, range.GetYAt(x), description, {}};
    if (!set.points.AppendPoint(point, range, set.serial))
        return;
    set.dirty = true;
    // Rows count from 1, so the size after the append is the new point's row. With three points
    // the entry row is 4; after the append the size is 4, and FillRow writes the point there and
    // adds row 5 as the next entry row.
    const int added = set.points.size();
    // A reference into the point list: it holds only while the calls below leave the list's
    // contents in place.
    const CDataPoint& p = *set.pointInRow(added);
    if (set.table)
        set.table->FillRow(added, p, false);
    record(new CPointTask(*this, CPointTask::Add, set.name, p.x, p.description, added, p.uniqueId));
    selectionPos(p.x);
    markRow(set, added);
    // Typing in the entry row makes it the current row before a point exists there, so the
    // highlight is reported now that there is one.
    if (set.currentRow == added)
        fire(Mark::Highlight, set, added, p);
    SetModifiedFlag();
}

// Does nothing for a row without a point or for an unchanged text, so no empty undo step arises.
void CPointFinderCtrl::TableCommitDescription(CDataSet& set, int row, const QString& textValue)
{
    const CDataPoint* p = set.pointInRow(row);
    if (!p || p->description == textValue)
        return;
    // The old text and X are copied before SetPointDescription runs, because p points into the
    // list that it changes.
    const QString old = p->description;
    const double x = p->x;
    record(new CDescripTask(*this, set.name, row, old, textValue));
    SetPointDescription(set.name, row, textValue);
    ReportHistory(set, HistoryKind::Description, 0, x);
}

// Only the shown data set's move goes through SetCurrentRow, which acts on the current tab. A
// table in the background just has its row remembered.
void CPointFinderCtrl::TableRowMoved(CDataSet& set, int row)
{
    if (set.serial == m_currentTab)
        SetCurrentRow(row);
    else
        set.currentRow = row;
}

// One set of widths serves the tables of all data sets, with col 0 being the row numbers. The
// table the user dragged in is passed as from and skipped, as it already has the new width.
void CPointFinderCtrl::ShareColumnWidth(int col, int width, CPointFinderGridWnd* from)
{
    if (col < 0 || col >= int(m_columnWidths.size()))
        return;
    m_columnWidths[size_t(col)] = width;
    forEachTable([&](CPointFinderGridWnd& t) {
        if (&t != from)
            t.SetColWidth(TevGrid::ROWCOL(col), TevGrid::ROWCOL(col), width);
    });
    SetModifiedFlag();
}

// Works on the shown table's selection, so a caller that wants a certain row removed has to select
// it first, as the grid does when an X is cleared. With no table the user gets a message; a
// selection that does not span every column gives FALSE silently.
BOOL CPointFinderCtrl::RemoveSelectedPoints()
{
    CPointFinderGridWnd* table = CurrentTable();
    if (!table) {
        TevUtil::AfxMessageBox(text(IDS_NO_POINT_SELECTED), MB_OK);
        return FALSE;
    }
    // Row numbers from 1, both ends included.
    int first = 0, last = 0;
    if (!table->SelectedWholeRows(first, last))
        return FALSE;
    return RemoveRows(first, last);
}

// ---- clipboard and selection ----

BOOL CPointFinderCtrl::IsEnabled(TevOcx::OcxClipOp op) const
{
    // The base class can veto an operation; this control then narrows the rest to copying and
    // selecting all, since its table takes no cut or paste.
    if (!CSpectroControl::IsEnabled(op))
        return FALSE;
    if (op != TevOcx::OcxCopy && op != TevOcx::OcxSelectAll)
        return FALSE;
    return CurrentTable() && !m_sets.empty() ? TRUE : FALSE;
}

// Adds the table's cells as text to what the base class has put in. A nonzero option copies the
// whole table, zero only the selection. With no text to add the result is still TRUE, as the
// base's data stands.
BOOL CPointFinderCtrl::CacheData(QMimeData* data, int option) const
{
    if (!CSpectroControl::CacheData(data, option))
        return FALSE;
    if (const CPointFinderGridWnd* table = CurrentTable()) {
        const QString cells = table->CopyText(option != 0);
        if (!cells.isEmpty())
            data->setText(cells);
    }
    return TRUE;
}

// Goes through SelectAllCells, which ends an open edit before it selects, whereas SelectAll below
// selects the same range and leaves an edit alone. Both refuse a table with no points, although
// its entry row exists.
BOOL CPointFinderCtrl::DoSelectAll()
{
    const CDataSet* set = CurrentDataSet();
    if (!set || !set->table || set->points.size() == 0)
        return FALSE;
    set->table->SelectAllCells();
    return TRUE;
}

void CPointFinderCtrl::SelectAll()
{
    const CDataSet* set = CurrentDataSet();
    if (!set || !set->table || set->points.size() == 0)
        return;
    CPointFinderGridWnd& table = *set->table;
    table.ClearSelection();
    table.SelectRange(TevGrid::CGXRange(1, 1, table.GetRowCount(), table.GetColCount()));
}

// ---- context menu ----

namespace {

constexpr UINT kContextMenu = 204;
constexpr UINT kCommandCopy = ID_COPY;
constexpr UINT kCommandMarkPoints = ID_MARK_POINTS;
constexpr UINT kCommandRemovePoints = ID_REMOVE_POINTS;
constexpr UINT kCommandSelectAll = ID_SELECT_ALL;

} // namespace

UINT CPointFinderCtrl::GetContextMenuID(const QPoint&) const
{
    return kContextMenu;
}

bool CPointFinderCtrl::LoadContextMenu(UINT id, QMenu& menu)
{
    if (id != kContextMenu)
        return false;
    CPointFinderGridWnd* table = CurrentTable();
    const CDataSet* set = CurrentDataSet();
    int first = 0, last = 0;
    // Removal needs a current cell on a real point, as the entry row yields -1, and a selection of
    // whole rows. The row numbers themselves are not used here.
    const bool rows = table && table->GetCurrentPointRow() > 0 && table->SelectedWholeRows(first, last);
    // The insert position, raised with each item: Copy takes 0, Select All 1, the separator 2,
    // Remove 3 and Mark 4. Entries already in the menu end up below these.
    int at = 0;
    auto add = [&](UINT command, bool enabled, bool checkable = false, bool checked = false) {
        QAction* action = TevUtil::InsertContextMenuCommand(&menu, at++, command, text(command));
        action->setEnabled(enabled);
        action->setCheckable(checkable);
        action->setChecked(checked);
    };
    add(kCommandCopy, IsTokenEnabled(kRightClipboard) && table && !m_sets.empty());
    add(kCommandSelectAll, table && !m_sets.empty());
    // value() gives null when there is no action at that index, and insertSeparator then appends,
    // so this works for an empty menu and a filled one.
    menu.insertSeparator(menu.actions().value(at++));
    add(kCommandRemovePoints, CanRemovePoints() && rows);
    add(kCommandMarkPoints, table != nullptr, true, set && set->marked);
    return true;
}

// Handles the ids that LoadContextMenu put in; the table and data set are looked up again here
// instead of being carried over from the time the menu was built.
void CPointFinderCtrl::OnMenuCommand(UINT id)
{
    switch (id) {
    case kCommandCopy:
        DoCopy(0);
        break;
    case kCommandSelectAll:
        if (CPointFinderGridWnd* table = CurrentTable())
            table->SelectAllCells();
        break;
    case kCommandRemovePoints:
        RemoveSelectedPoints();
        break;
    case kCommandMarkPoints:
        // Flips the same flag that the menu item showed as its check mark.
        if (const CDataSet* set = CurrentDataSet())
            SetCurrentMarked(!set->marked);
        break;
    default:
        break;
    }
}

void CPointFinderCtrl::TableContextMenu(const QPoint& global)
{
    QPoint pt = global;
    DoContextMenu(pt);
}

// ---- keys, font, properties, About ----

void CPointFinderCtrl::keyPressEvent(QKeyEvent* event)
{
    // Escape reaches the shown table (it ends an edit there).
    if (event->key() == Qt::Key_Escape)
        if (CPointFinderGridWnd* table = CurrentTable()) {
            QCoreApplication::sendEvent(table, event);
            return;
        }
    CSpectroControl::keyPressEvent(event);
}

void CPointFinderCtrl::OnFontChanged()
{
    const QFont font = GetControlFont();
    forEachTable([&font](CPointFinderGridWnd& t) { t.SetTableFont(font); });
    CSpectroControl::OnFontChanged();
}

// Runs for both loading and saving. The version goes first, then the base class's properties, then
// these; the last argument of each call is the default for a property that is not stored.
void CPointFinderCtrl::DoPropExchange(TevOcx::CPropExchange* px)
{
    DWORD version = 0x10000;
    px->ExchangeVersion(version, 0x10000);
    CSpectroControl::DoPropExchange(px);
    TevOcx::PX_Short(px, QStringLiteral("MarkStyle"), m_markStyle, 1);
    TevOcx::PX_Long(px, QStringLiteral("LabelType"), m_labelType, 1);
    TevOcx::PX_Long(px, QStringLiteral("DecimalPoints"), m_xDecimals, 2);
    TevOcx::PX_Long(px, QStringLiteral("YDecimalPoints"), m_yDecimals, 2);
    TevOcx::PX_Bool(px, QStringLiteral("EnableSecurity"), m_enableSecurity, FALSE);
    TevOcx::PX_String(px, QStringLiteral("XColumnText"), m_xColumnText, text(IDS_X_COLUMN));
    TevOcx::PX_String(px, QStringLiteral("YColumnText"), m_yColumnText, text(IDS_MODE_ABSORBANCE));
    // Saving ends here: what follows only brings the undo baseline and the tables in line with
    // loaded values.
    if (!px->IsLoading())
        return;
    // Loaded values are where undo starts; the tables show them.
    m_committedLabelType = m_labelType;
    m_committedMarkStyle = m_markStyle;
    const bool canEdit = IsTokenEnabled(kRightEdit) != FALSE;
    forEachTable([&](CPointFinderGridWnd& t) {
        t.SetValueRange(TevGrid::CGXRange(0, CPointFinderGridWnd::kColumnX), m_xColumnText);
        t.SetYHeading(m_yColumnText);
        // The decimals may have changed, so X and Y are written again from the stored points.
        t.ReformatValues();
        t.ApplyEditRights(canEdit);
    });
    // Has to follow the loop, which gave every table the YColumnText heading; the shown table gets
    // the heading of its photometric mode instead.
    if (const CDataSet* set = CurrentDataSet(); set && set->table)
        set->table->SetYHeading(ModeHeading(set->photometricMode));
}

// ---- the strip's arrows ----

void CPointFinderCtrl::ScrollTable(int action, int position)
{
    CPointFinderGridWnd* table = CurrentTable();
    if (!table)
        return;
    m_firstColumn = SpectroControl::ScrollTableToColumn(*table, action, position, m_firstColumn,
                                                        CPointFinderGridWnd::kColumns);
    // The column counts from 1 and the scroll position from 0: first column 3 is position 2.
    m_index->SetScrollPos(m_firstColumn - 1);
}

// ---- drawing into a host's painter ----

void CPointFinderCtrl::OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect&)
{
    QPainter* p = dc.painter;
    if (!p)
        return;
    p->fillRect(rc, Qt::white);
    CPointFinderGridWnd* table = CurrentTable();
    if (!table || m_sets.empty()) {
        p->setFont(GetControlFont());
        p->drawText(rc, Qt::AlignCenter | Qt::TextSingleLine, windowTitle());
        return;
    }
    // The live window shows the table windows themselves; drawing one here would disturb its
    // editing.
    if (p->device() == this)
        return;
    // The callback puts the shared widths on the table, where a width of -1 is worked out from the
    // heading and font.
    SpectroControl::DrawTableFromColumn(*table, dc, rc, m_firstColumn,
                                        [&] { table->ApplyColumnWidths(m_columnWidths); });
}

// ---- property browser ----

namespace {

// The names of a property's values: LabelType 0-3 (text 150 + value, the first empty), MarkStyle 0-9.
bool valueNames(DISPID id, UINT& first, LONG& count)
{
    if (id == DISPID_LABELTYPE) {
        first = IDS_LABEL_NONE;
        count = 4;
        return true;
    }
    if (id == DISPID_MARKSTYLE) {
        first = IDS_MARK_STYLE_FIRST;
        count = 10;
        return true;
    }
    return false;
}

} // namespace

bool CPointFinderCtrl::GetDisplayString(DISPID id, QString& textOut) const
{
    UINT first = 0;
    LONG count = 0;
    if (!valueNames(id, first, count))
        return false;
    const LONG value = id == DISPID_LABELTYPE ? m_labelType : LONG(m_markStyle);
    // A value out of range still returns true, with an empty text, so that first + value cannot
    // reach an unrelated string.
    textOut = value >= 0 && value < count ? text(first + UINT(value)) : QString();
    return true;
}

bool CPointFinderCtrl::GetPredefinedStrings(DISPID id, QStringList& texts, QList<LONG>& cookies) const
{
    UINT first = 0;
    LONG count = 0;
    if (!valueNames(id, first, count))
        return false;
    texts.clear();
    cookies.clear();
    for (LONG v = 0; v < count; ++v) {
        texts << text(first + UINT(v));
        // The cookie is the property value itself, which is what GetPredefinedValue relies on when
        // it turns a cookie back into a value.
        cookies << v;
    }
    return true;
}

bool CPointFinderCtrl::GetPredefinedValue(DISPID id, LONG cookie, VARIANT* value) const
{
    UINT first = 0;
    LONG count = 0;
    if (!value || !valueNames(id, first, count) || cookie < 0 || cookie >= count)
        return false;
    // VariantInit does not release earlier contents, so the caller must pass a variant that owns
    // nothing.
    VariantInit(value);
    if (id == DISPID_MARKSTYLE) {
        // MarkStyle is held as a SHORT and LabelType as a LONG, hence the two variant types. The
        // cookie is below 10 here, so the cast loses nothing.
        value->vt = VT_I2;
        value->iVal = SHORT(cookie);
    } else {
        value->vt = VT_I4;
        value->lVal = cookie;
    }
    return true;
}

const GUID* const* CPointFinderCtrl::GetRawPropPageIDs() const
{
    // Static because the caller receives a pointer to the array; the null entry marks its end.
    static const GUID* const pages[] = {&CLSID_PointFinderPropPage, &CLSID_StockFontPage, nullptr};
    return pages;
}

void CPointFinderCtrl::AboutBox()
{
    TevUtil::Message about;
    about.caption = text(IDS_CAPTION);
    about.text = text(IDS_TYPE_NAME) + QStringLiteral(", Version 1.0");
    about.parent = this;
    TevUtil::messageService().show(about);
}

} // namespace PointFinder
