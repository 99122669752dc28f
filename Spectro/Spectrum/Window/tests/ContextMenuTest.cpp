// The document's items in its controls' context menus: what each control gets, the prompts and
// states, the rights under security, and the commands that reach the spectrum frame.
#include "WindowFixture.h"

#include "Common/TevOcx/TevOleControl.h"
#include "Common/TevUtil/ContextMenu.h"
#include "Common/TevUtil/SecureObject.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/ModuleFramework/ControlWrapper.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/Spectrum/Document/SpectrumContextMenu.h"
#include "Spectro/Spectrum/SpectrumStrings.h"
#include "Spectro/Spectrum/Window/LegendBar.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace ContextMenuTesting {

using namespace Spectrum;
using namespace WindowTesting;

// Opens one spectrum window for each test and speaks to its document through ITevContextMenu,
// asked for at the document's controlling unknown. The helpers find a pane's control by class id,
// turn a menu into a list of command ids, and change single rights through the module, so that the
// tests can compare plain values.
class ContextMenuTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // A failed ASSERT in SetUp keeps the test body from running, so the tests use doc and menu
        // without checking them again.
        doc = openWindow();
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(doc->GetControllingUnknown()->QueryInterface(ITevContextMenu::iid, menu.putVoid()), S_OK);
    }
    void TearDown() override
    {
        // The interface belongs to the document, so this reference is given up before the base
        // class takes its own things down.
        menu.reset();
        WindowTest::TearDown();
    }
    // Asks each control for its class id through IPersist. Panes that are null, have no control or
    // do not answer are passed over, and the result is null when no class matches.
    IUnknown* paneControl(const CLSID& cls)
    {
        for (CControlWrapper* pane : doc->GetDocumentPanes().GetPanes())
            if (pane && pane->GetControlUnknown()) {
                ComPtr<IPersist> persist;
                CLSID id{};
                if (SUCCEEDED(pane->GetControlUnknown()->QueryInterface(IPersist::iid, persist.putVoid())) &&
                    SUCCEEDED(persist->GetClassID(&id)) && id == cls)
                    return pane->GetControlUnknown();
            }
        return nullptr;
    }
    // The command ids of a menu's items from the top (separators as 0).
    static QList<UINT> ids(const QMenu& m)
    {
        QList<UINT> out;
        for (const QAction* a : m.actions())
            out << TevUtil::ContextMenuCommandId(a);
        return out;
    }
    // Reads the whole array of rights, changes the entries with this right id and writes the whole
    // array back. An id that is not in the array changes nothing and raises no failure. The array
    // that GetRights hands out is freed here. A failed ASSERT leaves only this helper, not the
    // test that called it.
    void setToken(DWORD rightId, BOOL enabled)
    {
        SECURITY_TOKEN* tokens = nullptr;
        LONG count = 0;
        ASSERT_EQ(module->GetRights(&tokens, &count), 1);
        for (LONG i = 0; i < count; ++i)
            if (tokens[i].dwRightID == rightId)
                tokens[i].bEnabled = enabled;
        ASSERT_EQ(module->SetRights(tokens, count), 1);
        CoTaskMemFree(tokens);
    }
    // Uses EXPECT because ASSERT can stand only in functions that return void.
    BOOL enabled(UINT command)
    {
        CTevContextMenuUI state;
        EXPECT_EQ(menu->GetCommandState(command, &state, nullptr), S_OK);
        return state.bEnabled;
    }

    TestDoc* doc = nullptr;
    ComPtr<ITevContextMenu> menu;
};

