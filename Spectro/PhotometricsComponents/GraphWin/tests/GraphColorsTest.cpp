/*
 * Checks which colour and line look a series gets when it is added, and how custom and background
 * colours are stored in the registry. The tests drive CGraphPrv directly: they choose a colour
 * mode, may hand over a colour table, add series by name and read the stored look back through
 * FindPlotData. The default table and the custom colours live in the shared colorLibrary(), so
 * changes outlast a test, and tests that expect fixed built-in entries call buildColorTables()
 * first.
 */
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include "Spectro/PhotometricsComponents/GraphWin/ColorLibrary.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace GraphWin;

namespace GraphColorsTesting {

const double kX[] = {1, 2};

QString seriesName(int i)
{
    return QStringLiteral("s%1").arg(i);
}

TEST(GraphColors, OnlyModesOneToThreeAreAccepted)
{
    CGraphPrv graph;
    // This loop has to come first: COLORS_EXPLICIT is what a new graph starts with, so finding it
    // after each refusal shows that a bad mode changes nothing.
    for (int mode : {0, 4, -1}) {
        EXPECT_EQ(graph.SetGraphColorsMode(mode), GRAPH_INVALID_ARG);
        EXPECT_EQ(graph.state().colorMode, COLORS_EXPLICIT);
    }
    for (int mode : {1, 2, 3}) {
        EXPECT_EQ(graph.SetGraphColorsMode(mode), GRAPH_OK);
        EXPECT_EQ(graph.state().colorMode, mode);
    }
}

TEST(GraphColors, RotatingAddsWalkTheTableAndWrap)
{
    buildColorTables();
    CGraphPrv graph;
    ASSERT_EQ(graph.SetGraphColorsMode(COLORS_ROTATING), GRAPH_OK);
    const auto& table = colorLibrary().defaultTable;
    // Seventeen adds go through sixteen entries, so the last one (i = 16) must take entry 0 again.
    for (int i = 0; i < 17; ++i) {
        // The caller's look makes no difference in this mode.
        ASSERT_EQ(graph.AddPlotData(seriesName(i), 1, kX, kX, 2, 0x123456, 4, 9), GRAPH_OK);
        const CPlotData& s = *graph.FindPlotData(seriesName(i));
        EXPECT_EQ(s.m_crColor, table[size_t(i % 16)].m_crColor) << "add " << i + 1;
        // The add passed line type 4 and point style 9; the zeros come from the table entry.
        EXPECT_EQ(s.m_nLineType, 0);
        EXPECT_EQ(s.m_nPointStyle, 0);
    }
    EXPECT_EQ(table[0].m_strName, QStringLiteral("线 1"));
    EXPECT_EQ(table[15].m_strName, QStringLiteral("线 16"));
}

TEST(GraphColors, StopIncrementGivesOneEntryToAll)
{
    CGraphPrv graph;
    graph.SetGraphColorsMode(COLORS_ROTATING);
    // With the increment stopped the rotating index stays at its starting 0, so all three adds
    // below take entry 0.
    graph.SetStopIncrementColor(1);
    EXPECT_EQ(graph.GetStopIncrementColor(), 1);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(graph.AddPlotData(seriesName(i), 1, kX, kX, 2, 0, 0, 0), GRAPH_OK);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(graph.FindPlotData(seriesName(i))->m_crColor, colorLibrary().defaultTable[0].m_crColor);
}

TEST(GraphColors, RotatingReadsTheGraphsOwnTable)
{
    std::vector<CLineColor> table;
    // Twenty entries are more than the default table's sixteen, so a wrap at the wrong size would
    // show: add i = 16 must take entry 16 (colour 0x110), and only i = 20 returns to entry 0. The
    // table is declared before the graph and therefore outlives it.
    for (int i = 0; i < 20; ++i)
        table.emplace_back(QStringLiteral("c%1").arg(i), DWORD(0x100 + i), i % 5, i % 10, 1 + i % 3);
    CGraphPrv graph;
    graph.SetGraphColorsMode(COLORS_ROTATING);
    ASSERT_EQ(graph.SetGraphColors(table.data(), long(table.size())), GRAPH_OK);
    for (int i = 0; i < 21; ++i) {
        CLineColor next;
        // Asking for the next entry does not advance the index, so the add that follows takes this
        // same entry and moves on.
        ASSERT_EQ(graph.GetNextRotatingColor(next), GRAPH_OK);
        ASSERT_EQ(graph.AddPlotData(seriesName(i), 1, kX, kX, 2, 0, 0, 0), GRAPH_OK);
        const CPlotData& s = *graph.FindPlotData(seriesName(i));
        EXPECT_EQ(s.m_crColor, table[size_t(i % 20)].m_crColor);
        EXPECT_EQ(s.m_nLineWidth, table[size_t(i % 20)].m_nLineWidth);
        EXPECT_EQ(next.m_crColor, s.m_crColor) << "the next colour is the one the add takes";
    }
    // An empty table is refused.
    EXPECT_EQ(graph.SetGraphColors(table.data(), 0), GRAPH_INVALID_ARG);
    // The 21 adds have moved the index away from 0, so the reset has something to undo.
    EXPECT_EQ(graph.ResetRotatingColors(), GRAPH_OK);
    EXPECT_EQ(graph.state().rotatingIndex, 0);
}

TEST(GraphColors, NextRotatingColourDoesNotMoveAndNeedsTheMode)
{
    CGraphPrv graph;
    CLineColor entry;
    // A new graph is in explicit mode, where both rotating calls report their own status code.
    EXPECT_EQ(graph.GetNextRotatingColor(entry), GRAPH_NOT_ROTATING);
    EXPECT_EQ(graph.ResetRotatingColors(), GRAPH_NOT_ROTATING);
    graph.SetGraphColorsMode(COLORS_ROTATING);
    CLineColor a, b;
    graph.GetNextRotatingColor(a);
    graph.GetNextRotatingColor(b);
    EXPECT_EQ(a, b);
}

TEST(GraphColors, MatchingIsCaseSensitive)
{
    // The names differ only in case, and each entry has its own look, so a match on the wrong one
    // is noticed.
    CLineColor table[] = {{QStringLiteral("curve"), 0x11, 1, 2, 3}, {QStringLiteral("Curve"), 0x22, 2, 3, 4}};
    CGraphPrv graph;
    graph.SetGraphColors(table, 2);
    CLineColor entry;
    // The lookup fills in the look but leaves the caller's name alone; this marker text would be
    // lost if the whole entry were copied. The lookup also works before COLORS_MATCHING is set.
    entry.m_strName = QStringLiteral("kept");
    ASSERT_EQ(graph.GetMatchingColor(QStringLiteral("Curve"), entry), GRAPH_OK);
    EXPECT_EQ(entry.m_crColor, 0x22u);
    EXPECT_EQ(entry.m_strName, QStringLiteral("kept"));
    EXPECT_EQ(graph.GetMatchingColor(QStringLiteral("CURVE"), entry), GRAPH_NO_MATCHING_COLOR);
    graph.SetGraphColorsMode(COLORS_MATCHING);
    // In matching mode the series name is the key: "curve" takes colour 0x11 and width 3 from the
    // first entry instead of the zeros passed here.
    ASSERT_EQ(graph.AddPlotData(QStringLiteral("curve"), 1, kX, kX, 2, 0, 0, 0), GRAPH_OK);
    EXPECT_EQ(graph.FindPlotData(QStringLiteral("curve"))->m_crColor, 0x11u);
    EXPECT_EQ(graph.FindPlotData(QStringLiteral("curve"))->m_nLineWidth, 3);
}

TEST(GraphColors, CustomColoursArrayIsLibraryWide)
{
    DWORD mine[16] = {};
    CGraphPrv a, b;
    // With a null destination the call only asks whether an array is set; the status is the
    // answer.
    EXPECT_EQ(a.GetCustomColors(nullptr), GRAPH_NO_CUSTOM_COLORS);
    EXPECT_EQ(a.SetCustomColors(mine), GRAPH_OK);
    EXPECT_EQ(a.GetCustomColors(nullptr), GRAPH_OK);
    EXPECT_EQ(b.GetCustomColors(nullptr), GRAPH_OK);
    // One graph can release what another one set. It also leaves the library without an array, as
    // the first check of this test expects to find it.
    EXPECT_EQ(b.ReleaseCustomColors(), GRAPH_OK);
    EXPECT_EQ(a.GetCustomColors(nullptr), GRAPH_NO_CUSTOM_COLORS);
}

class GraphColorsRegistry : public Testing::TempEnvTest {};

TEST_F(GraphColorsRegistry, CustomColoursRoundTripUnderTheGraphKey)
{
    buildColorTables();
    auto& colors = colorLibrary().customColors;
    // Gives each entry a different value, for example entry 5 gets 0x010203 * 6 = 0x060C12, so
    // swapped entries would not compare equal.
    for (int i = 0; i < 16; ++i)
        colors[size_t(i)] = DWORD(0x010203 * (i + 1));
    ASSERT_EQ(CGraphPrv::SaveCustomColors(), GRAPH_OK);
    Platform::Registry::Key key;
    ASSERT_EQ(Platform::Registry::Key::localMachine().open(
                  QStringLiteral("SOFTWARE\\Tessarin\\Graph\\Custom Colors"), key,
                  Platform::Registry::Access::ReadWrite),
              ERROR_SUCCESS);
    // The value names count from zero, like the array.
    EXPECT_EQ(key.dwordValue(QStringLiteral("Color5")), 0x010203u * 6);
    ASSERT_EQ(key.deleteValue(QStringLiteral("Color7")), ERROR_SUCCESS); // a missing value keeps the entry
    // Overwrites the array so that the loaded values can be told from those left in memory; entry
    // 7, whose value is gone, must still show this filler afterwards.
    colors.fill(0xABCDEF);
    ASSERT_EQ(CGraphPrv::LoadCustomColors(), GRAPH_OK);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(colors[size_t(i)], i == 7 ? 0xABCDEFu : DWORD(0x010203 * (i + 1))) << i;
}

// Settings without the graphs' key define no custom colour: that is no failure, so that a graph's
// own settings still load where no colour was ever written.
TEST_F(GraphColorsRegistry, LoadingWithoutTheKeyKeepsTheColours)
{
    // Puts the custom colours back to white, since an earlier test may have left others in the
    // shared library.
    buildColorTables();
    EXPECT_EQ(CGraphPrv::LoadCustomColors(), GRAPH_OK);
    EXPECT_EQ(colorLibrary().customColors[0], 0xFFFFFFu);
}

TEST_F(GraphColorsRegistry, BackgroundColourUnderTheCallersKey)
{
    Platform::Registry::Key key;
    ASSERT_EQ(Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Test\\Graph"), key),
              ERROR_SUCCESS);
    CGraphPrv graph;
    EXPECT_EQ(graph.LoadBackgroundColor(key), GRAPH_OK);
    DWORD color = 0;
    graph.GetBackgroundColor(color);
    EXPECT_EQ(color, 0xFFFFFFu) << "a missing value keeps the colour";
    graph.SetBackgroundColor(0x00AA00);
    EXPECT_EQ(graph.SaveBackgroundColor(key), GRAPH_OK);
    EXPECT_EQ(key.dwordValue(QStringLiteral("Background Color")), 0x00AA00u);
    // A second graph starts out white, so the colour it ends with can only come from the key.
    CGraphPrv other;
    other.LoadBackgroundColor(key);
    other.GetBackgroundColor(color);
    EXPECT_EQ(color, 0x00AA00u);
    // A missing value is no failure, but a key that was never opened is.
    EXPECT_EQ(other.LoadBackgroundColor(Platform::Registry::Key()), GRAPH_FAILED);
}

} // namespace GraphColorsTesting
