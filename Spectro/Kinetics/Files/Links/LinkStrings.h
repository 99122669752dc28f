// The link managers' texts by their string ids, kept in the code and served through the resource
// chain (a language library registered for the kinetics module replaces them).
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Resources/Resources.h"

#include <QString>

namespace Kinetics {

enum : UINT {
    IDS_LINK_ACTIVE_FIRST = 23462,      // time course, Michaelis-Menten, inhibitor, Hill
    IDS_LINK_OVERLAY_FIRST = 23466,     // the same four
    IDS_LINK_STACKED_FIRST = 23470,     // the same four
    IDS_LINK_MOST_RECENT_FIRST = 23474, // the same four
    IDS_LINK_TIME_LABEL = 23356,        // %1 the time unit's name
    IDS_LINK_PROGRESS = 23788,          // the progress meter's text while objects are filled
    // The summary's paragraphs.
    IDS_SUMMARY_DATA_IS = 23316,
    IDS_SUMMARY_ORIGINAL = 23317,
    IDS_SUMMARY_MODIFIED = 23318,
    IDS_SUMMARY_ANALYST = 23320,
    IDS_SUMMARY_DATE_TIME = 23321,
    IDS_SUMMARY_COMMENTS = 23322,
    IDS_SUMMARY_SOFTWARE = 23771,
    IDS_SUMMARY_SOFTWARE_NAME = 23772,
    IDS_SUMMARY_VERSION = 23773,
    IDS_SUMMARY_MODE = 23774,
    IDS_SUMMARY_DATA = 23775,
    IDS_SUMMARY_INSTRUMENT = 23776,
    IDS_SUMMARY_INSTRUMENT_NAME = 23777,
    IDS_SUMMARY_INSTRUMENT_TYPE = 23778,
    IDS_SUMMARY_MODEL_SN = 23779,
    IDS_SUMMARY_GLP_MODE = 23781,
    IDS_SUMMARY_SECURITY_MODE = 23782,
    IDS_SUMMARY_NORMAL_MODE = 23783,
};

Platform::Resources::ResourceHandle KineticsLinkStrings();
// The text of id: the kinetics language library's when one joined the chain, else the own table's.
QString KineticsLinkText(UINT id);

} // namespace Kinetics
