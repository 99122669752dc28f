#include "Spectro/Photometric/PhotometricStrings.h"

#include "Spectro/Photometric/PhotometricLibrary.h"

namespace Photometric {

namespace {

// The module's built-in texts are English; a language library registered for the module's class
// id replaces them.
const OrvexaStringEntry kStrings[] = {
    {IDR_PHOTOMETRIC_TYPE, "Photometric\nPhotometric\nPhotometric\nPhotometric Files (*.pho)\n.pho\n"
                           "Photometric.Document\nPhotometric Document"},
    {IDS_FILTER_SAMPLE, "Sample Files (*.unk)|*.unk|"},
    {IDS_FILTER_STANDARD, "Standard Files (*.std)|*.std|"},
    {IDS_FILTER_PHOTOMETRIC, "Photometric Files (*.pho)|*.pho|"},
    {IDS_FILTER_METHOD, "Methods (*.pmd)|*.pmd|"},
    {IDS_FILTER_ALL, "All Files (*.*)|*.*|"},
    {IDS_FILTER_PREVIOUS, "Previous Files (*.std;*.mwq;*.qnt;*.pho)|*.std;*.mwq;*.qnt;*.pho|"},
    {IDS_SECURE_OBJECT_NAME, "Tessarin Photometric Module"},
    {IDS_MODULE_NAME, "Photometric"},
    {IDS_FILENAME_EMPTY, "Please enter a Filename."},
    {IDS_FOLDER_CREATE_ASK, "Directory does not exist! Do you want to create it?"},
    {IDS_FOLDER_CREATE_FAILED, "Failed to create directory! Try another path."},
    {IDS_FILENAME_CHARACTERS,
     "A filename can not contain any of the following characters:\n \\ / : * ? \" < > |"},
    {IDS_COLUMN_NAME_CHARACTERS,
     "A column name can not contain any of the following characters:\n \\ : / ~ ^ < > = ! & | + - * ( )"},
    {IDS_FILTER_ASCII, "ASCII (*.txt)|*.txt|"},
    {IDS_GOTO_TITLE, "Go To WL"},
    {IDS_GOTO_WAVELENGTH, "&Wavelength (nm.):"},
    {IDS_BASELINE_TITLE, "Baseline Parameters"},
    {IDS_BASELINE_RANGE, "Wavelength Range"},
    {IDS_BASELINE_START, "&Start:"},
    {IDS_BASELINE_END, "&End:"},
    {IDS_WAVELENGTHS_MUST_DIFFER, "The wavelengths must be different."},
    {IDS_SLEWING, "Slewing ..."},
    {IDS_PHOTOMETER_SETUP, "Photometer Setup"},
    {IDS_BASELINE_HISTORY,
     "Baseline start - range: %.1f nm - %.1f nm; slit width: %s; sampling interval: %.1f"},
    {IDS_BASELINE_HISTORY_SPEED,
     "Baseline start - range: %.1f nm - %.1f nm; slit width: %s; scan speed: %s; sampling interval: %s"},
    {IDS_SLIT_UNKNOWN, "unknown"},
    {IDS_SCAN_POINTS_IMPOSSIBLE,
     "A scan from %1 nm to %2 nm every %3 nm is not possible: it must take 1 to 1,000,000 points."},
};

} // namespace

Platform::Resources::ResourceHandle moduleBuiltInResources()
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("Photometric"), kStrings);
    return &builtIn;
}

} // namespace Photometric
