// Parts of a test run as an ordinary account of the laboratory when the test runs as root (for
// whom no file or registry key is closed).
#pragma once

#include <QString>

#include <functional>
#include <vector>

#include <sys/types.h>

namespace Testing {

// An id that no account or group of the machine has.
uid_t unusedAccountId();
// Opens the folder and its parents, up to the isolated test process's root, to other accounts.
void openFolderToOthers(const QString& folder);
// The machine registry's shared hive folder, made and given to the group, which may write in it.
bool shareMachineHive(gid_t group);
// Runs part in a child process as the account (its id as user and group) with the supplementary
// groups: the part's exit code; 100 when the ids could not be taken, 101 when the child did not
// end normally.
int runAsAccount(uid_t id, const std::vector<gid_t>& groups, const std::function<int()>& part);

} // namespace Testing
