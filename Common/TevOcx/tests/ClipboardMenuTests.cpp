// Copying a control to the clipboard and back, and the context menu with a provider's items.
#include "TevOcxTestSupport.h"

#include "Common/TevOcx/ControlSite.h"
#include "Common/TevUtil/ContextMenu.h"
#include "Common/TevUtil/ObjectStorage.h"
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Locale/Locale.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>

#include <cstring>

namespace TevOcxTests {
namespace {

// A menu provider with one item, 42001. It records the commands it is asked to run, and tests flip
// its public fields to change how it answers about command states and standard commands.
class FakeMenuProvider final : public Platform::Com::ComObject<ITevContextMenu> {
public:
    std::vector<UINT> invoked;
    bool allowStandard = true;
    BOOL enabled = TRUE;

    HRESULT AddMenuItems(QMenu* menu, UINT index, IUnknown*) override
    {
        TevUtil::InsertContextMenuCommand(menu, int(index), 42001, QStringLiteral("Add to Report"));
        // The success code carries the position after the added item: inserted at 2, it answers 3.
        // Comparing this result with S_OK would therefore take a success for a failure.
        return HRESULT(index + 1);
    }
    HRESULT InvokeCommand(UINT command, IUnknown*) override
    {
        invoked.push_back(command);
        return S_OK;
    }
    HRESULT GetCommandString(UINT, char* buffer, UINT size, IUnknown*) override
    {
        std::strncpy(buffer, "Adds the table to the report", size);
        return S_OK;
    }
    HRESULT GetCommandState(UINT, TevContextMenuUI* state, IUnknown*) override
    {
        state->bEnabled = enabled;
        return S_OK;
    }
    HRESULT OnMenuEvent(UINT, quintptr, qintptr, IUnknown*) override { return S_OK; }
    // S_FALSE is a success code too, so a refusal shows only when the answer is compared with
    // S_OK; SUCCEEDED() would hold for both.
    HRESULT IsStandardCommandAllowed(UINT, IUnknown*) override { return allowStandard ? S_OK : S_FALSE; }
};

// The ids come in menu order, so comparing the list checks the position of the items as well as
// their presence.
QList<UINT> commandIds(QMenu& menu)
{
    QList<UINT> ids;
    for (QAction* a : menu.actions())
        ids << TevUtil::ContextMenuCommandId(a);
    return ids;
}

using ClipboardTest = ControlTest;
using ContextMenuTest = ControlTest;

// Follows one copied object along two ways back: pasted into an existing control, and created anew
// from its storage. The value, the label and the control's own extra data each have to survive the
// paste.
TEST_F(ClipboardTest, CopyPutsAnEmbeddedObjectThatLoadsIntoAnotherControl)
{
    auto a = makeControl();
    a->setClipOps(TevOcx::OcxCopy);
    a->setValue(5);
    a->setLabel(QStringLiteral("Cuvette 3"));
    a->extraData = "own stream";
    QGuiApplication::clipboard()->clear();

    auto clip = as<IOcxClipboard>(a.get());
    EXPECT_EQ(clip->CanCopy(), TRUE);
    EXPECT_EQ(clip->CanPaste(), FALSE); // not implemented by this control
    ASSERT_EQ(clip->Copy(), TRUE);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    // The literal pins the format name seen on the clipboard. The bytes are then read through
    // EmbeddedObjectMimeType(), which finds them only if it gives the same name.
    ASSERT_TRUE(data->hasFormat(QStringLiteral("application/x-orvexa-embedded-object")));
    const QByteArray bytes = data->data(TevOcx::EmbeddedObjectMimeType());

    // A compound file that names the control's class.
    ComPtr<ILockBytes> lockBytes;
    ASSERT_EQ(CreateILockBytesOnHGlobal(&bytes, TRUE, lockBytes.put()), S_OK);
    ComPtr<IStorage> stg;
    ASSERT_EQ(StgOpenStorageOnILockBytes(lockBytes.get(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr,
                                         0, stg.put()),
              S_OK);
    CLSID clsid{};
    ASSERT_EQ(ReadClassStg(stg.get(), &clsid), S_OK);
    // The class id inside the storage is what lets CreateControlEx below build the right control
    // without being told its class.
    EXPECT_EQ(clsid, Testing::CLSID_TestControl);

    // Pasted into a second control.
    auto b = makeControl();
    // Paste alone is enabled here, as copy alone was on the first control, so neither direction
    // relies on the other being allowed.
    b->setClipOps(TevOcx::OcxPaste);
    ASSERT_EQ(as<IOcxClipboard>(b.get())->Paste(), TRUE);
    EXPECT_EQ(b->value(), 5);
    EXPECT_EQ(b->label(), QStringLiteral("Cuvette 3"));
    EXPECT_EQ(b->extraData, QByteArray("own stream"));

    // And created from it by class id, as a report re-creates an embedded control.
    ComPtr<IDispatch> created;
    ASSERT_EQ(TevUtil::COleControlSiteEx::CreateControlEx(stg.get(), created), S_OK);
    auto* c = dynamic_cast<TestControl*>(TevOcx::CTevOleControl::FromUnknown(created.get()));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->value(), 5);
    EXPECT_EQ(c->label(), QStringLiteral("Cuvette 3"));
}

// Copy has to capture the control's state without tying the clipboard to the control. The value is
// 7 when copied and 8 afterwards, so a paste giving 8 would mean that the state was read too late.
TEST_F(ClipboardTest, CopiedObjectIsTheStateAtCopyTimeWrittenWhenFirstAsked)
{
    auto a = makeControl();
    a->setClipOps(TevOcx::OcxCopy);
    a->setValue(7);
    a->setLabel(QStringLiteral("Before"));
    ASSERT_EQ(as<IOcxClipboard>(a.get())->Copy(), TRUE);

    // Changed and gone before any paste target asks.
    a->setValue(8);
    a->setLabel(QStringLiteral("After"));
    a.reset();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    // Asking for the format names doesn't ask for the contents, so the data() call below is the
    // first request for the bytes, made when the source control has already been let go.
    ASSERT_TRUE(data->formats().contains(TevOcx::EmbeddedObjectMimeType()));
    const QByteArray bytes = data->data(TevOcx::EmbeddedObjectMimeType());
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(data->data(TevOcx::EmbeddedObjectMimeType()), bytes); // written once, kept

    auto b = makeControl();
    b->setClipOps(TevOcx::OcxPaste);
    ASSERT_EQ(as<IOcxClipboard>(b.get())->Paste(), TRUE);
    EXPECT_EQ(b->value(), 7);
    EXPECT_EQ(b->label(), QStringLiteral("Before"));
}

// The events are sent straight to the controls, with the clipboard's data standing in for what a
// drag would carry, so no real mouse drag is needed.
TEST_F(ClipboardTest, DroppedCopyLoadsIntoTheControlUnderTheMouse)
{
    auto a = makeControl();
    a->setClipOps(TevOcx::OcxCopy);
    a->setValue(21);
    ASSERT_EQ(as<IOcxClipboard>(a.get())->Copy(), TRUE);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);

