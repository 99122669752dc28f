// The method page base with a small page: the storage protocol's states, the stream protocol's
// dirty rules, the method text table, the Cancel snapshot, and the status bar guard.
#include "Testing/StorageHelpers.h"
#include "Spectro/ModuleFramework/ModuleBasePropPage.h"

#include "Testing/ContainerFakes/RecordingPhotometerStatus.h"
#include "Testing/TestEnvironment.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <tuple>

using namespace Spectrum;

namespace {

constexpr UINT IDS_TEST_TITLE = 30001;
constexpr int IDC_NAME = 1001;

// Four characters of three UTF-8 bytes each, 12 bytes in all. The title test cuts its buffers
// against these numbers.
const OrvexaStringEntry kTitles[] = {{IDS_TEST_TITLE, "方法参数"}};
const Platform::Resources::ResourceModule& testModule()
{
    // Static, because a page made under this module still needs it when its title is asked for
    // later.
    static const Platform::Resources::ResourceModule module(QStringLiteral("TestModule"), kTitles);
    return module;
}

// Settings: a name and a count; the stream holds both.
class TestPage : public CModuleBasePropPage {
public:
    TestPage() : CModuleBasePropPage(500)
    {
        setWindowTitle(QStringLiteral("Test"));
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        // The id ties the edit to DoDataExchange, which finds the control by this number and not
        // through the pointer.
        TevUtil::SetControlId(edit, IDC_NAME);
        layout->addWidget(edit);
    }
    using CModuleBasePropPage::m_pStorage;
    QLineEdit* edit;
    QString name = QStringLiteral("start");
    LONG count = 1;
    // Lets a test make InitNewSettings fail, to see what a refused start leaves behind.
    HRESULT initResult = S_OK;
    // Two separate lists, so a test can make their lengths differ and check how an uneven table is
    // treated.
    QStringList labels = {QStringLiteral("Name")}, values = {QStringLiteral("start")};
    int snapshots = 0;

protected:
    void GetStreamName(QString& stream) override { stream = QStringLiteral("TestStream"); }
    void GetTextTable(QStringList& l, QStringList& v) override
    {
        l += labels;
        v += values;
    }
    UINT GetTitleId() override { return IDS_TEST_TITLE; }
    // The defaults are assigned even when the result is a failure, so a failed start can leave
    // changed settings behind. The tests check the page's state, not these values, in that case.
    HRESULT InitNewSettings() override
    {
        name = QStringLiteral("default");
        count = 3;
        return initResult;
    }
    // One method does both directions: true copies the settings into m_saved, false copies them
    // back. Only the saving is counted. A setting added to the page has to be added to both
    // branches.
    void SaveRestoreSettings(BOOL save) override
    {
        if (save) {
            ++snapshots;
            m_saved = {name, count};
        } else {
            std::tie(name, count) = m_saved;
        }
    }
    // InitNew through a storage makes its stream this long, and GetSizeMax reports the same
    // number.
    ULONG GetMaxStreamSize() override { return 1000; }
    // Both branches must keep the same order, name then count. The order also decides what a short
    // stream leaves behind: the name is read before the count can fail.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << name << count;
        else
            ar >> name >> count;
    }
    // One routine serves both directions: with m_bSaveAndValidate set the control's text goes into
    // the setting, otherwise the setting is shown in the control.
    void DoDataExchange(TevUtil::CDataExchange* pDX) override
    {
        CModuleBasePropPage::DoDataExchange(pDX);
        QWidget* c = pDX->PrepareEditCtrl(IDC_NAME);
        if (pDX->m_bSaveAndValidate)
            name = TevUtil::GetControlText(c);
        else
            TevUtil::SetControlText(c, name);
    }

private:
    std::pair<QString, LONG> m_saved;
};

using Testing::memoryStorage;

// Writes the same fields in the same order as TestPage::Serialize, so the result can be compared
// with a saved stream. Close flushes the archive, so it must come before the bytes are returned.
QByteArray archived(const QString& name, LONG count)
{
    QByteArray bytes;
    CArchive ar(&bytes, CArchive::store);
    ar << name << count;
    ar.Close();
    return bytes;
}

