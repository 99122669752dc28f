// A fresh registry and home for each test, the instrument key's settings, and a simulated
// newer-generation instrument's line on COM5 when a test starts one.
#pragma once

#include "Spectro/Instruments/CmdLink3/CmdLink3.h"
#include "Spectro/Instruments/CmdLink3/Link.h"
#include "Spectro/Instruments/CmdLink3/tests/FakeProtocol.h"

#include "Platform/Profile/Profile.h"
#include "Platform/Registry/Registry.h"
#include "Testing/InstrumentSim/BinaryInstrument.h"
#include "Testing/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <memory>

namespace CmdLink3Test {

using Platform::Registry::Key;
using Testing::InstrumentSim::BinaryInstrument;
using Testing::InstrumentSim::BinaryOptions;

inline constexpr int Port = 5;
inline const QString InstrumentKey = QStringLiteral("Software\\Tessarin\\Instruments\\RX62X");
inline const QByteArray InstrumentKeyBytes = InstrumentKey.toLocal8Bit();
inline const QString CommandKey = InstrumentKey + QStringLiteral("\\CommandDLLSettings");
inline const QString RsKey = CommandKey + QStringLiteral("\\RSSettings");
inline constexpr std::uint16_t Group = 0x1600;
// The framed link's codes (cmdlink32), which the probe passes on.
inline constexpr int FramedNoAnswer = 8, FramedCheckFailed = 3, FramedPortOpen = 11;

class CmdLink3Link : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        setDWord(RsKey, "Port", Port);
        setDWord(RsKey, "Baud Rate", 19200);
        setDWord(RsKey, "Receive Timeout", 1000);
        // The framed link of the probe gives up quickly.
        ASSERT_TRUE(Platform::Profile::writeString(QStringLiteral("Parameters"), QStringLiteral("Timeout"),
                                                   QStringLiteral("2000"), QStringLiteral("cmdlink32.ini")));
    }
    void TearDown() override
    {
        if (handle)
            Uv3CloseCommunication(handle);
        sim.reset();
        TempEnvTest::TearDown();
    }

    void startSim(BinaryOptions options = {}, int port = Port)
    {
        options.waitMs = 2000;
        sim = std::make_unique<BinaryInstrument>(options);
        ASSERT_TRUE(sim->start());
        ASSERT_TRUE(sim->mapComPort(port));
    }

    static void setDWord(const QString& path, const char* name, DWORD value)
    {
        Key key;
        ASSERT_EQ(Key::localMachine().create(path, key), ERROR_SUCCESS);
        ASSERT_EQ(key.setDWord(QLatin1String(name), value), ERROR_SUCCESS);
    }
    static void setLibrary(const QString& name)
    {
        Key key;
        ASSERT_EQ(Key::localMachine().create(CommandKey, key), ERROR_SUCCESS);
        ASSERT_EQ(key.setString(QStringLiteral("Protocol DLL"), name), ERROR_SUCCESS);
    }

    Uv3SystemHandle open(int* error)
    {
        *error = -1;
        return Uv3OpenCommunication(InstrumentKeyBytes.constData(), error);
    }
    void openOk()
    {
        int error = -1;
        handle = open(&error);
        ASSERT_NE(handle, nullptr) << "error " << error;
        ASSERT_EQ(error, 0);
        if (sim) {
            ASSERT_TRUE(sim->waitIdle());
            sim->clearRecord();
        }
    }

    static FakeProtoState& fake()
    {
        // The test libraries live beside cmdlink3; the handle's load shares this one.
        static void* module = ::dlopen(QFile::encodeName(QDir(Testing::buildLibDir()).filePath(
                                                             QStringLiteral("libfakeproto.so")))
                                           .constData(),
                                       RTLD_NOW | RTLD_LOCAL);
        auto control = reinterpret_cast<FakeProtoState* (*)()>(::dlsym(module, "FakeProtoControl"));
        return *control();
    }

    std::unique_ptr<BinaryInstrument> sim;
    Uv3SystemHandle handle = nullptr;
};


} // namespace CmdLink3Test