    auto refusing = makeControl(); // the base drop target takes nothing
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(refusing.get(), &enter);
    // Qt creates drag and drop events as ignored, so an accepted event means that the control's
    // handler took it.
    EXPECT_FALSE(enter.isAccepted());

    auto b = makeControl();
    b->setClipOps(TevOcx::OcxPaste);
    QDragEnterEvent enterB(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b.get(), &enterB);
    EXPECT_TRUE(enterB.isAccepted());
    EXPECT_EQ(enterB.dropAction(), Qt::CopyAction);
    // A drop is an event of its own: accepting the enter event only announces that the control
    // would take the data, and the value 21 is checked after the drop.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(b->value(), 21);
}

TEST_F(ContextMenuTest, ProviderItemsAreMergedIntoTheControlsMenu)
{
    auto c = makeControl();
    auto provider = Platform::Com::makeObject<FakeMenuProvider>();
    ASSERT_EQ(TevUtil::TevRegisterContextMenu(provider->unknown(), static_cast<IDispatch*>(c.get())), S_OK);
    auto second = Platform::Com::makeObject<FakeMenuProvider>();
    // A control holds one provider at a time; the second registration is refused and doesn't
    // replace the first, as the single 42001 in the menus below shows.
    EXPECT_EQ(TevUtil::TevRegisterContextMenu(second->unknown(), static_cast<IDispatch*>(c.get())),
              E_UNEXPECTED);

    QMenu own;
    c->menuId = 7;
    ASSERT_TRUE(c->GetContextMenu(own, QPoint(1, 1)));
    // The control's own items 100 and 101 come first and the provider's item is added behind them.
    EXPECT_EQ(commandIds(own), (QList<UINT>{100, 101, 42001}));

    // With the control's own menu switched off only the provider's items remain.
    as<ITevOleControl>(c.get())->EnableContextMenu(FALSE);
    QMenu providerOnly;
    // The answer is still TRUE although menuId is unchanged and the own menu is off: one item from
    // either source is enough for a menu.
    ASSERT_TRUE(c->GetContextMenu(providerOnly, QPoint(1, 1)));
    EXPECT_EQ(commandIds(providerOnly), (QList<UINT>{42001}));

    // A standard command the provider does not allow is taken out.
    provider->allowStandard = false;
    // Works on the menu filled earlier, which still holds 101. The fake gives the same answer for
    // any command id, so this checks the removal of item 101, not which standard command was asked
    // about.
    EXPECT_TRUE(c->MaybeRemoveItem(&own, 57634, 101));
    EXPECT_EQ(commandIds(own), (QList<UINT>{100, 42001}));

    QString tip;
    EXPECT_TRUE(c->GetMessageString(42001, tip));
    EXPECT_EQ(tip, QStringLiteral("Adds the table to the report"));

    // Revoking a provider that isn't the registered one fails and leaves the registration in
    // place, which is why the next call can still succeed.
    EXPECT_EQ(TevUtil::TevRevokeContextMenu(second->unknown(), static_cast<IDispatch*>(c.get())),
              E_INVALIDARG);
    EXPECT_EQ(TevUtil::TevRevokeContextMenu(provider->unknown(), static_cast<IDispatch*>(c.get())), S_OK);
    QMenu none;
    // With the provider revoked and no own menu, neither source has items, and FALSE tells the
    // caller that there is nothing to show.
    c->menuId = 0;
    EXPECT_FALSE(c->GetContextMenu(none, QPoint(1, 1)));
}

TEST_F(ContextMenuTest, TextsComeFromTheLanguageOfTheHost)
{
    // The library is registered under primary language 7, the low ten bits of a locale id: 0x0407
    // & 0x3FF = 7.
    ASSERT_TRUE(
        TevUtil::AddLanguageDLL(Testing::CLSID_TestControl, 7,
                                Testing::buildLibDir() + QStringLiteral("/libOrvexaTestLanguageDE.so")));
    auto c = makeControl();
    c->menuId = 7;
    QMenu before;
    ASSERT_TRUE(c->GetContextMenu(before, QPoint(1, 1)));
    EXPECT_EQ(before.actions().first()->text(), QStringLiteral("Reset"));

    c->OnSetClientSite(0x0407); // German
    ASSERT_NE(c->languageLibrary(), nullptr);
    QMenu german;
    // The same menuId is filled into a new QMenu, because texts are looked up while a menu is
    // being filled; the menu made before the switch isn't used to judge the new language.
    ASSERT_TRUE(c->GetContextMenu(german, QPoint(1, 1)));
    EXPECT_EQ(german.actions().first()->text(), QStringLiteral("Spektrum"));
    QString text;
    EXPECT_TRUE(c->GetMessageString(101, text));
    EXPECT_EQ(text, QStringLiteral("Wellenlänge"));
}

TEST_F(ContextMenuTest, ASitedControlTakesTheLanguageOfTheThreadLocale)
{
    ASSERT_TRUE(
        TevUtil::AddLanguageDLL(Testing::CLSID_TestControl, 7,
                                Testing::buildLibDir() + QStringLiteral("/libOrvexaTestLanguageDE.so")));
    // The locale belongs to the whole thread, so it is saved here and put back for the tests that
    // follow.
    const LCID before = Platform::Locale::threadLocale();
    ASSERT_TRUE(Platform::Locale::setThreadLocale(0x0407));
    auto c = makeControl();
    {
        QWidget host;
        TevOcx::SiteControl(&host, c.get());
        EXPECT_EQ(c->parentWidget(), &host);
        EXPECT_EQ(host.focusProxy(), c.get());
        c->setParent(nullptr); // the control object outlives its host window
    }
    // Only EXPECT checks stand between the change and this line: a failed ASSERT would return from
    // the test and leave the changed locale behind. The checks after it also show that the control
    // keeps its language once the thread's locale is back.
    Platform::Locale::setThreadLocale(before);
    ASSERT_NE(c->languageLibrary(), nullptr);
    QString text;
    EXPECT_TRUE(c->GetMessageString(101, text));
    EXPECT_EQ(text, QStringLiteral("Wellenlänge"));
}

TEST_F(ContextMenuTest, MenuKeyShowsTheMenuAtTheControlsCorner)
{
    QWidget window;
    window.setGeometry(120, 80, 400, 300);
    auto c = makeControl();
    c->setParent(&window);
    c->move(30, 40);
    window.show();
    auto provider = Platform::Com::makeObject<FakeMenuProvider>();
    // Starts disabled so that the check below can tell the provider's command state from an
    // action's default, which is enabled.
    provider->enabled = FALSE;
    ASSERT_EQ(c->RegisterContextMenu(provider.get()), S_OK);

    // Neither an own menu nor a provider's items: nothing is shown.
    {
        auto bare = makeControl();
        bare->setParent(&window);
        bare->show();
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(3, 3), bare->mapToGlobal(QPoint(3, 3)));
        QApplication::sendEvent(bare.get(), &key);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }

    // The event carries the point (10, 10), but for the keyboard the menu is expected at the
    // control's own (0, 0), so the two positions must differ.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(10, 10), c->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(c.get(), &key);
    // The menu is found after sendEvent has returned, so the control has to show it without
    // waiting for it to close; a blocking menu would stop the test here.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->pos(), c->mapToGlobal(QPoint(0, 0)));
    ASSERT_EQ(commandIds(*menu), (QList<UINT>{42001}));
    QAction* item = menu->actions().first();
    EXPECT_FALSE(item->isEnabled()); // the provider's command state
    EXPECT_EQ(item->statusTip(), QStringLiteral("Adds the table to the report"));
    // QAction::trigger() does nothing on a disabled action, so the item is enabled by hand to let
    // the command reach the provider's InvokeCommand.
    item->setEnabled(true);
    item->trigger();
    EXPECT_EQ(provider->invoked, (std::vector<UINT>{42001}));
    menu->close();
    ASSERT_EQ(c->RevokeContextMenu(provider.get()), S_OK);
    c->setParent(nullptr);
}

} // namespace
} // namespace TevOcxTests
