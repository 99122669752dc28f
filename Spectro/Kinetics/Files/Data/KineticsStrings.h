// The data layer's texts by their string ids, kept in the code and served through the resource
// chain (a language library registered for the kinetics module replaces them).
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Resources/Resources.h"

#include <QString>

namespace Kinetics {

enum : UINT {
    IDS_ACQUISITION_PARAMETERS = 23275,
    IDS_START_TIME = 23276,
    IDS_END_TIME = 23277,
    IDS_DATA_POINTS = 23278,
    IDS_ACTIVITY = 23439,
    IDS_ACTIVITY_UNIT_SEC = 23440,
    IDS_ACTIVITY_UNIT_MIN = 23441,
    IDS_ACTIVITY_UNIT_HOUR = 23442,
    IDS_ACTIVITY_START = 23443,
    IDS_ACTIVITY_END = 23444,
    IDS_FACTOR = 23445,
    IDS_CORRECTION_FACTOR = 23446,
    IDS_ACQUISITION_RATE = 23514,
    IDS_SAVEAS_DATA_FILE = 23579,
    IDS_SAVEAS_DATA_SET = 23580,
    IDS_UNIT_HOUR = 23516,
    IDS_UNIT_MINUTE = 23517,
    IDS_UNIT_SECOND = 23518,
    IDS_CREATE_FILE_FAILED = 23656,
    IDS_ACTIVE_GRAPH_FAILED = 23666,
    IDS_OVERLAY_GRAPH_FAILED = 23667,
    IDS_DUPLICATE_FILE_NAME = 23706,
    IDS_OVERWRITE_FILE = 23725, // %1 the path
    IDS_FILE_ALREADY_LOADED = 23726,
    IDS_SINGLE_TARGET_INVALID = 23728,
    IDS_DATASET_RENAMED = 23749,
    IDS_STORAGE_RENAMED = 23750,
    IDS_FILE_RENAMED = 23751,
    IDS_CONVERTED_COPY = 23784,
    IDS_CANNOT_OVERWRITE_DATA_FILE = 23785,
};

// The layer's own table; the kinetics module adds it to its resource chain.
Platform::Resources::ResourceHandle KineticsDataStrings();
// The text of id: the kinetics language library's when one joined the chain, else the own table's.
QString KineticsText(UINT id);

} // namespace Kinetics
