// Codes and marks shared by the table's columns, cells and their records.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <cfloat>
#include <cmath>

namespace PhotoTbl {

// Table kinds.
enum TableKind : short { tableUnknown = 0, tableStandards = 1, tableSep = 2 };

// A value that could not be measured or computed; a grid cell shows "*****" for it.
inline constexpr double kInvalidValue = DBL_MAX;
// A value that does not apply or was never set.
inline constexpr double kNoValue = -DBL_MAX;

inline bool isValidValue(double v)
{
    return std::isfinite(v) && v < kInvalidValue && v > kNoValue;
}

// Column type codes (the 16-bit code every column record starts with).
enum ColumnType : short {
    colSampleId = 0,
    colType = 1,
    colExclude = 2,
    colDate = 3,
    colTime = 4,
    colComments = 5,
    colConcentration = 6,
    colWavelength = 7,
    colFactor = 8,
    colEquation = 9,
};

// Decimal places a column or cell may show: a double carries no more than 15 after the point, and
// a stored count beyond that would only ask the number formatter for a huge text.
inline constexpr int kMaxDecimals = 15;

inline bool isValidDecimals(long long places)
{
    return places >= 0 && places <= kMaxDecimals;
}

// Cell controls as the records carry them.
inline constexpr DWORD kCellEdit = 52512;
inline constexpr DWORD kCellStatic = 52513;
inline constexpr DWORD kCellBlankBitmap = 406;
inline constexpr DWORD kCellCheckBitmap = 407;

// Alignments as the records carry them (the DrawText values).
inline constexpr DWORD kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2;
inline constexpr DWORD kAlignTop = 0, kAlignVCenter = 4, kAlignBottom = 8;

// Sample types of rows that the columns look at.
enum SampleType : short {
    sampleNone = -1,
    sampleUnknown = 0,
    sampleRepeat = 2,
    sampleAverage = 3,
    sampleBlank = 4,
    sampleStdDev = 5,
    sampleStdErr = 6,
    sampleStatMean = 8,
    sampleStatStdDev = 10,
    sampleBlankRepeat = 11,
};
// The sample type of a blank's average row.
inline constexpr short kBlankAverageType = 9;

// Column kinds with rules of their own: a standard's weight factor, the wavelengths of an
// external data set (which take no blank).
inline constexpr short kWeightFactorKind = 19;
inline constexpr short kExternalDataSetKind = 20;

// Equation kinds the tables evaluate apart from a plain formula: the area under the curve between
// two wavelengths, no value of its own, a three-wavelength correction, and a formula alone (its
// operands are not set).
inline constexpr short kEquationArea = 3;
inline constexpr short kEquationNoValue = 4;
inline constexpr short kEquationThreeWavelength = 5;
inline constexpr short kEquationFormulaOnly = 6;

} // namespace PhotoTbl
