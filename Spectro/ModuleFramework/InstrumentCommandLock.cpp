#include "Spectro/ModuleFramework/InstrumentCommandLock.h"

#include "Container/Glue/TEVContainerUtl.h"

namespace Spectrum {

bool IsCurrentInstrumentLocked()
{
    IUnknown* driver = nullptr;
    QString name;
    const HRESULT hr = TEVGetCurrentInstrument(driver, name);
    if (driver)
        driver->Release();
    return hr == TEV_E_INSTRUMENT_LOCKED;
}

bool IsCurrentInstrumentHeldBy(DWORD lockCookie)
{
    IUnknown* driver = nullptr;
    QString name;
    const HRESULT hr = TEVGetCurrentInstrumentWithLock(lockCookie, driver, name);
    if (driver)
        driver->Release();
    return hr == S_OK;
}

} // namespace Spectrum
