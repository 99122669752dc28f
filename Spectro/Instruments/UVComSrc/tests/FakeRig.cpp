// The fake driver of the container's tests, for the contract cases.
#include "Spectro/Instruments/UVComSrc/tests/ContractRig.h"

#include "Platform/Registry/Registry.h"
#include "Testing/ContainerFakes/ContainerFakes.h"

namespace DriverContract {

namespace {

using Platform::Registry::Key;

class FakeRig : public Rig {
public:
    void start() override { m_driver = Testing::FakeDriver::create(); }
    IUnknown* object() override { return static_cast<ISpectroInstrument*>(m_driver.get()); }
    HRESULT initialise() override { return m_driver->InitFromRegistry(Key::localMachine(), "Instruments\\Fake"); }
    // The cell counts become 6 whether or not a changer is fitted, so only cellChangerAttached
    // tells the two cases apart.
    void fitCellChanger(bool fitted) override
    {
        m_driver->cellChangerAttached = fitted;
        m_driver->cellCount = m_driver->usedCellCount = 6;
    }
    void shortRuns(bool isShort) override
    {
        // A short run gets length 2 and any other gets -1, while the same three points are loaded
        // either way, so a short run ends below the number of points on offer.
        m_driver->runLength = isShort ? 2 : -1;
        m_driver->points = {{500.0, 0.1}, {499.5, 0.2}, {499.0, 0.3}};
    }
    void loseLink() override { m_driver->loseLink(); }
    // After this the rig holds no driver, and start() must run again before any other call, since
    // they all go through m_driver.
    void stop() override { m_driver.reset(); }

private:
    ComPtr<Testing::FakeDriver> m_driver;
};

} // namespace

std::unique_ptr<Rig> makeFakeRig()
{
    return std::make_unique<FakeRig>();
}

} // namespace DriverContract
