// The kinetics method sheet's texts by their string ids, kept in the code and served through the
// resource chain (a language library registered for the kinetics module replaces them). The
// pages' control texts have the ids of their dialog templates (Spectrum::dialogTextId).
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/ModuleFramework/DialogTextId.h"

#include <QString>

class QWidget;

namespace Kinetics {

enum : UINT {
    IDD_KINE_SAMPLE_PREP = 23208,
    IDD_KINE_MEASURE = 23216,
    IDD_KINE_FILE_OPTIONS = 23219,
    IDS_KINE_METHOD_CAPTION = 23310,
    IDS_AUTO_FILE_PREFIX = 23323,
    IDS_TIME_UNIT_WARNING = 23386,
    IDS_SAMPLE_WEIGHT = 23397,
    IDS_SAMPLE_VOLUME = 23398,
    IDS_SAMPLE_DILUTION = 23399,
    IDS_SAMPLE_PATH_LENGTH = 23400,
    IDS_SAMPLE_ADDITIONAL_INFO = 23401,
    IDS_WL_SINGLE = 23404,
    IDS_WL_DIFFERENCE = 23405,
    IDS_WL_RATIO = 23406,
    IDS_TEXT_AUTO_INCREMENT = 23410,
    IDS_TEXT_SAME_FILE = 23411,
    // The measurement page's method text labels, in the order of its rows.
    IDS_TEXT_ACQUISITION = 23412,
    IDS_TEXT_TOTAL_TIME,
    IDS_TEXT_TIME_UNIT,
    IDS_TEXT_CYCLE_TIME,
    IDS_FILE_ON = 23416,
    IDS_FILE_OFF = 23417,
    IDS_TEXT_READINGS = 23418,
    IDS_TEXT_ENABLE_DELAY,
    IDS_TEXT_ACTIVITY_START,
    IDS_TEXT_ACTIVITY_END,
    IDS_TEXT_RECORD_EVENTS,
    IDS_TEXT_WL_MODE,
    IDS_TEXT_WL1,
    IDS_TEXT_WL2,
    IDS_TEXT_FACTOR,
    IDS_TEXT_CORRECTION, // 23427
    IDS_TIMING_AUTO = 23429,
    IDS_TIMING_MANUAL = 23430,
    IDS_MEASURE_ON = 23431,
    IDS_MEASURE_OFF = 23432,
    IDS_BROWSE_NEW_FILE = 23449,
    IDS_UNIT_HOUR = 23516,
    IDS_UNIT_MINUTE = 23517,
    IDS_UNIT_SECOND = 23518,
    IDS_MEASURE_TITLE = 23568,
    IDS_FILE_OPTION_TITLE = 23569,
    IDS_SAMPLE_PREP_TITLE = 23570,
    IDS_SAVE_CONFIG_FAILED = 23682,
    IDS_LOAD_CONFIG_FAILED = 23683,
    IDS_INIT_CONFIG_FAILED = 23684,
    IDS_OTHER_INSTRUMENT_TYPE = 23757,
    IDS_ACTIVITY_OUTSIDE = 23789,
    IDS_ACTIVITY_EMPTY = 23790,
    IDS_Y_RANGE_EMPTY = 23791,
};

Platform::Resources::ResourceHandle KineticsMethodStrings();
// The text of id: the kinetics language library's when one joined the chain, else the own table's
// (or the document's).
QString KineticsMethodText(UINT id);
// Shows the text of id with the style (MB_...); the answer (IDOK, IDYES, ...).
int KineticsMethodMessage(UINT id, UINT style, QWidget* parent = nullptr);
// The text of a page control (0: the page's caption).
inline QString KineticsDialogText(UINT templateId, int control)
{
    return KineticsMethodText(Spectrum::dialogTextId(templateId, control));
}

} // namespace Kinetics
