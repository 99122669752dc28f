/*
 * Holds the table's built-in English texts and looks them up by string id. localizedTableString
 * asks the caller's language module first and falls back to tableString, which searches the
 * built-in module made from the array below. The two share no state beyond that module, which is
 * created on the first call of tableString and then kept. A text added to the table therefore
 * needs both an id in the header's enum and an entry here.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"

#include "Platform/Resources/Resources.h"

namespace PhotoTbl {

namespace {

// The texts are data for their users, so their exact form matters. The blanks at the end of
// "Wavelength " and "Avg of preceding " and at the start of " is (are) not measured." belong to
// the text, and trimming them would run words together wherever a name or number is joined on. An
// & marks the keyboard mnemonic of a menu item or button. The % fields are a contract with the
// formatting code: IDS_NUMBER_RANGE takes an int precision before each double, so its arguments
// are precision, low, precision, high.
const OrvexaStringEntry kStrings[] = {
    {IDS_CONTROL_NAME, "PhotoTblCtrl"},
    {IDS_REPEAT_SEPARATOR, "-"},
    {IDS_DESC_SAMPLE_ID, "User supplied name of sample to be measured and identifies the row position."},
    {IDS_DESC_TYPE, "Defines the sample type to be measured."},
    {IDS_DESC_EXCLUDE, "When selected, the corresponding sample will be excluded from calculations."},
    {IDS_DESC_CONC, "Indicates concentration of sample."},
    {IDS_DESC_DATE, "Displays the date when the sample was measured."},
    {IDS_DESC_TIME, "Displays the time when the sample was measured."},
    {IDS_DESC_COMMENTS, "Editable column to allow user to describe the sample being measured."},
    {IDS_DESC_WAVELENGTH, "User entered value at which a sample will be measured."},
    {IDS_DESC_EQUATION, "Displays result of defined  equation."},
    {IDS_EVAL_AREA, "Area"},
    {IDS_THREE_WAVELENGTH, "Three Wavelength"},
    {IDS_DESC_FACTOR, "User entered value which will be used in a calculation. This value is applied to all "
                      "samples in the table."},
    {IDS_DEFAULT_UNITS, "mg/l"},
    {IDS_NAME_SAMPLE_ID, "Sample ID"},
    {IDS_NAME_TYPE, "Type"},
    {IDS_NAME_EXCLUDE, "Ex"},
    {IDS_NAME_CONC, "Conc"},
    {IDS_NAME_DATE, "Date"},
    {IDS_NAME_TIME, "Time"},
    {IDS_NAME_COMMENTS, "Comments"},
    {IDS_NAME_FACTOR, "Factors"},
    {IDS_NAME_WAVELENGTH, "Wavelength "},
    {IDS_NAME_EQUATION, "Equation"},
    {IDS_NAME_LAB_CONC, "Lab_Conc"},
    {IDS_NAME_PREDICTED_CONC, "Predicted_Conc"},
    {IDS_NAME_DIFF, "Diff"},
    {IDS_KIND_POINT, "Point"},
    {IDS_KIND_RANGE, "Range"},
    {IDS_EVAL_VALLEY, "Valley"},
    {IDS_EVAL_PEAK, "Peak"},
    {IDS_EVAL_MAXIMUM, "Maximum"},
    {IDS_EVAL_MINIMUM, "Minimum"},
    {IDS_DEFAULT_SAMPLE_NAME, "1"},
    {IDS_NO_MORE_COLUMNS, "Warning! No more columns available."},
    {IDS_UNKNOWN_FORMULA, "Unknown Formula."},
    {IDS_UNKNOWN_FORMAT,
     "The loading file was written in an unrecognizable format,\n must  terminate the load process.  "},
    {IDS_INVALID_VALUE, "*****"},
    {IDS_BLANK_NOT_EXCLUDED, "Blank row cannot be excluded."},
    {IDS_NOT_MEASURED,
     " is (are) not measured.\nThe sample(s) will not be saved.\nDo you wish to continue with save process?"},
    {IDS_NO_PASTE_AUTOFILL, "Sample ID cannot be pasted when Auto Fill selected."},
    {IDS_GRID_CREATE_FAILED, "Failed to create grid window."},
    {IDS_TYPE_UNKNOWN, "Unknown"},
    {IDS_TYPE_REPEAT, "Repeat"},
    {IDS_TYPE_AVERAGE, "Average"},
    {IDS_NEXT_SAMPLE_MARK, "*"},
    {IDS_AVERAGE_SUFFIX, "Avg"},
    {IDS_AVG_OF_PRECEDING, "Avg of preceding "},
    {IDS_SD_SUFFIX, "SD"},
    {IDS_SEM_SUFFIX, "SEM"},
    {IDS_TYPE_STD_DEV, "Std-Dev"},
    {IDS_TYPE_STD_ERR_MEAN, "Std-ErrMean"},
    {IDS_SD_OF_PRECEDING, "SD of preceding"},
    {IDS_SEM_OF_PRECEDING, "SEM of preceding"},
    {IDS_SAMPLES, "Samples"},
    {IDS_STD_REPEAT, "Std-Repeat"},
    {IDS_BLANK_REPEAT, "Blnk-Repeat"},
    {IDS_BLANK_ROW, "Blank Row"},
    {IDS_SAMPLE_ID_IN_USE, "Sample ID name already in use. Please enter different name."},
    {IDS_INVALID_SAMPLE_NAME, "Invalid Sample name."},
    {IDS_INVALID_SAMPLE_NUMBER, "Invalid numeric Sample id.\nPlease enter number from 1 to 32767."},
    {IDS_INVALID_AUTOFILL_NUMBER,
     "Invalid number in Sample id, when Auto Fill selected.\nPlease enter number from 1 "
     "to 32767 following '_' character."},
    {IDS_SAMPLE_ID_TOO_LONG, "Sample ID is too long. Please enter it up to 50 characters."},
    {IDS_SAMPLE_ID_SEPARATOR, "Invalid Sample ID. Sample ID cannot contain the character '-'."},
    {IDS_ROW_DATA, "Row Data"},
    {IDS_RIGHT_DELETE_ROWS, "Delete Rows"},
    {IDS_RIGHT_CLIPBOARD, "Clipboard Operations"},
    {IDS_VALUE_LABEL, "Value:"},
    {IDS_INITIAL_FACTOR, "Initial Factor Value:"},
    {IDS_WL_START, "WL Start:"},
    {IDS_WL_END, "WL End:"},
    {IDS_FORMULA_LABEL, "Formula:"},
    {IDS_CURVE_NOTE, "This column is used to create a standard curve."},
    {IDS_COLUMNS, "Columns"},
    {IDS_ROWS, "Rows"},
    {IDS_INTL_FLOAT_CONTROL, "Intl Float Control"},
    {IDS_INVALID_FLOAT, "Invalid float"},
    {IDS_NUMBER_RANGE, "Please enter number from %.*f to %.*f."},
    {IDS_NUMBER_ROUNDED, "The input value was rounded within the range of %d places of decimals.\n-> (%s)"},
    {IDS_STATUS, "Status"},
    {IDS_SHOW, "Show"},
    {IDS_HIDE, "Hide"},
    {IDS_UNDO_COMMENTS, "Comments changed"},
    {IDS_UNDO_FACTORS, "Factors changed"},
    {IDS_UNDO_CONC, "Conc changed"},
    {IDS_UNDO_DELETED_ROW, "Deleted row - "},
    {IDS_UNITS, "Units"},
    {IDS_MENU_TABLE_COLUMNS, "Table Columns"},
    {IDS_MENU_COPY, "&Copy"},
    {IDS_MENU_PASTE, "&Paste"},
    {IDS_MENU_SHOW_REPEATS, "S&how Repeats"},
    {IDS_MENU_WHATS_THIS, "&What's This ?"},
    {IDS_MENU_METHOD, "&Method..."},
    {IDS_MENU_OPERATIONS, "&Operations"},
    {IDS_MENU_BLANK_SUBTRACTION, "&Blank Subtraction..."},
    {IDS_MENU_STATISTICS, "&Statistical Analysis..."},
    {IDS_MENU_MANIPULATE, "&Manipulate..."},
    {IDS_BUTTON_HIDE, "&Hide"},
    {IDS_BUTTON_SHOW, "&Show"},
    {IDS_BUTTON_SHOW_ALL, "Sh&ow All"},
};

} // namespace

// Searches the built-in module alone, so the result does not depend on the language in use. Code
// that compares or stores a fixed word, such as the row type "Average", can rely on getting the
// same word under each language.
QString tableString(UINT id)
{
    // A function-local static is built once, on the first call, and C++ makes that first
    // construction thread-safe. Building it here also avoids depending on the order in which
    // globals of different source files are initialised. kStrings has static storage, so the
    // entries stay valid as long as the module.
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("PhotoTbl"), kStrings);
    // Only the table's own table: the ids are the framework's and mean other texts elsewhere.
    QString text;
    // The return value is not looked at: text starts as a null QString, and whatever loadString
    // leaves in it goes back to the caller. An id without an entry is therefore not reported from
    // here.
    Platform::Resources::loadString(&builtIn, id, text);
    return text;
}

// The language module is borrowed for the call and may be null, which means there is no
// translation to try. With a null language, IDS_NAME_TYPE (231) goes straight to tableString and
// gives "Type".
QString localizedTableString(const Platform::Resources::ResourceModule* language, UINT id)
{
    QString text;
    // The null test has to come first because of the short circuit. The decision rests on the
    // result of loadString and not on the text being empty, so a translation that is found but
    // empty is still returned.
    if (language && Platform::Resources::loadString(language, id, text))
        return text;
    // The fallback works per id, so a partly translated library gives a mix of its own texts and
    // English ones.
    return tableString(id);
}

} // namespace PhotoTbl
