/*
 * Checks how CContextMenuParent passes menu work on to one registered ITevContextMenu and turns
 * the answers into BOOLs, positions and a kept last error. Provider plays that object: it notes
 * what reaches it and answers from fixed command ids or from results a test sets beforehand. The
 * fixture supplies a Control as the owner handed to the provider, but registration is left to the
 * tests, since two of them look at the unregistered state first. The last two tests need no parent
 * and cover the state record and the ids that menu actions carry.
 */
#include "Common/TevUtil/ContextMenu.h"
#include "Platform/Storage/Storage.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <cstring>

using namespace TevUtil;
using Platform::Com::ComObject;

namespace ContextMenuTesting {

// A document's provider: adds two commands, records what it is asked and answers as told.
class Provider final : public ComObject<ITevContextMenu> {
public:
    // On success the answer is the position after the last inserted item, so index 3 gives 5. A
    // failing addResult is returned only after both items are in the menu.
    HRESULT AddMenuItems(QMenu* menu, UINT index, IUnknown* owner) override
    {
        lastOwner = owner;
        InsertContextMenuCommand(menu, int(index), 42000, QStringLiteral("Properties"));
        InsertContextMenuCommand(menu, int(index) + 1, 42001, QStringLiteral("Print"));
        return addResult == S_OK ? HRESULT(index + 2) : addResult;
    }
    // The command is noted before it is judged, so a refused one such as 7 still shows up in
    // invoked.
    HRESULT InvokeCommand(UINT command, IUnknown* owner) override
    {
        lastOwner = owner;
        invoked.push_back(command);
        return command >= 42000 && command <= 42003 ? S_OK : E_INVALIDARG;
    }
    HRESULT GetCommandString(UINT command, char* buffer, UINT size, IUnknown*) override
    {
        if (command != 42000)
            return E_INVALIDARG;
        std::memset(buffer, 'p', size); // fills the buffer without a terminator
        return S_OK;
    }
    // Knows 42002 alone and leaves the record untouched for other commands, including 42003, which
    // InvokeCommand accepts.
    HRESULT GetCommandState(UINT command, TevContextMenuUI* state, IUnknown*) override
    {
        if (command != 42002)
            return E_INVALIDARG;
        state->bEnabled = TRUE;
        state->nCheck = 2;
        state->bHasText = TRUE;
        std::memset(state->szText, 'w', sizeof state->szText); // unterminated as well
        return S_OK;
    }
    HRESULT OnMenuEvent(UINT message, quintptr wParam, qintptr lParam, IUnknown*) override
    {
        lastEvent = {message, wParam, lParam};
        return message == 0x117 ? S_OK : E_NOTIMPL;
    }
    // std::map::at throws std::out_of_range for a command missing from filterResults, so a test
    // must add an entry before it filters another id.
    HRESULT IsStandardCommandAllowed(UINT command, IUnknown*) override { return filterResults.at(command); }

