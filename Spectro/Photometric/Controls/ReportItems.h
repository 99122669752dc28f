// The history and summary wrappers that the photometric document puts over a report item to fill
// it: attached to the item's control for the length of one filling, never creating a window.
#pragma once

#include "Spectro/ModuleFramework/ReportItemWrappers.h"

namespace Photometric {

template <class Wrapper> class CReportItem : public Wrapper {
public:
    // TRUE when the wrapper can now call the item; FALSE for a null item, a wrapper already
    // attached, or an item without a dispatch interface (nothing stays attached then).
    BOOL AttachReportObject(IUnknown* item)
    {
        if (!item || this->GetControlUnknown())
            return FALSE;
        return this->AttachControl(item);
    }
    // Forgets the item; nothing happens for a wrapper that is not attached.
    void DetachReportObject()
    {
        if (this->IsAttached())
            this->DetachControl();
    }
};

// Events handed to the history item are typed (Spectrum::CHistoryEventArray): the module's events
// have number 0 and source 0.
using CDHistory = CReportItem<Spectrum::CHistory>;
using CDSummary = CReportItem<Spectrum::CSummary>;

} // namespace Photometric
