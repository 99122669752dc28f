// The instrument bar extension: loading, access and locks, sinks, report fields, rights, the
// window and its menu, registration, and the rx23x driver on the simulator.
#include "Spectro/Instruments/InstrumentBar/InstrumentBarResources.h"
#include "Spectro/Instruments/InstrumentBar/RemoveInstDlg.h"
#include "Spectro/Instruments/InstrumentBar/tests/InstrumentBarFixture.h"

#include "Platform/Com/Activation.h"
#include "Platform/Profile/Profile.h"
#include "Testing/InstrumentSim/SerialInstrument.h"
#include "Testing/UnwritableRegistry.h"

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

using namespace InstrumentBar;
using namespace InstrumentBarTesting;

namespace {

// Runs the real extension in a main window and checks it through its COM results, its tabs, the
// registry, and journals of what drivers and sinks were told. Instruments to be loaded are written
// as registry keys before makeBar, because the extension reads them while it is set up; a restart
// is Destroy followed by another makeBar on the same registry. Menus and dialogs that block are
// answered by a timer started before the call that opens them. The last two tests swap the driver
// doubles for real driver libraries that talk to a simulated serial instrument.
QStringList driverLines()
{
    return Testing::doubleJournal().filter(QRegularExpression(QStringLiteral("^Driver\\.")));
}

// Null when the tab has no entry or its driver is not the double. The pointer is borrowed: the
// entry keeps the reference, so it must not be used after the instrument is removed.
Testing::FakeDriver* fakeOf(CInstrumentBar& bar, int tab)
{
    INSTRUMENT_DATA* entry = nullptr;
    if (!bar.GetEntry(tab, &entry))
        return nullptr;
    return dynamic_cast<Testing::FakeDriver*>(entry->pInstrument.get());
}

// Menu items carry their command id in decimal as the object name, so comparing these lists checks
// the order, the ids and the separators without depending on the texts.
QStringList actionNames(const QMenu& menu)
{
    QStringList out;
    for (const QAction* a : menu.actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return out;
}

// Null when the menu has no such item. The tests use the result unchecked, so ask just for ids the
// menu is known to hold.
QAction* action(const QMenu& menu, UINT id)
{
    return menu.findChild<QAction*>(QString::number(id));
}

class InstrumentBarExtensionTest : public BarTest {
protected:
    // An instrument as the add-instrument wizard leaves it: made under the working key, then named.
    INSTRUMENT_DATA wizardInstrument(const QString& name)
    {
        INSTRUMENT_DATA entry;
        entry.strName = kWizardKeyName;
        // The working key names the double's class, so the entry comes back with a live driver in
        // pInstrument.
        entry.LoadFromKey(addInstrument(kWizardKeyName, fakeProgId()));
        entry.Rename(name);
        return entry;
    }
};

TEST_F(InstrumentBarExtensionTest, LoadShowsEachDriverOnceAndDropsWhatCannotLoad)
{
    addInstrument(QStringLiteral("A"), fakeProgId());
    // A class id in text form does as well as a ProgID in "ComName".
    addInstrument(QStringLiteral("B"), fakeClsid());
    addInstrument(QStringLiteral("C"), {});
    Key sub;
    // A well-formed class id that yields no driver. The subkey makes the difference to C: a key
    // that cannot load is deleted if it is a leaf, but one with something below it stays.
    addInstrument(QStringLiteral("D"), QStringLiteral("{01234567-89AB-CDEF-0123-456789ABCDEF}")).create(QStringLiteral("Settings"), sub);
    // Two levels deep, so removing this leftover takes a delete of the whole tree; deleting a
    // single key would fail on its subkeys.
    addInstrument(kWizardKeyName, fakeProgId()).create(QStringLiteral("Deep\\Deeper"), sub);
    // This name and the next are refused although their class is good. Their keys stay, and the
    // container's output names both.
    addInstrument(QStringLiteral("a/b"), fakeProgId());
    addInstrument(QStringLiteral(".."), fakeProgId());
    // The wizards' keys of a program that runs (another account's) and of one that has ended.
    const pid_t ended = ::fork();
    // The child leaves through _exit, which skips the exit handlers and buffered output it
    // inherited from the test process.
    if (ended == 0)
        ::_exit(0);
    ASSERT_GT(ended, 0);
    // Until it is waited for, an ended child still holds its process id and could pass for
    // running. After this its number belongs to a program that has gone.
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const QString running = QStringLiteral("*New Instrument %1.1*").arg(::getppid());
    addInstrument(running, fakeProgId());
    addInstrument(QStringLiteral("*New Instrument %1.4*").arg(ended), fakeProgId());

    bar = makeBar();
    EXPECT_EQ(tabTexts(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    // One creation and one initialisation for each tab, each with its own key. A driver made
    // twice, or made for a refused name, would add lines here.
    EXPECT_EQ(driverLines(), (QStringList{QStringLiteral("Driver.Created"),
                                          QStringLiteral("Driver.InitFromRegistry ") + kManagerPath + QStringLiteral("\\A"),
                                          QStringLiteral("Driver.Created"),
                                          QStringLiteral("Driver.InitFromRegistry ") + kManagerPath + QStringLiteral("\\B")}));
    // C (a leaf) and the ended wizards' keys (an older version's a tree) go; D has a subkey; the
    // refused names and the running wizard's key stay.
    EXPECT_EQ(managerKeys(), (QStringList{running, QStringLiteral(".."), QStringLiteral("A"),
                                          QStringLiteral("a/b"), QStringLiteral("B"), QStringLiteral("D")}));
    EXPECT_TRUE(container->outputText.contains(QStringLiteral("\"a/b\""))) << container->outputText.toStdString();
    EXPECT_TRUE(container->outputText.contains(QStringLiteral("\"..\""))) << container->outputText.toStdString();
    // No active instrument is stored yet, so the first tab becomes the current one.
    EXPECT_EQ(currentName(bar.get()), QStringLiteral("A"));
}

TEST_F(InstrumentBarExtensionTest, AccessFollowsTheLockAndTheCookies)
{
    addInstrument(QStringLiteral("UV-1"), fakeProgId());
    addInstrument(QStringLiteral("UV-2"), fakeProgId());
    bar = makeBar();
    ITEVInstrumentBar* b = bar.get();
    DWORD cookie = 0, refused = 0, next = 0;
    ComPtr<IUnknown> got;
    // The steps run in order on one bar and each builds on the state before it. The lambdas
    // capture by reference, so "cookie + 1" is worked out when its step runs, after the first step
    // has filled the cookie. While an instrument is locked the plain getters refuse even the
    // holder, who has to pass the cookie; the master cookie works in both states, and a cookie is
    // worthless once its lock is gone.
    const struct {
        const char* step;
        std::function<HRESULT()> call;
        HRESULT expected;
    } steps[] = {
        {"lock", [&] { return b->LockInstrument("UV-1", &cookie); }, S_OK},
        {"second lock, other case", [&] { return b->LockInstrument("uv-1", &refused); }, TEV_E_INSTRUMENT_LOCKED},
        {"unlock with cookie + 1", [&] { return b->UnlockInstrument("UV-1", cookie + 1); }, TEV_E_WRONG_COOKIE},
        {"current, holder too", [&] { return b->GetCurrentInstrument(got.put(), nullptr, 0); }, TEV_E_INSTRUMENT_LOCKED},
        {"by name, holder too", [&] { return b->GetInstrument("Uv-1", got.put()); }, TEV_E_INSTRUMENT_LOCKED},
        {"holder's cookie", [&] { return b->GetCurrentInstrumentWithLock(cookie, got.put(), nullptr, 0); }, S_OK},
        {"master cookie, locked", [&] { return b->GetCurrentInstrumentWithLock(TEV_MASTER_COOKIE, got.put(), nullptr, 0); }, S_OK},
        {"other cookie, locked", [&] { return b->GetCurrentInstrumentWithLock(cookie + 1, got.put(), nullptr, 0); }, TEV_E_WRONG_COOKIE},
        {"the other instrument", [&] { return b->GetInstrument("UV-2", got.put()); }, S_OK},
        {"unlock", [&] { return b->UnlockInstrument("UV-1", cookie); }, S_OK},
        {"unlock again", [&] { return b->UnlockInstrument("UV-1", cookie); }, TEV_E_INSTRUMENT_NOT_LOCKED},
        {"old cookie, unlocked", [&] { return b->GetCurrentInstrumentWithLock(cookie, got.put(), nullptr, 0); }, TEV_E_WRONG_COOKIE},
        {"master cookie, unlocked", [&] { return b->GetCurrentInstrumentWithLock(TEV_MASTER_COOKIE, got.put(), nullptr, 0); }, S_OK},
        {"current, unlocked", [&] { return b->GetCurrentInstrument(got.put(), nullptr, 0); }, S_OK},
        {"unknown lock", [&] { return b->LockInstrument("UV-9", &refused); }, TEV_E_NO_INSTRUMENT},
        {"unknown unlock", [&] { return b->UnlockInstrument("UV-9", 1); }, TEV_E_NO_INSTRUMENT},
        {"unknown get", [&] { return b->GetInstrument("UV-9", got.put()); }, TEV_E_NO_INSTRUMENT},
        {"next lock", [&] { return b->LockInstrument("UV-2", &next); }, S_OK},
    };
    // EXPECT lets the later steps run after a mismatch, and the step's name tells which one it
    // was.
    for (const auto& s : steps)
        EXPECT_EQ(s.call(), s.expected) << s.step;
    EXPECT_EQ(cookie, 1u);
    // A refused lock leaves the caller's cookie as it was.
    EXPECT_EQ(refused, 0u);
    EXPECT_EQ(next, 2u); // the refused lock used no cookie

    // The name comes cut to the buffer, terminated.
    char name[3] = {'x', 'x', 'x'};
    // Three bytes hold two letters and the terminator, so "UV-1" arrives as "UV". The buffer
    // starts full of x, so a missing terminator would be noticed.
    ASSERT_EQ(b->GetCurrentInstrument(got.put(), name, sizeof name), S_OK);
    EXPECT_STREQ(name, "UV");
    ComPtr<ISpectroInstrument> driver = got.as<ISpectroInstrument>();
    EXPECT_TRUE(driver);

    // Without instruments there is no current one.
    bar->Destroy(0);
    bar.reset();
    // The keys go between two bars, as instruments are read when a bar is set up.
    Key::localMachine().deleteTree(kManagerPath);
    bar = makeBar();
    // An empty bar reports that there is no instrument, even to the master cookie, rather than a
    // lock or cookie error.
    EXPECT_EQ(bar->GetCurrentInstrument(got.put(), nullptr, 0), TEV_E_NO_INSTRUMENT);
    EXPECT_EQ(bar->GetCurrentInstrumentWithLock(TEV_MASTER_COOKIE, got.put(), nullptr, 0), TEV_E_NO_INSTRUMENT);
}

TEST_F(InstrumentBarExtensionTest, TheActiveInstrumentIsKeptAcrossRestarts)
{
    for (const char* n : {"A", "B", "C"})
        addInstrument(QString::fromLatin1(n), fakeProgId());
    Key ext;
    Key::localMachine().create(kExtensionPath, ext);
    bar = makeBar();
    // Names are matched without regard to case, but what gets stored below is the instrument's own
    // spelling, "B".
    ASSERT_EQ(bar->SelectInstrument("b"), S_OK);
    // The active name is written by Destroy, so the registry is read after it and not after the
    // selection.
    bar->Destroy(0);
    EXPECT_EQ(ext.stringValue(QStringLiteral("ActiveInstrument")), QStringLiteral("B"));
    bar = makeBar();
    EXPECT_EQ(currentName(bar.get()), QStringLiteral("B"));
    bar->Destroy(0);

    // This has to follow the Destroy above, which would otherwise write "B" over it. A stored name
    // that no longer exists falls back to the first tab.
    ext.setString(QStringLiteral("ActiveInstrument"), QStringLiteral("Gone"));
    bar = makeBar();
    EXPECT_EQ(currentName(bar.get()), QStringLiteral("A"));
    bar->Destroy(0);

    // Without a current instrument nothing is written.
    Key::localMachine().deleteTree(kManagerPath);
    // Removed beforehand, so any value found at the end was written by the bar without
    // instruments.
    ext.deleteValue(QStringLiteral("ActiveInstrument"));
    bar = makeBar();
    bar->Destroy(0);
    EXPECT_TRUE(ext.valueNames().isEmpty());
}

TEST_F(InstrumentBarExtensionTest, SinksMayVetoAChangeAndHearOfChangesAndUnlocks)
{
    addInstrument(QStringLiteral("A"), fakeProgId());
    addInstrument(QStringLiteral("B"), fakeProgId());
    bar = makeBar();
    // The clicks below aim at tab rectangles, which need a window that is shown and laid out.
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    // One journal for all the sinks, so it shows the order between them as well as what each one
    // heard.
    QStringList journal;
    auto s1 = RecordingSink::create(&journal, QStringLiteral("s1"));
    auto s2 = RecordingSink::create(&journal, QStringLiteral("s2"));
    auto s3 = RecordingSink::create(&journal, QStringLiteral("s3"));
    // Starting at 9 shows that the first cookie, 0, was really written. Cookies are slot numbers
    // counted from 0, so 0 is a valid one.
    DWORD c1 = 9, c2 = 9, c3 = 9;
    bar->Advise(s1.get(), &c1);
    bar->Advise(s2.get(), &c2);
    bar->Advise(s3.get(), &c3);
    EXPECT_EQ((std::vector<DWORD>{c1, c2, c3}), (std::vector<DWORD>{0, 1, 2}));

    // One refusal vetoes; every sink is still asked.
    s2->answer = S_FALSE;
    const QStringList asked{QStringLiteral("s1 CanChange"), QStringLiteral("s2 CanChange"), QStringLiteral("s3 CanChange")};
    EXPECT_EQ(bar->SelectInstrument("B"), E_FAIL);
    EXPECT_EQ(journal, asked);
    journal.clear();
    // The tab control could move by itself on a click. After a veto its highlighted tab and the
    // bar's current instrument must both still be the first one.
    QTest::mouseClick(tabs(), Qt::LeftButton, {}, tabs()->tabRect(1).center());
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_EQ(currentName(bar.get()), QStringLiteral("A"));
    EXPECT_EQ(journal, asked);
    journal.clear();
    tabs()->setFocus();
    // The arrow key is a third way to change the tab, after the call and the click, and has to
    // pass through the same question.
    QTest::keyClick(tabs(), Qt::Key_Right);
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_EQ(journal, asked);

    // Reselecting the current instrument still asks and tells.
    s2->answer = S_OK;
    journal.clear();
    // No shortcut for the instrument that is already current: the sinks are asked and told as for
    // a real change.
    EXPECT_EQ(bar->SelectInstrument("a"), S_OK);
    const QStringList changed{QStringLiteral("s1 Changed"), QStringLiteral("s2 Changed"), QStringLiteral("s3 Changed")};
    EXPECT_EQ(journal, asked + changed);
    journal.clear();
    QTest::mouseClick(tabs(), Qt::LeftButton, {}, tabs()->tabRect(1).center());
    EXPECT_EQ(currentName(bar.get()), QStringLiteral("B"));
    EXPECT_EQ(journal, asked + changed);

    // A lock says nothing; an unlock tells.
    journal.clear();
    DWORD cookie = 0;
    ASSERT_EQ(bar->LockInstrument("B", &cookie), S_OK);
    EXPECT_TRUE(journal.isEmpty());
    ASSERT_EQ(bar->UnlockInstrument("B", cookie), S_OK);
    EXPECT_EQ(journal, (QStringList{QStringLiteral("s1 Updated"), QStringLiteral("s2 Updated"), QStringLiteral("s3 Updated")}));

    // A freed slot is reused.
    EXPECT_EQ(bar->Unadvise(c2), S_OK);
    // Giving back a cookie that was not handed out is harmless and reports success.
    EXPECT_EQ(bar->Unadvise(77), S_OK);
    auto s4 = RecordingSink::create(&journal, QStringLiteral("s4"));
    DWORD c4 = 9;
    bar->Advise(s4.get(), &c4);
    // The lowest free slot is taken, here the one s2 left, so a cookie may come back for another
    // sink after Unadvise.
    EXPECT_EQ(c4, 1u);
    journal.clear();
    bar->SelectInstrument("A");
    // Sinks are called in slot order, not in the order they joined: s4 sits in slot 1 and is told
    // before s3.
    EXPECT_EQ(journal.filter(QStringLiteral("Changed")),
              (QStringList{QStringLiteral("s1 Changed"), QStringLiteral("s4 Changed"), QStringLiteral("s3 Changed")}));
}

TEST_F(InstrumentBarExtensionTest, TheReportGeneratorGetsTheGroupAndTheActiveInstrumentsFields)
{
    // The double reads its script from the registry, so its name is set before the bar creates the
    // driver.
    Testing::scriptKey(Testing::FakeDriver::clsid).setString(QStringLiteral("Name"), QStringLiteral("RX-999"));
    Key serials;
    addInstrument(QStringLiteral("UV-1"), fakeProgId()).create(QStringLiteral("serial_nos"), serials);
    // Written in an order that is not alphabetical; the report text and the label list below must
    // both keep it.
    serials.setString(QStringLiteral("Lamp"), QStringLiteral("L-7"));
    serials.setString(QStringLiteral("Instrument"), QStringLiteral("1234"));
    bar = makeBar();

    ASSERT_EQ(reportMaker->clients.size(), 1u);
    EXPECT_EQ(reportMaker->clients[0].clsid, CLSID_InstrumentBar);
    EXPECT_EQ(reportMaker->clients[0].group, QStringLiteral("Instrument Group"));
    EXPECT_EQ(reportMaker->clients[0].menuText, QStringLiteral("&Instrument Bar"));
    ASSERT_EQ(reportMaker->textGroups.size(), 1u);
    EXPECT_EQ(reportMaker->textGroups[0].clsid, CLSID_InstrumentBar);
    EXPECT_EQ(reportMaker->textGroups[0].title, QStringLiteral("Active Instrument Information"));
    EXPECT_EQ(reportMaker->textGroups[0].fields, (QStringList{QStringLiteral("Instrument Name"), QStringLiteral("Instrument Type"),
                                                              QStringLiteral("Serial No.")}));

    // Reached by a query from the bar's main interface, so this also checks that the extension
    // offers the report client interface.
    ComPtr<ITEVReportMakerClient> client = ComPtr<ITEVInstrumentBar>(bar.get()).as<ITEVReportMakerClient>();
    ASSERT_TRUE(client);
    const std::pair<const char*, QString> fields[] = {
        {"Instrument Name", QStringLiteral("UV-1")},
        {"Instrument Type", QStringLiteral("RX-999")},
        {"Serial No.", QStringLiteral("Lamp\tL-7\nInstrument\t1234\n")},
        {"Operator", QString()},
    };
    for (const auto& [field, expected] : fields) {
        // The old text shows that the field is really overwritten. The unknown "Operator" also
        // succeeds, with an empty text instead of an error.
        QString text = QStringLiteral("old");
        EXPECT_EQ(client->GetFieldText(0, field, &text), S_OK);
        EXPECT_EQ(text, expected) << field;
    }

    char type[25] = {};
    VARIANT numbers;
    VariantInit(&numbers);
    ASSERT_EQ(bar->GetInstrumentInfo("uv-1", type, sizeof type, &numbers), S_OK);
    EXPECT_STREQ(type, "RX-999");
    QString model;
    QStringList labels, values;
    // TEVGetInstrumentUserInfo is given a name but no bar and finds the bar through the container,
    // so the fake one must hold it during the call. The reference is dropped again below.
    container->instrumentBar = ComPtr<ITEVInstrumentBar>(bar.get());
    ASSERT_EQ(TEVGetInstrumentUserInfo(QStringLiteral("UV-1"), model, labels, values), S_OK);
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Lamp"), QStringLiteral("Instrument")}));
    EXPECT_EQ(values, (QStringList{QStringLiteral("L-7"), QStringLiteral("1234")}));
    EXPECT_EQ(model, QStringLiteral("RX-999"));
    container->instrumentBar.reset();
    VariantClear(&numbers);

    // A variant with a known content, to show that a failed call leaves the caller's value alone:
    // type and 42 must survive an unknown name.
    VARIANT untouched;
    untouched.vt = VT_I4;
    untouched.lVal = 42;
    EXPECT_EQ(bar->GetInstrumentInfo("Nope", type, sizeof type, &untouched), TEV_E_NO_INSTRUMENT);
    EXPECT_EQ(untouched.vt, VT_I4);
    EXPECT_EQ(untouched.lVal, 42);
}

TEST_F(InstrumentBarExtensionTest, RightsTokensNameAndViewMenu)
{
    bar = makeBar(false);
    SECURITY_TOKEN* tokens = nullptr;
    LONG count = 0;
    // This and the other security calls return 1 for success and 0 for failure, unlike the HRESULT
    // methods. The array belongs to the caller, who frees it with CoTaskMemFree.
    ASSERT_EQ(bar->GetRights(&tokens, &count), 1);
    ASSERT_EQ(count, 3);
    const char* names[] = {"Add Instrument", "Remove Instrument", "Configure Instrument"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(tokens[i].szName, names[i]);
        // A right's id equals its index, which is why tokens[2] and IsTokenEnabled(2) mean the
        // same right below.
        EXPECT_EQ(tokens[i].dwRightID, DWORD(i));
        EXPECT_TRUE(tokens[i].bEnabled);
    }
    tokens[2].bEnabled = FALSE;
    // A wrong count or a null array is refused as a whole. Token 2 is still enabled afterwards, so
    // nothing of the changed array was taken over.
    EXPECT_EQ(bar->SetRights(tokens, 2), 0);
    EXPECT_EQ(bar->SetRights(nullptr, 3), 0);
    EXPECT_EQ(bar->IsTokenEnabled(2), 1);
    EXPECT_EQ(bar->SetRights(tokens, 3), 1);
    EXPECT_EQ(bar->IsTokenEnabled(2), 0);
    EXPECT_EQ(bar->IsTokenEnabled(0), 1);
    // An id past the last right counts as disabled.
    EXPECT_EQ(bar->IsTokenEnabled(3), 0);
    CoTaskMemFree(tokens);

    OLECHAR name[8];
    std::fill(std::begin(name), std::end(name), OLECHAR('x'));
    // The size is in characters and includes the terminator: 8 leaves room for seven letters of
    // the name.
    ASSERT_EQ(bar->GetName(name, 8), 1);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(name)), QStringLiteral("Tessari"));
    OLECHAR full[64];
    ASSERT_EQ(bar->GetName(full, 64), 1);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(full)), QStringLiteral("Tessarin Spectroscopy Instrument Bar"));
    CLSID id = GUID_NULL;
    ASSERT_EQ(bar->GetClassID(&id), 1);
    EXPECT_EQ(id, CLSID_InstrumentBar);

