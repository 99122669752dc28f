// Objects saved with their class id into streams and storages, and created again from them.
#include "Platform/Storage/Storage.h"
#include "Platform/Storage/tests/StorageTestUtil.h"

#include "Platform/Com/Activation.h"
#include "Platform/Com/Runtime.h"

#include "Testing/TestEnvironment.h"

using namespace StorageTest;

namespace PersistTesting {

// Saves a small object together with its class id and lets that id decide what is created on
// loading. Counter keeps one DWORD; its storage overloads open a stream named Value and hand over
// to the stream overloads, so both ways share one format. Loading needs two things that SetUp
// arranges: a registered class factory and an entry among the loadable classes. The tests check
// the saved bytes, the refusal when the entry is missing, and the round trip through a storage.
constexpr CLSID kPersistClass = makeGuid("5A1C3D20-8E44-4B7A-9C1D-2F6E7B8A9C01");

// Keeps one number, through a stream or through a storage.
class Counter final : public Platform::Com::ComObject<IPersistStream, IPersistStorage> {
public:
    DWORD value = 0;
    HRESULT GetClassID(CLSID* clsid) override
    {
        *clsid = kPersistClass;
        return S_OK;
    }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT Load(IStream* s) override
    {
        // A read at the end of a stream succeeds with fewer bytes, so the count is checked too; a
        // stream of 3 bytes gives E_FAIL.
        ULONG got = 0;
        return SUCCEEDED(s->Read(&value, 4, &got)) && got == 4 ? S_OK : E_FAIL;
    }
    HRESULT Save(IStream* s, BOOL) override { return s->Write(&value, 4, nullptr); }
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override
    {
        // Counts only what Save writes; the 16 bytes of class id that OleSaveToStream puts in
        // front are not included.
        size->QuadPart = 4;
        return S_OK;
    }
    HRESULT InitNew(IStorage*) override { return S_OK; }
    HRESULT Load(IStorage* stg) override
    {
        ComPtr<IStream> s;
        HRESULT hr = stg->OpenStream(u"Value", nullptr, kOpenRead, 0, s.put());
        return SUCCEEDED(hr) ? Load(s.get()) : hr;
    }
    HRESULT Save(IStorage* stg, BOOL) override
    {
        ComPtr<IStream> s;
        HRESULT hr = stg->CreateStream(u"Value", kCreate, 0, 0, s.put());
        return SUCCEEDED(hr) ? Save(s.get(), TRUE) : hr;
    }
    HRESULT SaveCompleted(IStorage*) override { return S_OK; }
    HRESULT HandsOffStorage() override { return S_OK; }

protected:
    // IPersist is the base of both interfaces: answer it through the first.
    void* queryExtraInterface(REFIID riid) override
    {
        return riid == IPersist::iid ? static_cast<IPersist*>(static_cast<IPersistStream*>(this)) : nullptr;
    }
};

class PersistTest : public Testing::TempEnvTest {
protected:
    // The factory makes the class creatable in this process, and RegisterLoadableClass separately
    // permits creating it from stored data. OleLoad and OleLoadFromStream need both. TearDown
    // undoes them in reverse order, before the base class takes the environment down.
    void SetUp() override
    {
        TempEnvTest::SetUp();
        ComPtr<IClassFactory> f(new Platform::Com::ClassFactory<Counter>());
        ASSERT_EQ(CoRegisterClassObject(kPersistClass, f.get(), &m_cookie), S_OK);
        RegisterLoadableClass(kPersistClass);
    }
    void TearDown() override
    {
        UnregisterLoadableClass(kPersistClass);
        CoRevokeClassObject(m_cookie);
        TempEnvTest::TearDown();
    }
    DWORD m_cookie = 0;
};

TEST_F(PersistTest, ObjectThroughStreamWithClassIdHeader)
{
    QByteArray none;
    ComPtr<IStream> s;
    ASSERT_EQ(CreateStreamOnHGlobal(&none, TRUE, s.put()), S_OK);
    ComPtr<Counter> c(new Counter);
    c->value = 0x01020304;
    ASSERT_EQ(OleSaveToStream(c.get(), s.get()), S_OK);
    QByteArray bytes;
    ASSERT_EQ(GetHGlobalFromStream(s.get(), &bytes), S_OK);
    // The first three GUID fields are stored little-endian (5A1C3D20 becomes 203d1c5a, 8E44
    // becomes 448e), the last eight bytes as written. The value 0x01020304 follows as 04030201,
    // which makes 20 bytes.
    EXPECT_EQ(bytes.toHex(), "203d1c5a448e7a4b9c1d2f6e7b8a9c0104030201");
    // Saving left the position behind the 20 bytes, so loading must start again from the
    // beginning.
    ASSERT_EQ(s->Seek(makeLargeInteger(0), STREAM_SEEK_SET, nullptr), S_OK);
    ComPtr<IPersistStream> back;
    ASSERT_EQ(OleLoadFromStream(s.get(), IPersistStream::iid, back.putVoid()), S_OK);
    // The downcast is valid because the registered factory creates Counter objects in this same
    // process.
    EXPECT_EQ(static_cast<Counter*>(back.get())->value, 0x01020304u);
    // A class id that is not on the list of classes created from files: refused with a message
    // that names it, nothing made.
    QByteArray other = QByteArray(16, '\x11') + bytes.mid(16);
    ComPtr<IStream> s2;
    ASSERT_EQ(CreateStreamOnHGlobal(&other, TRUE, s2.put()), S_OK);
    ComPtr<IPersistStream> none2;
    // Makes sure that the message read below comes from this load and not from an earlier call.
    ClearErrorInfo();
    EXPECT_EQ(OleLoadFromStream(s2.get(), IPersistStream::iid, none2.putVoid()), E_ACCESSDENIED);
    EXPECT_FALSE(none2);
    ErrorInfo info;
    ASSERT_TRUE(GetErrorInfo(info));
    // All sixteen bytes are 0x11, so the expected text does not depend on byte order.
    EXPECT_TRUE(info.description.contains(QStringLiteral("{11111111-1111-1111-1111-111111111111}")))
        << qPrintable(info.description);
}

TEST_F(PersistTest, AStorageNamingAClassNotCreatedFromFilesIsRefused)
{
    // The class is creatable in this process, but nothing declares that files may create it.
    UnregisterLoadableClass(kPersistClass);
    // A file on disk rather than memory, because the error message is expected to name the path.
    const QString path = env().homeDir() + QStringLiteral("/counter.bin");
    {
        ComPtr<IStorage> stg;
        ASSERT_EQ(StgCreateDocfile(path, kCreate, stg.put()), S_OK);
        ComPtr<Counter> c(new Counter);
        ASSERT_EQ(OleSave(c.get(), stg.get(), FALSE), S_OK);
        ASSERT_EQ(stg->Commit(0), S_OK);
    }
    ComPtr<IStorage> stg;
    ASSERT_EQ(StgOpenStorage(path, kOpenRead, stg.put()), S_OK);
    ComPtr<IPersistStorage> back;
    EXPECT_EQ(OleLoad(stg.get(), IPersistStorage::iid, nullptr, back.putVoid()), E_ACCESSDENIED);
    EXPECT_FALSE(back);
    ErrorInfo info;
    ASSERT_TRUE(GetErrorInfo(info));
    EXPECT_TRUE(info.description.contains(path)) << qPrintable(info.description);
    EXPECT_TRUE(info.description.contains(StringFromCLSID(kPersistClass))) << qPrintable(info.description);

    // Marked in the classes hive by its server's registration, it is created.
    ASSERT_TRUE(MarkClassLoadable(kPersistClass));
    EXPECT_EQ(OleLoad(stg.get(), IPersistStorage::iid, nullptr, back.putVoid()), S_OK);
    RegisterLoadableClass(kPersistClass); // for TearDown
}

TEST_F(PersistTest, ObjectThroughStorageWithClassRecorded)
{
    ComPtr<ILockBytes> lb;
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, lb.put()), S_OK);
    {
        // The test calls no Commit itself: once stg is released at the end of the block, lb must
        // hold everything the load below needs.
        ComPtr<IStorage> stg;
        ASSERT_EQ(StgCreateDocfileOnILockBytes(lb.get(), kCreate, 0, stg.put()), S_OK);
        ComPtr<Counter> c(new Counter);
        c->value = 77;
        ASSERT_EQ(OleSave(c.get(), stg.get(), FALSE), S_OK);
    }
    ComPtr<IStorage> stg;
    ASSERT_EQ(StgOpenStorageOnILockBytes(lb.get(), nullptr, kOpenRead, nullptr, 0, stg.put()), S_OK);
    CLSID clsid;
    ASSERT_EQ(ReadClassStg(stg.get(), &clsid), S_OK);
    EXPECT_EQ(clsid, kPersistClass);
    ComPtr<IPersistStorage> back;
    ASSERT_EQ(OleLoad(stg.get(), IPersistStorage::iid, nullptr, back.putVoid()), S_OK);
    EXPECT_EQ(static_cast<Counter*>(back.get())->value, 77u);
}

} // namespace PersistTesting
