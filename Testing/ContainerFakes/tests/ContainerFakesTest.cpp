// The fakes answer the contracts that later components' tests rely on.
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/ContainerFakes/ContainerDoubles.h"
#include "Testing/ContainerFakes/FakeLIMSConnection.h"
#include "Testing/TestEnvironment.h"
#include "Testing/Wait.h"

#include <QIcon>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Testing;

namespace {

// The container test registers the fake driver under this id, both as a module and as an
// extension.
constexpr CLSID kModule = makeGuid("{24EC9629-1CFE-11D0-BFE1-080009A418EF}");

// The order of the steps matters: GetModule answers E_ABORT while no module has been added, and
// E_UNEXPECTED for an unknown id once there is one.
TEST(FakeContainerTest, ModulesExtensionsAndAmbientProperties)
{
    auto c = FakeContainer::create();
    // A made-up non-null pointer, never dereferenced, so that the null check below proves that a
    // failing GetModule clears its output.
    IUnknown* out = reinterpret_cast<IUnknown*>(0x1);
    EXPECT_EQ(c->GetModule(GUID_TEVContainer, &out), E_ABORT); // no module loaded yet
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(c->GetModule(kModule, nullptr), E_INVALIDARG);

    auto driver = FakeDriver::create();
    c->addModule(kModule, ComPtr<IUnknown>(static_cast<ISpectroInstrument*>(driver.get())));
    ASSERT_EQ(c->GetModule(GUID_TEVContainer, &out), S_OK);
    // The container answers for its own id without having been added. The cast goes through
    // ITEVContainer so that the same IUnknown base is compared.
    EXPECT_EQ(out, static_cast<IUnknown*>(static_cast<ITEVContainer*>(c.get())));
    // GetModule hands out a counted reference. The driver's one, released further down, would
    // otherwise upset the count checked at the end.
    out->Release();
    ASSERT_EQ(c->GetModule(kModule, &out), S_OK);
    out->Release();
    EXPECT_EQ(c->GetModule(GUID_NULL, &out), E_UNEXPECTED);

    LONG value = 77;
    // A property the fake does not supply still succeeds and leaves the value alone, so 77
    // survives.
    EXPECT_EQ(c->GetAmbientProperty(3, 0, &value), S_OK);
    EXPECT_EQ(value, 77);
    EXPECT_EQ(c->GetAmbientProperty(TEV_AMBIENT_AUTOSAVE_MINUTES, 0, &value), S_OK);
    EXPECT_EQ(value, 120);

    IEnumUnknown* e = nullptr;
    // With no extensions at all there is no enumerator. Once one is added, the call succeeds even
    // if none of them supports the interface asked for.
    EXPECT_EQ(c->EnumExtensions(ITEVContainer::iid, &e), E_ABORT);
    c->addExtension(kModule, ComPtr<IUnknown>(static_cast<ISpectroInstrument*>(driver.get())));
    ASSERT_EQ(c->EnumExtensions(ITEVContainer::iid, &e), S_OK); // nobody answers it: empty
    IUnknown* item = nullptr;
    // Starts at 9 so that the zero below must have been written by Next.
    ULONG fetched = 9;
    EXPECT_EQ(e->Next(1, &item, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    e->Release();

    Platform::Registry::Key root;
    EXPECT_EQ(c->GetRegistryRoot(&root), S_OK);
    EXPECT_EQ(root.hive(), Platform::Registry::Hive::LocalMachine);
    // The three references are the test's own, the module list's and the extension list's.
    EXPECT_EQ(driver->refCount(), 3u);
}

TEST(FakeUndoManagerTest, UndoWalkStopsAtAFailingTaskAndAddingDropsTheRedoList)
{
    auto m = FakeUndoManager::create();
    std::vector<QString> journal;
    auto a = FakeUndoTask::create(QStringLiteral("a"), &journal);
    auto b = FakeUndoTask::create(QStringLiteral("b"), &journal);
    auto c = FakeUndoTask::create(QStringLiteral("c"), &journal);
    auto d = FakeUndoTask::create(QStringLiteral("d"), &journal);
    // Added in the order a to d, so d is the newest and the first to be undone.
    for (auto* t : {a.get(), b.get(), c.get(), d.get()})
        m->AddTask(1, t, 0);
    b->undoResult = E_FAIL; // the third one to be undone

    // Undoing back to a runs d and c, which move to the redo list, then b, which fails and ends
    // the walk. b is in the journal because the task logs before it returns its result, but it
    // stays on the undo list with a, which is not reached.
    EXPECT_EQ(m->UndoTo(a.get(), 0), E_FAIL);
    EXPECT_EQ(journal, (std::vector<QString>{"undo d", "undo c", "undo b"}));
    ASSERT_EQ(m->undoList().size(), 2u);
    // The front of either list is the task that comes next: b is the newest left to undo, and c,
    // undone last, is the first to redo.
    EXPECT_EQ(m->undoList().front().task.get(), b.get());
    ASSERT_EQ(m->redoList().size(), 2u);
    EXPECT_EQ(m->redoList().front().task.get(), c.get());

    auto e = FakeUndoTask::create(QStringLiteral("e"));
    m->AddTask(1, e.get(), 0);
    EXPECT_TRUE(m->redoList().empty());
    // The one reference left is the test's own, so the manager's record of added tasks must not
    // hold a counted one.
    EXPECT_EQ(d->refCount(), 1u); // released with the redo list
    // A null target is refused although e is waiting on the undo list.
    EXPECT_EQ(m->UndoTo(nullptr, 0), E_UNEXPECTED);
}

TEST(FakeUndoManagerTest, OwnersContextsAndEnumerators)
{
    auto m = FakeUndoManager::create();
    LONG context = 0, id = 0;
    EXPECT_EQ(m->NewContext(&context), S_OK);
    // Contexts and task ids are numbered separately, both starting at 1.
    EXPECT_EQ(context, 1);
    EXPECT_EQ(m->NewTaskId(&id), S_OK);
    EXPECT_EQ(id, 1);
    auto x = FakeUndoTask::create(QStringLiteral("x"));
    auto y = FakeUndoTask::create(QStringLiteral("y"));
    auto z = FakeUndoTask::create(QStringLiteral("z"));
    m->AddTask(10, x.get(), context);
    m->AddTask(20, y.get(), context);
    m->AddTask(10, z.get(), context);
    // Takes out x and z, which belong to owner 10, and leaves y of owner 20 in the same context.
    m->RemoveAll(10, context);
    ASSERT_EQ(m->undoList(context).size(), 1u);
    EXPECT_EQ(m->undoList(context).front().ownerId, 20);

    BSTR text = nullptr;
    EXPECT_EQ(m->GetUndoDescription(&text, 0), S_FALSE); // the implicit context is empty
    ASSERT_EQ(m->GetUndoDescription(&text, context), S_OK);
    EXPECT_EQ(QStringFromBSTR(text), QStringLiteral("y"));
    // The description comes back as a string that the caller has to free.
    SysFreeString(text);

    IEnumTEVUndoRedo* e = nullptr;
    ASSERT_EQ(m->EnumUndo(&e, context), S_OK);
    ITEVUndoRedo* tasks[2] = {};
    ULONG fetched = 5;
    // Asking for two tasks when one is there is all or nothing: S_FALSE, with neither the count
    // nor the array written and the position unchanged. Code that expects a partial result with a
    // count of 1 would not get it here.
    EXPECT_EQ(e->Next(2, tasks, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 5u);
    EXPECT_EQ(tasks[0], nullptr);
    // Skipping the one remaining task also answers S_FALSE without moving, since the Next below
    // still returns y.
    EXPECT_EQ(e->Skip(1), S_FALSE);
    ASSERT_EQ(e->Next(1, tasks, nullptr), S_OK);
    EXPECT_EQ(tasks[0], static_cast<ITEVUndoRedo*>(y.get()));
    // Next returned a counted reference, which is given back here.
    tasks[0]->Release();
    e->Release();
}

TEST(FakeProgressMeterTest, RangeKeepsSixteenBitsAndPositionsNeedNoOut)
{
    auto p = FakeProgressMeter::create();
    EXPECT_EQ(p->SetPos(5, nullptr), S_OK); // before Begin: no effect
    EXPECT_EQ(p->position, 0);
    EXPECT_EQ(p->Begin(0, 70000, QStringLiteral("Reading")), S_OK);
    // 70000 does not fit in 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(p->upper, 4464);
    // Null is accepted for the previous position; the next call then shows that 30 was stored all
    // the same.
    EXPECT_EQ(p->SetPos(30, nullptr), S_OK);
    LONG previous = 0;
    EXPECT_EQ(p->SetPos(40, &previous), S_OK);
    EXPECT_EQ(previous, 30);
    EXPECT_EQ(p->End(), S_OK);
    EXPECT_FALSE(p->active);
    p->failBegin = true;
    // The failed start is reported as S_FALSE, which is not an error code, so a SUCCEEDED check
    // would miss it.
    EXPECT_EQ(p->Begin(0, 10, QStringLiteral("x")), S_FALSE);
}

TEST(FakeMenuHandlerTest, NewIsAlwaysDisabledAndLogOutAlwaysEnabled)
{
    auto h = FakeMenuHandler::create();
    // The first two entries contradict the expected answers, which shows that New and Log Out
    // ignore the table. The third shows that an ordinary command follows it.
    h->enabled[FakeMenuHandler::NewFileCommand] = true;
    h->enabled[ID_TEV_LOG_OUT] = false;
    h->enabled[ID_TEV_INSTRUMENT_ADD] = false;
    h->checked[ID_TEV_VIEW_TOOLBAR] = 1;
    // One object serves three updates whose answers alternate, so a handler that did nothing would
    // leave the wrong state behind.
    CCmdUI ui;
    h->OnUpdateFileNew(&ui);
    EXPECT_FALSE(ui.enabled());
    h->OnUpdateRestart(&ui);
    EXPECT_TRUE(ui.enabled());
    h->OnUpdateInstrumentAdd(&ui);
    EXPECT_FALSE(ui.enabled());
    // The toolbar command has no entry in enabled, so it falls back to enabled; its check mark
    // comes from the checked table.
    CCmdUI bar;
    h->OnUpdateViewToolBar(&bar);
    EXPECT_TRUE(bar.enabled());
    EXPECT_EQ(bar.check(), 1);
    h->OnEditOptions();
    h->OnRestart();
    // OnRestart is logged under the log out command's id.
    EXPECT_EQ(h->commands, (std::vector<UINT>{ID_TEV_EDIT_OPTIONS, ID_TEV_LOG_OUT}));
}



TEST(FakeLIMSConnectionTest, TransfersAreRecordedAndAFailedStartAnswersZero)
{
    auto lims = Testing::FakeLIMSConnection::create();
    // The calls go through the interface, the way a client would make them, while the test sets
    // and reads the fields on the fake itself.
    ComPtr<ILIMSConnection> asked = lims.as<ILIMSConnection>();
    ASSERT_TRUE(asked);
    struct Case {
        bool available, failStart;
        BOOL answer;
    };
    // A transfer starts when the connection is available and the start is not made to fail; the
    // other two cases break one condition each.
    const Case cases[] = {{true, false, TRUE}, {true, true, FALSE}, {false, false, FALSE}};
    for (const Case& c : cases) {
        lims->available = c.available;
        lims->failStart = c.failStart;
        // Availability does not depend on failStart: the second case answers TRUE here and FALSE
        // for the transfer.
        EXPECT_EQ(asked->IsAvailable(), c.available ? TRUE : FALSE);
        EXPECT_EQ(asked->Transfer(QStringLiteral("/tmp/a.ELG"), 0, QStringLiteral("Tanaka")), c.answer);
    }
    // Failed transfers are recorded too, so all three cases count and the started field tells them
    // apart.
    ASSERT_EQ(lims->transfers.size(), 3u);
    EXPECT_EQ(lims->transfers[0].filePath, QStringLiteral("/tmp/a.ELG"));
    EXPECT_EQ(lims->transfers[0].text, QStringLiteral("Tanaka"));
    EXPECT_TRUE(lims->transfers[0].started);
    EXPECT_FALSE(lims->transfers[1].started);
}

// Takes the driver through its states in order: initialized, connected, measuring, stopped and
// disconnected. Calls made in the wrong state are refused with a code of their own. The second
// half passes history lines through the advised sink.
TEST(FakeDriverTest, FollowsTheDriverStatesAndKeepsItsHistorySink)
{
    auto driver = FakeDriver::create();
    EXPECT_EQ(driver->Connect(), INSTR_E_NOT_AVAILABLE); // before InitFromRegistry
    EXPECT_FALSE(driver->connected);
    ASSERT_EQ(driver->InitFromRegistry(Platform::Registry::Key::localMachine(), "Instruments\\One"), S_OK);
    EXPECT_EQ(driver->instrumentKey, QStringLiteral("Instruments\\One"));
    ASSERT_EQ(driver->Connect(), S_OK);
    BOOL busy = TRUE;
    ASSERT_EQ(driver->IsBusy(&busy), S_OK);
    EXPECT_FALSE(busy);
    EXPECT_EQ(driver->StopMeasurement(), INSTR_E_NOT_AVAILABLE); // nothing runs
    ASSERT_EQ(driver->StartMeasurement(), S_OK);
    // A second start is refused while the first measurement is still running.
    EXPECT_EQ(driver->StartMeasurement(), INSTR_E_BUSY);
    BOOL initialized = FALSE;
    EXPECT_EQ(driver->GetInitStatus(&initialized), INSTR_E_BUSY); // the run owns the port
    EXPECT_EQ(driver->StopMeasurement(), S_OK);
    // Exactly room for the four letters of the name and the terminating zero.
    char name[5];
    EXPECT_EQ(driver->GetName(name, sizeof name), S_OK);
    EXPECT_STREQ(name, "Fake");
    EXPECT_EQ(driver->Disconnect(), S_OK);
    // Nothing is connected any more, so a repeated Disconnect fails instead of passing quietly.
    EXPECT_EQ(driver->Disconnect(), E_HANDLE);

    EXPECT_EQ(driver->Advise(nullptr), E_POINTER);
    auto sink = RecordingHistorySink::create();
    ASSERT_EQ(driver->Advise(sink.get()), S_OK);
    ASSERT_TRUE(driver->history);
    VARIANT lines;
    lines.vt = VT_ARRAY | VT_BSTR;
    lines.parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
    for (LONG i = 0; i < 2; ++i) {
        // SafeArrayPutElement copies the string, so the local one can be freed at the end of each
        // round.
        Platform::Com::BStr text(i == 0 ? QStringLiteral("a") : QStringLiteral("b"));
        ASSERT_EQ(SafeArrayPutElement(lines.parray, &i, text.get()), S_OK);
    }
    // Goes through the driver's stored pointer, which shows that Advise kept the very sink whose
    // lines are checked below.
    EXPECT_EQ(driver->history->AddHistory(&lines), S_OK);
    // Frees the array together with its strings.
    VariantClear(&lines);
    VARIANT number;
    number.vt = VT_I4;
    // A variant that is not a string array is rejected and adds nothing, so the sink still holds
    // just a and b.
    EXPECT_EQ(sink->AddHistory(&number), E_FAIL);
    EXPECT_EQ(sink->lines, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(driver->Unadvise(), S_OK);
    EXPECT_FALSE(driver->history);
}

TEST(FakeDriverTest, ScriptsResultsLogsCallsAndSeesOverlaps)
{
    auto driver = FakeDriver::create();
    ASSERT_EQ(driver->InitFromRegistry(Platform::Registry::Key::localMachine(), "X"), S_OK);
    ASSERT_EQ(driver->Connect(), S_OK);
    // Without a count the scripted result is used once: the first GoToWavelength times out and the
    // second one moves.
    driver->scriptResult(QStringLiteral("GoToWavelength"), INSTR_E_TIMEOUT);
    EXPECT_EQ(driver->GoToWavelength(600), INSTR_E_TIMEOUT); // scripted: nothing moves
    // 500 is the wavelength the fake starts with, so the failed call has changed nothing.
    EXPECT_DOUBLE_EQ(driver->wavelength, 500.0);
    EXPECT_EQ(driver->GoToWavelength(600), S_OK);
    EXPECT_DOUBLE_EQ(driver->wavelength, 600.0);
    // A count of -1 keeps the result in force, so the repeated call fails as well.
    driver->scriptResult(QStringLiteral("CheckCommunication"), E_HANDLE, -1);
    EXPECT_EQ(driver->CheckCommunication(), E_HANDLE);
    EXPECT_EQ(driver->CheckCommunication(), E_HANDLE);
    // Skips the entries for InitFromRegistry and Connect. Calls that fail by script are logged
    // like the others.
    EXPECT_EQ(driver->calls().mid(2), (QStringList{QStringLiteral("GoToWavelength"), QStringLiteral("GoToWavelength"),
                                                   QStringLiteral("CheckCommunication"),
                                                   QStringLiteral("CheckCommunication")}));

    // A missing interface is refused; the others are answered.
    driver->missingInterface = ISpectroInstrumentSipper::iid;
    ComPtr<ISpectroInstrumentSipper> sipper;
    EXPECT_EQ(driver->QueryInterface(ISpectroInstrumentSipper::iid, sipper.putVoid()), E_NOINTERFACE);
    EXPECT_FALSE(sipper);
    ComPtr<IPersistStream> persist;
    ASSERT_EQ(driver->QueryInterface(IPersistStream::iid, persist.putVoid()), S_OK);

    // The settings go out and come back through a stream.
    ComPtr<IStream> stream;
    // TRUE lets the stream free its memory when it is released.
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
    driver->settings = QByteArrayLiteral("range 190-1100");
    ASSERT_EQ(persist->Save(stream.get(), TRUE), S_OK);
    // Emptied so that the comparison below can succeed only if Load brings the settings back.
    driver->settings.clear();
    // Save leaves the stream position behind the written data, so without going back to the start
    // Load would find nothing to read.
    ASSERT_EQ(stream->Seek(makeLargeInteger(0), STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(persist->Load(stream.get()), S_OK);
    EXPECT_EQ(driver->settings, QByteArrayLiteral("range 190-1100"));

    // Two threads inside at once are counted: the first call stays inside until the second comes in.
    std::atomic<bool> secondIn{false};
    // The hook runs on the calling thread while that call is still inside the driver. GetScanSpeed
    // waits in it for secondIn, which the hook sets for the other call, so the overlap does not
    // depend on timing. It captures locals by reference, and so the thread is joined before they
    // go.
    driver->whileInside = [&](const QString& call) {
        if (call == QStringLiteral("GetScanSpeed"))
            EXPECT_TRUE(Testing::waitFor([&] { return secondIn.load(); }));
        else
            secondIn = true;
    };
    std::thread other([&] { driver->GetScanSpeed(nullptr); });
    // The log entry shows that GetScanSpeed has entered; calling GetSlitWidth sooner could reverse
    // the order.
    ASSERT_TRUE(Testing::waitFor([&] { return driver->calls().contains(QStringLiteral("GetScanSpeed")); }));
    driver->GetSlitWidth(nullptr); // while the other call is inside
    other.join();
    // Two calls inside together make one overlap, not one for each thread.
    EXPECT_EQ(driver->overlappingCalls(), 1);
}

class DriverDoubleTest : public TempEnvTest {};

TEST_F(DriverDoubleTest, MadeByClassIdOrProgIdWithItsScriptAndJournal)
{
    // The class has to be registered before it can be found by its program id or created below.
    ASSERT_EQ(registerContainerDoubles(), S_OK);
    // The driver is made through COM and seen through its interface alone, so its behaviour is set
    // by registry values instead of fields.
    const Platform::Registry::Key script = scriptKey(FakeDriver::clsid);
    script.setString(QStringLiteral("Name"), QStringLiteral("RX-999"));
    script.setString(QStringLiteral("IconLetter"), QStringLiteral("R"));
    script.setValue(QStringLiteral("SerialItems"),
                    Platform::Registry::Value::fromMultiString({QStringLiteral("S1"), QStringLiteral("S2")}));
    // Starts the journal afresh so that the full comparison at the end sees nothing from earlier
    // steps.
    clearDoubleJournal();

    CLSID byProgId = GUID_NULL;
    ASSERT_EQ(CLSIDFromProgID(QString::fromLatin1(FakeDriver::progId), byProgId), S_OK);
    EXPECT_EQ(byProgId, FakeDriver::clsid);
    ComPtr<ISpectroInstrument> driver;
    ASSERT_EQ(CoCreateInstance(byProgId, driver), S_OK);
    char name[25];
    ASSERT_EQ(driver->GetName(name, sizeof name), S_OK);
    EXPECT_STREQ(name, "RX-999");
    QIcon small, large;
    ASSERT_EQ(driver->GetIcons(&small, &large), S_OK);
    EXPECT_FALSE(small.isNull());
    VARIANT items;
    VariantInit(&items);
    ASSERT_EQ(driver->Reserved(&items), S_OK);
    ASSERT_EQ(items.vt, VT_ARRAY | VT_BSTR);
    LONG high = -1;
    SafeArrayGetUBound(items.parray, 1, &high);
    // Two serial items in a zero-based array give an upper bound of 1.
    EXPECT_EQ(high, 1);
    // Besides freeing the array this sets the variant back to empty, so it can be passed to
    // Reserved again below.
    VariantClear(&items);
    driver->InitFromRegistry(Platform::Registry::Key::localMachine(), "Path\\A");
    driver->ShowConfigDialog(nullptr);
    // Drops the last reference, so the release is journaled before the next driver is created.
    driver.reset();

    // Without a script the driver offers no items and null icons.
    script.deleteValue(QStringLiteral("SerialItems"));
    script.deleteValue(QStringLiteral("IconLetter"));
    ASSERT_EQ(CoCreateInstance(FakeDriver::clsid, driver), S_OK);
    ASSERT_EQ(driver->GetIcons(&small, &large), S_OK);
    // The icon filled by the first driver is null now, so GetIcons has overwritten it rather than
    // left it alone.
    EXPECT_TRUE(small.isNull());
    EXPECT_EQ(driver->Reserved(&items), E_NOTIMPL);
    driver.reset();

    // Creation, initialization with its path, the dialog and the release appear in order for the
    // first driver; the second adds its creation and release. The name, icon and Reserved calls
    // leave no entries.
    EXPECT_EQ(doubleJournal(), (QStringList{QStringLiteral("Driver.Created"), QStringLiteral("Driver.InitFromRegistry Path\\A"),
                                            QStringLiteral("Driver.ShowConfigDialog"), QStringLiteral("Driver.Released"),
                                            QStringLiteral("Driver.Created"), QStringLiteral("Driver.Released")}));
}

} // namespace
