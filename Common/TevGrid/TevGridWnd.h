// The base of every grid of the suite: nestable guards that freeze redrawing and suppress
// notices, a fixed initialisation sequence, the owner's callback for editing rights and change
// notices, the selection as text for the clipboard, and export as delimited text or CSV.
#pragma once

#include "Common/TevGrid/GridWnd.h"
#include "Common/TevOcx/TevOleControl.h"

#include <QFont>

class QIODevice;
class QMimeData;

namespace TevGrid {

class CTevGridWnd;

// The rights token that editing a grid cell needs.
inline constexpr UINT kEditCellRight = 0x1005;

// Implemented by the control that owns a grid.
class ORVEXA_EXPORT CTevGridCallback {
public:
    virtual ~CTevGridCallback();
    virtual void OnDragStart(CTevGridWnd* grid, ROWCOL row, ROWCOL col) = 0;
    // A cell value changed (also after undo or redo of an edit).
    virtual void OnCellChanged(CTevGridWnd* grid, ROWCOL row, ROWCOL col) = 0;
    virtual void OnModified(CTevGridWnd* grid) = 0;
    virtual BOOL IsTokenEnabled(CTevGridWnd* grid, UINT token) = 0;
    virtual void Reserved() {}
    // The font of the grid; false keeps the grid's own.
    virtual bool GetFont(QFont& font) = 0;
    virtual void OnCurrentCellMoved(CTevGridWnd* grid, ROWCOL row, ROWCOL col) = 0;
};

class ORVEXA_EXPORT CTevGridWnd : public CGXGridWnd {
    Q_OBJECT
public:
    // Window flags.
    enum Flags : UINT {
        CountNestedFreezes = 1, // every freeze needs its own unfreeze
        InitOnCreate = 2,       // the grid initialises when its window is first shown
        AutoScroll = 4,         // the view scrolls while the user drags (off while the grid is built)
    };

    CTevGridWnd(int coreFlag = 1, UINT flags = InitOnCreate, CTevGridCallback* callback = nullptr,
                QWidget* parent = nullptr);
    ~CTevGridWnd() override;

    // No redraw while held (nested when the window counts freezes).
    class ORVEXA_EXPORT Freeze {
    public:
        explicit Freeze(CTevGridWnd& grid) : m_grid(grid), m_took(grid.FreezeUpdate(TRUE)) {}
        ~Freeze()
        {
            if (m_took)
                m_grid.FreezeUpdate(FALSE);
        }
        Freeze(const Freeze&) = delete;
        Freeze& operator=(const Freeze&) = delete;

    private:
        CTevGridWnd& m_grid;
        BOOL m_took;
    };
    // No notices (undo steps, change notices) while held.
    class ORVEXA_EXPORT Notify {
    public:
        explicit Notify(CTevGridWnd& grid) : m_grid(grid), m_took(grid.LockNotify(TRUE)) {}
        ~Notify()
        {
            if (m_took)
                m_grid.LockNotify(FALSE);
        }
        Notify(const Notify&) = delete;
        Notify& operator=(const Notify&) = delete;

    private:
        CTevGridWnd& m_grid;
        BOOL m_took;
    };

    virtual BOOL DoNotify() const { return m_nNotifyLock == 0; }
    virtual ROWCOL GetSelRowCount() const;
    virtual ROWCOL GetSelColCount() const;
    virtual void SetGLP(BOOL glp) { m_bGLP = glp; }
    virtual BOOL IsEnabled(TevOcx::OcxClipOp op) const;
    virtual BOOL UpdateTable();
    virtual BOOL FreezeUpdate(BOOL freeze);
    virtual BOOL LockNotify(BOOL lock);
    virtual BOOL SelectAll();
    // The table as text lines (CR LF) with the delimiter between cells (a tab when empty). The
    // file is written beside path and renamed over it only when the export succeeded.
    virtual BOOL SaveAsASCII(const QString& path, const QString& delimiter);
    // The same as CSV: headings always in the qualifier; any cell holding the delimiter, the
    // qualifier or a line break is qualified (the double quote when there is no qualifier),
    // with the qualifier doubled inside.
    virtual BOOL SaveAsCSV(const QString& path, char delimiter, char qualifier);
    virtual void GetRangesForSave(CGXRangeList& ranges) const;
    virtual void PreProcessExportedText(QString& text, ROWCOL row, ROWCOL col) const;
    virtual void AddTextQualifiers(QString& text, char qualifier) const;
    virtual void ReInitialize();
    virtual void InitialInitGrid();
    virtual void InitGrid();
    virtual void RegisterControls() {}
    virtual void SetupGrid();
    virtual void InitFont();
    virtual void InitRows() {}
    virtual void InitCols() {}
    // The text of the whole table (all) or of the selection as text/plain; FALSE without ranges.
    virtual BOOL CacheData(QMimeData* source, int all) const;
    virtual BOOL CanEdit(ROWCOL row, ROWCOL col) const;
    virtual BOOL OnChangedRowCol(ROWCOL row, ROWCOL col);
    // The text export of the ranges; FALSE when nothing was written or the user aborted.
    virtual BOOL CopyTextToFile(QIODevice& file, const CGXRangeList& ranges) const;
    // Progress of a long export in percent; false aborts it.
    virtual bool OnExportProgress(int percent) const;

    BOOL Frozen() const { return m_nFreeze > 0; }
    UINT GetFlags() const { return m_nFlags; }
    BOOL GetGLP() const { return m_bGLP; }
    int CoreFlag() const { return m_nCoreFlag; }
    CTevGridCallback* Callback() const { return m_pCallback; }

    // Kit handlers.
    void OnGridInitialUpdate() override;
    BOOL OnStartEditing(ROWCOL row, ROWCOL col) override;
    BOOL OnEndEditing(ROWCOL row, ROWCOL col) override;
    BOOL OnCanChangeCell(ROWCOL row, ROWCOL col) override { return CanEdit(row, col); }
    BOOL OnClickedButtonRowCol(ROWCOL row, ROWCOL col) override;
    BOOL OnRButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, QPoint point) override;
    BOOL DndStartDragDrop(ROWCOL row, ROWCOL col) override;
    void SetModifiedFlag(BOOL modified = TRUE) override;
    void OnMovedCurrentCell(ROWCOL row, ROWCOL col) override;

protected:
    void showEvent(QShowEvent* event) override;

    UINT m_nFlags;
    BOOL m_bGLP = FALSE;
    LONG m_nFreeze = 0;
    BOOL m_bEditing = FALSE;
    DWORD m_nNotifyLock = 0;
    mutable bool m_bCSV = false;
    mutable char m_chQualifier = 0;
    mutable char m_chDelimiter = 0;
    CTevGridCallback* m_pCallback;
    DWORD m_dwCellExtra = 0;
    QString m_strEditText; // the cell's value when its editing began

private:
    int m_nCoreFlag;
};

} // namespace TevGrid
