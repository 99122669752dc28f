// The built-in texts of manipulator (English).
#include "Spectro/SpectrumComponents/Manipulator/ManipulatorStrings.h"

#include <iterator>

namespace Manipulator {

// Rows with bare numbers are mostly reached as a first id plus an index, so such runs must stay
// without gaps: type 2 is 101 + 2 = 103, "Transformations". Placeholders follow different
// conventions: %1 belongs to QString::arg, while %s, %d and %.*f are printf's and take their
// arguments by position. The order differs between rows: 57346 wants the number before the name,
// 57348 the name before the number. A translation that swaps them breaks the call. Likewise %%
// stands for one percent sign in a formatted text, whereas "%T to Abs." is a plain label and must
// not be run through printf.
const OrvexaStringEntry kManipulatorStrings[] = {
    {IDS_TYPE_NAME, "Tessarin Manipulation Control"},
    {IDS_DEBUG_PAGE_NAME, "Debug Property Page"},
    {4, "Addition"},
    {5, "Subtraction"},
    {6, "Multiplication"},
    {7, "Division"},
    {8, "Derivative"},
    {9, "Logarithm"},
    {10, "Reciprocal"},
    {11, "%T to Abs."},
    {12, "Abs. to %T"},
    {13, "Energy to %T"},
    {14, "Power"},
    {15, "Square Root"},
    {16, "Logarithm (ln)"},
    {17, "Exponential"},
    {18, "Kubelka-Munk"},
    {50, "Transmittance"},
    {51, "Absorbance"},
    {52, "Energy"},
    {53, "Reflectance"},
    {54, "Intensity"},
    {101, "Arithmetic"},
    {102, "Data Set"},
    {103, "Transformations"},
    {104, "Ensemble Average"},
    {105, "Interpolation"},
    {106, "Normalization"},
    {107, "Blank Subtract"},
    {IDS_DEBUG_CAPTION, "Debug"},
    {IDS_NEED_REFERENCE, "A reference and a normalized data set must be supplied."},
    {IDS_NEED_TWO_CHECKED, "There must be at least 2 data sets selected to perform this manipulation."},
    {IDS_NEED_BLANK, "A blank must be selected."},
    {IDS_NEED_SAMPLE, "There must be at least one data set selected."},
    {IDS_BLANK_LOOKUP, "Error retrieving blank data."},
    {115, "Smoothing"},
    {116, "1st"},
    {117, "2nd"},
    {118, "3rd"},
    {119, "4th"},
    {IDS_ARITHMETIC_NO_DATA_SET, "A data set must be selected."},
    {IDS_ARITHMETIC_NO_OPERATION, "An operation must be selected."},
    {IDS_ZERO_DIVISOR, "Zero is not a valid constant for division."},
    {IDS_REMOVE_ERROR, "Error removing data."},
    {IDS_RENAME_ERROR, "Error renaming data set."},
    {IDS_INTERPOLATION_NO_SOURCE, "A data set must be selected."},
    {IDS_TRANSFORM_NO_SOURCE, "A data set must be selected."},
    {IDS_NO_TRANSFORMATION, "A transformation must be selected."},
    {IDS_NO_DELTA_LAMBDA, "A delta lambda value must be selected."},
    {IDS_NO_ORDER, "An order value must be selected."},
    {IDS_SCALING_FACTOR, "The scaling factor must be greater than or equal to 1.0."},
    {IDS_NEED_TWO_SOURCES, "Two data sets must be selected for this operation."},
    {IDS_DATASET_NO_OPERATION, "An operation must be selected."},
    {IDS_EXPONENT_RANGE, "The exponent must be between -10 and 10."},
    {IDS_BLANK_HAS_ZERO,
     "The selected Blank data contains zero values. This calculation can not be performed "
     "with zero values in divisor."},
    {IDS_TOO_MANY_POINTS, "The manipulated data set can not exceed %d data points.\nPlease retry the last "
                          "operation with different parameters."},
    {IDS_CALCULATE, "Calculate..."},
    {IDS_LABEL_TYPE, "Type:"},
    {IDS_CAPTION, "Manipulation"},
    {57346, "Manipulation - Arithmetic Added %.|f to %s"},
    {57347, "Manipulation - Arithmetic Subtracted %.|f from %s"},
    {57348, "Manipulation - Arithmetic Multiplied %s by %.|f"},
    {57349, "Manipulation - Arithmetic Divided %s by %.|f"},
    {57350, "Manipulation - Interpolated %s using %.2f interval"},
    {57351, "Manipulation - DataSet Added %s to %s%s"},
    {57352, "Manipulation - DataSet Subtracted %s from %s%s"},
    {57353, "Manipulation - DataSet Multiplied %s by %s %s"},
    {57354, "Manipulation - DataSet Divided %s by %s%s"},
    {57356, "Manipulation - Transformation, Derivative Smoothing on %s, Delta Lambda - %.|f, Scaling Factor "
            "- %.|f"},
    {57357, "Manipulation - Transformation, 1st Order Derivative on %s, Delta Lambda- %.|f, Scaling Factor - "
            "%.|f"},
    {57358, "Manipulation - Transformation, 2nd Order Derivative on %s, Delta Lambda- %.|f, Scaling Factor - "
            "%.|f"},
    {57359, "Manipulation - Transformation, 3rd Order Derivative on %s, Delta Lambda- %.|f, Scaling Factor - "
            "%.|f"},
    {57360, "Manipulation - Transformation, Exponential on %s"},
    {57361, "Manipulation - Transformation, Logarithm on %s"},
    {57362, "Manipulation - Transformation, Logarithm(ln) on %s"},
    {57363, "Manipulation - Transformation, Power on %s, Exponent - %d"},
    {57364, "Manipulation - Transformation, Reciprocal on %s"},
    {57365, "Manipulation - Transformation, Square Root on %s"},
    {57367, "Manipulation - BlankSubtract Created from %s, Blank data %s, Pitch %f %s"},
    {57369, "Manipulation - Ensemble Average %.*f %s Interpolated data created from"},
    {57371, "Manipulation - Transformation, Convert %s mode from Absorbance(Abs.) to Transmittance(T%%)"},
    {57372, "Manipulation - Transformation, Convert %s mode from Transmittance(T%%) to Absorbance(Abs.) "},
    {57373, "Manipulation - Transformation, Convert %s mode from Energy to Transmittance(T%%)"},
    {57374, "Manipulation - Transformation, 4th Order Derivative on %s, Delta Lamda - %.|f, Scaling Factor - "
            "%.|f"},
    {57375, ", Interpolated to %.2f %s"},
    {57376, "Manipulation - Transformation, Kubelka-Munk on %s"},
    {57377, "Some data points are out of range."},
    {57378, "Data Set %1.\nSample and blank range must partially overlap in order to perform blank "
            "subtraction."},
    {57379, "Source A and Source B must partially overlap in order to perform Data Set Manipulation."},
    {57380, "Lack of Memory"},
    {57381, "Math library caused a failure"},
    {57382, "All data values must be greater than zero."},
    {57383, "Data values must not be zero."},
    {57384, "All data values must be greater than or equal to zero."},
    {57385, "This data set does not have enough data points to perform operation."},
    {57386, "The selected data pitch is too small.\nPlease select an interval of %1 or greater."},
    {57387, "All selected data sets must have identical wavelength range and sample intervals. \r\nPlease "
            "select new data sets that meet these criteria."},
};
// Counts rows, not ids, which have gaps such as the one from 18 to 50. The compiler works it out
// from the array, so a new row needs no change here, but the definition has to stay below the
// array. As a constant it is ready before any start-up code runs, which matters to the frame in
// ManipulatorServer.cpp that takes array and count together.
const size_t kManipulatorStringCount = std::size(kManipulatorStrings);

// Gives access to the built-in table alone, as a handle that loadString accepts. The handle points
// to a static object: callers must not delete it, and it stays valid until the program shuts down.
Platform::Resources::ResourceHandle manipulatorBuiltInResources()
{
    // Created on the first call and only once, even if several threads arrive together, so
    // repeated calls return the same address. Being local to the function, it is also ready for
    // code that asks for a text during start-up, whatever the order in which source files are
    // initialized.
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("manipulator"),
                                                             kManipulatorStrings);
    return &builtIn;
}

// Returns the raw text with its placeholders still in it; filling them in is the caller's job. The
// text is looked up anew on each call and returned by value, so the caller may change its copy
// freely.
QString text(unsigned id)
{
    // The library's own table: its small ids would otherwise meet other libraries' texts along
    // the resource chain.
    QString s;
    // The result of the lookup isn't checked. The string starts out empty, so if the lookup leaves
    // it alone for an unknown id, the caller gets an empty text and no error. An id computed from
    // an index should therefore be range-checked beforehand, as GetDisplayString does with the
    // type.
    Platform::Resources::loadString(manipulatorBuiltInResources(), id, s);
    return s;
}

} // namespace Manipulator
