#include "Spectro/Photometric/Method/AcquisitionStrings.h"

#include "Platform/Resources/Resources.h"

namespace Photometric {

namespace {

const OrvexaStringEntry kAcquisitionStrings[] = {
    {IDS_ACQ_BY_LABEL, "Data Ac&quired By:"},
    {IDS_ACQ_USER_ENTRY, "&User Entry"},
    {IDS_ACQ_INSTRUMENT, "&Instrument"},
    {IDS_ACQ_REPETITIONS_LABEL, "Sample &Repetitions:"},
    {IDS_ACQ_PROMPT, "Prompt be&fore repeat"},
    {IDS_ACQ_DELAY, "&Delay Sample Read"},
    {IDS_ACQ_DELAY_LABEL, "&Time:"},
    {IDS_ACQ_AUTO_SCAN, "&Auto Scan"},
    {IDS_ACQ_TIMED_REPEAT, "Timed Re&peat"},
    {IDS_ACQ_NO_REPEAT, "N&one"},
    {IDS_SCAN_GROUP, "Auto Scan "},
    {IDS_SCAN_RANGE_LABEL, "Wavelength Range (nm):"},
    {IDS_SCAN_START_LABEL, "&Start"},
    {IDS_SCAN_END_LABEL, "&End"},
    {IDS_SCAN_SPEED_LABEL, "S&can Speed"},
    {IDS_REPEAT_GROUP, "Repeat Settings "},
    {IDS_REPEAT_TIME_LABEL, "Ti&me:"},
    {IDS_REPEAT_FIND, "&Find Minimum Repeat Time"},
    {IDS_WAIT_CAPTION, "Calculating Minimum Repeat Time"},
    {IDS_WAIT_CANCEL, "Cancel"},
    {IDS_UNIT_SECONDS, "seconds"},
    {IDS_UNIT_MINUTES, "minutes"},
    {IDS_UNIT_HOURS, "hours"},
    {IDS_UNIT_SEC, "sec"},
    {IDS_UNIT_MIN, "min"},
    {IDS_UNIT_HR, "hr"},
    {IDS_REPEAT_SECONDS, "seconds"},
    {IDS_REPEAT_MINUTES, "minutes"},
    {IDS_REPEAT_HOURS, "hours"},
    {IDS_SCAN_NOT_COVERED,
     "The AutoScan range you selected does NOT totally cover the following Wavelengths:"},
    {IDS_SCAN_CONTINUE, "Do you want to continue?"},
    {IDS_SCAN_SAME_ENDS, "The start wavelength must be greater than the end wavelength."},
    {IDS_STANDARD_TABLE, "Standard Table"},
    {IDS_SAMPLE_TABLE, "Sample Table"},
    {IDS_ACQ_HISTORY, "Measurement Parameters "},
    {IDS_NO_CALIBRATION, "You must set up a calibration curve before using this function."},
    {IDS_REPEAT_TIME_FAILED, "An error occurred while calculating the minimum repeat time."},
    {IDS_ROW_DELAY, "Delay sample read"},
    {IDS_ENABLED, "Enabled"},
    {IDS_DISABLED, "Disabled"},
    {IDS_ROW_DELAY_TIME, "DelayTime"},
    {IDS_ROW_AUTO_SCAN, "AutoScan"},
    {IDS_ROW_REPEAT, "Repeat"},
    {IDS_ROW_REPEAT_TIME, "    Repeat time"},
    {IDS_ROW_REPETITIONS, "    Repetitions"},
    {IDS_ACQ_TITLE_STANDARD, "Measurement Parameters(Standard)"},
    {IDS_ACQ_TITLE_SAMPLE, "Measurement Parameters(Sample)"},
    {IDS_ROW_ACQUIRED_BY, "Data Acquired by"},
    {IDS_USER_ENTRY, "User Entry"},
    {IDS_INSTRUMENT, "Instrument"},
};

} // namespace

QString acquisitionString(UINT id)
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("PhotometricAcquisitionPages"),
                                                             kAcquisitionStrings);
    QString text;
    builtIn.findString(id, text);
    return text;
}

} // namespace Photometric
