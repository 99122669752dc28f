// The manipulation control's dispatch ids (properties 1-6, methods 7-12 and AboutBox) and the ids
// of its events (the control's Qt signals of the same names).
#pragma once

#include "Platform/Com/Automation.h"

namespace Manipulator {

enum : DISPID {
    DISPID_XDECIMALPOINTS = 1,
    DISPID_YDECIMALPOINTS = 2,
    DISPID_UNITS = 3,
    DISPID_INTERVALLIMIT = 4,
    DISPID_NUMDATASETS = 5,
    DISPID_MANIPULATIONTYPE = 6,
    DISPID_REMOVEALLDATA = 7,
    DISPID_REMOVEDATA = 8,
    DISPID_ADDDATA = 9,
    DISPID_CALCULATE = 10,
    DISPID_FREEDATAMEMORY = 11,
    DISPID_SETDATASETNAMEFORMAT = 12,
    DISPID_ABOUTBOX_MANIPULATOR = -552,
};

enum : DISPID {
    EVENTID_NORMALIZE = 1,
    EVENTID_DATASETSELECTED = 2,
    EVENTID_CALCULATIONPERFORMED = 3,
};

// The manipulation types: index of the type box's item data, the panel and the rights token.
enum ManipulationType : short {
    kArithmetic = 0,
    kDataSet = 1,
    kTransformations = 2,
    kEnsembleAverage = 3,
    kInterpolation = 4,
    kNormalization = 5,
    kBlankSubtract = 6,
    kManipulationTypeCount = 7
};

} // namespace Manipulator
