/*
 * Sets up and tears down the graph, copies its settings and computes its basic layout. The label
 * font lives twice, as a description in the state and as a built font, and SetLabelFont keeps the
 * two in step. Layout flows from text metrics to the plot rectangle, then to tick values and
 * finally to tick pixels, so a changed font affects the layout only when it is computed again.
 */
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include "Spectro/PhotometricsComponents/GraphWin/ColorLibrary.h"
#include "Spectro/PhotometricsComponents/GraphWin/CrossHair.h"
#include "Spectro/PhotometricsComponents/GraphWin/FloatingLabel.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphStrings.h"
#include "Spectro/PhotometricsComponents/GraphWin/LabelTracker.h"
#include "Spectro/PhotometricsComponents/GraphWin/Legend.h"
#include "Spectro/PhotometricsComponents/GraphWin/MarkerLine.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <cstring>

using namespace GraphWin;

namespace {

// Falls back to 96 dpi when there is no primary screen.
int screenDpiY()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? int(screen->logicalDotsPerInchY()) : 96;
}

} // namespace

CGraphPrv::CGraphPrv()
{
    ColorLibrary& lib = colorLibrary();
    m_s.colorTable = lib.defaultTable.data();
    lib.defaultTableChanged = true;
    for (auto& axis : m_s.ticks) {
        axis.count = 0;
        // Gives the ticks starting values in steps of 1/11, so index 11 holds 1.0; the count of 0
        // set above keeps them out of use until a layout.
        for (int i = 0; i < kMaxTicks; ++i)
            axis.values[i] = (1.0 - 0.0) * i / 11.0;
    }
    m_s.labelFaceName = graphString(IDS_GRAPH_LABEL_FACE);
    SetFaceName(m_s.labelLogFont, m_s.labelFaceName);
    // The point size is in tenths and a negative height means character height in pixels: 80 at 96
    // dpi is 8 points, 10.67 pixels, stored as -11.
    m_s.labelLogFont.lfHeight = -int(std::lround(m_s.labelPointSize / 10.0 * screenDpiY() / 72.0));
    CreateLabelFont();
    // Weight and italic are read back from the font just built, so it must exist first; the
    // description then agrees with it.
    m_s.labelWeight = m_labelFont.weight();
    m_s.labelItalic = m_labelFont.italic() ? 1 : 0;
    m_s.labelLogFont.lfWeight = m_s.labelWeight;
    m_s.labelLogFont.lfItalic = BYTE(m_s.labelItalic);
}

// Left to the QWidget destructor, child windows would be deleted after the parts and the state are
// already gone.
CGraphPrv::~CGraphPrv()
{
    // The editors and the legend are child windows: they go before the window does.
    m_floatingLabels.RemoveAllFloatingLabels();
    m_limitEditPart.destroyLimitEdit();
    m_legendPart.setLegend(nullptr);
    m_crossHairPart.destroyCrossHair();
    m_markerLine.destroyMarker();
    RemoveAllPlotData();
}

void CGraphPrv::CreateLabelFont()
{
    m_labelFont = FontFromLogFont(m_s.labelLogFont, m_s.labelPointSize);
}

// The font is rebuilt last, from the values stored just before; setting the state fields alone
// would leave the old font in use.
void CGraphPrv::SetLabelFont(const LogFont& logFont, int pointSize, COLORREF color)
{
    m_s.labelLogFont = logFont;
    m_s.labelPointSize = pointSize;
    m_s.labelColor = color;
    m_s.labelFaceName = FaceNameOf(logFont);
    m_s.labelWeight = logFont.lfWeight;
    m_s.labelItalic = logFont.lfItalic;
    CreateLabelFont();
}

TextMetrics CGraphPrv::labelMetrics(const QPaintDevice* device) const
{
    return MeasureText(m_labelFont, device, m_s.fallbackFormat);
}