    int items = 0;
    EXPECT_EQ(bar->GetItemCount(&items), S_OK);
    EXPECT_EQ(items, 1);
    EXPECT_EQ(bar->GetItemCount(nullptr), E_INVALIDARG);
    QString text;
    EXPECT_EQ(bar->GetItemText(&text), S_OK);
    EXPECT_EQ(text, QStringLiteral("&Instrument Bar"));
    EXPECT_EQ(bar->IsVisible(nullptr), E_INVALIDARG);
    EXPECT_EQ(bar->Show(TRUE), E_UNEXPECTED); // no window without Create
}

TEST_F(InstrumentBarExtensionTest, WindowShowsTabsIconsLocksAndItsMenu)
{
    // Name and icon letter are scripted before the bar loads its drivers, since the tabs take
    // their tooltips and images from them.
    const Key script = Testing::scriptKey(Testing::FakeDriver::clsid);
    script.setString(QStringLiteral("Name"), QStringLiteral("RX-999"));
    script.setString(QStringLiteral("IconLetter"), QStringLiteral("R"));
    addInstrument(QStringLiteral("Lab UV"), fakeProgId());
    addInstrument(QStringLiteral("Student UV"), fakeProgId());
    bar = makeBar();
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    CInstrumentBar& b = bar->bar();

    EXPECT_EQ(tabTexts(), (QStringList{QStringLiteral("Lab UV"), QStringLiteral("Student UV")}));
    EXPECT_EQ(b.window()->windowTitle(), QStringLiteral("Instrument Bar"));
    EXPECT_EQ(frame->dockWidgetArea(b.window()), Qt::BottomDockWidgetArea);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(tabs()->tabIcon(i).isNull());
        EXPECT_EQ(tabs()->tabToolTip(i), QStringLiteral("RX-999"));
    }
    // Pointing at a tab also shows its tooltip text, the driver's name, in the frame's status bar.
    QTest::mouseMove(tabs(), tabs()->tabRect(1).center());
    EXPECT_EQ(frame->statusBar()->currentMessage(), QStringLiteral("RX-999"));

    // The lock overlay comes with the lock and goes with the unlock.
    const QImage plain = tabs()->tabIcon(1).pixmap(16, 16).toImage();
    DWORD cookie = 0;
    ASSERT_EQ(bar->LockInstrument("Student UV", &cookie), S_OK);
    EXPECT_NE(tabs()->tabIcon(1).pixmap(16, 16).toImage(), plain);
    // For looking at by eye; the result is not checked, so the test does not depend on the picture
    // being saved.
    tabs()->grab().save(QStringLiteral("/tmp/instrument-bar-locked.png"));
    ASSERT_EQ(bar->UnlockInstrument("Student UV", cookie), S_OK);
    EXPECT_EQ(tabs()->tabIcon(1).pixmap(16, 16).toImage(), plain);

    // The tab menu: Configure opens the clicked tab's sheet.
    {
        // The caller owns the menu. Creating it also records tab 1 as the clicked one, which the
        // commands then act on.
        std::unique_ptr<QMenu> menu(b.CreateContextMenu(1, tabs()));
        EXPECT_EQ(actionNames(*menu), (QStringList{QStringLiteral("13204"), QStringLiteral("13205"), QStringLiteral("-"),
                                                   QStringLiteral("43040"), QStringLiteral("43041")}));
        EXPECT_EQ(action(*menu, ID_INSTRUMENT_CONFIGURE)->text(), QStringLiteral("&Configure..."));
        ASSERT_TRUE(action(*menu, ID_INSTRUMENT_CONFIGURE)->isEnabled());
        EXPECT_TRUE(action(*menu, ID_BAR_ALLOW_DOCKING)->isChecked());
        action(*menu, ID_INSTRUMENT_CONFIGURE)->trigger();
        // Tab 0 is current but tab 1 was clicked, so the two counts show that Configure follows
        // the click.
        EXPECT_EQ(fakeOf(b, 1)->configDialogs, 1);
        EXPECT_EQ(fakeOf(b, 0)->configDialogs, 0);
    }
    // Greyed while token 2 is off, or while the current instrument (not the clicked one) is locked.
    SECURITY_TOKEN* tokens = nullptr;
    LONG count = 0;
    bar->GetRights(&tokens, &count);
    tokens[2].bEnabled = FALSE;
    bar->SetRights(tokens, 3);
    {
        std::unique_ptr<QMenu> menu(b.CreateContextMenu(1, tabs()));
        EXPECT_FALSE(action(*menu, ID_INSTRUMENT_CONFIGURE)->isEnabled());
        // Calls the command directly, past the greyed item. The count stays at 1, so the handler
        // checks the right itself and does not rely on the menu.
        b.OnConfigure();
        EXPECT_EQ(fakeOf(b, 1)->configDialogs, 1);
    }
    tokens[2].bEnabled = TRUE;
    bar->SetRights(tokens, 3);
    CoTaskMemFree(tokens);
    // "Lab UV" is the current instrument and the menu below is made for the other tab, which is
    // not locked; Configure is greyed all the same.
    ASSERT_EQ(bar->LockInstrument("Lab UV", &cookie), S_OK);
    {
        std::unique_ptr<QMenu> menu(b.CreateContextMenu(1, tabs()));
        EXPECT_FALSE(action(*menu, ID_INSTRUMENT_CONFIGURE)->isEnabled());
    }
    ASSERT_EQ(bar->UnlockInstrument("Lab UV", cookie), S_OK);
    // Outside the tabs: only the bar's own items. Activate makes the clicked tab current.
    {
        // -1 stands for a click that hit no tab, so the instrument items and the separator are
        // left out.
        std::unique_ptr<QMenu> menu(b.CreateContextMenu(-1, b.window()));
        EXPECT_EQ(actionNames(*menu), (QStringList{QStringLiteral("43040"), QStringLiteral("43041")}));
        std::unique_ptr<QMenu> tabMenu(b.CreateContextMenu(1, tabs()));
        action(*tabMenu, ID_INSTRUMENT_ACTIVATE)->trigger();
        EXPECT_EQ(currentName(bar.get()), QStringLiteral("Student UV"));
        EXPECT_EQ(tabs()->currentIndex(), 1);
    }

    // The context-menu key opens the current tab's menu.
    QStringList shown;
    // The popup keeps control until it closes, so the timer is started first and then reads and
    // closes the menu from inside its event loop. Without it the test would hang at the event
    // below.
    QTimer::singleShot(100, [&] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shown = actionNames(*popup);
            popup->grab().save(QStringLiteral("/tmp/instrument-bar-menu.png"));
            popup->close();
        }
    });
    const QPoint centre = tabs()->rect().center();
    // The event's position is the middle of the tab bar, but as its reason is the keyboard the
    // menu is for the current tab, not for whatever lies at that point.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, centre, tabs()->mapToGlobal(centre));
    QApplication::sendEvent(tabs(), &key);
    EXPECT_EQ(shown.size(), 5);
    // Emptied so that the Shift+F10 check cannot pass on the list left by the first menu.
    shown.clear();
    QTimer::singleShot(100, [&] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shown = actionNames(*popup);
            popup->close();
        }
    });
    QTest::keyClick(tabs(), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(shown.size(), 5);
    // Tab 1 became current through Activate above, and the keyboard menus took it as their clicked
    // tab.
    EXPECT_EQ(b.clickedTab(), 1);

    // The tabs stay 5 pixels in from the left and top.
    for (const QSize size : {QSize(900, 400), QSize(420, 260)}) {
        frame->resize(size);
        // The resize reaches the tabs through queued events, so these must run before the geometry
        // is read.
        QApplication::processEvents();
        EXPECT_EQ(tabs()->geometry().topLeft(), QPoint(5, 5));
        // Starting at 5 and being 5 narrower than the parent, the tabs reach its right edge: there
        // is no margin on that side.
        EXPECT_EQ(tabs()->geometry().width(), tabs()->parentWidget()->width() - 5);
    }
    frame->grab().save(QStringLiteral("/tmp/instrument-bar-frame.png"));

    EXPECT_EQ(bar->IsVisible(), S_OK);
    EXPECT_EQ(bar->Show(FALSE), S_OK);
    // S_FALSE is a success code too, so visibility has to be compared with S_OK and not tested
    // with SUCCEEDED.
    EXPECT_EQ(bar->IsVisible(), S_FALSE);
}

