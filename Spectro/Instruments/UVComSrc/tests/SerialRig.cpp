// The serial generation (RX23X) on the simulated serial instrument, for the contract cases.
#include "Spectro/Instruments/UVComSrc/tests/ContractRig.h"

#include "Spectro/Instruments/UVComSrc/RX23X/RX23XControl.h"

#include "Platform/Profile/Profile.h"
#include "Platform/Registry/Registry.h"
#include "Testing/InstrumentSim/SerialInstrument.h"
#include "Testing/InstrumentSim/SimFixture.h"

#include <gtest/gtest.h>

namespace DriverContract {

namespace {

using Platform::Registry::Key;

class SerialRig : public Rig {
public:
    static constexpr int Port = 3;
    static constexpr const char* InstrumentKey = "Software\\Tessarin\\Instruments\\UV-1";
    // The simulator is put on Port and the same number is written under InstrumentKey, the key
    // initialise() passes to the driver. Both must be done before initialise() is called.
    void start() override
    {
        Testing::InstrumentSim::setFramedLinkTimeout(1000);
        Testing::InstrumentSim::SimOptions options;
        options.delayScale = 1.0; // 20 ms a point: a long spectrum is still running when asked
        Testing::InstrumentSim::startOnPort(m_sim, Port, options);
        Testing::InstrumentSim::setMachineDWord(QString::fromLatin1(InstrumentKey) + QStringLiteral("\\Serial Port Settings"),
                                                "Port", Port);
        m_driver = UVCom::CRX23XControl::create();
    }
    IUnknown* object() override { return static_cast<ISpectroInstrument*>(m_driver.get()); }
    HRESULT initialise() override { return m_driver->InitFromRegistry(Key::localMachine(), InstrumentKey); }
    void fitCellChanger(bool fitted) override
    {
        // The accessory is set directly on the driver's member, and usedCells() hands back a
        // reference that is assigned through. The two belong together: SixCell with 6, NoAccessory
        // with 0.
        m_driver->m_accessory = fitted ? UVCom::SixCell : UVCom::NoAccessory;
        m_driver->cellChanger().usedCells() = fitted ? 6 : 0;
    }
    void shortRuns(bool) override {}
    // The simulator stops but is not freed, so the driver stays callable with nobody at the other
    // end.
    void loseLink() override { m_sim->stop(); }
    void stop() override
    {
        // The driver goes before the simulator it is connected to; the order of the members below
        // gives the same result on plain destruction.
        m_driver.reset();
        m_sim.reset();
    }

private:
    std::unique_ptr<Testing::InstrumentSim::SerialInstrument> m_sim;
    ComPtr<UVCom::CRX23XControl> m_driver;
};

} // namespace

const std::vector<RigKind>& rigsOfThisProgram()
{
    // This program runs the contract cases on two rigs. The fake comes from its own factory
    // function because its class is hidden in another file's unnamed namespace.
    static const std::vector<RigKind> kinds = {{"Fake", makeFakeRig}, {"Serial", [] { return std::unique_ptr<Rig>(new SerialRig); }}};
    return kinds;
}

} // namespace DriverContract
