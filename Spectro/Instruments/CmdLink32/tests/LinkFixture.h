// The framed link on a simulated instrument on COM5, for each test in a fresh registry and home:
// the shared simulator fixture's pieces plus the link's handle.
#pragma once

#include "Spectro/Instruments/CmdLink32/CmdLink32.h"
#include "Spectro/Instruments/CmdLink32/Handle.h"
#include "Testing/InstrumentSim/SerialInstrument.h"
#include "Testing/InstrumentSim/SimFixture.h"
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
        Testing::InstrumentSim::startOnPort(sim, Port, options);
        // The link's time-outs run out only while the instrument is silent, never because the
        // simulator got no processor.
        if (sim)
            sim->paceTickClock(true);
    }
    void TearDown() override
    {
        if (handle)
            DisconnectUVSystem(handle);
        handle = nullptr;
        sim.reset();
        TempEnvTest::TearDown();
    }

    // So that failures end quickly.
    static void setTimeout(int ms) { Testing::InstrumentSim::setFramedLinkTimeout(ms); }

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
