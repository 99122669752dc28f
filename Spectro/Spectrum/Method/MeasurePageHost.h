// What the measurement page and the analyst dialog need of their document: the instrument, the
// security store, the GLP and security flags, the "打印报告" (print report) right and the status
// bar. The spectrum document implements it; tests bring their own.
#pragma once

#include "Container/Interfaces/ITEVSecurityStore.h"
#include "Platform/Base/WinTypes.h"

#include <QString>

struct ITEVReportMaker;

namespace Spectrum {

class CInstrument;

class CMeasurePageHost {
public:
    virtual ~CMeasurePageHost() = default;
    // Null when no instrument is attached.
    virtual CInstrument* GetInstrument() = 0;
    // Null when there is none.
    virtual ITEVSecurityStore* GetSecurityStore() = 0;
    virtual BOOL IsGLPCompliant() = 0;
    virtual BOOL IsSecurityMode() = 0;
    // Whether the user holds the module's "打印报告" right.
    virtual BOOL CanPrintReport() = 0;
    // Null when there is none.
    virtual ITEVReportMaker* GetReportMaker() = 0;
    virtual void SetStatusBarText(const QString& text) = 0;
};

} // namespace Spectrum
