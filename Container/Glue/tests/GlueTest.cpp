/*
 * Checks the glue's free functions against fake services that record calls and count references. A
 * test passes a set of services to TEVRegisterContainerServices, directly or through
 * ScopedContainerServices, then calls the getters; a service left out of the set is asked of the
 * container. The registration outlives the test body, so the fixture revokes it to keep one test's
 * services out of the next. Reference counts are the main evidence: a fake starts with the test's
 * own reference, and each further holder adds one.
 */
#include "Container/Glue/GlueServices.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

using namespace Testing;

namespace {

// Takes over the reference that a getter handed out.
template <class T> ComPtr<T> adopt(T* p)
{
    // attach adds no reference, so the one that the getter added is released when the ComPtr ends.
    // That keeps the sums exact: ours, the glue's and this one make 3, and 2 after the block.
    return ComPtr<T>::attach(p);
}

class GlueTest : public TempEnvTest {
protected:
    void TearDown() override
    {
        // Comes before the base class takes the environment down. A test's own pointers are gone
        // by now, so the glue may hold the last reference to a fake. Tests that revoke on their
        // own get here with nothing registered, so a repeated revoke has to be harmless.
        TEVRevokeContainerServices();
        TempEnvTest::TearDown();
    }
};

TEST_F(GlueTest, EveryAccessorIsEmptyBeforeRegistration)
{
    EXPECT_EQ(TEVGetContainer(), nullptr);
    EXPECT_EQ(TEVGetMenuHandler(), nullptr);
    EXPECT_EQ(TEVGetUndoManager(), nullptr);
    EXPECT_EQ(TEVGetProgressMeter(), nullptr);
    EXPECT_EQ(TEVGetReportMaker(), nullptr);
    EXPECT_EQ(TEVGetSecurityStore(), nullptr);
    EXPECT_EQ(TEVGetInstrumentBar(), nullptr);

    // A non-null start value that must not be dereferenced or released: it shows that a failing
    // call still resets the output pointer. The name is the opposite case and is left as it was.
    IUnknown* driver = reinterpret_cast<IUnknown*>(0x1);
    QString name = QStringLiteral("untouched");
    EXPECT_EQ(TEVGetCurrentInstrument(driver, name), TEV_E_NO_INSTRUMENT);
    EXPECT_EQ(driver, nullptr);
    EXPECT_EQ(name, QStringLiteral("untouched"));
    DWORD cookie = 0;
    EXPECT_EQ(TEVLockInstrument(QStringLiteral("UV-1"), cookie), TEV_E_NO_INSTRUMENT);

    QString user, company;
    EXPECT_FALSE(TEVGetRegisteredUserInfo(user, company));
    EXPECT_FALSE(TEVModuleGetRegKey(GUID_TEVContainer).isOpen());
    QWidget* page = nullptr;
    IPrintPresetsPPG* presets = nullptr;
    EXPECT_FALSE(TEVGetPrintPresets(page, presets));
    EXPECT_EQ(page, nullptr);
    EXPECT_EQ(presets, nullptr);
}

TEST_F(GlueTest, GettersHandOutAReferenceOfTheCallersOwn)
{
    auto container = FakeContainer::create();
    auto menu = FakeMenuHandler::create();
    auto undo = FakeUndoManager::create();
    auto meter = FakeProgressMeter::create();
    TEVRegisterContainerServices({container, menu, undo, meter});
    // The glue holds one reference on each service besides ours.
    EXPECT_EQ(container->refCount(), 2u);
    EXPECT_EQ(menu->refCount(), 2u);

    {
        auto c = adopt(TEVGetContainer());
        ASSERT_EQ(c.get(), static_cast<ITEVContainer*>(container.get()));
        EXPECT_EQ(container->refCount(), 3u);
        auto m = adopt(TEVGetMenuHandler());
        EXPECT_EQ(m.get(), static_cast<ITEVContainerMenuHandler*>(menu.get()));
        EXPECT_EQ(menu->refCount(), 3u);
        auto u = adopt(TEVGetUndoManager());
        EXPECT_EQ(u.get(), static_cast<ITEVUndoManager*>(undo.get()));
        EXPECT_EQ(undo->refCount(), 3u);
        auto p = adopt(TEVGetProgressMeter());
        EXPECT_EQ(p.get(), static_cast<ITEVProgressMeter*>(meter.get()));
        EXPECT_EQ(meter->refCount(), 3u);
    }
    // The adopted pointers were released at the brace; a getter that added two references would
    // leave 3 here.
    EXPECT_EQ(container->refCount(), 2u);
    EXPECT_EQ(undo->refCount(), 2u);

    TEVRevokeContainerServices();
    EXPECT_EQ(container->refCount(), 1u);
    EXPECT_EQ(menu->refCount(), 1u);
    EXPECT_EQ(undo->refCount(), 1u);
    EXPECT_EQ(meter->refCount(), 1u);
    EXPECT_EQ(TEVGetContainer(), nullptr);
    EXPECT_EQ(TEVGetUndoManager(), nullptr);
}

TEST_F(GlueTest, ServicesNotRegisteredOnTheirOwnComeFromTheContainer)
{
    auto container = FakeContainer::create();
    auto undo = FakeUndoManager::create();
    ScopedContainerServices services(container);
    EXPECT_EQ(TEVGetUndoManager(), nullptr); // the container does not answer it yet

    // The cast selects the interface whose IUnknown goes into the fake's table. The entry holds a
    // reference, which makes 2 before the getter runs.
    container->answerInterface(ITEVUndoManager::iid,
                               ComPtr<IUnknown>(static_cast<ITEVUndoManager*>(undo.get())));
    // Nothing was registered again in between, so the getter has to ask the container at the time
    // of the call and may not remember the earlier null.
    auto u = adopt(TEVGetUndoManager());
    EXPECT_EQ(u.get(), static_cast<ITEVUndoManager*>(undo.get()));
    EXPECT_EQ(undo->refCount(), 3u); // ours, the container's table, the caller's
    EXPECT_EQ(TEVGetMenuHandler(), nullptr);
    EXPECT_EQ(TEVGetProgressMeter(), nullptr);
}

TEST_F(GlueTest, ReportMakerSecurityStoreAndInstrumentBarComeThroughTheContainer)
{
    auto container = FakeContainer::create();
    ScopedContainerServices services(container);
    EXPECT_EQ(TEVGetInstrumentBar(), nullptr);
    EXPECT_EQ(TEVGetSecurityStore(), nullptr);
    EXPECT_EQ(TEVGetReportMaker(), nullptr);

    auto bar = FakeInstrumentBar::create();
    container->instrumentBar = bar;
    // Ours and the container's. The glue keeps none of its own on the bar, so the count goes to 3
    // while b lives and back to 2.
    ASSERT_EQ(bar->refCount(), 2u);
    {
        auto b = adopt(TEVGetInstrumentBar());
        EXPECT_EQ(b.get(), static_cast<ITEVInstrumentBar*>(bar.get()));
        EXPECT_EQ(bar->refCount(), 3u);
    }
    EXPECT_EQ(bar->refCount(), 2u);
}

// The Glue functions return a ComPtr, so unlike the TEVGet functions they need no adopt and leave
// the caller no Release to forget.
TEST_F(GlueTest, HeldGettersCountOneReferenceWhileHeld)
{
    auto container = FakeContainer::create();
    auto menu = FakeMenuHandler::create();
    auto undo = FakeUndoManager::create();
    auto meter = FakeProgressMeter::create();
    auto bar = FakeInstrumentBar::create();
    container->instrumentBar = bar;
    // The bar is already set on the container, but without a registered container the glue has no
    // way to it.
    EXPECT_FALSE(Glue::container());
    EXPECT_FALSE(Glue::instrumentBar());
    TEVRegisterContainerServices({container, menu, undo, meter});
    {
        ComPtr<ITEVContainer> c = Glue::container();
        ComPtr<ITEVContainerMenuHandler> m = Glue::menuHandler();
        ComPtr<ITEVUndoManager> u = Glue::undoManager();
        ComPtr<ITEVProgressMeter> p = Glue::progressMeter();
        ComPtr<ITEVInstrumentBar> b = Glue::instrumentBar();
        EXPECT_EQ(c.get(), static_cast<ITEVContainer*>(container.get()));
        EXPECT_EQ(m.get(), static_cast<ITEVContainerMenuHandler*>(menu.get()));
        EXPECT_EQ(u.get(), static_cast<ITEVUndoManager*>(undo.get()));
        EXPECT_EQ(p.get(), static_cast<ITEVProgressMeter*>(meter.get()));
        EXPECT_EQ(b.get(), static_cast<ITEVInstrumentBar*>(bar.get()));
        EXPECT_EQ(container->refCount(), 3u); // ours, the glue's, c
        EXPECT_EQ(bar->refCount(), 3u);       // ours, the container's, b
        EXPECT_FALSE(Glue::securityStore());
        EXPECT_FALSE(Glue::reportMaker());
    }
    EXPECT_EQ(container->refCount(), 2u);
    EXPECT_EQ(menu->refCount(), 2u);
    EXPECT_EQ(undo->refCount(), 2u);
    EXPECT_EQ(meter->refCount(), 2u);
    EXPECT_EQ(bar->refCount(), 2u);

    auto driver = FakeDriver::create();
    bar->addInstrument(QStringLiteral("UV-1"), ComPtr<IUnknown>(static_cast<ISpectroInstrument*>(driver.get())),
                       QStringLiteral("RX-610"), {}, {});
    {
        ComPtr<IUnknown> d;
        QString name;
        // This overload fills a ComPtr. The count of 3 below shows that the reference meant for
        // the caller is taken over and not doubled.
        ASSERT_EQ(TEVGetCurrentInstrument(d, name), S_OK);
        // The two casts name the IUnknown under ISpectroInstrument, the same pointer that
        // addInstrument was given; an object with several interfaces can have other IUnknown
        // addresses.
        EXPECT_EQ(d.get(), static_cast<IUnknown*>(static_cast<ISpectroInstrument*>(driver.get())));
        EXPECT_EQ(driver->refCount(), 3u); // ours, the bar's, d
    }
    EXPECT_EQ(driver->refCount(), 2u);
}

TEST_F(GlueTest, CurrentInstrumentAndLocksPassTheBarsResultsThrough)
{
    auto container = FakeContainer::create();
    auto bar = FakeInstrumentBar::create();
    auto driver = FakeDriver::create();
    bar->addInstrument(QStringLiteral("UV-1"), ComPtr<IUnknown>(static_cast<ISpectroInstrument*>(driver.get())), QStringLiteral("RX-610"),
                       {QStringLiteral("Main unit"), QStringLiteral("Lamp")},
                       {QStringLiteral("A123"), QStringLiteral("L9")});
    container->instrumentBar = bar;
    ScopedContainerServices services(container);

    IUnknown* d = nullptr;
    QString name;
    ASSERT_EQ(TEVGetCurrentInstrument(d, name), S_OK);
    EXPECT_EQ(d, static_cast<IUnknown*>(static_cast<ISpectroInstrument*>(driver.get())));
    EXPECT_EQ(name, QStringLiteral("UV-1"));
    EXPECT_EQ(driver->refCount(), 3u); // ours, the bar's, the caller's
    d->Release();

    DWORD cookie = 0;
    // Locked as uv-1 although the bar lists UV-1: names match without regard to case, so the
    // second attempt below meets the same lock.
    ASSERT_EQ(TEVLockInstrument(QStringLiteral("uv-1"), cookie), S_OK);
    EXPECT_NE(cookie, 0u);
    DWORD second = 0;
    EXPECT_EQ(TEVLockInstrument(QStringLiteral("UV-1"), second), TEV_E_INSTRUMENT_LOCKED);
    // d still has the address released above, so the null check proves that a refused call clears
    // it. Being the current instrument does not help a caller who gives no cookie.
    EXPECT_EQ(TEVGetCurrentInstrument(d, name), TEV_E_INSTRUMENT_LOCKED);
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(TEVGetCurrentInstrumentWithLock(cookie + 1, d, name), TEV_E_WRONG_COOKIE);
    ASSERT_EQ(TEVGetCurrentInstrumentWithLock(cookie, d, name), S_OK);
    ASSERT_NE(d, nullptr);
    d->Release();

    // The failing calls come first and must leave the lock alone, or the valid unlock would not
    // give S_OK. An unknown name is reported as such even with a valid cookie, and a cookie works
    // for one unlock: the repeat finds nothing locked.
    EXPECT_EQ(TEVUnlockInstrument(QStringLiteral("UV-1"), cookie + 1), TEV_E_WRONG_COOKIE);
    EXPECT_EQ(TEVUnlockInstrument(QStringLiteral("UV-2"), cookie), TEV_E_NO_INSTRUMENT);
    EXPECT_EQ(TEVUnlockInstrument(QStringLiteral("UV-1"), cookie), S_OK);
    EXPECT_EQ(TEVUnlockInstrument(QStringLiteral("UV-1"), cookie), TEV_E_INSTRUMENT_NOT_LOCKED);
    // Ours and the bar's: neither the lock nor the refused calls left a reference on the driver.
    EXPECT_EQ(driver->refCount(), 2u);

    QString type;
    QStringList labels, numbers;
    ASSERT_EQ(TEVGetInstrumentUserInfo(QStringLiteral("UV-1"), type, labels, numbers), S_OK);
    EXPECT_EQ(type, QStringLiteral("RX-610"));
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Main unit"), QStringLiteral("Lamp")}));
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("A123"), QStringLiteral("L9")}));
    EXPECT_EQ(TEVGetInstrumentUserInfo(QStringLiteral("nope"), type, labels, numbers), TEV_E_NO_INSTRUMENT);
}

