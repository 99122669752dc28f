// The report list of the suite's dialogs and controls. Columns come from one specification string
// ("|,Name,-1|,Vmax,20%,F": a delimited list of delimited title, width and type fields; a width
// with "%" is a share of the client width, -1 the column that takes what is left), rows from one
// delimited string each. A click on a header sorts by that column with the rule of its data type
// (text, signed, unsigned, float in the user's locale, date and time, currency); a second click
// reverses. The rows are painted by the list itself: the selection may span the whole client
// width, a subclass may give cells their own colours (CustomCell), and texts that do not fit end
// in "...". Rows can be dragged to new places in the modes a subclass chooses. The rows can be
// written out as padded columns or comma-separated text, with CR LF line ends.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QTreeView>

#include <cstdint>
#include <vector>

class QIODevice;
class QLabel;

namespace TevUI::detail {
class ListCtrlExModel;
class ListCtrlExDelegate;
} // namespace TevUI::detail

// A foreground and a background colour.
class ORVEXA_EXPORT CColorPair {
public:
    CColorPair() : m_fore(QColor(0, 0, 0)), m_back(QColor(0, 0, 0)) {}
    CColorPair(const QColor& fore, const QColor& back) : m_fore(fore), m_back(back) {}
    const QColor& Fore() const { return m_fore; }
    const QColor& Back() const { return m_back; }
    QColor& Fore() { return m_fore; }
    QColor& Back() { return m_back; }

private:
    QColor m_fore;
    QColor m_back;
};

class ORVEXA_EXPORT CListCtrlEx : public QTreeView {
    Q_OBJECT
public:
    enum DataType : int { String = 0, Long = 1, ULong = 2, Float = 3, DateTime = 4, Currency = 5 };
    enum ExportFormat : int { Plain = 0, Comma = 1 };
    // Column alignment (the list's column formats).
    static constexpr int LVCFMT_LEFT = 0;
    static constexpr int LVCFMT_RIGHT = 1;
    static constexpr int LVCFMT_CENTER = 2;
    // Row state bits.
    static constexpr UINT LVIS_FOCUSED = 0x0001;
    static constexpr UINT LVIS_SELECTED = 0x0002;
    static constexpr UINT LVIS_CUT = 0x0004;
    static constexpr UINT LVIS_DROPHILITED = 0x0008;
    static constexpr UINT LVIS_OVERLAYMASK = 0x0F00;
    static constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
    // Image lists.
    static constexpr int LVSIL_SMALL = 1;
    static constexpr int LVSIL_STATE = 2;
    // Drag modes.
    static constexpr int DragNone = 0;
    static constexpr int DragMove = 2; // the row moves where it is dropped
    static constexpr int DragSwap = 3; // the row moves with the mouse

    // The data-type letters, in DataType order: "SDUFT$".
    static const QString s_csDataTypes;

    explicit CListCtrlEx(QWidget* parent = nullptr);
    ~CListCtrlEx() override;

    // Columns from a specification string (or a string resource); FALSE when it has no columns.
    // Columns that exist already stay.
    virtual BOOL Initialize(const QString& spec);
    virtual BOOL Initialize(UINT id);
    int InsertColumn(int column, const QString& title, int format = LVCFMT_LEFT, int width = -1);
    int GetColCount() const;
    int GetColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);
    int GetColumnFormat(int column) const;
    QString GetColumnTitle(int column) const;

    // A row from a delimited string of its cell texts; image -1 for none. The new index, -1 for an
    // empty string.
    virtual int AddRow(const QString& row, int image = -1);
    int InsertItem(int row, const QString& text, int image = -1); // past the end: appended
    BOOL DeleteItem(int row);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    QString GetItemText(int row, int column) const;
    BOOL SetItemText(int row, int column, const QString& text);
    std::uintptr_t GetItemData(int row) const;
    BOOL SetItemData(int row, std::uintptr_t data);
    int GetItemImage(int row) const;
    // LVIS_* bits; selection and focus are the view's.
    UINT GetItemState(int row, UINT mask) const;
    BOOL SetItemState(int row, UINT state, UINT mask);
    int GetSelectedCount() const;
    // Exchanges the texts, image and item data of two rows (their states stay).
    virtual void SwapRows(int a, int b);
    // Moves a row before the row at to (to = the row count: to the end).
    virtual BOOL MoveRow(int from, int to);

    // Sorts by a column: ascending, or descending when it was sorted ascending last.
    virtual void SortOn(int column);
    // FALSE for a column beyond the data types or a type outside 0..5; alignment < 0: the type's.
    virtual BOOL SetDataType(int column, DataType type, int alignment = -1);
    DataType GetDataType(int column) const;
    const QString& DataTypes() const { return m_csDataTypes; }
    int SortColumn() const { return m_nSortColumn; }
    BOOL SortAscending() const { return m_bSortAscending; }
    void DisableHeaderSort(BOOL disable) { m_bHeaderSortDisabled = disable; }
    static DataType Char2DataType(QChar letter);
    static QChar DataType2Char(DataType type);
    static int DataType2ListAlign(DataType type);

    // Writes the rows to a file: into a new file beside it, renamed over it when complete, so a
    // failure leaves the old file as it was. A failure is shown in a message box; FALSE then.
    virtual BOOL Export(const QString& path, ExportFormat format,
                        const QString& separator = QStringLiteral(" "));
    // Writes the rows (UTF-8, CR LF) to an open device; no titles.
    virtual BOOL Export(QIODevice* file, ExportFormat format, const QString& separator) const;
    // For each column, the length in characters of its longest cell text.
    void ScanColumns(QList<DWORD>& widths) const;
    DWORD ScanColumn(int column) const;

    void SelAlways(BOOL always);
    BOOL SelAlways() const { return m_bSelAlways; }
    void WideSelection(BOOL wide);
    BOOL WideSelection() const { return m_bWideSelection; }
    // Percentage widths leave room for a vertical scroll bar (on by default).
    void LeaveRoomForScrollbar(BOOL leave) { m_bLeaveRoomForScrollbar = leave; }

    void SetTextColor(const QColor& colour);
    void SetTextBkColor(const QColor& colour);
    void SetBkColor(const QColor& colour);
    QColor GetTextColor() const { return m_clrText; }
    QColor GetTextBkColor() const { return m_clrTextBk; }
    QColor GetBkColor() const { return m_clrBk; }
    void SetImageList(const QList<QPixmap>& images, int which);

    int DragMode() const { return m_nDragMode; }
    void SetDragMode(int mode) { m_nDragMode = mode; }
    int DraggedRow() const { return m_nDragItem; }
    int DropTargetRow() const { return m_nDropItem; }

    // The row painted into a new pixmap (plain: neither highlighted nor focused); null for a row
    // that does not exist. size receives the row's size.
    QPixmap GetItemBitmap(int row, BOOL plain, QSize* size = nullptr) const;
    // The text, or its beginning followed by "..." so that it fits width less offset (at least
    // one character is kept).
    static QString MakeShortString(const QFontMetrics& metrics, const QString& text, int width, int offset);
    // The rectangle of a row from its first column to the end of the last one (viewport
    // coordinates); empty when the row is not shown.
    QRect rowRect(int row) const;

