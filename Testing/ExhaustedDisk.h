// Saves that run out of room: a forked child in which a folder becomes a 64 KB tmpfs of the
// child's own mount namespace (filled up on request), or in which the file size limit is 4 KB.
// The child runs the test's body and hands its report back.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <csignal>
#include <functional>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Testing {

// fullDisk: dir becomes the tmpfs; otherwise the limit applies once exhausted. The body gets
// `exhaust`, which fills the tmpfs or sets the limit, and returns its report. The answer is the
// report, or "skip" when the child could not set the tmpfs up (no user namespaces here).
inline QByteArray
runWithExhaustedDisk(const QString& dir, bool fullDisk,
                     const std::function<QByteArray(const std::function<void()>& exhaust)>& body)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "skip";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        auto report = [&](const QByteArray& text) {
            (void)!::write(fds[1], text.constData(), size_t(text.size()));
            ::_exit(0);
        };
        const QByteArray folder = QFile::encodeName(dir);
        if (fullDisk) {
            const uid_t uid = ::getuid();
            const gid_t gid = ::getgid();
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                report("skip");
            auto put = [](const char* file, const QByteArray& text) {
                QFile f(QString::fromLatin1(file));
                return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
            };
            put("/proc/self/setgroups", "deny");
            if (!put("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") ||
                !put("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1") ||
                ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=64k") != 0)
                report("skip");
        } else {
            ::signal(SIGXFSZ, SIG_IGN);
        }
        const auto exhaust = [&] {
            if (fullDisk) {
                QFile filler(dir + QStringLiteral("/filler"));
                filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
                const QByteArray block(4096, 'f');
                while (filler.write(block) > 0) {
                }
            } else {
                const rlimit limit{4096, 4096};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
        };
        report(body(exhaust));
    }
    ::close(fds[1]);
    QByteArray out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return out;
}

} // namespace Testing
