// The context menu keeps the method dialog's command only when the host's provider allows its
// standard command.
#include "Common/TevUtil/ContextMenu.h"
#include "Platform/Com/Unknown.h"
#include "StandardGridTestSupport.h"

#include <QMenu>

using namespace StandardGrid;
using PhotoTbl::CPhotoTblCtrl;
using StandardGridTest::Table;

namespace StandardGridMenuTesting {

class Provider final : public Platform::Com::ComObject<ITevContextMenu> {
public:
    explicit Provider(HRESULT answer) : m_answer(answer) {}
    std::vector<UINT> asked;

    // Adds no items and hands the index back unchanged, so the texts the test compares come from
    // the table's own menu.
    HRESULT AddMenuItems(QMenu*, UINT index, IUnknown*) override { return HRESULT(index); }
    HRESULT InvokeCommand(UINT, IUnknown*) override { return S_OK; }
    HRESULT GetCommandString(UINT, char*, UINT, IUnknown*) override { return E_NOTIMPL; }
    HRESULT GetCommandState(UINT, TevContextMenuUI*, IUnknown*) override { return E_NOTIMPL; }
    HRESULT OnMenuEvent(UINT, quintptr, qintptr, IUnknown*) override { return S_OK; }
    HRESULT IsStandardCommandAllowed(UINT command, IUnknown*) override
    {
        asked.push_back(command);
        return m_answer;
    }

private:
    HRESULT m_answer;
};

// Flattens a menu to its texts, with "-" for a separator, so that one list comparison checks the
// entries, their order and their grouping together.
QStringList texts(const QMenu& menu)
{
    QStringList out;
    for (const QAction* a : menu.actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

TEST(StandardGridMenu, MethodCommandOnlyWhenTheProviderAllowsIt)
{
    const QStringList head{QStringLiteral("&Copy"), QStringLiteral("&Paste"),
                           QStringLiteral("-"),     QStringLiteral("S&how Repeats"),
                           QStringLiteral("-"),     QStringLiteral("&What's This ?")};
    // Just S_OK keeps the command. S_FALSE is a success code in COM, so a check with SUCCEEDED
    // would wrongly let the refused case through; a failure and a missing provider also remove the
    // command.
    struct Case {
        const char* name;
        bool provider;
        HRESULT answer;
        bool removed;
    } cases[] = {
        {"no provider", false, S_OK, true},
        {"refused", true, S_FALSE, true},
        {"failed", true, E_FAIL, true},
        {"allowed", true, S_OK, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table t;
        ComPtr<Provider> provider;
        if (c.provider) {
            provider = Platform::Com::makeObject<Provider>(c.answer);
            ASSERT_EQ(t->RegisterContextMenu(provider.get()), S_OK);
        }
        QMenu menu;
        // The qualified name calls the base class version directly, past any override, so the menu
        // is loaded first and the filtering is tested by itself in the next step.
        ASSERT_TRUE(t->CPhotoTblCtrl::LoadContextMenu(CPhotoTblCtrl::kMenuTableColumns, menu));
        EXPECT_EQ(t->FilterContextMenu(&menu), c.removed);
        QStringList expected = head;
        if (!c.removed)
            expected << QStringLiteral("-") << QStringLiteral("&Method...");
        // Operations stays last in both outcomes. When Method goes, the separator in front of it
        // goes too, otherwise the menu would show a separator with nothing of its group behind it.
        expected << QStringLiteral("&Operations");
        EXPECT_EQ(texts(menu), expected);
        if (provider) {
            // The provider is asked exactly once, and about the method command alone; a second
            // question or another command would make the recorded list differ.
            EXPECT_EQ(provider->asked, std::vector<UINT>{kStandardCommandMethod});
            EXPECT_EQ(t->RevokeContextMenu(provider.get()), S_OK);
        }
    }
}

} // namespace StandardGridMenuTesting
