// Makes HKEY_LOCAL_MACHINE of the test's registry unwritable (the administrator's hive and the
// shared one), in one of two ways.
#pragma once

#include "Platform/Registry/Registry.h"
#include "Testing/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <memory>
#include <ostream>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ContainerTests {

enum class ReadOnlyWay {
    // The machine registry folders lose their write permission. Root writes regardless, so under
    // root this thread gives up its right to pass over file permissions meanwhile.
    FolderPermissions,
    // The hives' lock files are replaced by folders, which no writer can open, root included.
    LockIsFolder,
};

inline const char* wayName(ReadOnlyWay way)
{
    return way == ReadOnlyWay::FolderPermissions ? "FolderPermissions" : "LockIsFolder";
}

inline void PrintTo(ReadOnlyWay way, std::ostream* os)
{
    *os << wayName(way);
}

// While it lives, the calling thread obeys file permissions like any other user: the capabilities
// that let root pass over them leave its effective set (they stay permitted, so they come back).
class FilePermissionsObeyed {
public:
    FilePermissionsObeyed()
    {
        if (!capabilities(false, m_saved))
            return;
        __user_cap_data_struct without[_LINUX_CAPABILITY_U32S_3];
        std::copy(std::begin(m_saved), std::end(m_saved), std::begin(without));
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            without[CAP_TO_INDEX(cap)].effective &= ~CAP_TO_MASK(cap);
        m_changed = capabilities(true, without);
    }
    ~FilePermissionsObeyed()
    {
        if (m_changed)
            capabilities(true, m_saved);
    }
    FilePermissionsObeyed(const FilePermissionsObeyed&) = delete;
    FilePermissionsObeyed& operator=(const FilePermissionsObeyed&) = delete;

private:
    static bool capabilities(bool set, __user_cap_data_struct* data)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
    }
    __user_cap_data_struct m_saved[_LINUX_CAPABILITY_U32S_3] = {};
    bool m_changed = false;
};

// True when a folder without write permission refuses this thread a new file once it obeys file
// permissions (false only where root's capabilities cannot be given up).
inline bool folderPermissionsHold()
{
    const QString dir = QDir::temp().filePath(QStringLiteral("orvexa-read-only-probe-%1").arg(::getpid()));
    QDir().mkpath(dir);
    ::chmod(QFile::encodeName(dir).constData(), 0555);
    bool refused;
    {
        FilePermissionsObeyed obeyed;
        QFile probe(dir + QStringLiteral("/probe"));
        refused = !probe.open(QIODevice::WriteOnly);
    }
    ::chmod(QFile::encodeName(dir).constData(), 0755);
    QDir(dir).removeRecursively();
    return refused;
}

// Undoes what it did when it goes out of scope, so that the temporary folder can be removed.
class ReadOnlyMachineHive {
public:
    ReadOnlyMachineHive(const Testing::ScopedTestEnvironment&, ReadOnlyWay way) : m_way(way)
    {
        const QString hive = Platform::Registry::hiveFileName(Platform::Registry::Hive::LocalMachine);
        const QString dir = QFileInfo(hive).absolutePath();
        const QString shared = dir + QStringLiteral("/shared");
        QDir().mkpath(shared);
        m_dirs = {shared, dir};
        m_locks = {hive + QStringLiteral(".lock"), shared + QLatin1Char('/') + QFileInfo(hive).fileName() + QStringLiteral(".lock")};
        if (way == ReadOnlyWay::FolderPermissions) {
            for (const QString& d : m_dirs)
                ::chmod(QFile::encodeName(d).constData(), 0555);
            m_obeyed = std::make_unique<FilePermissionsObeyed>();
        } else {
            for (const QString& lock : m_locks) {
                QFile::remove(lock);
                QDir().mkpath(lock);
            }
        }
    }
    ~ReadOnlyMachineHive()
    {
        m_obeyed.reset();
        if (m_way == ReadOnlyWay::FolderPermissions)
            for (const QString& d : m_dirs)
                ::chmod(QFile::encodeName(d).constData(), 0755);
        else
            for (const QString& lock : m_locks)
                QDir().rmdir(lock);
    }
    ReadOnlyMachineHive(const ReadOnlyMachineHive&) = delete;
    ReadOnlyMachineHive& operator=(const ReadOnlyMachineHive&) = delete;

private:
    QStringList m_dirs;
    QStringList m_locks;
    ReadOnlyWay m_way;
    std::unique_ptr<FilePermissionsObeyed> m_obeyed;
};

} // namespace ContainerTests

// Skips the folder-permission way where even a thread that obeys file permissions writes into a
// read-only folder (root that cannot give up its capabilities); the other way covers the same path.
#define SKIP_IF_WAY_UNUSABLE(way)                                                                            \
    do {                                                                                                     \
        if ((way) == ContainerTests::ReadOnlyWay::FolderPermissions &&                                       \
            !ContainerTests::folderPermissionsHold())                                                        \
            GTEST_SKIP() << "this process writes into read-only folders; LockIsFolder covers it";            \
    } while (0)