    HRESULT addResult = S_OK;
    IUnknown* lastOwner = nullptr;
    std::vector<UINT> invoked;
    std::tuple<UINT, quintptr, qintptr> lastEvent{};
    std::map<UINT, HRESULT> filterResults{{1010, S_OK}, {1011, S_FALSE}, {1012, E_FAIL}};
};

// The control that owns the parent.
class Control final : public ComObject<IPersist> {
public:
    HRESULT GetClassID(CLSID* clsid) override
    {
        *clsid = GUID_NULL;
        return S_OK;
    }
};

// Lists the ids in menu order; separators and actions without an id come out as 0, so their
// positions stay visible in the expected lists.
QList<UINT> commandIds(const QMenu& menu)
{
    QList<UINT> ids;
    for (const QAction* a : menu.actions())
        ids.append(ContextMenuCommandId(a));
    return ids;
}

class ContextMenuParentTest : public ::testing::Test {
protected:
    // A test may end with the provider still registered, also when an ASSERT leaves it early.
    // Revoke accepts only the object that is registered, so the parent's own pointer is passed
    // back.
    void TearDown() override
    {
        if (parent.provider())
            parent.Revoke(parent.provider());
    }
    // Declaration order matters: parent is built from control, and it is destroyed first, while
    // control and provider are still held.
    ComPtr<Control> control{new Control};
    ComPtr<Provider> provider{new Provider};
    CContextMenuParent parent{control->unknown()};
};

TEST_F(ContextMenuParentTest, RegisterKeepsOneProviderAndRevokeOnlyThatOne)
{
    // The parent has a single slot: revoking from an empty one and registering into a full one
    // give E_UNEXPECTED, while a null or foreign pointer gives E_INVALIDARG.
    ComPtr<Provider> other(new Provider);
    EXPECT_EQ(parent.Revoke(provider.get()), E_UNEXPECTED);
    EXPECT_EQ(parent.Register(nullptr), E_INVALIDARG);
    ASSERT_EQ(parent.Register(provider.get()), S_OK);
    EXPECT_EQ(provider->refCount(), 2u);
    EXPECT_EQ(parent.Register(other.get()), E_UNEXPECTED);
    EXPECT_EQ(parent.provider(), static_cast<ITevContextMenu*>(provider.get()));
    EXPECT_EQ(parent.Revoke(other.get()), E_INVALIDARG);
    EXPECT_EQ(parent.Revoke(provider.get()), S_OK);
    EXPECT_EQ(provider->refCount(), 1u);
    EXPECT_EQ(other->refCount(), 1u);
}

TEST_F(ContextMenuParentTest, WithoutProviderNothingIsForwardedAndTheReasonIsKept)
{
    QMenu menu;
    menu.addAction(QStringLiteral("Copy"));
    CCmdUI ui(42002);
    QString text = QStringLiteral("old");
    EXPECT_EQ(parent.QueryContextMenu(&menu, UINT(-1)), 0u);
    EXPECT_EQ(parent.GetLastError(), E_UNEXPECTED);
    EXPECT_FALSE(parent.InvokeCommand(42000));
    EXPECT_FALSE(parent.GetCommandString(42000, text));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(parent.HandleMenuMsg(0x117, 0, 0));
    EXPECT_FALSE(parent.FilterItem(1010));
    EXPECT_FALSE(parent.UpdateCmdUI(&ui));
    EXPECT_EQ(parent.GetLastError(), E_UNEXPECTED);
    EXPECT_FALSE(ui.enableSet());
    EXPECT_FALSE(ui.checkSet());
    EXPECT_FALSE(ui.textSet());
    EXPECT_EQ(menu.actions().size(), 1);

    // A parent whose owner has no IUnknown, and null menus and command UIs.
    CContextMenuParent orphan(nullptr);
    // Registration works without an owner; the forwarded call fails instead, and the empty invoked
    // list at the end shows that it never reached the provider.
    ASSERT_EQ(orphan.Register(provider.get()), S_OK);
    EXPECT_FALSE(orphan.InvokeCommand(42000));
    EXPECT_EQ(orphan.GetLastError(), E_NOINTERFACE);
    EXPECT_EQ(orphan.Revoke(provider.get()), S_OK);
    ASSERT_EQ(parent.Register(provider.get()), S_OK);
    EXPECT_EQ(parent.QueryContextMenu(nullptr, 0), 0u);
    EXPECT_EQ(parent.GetLastError(), E_INVALIDARG);
    EXPECT_FALSE(parent.UpdateCmdUI(nullptr));
    EXPECT_EQ(parent.GetLastError(), E_INVALIDARG);
    EXPECT_TRUE(provider->invoked.empty());
}

TEST_F(ContextMenuParentTest, QueryContextMenuInsertsAtTheIndexOrAtTheEnd)
{
    ASSERT_EQ(parent.Register(provider.get()), S_OK);
    QMenu menu;
    InsertContextMenuCommand(&menu, -1, 1010, QStringLiteral("Copy"));
    menu.addSeparator();
    InsertContextMenuCommand(&menu, -1, 1011, QStringLiteral("Paste"));

    // UINT(-1) asks for the end. The separator counts as an item, so the provider gets index 3 and
    // answers 3 + 2 = 5, which GetLastError keeps as it is.
    EXPECT_EQ(parent.QueryContextMenu(&menu, UINT(-1)), 5u); // after the third item
    EXPECT_EQ(commandIds(menu), QList<UINT>({1010, 0, 1011, 42000, 42001}));
    EXPECT_EQ(provider->lastOwner, control->unknown());
    EXPECT_EQ(parent.GetLastError(), 5);

    QMenu second;
    InsertContextMenuCommand(&second, -1, 1010, QStringLiteral("Copy"));
    InsertContextMenuCommand(&second, -1, 1011, QStringLiteral("Paste"));
    EXPECT_EQ(parent.QueryContextMenu(&second, 1), 3u);
    EXPECT_EQ(commandIds(second), QList<UINT>({1010, 42000, 42001, 1011}));
    EXPECT_EQ(second.actions()[1]->text(), QStringLiteral("Properties"));

    // A failure code becomes a returned 0, so the caller has to ask GetLastError for the reason.
    provider->addResult = E_OUTOFMEMORY;
    EXPECT_EQ(parent.QueryContextMenu(&second, 0), 0u);
    EXPECT_EQ(parent.GetLastError(), E_OUTOFMEMORY);
}

TEST_F(ContextMenuParentTest, CommandsTextsAndEventsAreForwarded)
{
    ASSERT_EQ(parent.Register(provider.get()), S_OK);
    EXPECT_TRUE(parent.InvokeCommand(42001));
    EXPECT_FALSE(parent.InvokeCommand(7));
    EXPECT_EQ(parent.GetLastError(), E_INVALIDARG);
    EXPECT_EQ(provider->invoked, std::vector<UINT>({42001, 7}));

    QString text;
    ASSERT_TRUE(parent.GetCommandString(42000, text));
    EXPECT_EQ(text, QString(1024, u'p')); // the whole buffer, and not a byte past it
    EXPECT_FALSE(parent.GetCommandString(42009, text));
    EXPECT_TRUE(text.isEmpty());

    EXPECT_TRUE(parent.HandleMenuMsg(0x117, 3, -4));
    EXPECT_EQ(provider->lastEvent, std::make_tuple(UINT(0x117), quintptr(3), qintptr(-4)));
    EXPECT_FALSE(parent.HandleMenuMsg(0x11F, 0, 0));
    EXPECT_EQ(parent.GetLastError(), E_NOTIMPL);
}

TEST_F(ContextMenuParentTest, FilterItemAllowsOnlyWhatTheProviderAnswersWithSOk)
{
    ASSERT_EQ(parent.Register(provider.get()), S_OK);
    struct Case {
        UINT command;
        BOOL allowed;
        long lastError;
    };
    // S_FALSE is a refusal but not an error: 1011 is not allowed, yet the last error reads S_OK,
    // whereas the E_FAIL for 1012 is kept.
    for (const Case& c : {Case{1010, TRUE, S_OK}, Case{1011, FALSE, S_OK}, Case{1012, FALSE, E_FAIL}}) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(parent.FilterItem(c.command), c.allowed);
        EXPECT_EQ(parent.GetLastError(), c.lastError);
    }
}

