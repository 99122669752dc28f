// The graph's property sheet: the standard pages the page configuration asks for, then the
// client's pages; OK applies the pages to the graph in a fixed order and tells the client.
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include "Spectro/PhotometricsComponents/GraphWin/AppearancePage.h"
#include "Spectro/PhotometricsComponents/GraphWin/ColorLibrary.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphMessages.h"
#include "Spectro/PhotometricsComponents/GraphWin/Legend.h"
#include "Spectro/PhotometricsComponents/GraphWin/LimitsPage.h"
#include "Spectro/PhotometricsComponents/GraphWin/LineColorsPage.h"
#include "Spectro/PhotometricsComponents/GraphWin/SettingsPage.h"

using namespace GraphWin;

// Only the pointer is kept: the page stays the caller's and must live as long as it is registered.
// Pages appear in the order they were added, and an id used twice is accepted.
int CGraphMenu::AddPropertyPage(CPropertyPage* page, DWORD id)
{
    if (!page)
        return GRAPH_FAILED;
    m_clientPages.push_back({page, id});
    return GRAPH_OK;
}

// Takes out the first page with this id only; if the id was added twice, the second stays until
// another call.
int CGraphMenu::RemovePropertyPage(DWORD id)
{
    const auto it = std::find_if(m_clientPages.begin(), m_clientPages.end(),
                                 [id](const ClientPage& p) { return p.id == id; });
    if (it == m_clientPages.end())
        return GRAPH_FAILED;
    m_clientPages.erase(it);
    return GRAPH_OK;
}

// The bits are merely stored; Properties reads them the next time it opens the sheet.
int CGraphMenu::SetPropertyPageConfiguration(long bits)
{
    m_graph.state().pageConfig = int(bits);
    return GRAPH_OK;
}

