// What the tests of the control base share: a fresh environment, test controls and memory storages.
#pragma once

#include "Testing/StorageHelpers.h"
#include "Common/TevOcx/TevOcx.h"
#include "Common/TevOcx/TevOleControl.h"
#include "Platform/Storage/Storage.h"
#include "Testing/TestControl/TestControl.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace TevOcxTests {

using Testing::TestControl;

class ControlTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        Testing::TempEnvTest::SetUp();
        // The base set-up runs for each test, but the library and the test class are initialised
        // just once per process; the static flag carries that over from one test to the next.
        static bool initialised = false;
        if (!initialised) {
            TevOcx::InitTevOcx();
            TestControl::registerClass();
            initialised = true;
        }
    }

    static ComPtr<TestControl> makeControl() { return ComPtr<TestControl>(new TestControl); }

    // A refused interface is recorded as a failure but does not stop the test, so the caller may
    // go on with a null pointer.
    template <class I> static ComPtr<I> as(TestControl* control)
    {
        ComPtr<I> out;
        EXPECT_EQ(control->QueryInterface(I::iid, out.putVoid()), S_OK);
        return out;
    }

    // A compound file in memory.
    static ComPtr<IStorage> memoryStorage()
    {
        ComPtr<IStorage> storage = Testing::memoryStorage();
        EXPECT_TRUE(storage);
        return storage;
    }

    // The element names of a storage, sorted.
    static QStringList elementNames(IStorage* storage)
    {
        QStringList names;
        ComPtr<IEnumSTATSTG> e;
        if (FAILED(storage->EnumElements(0, nullptr, 0, e.put())))
            return names;
        STATSTG st;
        while (e->Next(1, &st, nullptr) == S_OK) {
            names << statName(st);
            // The name in a STATSTG is allocated for each element, so it is released as soon as it
            // has been copied.
            FreeStatName(st);
        }
        // Sorting lets tests compare lists without depending on the order of enumeration.
        names.sort();
        return names;
    }

    // Reads once, so at most the first 65536 bytes come back. A stream that cannot be opened gives
    // an empty array, just like an empty stream.
    static QByteArray streamBytes(IStorage* storage, const QString& name)
    {
        ComPtr<IStream> stream;
        if (FAILED(storage->OpenStream(olestr(name), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                       stream.put())))
            return {};
        QByteArray data(1 << 16, Qt::Uninitialized);
        ULONG got = 0;
        stream->Read(data.data(), ULONG(data.size()), &got);
        data.truncate(got);
        return data;
    }
};

} // namespace TevOcxTests
