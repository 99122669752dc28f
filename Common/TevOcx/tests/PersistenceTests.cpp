// Storage persistence of a control: the property stream, the hooks around it, the extent lock and
// the dirty state.
#include "TevOcxTestSupport.h"

#include "Common/TevOcx/PropExchange.h"
#include "Platform/Com/Runtime.h"
#include "Platform/Registry/Registry.h"
#include "Platform/Storage/StorageError.h"

#include <QCoreApplication>
#include <QPointer>

namespace TevOcxTests {
namespace {

using Platform::Com::Variant;

class PersistenceTest : public ControlTest {
protected:
    // Returns the journal without its font entries. Font notices may come at other moments, and
    // the tests compare the exact order of the save and load steps.
    static QStringList hooks(const TestControl& c)
    {
        QStringList out;
        for (const QString& s : c.journal)
            if (s != QLatin1String("font"))
                out << s;
        return out;
    }
    // With same set the storage counts as the control's own, and saving makes the control clean;
    // without it the save is only a copy.
    static HRESULT save(TestControl* c, IStorage* stg, BOOL same = TRUE)
    {
        return as<IPersistStorage>(c)->Save(stg, same);
    }
    static HRESULT load(TestControl* c, IStorage* stg) { return as<IPersistStorage>(c)->Load(stg); }
};

TEST_F(PersistenceTest, RoundTripKeepsOwnAndStockPropertiesFontAndStreams)
{
    auto a = makeControl();
    a->setValue(42);
    // The umlaut shows that text beyond ASCII survives the stream.
    a->setLabel(QStringLiteral("Kinetics ü"));
    a->SetBackColor(0x00336699);
    a->SetBorderStyle(1);
    a->SetExtent(QSize(5000, 2500));
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(11);
    font.setWeight(QFont::Bold);
    font.setItalic(true);
    a->SetControlFont(font);
    // Goes into the separate Extra stream, which the control writes itself beside the common
    // properties.
    a->extraData = QByteArray("own stream");

    auto stg = memoryStorage();
    ASSERT_EQ(save(a.get(), stg.get()), S_OK);
    EXPECT_EQ(elementNames(stg.get()), QStringList({"Contents", "Extra"}));
    EXPECT_TRUE(streamBytes(stg.get(), "Contents").startsWith("TOCX\x01\x00"));

    auto b = makeControl();
    // Creating the control may already have notified a font change, so the count starts again for
    // the load.
    b->fontChanges = 0;
    ASSERT_EQ(load(b.get(), stg.get()), S_OK);
    EXPECT_EQ(b->value(), 42);
    EXPECT_EQ(b->label(), QStringLiteral("Kinetics ü"));
    EXPECT_EQ(b->GetBackColor(), 0x00336699u);
    EXPECT_EQ(b->GetBorderStyle(), 1);
    EXPECT_EQ(b->GetExtent(), QSize(5000, 2500));
    EXPECT_EQ(b->GetControlFont().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(b->GetControlFont().pointSize(), 11);
    EXPECT_EQ(b->GetControlFont().weight(), QFont::Bold);
    EXPECT_TRUE(b->GetControlFont().italic());
    EXPECT_GE(b->fontChanges, 1); // loading the "Font" property notifies the font change
    EXPECT_EQ(b->extraData, QByteArray("own stream"));
    // Taking over stored values must not count as a modification.
    EXPECT_EQ(as<IPersistStorage>(b.get())->IsDirty(), S_FALSE);
}

TEST_F(PersistenceTest, HooksRunBeforeAndAfterThePropertyStream)
{
    auto c = makeControl();
    auto stg = memoryStorage();
    ASSERT_EQ(save(c.get(), stg.get()), S_OK);
    ASSERT_EQ(load(c.get(), stg.get()), S_OK);
    EXPECT_EQ(hooks(*c), QStringList({"PreSave", "Save", "PreLoad", "Load"}));
}

TEST_F(PersistenceTest, FailingPreSaveLeavesTheStorageUntouched)
{
    auto c = makeControl();
    c->setValue(1);
    auto stg = memoryStorage();
    ASSERT_EQ(save(c.get(), stg.get()), S_OK);
    // The bytes of the good save, against which the storage is compared after the failed one.
    const QByteArray before = streamBytes(stg.get(), "Contents");

    c->setValue(2);
    c->extraData = "changed";
    // The hook refuses before anything is written, and its own error code has to reach the caller.
    c->preSaveResult = STG_E_ACCESSDENIED;
    c->journal.clear();
    EXPECT_EQ(save(c.get(), stg.get()), STG_E_ACCESSDENIED);
    // The control's own Save is not reached once PreSave has failed.
    EXPECT_EQ(hooks(*c), QStringList({"PreSave"}));
    EXPECT_EQ(streamBytes(stg.get(), "Contents"), before);
    // The first save stored an empty stream, since extraData was not set then. The new text must
    // not have arrived.
    EXPECT_EQ(streamBytes(stg.get(), "Extra"), QByteArray());
    EXPECT_EQ(as<IPersistStorage>(c.get())->IsDirty(), S_OK); // still unsaved
}

TEST_F(PersistenceTest, FailingPreLoadLeavesTheControlUntouched)
{
    auto source = makeControl();
    source->setValue(7);
    auto stg = memoryStorage();
    ASSERT_EQ(save(source.get(), stg.get()), S_OK);

    auto c = makeControl();
    // Differs from the stored 7, so a load that went ahead in spite of the refusal would show.
    c->setValue(3);
    c->preLoadResult = E_ACCESSDENIED;
    EXPECT_EQ(load(c.get(), stg.get()), E_ACCESSDENIED);
    EXPECT_EQ(c->value(), 3);
    EXPECT_EQ(hooks(*c), QStringList({"PreLoad"}));
}

TEST_F(PersistenceTest, DamagedOrNewerPropertyStreamFailsAndChangesNothing)
{
    // One damaged stream, with a name for the trace and the error the load must answer with.
    struct Case {
        const char* name;
        QByteArray contents;
        HRESULT expected;
    };
    TevOcx::CPropExchange newer(false);
    QByteArray newerBytes = newer.write();
    // The four letters of the signature take bytes 0 to 3, and the version starts at byte 4. The
    // copy is changed, not the exchange, so write() below gives an intact stream again.
    newerBytes[4] = 2; // format version 2
    // A label of 300 characters cannot fit into 40 bytes, so the stream ends long before the text
    // it announces.
    QByteArray truncated = [] {
        TevOcx::CPropExchange px(false);
        Variant v = Variant::fromString(QString(300, QLatin1Char('x')));
        px.ExchangeProp("Label", VT_BSTR, v, nullptr);
        return px.write().left(40);
    }();
    QByteArray hugeCount = newer.write();
    // Read with the lowest byte first, bytes 12 to 15 now make 0x7FFFFFFF, the largest positive
    // 32-bit number. The reader must notice that so many records cannot follow.
    hugeCount[12] = char(0xFF), hugeCount[13] = char(0xFF), hugeCount[14] = char(0xFF), hugeCount[15] = 0x7F;
    const Case cases[] = {
        {"not a property stream", QByteArray("garbage bytes of no format"), STG_E_DOCFILECORRUPT},
        {"cut short", truncated, STG_E_DOCFILECORRUPT},
        {"count beyond the stream", hugeCount, STG_E_DOCFILECORRUPT},
        {"newer format", newerBytes, STG_E_OLDDLL},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto stg = memoryStorage();
        ComPtr<IStream> stream;
        ASSERT_EQ(stg->CreateStream(olestr("Contents"), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                    0, 0, stream.put()),
                  S_OK);
        ULONG written = 0;
        stream->Write(k.contents.constData(), ULONG(k.contents.size()), &written);
        // The stream was opened for exclusive use and has to be released before the control can
        // open it.
        stream.reset();
        auto c = makeControl();
        c->setValue(5);
        c->journal.clear();
        // Removes any earlier error, so that the information found below can only come from this
        // load.
        ClearErrorInfo();
        EXPECT_EQ(load(c.get(), stg.get()), k.expected);
        // Damage has to be found before any property is set; a half-loaded control would be worse
        // than a refused one.
        EXPECT_EQ(c->value(), 5);
        EXPECT_EQ(hooks(*c), QStringList({"PreLoad"})); // the control's own Load is not reached
        // The reason reaches the host, with the storage and the cause.
        ErrorInfo info;
        ASSERT_TRUE(GetErrorInfo(info));
        EXPECT_EQ(info.hr, k.expected);
        EXPECT_TRUE(info.description.contains(StorageErrorText(k.expected))) << qPrintable(info.description);
    }
}

TEST_F(PersistenceTest, APropertyStreamThatCannotBeReadNamesTheFile)
{
    const QString path = env().homeDir() + QStringLiteral("/report.rpt");
    {
        // The block gives up the references to the file before it is opened again with other
        // rights.
        ComPtr<IStorage> file;
        ASSERT_EQ(StgCreateDocfile(path, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, file.put()), S_OK);
        ComPtr<IStorage> sub;
        // The substorage stays empty, so the later load finds no property stream in it.
        ASSERT_EQ(file->CreateStorage(olestr("Table"), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                      sub.put()),
                  S_OK);
        sub.reset();
        // Writes the new substorage to the file, where the second opening looks for it.
        ASSERT_EQ(file->Commit(0), S_OK);
    }
    ComPtr<IStorage> file;
    ASSERT_EQ(StgOpenStorage(path, STGM_READ | STGM_SHARE_DENY_WRITE, file.put()), S_OK);
    ComPtr<IStorage> sub;
    // A substorage has to be opened for exclusive use, even when the file itself is shared for
    // reading.
    ASSERT_EQ(file->OpenStorage(olestr("Table"), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, sub.put()),
              S_OK);
    auto c = makeControl();
    EXPECT_EQ(load(c.get(), sub.get()), STG_E_FILENOTFOUND); // no property stream
    ErrorInfo info;
    ASSERT_TRUE(GetErrorInfo(info));
    // A host may keep several controls in one file, so the message names the storage inside the
    // file as well as the path.
    EXPECT_TRUE(info.description.contains(path + QStringLiteral(" (Table)"))) << qPrintable(info.description);
}

TEST_F(PersistenceTest, AHostsReferenceKeepsTheControlAfterItsWindowIsGone)
{
    // The host's window holds a panel that holds the control; the host keeps a reference.
    auto* window = new QWidget;
    auto* panel = new QWidget(window);
    auto control = makeControl();
    control->setParent(panel);
    // A QPointer turns null when its object is destroyed and holds no reference, so it can watch
    // the control without keeping it alive.
    QPointer<TestControl> alive(control.get());
    ComPtr<ITevOleControl> held = as<ITevOleControl>(control.get());
    // From here on the interface pointer is the only reference to the control.
    control.reset();
    delete window;
    // Qt deletes children together with their parent, so the control must have left the panel
    // before that. It ends up without a parent and hidden.
    ASSERT_TRUE(alive);
    EXPECT_EQ(alive->parentWidget(), nullptr);
    EXPECT_TRUE(alive->isHidden());
    // The interface must still work, not merely be there.
    EXPECT_EQ(held->ShowFontPage(FALSE), S_OK);
    EXPECT_EQ(held->IsFontPageHidden(), 1);
    // The window closes through deferred deletion as well; the last Release ends the control.
    held.reset();
    EXPECT_FALSE(alive);

    auto* closing = new QWidget;
    // Closing such a window only posts its deletion, a different path from the direct delete
    // above.
    closing->setAttribute(Qt::WA_DeleteOnClose);
    auto again = makeControl();
    again->setParent(closing);
    QPointer<TestControl> second(again.get());
    closing->show();
    closing->close();
    // No event loop runs in the test, so the posted deletion has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->parentWidget(), nullptr);
    again.reset();
    EXPECT_FALSE(second);

    // A control nobody references goes with its window.
    auto* plain = new QWidget;
    // Created without a smart pointer, so nobody holds a reference and the usual Qt ownership by
    // the parent applies.
    QPointer<TestControl> unreferenced(new TestControl);
    unreferenced->setParent(plain);
    delete plain;
    EXPECT_FALSE(unreferenced);
}

TEST_F(PersistenceTest, MissingRecordsTakeTheirDefaults)
{
    // Builds a property stream with a single record, so every other property has to do without
    // one.
    TevOcx::CPropExchange px(false);
    Variant v = Variant::fromString("77"); // stored as text: converted on loading
    px.ExchangeProp("Value", VT_BSTR, v, nullptr);
    auto stg = memoryStorage();
    ASSERT_EQ(px.writeTo(stg.get()), S_OK);
    // An empty Extra stream is added as well, just as saving a control without extra data leaves
    // one.
    ComPtr<IStream> extra;
    stg->CreateStream(olestr("Extra"), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                      extra.put());
    // Released before loading, since it was opened for exclusive use.
    extra.reset();

    auto c = makeControl();
    // The load must bring back the default label; a missing record does not mean that the present
    // value stays.
    c->setLabel("changed");
    ASSERT_EQ(load(c.get(), stg.get()), S_OK);
    EXPECT_EQ(c->value(), 77);
    EXPECT_EQ(c->label(), QStringLiteral("Sample"));
    // No "Font" records: the configured default font (none configured: Arial, 8 points).
    EXPECT_EQ(c->GetControlFont().family(), QStringLiteral("Arial"));
    EXPECT_EQ(c->GetControlFont().pointSize(), 8);
}

TEST_F(PersistenceTest, LockedExtentIsNeitherSavedNorLoaded)
{
    auto c = makeControl();
    c->SetExtent(QSize(4000, 3000));
    auto ocx = as<ITevOleControl>(c.get());
    // Saves into a fresh storage each time and looks for the two extent records there, so an
    // earlier save cannot influence the answer.
    auto extentSaved = [&] {
        auto stg = memoryStorage();
        EXPECT_EQ(save(c.get(), stg.get()), S_OK);
        // The argument true makes this an exchange for loading; those built for writing above pass
        // false.
        TevOcx::CPropExchange px(true);
        EXPECT_EQ(px.readFrom(stg.get()), S_OK);
        return px.has("_ExtentX") && px.has("_ExtentY");
    };
    EXPECT_TRUE(extentSaved());
    EXPECT_EQ(ocx->LockExtent(TRUE), S_OK);
    // Locks are counted: two locks and one unlock leave one, and the extent stays locked.
    EXPECT_EQ(ocx->LockExtent(TRUE), S_OK);
    EXPECT_EQ(ocx->LockExtent(FALSE), S_OK);
    EXPECT_FALSE(extentSaved()); // still locked once

    // A stored extent is ignored while locked.
    auto other = makeControl();
    // Differs from the locked extent in both directions, so taking over either value would show.
    other->SetExtent(QSize(9000, 1000));
    auto stg = memoryStorage();
    ASSERT_EQ(save(other.get(), stg.get()), S_OK);
    ASSERT_EQ(load(c.get(), stg.get()), S_OK);
    EXPECT_EQ(c->GetExtent(), QSize(4000, 3000));

    EXPECT_EQ(ocx->LockExtent(FALSE), S_OK);
    EXPECT_TRUE(extentSaved());
    // One unlock too many is refused and must not take the count below 0, or the next lock would
    // have no effect.
    EXPECT_EQ(ocx->LockExtent(FALSE), E_UNEXPECTED);
    EXPECT_EQ(c->extentLockCount(), 0);
}

TEST_F(PersistenceTest, DirtyWhenModifiedOrWhenTheControlSaysSo)
{
    auto c = makeControl();
    auto persist = as<IPersistStorage>(c.get());
    auto stg = memoryStorage();
    // A newly initialised control starts clean, so what follows is due to the change of value.
    ASSERT_EQ(persist->InitNew(stg.get()), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    c->setValue(9);
    EXPECT_EQ(persist->IsDirty(), S_OK);
    ASSERT_EQ(persist->Save(stg.get(), FALSE), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_OK); // a copy elsewhere does not make it clean
    ASSERT_EQ(persist->Save(stg.get(), TRUE), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    // The control was clean a moment ago, so this answer alone is enough to make it dirty.
    c->dirtyAnswer = S_OK; // the control's own state
    EXPECT_EQ(persist->IsDirty(), S_OK);
}

TEST_F(PersistenceTest, ControlInterfaceMembers)
{
    auto c = makeControl();
    auto ocx = as<ITevOleControl>(c.get());
    EXPECT_EQ(ocx->IsFontPageHidden(), 0);
    EXPECT_EQ(ocx->ShowFontPage(FALSE), S_OK);
    // The flag tells that the page is hidden, so showing it with FALSE gives 1.
    EXPECT_EQ(ocx->IsFontPageHidden(), 1);
    EXPECT_EQ(ocx->ContainerActivate(TRUE), S_OK);
    // Both registry calls answer 1 even for an empty key. This is not S_OK, which is 0, so the
    // exact value is compared.
    EXPECT_EQ(ocx->SaveToRegistry(Platform::Registry::Key()), 1);
    EXPECT_EQ(ocx->LoadFromRegistry(Platform::Registry::Key()), 1);
    EXPECT_EQ(ocx->GetPropertyPage(GUID{}, nullptr), E_NOTIMPL);
    EXPECT_EQ(ocx->DontSerializeOnFont(TRUE), S_OK);
    EXPECT_EQ(ocx->EnableContextMenu(FALSE), S_OK);
    EXPECT_FALSE(c->contextMenuEnabled());
}

TEST_F(PersistenceTest, HelpFileIsAlwaysTerminated)
{
    auto c = makeControl();
    auto ocx = as<ITevOleControl>(c.get());
    // The "Ü" takes two bytes in UTF-8, which the cut further down depends on.
    const QByteArray path = "/opt/orvexa/help/Kinetik-Übersicht.html";
    ASSERT_EQ(ocx->SetHelpFile(path.constData()), S_OK);

    char buffer[64];
    // Filled with letters, so that a missing terminator would lengthen the string read back.
    memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(ocx->GetHelpFile(buffer, sizeof buffer), S_OK);
    EXPECT_EQ(QByteArray(buffer), path);

    // Too small: cut and terminated, on a whole character (the two bytes of "Ü" stay together).
    const int u = int(path.indexOf("Ü"));
    memset(buffer, 'x', sizeof buffer);
    // The "Ü" starts at byte 25, so the size is 27 and leaves 26 bytes for text. Only the first
    // half of the "Ü" would fit, so the text ends before it, at 25 bytes. S_FALSE tells the caller
    // that it was cut.
    EXPECT_EQ(ocx->GetHelpFile(buffer, UINT(u + 2)), S_FALSE);
    EXPECT_EQ(QByteArray(buffer), path.left(u));
    memset(buffer, 'x', sizeof buffer);
    // Ten bytes hold nine of text and the terminator, here "/opt/orve".
    EXPECT_EQ(ocx->GetHelpFile(buffer, 10), S_FALSE);
    EXPECT_EQ(QByteArray(buffer), path.left(9));
    // With size 0 there is no room even for the terminator, so the call is refused, not answered
    // with a cut text.
    EXPECT_EQ(ocx->GetHelpFile(buffer, 0), E_INVALIDARG);
    EXPECT_EQ(ocx->GetHelpFile(nullptr, 10), E_INVALIDARG);
}

} // namespace
} // namespace TevOcxTests
