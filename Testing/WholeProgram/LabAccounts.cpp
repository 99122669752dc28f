/*
 * Sets up two laboratory accounts with folders of their own and, when run as root, with user ids
 * of their own, and starts programs as either of them. setUp makes the folders first, lets
 * makeAccounts choose the ids and try a program as the first account, and then hands the folders
 * over, since ownership depends on the ids finally settled on. Every start goes through the
 * account's launcher, a command prefix that stays empty when programs run as the current user.
 */
#include "Testing/WholeProgram/LabAccounts.h"

#include "Platform/Base/MachineData.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstdio>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

namespace WholeProgram {

QProcessEnvironment Account::environment() const
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("HOME"), home);
    e.insert(QStringLiteral("ORVEXA_REGISTRY"), registry);
    e.insert(QStringLiteral("ORVEXA_HOME"), containerHome);
    e.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
    e.insert(QStringLiteral("TMPDIR"), tmp);
    return e;
}

void Account::start(QProcess& process, const QString& program, const QStringList& arguments) const
{
    process.setProcessEnvironment(environment());
    // The launcher's first word becomes the program and its other words go ahead of the real
    // command: with the launcher {setpriv, --reuid=61000}, "test -x f" runs as "setpriv
    // --reuid=61000 test -x f".
    if (launcher.isEmpty())
        process.start(program, arguments);
    else
        process.start(launcher.first(), launcher.mid(1) + QStringList{program} + arguments);
}

int Account::execute(const QStringList& command) const
{
    QProcess p;
    start(p, command.first(), command.mid(1));
    // A command that cannot start, crashes or runs past 60 seconds gives -1, so a caller that
    // compares with 0 counts it as failed.
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString LabAccounts::setUp(const QString& root, const QString& firstRegistry, const QString& firstHome,
                           const QString& buildDir)
{
    first.home = root + QStringLiteral("/user");
    first.registry = firstRegistry;
    first.containerHome = firstHome;
    first.run = root + QStringLiteral("/run");
    first.tmp = root + QStringLiteral("/tmp");
    second.home = root + QStringLiteral("/second/user");
    second.registry = root + QStringLiteral("/second/registry");
    second.containerHome = root + QStringLiteral("/second/home");
    second.run = root + QStringLiteral("/second/run");
    second.tmp = root + QStringLiteral("/second/tmp");
    for (const Account* a : {&first, &second})
        for (const QString& folder : {a->home, a->registry, a->containerHome, a->run, a->tmp})
            QDir().mkpath(folder);
    QString problem;
    if (::geteuid() == 0)
        problem = makeAccounts(root, buildDir);
    for (const Account* a : {&first, &second})
        for (const QString& folder : {a->home, a->registry, a->containerHome, a->run, a->tmp}) {
            ::chown(QFile::encodeName(folder).constData(), a->uid, a->gid);
            ::chmod(QFile::encodeName(folder).constData(), 0700);
        }
    return problem;
}

// As root: the group "orvexa" (made when the machine lacks it, as scripts/run does) and two ids
// that no account of the machine has, in that group. The test's folders open to them (each
// account's own folders stay closed to the other); the build tree must be open to them too, or
// the programs run as root.
QString LabAccounts::makeAccounts(const QString& root, const QString& buildDir)
{
    if (!::getgrnam(Platform::kMachineGroup)) {
        QProcess add;
        add.start(QStringLiteral("groupadd"),
                  {QStringLiteral("--system"), QLatin1String(Platform::kMachineGroup)});
        add.waitForFinished(60000);
    }
    const struct group* lab = ::getgrnam(Platform::kMachineGroup);
    if (!lab)
        return QStringLiteral("the group %1 could not be made").arg(QLatin1String(Platform::kMachineGroup));
    // The id is copied out now because the getgrgid calls below may overwrite the static record
    // that lab points to.
    const gid_t labGid = lab->gr_gid;
    uid_t id = 61000;
    for (Account* a : {&first, &second}) {
        // One number serves as both user and group id, so it must be free as both. If 61000 is
        // taken and the next two are free, the accounts get 61001 and 61002.
        while (::getpwuid(id) || ::getgrgid(id))
            ++id;
        a->uid = id;
        a->gid = id;
        ++id;
        a->launcher = {QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(a->uid),
                       QStringLiteral("--regid=%1").arg(a->gid), QStringLiteral("--groups=%1").arg(labGid)};
    }
    ::chmod(QFile::encodeName(root).constData(), 0755);
    ::chmod(QFile::encodeName(root + QStringLiteral("/second")).constData(), 0755);
    // Run through the launcher, the test meets the permissions of every folder on the path as the
    // account does; root's own look would pass regardless.
    if (first.execute(
            {QStringLiteral("test"), QStringLiteral("-x"), buildDir + QStringLiteral("/bin/orvexa")}) != 0) {
        std::fprintf(stderr, "The build tree %s is closed to other users: the programs run as root.\n",
                     qPrintable(buildDir));
        // With the ids put back, setUp gives the folders to the user that will really run the
        // programs. The empty result keeps this from counting as a problem, while unprivileged
        // stays false.
        for (Account* a : {&first, &second}) {
            a->uid = ::geteuid();
            a->gid = ::getegid();
            a->launcher.clear();
        }
        return {};
    }
    unprivileged = true;
    return {};
}

} // namespace WholeProgram
