// The simulated serial instrument behind "COM3", as the driver's tests meet it: a link time-out of
// cmdlink32.ini, the simulator on a mapped pseudo-terminal, and the instrument key's port.
#pragma once

#include "Platform/Profile/Profile.h"
#include "Platform/Registry/Registry.h"
#include "Testing/InstrumentSim/SerialInstrument.h"

#include <gtest/gtest.h>

#include <memory>

namespace UVComTesting {

inline constexpr int Port = 3;
inline constexpr const char* InstrumentKey = "Software\\Tessarin\\Instruments\\UV-1";

// cmdlink32's time-out for every wait on the link, ms.
inline void setLinkTimeout(int ms)
{
    ASSERT_TRUE(Platform::Profile::writeString(QStringLiteral("Parameters"), QStringLiteral("Timeout"),
                                               QString::number(ms), QStringLiteral("cmdlink32.ini")));
}

// The simulator without delays, answering on COM3.
inline void startSimulator(std::unique_ptr<Testing::InstrumentSim::SerialInstrument>& sim,
                           const Testing::InstrumentSim::ModelOptions& model = {})
{
    Testing::InstrumentSim::SimOptions options;
    options.delayScale = 0;
    options.model = model;
    sim = std::make_unique<Testing::InstrumentSim::SerialInstrument>(options);
    ASSERT_TRUE(sim->start());
    ASSERT_TRUE(sim->mapComPort(Port));
}

// "Serial Port Settings" "Port" under the instrument key.
inline void writePortSetting()
{
    Platform::Registry::Key key;
    ASSERT_EQ(Platform::Registry::Key::localMachine().create(
                  QString::fromLatin1(InstrumentKey) + QStringLiteral("\\Serial Port Settings"), key),
              ERROR_SUCCESS);
    ASSERT_EQ(key.setDWord(QStringLiteral("Port"), Port), ERROR_SUCCESS);
}

} // namespace UVComTesting
