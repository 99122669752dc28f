// The kinetics dialog library's texts (its built-in texts are simplified Chinese), its control and
// dialog ids, and its language start-up: InitKineDialogs joins the resource chain with the
// language library registered for the library's class id, else with these texts.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Guid.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/ModuleFramework/DialogTextId.h"

#include <QString>

class QWidget;

namespace Spectrum {
class CModuleLibrary;
}

namespace KineDialogs {

inline constexpr CLSID CLSID_KineDialogs = makeGuid("{2A05A860-FC9A-11D1-BA22-080009A418EF}");

using Spectrum::dialogTextId;

// Dialog templates.
enum : UINT {
    IDD_KMVMAX_INHIBITOR = 14200, // the Km/Vmax page of an inhibitor data set
    IDD_INHIBITOR = 14201,
    IDD_INFO = 14202,
    IDD_HILL = 14203,
    IDD_SELECT_ACTIVITY = 14204,
    IDD_FILE_PROPS = 14205,
    IDD_KMVMAX_HILL = 14206, // the Km/Vmax page of a Hill data set
    IDR_DATETIME_BAR = 14200,
};

// Strings.
enum : UINT {
    IDS_CONCENTRATION_POSITIVE = 14201, // "浓度必须大于 0.0"
    IDS_SELECT_DATASET = 14202,
    IDS_VALUE_POSITIVE = 14205,
    IDS_WIZARD_CAPTION = 14210,
    IDS_KMVMAX_COLUMNS = 14211, // the list's column spec
    IDS_BROWSE_SPEC = 14212,    // "!" fields: title, filter, default extension
    IDS_PLOT_NAMES = 14213,     // "," fields by transform number
    IDS_ACTIVITY_TABS = 14214,  // "," fields: activity information, method
    IDS_FILEPROPS_TABS = 14215, // "," fields: history, summary
    IDS_SUBSTRATE_LABEL = 14224,
    IDS_INHIBITOR_LABEL = 14225,
    IDS_DEFAULT_FILE = 14230,    // a time format: the default file's name
    IDS_DEFAULT_STORAGE = 14231, // a time format
    IDS_DEFAULT_DATASET = 14232, // a time format
    IDS_DUPLICATE_FILE = 14233,
    IDS_DUPLICATE_STORAGE = 14234,
    IDS_FILE_MISSING = 14235,
    IDS_ENTER_ANALYST = 14236,
    ID_INSERT_DATE = 32771, // also the date button's text: tip, line feed, text
    ID_INSERT_TIME = 32772,
    IDS_ENTER_FILE_NAME = 32773,
    IDS_INVALID_FILE_NAME = 32774,
    IDS_FOLDER_NOT_MADE = 32775,
    IDS_MAKE_FOLDER = 32776,
};

// Controls.
enum : int {
    IDC_FILE_LABEL = 1029,
    IDC_FILE = 1000,
    IDC_STORAGE_LABEL = 1030,
    IDC_STORAGE = 1001,
    IDC_DATASET_LABEL = 1031,
    IDC_DATASET = 1002,
    IDC_ANALYST_LABEL = 1032,
    IDC_ANALYST = 1003,
    IDC_COMMENTS_LABEL = 1033,
    IDC_COMMENTS = 1004,
    IDC_DATETIME_PLACE = 1006,
    // Km/Vmax page
    IDC_KMVMAX_TREE = 1001,
    IDC_KMVMAX_LIST = 1002,
    IDC_SOURCE = 1023,
    IDC_SOURCE_LABEL = 1028,
    IDC_KM_LABEL = 1024,
    IDC_KM = 1025,
    IDC_VMAX_LABEL = 1026,
    IDC_VMAX = 1027,
    // inhibitor and Hill pages
    IDC_CONCENTRATION_LABEL = 1027,
    IDC_CONCENTRATION = 1003,
    IDC_IMPORT_ACTIVITY = 1004,
    // select activity data
    IDC_ACTIVITY_TREE = 1000,
    IDC_ACTIVITY_CONCENTRATION = 1002,
    IDC_ACTIVITY_LABEL = 1003,
    IDC_ACTIVITY_INFO = 1005,
    IDC_TAB_PLACE = 1006,
    IDC_METHOD_VIEW = 1007,
    // file properties
    IDC_PROPS_TREE = 1000,
    IDC_SUMMARY = 1011,
    IDC_HISTORY = 1012,
    IDC_TIME_SCAN = 1013,
    IDC_ENZYME = 1014,
    IDC_ENZYME_KIND = 1015,
    IDC_SINGLE_FILE = 1016,
    IDC_MAKE_SINGLE = 1017,
    IDC_DELETE = 1018,
    IDC_RENAME = 1019,
    IDC_SHOW_HIDE = 1020,
    IDC_FILE_PATH = 1021,
    IDC_FILE_TYPE_LABEL = 1026,
};

// The library's texts: from its language library once started, else the built-in ones.
QString kuiString(UINT id);
// Field index of a delimited text (its first character is the delimiter).
QString kuiField(UINT id, int index);
Spectrum::CModuleLibrary& kuiLibrary();
// Shows one of the library's messages through the message service; the answer.
int kuiMessage(UINT id, UINT style, QWidget* parent);
Platform::Resources::ResourceHandle kuiBuiltInResources();

} // namespace KineDialogs
