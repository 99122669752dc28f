/*
 * Places controls by shares of the dialog's growth, starting each time from the rectangles they
 * had at the opening, so rounding errors do not add up over many resizes. OnInitDialog fixes the
 * baseline through Init; after that each resizeEvent runs applyLayout, which asks arrange for the
 * new rectangles and sets them on the controls. Rules can be added before or after Init, but only
 * Init makes arrange return anything.
 */
#include "Common/TevUI/ResizableDialog.h"

#include "Common/TevUtil/DataExchange.h"

#include <QResizeEvent>
#include <QSizeGrip>

#include <cmath>

namespace {

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3.
int roundHalfUp(double value)
{
    return int(std::floor(value + 0.5));
}

} // namespace

void CResizableLayout::AddAnchor(int id, ResizeShares horizontal, ResizeShares vertical)
{
    // The rectangle read for a late rule counts as the one at zero growth, so add such a rule
    // while the dialog still has the size given to Init.
    Item item{id, horizontal, vertical, std::nullopt};
    if (m_bReady && m_rectOf)
        item.initial = m_rectOf(id);
    m_items.push_back(item);
}

void CResizableLayout::Init(QSize client, QSize window, const RectOf& rectOf)
{
    m_rectOf = rectOf;
    m_initialClient = client;
    m_initialWindow = window;
    for (Item& item : m_items)
        item.initial = rectOf(item.id);
    m_bReady = true;
}

QRect CResizableLayout::place(const QRect& initial, ResizeShares horizontal, ResizeShares vertical, int dW,
                              int dH)
{
    // Edges as the dialog has them: right and bottom lie just outside the control.
    const int left = roundHalfUp(horizontal.first * dW + initial.left());
    // Both edges are rounded on their own and the size is their difference. With left 10, width
    // 75, shares 0.5 and 1 and dW 15, left is 17.5, so 18, right is 100 and the width becomes 82.
    const int right = roundHalfUp(horizontal.second * dW + initial.left() + initial.width());
    const int top = roundHalfUp(vertical.first * dH + initial.top());
    const int bottom = roundHalfUp(vertical.second * dH + initial.top() + initial.height());
    return QRect(left, top, right - left, bottom - top);
}

std::vector<std::pair<int, QRect>> CResizableLayout::arrange(QSize client) const
{
    std::vector<std::pair<int, QRect>> places;
    if (!m_bReady)
        return places;
    const int dW = std::max(0, client.width() - m_initialClient.width());
    const int dH = std::max(0, client.height() - m_initialClient.height());
    for (const Item& item : m_items)
        if (item.initial)
            places.emplace_back(item.id, place(*item.initial, item.horizontal, item.vertical, dW, dH));
    return places;
}

CResizableDialog::CResizableDialog(UINT templateId, QWidget* parent) : CCSHelpDialog(templateId, parent)
{
    setSizeGripEnabled(false); // our own grip, which asks for no help
}

BOOL CResizableDialog::OnInitDialog()
{
    CCSHelpDialog::OnInitDialog();
    const QSize client = size();
    const QSize window = frameGeometry().size().expandedTo(client);
    // The layout keeps this function for rules added later. Its captured pointer stays good
    // because the layout is a member of the dialog.
    m_layout.Init(client, window, [this](int id) -> std::optional<QRect> {
        if (QWidget* control = TevUtil::FindControl(this, id))
            return control->geometry();
        return std::nullopt;
    });
    m_grip = new QSizeGrip(this);
    // With this policy a right click stays with the grip and is not handed to the dialog as a
    // context menu request.
    m_grip->setContextMenuPolicy(Qt::PreventContextMenu);
    m_grip->resize(m_grip->sizeHint());
    m_grip->move(width() - m_grip->width(), height() - m_grip->height());
    m_grip->show();
    setMinimumSize(client);
    m_bInitialized = true;
    return TRUE;
}

void CResizableDialog::AddAnchor(int id, ResizeShares horizontal, ResizeShares vertical)
{
    m_layout.AddAnchor(id, horizontal, vertical);
    m_bInitialized = true;
}

void CResizableDialog::OnContextMenu(QWidget* window, const QPoint& globalPos)
{
    // The size grip has no help.
    if (m_grip && (window == m_grip || m_grip->rect().contains(m_grip->mapFromGlobal(globalPos))))
        return;
    CCSHelpDialog::OnContextMenu(window, globalPos);
}

void CResizableDialog::resizeEvent(QResizeEvent* event)
{
    CCSHelpDialog::resizeEvent(event);
    if (m_bInitialized)
        applyLayout();
}

void CResizableDialog::applyLayout()
{
    // An early pass does no harm: the grip may still be null, and arrange returns nothing before
    // Init.
    if (m_grip)
        m_grip->move(width() - m_grip->width(), height() - m_grip->height());
    for (const auto& [id, rect] : m_layout.arrange(size()))
        if (QWidget* control = TevUtil::FindControl(this, id))
            control->setGeometry(rect);
    update();
}