// A control that receives the undo manager as the control base does: no reference kept.
class UndoClient : public Platform::Com::ComObject<ITEVUndoManagerClient> {
public:
    // The pointer is borrowed and good while the test's undo variable lives. Adding no reference
    // here lets the test count what the glue itself leaves behind.
    HRESULT InitUndoRedo(IUnknown* manager, UINT ownerId) override
    {
        m_manager = manager;
        m_ownerId = ownerId;
        return S_OK;
    }
    IUnknown* m_manager = nullptr;
    UINT m_ownerId = 0;
};

TEST_F(GlueTest, EnableUndoRedoGivesEachClientTheManagerAndAnOwnerIdOfItsOwn)
{
    auto container = FakeContainer::create();
    auto undo = FakeUndoManager::create();
    TEVRegisterContainerServices({container, {}, undo, {}});
    auto first = ComPtr<UndoClient>(new UndoClient);
    auto second = ComPtr<UndoClient>(new UndoClient);

    EXPECT_TRUE(TEVEnableUndoRedo(static_cast<ITEVUndoManagerClient*>(first.get())));
    EXPECT_TRUE(TEVEnableUndoRedo(static_cast<ITEVUndoManagerClient*>(second.get())));
    EXPECT_EQ(first->m_manager, static_cast<ITEVUndoManager*>(undo.get()));
    // 0 is the start value of m_ownerId, so a nonzero id shows that one was assigned.
    EXPECT_NE(first->m_ownerId, 0u);
    EXPECT_NE(first->m_ownerId, second->m_ownerId);
    EXPECT_EQ(undo->refCount(), 2u); // nothing left behind by the glue

    // An object that is no undo client, or a process without a manager, gets nothing.
    EXPECT_FALSE(TEVEnableUndoRedo(static_cast<ITEVContainer*>(container.get())));
    EXPECT_FALSE(TEVEnableUndoRedo(nullptr));
    // A second registration replaces the whole set. The undo manager is gone from it and the
    // container does not answer for one either, so a client accepted before is now refused.
    TEVRegisterContainerServices({container, {}, {}, {}});
    EXPECT_FALSE(TEVEnableUndoRedo(static_cast<ITEVUndoManagerClient*>(first.get())));
}