TEST_F(ContextMenuParentTest, UpdateCmdUIAppliesTheProvidersState)
{
    ASSERT_EQ(parent.Register(provider.get()), S_OK);
    CCmdUI ui(42002);
    ASSERT_TRUE(parent.UpdateCmdUI(&ui));
    EXPECT_TRUE(ui.enableSet());
    EXPECT_TRUE(ui.enabled());
    EXPECT_EQ(ui.check(), 2);
    // The provider filled szText to its last byte, and the text must still end, here after 255
    // characters.
    EXPECT_EQ(ui.text(), QString(255, u'w'));

    CCmdUI unknown(42003);
    EXPECT_FALSE(parent.UpdateCmdUI(&unknown));
    EXPECT_EQ(parent.GetLastError(), E_INVALIDARG);
    EXPECT_FALSE(unknown.enableSet());
}

TEST(ContextMenuUI, InitialisationClearsTheRecord)
{
    TevContextMenuUI state;
    // A non-zero pattern makes a field that the initialisation skips fail the checks below; zeroed
    // memory would hide it.
    std::memset(&state, 0x55, sizeof state);
    InitTevContextMenuUI(&state);
    EXPECT_EQ(state.bEnabled, FALSE);
    EXPECT_EQ(state.nCheck, 0);
    EXPECT_EQ(state.bContinueRouting, FALSE);
    EXPECT_EQ(state.bHasText, FALSE);
    EXPECT_EQ(state.szText[0], '\0');
    InitTevContextMenuUI(nullptr);

    CTevContextMenuUI a;
    EXPECT_EQ(a.bEnabled, FALSE);
    EXPECT_EQ(a.szText[0], '\0');
    a.bHasText = TRUE;
    std::strcpy(a.szText, "Show legend");
    CTevContextMenuUI b;
    b = a;
    EXPECT_STREQ(b.szText, "Show legend");
    EXPECT_EQ(b.bHasText, TRUE);
}

TEST(ContextMenuCommands, IdsTravelAsActionData)
{
    QMenu menu;
    QAction* a = InsertContextMenuCommand(&menu, 0, 42003, QStringLiteral("Zoom"));
    QAction* separator = menu.addSeparator();
    EXPECT_EQ(ContextMenuCommandId(a), 42003u);
    // A separator and a null action both give 0, so 0 cannot serve as the id of a real command.
    EXPECT_EQ(ContextMenuCommandId(separator), 0u);
    EXPECT_EQ(ContextMenuCommandId(nullptr), 0u);
    EXPECT_EQ(InsertContextMenuCommand(nullptr, 0, 1, QString()), nullptr);
}

} // namespace ContextMenuTesting
