// A free text on a graph, anchored to a data position so that it moves with the axes, and the
// multi-line editor that lies over it while it is selected.
#pragma once

#include "Platform/Base/Export.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphMessages.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphTypes.h"
#include "Spectro/PhotometricsComponents/GraphWin/PlotDevice.h"

#include <QColor>
#include <QFont>
#include <QMetaType>
#include <QPlainTextEdit>

#include <functional>
#include <memory>
#include <optional>

class QMenu;

Q_DECLARE_METATYPE(GraphWin::LogFont)

namespace GraphWin {

// The modal choosers the editor opens; replaceable so that callers other than a user can answer.
struct LabelDialogs {
    std::function<std::optional<QColor>(const QColor& initial, QWidget* parent)> color;
    std::function<std::optional<QFont>(const QFont& initial, QWidget* parent)> font;
};
ORVEXA_EXPORT LabelDialogs& labelDialogs();

class ORVEXA_EXPORT CFloatingEditWnd : public QPlainTextEdit {
    Q_OBJECT
public:
    // A child of graph with the label's id; its colour and font start from the stored defaults.
    CFloatingEditWnd(QWidget* graph, int id, bool visible);

    int id() const { return m_id; }
    COLORREF color() const { return m_color; }
    int pointSize() const { return m_pointSize; }
    const LogFont& logFont() const { return m_logFont; }
    void setLabelLook(const LogFont& logFont, int pointSize, COLORREF color);
    bool dialogOpen() const { return m_dialogOpen; }

    // The context menu at a point of the editor (shown without blocking; it deletes itself).
    QMenu* showMenu(const QPoint& at);
    void chooseColor();
    void chooseFont();

Q_SIGNALS:
    void deleteRequested(int id);
    void finishedEditing(int id, int deselect);
    void colorChosen(int id, uint color);
    void fontChosen(int id, GraphWin::LogFont logFont); // by value: the label may go first
    void pointSizeChosen(int id, int pointSize);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int m_id;
    COLORREF m_color = 0;
    int m_pointSize = 80;
    LogFont m_logFont;
    bool m_dialogOpen = false;
};

class ORVEXA_EXPORT CFloatingLabel {
public:
    // A new label at the pixel (x, y) of graph with its anchor in data units; its editor is created
    // visible (or hidden for a label read from an archive) with the stored defaults.
    CFloatingLabel(QWidget* graph, int id, int x, int y, double dataX, double dataY, bool visible = true);
    ~CFloatingLabel();

    int id() const { return m_id; }
    const QRect& rect() const { return m_rect; }
    // Moves the label (and its editor); the size is measured again from the text.
    void setRect(const QRect& rect);
    void moveTo(const QPoint& topLeft);
    double dataX() const { return m_dataX; }
    double dataY() const { return m_dataY; }
    void setAnchor(double x, double y)
    {
        m_dataX = x;
        m_dataY = y;
    }
    COLORREF color() const { return m_color; }
    void setColor(COLORREF color) { m_color = color; }
    int pointSize() const { return m_pointSize; }
    void setPointSize(int size) { m_pointSize = size; }
    const LogFont& logFont() const { return m_logFont; }
    // The font from logFont at the label's point size, given to the editor as well.
    void setLogFont(const LogFont& logFont);
    QString text() const;
    CFloatingEditWnd* editor() const { return m_editor.get(); }

    // Width of the longest line plus room for the tracker's handles, height of all lines.
    void RecalcSize();
    void Draw(QPainter& painter, const PlotDevice& device) const;

private:
    int m_id;
    COLORREF m_color = 0;
    QRect m_rect;
    double m_dataX, m_dataY;
    std::unique_ptr<CFloatingEditWnd> m_editor;
    QFont m_font;
    LogFont m_logFont;
    int m_pointSize = 80;
    QString m_text;
};

} // namespace GraphWin