TEST_F(ContextMenuTest, EachControlGetsItsItemsFromTheIndexOn)
{
    IUnknown* graph = doc->GetDocumentPanes().GetSingleGraph()->GetControlUnknown();
    IUnknown* list = paneControl(Testing::CLSID_DataListPane);
    IUnknown* other = nullptr;
    for (CControlWrapper* pane : doc->GetDocumentPanes().GetPanes())
        if (pane && pane->GetControlUnknown() && pane->GetControlUnknown() != list && !other)
            other = pane->GetControlUnknown();
    ASSERT_TRUE(graph && list && other && other != list);
    struct Case {
        const char* name;
        IUnknown* owner;
        QList<UINT> inserted;
    };
    // Print, a separator and Properties are common to the four cases. The graph and the data list
    // each have one more item in front, and a null owner is treated like any other pane.
    const Case cases[] = {
        {"graph", graph, {ID_CONTEXT_LEGEND, ID_CONTEXT_PRINT, 0, ID_CONTEXT_PROPERTIES}},
        {"data list", list, {ID_CONTEXT_QUICK_PRINT, ID_CONTEXT_PRINT, 0, ID_CONTEXT_PROPERTIES}},
        {"other pane", other, {ID_CONTEXT_PRINT, 0, ID_CONTEXT_PROPERTIES}},
        {"no control", nullptr, {ID_CONTEXT_PRINT, 0, ID_CONTEXT_PROPERTIES}},
    };
    for (const Case& c : cases) {
        QMenu m;
        // The items 1 and 2 enclose the insertion point, so the test sees both where the new items
        // land and that the old ones keep their places.
        TevUtil::InsertContextMenuCommand(&m, 0, 1, QStringLiteral("first"));
        TevUtil::InsertContextMenuCommand(&m, 1, 2, QStringLiteral("last"));
        const HRESULT answer = menu->AddMenuItems(&m, 1, c.owner);
        // The answer is the index after the last inserted item, not a plain S_OK: 1 + 4 = 5 for
        // the graph, 1 + 3 = 4 without a control.
        EXPECT_EQ(answer, HRESULT(1 + c.inserted.size())) << c.name;
        EXPECT_EQ(ids(m), QList<UINT>{1} + c.inserted + QList<UINT>{2}) << c.name;
        // With four inserted items the separator follows "first" and two commands, at index 3.
        // With three it follows "first" and one command, at index 2.
        EXPECT_TRUE(m.actions()[2 + (c.inserted.size() == 4 ? 1 : 0)]->isSeparator()) << c.name;
    }
}

TEST_F(ContextMenuTest, CommandsOutsideTheRangeAreRefused)
{
    // 1012 passes as a standard command in a later test, yet it is not one that the document runs
    // itself.
    for (UINT id : {41999u, 42004u, 1012u}) {
        // The text and the 7 below are marks: if they are still there afterwards, the refused
        // calls wrote nothing to their outputs.
        char buffer[8] = "keep";
        CTevContextMenuUI state;
        state.bEnabled = 7;
        EXPECT_EQ(menu->InvokeCommand(id, nullptr), E_INVALIDARG) << id;
        EXPECT_EQ(menu->GetCommandString(id, buffer, sizeof buffer, nullptr), E_INVALIDARG) << id;
        EXPECT_STREQ(buffer, "keep");
        EXPECT_EQ(menu->GetCommandState(id, &state, nullptr), E_INVALIDARG) << id;
        EXPECT_EQ(state.bEnabled, 7) << id;
    }
    EXPECT_EQ(menu->OnMenuEvent(0, 0, 0, nullptr), S_OK);
}

TEST_F(ContextMenuTest, ThePromptIsTheWholeStringCutToTheBuffer)
{
    const QByteArray whole = spectrumString(IDS_PROMPT_LEGEND).toUtf8();
    // Without a line break in the string, a prompt cut off after its first line would pass the
    // comparison too.
    ASSERT_TRUE(whole.contains('\n'));
    char big[256];
    ASSERT_EQ(menu->GetCommandString(ID_CONTEXT_LEGEND, big, sizeof big, nullptr), S_OK);
    EXPECT_EQ(QByteArray(big), whole);
    // Six bytes hold five bytes of UTF-8 text and the closing zero, hence left(5) below.
    char small[6];
    ASSERT_EQ(menu->GetCommandString(ID_CONTEXT_LEGEND, small, sizeof small, nullptr), S_OK);
    EXPECT_EQ(QByteArray(small), whole.left(5));
}

