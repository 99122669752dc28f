// A simulated newer-generation RX-630 on COM5 and an RX63X driver object initialised from its key.
#pragma once

#include "Spectro/Instruments/UVComSrc/RX63X/RX63XControl.h"
#include "Spectro/Instruments/UVComSrc/Shared/DriverText.h"

#include "Platform/Profile/Profile.h"
#include "Spectro/Instruments/CmdLink3/Protocol.h"
#include "Spectro/Instruments/CmdLink3/tests/SimFixture.h"
#include "Testing/InstrumentSim/InstrumentModel.h"
#include "Testing/InstrumentSim/NewerInstrument.h"

#include <chrono>
#include <functional>
#include <thread>

namespace VantorTest {

using namespace UVCom;
using namespace CmdLink3Test;
using Testing::InstrumentSim::BinaryFault;
using Testing::InstrumentSim::NewerInstrumentModel;
using Testing::InstrumentSim::NewerModelOptions;
namespace P = CmdLink3::Protocol;

// Records the history lines the driver sends.
class HistorySink : public Platform::Com::ComObject<IHistoryAdviseSink> {
public:
    HRESULT AddHistory(VARIANT* lines) override
    {
        arrays.push_back(UVCom::textsOf(*lines));
        return S_OK;
    }
    std::vector<QStringList> arrays;
};

class VantorDriver : public CmdLink3Link {
protected:
    void SetUp() override
    {
        CmdLink3Link::SetUp();
        // A failed opening's probe of the older protocol gives up quickly.
        ASSERT_TRUE(Platform::Profile::writeString(QStringLiteral("Parameters"), QStringLiteral("Timeout"),
                                                   QStringLiteral("300"), QStringLiteral("cmdlink32.ini")));
    }
    void TearDown() override
    {
        driver.reset();
        CmdLink3Link::TearDown();
    }
    void start(NewerModelOptions options = {})
    {
        if (options.model == "RX-620")
            options.model = "RX-630";
        model = std::make_shared<NewerInstrumentModel>(options);
        BinaryOptions line;
        line.waitMs = 2000;
        sim = std::make_unique<BinaryInstrument>(line, wrapModel ? wrapModel(model) : model);
        ASSERT_TRUE(sim->start());
        ASSERT_TRUE(sim->mapComPort(Port));
        driver = CRX63XControl::create();
        ASSERT_EQ(driver->InitFromRegistry(Key::localMachine(), InstrumentKeyBytes.constData()), S_OK);
    }
    void connect(NewerModelOptions options = {})
    {
        start(options);
        ASSERT_EQ(driver->Connect(), S_OK);
        ASSERT_TRUE(sim->waitIdle());
        sim->clearRecord();
    }
    HRESULT waitIdle()
    {
        for (int i = 0; i < 2000; ++i) {
            BOOL busy = TRUE;
            const HRESULT hr = driver->IsBusy(&busy);
            if (FAILED(hr) || !busy)
                return hr;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "still busy";
        return E_FAIL;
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
            for (size_t i = 0; i + 4 <= q.payload.size(); i += 4)
                words.push_back(P::get32(q.payload.data() + i));
            out.push_back(words);
        }
        return out;
    }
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
