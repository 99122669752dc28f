// The link object against a fresh simulated newer-generation instrument (an RX-630) on COM5.
#pragma once

#include "Spectro/Instruments/CmdLink3/Protocol.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorDevice.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/tests/LinkAnswers.h"
#include "Testing/InstrumentSim/InstrumentLineClock.h"
#include "Testing/InstrumentSim/NewerInstrument.h"
#include "Testing/InstrumentSim/SimFixture.h"
#include "Testing/Wait.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace VantorTest {

namespace G = CmdLink3::Protocol::Group;
using namespace Testing::InstrumentSim::NewerLine;
using Platform::Registry::Key;
using Testing::InstrumentSim::BinaryInstrument;
using Testing::InstrumentSim::BinaryOptions;
using Testing::InstrumentSim::NewerInstrumentModel;
using Testing::InstrumentSim::NewerModelOptions;

class VantorDeviceTest : public Testing::InstrumentSim::NewerLine::Test {
protected:
    void TearDown() override
    {
        device.reset();
        stopClock();
        Test::TearDown();
    }
    // A fresh instrument and link (any earlier ones go first). The tick clock is paced by the
    // instrument (Testing/InstrumentSim/InstrumentLineClock.h): a loaded machine never makes it late.
    void start(NewerModelOptions options = {})
    {
        device.reset();
        stopClock();
        sim.reset();
        options.model = "RX-630";
        model = std::make_shared<NewerInstrumentModel>(options);
        BinaryOptions line;
        line.waitMs = 2000;
        Testing::InstrumentSim::startOnPort(sim, Port, line, model);
        clock.emplace(*sim);
        Platform::Timer::setTickClock(&*clock);
        device = std::make_unique<CVantorDevice>();
        ASSERT_EQ(device->Open(InstrumentKeyBytes.constData()).fault(), LinkFault::None);
        ASSERT_EQ(device->state(), CVantorDevice::Idle);
    }
    // The command groups the instrument received, in order (a set and its read-back count once).
    std::vector<int> groups() const
    {
        std::vector<int> out;
        for (const std::string& r : sim->requests())
            if (r.size() >= 2)
                out.push_back((std::uint8_t(r[0]) << 8) | std::uint8_t(r[1]));
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }
    // Polls until the job ends; the answer of the poll that saw it end. Events are not processed
    // meanwhile: what the worker posts to this thread stays queued for the test to look at.
    LinkFault waitJob()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        do {
            const auto busy = device->PollBusy();
            if (!succeeded(busy.fault()) || !busy.valueOr(true))
                return busy.fault();
            std::this_thread::yield();
        } while (std::chrono::steady_clock::now() < deadline);
        ADD_FAILURE() << "job did not end";
        return LinkFault::Unexpected;
    }
    // The requests of a group and operation, each request's payload.
    std::vector<std::string> payloads(int group, int operation) const
    {
        std::vector<std::string> out;
        for (const std::string& r : sim->requests())
            if (r.size() >= 4 && ((std::uint8_t(r[0]) << 8) | std::uint8_t(r[1])) == group &&
                ((std::uint8_t(r[2]) << 8) | std::uint8_t(r[3])) == operation)
                out.push_back(r.substr(4));
        return out;
    }
    void stopClock()
    {
        if (clock) {
            Platform::Timer::setTickClock(nullptr);
            clock.reset();
        }
    }

    std::shared_ptr<NewerInstrumentModel> model;
    std::unique_ptr<CVantorDevice> device;
    std::optional<Testing::InstrumentSim::InstrumentLineClock> clock;
};

// True when `part` appears in `all` in that order (with anything in between).
inline bool contains(const std::vector<int>& all, const std::vector<int>& part)
{
    auto it = all.begin();
    for (int g : part) {
        it = std::find(it, all.end(), g);
        if (it == all.end())
            return false;
        ++it;
    }
    return true;
}

} // namespace VantorTest