// Goes through the controlling unknown, as a host would, so the interface has to be one the page
// really answers to.
template <class I> ComPtr<I> face(TestPage& page)
{
    return ComPtr<IUnknown>(page.GetControllingUnknown()).as<I>();
}

TEST(ModulePage, TheStorageProtocolFollowsItsFourStates)
{
    TestPage page;
    auto persist = face<IPersistStorage>(page);
    ASSERT_TRUE(persist);
    // Both start out empty. That is why the early Load of the first fails with a read fault:
    // InitNew has not yet made the stream there.
    ComPtr<IStorage> first = memoryStorage(), second = memoryStorage();
    using State = CModuleBasePropPage::PersistState;
    // The steps form one sequence on one page: each starts in the state the step before it left,
    // so they can't be reordered or dropped singly. A refused call must leave the state unchanged,
    // which is why the state is given for failures too.
    const struct Step {
        const char* what;
        std::function<HRESULT()> run;
        HRESULT expected;
        LONG state;
    } steps[] = {
        {"Save before a start", [&] { return persist->Save(first.get(), FALSE); }, E_UNEXPECTED,
         State::Uninitialized},
        {"HandsOffStorage before a start", [&] { return persist->HandsOffStorage(); }, E_UNEXPECTED,
         State::Uninitialized},
        {"SaveCompleted before a start", [&] { return persist->SaveCompleted(nullptr); }, E_UNEXPECTED,
         State::Uninitialized},
        {"InitNew without storage", [&] { return persist->InitNew(nullptr); }, E_INVALIDARG,
         State::Uninitialized},
        {"Load of a storage without the stream", [&] { return persist->Load(first.get()); }, STG_E_READFAULT,
         State::Uninitialized},
        {"InitNew", [&] { return persist->InitNew(first.get()); }, S_OK, State::Normal},
        {"Load after InitNew", [&] { return persist->Load(first.get()); }, E_UNEXPECTED, State::Normal},
        {"InitNew twice", [&] { return persist->InitNew(first.get()); }, E_UNEXPECTED, State::Normal},
        {"SaveCompleted while normal", [&] { return persist->SaveCompleted(nullptr); }, E_UNEXPECTED,
         State::Normal},
        {"Save to no storage, not the same", [&] { return persist->Save(nullptr, FALSE); }, E_INVALIDARG,
         State::Normal},
        {"Save to another storage", [&] { return persist->Save(second.get(), FALSE); }, S_OK,
         State::NoScribble},
        {"Save while no-scribble", [&] { return persist->Save(nullptr, TRUE); }, E_UNEXPECTED,
         State::NoScribble},
        {"SaveCompleted without storage", [&] { return persist->SaveCompleted(nullptr); }, S_OK,
         State::Normal},
        {"HandsOffStorage", [&] { return persist->HandsOffStorage(); }, S_OK, State::HandsOff},
        {"HandsOffStorage twice", [&] { return persist->HandsOffStorage(); }, E_UNEXPECTED, State::HandsOff},
        {"SaveCompleted without storage when hands-off", [&] { return persist->SaveCompleted(nullptr); },
         E_UNEXPECTED, State::HandsOff},
        {"SaveCompleted with the saved storage", [&] { return persist->SaveCompleted(second.get()); }, S_OK,
         State::Normal},
        {"Save into the held stream", [&] { return persist->Save(nullptr, TRUE); }, S_OK, State::NoScribble},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(s.run(), s.expected) << s.what;
        // Checked after each step, so that a wrong move shows at the step that made it and not at
        // a later one.
        EXPECT_EQ(page.persistState(), s.state) << s.what;
    }
    // The Save to the second storage did not switch the page over. That came with the
    // SaveCompleted that was handed this storage.
    EXPECT_EQ(page.m_pStorage.get(), second.get()); // the storage of the last SaveCompleted
}

