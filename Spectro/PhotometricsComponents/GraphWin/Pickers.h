// The drop-down picker buttons of the graph's pages and their pop-up grids ("wells"): a button
// shows its value beside a drop-down arrow; a click (or Space) opens a well at its lower-left
// corner; a cell picked there becomes the button's value and is reported with the button's control
// id. Wells take the mouse and the keyboard (arrows, Enter or Space, Esc); a click outside or
// before any cell was highlighted closes them without a change.
#pragma once

#include "Platform/Base/Export.h"
#include "Spectro/PhotometricsComponents/GraphWin/DialogItems.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphTypes.h"

#include <QColor>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <optional>
#include <vector>

class CPickerWell;

namespace GraphWin {
// The standard colour chooser the colour well opens for "other" colours; replaceable so that
// callers other than a user can answer (nothing: cancelled).
using ColorChooser = std::function<std::optional<QColor>(const QColor& initial, QWidget* parent)>;
ORVEXA_EXPORT ColorChooser& otherColorChooser();
// The 20 colours of the colour well, in their order.
ORVEXA_EXPORT const std::vector<COLORREF>& wellColors();
// The pen style of a line type 0..5 (5: no line).
ORVEXA_EXPORT Qt::PenStyle linePenStyle(int lineType);
} // namespace GraphWin

// The common button: a value, its message, and the well it opens.
class ORVEXA_EXPORT CPickerButton : public QPushButton {
    Q_OBJECT
public:
    CPickerButton(UINT message, int controlId, QWidget* parent);

    DWORD value() const { return m_value; }
    UINT message() const { return m_message; }
    int controlId() const { return m_controlId; }
    // Stores the value and repaints, telling nobody (pages loading a value).
    void SetValue(DWORD value);
    // Stores, repaints and reports the value (the wells).
    void SelectValue(DWORD value);
    // Opens a new well below the button (the one open, if any, closes).
    CPickerWell* OpenWell();
    CPickerWell* well() const;
    // The value area of the button's face (where the value is drawn).
    QRect ValueArea() const;

Q_SIGNALS:
    void valueChosen(int controlId, quint32 value);

protected:
    void paintEvent(QPaintEvent* event) override;
    virtual void DrawValue(QPainter& painter, const QRect& area) const = 0;
    virtual CPickerWell* MakeWell() = 0;

private:
    UINT m_message;
    int m_controlId;
    DWORD m_value = 0;
    QPointer<CPickerWell> m_well;
};

class ORVEXA_EXPORT CColorListBox : public CPickerButton {
    Q_OBJECT
public:
    CColorListBox(int controlId, QWidget* parent);
    GraphWin::COLORREF color() const { return value(); }

protected:
    void DrawValue(QPainter& painter, const QRect& area) const override;
    CPickerWell* MakeWell() override;
};

class ORVEXA_EXPORT CAnnotationListBox : public CPickerButton {
    Q_OBJECT
public:
    CAnnotationListBox(int controlId, QWidget* parent);
    int marker() const { return int(value()); }

protected:
    void DrawValue(QPainter& painter, const QRect& area) const override;
    CPickerWell* MakeWell() override;
};

class ORVEXA_EXPORT CLineTypeListBox : public CPickerButton {
    Q_OBJECT
public:
    CLineTypeListBox(int controlId, QWidget* parent);
    int lineType() const { return int(value()); }
    void SetLineType(int lineType) { SetValue(DWORD(lineType)); }
    void SelectLineType(int lineType) { SelectValue(DWORD(lineType)); }
    // Non-zero: the well offers line type 5 (no line) as a sixth choice.
    void SetWellOption(int option) { m_wellOption = option; }
    int wellOption() const { return m_wellOption; }

protected:
    void DrawValue(QPainter& painter, const QRect& area) const override;
    CPickerWell* MakeWell() override;

private:
    int m_wellOption = 0;
};

// A borderless pop-up grid of cells; the highlighted cell (-1: none yet) is framed in black.
class ORVEXA_EXPORT CPickerWell : public QWidget {
    Q_OBJECT
public:
    CPickerWell(CPickerButton* owner, const QSize& size, const QString& title, int columns);

    int highlighted() const { return m_highlighted; }
    int cellCount() const { return int(m_cells.size()); }
    QRect cellRect(int index) const { return m_cells.at(size_t(index)); }
    CPickerButton* owner() const { return m_owner; }
    void Highlight(int index);
    // Picks the highlighted cell (nothing highlighted: closes without a change).
    virtual void PickHighlighted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    virtual int CellAt(const QPoint& point) const = 0; // -1 outside the hit area
    virtual DWORD ValueOf(int index) const = 0;
    virtual void PaintCell(QPainter& painter, int index, const QRect& inside) const = 0;
    virtual void PaintExtra(QPainter&) const {}
    void FrameCell(QPainter& painter, int index, const QColor& color) const;

    std::vector<QRect> m_cells;

private:
    QPointer<CPickerButton> m_owner;
    int m_columns;
    int m_highlighted = -1;
};

class ORVEXA_EXPORT CColorWell : public CPickerWell {
    Q_OBJECT
public:
    static constexpr int kOtherCell = 20; // the "other colour" button, for the keyboard
    explicit CColorWell(CPickerButton* owner);
    QRect otherButtonRect() const { return m_otherRect; }
    // Opens the standard colour chooser; OK sets its colour, Cancel keeps the button's value.
    void ChooseOtherColor();
    void PickHighlighted() override;
    bool chooserOpen() const { return m_chooserOpen; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    int CellAt(const QPoint& point) const override;
    DWORD ValueOf(int index) const override;
    void PaintCell(QPainter& painter, int index, const QRect& inside) const override;
    void PaintExtra(QPainter& painter) const override;

private:
    QRect m_otherRect;
    bool m_chooserOpen = false;
};

class ORVEXA_EXPORT CAnnotationWell : public CPickerWell {
    Q_OBJECT
public:
    explicit CAnnotationWell(CPickerButton* owner);

protected:
    int CellAt(const QPoint& point) const override;
    DWORD ValueOf(int index) const override { return DWORD(index); }
    void PaintCell(QPainter& painter, int index, const QRect& inside) const override;
};

class ORVEXA_EXPORT CLineTypeWell : public CPickerWell {
    Q_OBJECT
public:
    CLineTypeWell(CPickerButton* owner, int wellOption);

protected:
    int CellAt(const QPoint& point) const override;
    DWORD ValueOf(int index) const override { return DWORD(index); }
    void PaintCell(QPainter& painter, int index, const QRect& inside) const override;
};
