/*
 * Shows history events as grid rows, prints and copies them, and keeps them in the host's storage.
 * Events arrive through SetHistoryEvents() or Load() into m_events, and fill() rebuilds the rows
 * from that list in the order RowOrder() gives. The grid is made late by ensureGrid(), which
 * window events, drawing and the print helper call first, so other code has to cope with a null
 * m_grid. A control that continues another history passes ensureGrid() on to it and prints from
 * that grid. m_settingUp tells widths the control sets from those a user drags.
 */
#include "Report/History/HistoryCtrl.h"

#include "Common/TevGrid/GridPrint.h"
#include "Common/TevOcx/PrintContinuation.h"
#include "Common/TevOcx/PropExchange.h"
#include "Common/TevOcx/ScreenFont.h"
#include "Common/TevUtil/ContextMenu.h"
#include "Common/TevUtil/MessageService.h"
#include "Platform/Com/PropertyPage.h"
#include "Report/History/HistoryGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

#include <utility>

namespace History {

using TevGrid::ROWCOL;

namespace {

const GUID* const kPages[] = {&CLSID_StockFontPage, nullptr};

} // namespace

// The typed face that modules fill the control through.
class CHistoryCtrl::HistoryPart final : public Spectrum::ITEVHistoryControl {
public:
    explicit HistoryPart(CHistoryCtrl* c) : m_c(c) {}
    // Identity and reference count are the control's, so a caller can get from this face to the
    // others and back.
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_c->QueryInterface(riid, ppv); }
    ULONG AddRef() override { return m_c->AddRef(); }
    ULONG Release() override { return m_c->Release(); }
    BOOL Clear() override { return m_c->Clear(); }
    void SetHistoryEvents(const Spectrum::CHistoryEventArray& events) override
    {
        m_c->SetHistoryEvents(events);
    }
    void IgnoreDrawCode(BOOL ignore) override { m_c->IgnoreDrawCode(ignore); }

private:
    // A plain pointer: the control owns this part, and a counted reference back would keep the
    // control alive for good.
    CHistoryCtrl* m_c;
};

// Continuing another history's rows on a later page of a print.
class CHistoryCtrl::ContinuationPart final : public ITEVPrintContinuation {
public:
    explicit ContinuationPart(CHistoryCtrl* c) : m_c(c) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_c->QueryInterface(riid, ppv); }
    ULONG AddRef() override { return m_c->AddRef(); }
    ULONG Release() override { return m_c->Release(); }
    HRESULT ContinueFrom(IUnknown* source) override { return m_c->ContinueFrom(source); }

private:
    CHistoryCtrl* m_c;
};

// The grid's page printing; a report pages the history before anything drew it, so the grid is
// made on the first question.
class HistoryPrintHelper final : public TevGrid::CTevPrintHelper {
public:
    explicit HistoryPrintHelper(CHistoryCtrl* control) : m_c(control) {}
    LONG SetStartRow(TevOcx::CDC& dc, LONG row) override
    {
        // ensureGrid() is also what hands the grid to this helper, so it has to run before the
        // base class looks at rows.
        m_c->ensureGrid();
        return CTevPrintHelper::SetStartRow(dc, row);
    }
    LONG GetCtrlRemainingLength(TevOcx::CDC& dc, QRect& rect, LONG* remaining) override
    {
        m_c->ensureGrid();
        return CTevPrintHelper::GetCtrlRemainingLength(dc, rect, remaining);
    }
    LONG SetCtrlPrintRange(TevOcx::CDC& dc, QRect& rect) override
    {
        m_c->ensureGrid();
        return CTevPrintHelper::SetCtrlPrintRange(dc, rect);
    }
    LONG GetCtrlPrintRange(LONG& first, LONG& last) override
    {
        m_c->ensureGrid();
        return CTevPrintHelper::GetCtrlPrintRange(first, last);
    }

private:
    CHistoryCtrl* m_c;
};

