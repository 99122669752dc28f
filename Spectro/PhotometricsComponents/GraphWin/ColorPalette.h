// The colour palette window: a grid of colour swatches, eight a row, picked with the mouse or the
// keyboard (arrows move the cursor, Space picks); a pick is reported with the window's control id.
#pragma once

#include "Platform/Base/Export.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphTypes.h"

#include <QWidget>

#include <vector>

class ORVEXA_EXPORT CColorPalette : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNoSelection = -99;

    // Shows the library's 48 basic colours until SetColors gives it others.
    CColorPalette(int controlId, QWidget* parent);

    // Replaces the table (not owned; no repaint). The count must be a positive multiple of 8
    // (whole rows): any other count answers FALSE and keeps the old table.
    BOOL SetColors(GraphWin::COLORREF* colors, int count);
    // 1 when a swatch has the colour (it becomes current and selected), else 0 (nothing changes).
    int SelectColor(GraphWin::COLORREF color);
    int ClearSelection();
    // The current swatch takes the colour; the cursor moves on, wrapping after the last.
    int SetCurrentColor(GraphWin::COLORREF color);

    int current() const { return m_current; }
    int selected() const { return m_selected; }
    int count() const { return m_count; }
    int rows() const { return m_count / 8; }
    const GraphWin::COLORREF* colors() const { return m_colors; }
    // The swatch rectangles of the present size (as painting lays them out).
    std::vector<QRect> SwatchRects() const;

Q_SIGNALS:
    void colorPicked(int controlId, quint32 color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Pick(int index);

    int m_controlId;
    int m_current = 0;
    int m_selected = kNoSelection;
    int m_count;
    GraphWin::COLORREF* m_colors;
    int m_mode = 1;
};