TEST_F(GlueTest, ContainerPathIsTheHomeFolderWithATrailingSeparator)
{
    EXPECT_EQ(TEVGetContainerPath(), env().homeDir() + QLatin1Char('/'));
    // A separator already present in the variable must not be doubled: the path ends in one slash,
    // not two.
    qputenv("ORVEXA_HOME", (env().homeDir() + QLatin1Char('/')).toLocal8Bit());
    EXPECT_EQ(TEVGetContainerPath(), env().homeDir() + QLatin1Char('/'));
    qunsetenv("ORVEXA_HOME");
    EXPECT_EQ(TEVGetContainerPath(), QDir::homePath() + QStringLiteral("/.local/share/orvexa/"));
}

TEST_F(GlueTest, RegisteredUserInfoComesFromTheContainer)
{
    auto container = FakeContainer::create();
    ScopedContainerServices services(container);
    // Non-empty start values, so that the empty company below shows that y was overwritten.
    QString name = QStringLiteral("x"), company = QStringLiteral("y");
    EXPECT_FALSE(TEVGetRegisteredUserInfo(name, company));

    container->registeredName = QStringLiteral("Ada Lovelace");
    // A name alone is enough for success.
    EXPECT_TRUE(TEVGetRegisteredUserInfo(name, company));
    EXPECT_EQ(name, QStringLiteral("Ada Lovelace"));
    EXPECT_TRUE(company.isEmpty());

    container->registeredCompany = QStringLiteral("Analytical Engines");
    EXPECT_TRUE(TEVGetRegisteredUserInfo(name, company));
    EXPECT_EQ(company, QStringLiteral("Analytical Engines"));
}

