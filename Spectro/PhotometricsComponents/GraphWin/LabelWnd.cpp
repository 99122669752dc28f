/*
 * Keeps a number with its format and alignment and paints it as text in the font and colour the
 * graph supplies. Setting the value or the format refreshes the stored text and asks for a
 * repaint, and painting formats the number once more.
 */
#include "Spectro/PhotometricsComponents/GraphWin/LabelWnd.h"

#include "Platform/Base/CNumeric.h"
#include "Spectro/PhotometricsComponents/GraphWin/ColorRef.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"
#include "Spectro/PhotometricsComponents/GraphWin/NumberFormat.h"

#include <QPainter>

using namespace GraphWin;

CLabelWnd::CLabelWnd(CGraphPrv* graph) : QWidget(graph), m_graph(graph)
{
    m_text = QString::fromUtf8(Platform::cFormat("%8.3f", m_value));
}

void CLabelWnd::SetValue(double value)
{
    m_value = value;
    m_text = FormattedValue();
    update();
}

void CLabelWnd::SetNumberFormat(const QString& format)
{
    m_format = format;
    m_text = FormattedValue();
    update();
}

void CLabelWnd::SetAlignment(int alignment)
{
    m_alignment = std::clamp(alignment, -1, 1);
    update();
}

QString CLabelWnd::FormattedValue() const
{
    QString text = FormatLabelSuitably(m_format, m_value,
                                       m_graph ? m_graph->state().fallbackFormat : QStringLiteral("%.3E"));
    CIntlString().Convert(text);
    return text;
}

void CLabelWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    LogFont lf;
    int pointSize = 80;
    DWORD color = 0;
    if (m_graph)
        m_graph->GetLogFont(&lf, &pointSize, &color);
    const QFont font(FontFromLogFont(lf, pointSize), this);
    const QFontMetrics fm(font, this);
    // The graph's fallback format may have changed since the value was set; formatting here also
    // makes text() return what was drawn.
    m_text = FormattedValue();
    const int w = fm.horizontalAdvance(m_text);
    // In a window 100 wide, a text 40 wide starts at 30 when centred, at 60 when right-aligned and
    // at 0 when left-aligned.
    const int x = m_alignment == 0 ? (width() - w) / 2 : m_alignment == 1 ? width() - w : 0;
    painter.setFont(font);
    painter.setPen(ToQColor(color));
    // drawText takes the baseline, so the ascent puts the top of the text at the top of the
    // window.
    painter.drawText(QPoint(x, fm.ascent()), m_text);
}
