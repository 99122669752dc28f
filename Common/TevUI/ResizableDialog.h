// A dialog the user may make larger: each control with a rule moves and stretches by shares of the
// growth of the client area (a share of 0 keeps an edge, 1 moves it by the whole growth, 0.5 by
// half; equal shares on both edges move a control without stretching it). The dialog never
// becomes smaller than it opened, and a size grip sits in its lower-right corner.
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Platform/Base/Export.h"

#include <QRect>
#include <QSize>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QSizeGrip;

// The shares of the growth by which the first edge (left or top) and the second edge (right or
// bottom) move.
struct ResizeShares {
    double first = 0;
    double second = 0;
};

// The arithmetic of the layout; it knows controls only by id and rectangle.
class ORVEXA_EXPORT CResizableLayout {
public:
    // The rectangle of a control by id, client coordinates; none when the dialog has no such control.
    using RectOf = std::function<std::optional<QRect>(int id)>;

    // Adds a rule. Once the layout is ready the control's rectangle is taken at once (an id without
    // a control is kept and ignored).
    void AddAnchor(int id, ResizeShares horizontal, ResizeShares vertical);
    // Takes the opening sizes and every ruled control's rectangle.
    void Init(QSize client, QSize window, const RectOf& rectOf);
    bool isReady() const { return m_bReady; }
    QSize initialClientSize() const { return m_initialClient; }
    QSize initialWindowSize() const { return m_initialWindow; }

    // Where an edge pair goes: share × growth + initial, rounded half up.
    static QRect place(const QRect& initial, ResizeShares horizontal, ResizeShares vertical, int dW, int dH);
    // The places of the ruled controls for a client size; a smaller size counts as no growth.
    std::vector<std::pair<int, QRect>> arrange(QSize client) const;

private:
    struct Item {
        int id;
        ResizeShares horizontal, vertical;
        std::optional<QRect> initial;
    };
    std::vector<Item> m_items;
    RectOf m_rectOf;
    QSize m_initialClient, m_initialWindow;
    bool m_bReady = false;
};

class ORVEXA_EXPORT CResizableDialog : public CCSHelpDialog {
    Q_OBJECT
public:
    explicit CResizableDialog(UINT templateId = 0, QWidget* parent = nullptr);

    // Forwards to the layout; call after OnInitDialog of this class.
    void AddAnchor(int id, ResizeShares horizontal, ResizeShares vertical);
    const CResizableLayout& layout() const { return m_layout; }
    QSizeGrip* sizeGrip() const { return m_grip; }

    void OnContextMenu(QWidget* window, const QPoint& globalPos) override;

protected:
    BOOL OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyLayout();

    bool m_bInitialized = false;
    CResizableLayout m_layout;
    QSizeGrip* m_grip = nullptr;
};
