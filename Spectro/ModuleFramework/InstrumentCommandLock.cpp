/*
 * Queries the container's current instrument and takes or returns a named lock, with a cookie of 0
 * meaning that none is held.
 */
#include "Spectro/ModuleFramework/InstrumentCommandLock.h"

#include "Container/Glue/TEVContainerUtl.h"

namespace Spectrum {

bool IsCurrentInstrumentLocked()
{
    IUnknown* driver = nullptr;
    QString name;
    const HRESULT hr = TEVGetCurrentInstrument(driver, name);
    // Only the result code matters here, so the driver reference is given back at once.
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

bool LockNamedInstrument(const QString& name, DWORD& lockCookie)
{
    if (lockCookie != 0)
        return false;
    DWORD cookie = 0;
    // Anything but S_OK, even another success code, counts as not taken and leaves lockCookie at
    // 0.
    if (TEVLockInstrument(name, cookie) != S_OK)
        return false;
    lockCookie = cookie;
    return true;
}

HRESULT UnlockNamedInstrument(const QString& name, DWORD& lockCookie)
{
    if (lockCookie == 0)
        return S_FALSE;
    const HRESULT hr = TEVUnlockInstrument(name, lockCookie);
    // On another answer the cookie stays, so the caller can still unlock later.
    if (hr == S_OK)
        lockCookie = 0;
    return hr;
}

} // namespace Spectrum
