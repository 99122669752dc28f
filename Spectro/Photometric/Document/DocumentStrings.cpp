#include "Spectro/Photometric/Document/DocumentStrings.h"

#include "Common/TevUtil/TextFormat.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

namespace Photometric {

namespace {

const OrvexaStringEntry kDocumentStrings[] = {
    {IDS_GRAPH_TITLE_CURVE, "Standard Curve"},
    {IDS_SAMPLE_LINE_NAME, "Sample Graph"},
    {IDS_CONTROL_PROPERTIES, "%s Properties"},
    {IDS_WINDOW_STANDARD_TABLE, "Standard Table"},
    {IDS_WINDOW_CURVE, "Standard Curve"},
    {IDS_WINDOW_SAMPLE_TABLE, "Sample Table"},
    {IDS_WINDOW_SAMPLE_GRAPH, "Sample Graph"},
    {IDS_WINDOW_SEP_TABLE, "Standard Error Prediction Table"},
    {IDS_STATUS_SAVED, "%s saved"},
    {IDS_STATUS_LOADED, "%s loaded"},
    {IDS_STATUS_SAVE_FAILED, "Error saving %s"},
    {IDS_STATUS_LOAD_FAILED, "Error loading %s"},
    {IDS_UNDO_DECIMAL_POINTS, "Decimal Points"},
    {IDS_STOP_ACQUISITION_FIRST, "Stop data acquisition before you close!!"},
    {IDS_CONTEXT_PRINT_PROMPT, "Prints the report for the current selection."},
    {IDS_CONTEXT_PROPERTIES_PROMPT, "Edits the current selection's properties"},
    {IDS_SEP_LINE_NAME, "Predicted Concentrations"},
    {IDS_WINDOW_METHOD, "Method"},
    {IDS_UNTITLED, "Untitled"},
    {IDS_CURVE_X_CAPTION, "Conc. (%s)"},
    {IDS_SAMPLE_X_CAPTION, "Sequence No."},
    {IDS_SAMPLE_Y_CAPTION, "Conc. (%s)"},
    {IDS_MODE_ABSORBANCE, "Abs."},
    {IDS_MODE_RATIO, "Ratio"},
    {IDS_PROMPT_MANIPULATION, "Enables various methods of manipulating data.\nManipulate"},
    {IDS_PROMPT_STATISTICS, "Perform average and standard deviation of sample sets.\nStatistical Analysis"},
    {IDS_PROMPT_BLANKS, "Manage blank subtraction for the active table\nBlank Subtraction"},
    {IDS_PROMPT_METHOD, "Edits the method's parameters\nMethod (Ctrl+M)"},
    {IDS_STATUS_SIPPING, "Sipping ..."},
    {IDS_STATUS_PURGING, "Purging ..."},
    {IDS_STATUS_OFF, "OFF"},
    {IDS_STATUS_WAITING, "Waiting ..."},
    {IDS_STATUS_MOVING_CELL, "Moving Cell Pos ..."},
    {IDS_STATUS_DELAY_WAITING, "Waiting ..."},
    {IDS_STATUS_RINSING, "Rinsing ..."},
    {IDS_STATUS_LOCKED, "Locked"},
    {IDS_CONTEXT_PRINT, "&Print"},
    {IDS_CONTEXT_PROPERTIES, "P&roperties"},
};

} // namespace

QString documentString(UINT id)
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("PhotometricDocument"),
                                                             kDocumentStrings);
    QString text = photometricString(id);
    if (text.isEmpty())
        builtIn.findString(id, text);
    return text;
}

QString documentString(UINT id, const QString& value)
{
    return TevUtil::FormatTextOf(documentString(id), value);
}

} // namespace Photometric
