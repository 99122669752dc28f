#include "Spectro/Photometric/Method/MethodSheetStrings.h"

#include "Platform/Resources/Resources.h"
#include "Spectro/Photometric/Method/AcquisitionStrings.h"
#include "Spectro/Photometric/Method/CalibrationStrings.h"
#include "Spectro/Photometric/Method/MethodStrings.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

namespace Photometric {

namespace {

const OrvexaStringEntry kSheetStrings[] = {
    {IDS_METHOD_SHEET_CAPTION, "Photometric Method"},
    {IDS_SHEET_CLOSE, "Close"},
    {IDS_WIZARD_TITLE, "Photometric Method Wizard -[%s]"},
    {IDS_PAGE_CALIBRATION, "Calibration"},
    {IDS_PAGE_STANDARDS_PARAMS, "Measurement Parameters(Standard)"},
    {IDS_PAGE_SAMPLES_PARAMS, "Measurement Parameters(Sample)"},
    {IDS_PAGE_FILE, "File Properties"},
    {IDS_PAGE_EQUATIONS, "Equations"},
    {IDS_PAGE_PASS_FAIL, "Pass/Fail"},
    {IDS_PAGE_SUMMARY, "Method Summary"},
    {IDS_SU_CREATED_LABEL, "Created:"},
    {IDS_SU_TITLE_LABEL, "&Title:"},
    {IDS_SU_SAMPLE_PREPARATIONS_ROW, "Sample Preparations"},
    {IDS_SU_TITLE_ROW, "Title"},
    {IDS_COLUMN_PURE_NUMBER, "The column name can not be a pure number. Please enter the column name again."},
    {IDS_COLUMN_CHARACTERS,
     "A column name can not contain any of the following characters:\n \\ : / ~ ^ < > = ! & | + - * ( )"},
    {IDS_WL_PAGE_CAPTION, "Wavelengths"},
    {IDS_WL_TYPE_LABEL, "Wavelength T&ype:"},
    {IDS_WL_COLUMN_NAME_LABEL, "&Column Name:"},
    {IDS_WL_POINT_LABEL, "&Wavelength(nm):"},
    {IDS_WL_START_LABEL, "&WL Start(nm):"},
    {IDS_WL_END_LABEL, "WL &End(nm):"},
    {IDS_WL_RANGE_LABEL, "Ran&ge:"},
    {IDS_WL_ENTRIES_LABEL, "En&tries:"},
    {IDS_WL_ADD, "&Add"},
    {IDS_WL_REMOVE, "&Remove"},
    {IDS_WL_POINT, "Point"},
    {IDS_WL_RANGE, "Range"},
    {IDS_WL_PEAK, "Peak"},
    {IDS_WL_VALLEY, "Valley"},
    {IDS_WL_MAX, "Max"},
    {IDS_WL_MIN, "Min"},
    {IDS_WL_AREA, "Area"},
    {IDS_WL_COLUMNS, "Columns"},
    {IDS_WL_TYPE, "Type"},
    {IDS_WL_NAME_SEPARATOR, "_"},
    {IDS_WL_TITLE, "Wavelengths"},
    {IDS_WL_NAME_ROW, "Wavelength Name"},
    {IDS_WL_RANGE_ROW, "    Range"},
    {IDS_WL_RANGE_TYPE_ROW, "    Range Type"},
    {IDS_WL_WAVELENGTH_ROW, "    Wavelength"},
    {IDS_WL_RANGE_VALUE, "%s nm  -  %s nm"},
    {IDS_WL_POINT_VALUE, "%s nm"},
    {IDS_WL_ENTER_NAME, "Please enter a column name."},
    {IDS_WL_SAME_ENDS, "The start and end wavelengths must be different values."},
    {IDS_WL_READ_ONLY, "This item has read only status, can not be deleted."},
    {IDS_WL_IN_USE, "This item has been used by other columns and can not be deleted."},
    {IDS_WL_NOT_ADDED,
     "The changes you just made have not been added to the table. Do you want to continue?"},
    {IDS_WL_NEEDED, "One or more wavelengths must be entered."},
};

} // namespace

QString sheetString(UINT id)
{
    // A language library serves every text of the module; the module's own table has only the
    // texts its other parts use, so the sheet's and the model's own tables follow.
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("PhotometricMethodSheet"),
                                                             kSheetStrings);
    QString text = photometricString(id);
    if (text.isEmpty())
        builtIn.findString(id, text);
    if (text.isEmpty())
        text = calibrationString(id);
    if (text.isEmpty())
        text = acquisitionString(id);
    if (text.isEmpty())
        text = methodString(id);
    return text;
}

} // namespace Photometric
