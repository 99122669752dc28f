// Starting programs: with an argument list, never through a shell, detached or waited for, with
// the failure kinds the callers tell apart.
#pragma once

#include "Platform/Base/Export.h"

#include <QString>
#include <QStringList>

namespace Platform::Process {

enum class StartError {
    None,
    NotFound,      // no such program or folder (ENOENT, ENOTDIR)
    NotExecutable, // there, but not a program this system can run (EACCES, ENOEXEC, a folder)
    OutOfMemory,   // the system lacks memory or process slots (ENOMEM, EAGAIN)
    Other,
};

struct StartResult {
    StartError error = StartError::None;
    int systemError = 0; // errno behind the error
    qint64 pid = 0;
    bool ok() const { return error == StartError::None; }
};

struct RunResult {
    StartError error = StartError::None;
    int systemError = 0;
    int exitCode = -1;     // when the program ended by itself
    int signal = 0;        // when a signal ended it
    bool timedOut = false; // the time limit passed; the program was killed
    bool ok() const { return error == StartError::None && !timedOut && signal == 0; }
};

struct StartOptions {
    QString workingDirectory; // empty: the caller's
};

// The file that would run for a program name: a name with a '/' as it stands, otherwise the first
// executable match on PATH. Empty with the failure kind when there is none.
ORVEXA_EXPORT QString findProgram(const QString& program, StartError* error = nullptr);

// Starts a program in a session of its own and returns at once; the child is reaped in the
// background so that it never lingers as a zombie.
ORVEXA_EXPORT StartResult startDetached(const QString& program, const QStringList& arguments,
                                        const StartOptions& options = {});
// Runs a program to its end, or kills it after timeoutMs (-1: no limit).
ORVEXA_EXPORT RunResult run(const QString& program, const QStringList& arguments, int timeoutMs = -1,
                            const StartOptions& options = {});

// Splits a command line as typed ("program" "arg with spaces" 'x') into program and arguments,
// honouring double and single quotes; nothing else is interpreted.
ORVEXA_EXPORT QStringList splitCommandLine(const QString& commandLine);

ORVEXA_EXPORT StartError startErrorFromErrno(int e);

} // namespace Platform::Process
