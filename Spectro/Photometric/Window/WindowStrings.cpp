#include "Spectro/Photometric/Window/WindowStrings.h"

#include "Platform/Resources/Resources.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

namespace Photometric {

namespace {

const OrvexaStringEntry kWindowStrings[] = {
    {IDS_RIGHT_SAVE_FILE, "Save File"},
    {IDS_RIGHT_LOAD_FILE, "Load File"},
    {IDS_RIGHT_PRINT_REPORT, "Print Report"},
    {IDS_RIGHT_EDIT_METHOD, "Edit Method"},
    {IDS_RIGHT_AUTO_ZERO, "Perform Auto Zero"},
    {IDS_RIGHT_BASELINE, "Perform Baseline"},
    {IDS_RIGHT_GOTO_WAVELENGTH, "Go To Wavelength"},
    {IDS_RIGHT_ACQUIRE, "Acquire Data"},
    {IDS_RIGHT_PROPERTIES, "Properties"},
    {IDS_RIGHT_EDIT_SETTINGS, "Edit Settings"},
    {IDS_RIGHT_MANIPULATION, "Perform Manipulation"},
    {IDS_RIGHT_STATISTICS, "Perform Statistical Analysis"},
    {IDS_RIGHT_MAKE_STANDARD, "Make Standard"},
    {IDS_RIGHT_CELL_BLANK, "Perform Cell Blank"},
    {IDS_RIGHT_OVERWRITE_DATA, "Overwrite Data"},
    {IDS_EXTENSION_PHOTOMETRIC, "pho"},
    {IDS_EXTENSION_STANDARD, "std"},
    {IDS_EXTENSION_SAMPLE, "unk"},
    {IDS_EXTENSION_METHOD, "pmd"},
    {IDS_EXTENSION_OLDER_METHOD, "mwq"},
    {IDS_EXTENSION_INSTRUMENT, "qnt"},
};

} // namespace

QString windowString(UINT id)
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("PhotometricWindow"),
                                                             kWindowStrings);
    QString text = photometricString(id);
    if (text.isEmpty())
        builtIn.findString(id, text);
    return text;
}

} // namespace Photometric
