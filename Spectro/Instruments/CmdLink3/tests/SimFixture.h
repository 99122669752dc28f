// The shared newer-line fixture (Testing/InstrumentSim/SimFixture.h) with a cmdlink3 handle closed
// at the end, and the fake protocol library's controls.
#pragma once

#include "Spectro/Instruments/CmdLink3/CmdLink3.h"
#include "Spectro/Instruments/CmdLink3/Link.h"
#include "Spectro/Instruments/CmdLink3/Protocol.h"
#include "Spectro/Instruments/CmdLink3/tests/FakeProtocol.h"

#include "Platform/Profile/Profile.h"
#include "Platform/Registry/Registry.h"
#include "Testing/InstrumentSim/InstrumentLineClock.h"
#include "Testing/InstrumentSim/SimFixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <memory>
#include <optional>

namespace CmdLink3Test {

using Platform::Registry::Key;
using Testing::InstrumentSim::BinaryInstrument;
using Testing::InstrumentSim::BinaryOptions;
using Testing::InstrumentSim::NewerLine::CommandKey;
using Testing::InstrumentSim::NewerLine::InstrumentKey;
using Testing::InstrumentSim::NewerLine::InstrumentKeyBytes;
using Testing::InstrumentSim::NewerLine::Port;
using Testing::InstrumentSim::NewerLine::RsKey;
namespace G = CmdLink3::Protocol::Group;

inline constexpr std::uint16_t Group = G::Wavelength;
// The framed link's codes (cmdlink32), which the probe passes on.
inline constexpr int FramedNoAnswer = 8, FramedCheckFailed = 3, FramedPortOpen = 11;

class CmdLink3Link : public Testing::InstrumentSim::NewerLine::Test {
protected:
    void TearDown() override
    {
        if (handle)
            Uv3CloseCommunication(handle);
        stopInstrumentLineClock();
        Test::TearDown();
    }

    // The tick clock paced by the simulated instrument (Testing/InstrumentSim/InstrumentLineClock.h)
    // until the end of the test.
    void useInstrumentLineClock()
    {
        instrumentLineClock.emplace(*sim);
        Platform::Timer::setTickClock(&*instrumentLineClock);
    }
    // Back to the steady clock (before the instrument goes).
    void stopInstrumentLineClock()
    {
        if (instrumentLineClock) {
            Platform::Timer::setTickClock(nullptr);
            instrumentLineClock.reset();
        }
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

    Uv3SystemHandle handle = nullptr;
    std::optional<Testing::InstrumentSim::InstrumentLineClock> instrumentLineClock;
};

} // namespace CmdLink3Test
