/*
 * Lets a test running as root do part of its work in a child process with an unprivileged id,
 * after opening the folders and the registry hive that this part needs.
 */
#include "Testing/OrdinaryAccount.h"

#include "Testing/IsolatedTestProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Testing {

uid_t unusedAccountId()
{
    uid_t id = 61000;
    // One number must be free both as user and as group, because runAsAccount uses it for both.
    while (::getpwuid(id) || ::getgrgid(id))
        ++id;
    return id;
}

void openFolderToOthers(const QString& folder)
{
    const QString isolation = IsolatedTestProcess::root();
    for (QString dir = folder;; dir = QFileInfo(dir).absolutePath()) {
        ::chmod(QFile::encodeName(dir).constData(), 0755);
        // Climbs one folder at a time while the parent's path still starts with the isolation
        // root; without a root only the folder itself is opened.
        const QString parent = QFileInfo(dir).absolutePath();
        if (isolation.isEmpty() || parent == dir || !parent.startsWith(isolation))
            break;
    }
}

bool shareMachineHive(gid_t group)
{
    const QString machine = qEnvironmentVariable("ORVEXA_MACHINE_REGISTRY");
    const QByteArray shared = QFile::encodeName(machine + QStringLiteral("/shared"));
    if (!QDir().mkpath(QFile::decodeName(shared)) || ::chown(shared.constData(), 0, group) != 0)
        return false;
    ::chmod(shared.constData(), 02775);
    return true;
}

int runAsAccount(uid_t id, const std::vector<gid_t>& groups, const std::function<int()>& part)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // Groups go first: once the user id is given up, the process may no longer change them.
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setresgid(id, id, id) != 0 ||
            ::setresuid(id, id, id) != 0)
            ::_exit(100);
        ::_exit(part());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return 101;
    return WEXITSTATUS(status);
}

} // namespace Testing
