/*
 * Supplies the control's texts by string id, from a registered language library if there is one
 * and otherwise from the built-in English table. The handle of the language library is shared by
 * the whole process: start-up sets it through setCurveViewResources and each lookup reads it. The
 * fallback works per string, so an incomplete translation shows English only for the ids it lacks.
 */
#include "Spectro/PhotometricsComponents/CurveView/CurveViewStrings.h"

#include <atomic>

namespace CurveView {

namespace {

// A translation has to keep the number and order of the "%s" marks, since they are filled by
// position. The order texts must stay consecutive from IDS_ORDER_1ST, because the order is added
// to that id.
const OrvexaStringEntry kStrings[] = {
    {IDS_BASE_TYPE_NAME, "Tessarin Calibration Curve Base Control"},
    {IDS_CONTROL_TYPE_NAME, "Tessarin Photometric Calibration Curve Control"},
    {IDS_EQUATION_PAGE_TYPE_NAME, "Tessarin Equation Property Page"},
    {IDS_APP_NAME, "Calibration Curve"},
    {IDS_STATS_PAGE_TYPE_NAME, "Tessarin Statistics Property Page"},
    {IDS_TRUE, "True"},
    {IDS_FALSE, "False"},
    {IDS_EQUATION_PAGE, "Equation"},
    {IDS_STATS_PAGE, "Statistics"},
    {IDS_ORDER_1ST, "1st"},
    {IDS_ORDER_1ST + 1, "2nd"},
    {IDS_ORDER_1ST + 2, "3rd"},
    {IDS_ORDER_1ST + 3, "Spline"},
    {IDS_ORDER_1ST + 4, "Average of Tangents"},
    {IDS_STANDARD, "Standard"},
    {IDS_DATA_LINE, "%s Data"},
    {IDS_CURVE_LINE, "%s Curve"},
    {IDS_EQUATION_1, "%s = %s %s %s"},
    {IDS_EQUATION_2, "%s = %s %s2 %s %s %s"},
    {IDS_EQUATION_3, "%s = %s %s3 %s %s2 %s %s %s"},
    {IDS_VARIABLE_Y, "y"},
    {IDS_VARIABLE_X, "x"},
    {IDS_CORRELATION, "Correlation Coefficient r2 = "},
    {IDS_CHI_SQUARE, "Chi Square  = "},
    {IDS_EST_SD, "Standard Error of Estimate = "},
    {IDS_BASIC_SD, "Residual Standard Deviation = "},
    {IDS_SSE, "Sum of Squares of Errors = "},
    {IDS_MV_CORRELATION, "Multiple Correlation Coefficient r2 = "},
    {IDS_UNAVAILABLE, "******"},
    {IDS_UPPER_95, "Upper 95% Confidence Level"},
    {IDS_LOWER_95, "Lower 95% Confidence Level"},
    {IDS_UPPER_SEP, "Upper Standard Error of Prediction"},
    {IDS_LOWER_SEP, "Lower Standard Error of Prediction"},
    {IDS_CLIPBOARD_OPERATIONS, "Clipboard Operations"},
    {IDS_CAPTION, "Calibration"},
    {IDS_UNDO_RADAR, "Radar"},
    {IDS_UNDO_SET_LIMITS, "Set Limits"},
    {IDS_UNDO_ZOOM, "Zoom"},
    {IDS_GRAPH_TITLE, "Photometric Graph"},
    {IDS_X_LABEL, "Conc."},
    {IDS_Y_LABEL, "Abs."},
    {IDS_CUSTOMIZE, "Customize %s"},
};

// Atomic because any thread may look up a text while start-up stores the handle. Null means
// built-in texts only.
std::atomic<Platform::Resources::ResourceHandle> g_resources{nullptr};

} // namespace

Platform::Resources::ResourceHandle curveViewBuiltInResources()
{
    // The handle is the address of this one static object, so it stays the same and valid for the
    // life of the library.
    static const Platform::Resources::ResourceModule module(QStringLiteral("curveview"), kStrings);
    return &module;
}

void setCurveViewResources(Platform::Resources::ResourceHandle handle)
{
    g_resources = handle;
}

QString curveString(UINT id)
{
    QString text;
    // The handle is loaded once into a local, so the test and the use see the same value. An id
    // found in neither source gives an empty text.
    if (const auto handle = g_resources.load(); handle && Platform::Resources::loadString(handle, id, text))
        return text;
    Platform::Resources::loadString(curveViewBuiltInResources(), id, text);
    return text;
}

QString formatCurveString(UINT id, const QString& text)
{
    QString format = curveString(id);
    // "%s Data" with "Standard" gives "Standard Data". Only the first mark is replaced, so a "%s"
    // inside the inserted text stays as it is, and a format without a mark comes back unchanged.
    const qsizetype at = format.indexOf(QLatin1String("%s"));
    return at < 0 ? format : format.replace(at, 2, text);
}

} // namespace CurveView
