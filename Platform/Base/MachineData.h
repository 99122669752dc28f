// The laboratory's shared places on a machine where several accounts use Orvexa: the group whose
// members work with it and the folder of what they share (the security store, a file-kind
// authentication database and their key files), owned by root and that group.
#pragma once

#include <QString>

#include <grp.h>
#include <sys/types.h>

namespace Platform {

inline constexpr char kMachineGroup[] = "orvexa";

// $ORVEXA_DATA, or /var/lib/orvexa.
inline QString machineDataDirectory()
{
    const QString env = qEnvironmentVariable("ORVEXA_DATA");
    return env.isEmpty() ? QStringLiteral("/var/lib/orvexa") : env;
}

// Whether gid is the machine's Orvexa group (false when the machine has none).
inline bool isMachineGroup(gid_t gid)
{
    const struct group* g = ::getgrnam(kMachineGroup);
    return g && g->gr_gid == gid;
}

} // namespace Platform
