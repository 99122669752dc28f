// Identities and string ids of manipulator, the library of the manipulation control.
#pragma once

#include "Platform/Com/Guid.h"

namespace Manipulator {

// COM finds libraries, interfaces and classes by these values, and hosts store the class id in
// their documents, so an identity in use must never change. The first four differ only in the last
// digit of the first group, 0 to 3.
inline constexpr CLSID LIBID_Manipulator = makeGuid("{34976AC0-F524-11CF-9649-0800096BAA1D}");
inline constexpr IID DIID_DManipulator = makeGuid("{34976AC1-F524-11CF-9649-0800096BAA1D}");
inline constexpr IID DIID_DManipulatorEvents = makeGuid("{34976AC2-F524-11CF-9649-0800096BAA1D}");
inline constexpr CLSID CLSID_ManipulatorCtrl = makeGuid("{34976AC3-F524-11CF-9649-0800096BAA1D}");
// Not part of the run above; the server registers this class separately from the control.
inline constexpr CLSID CLSID_ManipulatorDebugPage = makeGuid("{54CA6CC1-F5E2-11CF-9649-0800096BAA1D}");

// Ids must match the keys in kManipulatorStrings, where many rows use the bare number. Renumbering
// here means changing the row there.
inline constexpr unsigned IDS_TYPE_NAME = 1;
inline constexpr unsigned IDS_DEBUG_PAGE_NAME = 3;
// Operations 0-3 and transformations 0-10.
inline constexpr unsigned IDS_OPERATION_FIRST = 4;
// Added to the transformation's index: 8 + 3 = 11 is "%T to Abs." The operations fill 4 to 7, so a
// fifth one would run into this block.
inline constexpr unsigned IDS_TRANSFORMATION_FIRST = 8;
// Manipulation types 0-6 (titles and rights tokens).
inline constexpr unsigned IDS_TYPE_FIRST = 101;
// Directly after the seven types, 101 to 107; an eighth title would collide with it.
inline constexpr unsigned IDS_DEBUG_CAPTION = 108;
inline constexpr unsigned IDS_NEED_REFERENCE = 109;
inline constexpr unsigned IDS_NEED_TWO_CHECKED = 111;
inline constexpr unsigned IDS_NEED_BLANK = 112;
inline constexpr unsigned IDS_NEED_SAMPLE = 113;
inline constexpr unsigned IDS_BLANK_LOOKUP = 114;
// Derivative orders 0-4.
inline constexpr unsigned IDS_ORDER_FIRST = 115;
// Directly after the derivative orders, 115 to 119.
inline constexpr unsigned IDS_ARITHMETIC_NO_DATA_SET = 120;
inline constexpr unsigned IDS_ARITHMETIC_NO_OPERATION = 121;
inline constexpr unsigned IDS_ZERO_DIVISOR = 122;
inline constexpr unsigned IDS_REMOVE_ERROR = 123;
inline constexpr unsigned IDS_RENAME_ERROR = 124;
inline constexpr unsigned IDS_INTERPOLATION_NO_SOURCE = 126;
inline constexpr unsigned IDS_TRANSFORM_NO_SOURCE = 129;
inline constexpr unsigned IDS_NO_TRANSFORMATION = 130;
inline constexpr unsigned IDS_NO_DELTA_LAMBDA = 131;
inline constexpr unsigned IDS_NO_ORDER = 132;
inline constexpr unsigned IDS_SCALING_FACTOR = 133;
inline constexpr unsigned IDS_NEED_TWO_SOURCES = 134;
inline constexpr unsigned IDS_DATASET_NO_OPERATION = 135;
inline constexpr unsigned IDS_EXPONENT_RANGE = 136;
inline constexpr unsigned IDS_BLANK_HAS_ZERO = 137;
// The text contains a %d for the limit, which the caller has to fill in.
inline constexpr unsigned IDS_TOO_MANY_POINTS = 138;
// Captions of the form and the panels.
inline constexpr unsigned IDS_LABEL_TYPE = 317;
inline constexpr unsigned IDS_CALCULATE = 277;
inline constexpr unsigned IDS_CAPTION = 57345;
// History texts.
inline constexpr unsigned IDS_HISTORY_ARITHMETIC_FIRST = 57346; // by operation 0-3
inline constexpr unsigned IDS_HISTORY_INTERPOLATED = 57350;
inline constexpr unsigned IDS_HISTORY_DATASET_FIRST = 57351;    // by operation 0-3
inline constexpr unsigned IDS_HISTORY_DERIVATIVE_FIRST = 57356; // orders 0-3; 4 is 57374
inline constexpr unsigned IDS_HISTORY_EXPONENTIAL = 57360;
inline constexpr unsigned IDS_HISTORY_LOGARITHM = 57361;
inline constexpr unsigned IDS_HISTORY_LN = 57362;
inline constexpr unsigned IDS_HISTORY_POWER = 57363;
inline constexpr unsigned IDS_HISTORY_RECIPROCAL = 57364;
inline constexpr unsigned IDS_HISTORY_SQUARE_ROOT = 57365;
inline constexpr unsigned IDS_HISTORY_BLANK = 57367;
// The text ends in "created from", so the names of the sources have to be appended.
inline constexpr unsigned IDS_HISTORY_AVERAGE = 57369;
inline constexpr unsigned IDS_HISTORY_ABS_TO_T = 57371;
inline constexpr unsigned IDS_HISTORY_T_TO_ABS = 57372;
inline constexpr unsigned IDS_HISTORY_ENERGY_TO_T = 57373;
// Order 4 can't be reached by adding: 57356 + 4 = 57360 is the exponential text.
inline constexpr unsigned IDS_HISTORY_DERIVATIVE_4 = 57374;
// A fragment that starts with a comma and follows another history text.
inline constexpr unsigned IDS_HISTORY_INTERPOLATED_SUFFIX = 57375;
inline constexpr unsigned IDS_HISTORY_KUBELKA_MUNK = 57376;
// The refusals of the computations are their message ids (57377 to 57387, ManipulationMath.h).
inline constexpr unsigned IDS_DATASET_NO_OVERLAP = 57379;

} // namespace Manipulator
