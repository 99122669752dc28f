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

} // namespace Spectrum
