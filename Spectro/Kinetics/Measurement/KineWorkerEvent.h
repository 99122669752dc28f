// A measurement worker's message to the kinetics child frame: the module framework's message with
// the kinetics codes, WM_USER+100 .. +104 or a command.
#pragma once

#include "Spectro/ModuleFramework/ModuleMessage.h"

namespace Kinetics {

class CKineWorkerEvent : public Spectrum::CModuleMessage {
public:
    enum : UINT {
        MeasurementDone = Spectrum::kMeasurementDoneMessage,
        CellMoved = 0x465,
        ShowText = 0x466,
        AcquisitionPaused = 0x467,
        NotConnected = 0x468,
        // WM_COMMAND: a command for the frame (wParam its id).
        Command = Spectrum::kCommandMessage,
    };
    using CModuleMessage::CModuleMessage;
};

} // namespace Kinetics
