// The newer generation (RX63X) on the simulated binary instrument, for the contract cases.
#include "Spectro/Instruments/UVComSrc/tests/ContractRig.h"

#include "Spectro/Instruments/UVComSrc/RX63X/RX63XControl.h"

#include "Platform/Profile/Profile.h"
#include "Platform/Registry/Registry.h"
#include "Testing/InstrumentSim/BinaryInstrument.h"
#include "Testing/InstrumentSim/NewerInstrument.h"
#include "Testing/InstrumentSim/SimFixture.h"

#include <gtest/gtest.h>

namespace DriverContract {

namespace {

using Platform::Registry::Key;

class NewerRig : public Rig {
public:
    static constexpr int Port = 5;
    static constexpr const char* InstrumentKey = "Software\\Tessarin\\Instruments\\RX63X";
    // Settings and simulator must be in place before initialise(), which hands the driver the same
    // InstrumentKey. Port is used both for the registry value and for the simulator, so the two
    // cannot drift apart.
    void start() override
    {
        const QString rs = QString::fromLatin1(InstrumentKey) + QStringLiteral("\\CommandDLLSettings\\RSSettings");
        Testing::InstrumentSim::setMachineDWord(rs, "Port", Port);
        Testing::InstrumentSim::setMachineDWord(rs, "Baud Rate", 19200);
        Testing::InstrumentSim::setMachineDWord(rs, "Receive Timeout", 1000);
        Testing::InstrumentSim::setMachineDWord(rs, "Retry", 1);
        // A failed opening's probe of the older protocol gives up quickly.
        Testing::InstrumentSim::setFramedLinkTimeout(300);
        Testing::InstrumentSim::NewerModelOptions model;
        model.model = "RX-630";
        model.pointsPerCheck = 1; // a long spectrum is still running when asked
        Testing::InstrumentSim::BinaryOptions line;
        line.waitMs = 2000;
        Testing::InstrumentSim::startOnPort(m_sim, Port, line,
                                            std::make_shared<Testing::InstrumentSim::NewerInstrumentModel>(model));
        m_driver = UVCom::CRX63XControl::create();
    }
    IUnknown* object() override { return static_cast<ISpectroInstrument*>(m_driver.get()); }
    HRESULT initialise() override { return m_driver->InitFromRegistry(Key::localMachine(), InstrumentKey); }
    // Attachment type and cell count go over together: six cells with the changer, 0 without it.
    void fitCellChanger(bool fitted) override
    {
        m_driver->setAttachmentType(fitted ? UVCom::AttachSixCell : UVCom::AttachNone, fitted ? 6 : 0);
    }
    // The flag has no effect on this rig; the pace of a run is fixed by the model options in
    // start().
    void shortRuns(bool) override {}
    // Only the simulator stops. Both objects stay alive, so the driver can still be called and
    // then meets a line that no longer answers.
    void loseLink() override { m_sim->stop(); }
    void stop() override
    {
        // The driver is let go first, while the simulator it talks to still exists.
        m_driver.reset();
        m_sim.reset();
    }

private:
    // Members are destroyed in reverse order, so keeping the simulator above the driver gives the
    // same order as stop() when a test never gets that far.
    std::unique_ptr<Testing::InstrumentSim::BinaryInstrument> m_sim;
    ComPtr<UVCom::CRX63XControl> m_driver;
};

} // namespace

const std::vector<RigKind>& rigsOfThisProgram()
{
    // The serial rig's file defines this function too, so a test program can link only one of the
    // two. The list is built on the first call, and its factory makes a new, unstarted rig each
    // time.
    static const std::vector<RigKind> kinds = {{"Newer", [] { return std::unique_ptr<Rig>(new NewerRig); }}};
    return kinds;
}

} // namespace DriverContract
