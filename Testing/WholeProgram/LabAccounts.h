// The accounts of a laboratory's machine for the whole-program tests: root registers the
// components, ordinary accounts in the group "orvexa" use the program. Run as root (as CI does),
// the group is made when the machine lacks it and two ids that no account of the machine has run
// the programs (through setpriv); run as another user, every program runs as that user.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <sys/types.h>
#include <unistd.h>

class QProcess;

namespace WholeProgram {

// An ordinary account of the laboratory: its ids and its own folders.
struct Account {
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();
    QString home, registry, containerHome, run, tmp;
    // The command that runs a program as this account, in the group "orvexa"; empty for the
    // user running the tests.
    QStringList launcher;

    // The system's environment with the account's home, registry, program home and runtime and
    // temporary folders.
    QProcessEnvironment environment() const;
    // Starts program with arguments as the account, in its environment.
    void start(QProcess& process, const QString& program, const QStringList& arguments) const;
    // Runs a command as the account; its exit code (-1 when it did not end normally).
    int execute(const QStringList& command) const;
};

// Two accounts with their own folders below a test's root folder; the first uses the test
// environment's registry and home.
struct LabAccounts {
    Account first, second;
    bool unprivileged = false; // the accounts are not root

    // Makes the folders, each closed to the other account. As root it also makes the group and
    // the two ids, and opens the root folder and the build tree's programs to them (when the
    // build tree is closed to other users the programs run as root: said on stderr). Empty, or
    // what could not be done.
    QString setUp(const QString& root, const QString& firstRegistry, const QString& firstHome,
                  const QString& buildDir);

private:
    QString makeAccounts(const QString& root, const QString& buildDir);
};

} // namespace WholeProgram
