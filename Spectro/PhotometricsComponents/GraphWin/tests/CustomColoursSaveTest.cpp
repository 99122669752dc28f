// The custom colours are the laboratory's settings: saving a graph's settings writes them only
// when they differ from what is stored, so that an account without the right to change them is
// not refused for colours it never touched.
#include "Spectro/PhotometricsComponents/GraphWin/ColorLibrary.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"
#include "Testing/TestEnvironment.h"

#include "Platform/Registry/Registry.h"

#include <gtest/gtest.h>

namespace {

using namespace GraphWin;
using Platform::Registry::Key;

class CustomColoursSave : public Testing::TempEnvTest {
protected:
    static Key customColours()
    {
        Key key;
        EXPECT_EQ(Key::localMachine().open(QStringLiteral("SOFTWARE\\Tessarin\\Graph\\Custom Colors"), key,
                                           Platform::Registry::Access::ReadWrite),
                  ERROR_SUCCESS);
        return key;
    }
};

TEST_F(CustomColoursSave, UnchangedColoursAreNotWrittenAgainAndChangedOnesAre)
{
    buildColorTables();
    auto& colors = colorLibrary().customColors;
    // Settings that never held the graphs' key hold no colour defined: nothing is written, not
    // even the key (which an ordinary account may not make).
    {
        Key graph;
        ASSERT_NE(Key::localMachine().open(QStringLiteral("SOFTWARE\\Tessarin\\Graph"), graph),
                  ERROR_SUCCESS);
        ASSERT_EQ(CGraphPrv::SaveCustomColors(), GRAPH_OK);
        EXPECT_NE(Key::localMachine().open(QStringLiteral("SOFTWARE\\Tessarin\\Graph"), graph),
                  ERROR_SUCCESS);
    }
    // A colour defined: the settings are put in place.
    colors[5] = 0x00FF00;
    ASSERT_EQ(CGraphPrv::SaveCustomColors(), GRAPH_OK);
    {
        Key key = customColours();
        EXPECT_EQ(key.dwordValue(QStringLiteral("Color3")), 0xFFFFFFu);
        // Values that were never defined: as the library has them (white).
        for (const char* name : {"Color3", "Color9"})
            ASSERT_EQ(key.deleteValue(QString::fromLatin1(name)), ERROR_SUCCESS);
    }
    // Nothing defined since: nothing is written (the deleted values stay deleted).
    ASSERT_EQ(CGraphPrv::SaveCustomColors(), GRAPH_OK);
    {
        Key key = customColours();
        Platform::Registry::Value v;
        EXPECT_NE(key.queryValue(QStringLiteral("Color3"), v), ERROR_SUCCESS);
        EXPECT_NE(key.queryValue(QStringLiteral("Color9"), v), ERROR_SUCCESS);
    }
    // A colour defined: all sixteen are written.
    colors[9] = 0x123456;
    ASSERT_EQ(CGraphPrv::SaveCustomColors(), GRAPH_OK);
    Key key = customColours();
    EXPECT_EQ(key.dwordValue(QStringLiteral("Color9")), 0x123456u);
    EXPECT_EQ(key.dwordValue(QStringLiteral("Color3")), 0xFFFFFFu);
    // The colours loaded back are the ones saved.
    colors.fill(0);
    ASSERT_EQ(CGraphPrv::LoadCustomColors(), GRAPH_OK);
    EXPECT_EQ(colors[9], 0x123456u);
    EXPECT_EQ(colors[3], 0xFFFFFFu);
}

} // namespace
