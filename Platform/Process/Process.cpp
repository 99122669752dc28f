/*
 * Finds programs, starts them without a shell and collects their exit status. Both start functions
 * share one path: findProgram() resolves the name, spawn() starts it, and failures are mapped to
 * StartError. After that run() waits, with a time limit if wanted, while startDetached() leaves
 * the wait to a background thread. A started child has exactly one waiter, since its status can be
 * collected only once.
 */
#include "Platform/Process/Process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace Platform::Process {

namespace {

// argv as the exec call wants it; the byte arrays own the texts.
struct Argv {
    // The pointers refer to the buffers in storage, so the object must live until the spawn call
    // returns.
    std::vector<QByteArray> storage;
    std::vector<char*> pointers;
    Argv(const QString& path, const QStringList& arguments)
    {
        storage.push_back(QFile::encodeName(path));
        for (const QString& a : arguments)
            storage.push_back(a.toLocal8Bit());
        for (QByteArray& s : storage)
            pointers.push_back(s.data());
        // The exec family finds the end of the arguments by this null pointer.
        pointers.push_back(nullptr);
    }
};

// Spawns without a shell; answers 0 or the errno of the failed start.
int spawn(const QString& path, const QStringList& arguments, const StartOptions& options, bool newSession,
          pid_t* pid)
{
    Argv argv(path, arguments);
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    const QByteArray dir = QFile::encodeName(options.workingDirectory);
    if (!options.workingDirectory.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, dir.constData());
    // The child starts with no blocked signals and default SIGPIPE, whatever this process set.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    // A blocked signal stays blocked and an ignored one stays ignored across exec. A child that
    // inherited an ignored SIGPIPE would not end when its reader goes away.
    sigaddset(&defaults, SIGPIPE);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (newSession)
        flags |= POSIX_SPAWN_SETSID;
    // The mask and the default set take effect only with their flags set here.
    posix_spawnattr_setflags(&attr, flags);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // The error comes back as the return value, not in errno, so the clean-up calls below cannot
    // overwrite it.
    const int r =
        posix_spawn(pid, argv.storage[0].constData(), &actions, &attr, argv.pointers.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return r;
}

// Waits for the child up to timeoutMs; false when it is still running then.
bool waitFor(pid_t pid, int timeoutMs, int* status)
{
    // A negative timeout waits without limit. An interrupted wait is repeated; another error means
    // there is no child left to wait for.
    if (timeoutMs < 0) {
        while (::waitpid(pid, status, 0) < 0)
            if (errno != EINTR)
                return true;
        return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The descriptor becomes readable when the child ends, so poll() wakes at once. Where the call
    // fails, the loop looks again at least about every 10 ms.
    const int pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
    for (;;) {
        // Checked before the deadline, so a timeout of 0 still notices a child that has already
        // ended. The result is 0 while it runs.
        const pid_t r = ::waitpid(pid, status, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR)) {
            if (pidfd >= 0)
                ::close(pidfd);
            return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        if (left <= 0)
            break;
        if (pidfd >= 0) {
            // An early wake-up does no harm: the loop checks the child again and computes the time
            // left anew.
            pollfd p{pidfd, POLLIN, 0};
            ::poll(&p, 1, int(left));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long long>(left, 10)));
        }
    }
    if (pidfd >= 0)
        ::close(pidfd);
    return false;
}

} // namespace

StartError startErrorFromErrno(int e)
{
    switch (e) {
    case 0:
        return StartError::None;
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return StartError::NotFound;
    case EACCES:
    case EPERM:
    case ENOEXEC:
    case EISDIR:
    case ETXTBSY:
    case ELIBBAD:
        return StartError::NotExecutable;
    case ENOMEM:
    case EAGAIN:
        return StartError::OutOfMemory;
    default:
        return StartError::Other;
    }
}