// Fills the pages from the graph's state, runs the sheet modally and applies the pages only after
// OK. Any other answer returns 2 before the apply steps.
int CGraphMenu::Properties(const QString& title)
{
    const int config = m_graph.state().pageConfig;
    CBasePropSheet sheet(title.isEmpty() ? graphString(IDS_GRAPH_PROPERTIES) : title,
                         m_graph.HasWindow() ? &m_graph : nullptr);
    // A pointer stays null when the configuration leaves its page out, and the apply steps test
    // these pointers to know which pages took part.
    std::unique_ptr<CLineColorsPage> colors;
    std::unique_ptr<CLimitsPage> limits;
    std::unique_ptr<CAppearancePage> appearance;
    std::unique_ptr<CSettingsPage> settings;

    // Unlike the limits and appearance pages, this one is given the graph itself and a pointer to
    // its live colour table, not a copy of the graph.
    if (config & PC_LINE_COLORS) {
        m_graph.LoadCustomColors();
        colors = std::make_unique<CLineColorsPage>();
        colors->m_nColorMode = m_graph.state().colorMode;
        colors->m_pColorTable = m_graph.state().colorTable;
        colors->m_nTableCount = m_graph.state().colorTableCount;
        colors->m_pGraph = &m_graph;
        colors->m_crBackground = m_graph.state().backgroundColor;
        colors->m_dwStyle = m_graph.state().style;
        sheet.AddPage(colors.get());
    }
    if (config & PC_LIMITS) {
        // The page has a graph of its own, filled by the assignment operator, which copies
        // settings but no series; the limits and formats are handed over separately.
        limits = std::make_unique<CLimitsPage>();
        *limits->m_graph = m_graph;
        limits->m_xFormat = m_graph.state().xFormat;
        limits->m_yFormat = m_graph.state().yFormat;
        limits->m_y2Format = m_graph.state().y2Format;
        m_graph.GetXAxisLimits(&limits->m_xLow, &limits->m_xHigh);
        m_graph.GetYAxisLimits(&limits->m_leftLow, &limits->m_leftHigh, 0);
        m_graph.GetYAxisLimits(&limits->m_rightLow, &limits->m_rightHigh, 1);
        limits->m_xPercent = m_graph.state().radarPercent[0];
        limits->m_yPercent = m_graph.state().radarPercent[1];
        // Bit 1 of the radar type stands for X and bit 2 for Y: type 3 checks both boxes, type 1
        // only the X one.
        limits->m_bXAuto = (m_graph.state().radarType & 1) ? 1 : 0;
        limits->m_bYAuto = (m_graph.state().radarType & 2) ? 1 : 0;
        limits->m_bShowPercent = m_graph.state().radarPercentEnabled;
        limits->m_bShowAxisChecks = m_graph.state().radarAxisEnabled;
        sheet.AddPage(limits.get());
    }
    if (config & PC_APPEARANCE) {
        appearance = std::make_unique<CAppearancePage>();
        *appearance->m_graph = m_graph;
        sheet.AddPage(appearance.get());
    }
    if (config & PC_SETTINGS) {
        settings = std::make_unique<CSettingsPage>();
        settings->m_bMajor = m_graph.state().ticks[AXIS_X].style != 0;
        settings->m_bMinor = m_graph.state().minorTicks != 0;
        settings->m_nGridStyle = m_graph.state().gridStyle;
        settings->m_bComboDisabled = m_graph.state().rightAxisDisplayed != 0;
        sheet.AddPage(settings.get());
    }
    // The modal loop runs client code that may add or remove pages meanwhile. Working from a copy
    // makes sure that the pages added to the sheet are the ones removed from it and notified at
    // the end.
    const std::vector<ClientPage> clientPages = m_clientPages;
    for (const ClientPage& p : clientPages)
        sheet.AddPage(p.page);

    const int answer = sheet.DoModal();
    for (const ClientPage& p : clientPages)
        sheet.RemovePage(p.page); // the client's pages stay the client's
    if (answer != IDOK)
        return 2;

    if (colors) {
        m_graph.SaveCustomColors();
        if (colors->m_bInitialized)
            m_graph.SendGraphEvent(GE_LINE_COLORS_PAGE);
        // The rotating mode edits the library's default table: it is kept at once, as no
        // unloading of the library is ever announced.
        ColorLibrary& lib = colorLibrary();
        // The pointer comparison tells whether the graph uses the library's own table; a table set
        // by the client is not written to the configuration file.
        if (colors->m_bInitialized && m_graph.state().colorMode == COLORS_ROTATING &&
            m_graph.state().colorTable == lib.defaultTable.data())
            saveDefaultLineColors(graphConfigPath());
        // The new background reaches the graph's state only in the appearance step below, so the
        // legend must take it from that page's copy to avoid showing the old colour.
        const COLORREF background =
            appearance ? appearance->m_graph->state().backgroundColor : m_graph.state().backgroundColor;
        if (CLegend* legend = m_graph.legendPart().legend()) {
            for (const auto& [name, series] : m_graph.series())
                legend->UpdateItem(name,
                                   CLegendData{series->m_crColor, series->m_nLineType, series->m_nLineWidth,
                                               series->m_nPointStyle, background});
        }
    }
    // Only the background, label font, grid colour and grid line type are taken from the copy; its
    // limits and layout are ignored. They are written even when nothing changed, and only the
    // event depends on changed().
    if (appearance) {
        const GraphState& copy = appearance->m_graph->state();
        m_graph.state().backgroundColor = copy.backgroundColor;
        LogFont lf;
        int pointSize = 0;
        DWORD color = 0;
        appearance->m_graph->GetLogFont(&lf, &pointSize, &color);
        m_graph.SetLogFont(&lf, pointSize, color);
        m_graph.state().gridColor = copy.gridColor;
        m_graph.state().gridLineType = copy.gridLineType;
        if (appearance->changed())
            m_graph.SendGraphEvent(GE_APPEARANCE_PAGE);
    }
    // Comes after the appearance step because it passes on the grid colour and line type that step
    // has just stored.
    if (settings) {
        // 24 adds both vertical (8) and horizontal (16) grid lines, and 16 alone the horizontal
        // ones. A page style of 4 thus becomes 28, or 20 when GS_NO_DATA is set.
        const DWORD style = settings->m_nGridStyle | ((m_graph.state().style & GS_NO_DATA) ? 16 : 24);
        m_graph.SetGridAttributes(style, m_graph.state().gridColor, m_graph.state().gridLineType);
        m_graph.SetTicMarkType(settings->m_bMajor != 0, settings->m_bMinor != 0, nullptr);
        if (settings->m_bShown)
            m_graph.SendGraphEvent(GE_SETTINGS_PAGE);
    }
    if (limits) {
        // With style bit 0x10 set, a pair of 10 and 2 is handed on as 2 and 10; without the bit it
        // goes on in the order given.
        double xLow = limits->m_xLow, xHigh = limits->m_xHigh;
        if ((m_graph.state().style & 0x10) && xLow > xHigh)
            std::swap(xLow, xHigh);
        m_graph.SetXAxisLimits(xLow, xHigh);
        const double pairs[2][2] = {{limits->m_leftLow, limits->m_leftHigh},
                                    {limits->m_rightLow, limits->m_rightHigh}};
        // Style bit 0x20 governs the left and the right axis alike; there is no separate bit per
        // side here.
        for (int axis = 0; axis < 2; ++axis) {
            double low = pairs[axis][0], high = pairs[axis][1];
            if ((m_graph.state().style & 0x20) && low > high)
                std::swap(low, high);
            m_graph.SetYAxisLimits(low, high, axis);
        }
        m_graph.state().radarPercent[0] = limits->m_xPercent;
        m_graph.state().radarPercent[1] = limits->m_yPercent;
        m_graph.state().radarType =
            WORD(limits->m_bXAuto ? (m_graph.state().radarType | 1) : (m_graph.state().radarType & ~1));
        // Y writes bits 2 and 4 together: type 1 becomes 7 when the box is checked, and 7 goes
        // back to 1 when it is cleared. The X bit is left as the statement above set it.
        m_graph.state().radarType =
            WORD(limits->m_bYAuto ? (m_graph.state().radarType | 6) : (m_graph.state().radarType & ~6));
        // Sent after the limits are stored, so a client asking for them in its handler gets the
        // new ones.
        if (limits->changed())
            m_graph.SendGraphEvent(GE_LIMITS_TYPED);
    }
    // One redraw covers all the steps above. Client pages are told last, when the graph already
    // holds and shows the applied settings.
    m_graph.Replot();
    for (const ClientPage& p : clientPages)
        m_graph.NotifyPageApplied(p.id);
    return GRAPH_OK;
}