TEST_F(InstrumentBarExtensionTest, AddingAndRemovingMoveTheCurrentInstrumentAndTellTheSinks)
{
    for (const char* n : {"A", "B", "C"})
        addInstrument(QString::fromLatin1(n), fakeProgId());
    bar = makeBar();
    CInstrumentBar& b = bar->bar();
    QStringList journal;
    auto sink = RecordingSink::create(&journal, QStringLiteral("s"));
    sink->answer = S_FALSE; // not obeyed by a removal
    DWORD c = 0;
    bar->Advise(sink.get(), &c);

    ASSERT_TRUE(b.RemoveInstrumentByName(QStringLiteral("a")));
    // "A" was current, so the bar first moves on to the next instrument and announces that, then
    // reports the removal. The refusal is asked for but does not stop it.
    EXPECT_EQ(journal, (QStringList{QStringLiteral("s CanChange"), QStringLiteral("s Changed"), QStringLiteral("s Removed A")}));
    EXPECT_EQ(tabTexts(), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(currentName(bar.get()), QStringLiteral("B"));
    EXPECT_EQ(managerKeys(), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
    journal.clear();
    ASSERT_TRUE(b.RemoveInstrumentByName(QStringLiteral("C")));
    // "C" was not current, so nothing is selected anew and the sinks hear of the removal alone.
    EXPECT_EQ(journal, QStringList{QStringLiteral("s Removed C")});
    EXPECT_FALSE(b.RemoveInstrumentByName(QStringLiteral("C")));
    ASSERT_TRUE(b.RemoveInstrumentByName(QStringLiteral("B")));
    // With the last instrument gone there is no current one, and the report field below becomes
    // empty rather than keeping the old name.
    EXPECT_EQ(currentName(bar.get()), QStringLiteral("<none>"));
    QString text = QStringLiteral("old");
    bar->GetFieldText(0, "Instrument Name", &text);
    EXPECT_EQ(text, QString());

    // The wizard's instrument gets its name, and the first one added becomes current.
    INSTRUMENT_DATA entry = wizardInstrument(QStringLiteral("New 1"));
    ASSERT_TRUE(entry.pInstrument);
    Key k;
    journal.clear();
    ASSERT_TRUE(b.AddNewInstrument(entry, {{QStringLiteral("Instrument"), QStringLiteral("77")}}));
    // The first instrument becomes current without the sinks being asked, since none is being
    // left. They hear of the change before they hear of the addition.
    EXPECT_EQ(journal, (QStringList{QStringLiteral("s Changed"), QStringLiteral("s Added New 1")}));
    EXPECT_EQ(currentName(bar.get()), QStringLiteral("New 1"));
    // The name is taken now, so adding the same entry a second time is refused.
    EXPECT_FALSE(b.AddNewInstrument(entry, {}));
    ASSERT_EQ(Key::localMachine().open(GetInstrumentPath(QStringLiteral("New 1")), k), ERROR_SUCCESS);
    EXPECT_EQ(k.stringValue(QStringLiteral("ComName")), fakeProgId());
    // The label and number passed to AddNewInstrument come back as a report line, a tab between
    // them and a newline at the end.
    bar->GetFieldText(0, "Serial No.", &text);
    EXPECT_EQ(text, QStringLiteral("Instrument\t77\n"));
}

TEST_F(InstrumentBarExtensionTest, TheRemoveDialogOffersTheUnlockedInstrumentsSorted)
{
    addInstrument(QStringLiteral("Mid"), fakeProgId());
    addInstrument(QStringLiteral("Zeta"), fakeProgId());
    bar = makeBar();
    // Added to the running bar, so "Alpha" becomes the last tab. Tab order and alphabetical order
    // now differ, which makes the dialog's sorting visible.
    ASSERT_TRUE(bar->bar().AddNewInstrument(wizardInstrument(QStringLiteral("Alpha")), {}));
    DWORD cookie = 0;
    ASSERT_EQ(bar->LockInstrument("Zeta", &cookie), S_OK);

    // Answers the dialog by keys: keys() pressed in the list, then Return.
    QStringList offered;
    auto answer = [&](std::function<void(QWidget*)> keys) {
        // The inner lambda copies keys because that parameter is gone when the timer fires; the
        // list of offered names lives in the test and is captured by reference.
        QTimer::singleShot(100, [&, keys] {
            auto* dialog = qobject_cast<CRemoveInstDlg*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            offered.clear();
            for (int i = 0; i < dialog->list()->count(); ++i)
                offered << dialog->list()->item(i)->text();
            dialog->grab().save(QStringLiteral("/tmp/instrument-remove-dialog.png"));
            keys(dialog->list());
            QTest::keyClick(dialog->list(), Qt::Key_Return);
        });
    };
    answer([](QWidget*) {}); // OK without a selection
    EXPECT_EQ(bar->RemoveInstrument(frame.get()), S_OK);
    // "Zeta" is locked and therefore not offered.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Mid")}));
    // Confirming without a selection succeeds and removes nothing.
    EXPECT_EQ(tabTexts(), (QStringList{QStringLiteral("Mid"), QStringLiteral("Zeta"), QStringLiteral("Alpha")}));

    // End selects the last offered name, "Mid", which is tab 0 and also the current instrument.
    answer([](QWidget* list) { QTest::keyClick(list, Qt::Key_End); });
    EXPECT_EQ(bar->RemoveInstrument(frame.get()), S_OK);
    EXPECT_EQ(tabTexts(), (QStringList{QStringLiteral("Zeta"), QStringLiteral("Alpha")}));
    // "Zeta" becomes current although it is locked: a lock keeps an instrument from being removed,
    // not from being selected.
    EXPECT_EQ(currentName(bar.get()), QStringLiteral("Zeta")); // tab 1 when tab 0 goes
    EXPECT_EQ(managerKeys(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Zeta")}));
}

TEST_F(InstrumentBarExtensionTest, RegistrationWritesBothClassesAndTheSecureObject)
{
    ASSERT_EQ(callExport(INSTRUMENT_BAR_LIBRARY, "DllRegisterServer"), S_OK);
    const std::pair<const char*, CLSID> progIds[] = {
        {"TESSARIN.InstrumentBar", CLSID_InstrumentBar},
        {"TESSARIN.InstrumentBar.1", CLSID_InstrumentBar},
        {"TESSARIN.SpectroInstrumentHistory", CLSID_SpectroInstrumentHistory},
        {"TESSARIN.SpectroInstrumentHistory.1", CLSID_SpectroInstrumentHistory},
    };
    for (const auto& [progId, clsid] : progIds) {
        // Cleared for each ProgID, so an id left from the round before cannot pass for a match.
        CLSID found = GUID_NULL;
        EXPECT_EQ(CLSIDFromProgID(QString::fromLatin1(progId), found), S_OK) << progId;
        EXPECT_EQ(found, clsid) << progId;
        Key server;
        ASSERT_EQ(Key::classesRoot().open(QStringLiteral("CLSID\\%1\\InprocServer32").arg(Testing::clsidText(clsid)), server),
                  ERROR_SUCCESS);
        // The key's default value holds the path of the library that serves the class.
        EXPECT_EQ(server.stringValue(QString()), QString::fromUtf8(INSTRUMENT_BAR_LIBRARY));
    }
    ComPtr<ITEVInstrumentBar> made;
    EXPECT_EQ(CoCreateInstance(CLSID_InstrumentBar, made), S_OK);
    // The same object must answer for the extension interface as well as for the bar's own.
    EXPECT_TRUE(made.as<ITEVExtension>());
    made.reset();

    // Loaded by hand because this export takes an argument, while callExport handles exports that
    // take none.
    void* library = ::dlopen(INSTRUMENT_BAR_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(library);
    auto secure = reinterpret_cast<LONG (*)(const char*)>(::dlsym(library, "DllRegisterSecureObject"));
    ASSERT_TRUE(secure);
    // The result is a Win32 error code, not an HRESULT: 0 is success here, and ERROR_CANTWRITE
    // comes back at the end of the test.
    EXPECT_EQ(secure("Orvexa"), 0);
    Key object;
    EXPECT_EQ(Key::localMachine().open(QStringLiteral("%1\\Orvexa\\%2").arg(QString::fromLatin1(TevUtil::kSecureObjectsKey),
                                                                           Testing::clsidText(CLSID_InstrumentBar)),
                                       object),
              ERROR_SUCCESS);

    ASSERT_EQ(callExport(INSTRUMENT_BAR_LIBRARY, "DllUnregisterServer"), S_OK);
    for (const auto& [progId, clsid] : progIds) {
        CLSID found = GUID_NULL;
        EXPECT_NE(CLSIDFromProgID(QString::fromLatin1(progId), found), S_OK) << progId;
    }

    // The registry stays unwritable until this object goes out of scope, so the part that needs it
    // comes last. The check that it is active matters, as the expected error would mean nothing
    // otherwise.
    const Testing::ScopedUnwritableRegistry unwritable(env().root());
    ASSERT_TRUE(unwritable.active());
    EXPECT_EQ(secure("Orvexa"), LONG(ERROR_CANTWRITE));
}

TEST_F(InstrumentBarExtensionTest, TheRx23xDriverOnTheSimulatorIsATab)
{
    ASSERT_EQ(callExport(RX23X_LIBRARY, "DllRegisterServer"), S_OK);
    ASSERT_TRUE(Platform::Profile::writeString(QStringLiteral("Parameters"), QStringLiteral("Timeout"), QStringLiteral("1000"),
                                               QStringLiteral("cmdlink32.ini")));
    Testing::InstrumentSim::SimOptions options;
    options.delayScale = 0;
    Testing::InstrumentSim::SerialInstrument sim(options);
    ASSERT_TRUE(sim.start());
    // The number has to match the "Port" value written below: that is how the driver reaches the
    // simulator and not a real port.
    ASSERT_TRUE(sim.mapComPort(3));
    Key port;
    // The port settings are a subkey of the instrument's own key, and must be complete before
    // makeBar loads the driver.
    addInstrument(QStringLiteral("UV-1"), QStringLiteral("UVControl.RX23X.1")).create(QStringLiteral("Serial Port Settings"), port);
    port.setDWord(QStringLiteral("Port"), 3);

    bar = makeBar();
    EXPECT_EQ(tabTexts(), QStringList{QStringLiteral("UV-1")});
    EXPECT_FALSE(tabs()->tabToolTip(0).isEmpty()); // the driver's model name
    EXPECT_FALSE(tabs()->tabIcon(0).isNull());     // null icons from the driver: the default image
    ComPtr<IUnknown> got;
    ASSERT_EQ(bar->GetCurrentInstrument(got.put(), nullptr, 0), S_OK);
    ComPtr<ISpectroInstrument> driver = got.as<ISpectroInstrument>();
    ASSERT_TRUE(driver);
    ASSERT_EQ(driver->Connect(), S_OK);
    EXPECT_EQ(driver->CheckCommunication(), S_OK);
    // The simulator is a local object and goes before the bar, which TearDown destroys, so the
    // connection is closed while both ends still exist.
    driver->Disconnect();
}

TEST_F(InstrumentBarExtensionTest, TheBarCreatesTheFamilyBuildItsInstrumentNames)
{
    // Both builds registered; the instrument names the RX-430PC one, and the instrument is of its type.
    ASSERT_EQ(callExport(RX23X_LIBRARY, "DllRegisterServer"), S_OK);
    // With both builds registered the wrong one could be created as well, so the name and type
    // checks below really test the choice.
    ASSERT_EQ(callExport(RX43X_LIBRARY, "DllRegisterServer"), S_OK);
    ASSERT_TRUE(Platform::Profile::writeString(QStringLiteral("Parameters"), QStringLiteral("Timeout"), QStringLiteral("1000"),
                                               QStringLiteral("cmdlink32.ini")));
    Testing::InstrumentSim::SimOptions options;
    options.delayScale = 0;
    // Makes the simulated instrument one that the other build would not accept, so a successful
    // Connect confirms which driver was created.
    options.model.systemType = 4;
    Testing::InstrumentSim::SerialInstrument sim(options);
    ASSERT_TRUE(sim.start());
    ASSERT_TRUE(sim.mapComPort(3));
    Key port;
    addInstrument(QStringLiteral("UV-4"), QStringLiteral("UVControl.RX43X.1")).create(QStringLiteral("Serial Port Settings"), port);
    port.setDWord(QStringLiteral("Port"), 3);

    bar = makeBar();
    EXPECT_EQ(tabTexts(), QStringList{QStringLiteral("UV-4")});
    ComPtr<IUnknown> got;
    ASSERT_EQ(bar->GetCurrentInstrument(got.put(), nullptr, 0), S_OK);
    ComPtr<ISpectroInstrument> driver = got.as<ISpectroInstrument>();
    ASSERT_TRUE(driver);
    char name[64] = {};
    // Asked before Connect, so the name comes from the driver build and not from anything the
    // instrument has reported.
    EXPECT_EQ(driver->GetName(name, sizeof name), S_OK);
    EXPECT_STREQ(name, "RX-430PC Series");
    ASSERT_EQ(driver->Connect(), S_OK); // the RX-230 build would refuse an instrument of type 4
    EXPECT_EQ(driver->CheckCommunication(), S_OK);
    driver->Disconnect();
}

} // namespace
