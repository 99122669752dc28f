#include "Spectro/Kinetics/Method/KineMethodStrings.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"
#include "Spectro/ModuleFramework/UserMessages.h"

namespace Kinetics {

namespace {

constexpr unsigned d(UINT templateId, int control)
{
    return Spectrum::dialogTextId(templateId, control);
}

const OrvexaStringEntry kMethodStrings[] = {
    {IDS_KINE_METHOD_CAPTION, "Kinetics Method"},
    {IDS_AUTO_FILE_PREFIX, "AF - "},
    {IDS_TIME_UNIT_WARNING, "Changing the time unit will remove settings from Peak Area, Point Finder, and "
                            "Peak Finder.\nDo you wish "
                            "to continue ?"},
    {IDS_SAMPLE_WEIGHT, "Weight"},
    {IDS_SAMPLE_VOLUME, "Volume"},
    {IDS_SAMPLE_DILUTION, "Dilution"},
    {IDS_SAMPLE_PATH_LENGTH, "Path Length"},
    {IDS_SAMPLE_ADDITIONAL_INFO, "Additional information"},
    {IDS_WL_SINGLE, "Single Wavelength"},
    {IDS_WL_DIFFERENCE, "WL1 - WL2"},
    {IDS_WL_RATIO, "WL1 / WL 2"},
    {IDS_TEXT_AUTO_INCREMENT, "Auto increment of filename"},
    {IDS_TEXT_SAME_FILE, "Save multi cell data in same file"},
    {IDS_TEXT_ACQUISITION, "Data Acquisition"},
    {IDS_TEXT_TOTAL_TIME, "Total Time"},
    {IDS_TEXT_TIME_UNIT, "Time Unit"},
    {IDS_TEXT_CYCLE_TIME, "Cycle Time"},
    {IDS_FILE_ON, "On"},
    {IDS_FILE_OFF, "Off"},
    {IDS_TEXT_READINGS, "Number of Readings"},
    {IDS_TEXT_ENABLE_DELAY, "Enable Delay"},
    {IDS_TEXT_ACTIVITY_START, "Activity Start"},
    {IDS_TEXT_ACTIVITY_END, "Activity End"},
    {IDS_TEXT_RECORD_EVENTS, "Record Events"},
    {IDS_TEXT_WL_MODE, "Wavelength mode"},
    {IDS_TEXT_WL1, "Wavelength 1"},
    {IDS_TEXT_WL2, "Wavelength 2"},
    {IDS_TEXT_FACTOR, "Factor"},
    {IDS_TEXT_CORRECTION, "Correction Factor"},
    {IDS_TIMING_AUTO, "Auto"},
    {IDS_TIMING_MANUAL, "Manual"},
    {IDS_MEASURE_ON, "On"},
    {IDS_MEASURE_OFF, "Off"},
    {IDS_BROWSE_NEW_FILE, "!New Filename!Time course Files (*.kin)|*.kin|All Files (*.*)|*.*||!KIN"},
    {IDS_UNIT_HOUR, "Hour"},
    {IDS_UNIT_MINUTE, "Minute"},
    {IDS_UNIT_SECOND, "Second"},
    {IDS_MEASURE_TITLE, "Measurement Properties"},
    {IDS_FILE_OPTION_TITLE, "File Option Properties"},
    {IDS_SAMPLE_PREP_TITLE, "Sample Preparation Properties"},
    {IDS_SAVE_CONFIG_FAILED, "Failed to save Kinetics configuration file."},
    {IDS_LOAD_CONFIG_FAILED, "Failed to load Kinetics configuration file."},
    {IDS_INIT_CONFIG_FAILED, "Failed to initialize Kinetics Method parameters."},
    {IDS_OTHER_INSTRUMENT_TYPE,
     "The instrument type that this files was created with is different than the selected instrument.\nSome "
     "settings may not be loaded. Please review the Method before starting any measurements."},
    {IDS_ACTIVITY_OUTSIDE, "Activity Region must be within the Total Time."},
    {IDS_ACTIVITY_EMPTY, "Activity Region must be more than zero."},
    {IDS_Y_RANGE_EMPTY, "Graph Y-axis range must not be zero."},

    // Measurement page
    {d(IDD_KINE_MEASURE, 0), "Measurement"},
    {d(IDD_KINE_MEASURE, 1170), "Data Acquisition"},
    {d(IDD_KINE_MEASURE, 1075), "A&uto"},
    {d(IDD_KINE_MEASURE, 1076), "&Manual"},
    {d(IDD_KINE_MEASURE, 1176), "U&nits:"},
    {d(IDD_KINE_MEASURE, 1177), "&Total Time:"},
    {d(IDD_KINE_MEASURE, 1178), "&Cycle Time:"},
    {d(IDD_KINE_MEASURE, 1179), "Number of &Readings:"},
    {d(IDD_KINE_MEASURE, 1171), "Wavelength"},
    {d(IDD_KINE_MEASURE, 1182), "Ty&pe:"},
    {d(IDD_KINE_MEASURE, 1183), "WL&1:"},
    {d(IDD_KINE_MEASURE, 1184), "WL&2:"},
    {d(IDD_KINE_MEASURE, 1172), "Graph"},
    {d(IDD_KINE_MEASURE, 1185), "&Y axis Upper:"},
    {d(IDD_KINE_MEASURE, 1186), "Y axis &Lower:"},
    {d(IDD_KINE_MEASURE, 1173), "Utilities"},
    {d(IDD_KINE_MEASURE, 1082), "Enable &Delay Time"},
    {d(IDD_KINE_MEASURE, 1085), "Record E&vents"},
    {d(IDD_KINE_MEASURE, 1174), "Activity Region"},
    {d(IDD_KINE_MEASURE, 1180), "&Start:"},
    {d(IDD_KINE_MEASURE, 1181), "&End:"},
    {d(IDD_KINE_MEASURE, 1175), "Factors"},
    {d(IDD_KINE_MEASURE, 1187), "&Factor:"},
    {d(IDD_KINE_MEASURE, 1188), "C&orrection Factor:"},
    {d(IDD_KINE_MEASURE, 1129), "Single wavelength\nWL1 - WL2\nWL1 / WL2"},

    // Sample preparation page
    {d(IDD_KINE_SAMPLE_PREP, 0), "Sample Preparation"},
    {d(IDD_KINE_SAMPLE_PREP, 1000), "Please enter the Sample  Preparation information below:"},
    {d(IDD_KINE_SAMPLE_PREP, 1189), "&Weight:"},
    {d(IDD_KINE_SAMPLE_PREP, 1191), "&Volume:"},
    {d(IDD_KINE_SAMPLE_PREP, 1190), "&Dilution:"},
    {d(IDD_KINE_SAMPLE_PREP, 1192), "&Path Length:"},
    {d(IDD_KINE_SAMPLE_PREP, 1193), "&Additional Information:"},

    // File options page
    {d(IDD_KINE_FILE_OPTIONS, 0), "File Options"},
    {d(IDD_KINE_FILE_OPTIONS, 1197), "Data File"},
    {d(IDD_KINE_FILE_OPTIONS, 1121), "&Auto increment of file name"},
    {d(IDD_KINE_FILE_OPTIONS, 1122), "&Save multi cell scan in same file"},
    {d(IDD_KINE_FILE_OPTIONS, 1194), "&Filename:"},
    {d(IDD_KINE_FILE_OPTIONS, 1195), "A&nalyst:"},
    {d(IDD_KINE_FILE_OPTIONS, 1196), "&Comments:"},
};

} // namespace

Platform::Resources::ResourceHandle KineticsMethodStrings()
{
    static const Platform::Resources::ResourceModule module(QStringLiteral("kineticsmethod"), kMethodStrings);
    return &module;
}

QString KineticsMethodText(UINT id)
{
    QString out;
    if (!Platform::Resources::loadComponentString(KineticsMethodStrings(), id, out))
        return KineticsDocText(id); // the module's texts that its document shows too
    return out;
}

int KineticsMethodMessage(UINT id, UINT style, QWidget* parent)
{
    return Spectrum::ShowModuleMessage(id, KineticsMethodText(id), style, parent);
}

} // namespace Kinetics
