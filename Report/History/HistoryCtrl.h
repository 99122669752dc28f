// CHistoryCtrl: the history of a data set or method in a read-only grid, one row per event
// (description, date and time, user). Modules hand it typed events; it keeps copies, shows them
// sorted by a column chosen by a header click, copies cells as text and keeps the events in the
// host's storage. The grid is made when a host first parents, shows or draws the control.
#pragma once

#include "Common/TevGrid/TevGridWnd.h"
#include "Common/TevOcx/DispatchTable.h"
#include "Common/TevOcx/TevOleControl.h"
#include "Report/History/HistoryStore.h"
#include "Report/History/IHistory.h"
#include "Spectro/ModuleFramework/ManageState.h"

namespace History {

class CHistoryGrid;

class ORVEXA_EXPORT CHistoryCtrl : public TevOcx::CTevOleControl, public TevGrid::CTevGridCallback {
    Q_OBJECT
public:
    // One record for the whole library: its help file.
    TevOcx::CTevControlModule* GetControlModule() const override
    {
        static TevOcx::CTevControlModule module;
        return &module;
    }
    CHistoryCtrl();
    ~CHistoryCtrl() override;

    static void registerClass();

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;
    using DispatchTable = TevOcx::DispatchTable<CHistoryCtrl>;
    static const DispatchTable& dispatchTable();

    // Automation members.
    BOOL GetEnablePrint() { return m_enablePrint; }
    void SetEnablePrint(BOOL enable) { m_enablePrint = enable; }
    LONG GetFirstColWidth() { return m_widths[0]; }
    void SetFirstColWidth(LONG w) { m_widths[0] = w; }
    LONG GetSecondColWidth() { return m_widths[1]; }
    void SetSecondColWidth(LONG w) { m_widths[1] = w; }
    LONG GetThirdColWidth() { return m_widths[2]; }
    void SetThirdColWidth(LONG w) { m_widths[2] = w; }
    void SelectAll() { DoSelectAll(); }
    void CopyToClipboard() { DoCopy(0); }
    BOOL Clear();
    void IgnoreDrawCode(BOOL ignore) { m_ignoreDraw = ignore; }
    QString GetCaption() { return m_caption; }
    void SetCaption(const char* caption) { m_caption = QString::fromUtf8(caption ? caption : ""); }
    void AboutBox();

    // The typed exchange of events: copies appended, then the grid refilled and sorted.
    void SetHistoryEvents(const Spectrum::CHistoryEventArray& events);
    Spectrum::CHistoryEventArray GetHistoryEvents() const { return m_events; }

    // The grid (null before the window is made), and making it. A print continuation has no grid
    // of its own: it answers the grid of the history it continues.
    CHistoryGrid* grid() const { return m_grid; }
    CHistoryGrid* ensureGrid();
    // Makes this new control print further rows of source's history on a later page, sharing its
    // grid instead of copying its events (see ITEVPrintContinuation).
    HRESULT ContinueFrom(IUnknown* source);
    // The history whose rows this control prints: itself, or the one it continues.
    const CHistoryCtrl* rowsOwner() const { return m_rowsOf ? m_rowsOf : this; }
    int sortColumn() const { return m_sortColumn; }
    bool descending() const { return m_descending; }
    // A click on a header cell: a data column becomes the sort column (a second click reverses).
    void headerClicked(int column);
    // The user finished dragging the border of a data column.
    void columnWidthDragged(int column, int width);
    // The text of a grid cell (row and column from 1).
    QString cellText(int row, int column) const;

    CLSID GetControlClassID() const override { return CLSID_HistoryCtrl; }
    void GetSecureObjectName(QString& name) const override;
    QString text(UINT id) const;

    HRESULT Load(IStorage* storage) override;
    HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;

    // The grid's callback.
    void OnDragStart(TevGrid::CTevGridWnd*, TevGrid::ROWCOL, TevGrid::ROWCOL) override;
    void OnCellChanged(TevGrid::CTevGridWnd*, TevGrid::ROWCOL, TevGrid::ROWCOL) override {}
    void OnModified(TevGrid::CTevGridWnd*) override { SetModifiedFlag(); }
    BOOL IsTokenEnabled(TevGrid::CTevGridWnd*, UINT token) override;
    bool GetFont(QFont& font) override;
    void OnCurrentCellMoved(TevGrid::CTevGridWnd*, TevGrid::ROWCOL, TevGrid::ROWCOL) override {}

protected:
    void DoPropExchange(TevOcx::CPropExchange* px) override;
    void OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect& invalid) override;
    void OnFontChanged() override;
    BOOL CacheData(QMimeData* data, int option) const override;
    BOOL DoSelectAll() override;
    UINT GetContextMenuID(const QPoint&) const override { return 201; }
    bool LoadContextMenu(UINT id, QMenu& menu) override;
    void OnMenuCommand(UINT id) override;
    const GUID* const* GetRawPropPageIDs() const override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class HistoryPart;
    class ContinuationPart;
    void fill();
    void applyWidths();

    CHistoryGrid* m_grid = nullptr;
    std::unique_ptr<HistoryPart> m_part;
    std::unique_ptr<ContinuationPart> m_continuation;
    CHistoryCtrl* m_rowsOf = nullptr; // the history continued, kept alive by m_rowsRef
    ComPtr<IDispatch> m_rowsRef;
    Spectrum::CHistoryEventArray m_events;
    LONG m_widths[3] = {184, 92, 92};
    BOOL m_enablePrint = TRUE;
    BOOL m_ignoreDraw = FALSE;
    int m_sortColumn = ColumnDateTime;
    bool m_descending = false;
    bool m_settingUp = false; // widths changed by the control, not by a drag
    QString m_caption;
};

} // namespace History
