// The spectrum graph's library as the installer and a report meet it: registered, the graph is a
// control that a report may insert, save and load again by its class id.
#include "Platform/Com/Activation.h"
#include "Platform/Registry/Registry.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/SpectrumGraph/ISpectrumGraph.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

using Platform::Registry::Key;

namespace {

using GraphLibraryTest = Testing::TempEnvTest;

TEST_F(GraphLibraryTest, RegisteredTheGraphIsAControlAReportMayHold)
{
    void* library = ::dlopen(SPECTRUMGRAPH_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(library) << ::dlerror();
    auto* registerServer = reinterpret_cast<HRESULT (*)()>(::dlsym(library, "DllRegisterServer"));
    ASSERT_TRUE(registerServer);
    ASSERT_FALSE(IsLoadableClass(SpectrumGraph::CLSID_SpectrumGraph));
    ASSERT_EQ(registerServer(), S_OK);

    const QString clsidKey = QStringLiteral("CLSID\\") + StringFromGUID(SpectrumGraph::CLSID_SpectrumGraph);
    for (const char* sub : {"Control", "Insertable", "MiscStatus"}) {
        Key key;
        EXPECT_EQ(Key::classesRoot().open(clsidKey + QLatin1Char('\\') + QLatin1String(sub), key),
                  ERROR_SUCCESS)
            << sub;
    }
    EXPECT_TRUE(IsLoadableClass(SpectrumGraph::CLSID_SpectrumGraph));

    // As a report's item makes it: created by class id and started on a storage of its own, saved
    // into the report's storage and loaded from there again.
    ComPtr<IPersistStorage> made;
    ASSERT_EQ(CoCreateInstance(SpectrumGraph::CLSID_SpectrumGraph, nullptr, CLSCTX_INPROC_SERVER,
                               IPersistStorage::iid, made.putVoid()),
              S_OK);
    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> root, own, saved;
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put()), S_OK);
    const DWORD mode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | mode, 0, root.put()), S_OK);
    ASSERT_EQ(root->CreateStorage(olestr(QStringLiteral("Embedding 1")), STGM_CREATE | mode, 0, 0, own.put()),
              S_OK);
    ASSERT_EQ(made->InitNew(own.get()), S_OK);
    ASSERT_EQ(
        root->CreateStorage(olestr(QStringLiteral("Embedding 2")), STGM_CREATE | mode, 0, 0, saved.put()),
        S_OK);
    ASSERT_EQ(OleSave(made.get(), saved.get(), TRUE), S_OK);
    ASSERT_EQ(made->SaveCompleted(nullptr), S_OK);
    CLSID written{};
    ASSERT_EQ(ReadClassStg(saved.get(), &written), S_OK);
    EXPECT_EQ(written, SpectrumGraph::CLSID_SpectrumGraph);
    ComPtr<IUnknown> loaded;
    EXPECT_EQ(OleLoad(saved.get(), IID_IUnknown, nullptr, loaded.putVoid()), S_OK);
    EXPECT_TRUE(loaded);
}

} // namespace
