// A simulated newer-generation RX-630 on COM5 and an RX63X driver object initialised from its key.
#pragma once

#include "Spectro/Instruments/UVComSrc/RX63X/RX63XControl.h"
#include "Spectro/Instruments/UVComSrc/Shared/DriverText.h"

#include "Platform/Profile/Profile.h"
#include "Spectro/Instruments/CmdLink3/Protocol.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/tests/LinkAnswers.h"
#include "Testing/InstrumentSim/InstrumentModel.h"
#include "Testing/InstrumentSim/NewerInstrument.h"
#include "Testing/InstrumentSim/SimFixture.h"
#include "Testing/Wait.h"

#include <chrono>
#include <functional>
#include <thread>

namespace VantorTest {

using namespace UVCom;
using namespace Testing::InstrumentSim::NewerLine;
using Platform::Registry::Key;
using Testing::InstrumentSim::BinaryInstrument;
using Testing::InstrumentSim::BinaryOptions;
using Testing::InstrumentSim::BinaryFault;
using Testing::InstrumentSim::NewerInstrumentModel;
using Testing::InstrumentSim::NewerModelOptions;
namespace P = CmdLink3::Protocol;
namespace G = CmdLink3::Protocol::Group;

// Records the history lines the driver sends.
class HistorySink : public Platform::Com::ComObject<IHistoryAdviseSink> {
public:
    // Each call adds one entry to arrays, so a test can tell two calls with one line each from one
    // call with two lines.
    HRESULT AddHistory(VARIANT* lines) override
    {
        arrays.push_back(UVCom::textsOf(*lines));
        return S_OK;
    }
    std::vector<QStringList> arrays;
};

class VantorDriver : public Testing::InstrumentSim::NewerLine::Test {
protected:
    void SetUp() override
    {
        Test::SetUp();
        // A failed opening's probe of the older protocol gives up quickly.
        Testing::InstrumentSim::setFramedLinkTimeout(300);
    }
    void TearDown() override
    {
        // The driver goes before the base class takes the simulated line down, so it is released
        // while its port still has something behind it.
        driver.reset();
        Test::TearDown();
    }
    void start(NewerModelOptions options = {})
    {
        // This driver is for the RX63X family, so options left at RX-620 are turned into an
        // RX-630. A test that names RX-620 itself gets an RX-630 too.
        if (options.model == "RX-620")
            options.model = "RX-630";
        model = std::make_shared<NewerInstrumentModel>(options);
        BinaryOptions line;
        line.waitMs = 2000;
        // A wrapper must be set before start() or connect(), since it is asked for here and not
        // later. model keeps pointing at the instrument itself, so a test can still reach it
        // behind the wrapper.
        Testing::InstrumentSim::startOnPort(sim, Port, line, wrapModel ? wrapModel(model) : model);
        driver = CRX63XControl::create();
        ASSERT_EQ(driver->InitFromRegistry(Key::localMachine(), InstrumentKeyBytes.constData()), S_OK);
    }
    void connect(NewerModelOptions options = {})
    {
        start(options);
        ASSERT_EQ(driver->Connect(), S_OK);
        ASSERT_TRUE(sim->waitIdle());
        // The requests of the connection are dropped once the line is quiet, so what a test reads
        // from the record afterwards was caused by its own steps.
        sim->clearRecord();
    }
    HRESULT waitIdle()
    {
        // hr holds the result of the last IsBusy call. A failing call ends the wait at once and
        // its code is returned, while 20 seconds of being busy fail the test and return E_FAIL.
        HRESULT hr = S_OK;
        const bool idle = Testing::waitFor(
            [&] {
                BOOL busy = TRUE;
                hr = driver->IsBusy(&busy);
                return FAILED(hr) || !busy;
            },
            std::chrono::seconds(20));
        if (!idle)
            ADD_FAILURE() << "still busy";
        return idle ? hr : E_FAIL;
    }
    // The requests of one command group and operation, as 32-bit words.
    std::vector<std::vector<std::int32_t>> sent(std::uint16_t group, std::uint16_t operation) const
    {
        std::vector<std::vector<std::int32_t>> out;
        for (const std::string& r : sim->requests()) {
            P::Request q;
            if (!P::parseRequest(r, q) || q.group != group || q.operation != operation)
                continue;
            std::vector<std::int32_t> words;
            // Only whole words are read: a payload of 10 bytes gives two words and its last 2
            // bytes are left out. An empty payload still adds an empty entry, so the request is
            // counted.
            for (size_t i = 0; i + 4 <= q.payload.size(); i += 4)
                words.push_back(P::get32(q.payload.data() + i));
            out.push_back(words);
        }
        return out;
    }
    // The expected value comes from the simulator's own absorbance model at concentration 1.0, so
    // a test need not carry a table of numbers.
    static float absorbance(double nm)
    {
        Testing::InstrumentSim::ModelOptions o;
        o.concentration = 1.0;
        return float(Testing::InstrumentSim::InstrumentModel(o).absorbance(nm));
    }

    std::shared_ptr<NewerInstrumentModel> model;
    // What the line answers with, when a test puts something in front of the instrument.
    std::function<std::shared_ptr<Testing::InstrumentSim::RecordModel>(std::shared_ptr<NewerInstrumentModel>)>
        wrapModel;
    ComPtr<CRX63XControl> driver;
};

} // namespace VantorTest
