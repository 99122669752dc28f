// The base of the suite's resizable dialogs: it cannot be made smaller than its first size, tells
// its subclass by how much it grew (Layout), moves controls by offsets or spreads a row of buttons
// over a band, shows a size grip, and offers two hooks to restore and keep its placement.
#pragma once

#include "Common/TevUI/CSHelp.h"

#include <QRect>
#include <QWidget>

#include <vector>

// The grip in the lower-right corner. It takes no mouse input: the dialog's frame resizes.
class ORVEXA_EXPORT CSizeGrip : public QWidget {
    Q_OBJECT
public:
    static constexpr UINT ControlId = 0xFFFF;
    CSizeGrip();
    virtual BOOL Create(QWidget* parent);
    // Puts its lower-right corner on the parent's.
    virtual void Layout();

protected:
    void paintEvent(QPaintEvent*) override;
};

class ORVEXA_EXPORT CSizeableDlg : public CCSHelpDialog {
    Q_OBJECT
public:
    explicit CSizeableDlg(UINT templateId = 0, QWidget* parent = nullptr);
    ~CSizeableDlg() override;

    // A dialog without a sizing frame keeps its size and shows no grip. Set before it opens.
    void SetSizingFrame(bool sizing) { m_bSizingFrame = sizing; }
    bool hasSizingFrame() const { return m_bSizingFrame; }

    virtual void OnSizeOrMove();
    virtual void Layout(int dx, int dy);
    virtual void LayoutChild(QWidget* child, const QRect& rect, bool redraw);
    virtual void LayoutChild(UINT id, const QRect& rect, bool redraw);
    virtual void LayoutChild(QWidget* child, int dx, int dy, int dwidth, int dheight, bool redraw);
    virtual void LayoutChild(UINT id, int dx, int dy, int dwidth, int dheight, bool redraw);
    // Spreads the controls over the band, ordered by their left edges: the first at the band's
    // left, the last ending at its right, equal gaps between. False for fewer than two ids or a
    // missing control.
    virtual bool LayoutArray(const QRect& band, std::vector<UINT>& ids, bool redraw);
    // Placement hooks: the base keeps nothing.
    virtual bool LoadFromRegistry(QRect& placement) const;
    virtual bool SaveToRegistry(const QRect& placement) const;

    bool GetChildRect(UINT id, QRect& rect) const;
    bool GetChildRect(const QWidget* child, QRect& rect) const;

    CSizeGrip& sizeGrip() { return m_grip; }
    QSize minimumTrackSize() const { return QSize(m_nMinWidth, m_nMinHeight); }
    QRect lastRect() const { return m_rcLast; }

    void done(int result) override;

protected:
    BOOL OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    virtual void OnLoadSize();

private:
    CSizeGrip m_grip;
    int m_nMinWidth = -1;
    int m_nMinHeight = -1;
    QRect m_rcLast;
    bool m_bSizingFrame = true;
    bool m_bSaved = false;
};