// Returns the path to start, or an empty string with the reason in *error, which may be null.
QString findProgram(const QString& program, StartError* error)
{
    auto answer = [&](StartError e, const QString& path) {
        if (error)
            *error = e;
        return path;
    };
    if (program.isEmpty())
        return answer(StartError::NotFound, {});
    auto check = [](const QString& path) -> int {
        struct stat st {};
        const QByteArray p = QFile::encodeName(path);
        if (::stat(p.constData(), &st) != 0)
            return errno;
        // Directories usually carry the execute bit, where it means search permission, so access()
        // alone would accept them.
        if (S_ISDIR(st.st_mode))
            return EISDIR;
        return ::access(p.constData(), X_OK) == 0 ? 0 : EACCES;
    };
    // A name with a slash bypasses PATH and is returned as given.
    if (program.contains(QLatin1Char('/'))) {
        const int e = check(program);
        return answer(startErrorFromErrno(e), e == 0 ? program : QString());
    }
    // A match that cannot run counts only when nothing on PATH can (as execvp has it).
    int firstFailure = ENOENT;
    // The default list applies only when PATH is unset. Empty parts are skipped: "/a::/b" gives
    // two directories.
    const QStringList dirs = qEnvironmentVariable("PATH", QStringLiteral("/usr/local/bin:/usr/bin:/bin"))
                                 .split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& dir : dirs) {
        const QString candidate = QDir(dir).filePath(program);
        const int e = check(candidate);
        if (e == 0)
            return answer(StartError::None, candidate);
        // Keeps the first reason other than absence. With an unexecutable match in /a and none in
        // /b, the answer is NotExecutable, not NotFound.
        if (e != ENOENT && e != ENOTDIR && firstFailure == ENOENT)
            firstFailure = e;
    }
    return answer(startErrorFromErrno(firstFailure), {});
}

namespace {

// Finds the program and starts it; on failure records why in `result` and answers 0.
template <typename Result>
pid_t findAndSpawn(const QString& program, const QStringList& arguments, const StartOptions& options,
                   bool detached, Result& result)
{
    StartError findError = StartError::None;
    const QString path = findProgram(program, &findError);
    if (path.isEmpty()) {
        result.error = findError;
        // findProgram() reports only the kind of error, so the number is chosen from it: a
        // directory, EISDIR inside, arrives here as EACCES.
        result.systemError = findError == StartError::NotFound ? ENOENT : EACCES;
        return 0;
    }
    pid_t pid = 0;
    const int e = spawn(path, arguments, options, detached, &pid);
    if (e != 0) {
        result.error = startErrorFromErrno(e);
        result.systemError = e;
        return 0;
    }
    // A child's pid is never 0, which leaves 0 free to mean failure.
    return pid;
}

} // namespace

StartResult startDetached(const QString& program, const QStringList& arguments, const StartOptions& options)
{
    StartResult result;
    // True puts the child in a session of its own, apart from this process's terminal.
    const pid_t pid = findAndSpawn(program, arguments, options, true, result);
    if (pid == 0)
        return result;
    result.pid = pid;
    // Reap it whenever it ends; the thread only ever waits for this one child.
    std::thread([pid] {
        // The pid is captured by value because the starting function returns long before this.
        // Without the wait, the ended child would stay a zombie while this process runs.
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return result;
}

RunResult run(const QString& program, const QStringList& arguments, int timeoutMs,
              const StartOptions& options)
{
    RunResult result;
    const pid_t pid = findAndSpawn(program, arguments, options, false, result);
    if (pid == 0)
        return result;
    int status = 0;
    if (!waitFor(pid, timeoutMs, &status)) {
        result.timedOut = true;
        ::kill(pid, SIGKILL);
        // SIGKILL does not collect the child, so this second wait does. If the child ended just
        // before the kill, its real exit code is reported along with timedOut.
        waitFor(pid, -1, &status);
    }
    // Only one of the two is set: an exit code from 0 to 255, or the number of the signal that
    // ended the child, SIGKILL after a timeout.
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

// Splits at white space outside quotes; a backslash is an ordinary character. The text a "b c"d ''
// gives three parts: a, b cd and an empty one.
QStringList splitCommandLine(const QString& commandLine)
{
    QStringList parts;
    QString current;
    bool inToken = false;
    // Null outside quotes, otherwise the character that must close them, so the other kind of
    // quote inside is plain text.
    QChar quote;
    for (QChar c : commandLine) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                current += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            // Set at the opening quote, so an empty pair still yields an argument.
            inToken = true;
        } else if (c.isSpace()) {
            // Runs of spaces add nothing, because no token is open after the first.
            if (inToken)
                parts.append(current);
            current.clear();
            inToken = false;
        } else {
            current += c;
            inToken = true;
        }
    }
    // Adds the last token, also when its quote was never closed.
    if (inToken)
        parts.append(current);
    return parts;
}

} // namespace Platform::Process
