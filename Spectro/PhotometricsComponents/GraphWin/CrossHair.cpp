/*
 * Keeps one crosshair position in the owner's pixels and shows it as two inverted lines and up to
 * three child windows with the data values beside the axes. Display stores the owner and starts
 * everything; Create measures the font, works out how far the lines run and makes the windows, in
 * that order because placing them needs the sizes. Move then follows the mouse cheaply, while
 * Reposition measures again and brings the position back inside the plot. Whether the crosshair is
 * shown or locked is kept in the owner's state flags, not here.
 */
#include "Spectro/PhotometricsComponents/GraphWin/CrossHair.h"

#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"
#include "Spectro/PhotometricsComponents/GraphWin/LabelWnd.h"
#include "Spectro/PhotometricsComponents/GraphWin/Legend.h"

#include <QCursor>
#include <QPainter>

using namespace GraphWin;

namespace {

// PtInRect: the right and bottom edges are outside.
bool inside(const Rect& r, int x, int y)
{
    return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}

} // namespace

CCrossHair::~CCrossHair()
{
    // The QPointers turn null when the owner has already deleted its child windows, and deleting
    // null does nothing, so the order in which graph and crosshair go does not matter.
    delete m_xLabel.data();
    delete m_leftLabel.data();
    delete m_rightLabel.data();
}

CLabelWnd* CCrossHair::label(int id) const
{
    switch (id) {
    case ID_X_LABEL:
        return m_xLabel.data();
    case ID_LEFT_LABEL:
        return m_leftLabel.data();
    case ID_RIGHT_LABEL:
        return m_rightLabel.data();
    default:
        return nullptr;
    }
}

void CCrossHair::Display(CGraphPrv* owner, bool show)
{
    // Stored even when null: Move, Lock, Reposition and Create then return early instead of using
    // an old owner.
    m_owner = owner;
    if (!owner)
        return;
    DWORD& flags = owner->state().stateFlags;
    if (!show) {
        flags &= ~DWORD(GSF_CROSSHAIR | GSF_CROSSHAIR_LOCKED);
        Remove();
        return;
    }
    const Rect& p = owner->state().plotRect;
    const QPoint cursor = owner->mapFromGlobal(QCursor::pos());
    const bool in = inside(p, cursor.x(), cursor.y());
    flags |= GSF_CROSSHAIR;
    // Showing always starts unlocked, so a lock from an earlier showing does not carry over.
    flags &= ~DWORD(GSF_CROSSHAIR_LOCKED);
    m_x = in ? cursor.x() : p.right / 2;
    m_y = in ? cursor.y() : p.bottom / 2;
    Create();
}

void CCrossHair::Lock(bool lock)
{
    // A hidden crosshair cannot be locked, so this method never sets the locked bit without the
    // shown bit beside it.
    if (!m_owner || !(m_owner->state().stateFlags & GSF_CROSSHAIR))
        return;
    DWORD& flags = m_owner->state().stateFlags;
    flags = lock ? flags | GSF_CROSSHAIR_LOCKED : flags & ~DWORD(GSF_CROSSHAIR_LOCKED);
}

void CCrossHair::Measure()
{
    const TextMetrics m = m_owner->labelMetrics(m_owner);
    m_digitWidth = m_owner->GetAveWidthOfNumericChar(m_owner);
    const QFontMetrics fm(m_owner->labelFont(), m_owner);
    // All three windows get the width of the graph's longest number string, so they need no new
    // size while the values change under the mouse.
    m_xWidth = m_leftWidth = m_rightWidth = fm.horizontalAdvance(m_owner->GetMaxLenString());
    m_labelHeight = m.lineHeight();
}

void CCrossHair::Create()
{
    if (!m_owner)
        return;
    Measure();
    m_lineRect = LineRectFor();
    const GraphState& s = m_owner->state();
    const auto make = [&](QPointer<CLabelWnd>& window, int id, const QString& format, int alignment) {
        // The old window goes first, so calling Create again does not leave a second one behind.
        delete window.data();
        window = new CLabelWnd(m_owner);
        window->setObjectName(QString::number(id));
        window->SetNumberFormat(format);
        window->SetAlignment(alignment);
        window->show();
    };
    make(m_xLabel, ID_X_LABEL, s.xFormat, 0);
    make(m_leftLabel, ID_LEFT_LABEL, s.yFormat, 1);
    if (m_owner->RightAxisDisplayed())
        make(m_rightLabel, ID_RIGHT_LABEL, s.y2Format, -1);
    PlaceLabels(true);
    m_owner->update();
}

void CCrossHair::Remove()
{
    delete m_xLabel.data();
    delete m_leftLabel.data();
    delete m_rightLabel.data();
    if (m_owner)
        m_owner->update();
}

