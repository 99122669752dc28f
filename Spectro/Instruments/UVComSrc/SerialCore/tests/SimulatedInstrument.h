// The simulated serial instrument behind "COM3", as the driver's tests meet it: a link time-out of
// cmdlink32.ini, the simulator on a mapped pseudo-terminal, and the instrument key's port.
#pragma once

#include "Platform/Profile/Profile.h"
#include "Platform/Registry/Registry.h"
#include "Testing/InstrumentSim/SerialInstrument.h"
#include "Testing/InstrumentSim/SimFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace UVComTesting {

inline constexpr int Port = 3;
inline constexpr const char* InstrumentKey = "Software\\Tessarin\\Instruments\\UV-1";

// cmdlink32's time-out for every wait on the link, ms.
inline void setLinkTimeout(int ms)
{
    Testing::InstrumentSim::setFramedLinkTimeout(ms);
}

// The simulator without delays, answering on COM3, the tick clock paced by it: the link's
// time-outs run out only while the instrument is silent, never because it got no processor.
inline void startSimulator(std::unique_ptr<Testing::InstrumentSim::SerialInstrument>& sim,
                           const Testing::InstrumentSim::ModelOptions& model = {})
{
    Testing::InstrumentSim::SimOptions options;
    options.delayScale = 0;
    options.model = model;
    Testing::InstrumentSim::startOnPort(sim, Port, options);
    if (sim)
        sim->paceTickClock(true);
}

// "Serial Port Settings" "Port" under the instrument key.
inline void writePortSetting()
{
    Testing::InstrumentSim::setMachineDWord(QString::fromLatin1(InstrumentKey) + QStringLiteral("\\Serial Port Settings"),
                                            "Port", Port);
}

} // namespace UVComTesting
