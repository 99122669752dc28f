// What the user does with the enzyme analysis control, and what its tables report: the grids'
// callback (a table's events become the control's events and history lines; rights, font and
// background come from the control), the context menu and its commands, the grids' clipboard and
// menu keys, and the clipboard itself (copy and cut of the active grid's rows, paste and drop of
// activity data from the kinetics main table). No state of its own but the texts an undone or
// redone cell edit reports; everything else is the control's.
#pragma once

#include "Common/TevOcx/TevOleControl.h"
#include "Spectro/KineticsComponents/EnzymeFit/EnzymeCallbacks.h"

#include <optional>
#include <utility>

class QKeyEvent;
class QMenu;
class QMimeData;

namespace EnzymeFit {

class CMmCtrl;
struct ActivityPaste;

class CMmCtrlInteraction final : public CMmGridCallback {
public:
    explicit CMmCtrlInteraction(CMmCtrl& control) : m_control(control) {}

    // ---- The grids' callback ----
    void OnDragStart(TevGrid::CTevGridWnd* grid, ROWCOL row, ROWCOL col) override;
    void OnCellChanged(TevGrid::CTevGridWnd* grid, ROWCOL row, ROWCOL col) override;
    void OnModified(TevGrid::CTevGridWnd* grid) override;
    BOOL IsTokenEnabled(TevGrid::CTevGridWnd* grid, UINT token) override;
    bool GetFont(QFont& font) override;
    void OnCurrentCellMoved(TevGrid::CTevGridWnd*, ROWCOL, ROWCOL) override {}
    void RequestLoad(TevGrid::CTevGridWnd* grid) override;
    void OnDatasetSelected(CTableWndBase* table, const QString& name) override;
    void OnHighlightChanged(const QString& name, short row, BOOL highlight) override;
    void OnCommonConcentrationChanged(CTableWndBase* table, const QString& name, double before,
                                      double after) override;
    void OnTransformChanged(CTableWndBase* table, int transform) override;
    void EraseBackground(QPainter* painter, const QRect& rect) override;
    BOOL DeleteSelectedRows() override;
    short GetDatasetFormat() override;
    QString GetConcentrationUnit() override;

    // The texts the next cell report uses instead of the grid's (an undone or redone edit).
    void SetCellReportTexts(std::optional<std::pair<QString, QString>> texts)
    {
        m_cellTexts = std::move(texts);
    }

    // ---- Menu, commands, keys ----
    bool LoadContextMenu(UINT id, QMenu& menu);
    bool FilterContextMenu(QMenu* menu);
    void RunCommand(UINT id);
    // A key pressed in the active table's grid; true when the control took it.
    bool OnGridKey(const QKeyEvent& key);

    // ---- Clipboard, drag and drop ----
    Qt::DropAction DragOverAction(const QMimeData* data) const;
    ActivityPaste PasteActivityData(const QMimeData* data);

private:
    // DataUpdated for the active table with its transform and current data set.
    void reportActive(const QString& history);
    void reportAdded(int added, const QString& name);
    BOOL copySelection();
    void showMessage(UINT id);

    CMmCtrl& m_control;
    std::optional<std::pair<QString, QString>> m_cellTexts;
};

} // namespace EnzymeFit