CHistoryCtrl::CHistoryCtrl()
    : m_part(std::make_unique<HistoryPart>(this)), m_continuation(std::make_unique<ContinuationPart>(this))
{
    setObjectName(QStringLiteral("History"));
    m_dwClipOps = TevOcx::OcxCopy | TevOcx::OcxSelectAll;
    m_caption = text(IDS_CAPTION);
    SetPrintHelper(std::make_unique<HistoryPrintHelper>(this));
    // Five default widths wide and four high.
    SetExtent(QSize(5 * 100 * 2540 / GetLogPixels(nullptr).width(),
                    4 * 50 * 2540 / GetLogPixels(nullptr).height()));
}

CHistoryCtrl::~CHistoryCtrl()
{
    // The helper lets go of the grid before the members are destroyed. In a continuation the grid
    // belongs to another control, and releasing m_rowsRef after this body may be what ends that
    // control.
    if (auto* helper = static_cast<TevGrid::CTevPrintHelper*>(printHelper()))
        helper->SetGrid(nullptr);
}

void CHistoryCtrl::registerClass()
{
    static bool done = false;
    if (done)
        return;
    DWORD cookie = 0;
    TevOcx::RegisterControlClass<CHistoryCtrl>(CLSID_HistoryCtrl, &cookie);
    done = true;
}

HRESULT CHistoryCtrl::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // The two typed faces are member objects, not bases, so their own addresses are answered, each
    // with a reference counted on the control.
    if (riid == Spectrum::ITEVHistoryControl::iid) {
        m_part->AddRef();
        *ppv = m_part.get();
        return S_OK;
    }
    if (riid == ITEVPrintContinuation::iid) {
        m_continuation->AddRef();
        *ppv = m_continuation.get();
        return S_OK;
    }
    return CTevOleControl::QueryInterface(riid, ppv);
}

const CHistoryCtrl::DispatchTable& CHistoryCtrl::dispatchTable()
{
    using C = CHistoryCtrl;
    using T = DispatchTable;
    static const T table{
        T::property<&C::GetEnablePrint, &C::SetEnablePrint>(DISPID_ENABLEPRINT, "EnablePrint"),
        T::property<&C::GetFirstColWidth, &C::SetFirstColWidth>(DISPID_FIRSTCOLWIDTH, "FirstColWidth"),
        T::property<&C::GetSecondColWidth, &C::SetSecondColWidth>(DISPID_SECONDCOLWIDTH, "SecondColWidth"),
        T::property<&C::GetThirdColWidth, &C::SetThirdColWidth>(DISPID_THIRDCOLWIDTH, "ThirdColWidth"),
        T::method<&C::SelectAll>(DISPID_SELECTALL, "SelectAll"),
        T::method<&C::CopyToClipboard>(DISPID_COPYTOCLIPBOARD, "CopyToClipboard"),
        T::method<&C::Clear>(DISPID_CLEAR, "Clear"),
        T::method<&C::IgnoreDrawCode>(DISPID_IGNOREDRAWCODE, "IgnoreDrawCode"),
        T::property<&C::GetCaption, &C::SetCaption>(DISPID_CAPTION, "Caption"),
        T::method<&C::AboutBox>(DISPID_ABOUTBOX, "AboutBox"),
    };
    return table;
}

HRESULT CHistoryCtrl::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    // Events travel typed only (ITEVHistoryControl): addresses in automation arrays are refused.
    if (member == DISPID_GETHISTORYEVENT || member == DISPID_SETHISTORYEVENT)
        return E_NOTIMPL;
    // The table is asked first, so its entries win over the base class for the same id.
    if (dispatchTable().contains(member))
        return dispatchTable().Invoke(*this, member, flags, params, result);
    return CTevOleControl::Invoke(member, flags, params, result);
}

QString CHistoryCtrl::text(UINT id) const
{
    QString out;
    // The language library wins where it has the text; a string it lacks comes from the built-in
    // table, so an incomplete library still gives a full set of texts.
    if (languageLibrary() && Platform::Resources::loadString(languageLibrary(), id, out))
        return out;
    historyBuiltInResources()->findString(id, out);
    return out;
}

void CHistoryCtrl::GetSecureObjectName(QString& name) const
{
    name = text(IDS_HISTORY);
}

