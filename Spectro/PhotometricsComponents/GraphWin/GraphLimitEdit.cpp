// Typing a new axis limit over its printed value.
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include "Spectro/PhotometricsComponents/GraphWin/ColorRef.h"
#include "Spectro/PhotometricsComponents/GraphWin/Graph.h"
#include "Spectro/PhotometricsComponents/GraphWin/LimitEdit.h"
#include "Spectro/PhotometricsComponents/GraphWin/NumberFormat.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

using namespace GraphWin;

namespace {

// The limit labels in the order their boxes are looked for, with the box ids.
const struct {
    LimitLabel label;
    int id;
} kLimitBoxes[] = {
    {LL_X_LOW, ID_LIMIT_X_LOW},           {LL_X_HIGH, ID_LIMIT_X_HIGH},
    {LL_LEFT_HIGH, ID_LIMIT_LEFT_HIGH},   {LL_LEFT_LOW, ID_LIMIT_LEFT_LOW},
    {LL_RIGHT_HIGH, ID_LIMIT_RIGHT_HIGH}, {LL_RIGHT_LOW, ID_LIMIT_RIGHT_LOW},
};

bool isHigh(int id)
{
    return id == ID_LIMIT_X_HIGH || id == ID_LIMIT_LEFT_HIGH || id == ID_LIMIT_RIGHT_HIGH;
}

// A typed number in the user's or the C conventions, with nothing but spaces after it.
bool readLimit(QString text, double* value)
{
    text = text.section(QLatin1Char('\n'), 0, 0);
    const QString decimal = CIntlString().decimal();
    if (!decimal.isEmpty() && decimal != QLatin1String("."))
        text.replace(decimal, QLatin1String("."));
    const QByteArray bytes = text.toLatin1();
    const char* begin = bytes.constData();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    if (end == begin)
        return false;
    for (const char* c = end; *c; ++c)
        if (*c != ' ')
            return false;
    if (!std::isfinite(v) || std::fabs(v) > double(FLT_MAX))
        return false;
    *value = v;
    return true;
}

} // namespace

QWidget* CGraphLimitEdit::limitEdit() const
{
    // A closed box is hidden at once and deleted when control returns to the event loop.
    return m_limitEdit && m_limitEdit->isVisible() ? m_limitEdit.data() : nullptr;
}

int CGraphLimitEdit::OpenLimitEdit(const QPoint& point)
{
    const auto* box = std::find_if(std::begin(kLimitBoxes), std::end(kLimitBoxes), [&](const auto& b) {
        const Rect& r = m_graph.state().limitLabelRects[b.label];
        return r.width() > 0 && r.left <= point.x() && point.x() <= r.right && r.top <= point.y() &&
               point.y() <= r.bottom;
    });
    if (box == std::end(kLimitBoxes) || !m_graph.HasWindow())
        return 0;
    const int id = box->id;
    double value = 0;
    QString format;
    if (id <= ID_LIMIT_X_HIGH) {
        value = id == ID_LIMIT_X_LOW ? m_graph.state().xLow : m_graph.state().xHigh;
        format = m_graph.state().xFormat;
    } else {
        const int a = id >= ID_LIMIT_RIGHT_HIGH ? 1 : 0;
        value = isHigh(id) ? m_graph.state().yHigh[a] : m_graph.state().yLow[a];
        format = a ? m_graph.state().y2Format : m_graph.state().yFormat;
    }
    QString text = FormatLabelSuitably(format, value, m_graph.state().fallbackFormat).trimmed();
    CIntlString().Convert(text);
    const int a = m_graph.GetAveWidthOfNumericChar(&m_graph);
    const Rect& r = m_graph.state().limitLabelRects[box->label];
    // Two pixels above and below leave the edit's frame room around the digits.
    QRect rect(QPoint(r.left, r.top - 2), QPoint(r.right, r.bottom + 2));
    if (id <= ID_LIMIT_X_HIGH)
        rect.adjust(-2 * a, 0, a, 0);
    else if (id <= ID_LIMIT_LEFT_LOW)
        rect.adjust(-3 * a, 0, 0, 0);
    else
        rect.adjust(0, 0, 3 * a, 0);
    auto* edit = new CEditLimit(&m_graph, id, rect);
    // In the label font and colour on the window colour, as the printed limit was.
    edit->setFont(m_graph.labelFont());
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, ToQColor(m_graph.state().labelColor));
    edit->setPalette(palette);
    edit->setText(text);
    edit->show();
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    m_limitEdit = edit;
    m_graph.state().stateFlags |= GSF_LIMIT_EDIT;
    return 1;
}

void CGraphLimitEdit::CommitLimitEdit(int id, const QString& text)
{
    double v = 0;
    if (readLimit(text, &v)) {
        const bool x = id <= ID_LIMIT_X_HIGH;
        const int axis = id >= ID_LIMIT_RIGHT_HIGH ? 1 : 0;
        double low = 0, high = 0;
        if (x)
            m_graph.GetXAxisLimits(&low, &high);
        else
            m_graph.GetYAxisLimits(&low, &high, axis);
        const bool flip = (m_graph.state().style & (x ? 0x10u : 0x20u)) != 0;
        if (isHigh(id)) {
            if (flip && v < low)
                high = low, low = v;
            else
                high = v;
        } else {
            if (flip && v > high)
                low = high, high = v;
            else
                low = v;
        }
        if (x)
            m_graph.SetXAxisLimits(low, high);
        else
            m_graph.SetYAxisLimits(low, high, axis);
    }
    m_graph.Replot();
    m_graph.SendGraphEvent(1);
}