QRect CCrossHair::LineRectFor() const
{
    const Rect& p = m_owner->state().plotRect;
    QRect r(QPoint(p.left, p.top), QPoint(p.right, p.bottom));
    const CLegend* legend = m_owner->legendPart().legend();
    if (!legend || !legend->IsVisible())
        return r;
    // The lines stop where the legend reaches into the plot.
    const Rect& scroll = m_owner->state().innerPlotRect;
    const QRect band = legend->geometry();
    switch (legend->GetPosition()) {
    case CLegend::Top:
        // Example: a legend whose last row is 29 over an inner plot that starts at 20 covers 29 +
        // 1 - 20 = 10 rows, so the lines start 10 pixels lower. A legend that ends above the plot
        // gives a negative number, which max turns into no change.
        r.setTop(r.top() + std::max(0, band.bottom() + 1 - scroll.top));
        break;
    case CLegend::Bottom:
        r.setBottom(r.bottom() - std::max(0, scroll.bottom - band.top()));
        break;
    case CLegend::Left:
        r.setLeft(r.left() + std::max(0, band.right() + 1 - scroll.left));
        break;
    default:
        r.setRight(r.right() - std::max(0, scroll.right - band.left()));
        break;
    }
    return r;
}

// Create and Reposition pass true and get the plain pixel conversions; Move passes false and gets
// the Rpt ones.
void CCrossHair::PlaceLabels(bool full)
{
    const Rect& p = m_owner->state().plotRect;
    const int h = m_labelHeight;
    if (m_xLabel) {
        m_xLabel->setGeometry(m_x - m_xWidth / 2, p.bottom + h / 2 + 1, m_xWidth, h);
        m_xLabel->SetValue(full ? m_owner->PixelToDataX(m_x) : m_owner->PixelToDataXRpt(m_x));
    }
    if (m_leftLabel) {
        m_leftLabel->setGeometry(p.left - m_leftWidth - (full ? 1 : 3), m_y - h / 2, m_leftWidth, h);
        m_leftLabel->SetValue(full ? m_owner->PixelToDataY(m_y, 0) : m_owner->PixelToDataYRpt(m_y, 0));
    }
    if (m_rightLabel && m_owner->RightAxisDisplayed()) {
        m_rightLabel->setGeometry(p.right + 2, m_y - h / 2, m_rightWidth, h);
        m_rightLabel->SetValue(full ? m_owner->PixelToDataY(m_y, 1) : m_owner->PixelToDataYRpt(m_y, 1));
    }
}

void CCrossHair::Move(int mouseX, int mouseY)
{
    if (!m_owner || (mouseX == m_lastMouseX && mouseY == m_lastMouseY))
        return;
    m_lastMouseX = mouseX;
    m_lastMouseY = mouseY;
    if (!inside(m_owner->state().innerPlotRect, mouseX, mouseY))
        return;
    // Taken before the rectangle and position change, because LinesRegion works from those
    // members; taken later, the old lines would stay on the screen.
    const QRegion before = LinesRegion();
    m_lineRect = LineRectFor();
    m_x = mouseX;
    m_y = mouseY;
    PlaceLabels(false);
    // Only the old and the new lines are drawn again, over the cached plot.
    m_owner->update(before + LinesRegion());
}

void CCrossHair::Reposition()
{
    if (!m_owner || !(m_owner->state().stateFlags & GSF_CROSSHAIR))
        return;
    Measure();
    const Rect& p = m_owner->state().plotRect;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. A plot from 10 to 110 allows 11 to 109; one from 10 to 11 allows just 11.
    m_x = std::clamp(m_x, p.left + 1, std::max(p.left + 1, p.right - 1));
    m_y = std::clamp(m_y, p.top + 1, std::max(p.top + 1, p.bottom - 1));
    m_lineRect = LineRectFor();
    PlaceLabels(true);
    m_owner->update();
}

QRegion CCrossHair::LinesRegion() const
{
    const QRect& r = m_lineRect;
    return QRegion(r.left(), m_y, r.width() + 1, 1) + QRegion(m_x, r.top(), 1, r.height() + 1);
}

void CCrossHair::PaintLines(QPainter& painter) const
{
    const QRect& r = m_lineRect;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Inverting what is already painted keeps the lines visible on light and dark colours alike.
    // Antialiasing is off and the pen has width 0, so they stay one pixel wide.
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.setPen(QPen(Qt::white, 0));
    painter.drawLine(r.left() + 1, m_y, r.right(), m_y);
    painter.drawLine(m_x, r.top() + 1, m_x, r.bottom());
    painter.restore();
}

// Uses the text the windows last received from PlaceLabels, so Create must have run; a window that
// does not exist is skipped.
void CCrossHair::DrawValueTexts(QPainter& painter) const
{
    if (!m_owner)
        return;
    const Rect& p = m_owner->state().plotRect;
    const QFontMetrics fm(m_owner->labelFont(), painter.device());
    const int h = m_labelHeight;
    painter.save();
    painter.setFont(QFont(m_owner->labelFont(), painter.device()));
    painter.setPen(Qt::black);
    const auto text = [&](int x, int y, const QString& s) {
        // drawText takes the baseline, so the ascent is added to make y the top of the text, as it
        // is for the windows.
        painter.drawText(QPoint(x, y + fm.ascent()), s);
    };
    if (m_xLabel && m_xLabel->isVisible())
        text(m_x - 5 * m_digitWidth, p.bottom + h / 2 + 1, m_xLabel->text());
    if (m_leftLabel && m_leftLabel->isVisible())
        text(4 * m_digitWidth - 2, m_y - h / 2, m_leftLabel->text());
    if (m_rightLabel && m_owner->RightAxisDisplayed())
        text(p.right + 2, m_y - h / 2, m_rightLabel->text());
    painter.restore();
}
