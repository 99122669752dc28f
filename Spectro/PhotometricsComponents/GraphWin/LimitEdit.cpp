/*
 * Runs a one-shot edit box over an axis limit. Losing the focus is what commits: Return just hands
 * the focus to the graph, and focusOutEvent then passes the text to CommitLimitEdit. Escape closes
 * without committing, and m_done keeps a later focus loss from doing so.
 */
#include "Spectro/PhotometricsComponents/GraphWin/LimitEdit.h"

#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace GraphWin {

CEditLimit::CEditLimit(CGraphPrv* graph, int id, const QRect& rect)
    : QLineEdit(graph), m_graph(graph), m_id(id), m_created(rect)
{
    setObjectName(QString::number(id));
    setAlignment(Qt::AlignCenter);
    setMaxLength(kLimitEditMaxLength);
    setGeometry(rect);
}

void CEditLimit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Losing the focus commits.
        m_graph->setFocus(Qt::OtherFocusReason);
        return;
    case Qt::Key_Escape:
        // Set before hide(), since hiding a focused widget takes its focus away and focusOutEvent
        // would commit the text.
        m_done = true;
        m_graph->Replot();
        hide();
        deleteLater();
        m_graph->setFocus(Qt::OtherFocusReason);
        return;
    default:
        QLineEdit::keyPressEvent(event);
        FitToText();
    }
}

void CEditLimit::FitToText()
{
    // Room for the text plus two characters; a negative spare makes the box grow. With width 40
    // and 56 needed, spare is -16 and an X limit gains 8 pixels on both sides.
    const int needed = (int(text().size()) + 2) * fontMetrics().averageCharWidth();
    const int spare = width() - needed;
    QRect r = geometry();
    switch (m_id) {
    case ID_LIMIT_X_LOW:
    case ID_LIMIT_X_HIGH:
        r.adjust(spare / 2, 0, -(spare - spare / 2), 0); // stays centred
        break;
    case ID_LIMIT_LEFT_HIGH:
    case ID_LIMIT_LEFT_LOW:
        r.setLeft(r.left() + spare); // right-aligned at the axis
        break;
    default:
        r.setRight(r.right() - spare); // keeps its left edge
        break;
    }
    setGeometry(r.width() < m_created.width() ? m_created : r);
}

void CEditLimit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A popup such as the context menu takes the focus for a while; the edit stays open for it.
    if (m_done || event->reason() == Qt::PopupFocusReason)
        return;
    m_done = true;
    const QString typed = text().left(128);
    hide();
    deleteLater();
    m_graph->limitEditPart().CommitLimitEdit(m_id, typed);
}

} // namespace GraphWin