void CHistoryCtrl::AboutBox()
{
    TevUtil::Message about;
    about.caption = text(IDS_HISTORY);
    about.text = QStringLiteral("Tessarin History Control, Version 1.0");
    about.parent = this;
    TevUtil::messageService().show(about);
}

// ---- events and the grid -----------------------------------------------------------------------

BOOL CHistoryCtrl::Clear()
{
    m_events.clear();
    // The old rows would still show, copy and print: refill.
    fill();
    return TRUE;
}

void CHistoryCtrl::SetHistoryEvents(const Spectrum::CHistoryEventArray& events)
{
    // Appended, not replaced: passing the same list twice doubles the rows. Call Clear() first to
    // start anew.
    m_events.append(events);
    fill();
}

CHistoryGrid* CHistoryCtrl::ensureGrid()
{
    if (m_grid)
        return m_grid;
    // A continuation never makes a grid of its own; the history it continues makes or returns the
    // shared one.
    if (m_rowsOf)
        return m_rowsOf->ensureGrid();
    // The grid reports changes through OnModified(), which sets the modified flag. Building it is
    // no change by the user, so the flag is put back at the end.
    const bool modified = IsModified();
    // Widths the grid sets while it is built are its own, not the user's.
    m_settingUp = true;
    m_grid = new CHistoryGrid(this, this);
    m_grid->setGeometry(rect());
    // InitCols() takes the number of columns from the headers, so they must be set before
    // Initialize().
    m_grid->setHeaders({text(IDS_DESCRIPTION), text(IDS_DATETIME), text(IDS_USER)});
    m_grid->Initialize();
    static_cast<TevGrid::CTevPrintHelper*>(printHelper())->SetGrid(m_grid);
    // Brings the grid's key presses to eventFilter(), which answers copy and select all.
    m_grid->installEventFilter(this);
    setFocusProxy(m_grid);
    // Header sections count from 0 and grid columns from 1: section 0 is the description, column
    // 1.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { headerClicked(section + 1); });
    // Widths and events stored before the grid existed reach it here; until then applyWidths() and
    // fill() did nothing.
    applyWidths();
    fill();
    m_grid->show();
    m_settingUp = false;
    SetModifiedFlag(modified);
    return m_grid;
}

HRESULT CHistoryCtrl::ContinueFrom(IUnknown* source)
{
    auto* from = qobject_cast<CHistoryCtrl*>(TevOcx::CTevOleControl::FromUnknown(source));
    // Only a fresh control can become a continuation. Since a continued history has a grid by the
    // time it is linked, this test also stops it from continuing one of its own continuations, so
    // no cycle can form.
    if (!from || from == this || m_grid || m_rowsOf || !m_events.isEmpty())
        return E_INVALIDARG;
    // Chains are flattened: if B continues A and C then continues B, C is linked to A. So m_rowsOf
    // never points to a control that is itself a continuation.
    if (from->m_rowsOf)
        from = from->m_rowsOf;
    CHistoryGrid* rows = from->ensureGrid();
    m_rowsOf = from;
    m_rowsRef = ComPtr<IDispatch>(from);
    // What the page shows besides the rows.
    m_caption = from->m_caption;
    // Caption, flags and widths are copied once, while the rows stay shared: a later change of the
    // source's caption is not seen here, a refill of its grid is.
    m_ignoreDraw = from->m_ignoreDraw;
    m_enablePrint = from->m_enablePrint;
    std::copy(std::begin(from->m_widths), std::end(from->m_widths), std::begin(m_widths));
    static_cast<TevGrid::CTevPrintHelper*>(printHelper())->SetGrid(rows);
    return S_OK;
}