TEST_F(ContextMenuTest, PrintAndPropertiesFollowTheirTokensOnlyUnderSecurity)
{
    // The two tokens are set to opposite values, so a command that followed the wrong one would
    // show. While security is off, Print stays enabled although token 3 is refused.
    setToken(3, FALSE);
    setToken(16, TRUE);
    doc->m_bSecurityEnabled = FALSE;
    EXPECT_TRUE(enabled(ID_CONTEXT_PRINT));
    EXPECT_TRUE(enabled(ID_CONTEXT_PROPERTIES));
    doc->m_bSecurityEnabled = TRUE;
    EXPECT_FALSE(enabled(ID_CONTEXT_PRINT));
    EXPECT_TRUE(enabled(ID_CONTEXT_PROPERTIES));
    // Both tokens change sides with security still on, and the two answers must change sides with
    // them. The legend and quick print items stay enabled while token 16 is refused.
    setToken(3, TRUE);
    setToken(16, FALSE);
    EXPECT_TRUE(enabled(ID_CONTEXT_PRINT));
    EXPECT_FALSE(enabled(ID_CONTEXT_PROPERTIES));
    EXPECT_TRUE(enabled(ID_CONTEXT_LEGEND));
    EXPECT_TRUE(enabled(ID_CONTEXT_QUICK_PRINT));
}

TEST_F(ContextMenuTest, StandardCommands1010And1011AreLeftOut)
{
    // S_FALSE is a success code too, so the exact value has to be compared: SUCCEEDED would accept
    // both answers.
    EXPECT_EQ(menu->IsStandardCommandAllowed(1010, nullptr), S_FALSE);
    EXPECT_EQ(menu->IsStandardCommandAllowed(1011, nullptr), S_FALSE);
    EXPECT_EQ(menu->IsStandardCommandAllowed(1012, nullptr), S_OK);
    // The graph asks its registered provider.
    auto* graph = dynamic_cast<TevOcx::CTevOleControl*>(doc->GetDocumentPanes().GetSingleGraph()->graph());
    ASSERT_NE(graph, nullptr);
    // The same two answers seen from the graph's side, where false means that the item is left
    // out.
    EXPECT_FALSE(graph->GetMenuParent().FilterItem(1010));
    EXPECT_TRUE(graph->GetMenuParent().FilterItem(1012));
}

TEST_F(ContextMenuTest, TheLegendItemTogglesTheFrameLegendAndShowsItsState)
{
    CSpectrumChildFrame* frame = frameOf(doc);
    ASSERT_TRUE(frame && frame->legendBar());
    // A widget counts as visible only when its parents are shown, so the main window must be up
    // before the legend's state is read.
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    // The test starts from whatever state the legend has and expects the opposite, so it does not
    // depend on the default.
    const bool shown = frame->legendBar()->isVisible();
    CTevContextMenuUI state;
    ASSERT_EQ(menu->GetCommandState(ID_CONTEXT_LEGEND, &state, nullptr), S_OK);
    EXPECT_EQ(state.nCheck, shown ? 1 : 0);
    ASSERT_EQ(menu->InvokeCommand(ID_CONTEXT_LEGEND, nullptr), S_OK);
    EXPECT_EQ(frame->legendBar()->isVisible(), !shown);
    ASSERT_EQ(menu->GetCommandState(ID_CONTEXT_LEGEND, &state, nullptr), S_OK);
    EXPECT_EQ(state.nCheck, shown ? 0 : 1);

    // The graph's own menu, as the user opens it.
    auto* graph = dynamic_cast<TevOcx::CTevOleControl*>(doc->GetDocumentPanes().GetSingleGraph()->graph());
    ASSERT_NE(graph, nullptr);
    QMenu popup;
    ASSERT_TRUE(graph->GetContextMenu(popup, QPoint(5, 5)));
    const QList<UINT> items = ids(popup);
    // The graph may put items of its own in front, so only the last four are compared. This check
    // keeps the start index from going below 0.
    ASSERT_GE(items.size(), 4);
    EXPECT_EQ(items.mid(items.size() - 4),
              (QList<UINT>{ID_CONTEXT_LEGEND, ID_CONTEXT_PRINT, 0, ID_CONTEXT_PROPERTIES}));
    EXPECT_FALSE(items.contains(1010));
    EXPECT_FALSE(items.contains(1011));
    // Unlike exec(), popup() returns at once, so the test can wait for the menu, take its picture
    // and close it.
    popup.popup(main->geometry().center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    popup.grab().save(QStringLiteral("/tmp/spectrum-graph-context-menu.png"));
    popup.close();
}

} // namespace ContextMenuTesting
