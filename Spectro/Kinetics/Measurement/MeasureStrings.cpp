#include "Spectro/Kinetics/Measurement/MeasureStrings.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/ModuleFramework/DialogTextId.h"

namespace Kinetics {

namespace {

using Spectrum::dialogTextId;

const OrvexaStringEntry kMeasureStrings[] = {
    {IDS_DATA_SET_INCOMPLETE, "Data set is not complete!\nData set will not be saved."},
    {IDS_SAMPLING_INTERVAL_EXCEEDED,
     "Data acquisition has been automatically stopped because the sampling interval has been exceeded. This "
     "may happen as a result of Auto Save being enabled, or another task that requires extra system "
     "resources. Also this may happen when baseline correction has not been performed in the measurement "
     "wavelength range.\nPlease refer to the online help for more information."},
    {IDS_START_ACQUISITION_EVENT, "Start data acquisition."},
    {dialogTextId(IDD_RECORD_EVENT, 0), "Record Event"},
    {dialogTextId(IDD_RECORD_EVENT, 1231), "&Event Description"},
    {dialogTextId(IDD_RECORD_EVENT, 1232), "Event list"},
    {IDS_EVENT_NUMBER, "Event %d"},
    {IDS_EVENT_COLUMN_NUMBER, "No."},
    {IDS_EVENT_COLUMN_TIME, "Date/Time"},
    {IDS_EVENT_COLUMN_LENGTH, "Length"},
    {IDS_EVENT_COLUMN_DESCRIPTION, "Description"},
    {dialogTextId(IDD_DELAY_WIZARD, 0), "Delay Time Wizard"},
    {dialogTextId(IDD_DELAY_WIZARD, 1138), "&Next"},
    {dialogTextId(IDD_DELAY_WIZARD, IDOK), "Finish"},
    {dialogTextId(IDD_DELAY_WIZARD, IDCANCEL), "Cancel"},
    {IDS_DELAY_COLUMN_NUMBER, "No."},
    {IDS_DELAY_COLUMN_TIME, "Time"},
    {IDS_DELAY_INSTRUCTION, "Start reaction for cell  %1 and press Next  or Finish button."},
    {IDS_DELAY_WARNING, "Close compartment door before start data acquisition."},
};

} // namespace

Platform::Resources::ResourceHandle KineticsMeasureStrings()
{
    static const Platform::Resources::ResourceModule module(QStringLiteral("kineticsmeasure"),
                                                            kMeasureStrings);
    return &module;
}

QString KineticsMeasureText(UINT id)
{
    QString out;
    Platform::Resources::loadComponentString(KineticsMeasureStrings(), id, out);
    return out;
}

} // namespace Kinetics
