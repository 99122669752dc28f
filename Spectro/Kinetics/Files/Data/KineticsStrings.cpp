#include "Spectro/Kinetics/Files/Data/KineticsStrings.h"

namespace Kinetics {

namespace {

const OrvexaStringEntry kDataStrings[] = {
    {IDS_ACQUISITION_PARAMETERS, "Acquisition Parameters"},
    {IDS_START_TIME, "Start Time"},
    {IDS_END_TIME, "End Time"},
    {IDS_DATA_POINTS, "Data Points"},
    {IDS_ACTIVITY, "Activity"},
    {IDS_ACTIVITY_UNIT_SEC, "Sec"},
    {IDS_ACTIVITY_UNIT_MIN, "Min"},
    {IDS_ACTIVITY_UNIT_HOUR, "Hour"},
    {IDS_ACTIVITY_START, "Activity Start"},
    {IDS_ACTIVITY_END, "Activity End"},
    {IDS_FACTOR, "Factor"},
    {IDS_CORRECTION_FACTOR, "Correction Factor"},
    {IDS_ACQUISITION_RATE, "Acquisition Rate"},
    {IDS_SAVEAS_DATA_FILE, "&Data File"},
    {IDS_SAVEAS_DATA_SET, "&Data Set"},
    {IDS_UNIT_HOUR, "Hour"},
    {IDS_UNIT_MINUTE, "Minute"},
    {IDS_UNIT_SECOND, "Second"},
    {IDS_CREATE_FILE_FAILED, "Failed to create new file."},
    {IDS_ACTIVE_GRAPH_FAILED, "Failure to create Active Time Course graph."},
    {IDS_OVERLAY_GRAPH_FAILED, "Failure to create Overlay Time Course graph."},
    {IDS_DUPLICATE_FILE_NAME, "Duplicate File name. Please try again."},
    {IDS_OVERWRITE_FILE, "File %1 Already Exists on Disk.\nDo you wish to Overwrite?"},
    {IDS_FILE_ALREADY_LOADED, "This file is already loaded in the memory.\nDo you wish to continue?"},
    {IDS_SINGLE_TARGET_INVALID,
     "Though Save All files in Single file is specified, target is invalid.\nDo you "
     "wish to set this file as single target ?"},
    {IDS_DATASET_RENAMED, "Data set renamed, original name was %s"},
    {IDS_STORAGE_RENAMED, "Storage renamed, original name was %s"},
    {IDS_FILE_RENAMED, "File renamed, original name was %s"},
    {IDS_CONVERTED_COPY,
     "This file was created by a previous version of Orvexa.\nA new copy of the file will be "
     "created with name %s."},
    {IDS_CANNOT_OVERWRITE_DATA_FILE,
     "Can not overwrite existing Kinetics or Enzyme data files.\nInput another filename."},
};

} // namespace

Platform::Resources::ResourceHandle KineticsDataStrings()
{
    static const Platform::Resources::ResourceModule module(QStringLiteral("kineticsdata"), kDataStrings);
    return &module;
}

QString KineticsText(UINT id)
{
    QString out;
    Platform::Resources::loadComponentString(KineticsDataStrings(), id, out);
    return out;
}

} // namespace Kinetics
