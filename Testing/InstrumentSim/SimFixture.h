// What the link and driver tests share around the simulator: "Timeout" of cmdlink32.ini, a
// simulated instrument started on a pseudo-terminal mapped to COMn, the newer-generation link's
// line settings under an instrument key, and one fixture (a fresh registry and home, the newer
// instrument's line on COM5) whose simulator stops before the environment goes.
#pragma once

#include "Platform/Profile/Profile.h"
#include "Platform/Registry/Registry.h"
#include "Testing/InstrumentSim/BinaryInstrument.h"
#include "Testing/TestEnvironment.h"

#include <QString>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace Testing::InstrumentSim {

// "Timeout" of cmdlink32.ini, ms: bounds every wait of the framed link (and the newer link's probe
// of the older protocol).
inline void setFramedLinkTimeout(int ms)
{
    ASSERT_TRUE(Platform::Profile::writeString(QStringLiteral("Parameters"), QStringLiteral("Timeout"),
                                               QString::number(ms), QStringLiteral("cmdlink32.ini")));
}

// A simulated instrument made from args, started and answering on COMn.
template <class Instrument, class... Args>
void startOnPort(std::unique_ptr<Instrument>& sim, int port, Args&&... args)
{
    sim = std::make_unique<Instrument>(std::forward<Args>(args)...);
    ASSERT_TRUE(sim->start());
    ASSERT_TRUE(sim->mapComPort(port));
}

// A DWORD value under HKEY_LOCAL_MACHINE (the key made when missing).
inline void setMachineDWord(const QString& path, const char* name, DWORD value)
{
    Platform::Registry::Key key;
    ASSERT_EQ(Platform::Registry::Key::localMachine().create(path, key), ERROR_SUCCESS);
    ASSERT_EQ(key.setDWord(QLatin1String(name), value), ERROR_SUCCESS);
}

namespace NewerLine {

inline constexpr int Port = 5;
inline const QString InstrumentKey = QStringLiteral("Software\\Tessarin\\Instruments\\RX62X");
inline const QByteArray InstrumentKeyBytes = InstrumentKey.toLocal8Bit();
inline const QString CommandKey = InstrumentKey + QStringLiteral("\\CommandDLLSettings");
inline const QString RsKey = CommandKey + QStringLiteral("\\RSSettings");

// The newer link's line under the instrument key: the port, 19200 baud, a 1 s receive time-out.
inline void writeLineSettings(int port = Port)
{
    setMachineDWord(RsKey, "Port", DWORD(port));
    setMachineDWord(RsKey, "Baud Rate", 19200);
    setMachineDWord(RsKey, "Receive Timeout", 1000);
}

// A fresh registry and home for each test with the newer instrument's line settings and a 2 s
// framed-link time-out (the probe gives up quickly); startSim puts a simulated instrument on the line.
class Test : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        writeLineSettings();
        setFramedLinkTimeout(2000);
    }
    void TearDown() override
    {
        sim.reset();
        TempEnvTest::TearDown();
    }

    void startSim(BinaryOptions options = {}, int port = Port)
    {
        options.waitMs = 2000;
        startOnPort(sim, port, options);
    }
    static void setDWord(const QString& path, const char* name, DWORD value) { setMachineDWord(path, name, value); }
    static void setLibrary(const QString& name)
    {
        Platform::Registry::Key key;
        ASSERT_EQ(Platform::Registry::Key::localMachine().create(CommandKey, key), ERROR_SUCCESS);
        ASSERT_EQ(key.setString(QStringLiteral("Protocol DLL"), name), ERROR_SUCCESS);
    }

    std::unique_ptr<BinaryInstrument> sim;
};

} // namespace NewerLine

} // namespace Testing::InstrumentSim
