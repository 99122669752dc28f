// Identity of the security store server and the resource ids of its built-in texts.
#pragma once

#include "Platform/Com/Guid.h"

namespace Security {

inline constexpr CLSID CLSID_SecurityStore = makeGuid("{F7C95E81-D74C-11D0-BFE1-080009A418EF}");
inline constexpr char kSecurityStoreName[] = "SecurityStore";
inline constexpr char kSecurityStoreProgId[] = "TESSARIN.SecurityStore.1";
inline constexpr char kSecurityStoreVersionIndependentProgId[] = "TESSARIN.SecurityStore";
inline constexpr char kSecurityStoreVersion[] = "1.0";

enum : UINT {
    IDS_DEFAULT_USER_ID = 13452,
    IDS_DEFAULT_USER_FULL_NAME = 13453,
    IDS_GROUP_ADMINISTRATOR = 13454,
    IDS_GROUP_GUEST = 13455,
    IDS_GROUP_ADMINISTRATOR_DESCRIPTION = 13456,
    IDS_GROUP_GUEST_DESCRIPTION = 13457,
    IDS_CREATE_DATABASE_FAILED = 13458,
    IDS_ADD_OBJECTS_FAILED = 13459,
    IDD_PROGRESS_WINDOW = 13460,
};

inline constexpr int IDC_PROGRESS = 1027;

// Audit events and messages of the store object.
enum : UINT {
    IDS_EVENT_SHUTDOWN = 13427,
    IDS_EVENT_INITIALIZE = 13428,
    IDS_EVENT_LOGIN = 13430,
    IDS_EVENT_LOGOUT = 13431,
    IDS_EVENT_LOGIN_MODE_SET = 13432,
    IDS_EVENT_LOGIN_MODE_RELEASED = 13433,
    IDS_EVENT_LOGIN_FAILED = 13479,
    IDS_EVENT_UNAUTHORISED_ACCESS = 13485,
    IDS_PASSWORD_EXPIRED = 13486,
    // Changes of users (%1 the user ID; the group and full-name texts follow 13440).
    IDS_EVENT_PASSWORD_CHANGED = 13417,
    IDS_EVENT_USER_ADDED = 13438,
    IDS_EVENT_USER_CHANGED = 13440,
    IDS_EVENT_USER_DELETED = 13441,
    IDS_EVENT_USER_DISABLED = 13465,
    IDS_EVENT_USER_ENABLED = 13466,
    IDS_EVENT_GROUP_CHANGED = 13467,
    IDS_EVENT_FULL_NAME_CHANGED = 13468,
    // Why an existing database did not open (%1 the database, %2 its key file).
    IDS_OPEN_KEY_FILE_MISSING = 19001,
    IDS_OPEN_KEY_FILE_INVALID = 19002,
    IDS_OPEN_READ_ONLY = 19003,
    IDS_OPEN_DAMAGED = 19004,
    // A login decided by the local copy while the authentication server was out of reach.
    IDS_EVENT_LOGIN_OFFLINE = 19005,
    // The expired password was not changed: the login is undone.
    IDS_PASSWORD_NOT_CHANGED = 19006,
    // The change-password page.
    IDS_OLD_PASSWORD_WRONG = 13410,
    IDS_PASSWORD_CHANGED = 13451,
    IDS_NEW_PASSWORD_MISMATCH = 13460,
    IDS_NO_PASSWORD_TO_CHANGE = 19007,
};

// The login, lock and reason dialogs.
enum : UINT {
    IDI_LOGIN = 13401,
    IDD_LOGIN = 13402,
    IDD_LOGIN_BITMAP = 13410,
    IDD_EDIT_REASON = 13464,
    IDS_INVALID_PASSWORD = 13471,
};

enum : int {
    IDC_USER_ID = 1000,
    IDC_PASSWORD = 1001,
    IDC_LOGIN_ICON = 1006,
    IDC_LOGIN_BITMAP = 1011,
    IDC_USER_LABEL = 1012,
    IDC_PASSWORD_LABEL = 1013,
    IDC_REASON = 1029,
    IDC_STATIC_TEXT = 0xFFF, // a label without an id of its own
};

// The change-password page (template 13405).
inline constexpr UINT IDD_CHANGE_PASSWORD_PAGE = 13405;
enum : int {
    IDC_PAGE_ICON = 0xFF0, // the template's icon and text have no ids of their own
    IDC_PAGE_TEXT = 0xFF1,
    IDC_CURRENT_PASSWORD = 1002,
    IDC_NEW_PASSWORD = 1003,
    IDC_CONFIRM_PASSWORD = 1004,
    IDC_CHANGE_PASSWORD = 1018,
    IDC_CURRENT_PASSWORD_LABEL = 1021,
    IDC_NEW_PASSWORD_LABEL = 1022,
    IDC_CONFIRM_PASSWORD_LABEL = 1023,
};

// The user dialog (template 13407).
inline constexpr UINT IDD_USER_DIALOG = 13407;
enum : int {
    IDC_FULL_NAME = 1015,
    IDC_CONFIRMATION = 1002,
    IDC_GROUP = 1004,
    IDC_USER_ID_LABEL = 1012,
    IDC_USER_PASSWORD_LABEL = 1013,
    IDC_CONFIRMATION_LABEL = 1014,
    IDC_FULL_NAME_LABEL = 1025,
    IDC_GROUP_LABEL = 1026,
};
enum : UINT {
    IDS_ENTER_USER_ID = 13405,
    IDS_USER_ID_EXISTS = 13406,
    IDS_NO_GROUP = 13407,
    IDS_GROUPS_NOT_READ = 13434,
    IDS_PASSWORD_MISMATCH = 13461,
    IDS_FULL_NAME_USED = 13476,
    IDS_ENTER_FULL_NAME = 13488,
    HIDC_USER_DIALOG_ID = 3033,
    HIDC_USER_DIALOG_FULL_NAME = 3034,
    HIDC_USER_DIALOG_PASSWORD = 3035,
    HIDC_USER_DIALOG_GROUP = 3036,
    HIDC_USER_DIALOG_OK = 3037,
    HIDC_USER_DIALOG_CANCEL = 3038,
    HIDC_USER_DIALOG_CONFIRMATION = 3047,
};

// The users page (template 13404).
inline constexpr UINT IDD_USER_PAGE = 13404;
enum : int {
    IDC_USER_LIST = 1014,
    IDC_ADD_USER = 1006,
    IDC_DISABLE_USER = 1008,
    IDC_USER_PROPERTIES = 1009,
};
enum : UINT {
    IDS_ADD_USER_CAPTION = 13403,
    IDS_EDIT_USER_CAPTION = 13404,
    IDS_USER_NOT_FOUND = 13409,
    IDS_COLUMN_USER_ID = 13416,
    IDS_COLUMN_GROUP = 13418,
    IDS_USERS_NOT_READ = 13435,
    IDS_COLUMN_FULL_NAME = 13436,
    IDS_GROUP_NOT_FOUND = 13437,
    IDS_EVENT_USER_RENAMED = 13439,
    IDS_ASK_DISABLE_USER = 13473,
    IDS_ASK_ENABLE_USER = 13474,
    IDS_COLUMN_STATE = 13475,
    IDS_STATE_ENABLED = 13477,
    IDS_STATE_DISABLED = 13478,
    IDS_ENABLE_USER_BUTTON = 13480,
    IDS_DISABLE_USER_BUTTON = 13481,
    HIDC_USER_LIST = 3018,
    HIDC_ADD_USER = 3019,
    HIDC_DISABLE_USER = 3020,
    HIDC_USER_PROPERTIES = 3021,
};

// Context-help ids of the dialogs' controls.
enum : UINT {
    HIDC_LOGIN_USER = 3001,
    HIDC_LOGIN_PASSWORD = 3002,
    HIDC_LOGIN_OK = 3003,
    HIDC_LOGIN_CANCEL = 3004,
    HIDC_REASON = 3051,
    HIDC_LOCK_USER = 3053,
    HIDC_LOCK_PASSWORD = 3054,
    HIDC_LOCK_OK = 3055,
    HIDC_CURRENT_PASSWORD = 3006,
    HIDC_NEW_PASSWORD = 3007,
    HIDC_CONFIRM_PASSWORD = 3008,
    HIDC_CHANGE_PASSWORD = 3009,
};

// The string id under which a language library replaces the text of a dialog's control (control 0:
// the caption).
constexpr UINT dialogTextId(UINT templateId, int controlId)
{
    return 0x80000000u | (templateId << 12) | UINT(controlId & 0xFFF);
}

} // namespace Security
