// The list of series or colour-table entries on the line-colours page: each item draws a sample of
// its line and marker before its name; a name too long for the list shows in a tooltip over the
// text part while the mouse is on it.
#pragma once

#include "Spectro/PhotometricsComponents/GraphWin/Legend.h"

#include <QListWidget>
#include <QPointer>

class CLineColorListBoxEx;

class ORVEXA_EXPORT CLineColorListToolTip : public QWidget {
    Q_OBJECT
public:
    explicit CLineColorListToolTip(CLineColorListBoxEx* owner);

    void SetText(const QString& text);
    const QString& text() const { return m_text; }
    int index() const { return m_index; }
    // rect: the item's text part, point: the mouse, both in screen coordinates.
    void Show(const QRect& rect, const QPoint& point, int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QString m_text;
    CLineColorListBoxEx* m_owner;
    int m_index = -1;
};

class ORVEXA_EXPORT CLineColorListBoxEx : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kItemHeight = 17;
    static constexpr int kTextOffset = 38; // the tooltip covers the item from here on

    CLineColorListBoxEx(int controlId, bool sorted, QWidget* parent);
    ~CLineColorListBoxEx() override;

    // Adds an item with its look; the row it landed on (the list may sort).
    int AddItem(const QString& name, const CLegendData& data);
    CLegendData ItemData(int row) const;
    void SetItemData(int row, const CLegendData& data);
    CLineColorListToolTip* toolTip() const { return m_toolTip.data(); }
    bool toolTipEnabled() const { return m_toolTipEnabled; }
    // What a mouse move at a point of the list does (viewport coordinates).
    void TrackMouse(const QPoint& point, Qt::MouseButtons buttons);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPointer<CLineColorListToolTip> m_toolTip;
    bool m_toolTipEnabled = true;
};

namespace GraphWin {
// The sample of a line look (frame, background, line and marker) in the box from x + 5 to x + 35.
ORVEXA_EXPORT void DrawLineSample(QPainter& painter, const QRect& item, const CLegendData& data,
                                  const QFont& font);
} // namespace GraphWin