TEST(ModulePage, InitNewMakesTheStreamAndSameAsLoadRewritesItFromTheStart)
{
    TestPage page;
    auto persist = face<IPersistStorage>(page);
    ComPtr<IStorage> storage = memoryStorage();
    ASSERT_EQ(persist->InitNew(storage.get()), S_OK);
    // A new page counts as dirty although InitNew has already written the defaults into the
    // stream.
    EXPECT_EQ(persist->IsDirty(), S_OK);
    QByteArray bytes;
    // The third argument is the most the helper may read, 1 MiB here, far above the 1000 bytes
    // expected.
    ASSERT_EQ(ReadWholeStream(storage.get(), QStringLiteral("TestStream"), 1 << 20, &bytes), S_OK);
    EXPECT_EQ(bytes.size(), 1000); // the page's largest size
    // Only the beginning is compared, because the settings take up a small part of the 1000 bytes.
    EXPECT_TRUE(bytes.startsWith(archived(QStringLiteral("default"), 3)));

    page.name = QStringLiteral("changed");
    page.count = 9;
    // The page has written to the held stream (its position is past the start) before this save.
    ASSERT_EQ(persist->Save(nullptr, TRUE), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    ASSERT_EQ(ReadWholeStream(storage.get(), QStringLiteral("TestStream"), 1 << 20, &bytes), S_OK);
    // The new settings must stand at the very start of the stream. Written from the position
    // InitNew left, they would come after the old ones and this would fail.
    EXPECT_TRUE(bytes.startsWith(archived(QStringLiteral("changed"), 9)));

    // A second page loads what the first saved.
    ASSERT_EQ(persist->SaveCompleted(nullptr), S_OK);
    // The save left the page in its no-scribble state, so SaveCompleted had to bring it back to
    // normal first. Now the page lets go of the storage and another page can open the stream.
    ASSERT_EQ(persist->HandsOffStorage(), S_OK);
    TestPage reader;
    ASSERT_EQ(face<IPersistStorage>(reader)->Load(storage.get()), S_OK);
    EXPECT_EQ(reader.name, QStringLiteral("changed"));
    EXPECT_EQ(reader.count, 9);
    // Loading leaves the settings equal to the stored ones, so there is nothing to save, unlike
    // after InitNew.
    EXPECT_EQ(face<IPersistStorage>(reader)->IsDirty(), S_FALSE);
}

TEST(ModulePage, AFailedStartLeavesThePageUninitialised)
{
    TestPage page;
    page.initResult = E_FAIL;
    ComPtr<IStorage> storage = memoryStorage();
    EXPECT_EQ(face<IPersistStorage>(page)->InitNew(storage.get()), E_FAIL);
    EXPECT_EQ(page.persistState(), CModuleBasePropPage::Uninitialized);
    // A failed InitNew must not keep the storage, or the page would hold on to it in a state in
    // which HandsOffStorage is refused.
    EXPECT_FALSE(page.m_pStorage);
    EXPECT_EQ(face<IPersistStreamInit>(page)->InitNew(), E_FAIL);
    EXPECT_FALSE(page.isDirty());
}

TEST(ModulePage, AStreamThatEndsEarlyIsAReadFaultAndLeavesTheSettingsPartlyRead)
{
    // The same cut stream goes through both protocols, which must report the same fault.
    for (const bool throughStorage : {true, false}) {
        SCOPED_TRACE(throughStorage);
        TestPage page;
        QByteArray bytes = archived(QStringLiteral("partly"), 7);
        // The name comes first and stays whole, so only the reading of the count runs out of
        // bytes.
        bytes.chop(2); // the count is cut off
        ComPtr<IStorage> storage = memoryStorage();
        ASSERT_EQ(WriteWholeStream(storage.get(), QStringLiteral("TestStream"), bytes), S_OK);
        if (throughStorage) {
            EXPECT_EQ(face<IPersistStorage>(page)->Load(storage.get()), STG_E_READFAULT);
            EXPECT_EQ(page.persistState(), CModuleBasePropPage::Uninitialized);
        } else {
            ComPtr<IStream> stream;
            ASSERT_EQ(CreateStreamOnHGlobal(&bytes, TRUE, stream.put()), S_OK);
            EXPECT_EQ(face<IPersistStreamInit>(page)->Load(stream.get()), STG_E_READFAULT);
        }
        // The name already holds the stream's value while the count still has its initial 1, not
        // the 7 that was written. A failed load is not rolled back, so the settings can't be
        // relied on after it.
        EXPECT_EQ(page.name, QStringLiteral("partly"));
        EXPECT_EQ(page.count, 1);
    }
}

TEST(ModulePage, TheStreamProtocolsDirtyRules)
{
    TestPage page;
    ComPtr<IPersistStreamInit> persist;
    ASSERT_EQ(page.GetPersistStreamInit(persist.put()), S_OK);
    // A page that was never started is clean; InitNew is what makes it dirty.
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    ASSERT_EQ(persist->InitNew(), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_OK);
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
    // The second argument decides whether the dirty flag is cleared. With FALSE the bytes are
    // written all the same, as for a copy.
    ASSERT_EQ(persist->Save(stream.get(), FALSE), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_OK); // not cleared
    ASSERT_EQ(persist->Save(stream.get(), TRUE), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    QByteArray bytes;
    ASSERT_EQ(GetHGlobalFromStream(stream.get(), &bytes), S_OK);
    // Each save writes at the stream's current position, so the two saves lie one after the other.
    // The storage protocol differs: it goes back to the start of its own stream.
    EXPECT_EQ(bytes, archived(QStringLiteral("default"), 3) + archived(QStringLiteral("default"), 3));

    ULARGE_INTEGER size;
    ASSERT_EQ(persist->GetSizeMax(&size), S_OK);
    EXPECT_EQ(size.QuadPart, 1000u);
    EXPECT_EQ(persist->GetSizeMax(nullptr), E_POINTER);
    EXPECT_EQ(persist->Save(nullptr, TRUE), E_POINTER);
    EXPECT_EQ(persist->Load(nullptr), E_POINTER);
    // The two protocols keep separate accounts: a full InitNew and Save through a stream doesn't
    // move the storage state.
    EXPECT_EQ(page.persistState(), CModuleBasePropPage::Uninitialized); // the stream protocol alone
}

TEST(ModulePage, TheMethodTextTable)
{
    TestPage page;
    auto text = face<ITEVMethodText>(page);
    Platform::Com::Variant table;
    page.labels = {QStringLiteral("Start"), QStringLiteral("End")};
    page.values = {QStringLiteral("800 nm"), QStringLiteral("200 nm")};
    ASSERT_EQ(text->GetText(&table), S_OK);
    // Reads the table back into rows, pairing each label with the value at the same index.
    EXPECT_EQ(MethodText::readTable(table),
              (MethodText::Rows{{QStringLiteral("Start"), QStringLiteral("800 nm")},
                                {QStringLiteral("End"), QStringLiteral("200 nm")}}));

    page.labels.clear();
    page.values.clear();
    // An empty page still gives a real array, so a reader can ask for its bounds without a special
    // case.
    ASSERT_EQ(text->GetText(&table), S_OK); // empty: 0 rows by 2 columns
    ASSERT_EQ(table.vt, VT_ARRAY | VT_BSTR);
    ASSERT_EQ(SafeArrayGetDim(table.parray), 2u);
    LONG low = 0, high = 0;
    SafeArrayGetUBound(table.parray, 1, &high);
    SafeArrayGetLBound(table.parray, 1, &low);
    // The number of rows is upper minus lower bound plus one, so an empty dimension has its upper
    // bound one below its lower, for example 0 and -1.
    EXPECT_EQ(high - low + 1, 0);
    SafeArrayGetUBound(table.parray, 2, &high);
    // The second dimension is the columns, label and value. It keeps its size even when there are
    // no rows.
    EXPECT_EQ(high, 1);

    // With uneven lists the call still succeeds but writes nothing. The caller's VARIANT keeps its
    // old content, here the number 123, so S_OK alone does not prove that a table came back.
    page.labels = {QStringLiteral("Start")}; // one label, no value
    Platform::Com::Variant untouched = Platform::Com::Variant::fromLong(123);
    EXPECT_EQ(text->GetText(&untouched), S_OK);
    EXPECT_EQ(untouched.vt, VT_I4);
    EXPECT_EQ(untouched.lVal, 123);
}

TEST(ModulePage, SetElementRefusesRowsOutsideTheTable)
{
    CPropPageSafeArray array;
    // Two rows give the valid indexes 0 and 1, so 2 and -1 are the nearest ones outside on either
    // side.
    ASSERT_TRUE(array.CreateTable(2));
    EXPECT_TRUE(array.SetElement(1, QStringLiteral("Start"), QStringLiteral("800")));
    EXPECT_FALSE(array.SetElement(2, QStringLiteral("End"), QStringLiteral("200")));
    EXPECT_FALSE(array.SetElement(-1, QStringLiteral("End"), QStringLiteral("200")));
    // Row 0 was never set and reads as two empty strings. The refused rows left no trace.
    EXPECT_EQ(MethodText::readTable(array.value()),
              (MethodText::Rows{{QString(), QString()}, {QStringLiteral("Start"), QStringLiteral("800")}}));
}

TEST(ModulePage, TheTitleComesFromTheModuleThatMadeThePageAndIsAlwaysTerminated)
{
    std::unique_ptr<TestPage> page;
    {
        // The scope makes the module current only while the page is built. GetTitle is called
        // after it has ended, so the page must have remembered its module.
        Platform::Resources::ResourceScope scope(&testModule());
        page = std::make_unique<TestPage>();
    }
    auto text = face<ITEVMethodText>(*page);
    const struct {
        int size;
        const char* expected;
    } cases[] = {{64, "方法参数"}, {13, "方法参数"}, {12, "方法参"}, {5, "方"}, {3, ""}, {1, ""}};
    for (const auto& c : cases) {
        char buffer[64];
        // Filled with a visible character, so a missing terminator shows up as extra text in the
        // comparison.
        std::memset(buffer, 'x', sizeof buffer);
        ASSERT_EQ(text->GetTitle(buffer, c.size), S_OK);
        EXPECT_STREQ(buffer, c.expected) << c.size;
    }
}

TEST(ModulePage, CancelPutsBackTheSnapshotOfTheFirstOpening)
{
    TestPage page;
    page.name = QStringLiteral("opened");
    ASSERT_TRUE(page.InitPage());
    EXPECT_EQ(page.edit->text(), QStringLiteral("opened"));
    page.edit->setText(QStringLiteral("edited"));
    // Moves the edited text into the setting, so that Cancel has a changed value to undo and not
    // just a changed control.
    ASSERT_TRUE(page.UpdateData(TRUE));
    // A second snapshot here would hold "edited", and Cancel would then put back the wrong name.
    page.InitPage(); // a page opens once
    EXPECT_EQ(page.snapshots, 1);
    page.OnCancel();
    EXPECT_EQ(page.name, QStringLiteral("opened"));
    // Cancel restores the control as well as the setting; otherwise the edit would still show the
    // dropped text.
    EXPECT_EQ(page.edit->text(), QStringLiteral("opened"));
}

TEST(ModulePage, AHostThatKeepsThePageObjectFindsThePageGone)
{
    ComPtr<IPersistStreamInit> kept;
    {
        TestPage page;
        ASSERT_EQ(page.GetPersistStreamInit(kept.put()), S_OK);
    }
    // The host's reference keeps the COM object alive after the page is destroyed. Each call has
    // to check for the page first and fail, as there are no settings left to work on.
    EXPECT_EQ(kept->InitNew(), E_UNEXPECTED);
    EXPECT_EQ(kept->IsDirty(), E_UNEXPECTED);
}

TEST(ModulePage, PreventUpdateStopsThePollingForItsScope)
{
    // The test's pointer holds the only reference, so the count of 1 checked later shows whether
    // the guard has kept one.
    ComPtr<Testing::RecordingPhotometerStatus> bar(new Testing::RecordingPhotometerStatus);
    {
        // The constructor stops the polling and the destructor starts it again, so the pair holds
        // on each way out of the scope. As the guard counts no reference, the bar has to outlive
        // it.
        CPreventUpdate guard(bar.get());
        EXPECT_EQ(bar->stops, 1);
        EXPECT_EQ(bar->starts, 0);
    }
    EXPECT_EQ(bar->starts, 1);
    EXPECT_EQ(bar->refCount(), 1u); // the guard holds no reference
    {
        // A guard without a bar does nothing at either end, so code that has no status bar can use
        // one without a test of its own. The counts below stay at 1.
        CPreventUpdate none(nullptr);
        CPreventUpdate empty;
    }
    EXPECT_EQ(bar->stops, 1);
    EXPECT_EQ(bar->starts, 1);
}

} // namespace