void CHistoryCtrl::fill()
{
    if (!m_grid)
        return;
    const QList<int> order = RowOrder(m_events, m_sortColumn, m_descending);
    {
        const TevGrid::CTevGridWnd::Freeze freeze(*m_grid);
        const TevGrid::CTevGridWnd::Notify quiet(*m_grid);
        // A selection marks positions, not events, and after a new sort it would cover other
        // events.
        m_grid->ClearSelection();
        m_grid->SetRowCount(0);
        m_grid->SetRowCount(ROWCOL(order.size()));
        ROWCOL row = 1;
        // Row 0 holds the headers, so events start at row 1. Events dated 3, 1, 2 and sorted
        // ascending give the order 1, 2, 0: row 1 shows m_events[1] and row 3 shows m_events[0].
        for (int i : order) {
            const Spectrum::CHistoryEvent& e = m_events[i];
            m_grid->SetValueRange(TevGrid::CGXRange(row, ColumnDescription), e.m_strDescription);
            m_grid->SetValueRange(TevGrid::CGXRange(row, ColumnDateTime),
                                  e.m_time.DateFormat() + QLatin1Char(' ') + e.m_time.TimeFormat());
            m_grid->SetValueRange(TevGrid::CGXRange(row, ColumnUser), e.m_strUser);
            ++row;
        }
    }
    m_grid->Redraw();
}

void CHistoryCtrl::applyWidths()
{
    if (!m_grid)
        return;
    // The former value is put back rather than false, because ensureGrid() calls this while its
    // own setup is still going on.
    const bool settingUp = std::exchange(m_settingUp, true);
    const LONG widths[3] = {m_widths[0], m_widths[1], m_widths[2]};
    for (int c = 0; c < 3; ++c)
        m_grid->SetColWidth(ROWCOL(c + 1), ROWCOL(c + 1), int(widths[c]));
    m_settingUp = settingUp;
}

void CHistoryCtrl::headerClicked(int column)
{
    if (column < ColumnDescription || column > ColumnUser)
        return;
    // The same column flips the direction, another one starts ascending. As date and time is the
    // sort column from the start, a first click on it already gives descending order.
    m_descending = column == m_sortColumn ? !m_descending : false;
    m_sortColumn = column;
    fill();
}

void CHistoryCtrl::columnWidthDragged(int column, int width)
{
    // Only widths from a drag are kept, and m_widths is what DoPropExchange() stores. Column 2
    // goes to m_widths[1].
    if (!m_settingUp && column >= ColumnDescription && column <= ColumnUser)
        m_widths[column - 1] = width;
}

QString CHistoryCtrl::cellText(int row, int column) const
{
    // Reads this control's own grid only, so the text is empty before the grid is made and in a
    // continuation.
    return m_grid ? m_grid->GetValueRowCol(ROWCOL(row), ROWCOL(column)) : QString();
}

// ---- the grid's callback -----------------------------------------------------------------------

void CHistoryCtrl::OnDragStart(TevGrid::CTevGridWnd*, ROWCOL, ROWCOL)
{
    DoDragDrop(Qt::CopyAction, 0);
}

BOOL CHistoryCtrl::IsTokenEnabled(TevGrid::CTevGridWnd*, UINT token)
{
    // The qualified name is needed: the callback's two-argument overload declared in this class
    // hides the base class's version with one argument.
    return TevOcx::CTevOleControl::IsTokenEnabled(token);
}

bool CHistoryCtrl::GetFont(QFont& font)
{
    font = GetControlFont();
    return true;
}

// ---- window ------------------------------------------------------------------------------------

bool CHistoryCtrl::event(QEvent* e)
{
    // Losing the parent also raises this event; only gaining one makes the grid.
    if (e->type() == QEvent::ParentChange && parentWidget())
        ensureGrid();
    return CTevOleControl::event(e);
}

void CHistoryCtrl::showEvent(QShowEvent* e)
{
    // Covers a control that is shown without ever having had a parent.
    ensureGrid();
    CTevOleControl::showEvent(e);
}

void CHistoryCtrl::resizeEvent(QResizeEvent* e)
{
    CTevOleControl::resizeEvent(e);
    // No layout manages the grid, so it has to follow the control's size by hand.
    if (m_grid)
        m_grid->setGeometry(rect());
}

