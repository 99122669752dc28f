// The built-in texts of pointfinder (English).
#include "Spectro/SpectrumComponents/PointFinder/PointFinderStrings.h"

namespace PointFinder {

// Callers fill the printf placeholders, so a reworded or translated text must keep their number,
// order and types. "%.*f" takes two arguments, an int precision and then the double: 1, 546.07 and
// "nm" turn the added text into "PointFinder - Added point at 546.1 nm". An ampersand marks the
// access key of the letter after it; the four menu commands use C, M, E and S, which must stay
// different.
const OrvexaStringEntry kPointFinderStrings[] = {
    {IDS_TYPE_NAME, "Tessarin PointFinder Control"},
    {IDS_PAGE_NAME, "Tessarin PointFinder Property Page"},
    {IDS_MODE_TRANSMITTANCE, "Transmittance"},
    {IDS_MODE_ABSORBANCE, "Absorbance"},
    {IDS_MODE_ENERGY, "Energy"},
    {IDS_MODE_REFLECTANCE, "Reflectance"},
    {IDS_MODE_INTENSITY, "Intensity"},
    {IDS_MODE_NONE, "..."},
    {IDS_RIGHT_EDIT, "Edit"},
    {IDS_RIGHT_CLIPBOARD, "Clipboard Operations"},
    {IDS_RIGHT_REMOVE, "Remove Points"},
    {IDS_PAGE_CAPTION, "General"},
    {IDS_NUMBER_HEADING, "No."},
    {IDS_X_COLUMN, "Wavelength nm."},
    {IDS_DESCRIPTION_HEADING, "Description"},
    {IDS_LABEL_NUMBER, "Number"},
    {IDS_LABEL_VALUE, "Value"},
    {IDS_LABEL_DESCRIPTION, "Description"},
    {IDS_MARK_STYLE_FIRST + 0, "None"},
    {IDS_MARK_STYLE_FIRST + 1, "Triangle"},
    {IDS_MARK_STYLE_FIRST + 2, "Diamond"},
    {IDS_MARK_STYLE_FIRST + 3, "Box"},
    {IDS_MARK_STYLE_FIRST + 4, "Small Line"},
    {IDS_MARK_STYLE_FIRST + 5, "Large Line"},
    {IDS_MARK_STYLE_FIRST + 6, "Plus"},
    {IDS_MARK_STYLE_FIRST + 7, "Cross"},
    {IDS_MARK_STYLE_FIRST + 8, "Up Arrow"},
    {IDS_MARK_STYLE_FIRST + 9, "Down Arrow"},
    {IDS_OUTSIDE_DATA, "Invalid value. Number is outside of data set limits."},
    {IDS_ALREADY_SELECTED, "Invalid value. The specified point has already been selected."},
    {IDS_REMOVE_RANGE, "Are you sure you want to remove points %d through %d?"},
    {IDS_REMOVE_ERROR, "Error removing point."},
    {IDS_NO_POINT_SELECTED, "There is no point selected."},
    {IDS_CAPTION, "Point Finder"},
    {IDS_TASK_DESCRIPTION, "Change Description"},
    {IDS_TASK_LABEL_TYPE, "Label Type"},
    {IDS_TASK_MARK_STYLE, "Mark Style"},
    {IDS_TASK_ADD_POINT, "Add Point"},
    {IDS_TASK_REMOVE_POINT, "Remove Point"},
    {IDS_TASK_CHANGE_POINT, "Change Point"},
    {IDS_NO_DATA_POINTS, "No Data Points."},
    {IDS_POINTS_DROPPED,
     "Some points were not loaded into the table because they were outside of the range of the data set."},
    {IDS_TEMPLATE_UNREADABLE, "The template file %s could not be read."},
    {IDS_HISTORY_ADDED, "PointFinder - Added point at %.*f %s"},
    {IDS_HISTORY_CHANGED, "PointFinder - Changed point from %.*f %s to %.*f %s"},
    {IDS_HISTORY_REMOVED_ALL, "PointFinder - Removed all points"},
    {IDS_HISTORY_REMOVED, "PointFinder - Removed point at %.*f %s"},
    {IDS_HISTORY_DESCRIPTION, "PointFinder - Changed description for point at %.*f %s"},
    {IDS_PAGE_LABELS, "&Labels:"},
    {IDS_PAGE_MARK_STYLE, "&Mark Style:"},
    {ID_COPY, "&Copy"},
    {ID_MARK_POINTS, "&Mark Points"},
    {ID_REMOVE_POINTS, "R&emove Points"},
    {ID_SELECT_ALL, "&Select All"},
};
// Counted here because the header declares the array without a bound, so std::size cannot work in
// other sources. The value is a compile-time constant and is therefore in place before the library
// frame in PointFinderServer.cpp reads it during static initialisation.
const size_t kPointFinderStringCount = std::size(kPointFinderStrings);

Platform::Resources::ResourceHandle pointFinderBuiltInResources()
{
    // Built on the first call and kept until the program ends, so the returned handle stays valid
    // and callers must not delete it. Being local, it also works when another static object asks
    // for a text during start-up.
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("pointfinder"),
                                                             kPointFinderStrings);
    return &builtIn;
}

// The property page passes this function to CLabelPage as its text loader, so its signature is
// tied to that field.
QString PointFinderText(unsigned id)
{
    // The library's own texts: its small ids meet other libraries' texts along the resource chain.
    QString s;
    Platform::Resources::loadComponentString(pointFinderBuiltInResources(), id, s);
    return s;
}

} // namespace PointFinder
