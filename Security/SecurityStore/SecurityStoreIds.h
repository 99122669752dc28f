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
    IDD_PROGRESS_WINDOW = 13460, // also the window's caption
};

inline constexpr int IDC_PROGRESS = 1027;

} // namespace Security
