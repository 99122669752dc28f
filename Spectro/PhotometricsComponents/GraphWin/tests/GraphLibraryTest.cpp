/*
 * Checks what starting and ending the graph library does to shared data: the built-in texts, their
 * replacement by a registered language library, and the line colours kept in a file between runs.
 * The fixture clears the resource chain and the graph's resources before each test and ends the
 * library after it, so chain lengths count from zero and no texts carry over.
 */
#include "Spectro/PhotometricsComponents/GraphWin/Graph.h"

#include "Common/TevUtil/TevUtil.h"
#include "Platform/Locale/Locale.h"
#include "Spectro/PhotometricsComponents/GraphWin/ColorLibrary.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphStrings.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace GraphWin;

namespace GraphLibraryTesting {

constexpr GUID kGraphClassId = makeGuid("595DA4A0-3E9C-11D2-863E-080009EC5D50");

class GraphLibrary : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        Platform::Resources::resetResourceChain();
        setGraphResources(nullptr);
    }
    void TearDown() override
    {
        // Runs before the base class ends its environment, because ending the library may still
        // write the colour file.
        _TerminateGraphWin();
        setGraphResources(nullptr);
        TempEnvTest::TearDown();
    }
};

TEST_F(GraphLibrary, TheTextsAreBuiltIn)
{
    const struct {
        UINT id;
        const char* text;
    } cases[] = {{14500, "锁定(&K)"},     {14501, "解锁(&K)"},    {14502, "线 %d"},
                 {14506, "缺省(&F)"},     {14507, "数据(&A):"},   {14508, "数据(&T):"},
                 {14509, "缺省(&E):"},    {14510, "其他(&O)..."}, {14511, "主、次刻度线"},
                 {14512, "十字游标(&H)"}, {14513, "文本"},        {14514, "宋体"},
                 {14515, "图象属性"},     {14516, "图例属性"}};
    ASSERT_NE(_InitializeGraphWin(), nullptr);
    for (const auto& c : cases)
        EXPECT_EQ(graphString(c.id), QString::fromUtf8(c.text)) << c.id;
    EXPECT_EQ(colorLibrary().defaultTable[4].m_strName, QStringLiteral("线 5"));
}

TEST_F(GraphLibrary, ARegisteredLanguageLibraryReplacesTheTexts)
{
    ASSERT_TRUE(Platform::Locale::setThreadLocale(0x0409));
    // Language 9 is the primary language of locale 0x0409, so this library is chosen. The German
    // locale 0x0407 in the next test has primary language 7 and keeps the built-in texts.
    ASSERT_TRUE(TevUtil::AddLanguageDLL(kGraphClassId, 9, QString::fromUtf8(GRAPH_TEST_LANGUAGE)));
    GraphWinExtension* first = _InitializeGraphWin();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->resources, nullptr);
    EXPECT_EQ(graphString(IDS_GRAPH_LINE_NAME), QStringLiteral("Line %d"));
    EXPECT_EQ(graphString(IDS_GRAPH_LABEL_TEXT), QStringLiteral("Text"));
    EXPECT_EQ(graphString(IDS_GRAPH_PROPERTIES), QStringLiteral("图象属性")) << "ids it lacks stay built in";
    EXPECT_EQ(Platform::Resources::resourceChainLength(), 1);
    // Each start returns a new extension object and adds one more link to the chain.
    GraphWinExtension* second = _InitializeGraphWin();
    EXPECT_NE(second, first);
    EXPECT_EQ(Platform::Resources::resourceChainLength(), 2);
    // A graph made after the start takes its label font name from the replaced texts.
    CGraph graph;
    EXPECT_EQ(graph.impl()->state().labelFaceName, QStringLiteral("DejaVu Sans"));
}

TEST_F(GraphLibrary, AnotherLocaleKeepsTheBuiltInTexts)
{
    ASSERT_TRUE(Platform::Locale::setThreadLocale(0x0407));
    ASSERT_TRUE(TevUtil::AddLanguageDLL(kGraphClassId, 9, QString::fromUtf8(GRAPH_TEST_LANGUAGE)));
    ASSERT_NE(_InitializeGraphWin(), nullptr);
    EXPECT_EQ(graphString(IDS_GRAPH_LINE_NAME), QStringLiteral("线 %d"));
}

TEST_F(GraphLibrary, TerminateSavesTheLineColoursOnlyAfterAChange)
{
    const QString path = graphConfigPath();
    ASSERT_NE(_InitializeGraphWin(), nullptr);
    _TerminateGraphWin();
    EXPECT_FALSE(QFile::exists(path)) << "nothing changed";

    ASSERT_NE(_InitializeGraphWin(), nullptr);
    {
        // Making a graph marks the default table as changed. The assignment below writes a plain
        // field and sets no flag, so without this graph nothing would be saved.
        CGraph graph;
    }
    colorLibrary().defaultTable[2].m_crColor = 0x123456;
    _TerminateGraphWin();
    ASSERT_TRUE(QFile::exists(path));
    // The built-in colour is back in memory, so the changed one found after the next start must
    // come from the file.
    EXPECT_EQ(colorLibrary().defaultTable[2].m_crColor, 0xFF0000u) << "the tables are freed";

    ASSERT_NE(_InitializeGraphWin(), nullptr);
    EXPECT_EQ(colorLibrary().defaultTable[2].m_crColor, 0x123456u) << "read back at the next start";
}

} // namespace GraphLibraryTesting
