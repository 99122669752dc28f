// The rx23x driver on the simulated instrument, as the tests of the modules set it up: the build's
// driver library registered as its installer would, and one driver made by its ProgID reading its
// line from an instrument key whose serial port is the simulator's COMn.
#pragma once

#include "Container/Interfaces/ISpectroInstrument.h"
#include "Platform/Com/Activation.h"
#include "Testing/InstrumentSim/SimFixture.h"

#include <QFile>

#include <dlfcn.h>

namespace Testing::InstrumentSim {

inline constexpr const char* Rx230Key = "Software\\Tessarin\\Instruments\\RX-230";

inline void makeRx23xDriver(ComPtr<ISpectroInstrument>& driver, int port,
                            const char* instrumentKey = Rx230Key)
{
    ASSERT_NO_FATAL_FAILURE(setMachineDWord(
        QString::fromLatin1(instrumentKey) + QStringLiteral("\\Serial Port Settings"), "Port", DWORD(port)));
    const QString library = Testing::buildLibDir() + QStringLiteral("/librx23x.so");
    void* handle = ::dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    auto registerServer = reinterpret_cast<HRESULT (*)()>(::dlsym(handle, "DllRegisterServer"));
    ASSERT_TRUE(registerServer);
    ASSERT_EQ(registerServer(), S_OK);
    ASSERT_EQ(CoCreateInstanceByProgID(QStringLiteral("UVControl.RX23X.1"), ISpectroInstrument::iid,
                                       driver.putVoid()),
              S_OK);
    ASSERT_EQ(driver->InitFromRegistry(Platform::Registry::Key::localMachine(), instrumentKey), S_OK);
}

} // namespace Testing::InstrumentSim