bool CHistoryCtrl::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_grid && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->matches(QKeySequence::Copy)) {
            if (IsEnabled(TevOcx::OcxCopy))
                DoCopy(0);
            // The key is consumed even when the command is disabled, so the grid does not act on
            // it by itself.
            return true;
        }
        if (key->matches(QKeySequence::SelectAll)) {
            if (IsEnabled(TevOcx::OcxSelectAll))
                DoSelectAll();
            return true;
        }
    }
    return CTevOleControl::eventFilter(watched, e);
}

void CHistoryCtrl::OnFontChanged()
{
    if (m_grid) {
        m_grid->setFont(GetControlFont());
        m_grid->Redraw();
    }
    CTevOleControl::OnFontChanged();
}

void CHistoryCtrl::OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect&)
{
    QPainter* p = dc.painter;
    // When drawing is ignored not even the background is painted, so what is already on the page
    // stays.
    if (!p || m_ignoreDraw)
        return;
    p->fillRect(rc, Qt::white);
    if (CHistoryGrid* g = ensureGrid()) {
        // Logical units are screen pixels also on a printer: a font in points would grow twice.
        p->setFont(TevOcx::ScreenPixelFont(g->font()));
        static_cast<TevGrid::CTevPrintHelper*>(printHelper())->DrawPage(dc, rc);
        return;
    }
    p->setFont(GetControlFont());
    p->drawText(rc, Qt::AlignCenter, m_caption);
}

// ---- clipboard and menu ------------------------------------------------------------------------

BOOL CHistoryCtrl::CacheData(QMimeData* data, int option) const
{
    if (!CTevOleControl::CacheData(data, option))
        return FALSE;
    // Without a grid of its own the control adds no cells, and what the base class supplied still
    // counts as success.
    return m_grid ? m_grid->CacheData(data, option) : TRUE;
}

BOOL CHistoryCtrl::DoSelectAll()
{
    if (!m_grid)
        return FALSE;
    // Cleared first, so the result is the three data columns alone and not an addition to an
    // earlier selection.
    m_grid->ClearSelection();
    return m_grid->SelectRange(TevGrid::CGXRange().SetCols(ColumnDescription, ColumnUser));
}

bool CHistoryCtrl::LoadContextMenu(UINT id, QMenu& menu)
{
    // The same id that GetContextMenuID() answers; the commands added below come back through
    // OnMenuCommand().
    if (id != 201)
        return false;
    TevUtil::InsertContextMenuCommand(&menu, 0, ID_COPY, QStringLiteral("&Copy"));
    TevUtil::InsertContextMenuCommand(&menu, 1, ID_SELECT_ALL, QStringLiteral("&Select All"));
    return true;
}

void CHistoryCtrl::OnMenuCommand(UINT id)
{
    if (id == ID_COPY)
        DoCopy(0);
    else if (id == ID_SELECT_ALL)
        DoSelectAll();
}

const GUID* const* CHistoryCtrl::GetRawPropPageIDs() const
{
    return kPages;
}

// ---- storage -----------------------------------------------------------------------------------

void CHistoryCtrl::DoPropExchange(TevOcx::CPropExchange* px)
{
    DWORD version = 0x10000;
    px->ExchangeVersion(version, 0x10000);
    CTevOleControl::DoPropExchange(px);
    // The defaults repeat the initial values of m_widths in the class, so change both together.
    TevOcx::PX_Long(px, QStringLiteral("FirstColWidth"), m_widths[0], 184);
    TevOcx::PX_Long(px, QStringLiteral("SecondColWidth"), m_widths[1], 92);
    TevOcx::PX_Long(px, QStringLiteral("ThirdColWidth"), m_widths[2], 92);
}

HRESULT CHistoryCtrl::Save(IStorage* storage, BOOL)
{
    // Events are saved in the order they arrived; the sort column and direction are not stored.
    return SaveHistory(storage, m_events);
}

HRESULT CHistoryCtrl::Load(IStorage* storage)
{
    const HRESULT hr = LoadHistory(storage, m_events);
    // After a failed load m_events is unchanged, so this shows the earlier rows again while the
    // host still gets the failure.
    fill();
    applyWidths();
    return hr;
}

} // namespace History