CGraphPrv& CGraphPrv::operator=(const CGraphPrv& source)
{
    if (this == &source)
        return *this;
    const GraphState& s = source.m_s;
    // The forced no-window style makes a later layout of the copy use the copied rectangle instead
    // of the widget's size.
    m_s.style = s.style | GS_NO_WINDOW;
    m_s.title = s.title;
    m_s.xTitle = s.xTitle;
    m_s.yTitle = s.yTitle;
    m_s.y2Title = s.y2Title;
    m_s.xFormat = s.xFormat;
    m_s.yFormat = s.yFormat;
    m_s.y2Format = s.y2Format;
    m_s.graphRect = s.graphRect;
    m_s.plotRect = s.plotRect;
    m_s.innerPlotRect = s.innerPlotRect;
    m_s.backgroundColor = s.backgroundColor;
    m_s.lineWidth = s.lineWidth;
    m_s.autoScale = s.autoScale;
    m_s.gridStyle = s.gridStyle;
    m_s.gridColor = s.gridColor;
    m_s.gridLineType = s.gridLineType;
    m_s.xHigh = s.xHigh;
    m_s.xLow = s.xLow;
    for (int a = 0; a < 2; ++a) {
        m_s.yHigh[a] = s.yHigh[a];
        m_s.yLow[a] = s.yLow[a];
    }
    m_s.stateFlags = 0;
    m_s.rightAxisDisplayed = s.rightAxisDisplayed;
    for (int a = 0; a < 3; ++a) {
        AxisTicks& to = m_s.ticks[a];
        const AxisTicks& from = s.ticks[a];
        to.count = from.count;
        // A count of 5 intervals has 6 ticks, hence the inclusive bound; the clamp keeps the index
        // inside the arrays for a count out of range.
        for (int i = 0; i <= std::clamp(from.count, 0, kMaxTicks - 1); ++i) {
            to.pixels[i] = from.pixels[i];
            to.values[i] = from.values[i];
        }
        to.style = from.style;
        to.majorSpacing = 0;
        to.minorCount = 0;
        std::fill(std::begin(to.minorOffsets), std::end(to.minorOffsets), 0);
        m_s.minimumSpan[a] = s.minimumSpan[a];
    }
    m_s.minorTicks = 0;
    m_s.pointsMustBeTransformed = 0;
    SetLabelFont(s.labelLogFont, s.labelPointSize, s.labelColor);
    m_s.radarType = s.radarType;
    m_s.radarPercent[0] = s.radarPercent[0];
    m_s.radarPercent[1] = s.radarPercent[1];
    std::copy(std::begin(s.limitLabelRects), std::end(s.limitLabelRects), std::begin(m_s.limitLabelRects));
    return *this;
}

// The axis limits go along with the look. Ticks and font pass through the target's own methods, so
// its built font is renewed too, while titles, formats and rectangles stay as they were.
void CGraphPrv::CopyAppearance(CGraphPrv& target) const
{
    GraphState& t = target.m_s;
    t.backgroundColor = m_s.backgroundColor;
    t.lineWidth = m_s.lineWidth;
    t.gridStyle = m_s.gridStyle;
    t.gridColor = m_s.gridColor;
    t.gridLineType = m_s.gridLineType;
    t.xHigh = m_s.xHigh;
    t.xLow = m_s.xLow;
    for (int a = 0; a < 2; ++a) {
        t.yHigh[a] = m_s.yHigh[a];
        t.yLow[a] = m_s.yLow[a];
    }
    target.SetTicMarkType(m_s.ticks[AXIS_X].style, m_s.minorTicks, nullptr);
    target.SetLabelFont(m_s.labelLogFont, m_s.labelPointSize, m_s.labelColor);
    t.radarType = m_s.radarType;
    t.radarPercent[0] = m_s.radarPercent[0];
    t.radarPercent[1] = m_s.radarPercent[1];
}

// Room for the numbers is reckoned in character widths. With width 7, title width 16 and a graph
// from 0 to 600, the plot runs from 117 to 551, or to 486 with a right axis.
void CGraphPrv::InitMemberVariables(QWidget* parent)
{
    const QPaintDevice* device = parent ? static_cast<const QPaintDevice*>(parent) : nullptr;
    const TextMetrics m = labelMetrics(device);
    if (!(m_s.style & GS_NO_WINDOW))
        m_s.graphRect = {0, 0, width(), height()};
    const Rect& g = m_s.graphRect;
    const int cw = m.charWidth(), lh = m.lineHeight();
    Rect& p = m_s.plotRect;
    p.left = g.left + 14 * cw + 3 + m.titleWidth();
    p.right = (m_s.style & GS_RIGHT_AXIS) ? g.right - 14 * cw - m.titleWidth() : g.right - 14 * cw / 2;
    // With a line height of 16 and a graph from 0 to 400, the plot runs from 24 to 359; the larger
    // share below leaves room for the X numbers and title.
    p.top = g.top + 3 * lh / 2;
    p.bottom = g.bottom - 5 * lh / 2 - 1;
    m_s.innerPlotRect = {p.left + 1, p.top + 1, p.right, p.bottom};
    for (auto& axis : m_s.ticks)
        axis.count = kFixedIntervals;
    // Pixels come last, since they depend on the tick values and on the plot rectangle set above.
    CalcXTicValues();
    CalcYTicValues(0);
    CalcYTicValues(1);
    CalcTicMarkPixels();
}