signals:
    // A row became selected or unselected.
    void rowSelectionChanged(int row, bool selected);
    // A drag ended over row to (the row count: below the last row; -1: outside).
    void rowDropped(int from, int to);

protected:
    // Paints one cell: CustomCell, then DrawCustom or DrawNormal. format: Qt alignment flags.
    virtual void DrawItem(QPainter* painter, int row, int column, const QString& text, int highlighted,
                          QRect& rect, int format) const;
    // FALSE; a subclass returns TRUE with colours to paint a cell its own way.
    virtual BOOL CustomCell(int row, int column, int highlighted, CColorPair& colours) const;
    virtual BOOL DrawCustom(QPainter* painter, int row, int column, const QString& text, QRect& rect,
                            int format, const CColorPair& colours) const;
    virtual void DrawNormal(QPainter* painter, const QString& text, QRect& rect, int format) const;
    virtual void RepaintSelectedItems();
    // Sets (on) or clears the row's drop highlight, taking its selection and focus off.
    virtual int HighlightDrop(int row, BOOL on);
    virtual void ButtonUp(const QPoint& point);
    // Called after every change of the drop target; mode 3 moves the row along.
    virtual void DragHook();
    // A drag ended; mode 2 moves the row.
    virtual void OnDropRow(int from, int to);
    // Makes the drag image of the dragged row and its upper-left corner.
    virtual BOOL CreateDragList(QPoint& corner);
    virtual void OnColumnClick(int column);
    virtual void OnBeginDrag(int row, const QPoint& point);

    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

    QString m_csDataTypes;
    int m_nSortColumn = -1;
    BOOL m_bSortAscending = TRUE;
    BOOL m_bHeaderSortDisabled = FALSE;
    BOOL m_bWideSelection = FALSE;
    BOOL m_bSelAlways = TRUE;
    int m_nClientWidth = 0;
    int m_nStateImageWidth = 0;
    QColor m_clrText;
    QColor m_clrTextBk;
    QColor m_clrBk;
    BOOL m_bLeaveRoomForScrollbar = TRUE;
    int m_nDragItem = -1;
    int m_nDropItem = -1;
    QPoint m_ptDragOffset;
    BOOL m_bOwnDragImage = TRUE;
    int m_nDragMode = DragNone;

private:
    friend class TevUI::detail::ListCtrlExDelegate;
    void paintRow(QPainter* painter, int row, const QRect& rect, bool plain) const;
    void paintCell(QPainter* painter, int row, int column, const QRect& cell, bool highlighted) const;
    bool isHighlighted(int row) const;
    int clientWidth() const;
    void endDragImage();
    void applyWidthSpecs();
    void dragMove(const QPoint& pos);

    struct ColumnWidthSpec {
        int column;
        int value;    // pixels, or a percentage
        bool percent; // of the usable client width
    };
    std::vector<ColumnWidthSpec> m_widthSpecs; // the width fields of the last Initialize
    bool m_widthsPending = false;
    TevUI::detail::ListCtrlExModel* m_model;
    QList<QPixmap> m_smallImages;
    QList<QPixmap> m_stateImages;
    QPixmap m_dragPixmap;
    QLabel* m_dragImage = nullptr; // shown only during a drag
    int m_pressRow = -1;           // the row the left button went down on, until it goes up
    bool m_dragTried = false;
    QPoint m_pressPos;
};
