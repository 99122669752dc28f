/*
 * Connects a sink to the instrument bar and disconnects it; each call fetches the bar anew and
 * releases it, so only the cookie links the two.
 */
#include "Spectro/ModuleFramework/InstrumentBarAdvice.h"

#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/ITEVInstrumentBar.h"

namespace Spectrum {

void AdviseInstrumentBar(ITEVInstrumentBarSink* sink, DWORD& cookie)
{
    ITEVInstrumentBar* bar = TEVGetInstrumentBar();
    if (!bar)
        return;
    // A failed Advise leaves the caller's cookie as it was.
    DWORD given = DWORD(-1);
    if (SUCCEEDED(bar->Advise(sink, &given)))
        cookie = given;
    bar->Release();
}

void UnadviseInstrumentBar(DWORD& cookie)
{
    if (cookie == DWORD(-1))
        return;
    if (ITEVInstrumentBar* bar = TEVGetInstrumentBar()) {
        bar->Unadvise(cookie);
        bar->Release();
    }
    cookie = DWORD(-1);
}

} // namespace Spectrum
