// The grid window: a QTableView that shows a CGXGridCore. Row 0 and column 0 of the store are the
// view's header sections; data rows and columns are the model's rows and columns from 1. Edits
// go through the cells' controls and the window's start and end of editing, so that derived grids
// can refuse them and learn of them exactly as the store changes.
#pragma once

#include "Common/TevGrid/GridCore.h"

#include <QAbstractButton>
#include <QTableView>

namespace TevGrid {

class CGXGridModel;

class ORVEXA_EXPORT CGXGridWnd : public QTableView, public CGXGridCore, private IGXGridObserver {
    Q_OBJECT
public:
    explicit CGXGridWnd(QWidget* parent = nullptr);
    ~CGXGridWnd() override;

    // The grid's initial update (once): derived grids set up their rows, columns and controls.
    void Initialize();
    bool Initialized() const { return m_initialized; }

    // Edits a cell as a user would: start of editing, the control's check, storing, end of editing.
    BOOL EditCell(ROWCOL row, ROWCOL col, const QString& text);
    // A click on a check box or cell button: the value toggles, then OnClickedButtonRowCol.
    BOOL ClickButton(ROWCOL row, ROWCOL col);
    // The user dropped rows (columns) first to last in front of dest.
    BOOL DropRows(ROWCOL first, ROWCOL last, ROWCOL dest) { return OnDropRows(first, last, dest); }
    BOOL DropCols(ROWCOL first, ROWCOL last, ROWCOL dest) { return OnDropCols(first, last, dest); }

    // The model index of a cell and back (row and column 0 have none).
    QModelIndex IndexOf(ROWCOL row, ROWCOL col) const;
    QAbstractItemModel* gridModel() const;

    // ---- Handlers that derived grids override (the base's behaviour is the standard one) ----
    virtual void OnGridInitialUpdate() {}
    virtual BOOL OnStartEditing(ROWCOL row, ROWCOL col);
    // Checks and stores the edited text; FALSE refuses it.
    virtual BOOL OnEndEditing(ROWCOL row, ROWCOL col);
    // Whether a click may change the cell (check boxes); the base allows it.
    virtual BOOL OnCanChangeCell(ROWCOL, ROWCOL) { return TRUE; }
    virtual BOOL OnClickedButtonRowCol(ROWCOL row, ROWCOL col);
    virtual BOOL OnRButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, QPoint point);
    virtual void OnMovedCurrentCell(ROWCOL row, ROWCOL col);
    virtual BOOL DndStartDragDrop(ROWCOL row, ROWCOL col);
    virtual BOOL OnDropRows(ROWCOL first, ROWCOL last, ROWCOL dest);
    virtual BOOL OnDropCols(ROWCOL first, ROWCOL last, ROWCOL dest);
    // The user finished dragging the width of col.
    virtual BOOL OnTrackColWidthEnd(ROWCOL col, int width);
    // The text typed into the cell's editor was refused when the editor closed (the base does
    // nothing: the cell keeps its value).
    virtual void OnEditRefused(ROWCOL /*row*/, ROWCOL /*col*/, const QString& /*text*/) {}

    // The width a column needs to show text whole in the grid's font, cell margins included.
    int TextFitWidth(const QString& text) const;

    // The corner cell (row 0, column 0), which shows column 0's title.
    QAbstractButton* cornerButton() const { return m_corner; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

    // The text being stored by OnEndEditing (valid while an edit ends).
    const QString& PendingEditText() const { return m_editText; }
    // Replaces the text OnEndEditing stores (a derived check that rewrites the typed text).
    void SetPendingEditText(const QString& text) { m_editText = text; }
    // The value a cell had before the last button click changed it.
    const QString& ValueBeforeClick() const { return m_valueBeforeClick; }

private:
    friend class CGXGridModel;
    friend class CGXGridDelegate;
    BOOL storeEditedText(ROWCOL row, ROWCOL col, const QString& text);

    void CellsChanged(const CGXRange& cells) override;
    void RowsInserted(ROWCOL first, ROWCOL count) override;
    void RowsRemoved(ROWCOL first, ROWCOL last) override;
    void LayoutChanged(bool structure) override;
    void SelectionChanged() override;
    void applyViewState();
    // The height of most shown rows (the default one without rows).
    int commonRowHeight() const;
    void fitCorner();
    void selectionFromView();

    CGXGridModel* m_model = nullptr;
    QAbstractButton* m_corner = nullptr;
    QString m_editText;
    QString m_valueBeforeClick;
    bool m_initialized = false;
    bool m_syncing = false;
};

} // namespace TevGrid