// The print-presets extension: makes a page and its interface.
class PrintPresetsPage : public Platform::Com::ComObject<IPrintPresetsPPG> {
public:
    HRESULT AddItems(const QPixmap*, const QStringList&, const QStringList&) override { return S_OK; }
    HRESULT SetModule(const CLSID*) override { return S_OK; }
};

class PrintPresets : public Platform::Com::ComObject<IPrintPresets> {
public:
    bool makePage = true;
    // The interface is made even when makePage is false, which lets the test produce a half
    // result. detach passes the reference on to the caller, who has to release it.
    HRESULT CreatePage(QWidget** page, IPrintPresetsPPG** presets) override
    {
        *page = makePage ? new QWidget : nullptr;
        *presets = ComPtr<IPrintPresetsPPG>(new PrintPresetsPage).detach();
        // S_FALSE counts as success in COM, so a caller that compared with S_OK would drop a good
        // page.
        return S_FALSE; // no report generator: the page is made all the same
    }
    BOOL GetReportPath(const CLSID*, const QString&, QString*) override { return TRUE; }
};

TEST_F(GlueTest, PrintPresetsComeFromThePrintPresetsExtension)
{
    auto container = FakeContainer::create();
    ScopedContainerServices services(container);
    QWidget* page = nullptr;
    IPrintPresetsPPG* presets = nullptr;
    EXPECT_FALSE(TEVGetPrintPresets(page, presets)); // no extensions loaded

    auto extension = ComPtr<PrintPresets>(new PrintPresets);
    container->addExtension(CLSID_PrintPresets,
                            ComPtr<IUnknown>(static_cast<IPrintPresets*>(extension.get())));
    ASSERT_TRUE(TEVGetPrintPresets(page, presets));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(presets, nullptr);
    EXPECT_EQ(presets->SetModule(&GUID_TEVContainer), S_OK);
    // Both results belong to the caller: the interface through its reference, the widget outright,
    // since it was made without a parent.
    presets->Release();
    delete page;

    extension->makePage = false;
    // page and presets still have their old addresses. CreatePage now gives an interface but no
    // page; the call must treat that as failure and clear both outputs.
    EXPECT_FALSE(TEVGetPrintPresets(page, presets));
    EXPECT_EQ(page, nullptr);
    EXPECT_EQ(presets, nullptr);
}

