// A simulated instrument on COM5 for each test, in a fresh registry and home.
#pragma once

#include "Platform/Profile/Profile.h"
#include "Spectro/Instruments/CmdLink32/CmdLink32.h"
#include "Spectro/Instruments/CmdLink32/Handle.h"
#include "Testing/InstrumentSim/SerialInstrument.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace CmdLink32Test {

using Testing::InstrumentSim::Fault;
using Testing::InstrumentSim::SerialInstrument;
using Testing::InstrumentSim::SimOptions;

inline constexpr int Port = 5;

class CmdLink32Sim : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        SimOptions options;
        options.delayScale = 0;
        sim = std::make_unique<SerialInstrument>(options);
        ASSERT_TRUE(sim->start());
        ASSERT_TRUE(sim->mapComPort(Port));
    }
    void TearDown() override
    {
        if (handle)
            DisconnectUVSystem(handle);
        handle = nullptr;
        sim.reset();
        TempEnvTest::TearDown();
    }

    // "Timeout" of cmdlink32.ini, so that failures end quickly.
    static void setTimeout(int ms)
    {
        ASSERT_TRUE(Platform::Profile::writeString(QStringLiteral("Parameters"), QStringLiteral("Timeout"),
                                                   QString::number(ms), QStringLiteral("cmdlink32.ini")));
    }

    void connect()
    {
        int error = -1;
        handle = ConnectUVSystem(Port, &error);
        ASSERT_NE(handle, nullptr) << "error " << error;
        ASSERT_EQ(error, 0);
        settle();
        sim->clearRecord();
    }

    // The instrument has read everything the link sent so far.
    void settle() const { ASSERT_TRUE(sim->waitIdle()); }

    std::string lastCommand() const
    {
        const auto c = sim->commands();
        return c.empty() ? std::string() : c.back();
    }

    std::unique_ptr<SerialInstrument> sim;
    UVSystemHandle handle = nullptr;
};

} // namespace CmdLink32Test
