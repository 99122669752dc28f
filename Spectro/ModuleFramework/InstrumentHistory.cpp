/*
 * Walks from the container to its history extension and on to the history interface, returning
 * FALSE at the first one it cannot get.
 */
#include "Spectro/ModuleFramework/InstrumentHistory.h"

#include "Container/Glue/GlueServices.h"
#include "Container/Interfaces/IInstrumentHistory.h"
#include "Container/Interfaces/ITEVContainer.h"

namespace Spectrum {

BOOL AddInstrumentHistoryEntry(const char* text)
{
    ComPtr<ITEVContainer> container = Glue::container();
    if (!container)
        return FALSE;
    ComPtr<IUnknown> extension;
    if (FAILED(container->GetExtension(CLSID_InstrumentHistoryExtension, extension.put())) || !extension)
        return FALSE;
    ComPtr<IInstrumentHistory> history = extension.as<IInstrumentHistory>();
    if (!history)
        return FALSE;
    // A null text is passed on as an empty string.
    history->AddEntry(text ? text : "");
    return TRUE;
}

} // namespace Spectrum