TEST_F(GlueTest, RecentFilesReachTheRegisteredListAndNothingWithoutOne)
{
    TEVAddToRecentFileList(QStringLiteral("/data/lost.spc")); // no container: nothing happens
    {
        // No call passes the list to the glue, so constructing the recorder is what registers it.
        RecordingRecentFileList list;
        TEVAddToRecentFileList(QStringLiteral("/data/a.spc"));
        TEVAddToRecentFileList(QStringLiteral("/data/b.spc"));
        EXPECT_EQ(list.paths, (QStringList{QStringLiteral("/data/a.spc"), QStringLiteral("/data/b.spc")}));
        TEVRevokeContainerServices(); // the container's shut-down forgets the list too
        // The list object is still alive, so a count that stays at 2 shows that the glue has
        // stopped forwarding to it.
        TEVAddToRecentFileList(QStringLiteral("/data/c.spc"));
        EXPECT_EQ(list.paths.size(), 2);
    }
}

} // namespace

namespace {

// The pinned-sheet helpers against the container's sheet: what reaches the sheet, and the
// answer of IsPinnedPropertySheetShown.
TEST_F(GlueTest, PinnedSheetHelpersReachTheContainersSheetAndDoNothingWithoutOne)
{
    auto container = FakeContainer::create();
    auto sheet = RecordingPinnedSheet::create();
    container->answerInterface(IPinnedOlePropertySheet::iid, ComPtr<IUnknown>(sheet->unknown()));
    IUnknown* object = container->unknown();

    struct Case {
        bool registered;
        bool sheetOpen;
        BOOL shown;       // IsPinnedPropertySheetShown
        int hides, shows; // after one Hide and one Show
        size_t calls;     // after one Show and one Update of the properties
    };
    // Hide, Show and the property calls reach the sheet in the second row too: the helpers leave
    // it to the sheet to deal with not being open. TRUE without a container is the helper's own
    // default.
    const Case cases[] = {
        {true, true, TRUE, 1, 1, 2},
        {true, false, FALSE, 1, 1, 2}, // the sheet answers that none is open
        {false, true, TRUE, 0, 0, 0},  // no container: shown, nothing reaches a sheet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.registered ? (c.sheetOpen ? "open sheet" : "no sheet open") : "no container");
        sheet->open = c.sheetOpen;
        // One sheet serves all rows, so its record is cleared first; otherwise the second row
        // would count 4 calls instead of 2.
        sheet->calls.clear();
        sheet->hides = sheet->shows = 0;
        // Destroyed at the end of each pass, which ends the registration, so the third row really
        // runs without a container.
        std::optional<ScopedContainerServices> services;
        if (c.registered)
            services.emplace(ComPtr<ITEVContainer>(container.get()));
        EXPECT_EQ(IsPinnedPropertySheetShown(), c.shown);
        HidePinnedPropertySheet();
        ShowPinnedPropertySheet();
        EXPECT_EQ(sheet->hides, c.hides);
        EXPECT_EQ(sheet->shows, c.shows);
        // The flags are replace and create. The Update below has them the other way round, so a
        // helper that swapped them would be noticed.
        ShowPinnedProperties(object, QStringLiteral("Shown"), TRUE, FALSE);
        UpdatePinnedProperties(object, QStringLiteral("Updated"), FALSE, TRUE);
        // An ASSERT, because the indexing below would run past the end if a call were lacking.
        ASSERT_EQ(sheet->calls.size(), c.calls);
        if (c.calls) {
            EXPECT_FALSE(sheet->calls[0].update);
            EXPECT_EQ(sheet->calls[0].caption, QStringLiteral("Shown"));
            EXPECT_EQ(sheet->calls[0].replace, TRUE);
            EXPECT_EQ(sheet->calls[0].create, FALSE);
            EXPECT_TRUE(sheet->calls[1].update);
            EXPECT_EQ(sheet->calls[1].object, object);
            EXPECT_EQ(sheet->calls[1].caption, QStringLiteral("Updated"));
            EXPECT_EQ(sheet->calls[1].replace, FALSE);
            EXPECT_EQ(sheet->calls[1].create, TRUE);
        }
        EXPECT_EQ(QApplication::overrideCursor(), nullptr); // the wait cursor is gone again
    }
}

} // namespace
