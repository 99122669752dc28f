// The time-course runs' texts by their string ids: the run's end messages, the delay wizard and
// the record-event dialog, served through the resource chain as the document's are.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Resources/Resources.h"

#include <QString>

namespace Kinetics {

enum : UINT {
    IDS_DATA_SET_INCOMPLETE = 23665,
    IDS_SAMPLING_INTERVAL_EXCEEDED = 23678,
    IDS_START_ACQUISITION_EVENT = 23756,
    // The record-event dialog.
    IDD_RECORD_EVENT = 23223,
    IDS_EVENT_NUMBER = 23755, // %d
    IDS_EVENT_COLUMN_NUMBER = 23391,
    IDS_EVENT_COLUMN_TIME = 23392,
    IDS_EVENT_COLUMN_LENGTH = 23393,
    IDS_EVENT_COLUMN_DESCRIPTION = 23394,
    // The delay wizard.
    IDD_DELAY_WIZARD = 23227,
    IDS_DELAY_COLUMN_NUMBER = 23537,
    IDS_DELAY_COLUMN_TIME = 23538,
    IDS_DELAY_INSTRUCTION = 23539, // %1 the cell to start next
    IDS_DELAY_WARNING = 23540,
};

Platform::Resources::ResourceHandle KineticsMeasureStrings();
QString KineticsMeasureText(UINT id);

} // namespace Kinetics
