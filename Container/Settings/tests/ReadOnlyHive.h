// Makes HKEY_LOCAL_MACHINE of the test's registry unwritable, in one of two ways.
#pragma once

#include "Platform/Registry/Registry.h"
#include "Testing/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <ostream>

#include <sys/stat.h>
#include <unistd.h>

namespace ContainerTests {

enum class ReadOnlyWay {
    // The registry folder loses its write permission. Root writes regardless, so this way only
    // works for other users.
    FolderPermissions,
    // The hive's lock file is replaced by a folder, which no writer can open, root included.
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

inline bool runningAsRoot()
{
    return ::geteuid() == 0;
}

// Undoes what it did when it goes out of scope, so that the temporary folder can be removed.
class ReadOnlyMachineHive {
public:
    ReadOnlyMachineHive(const Testing::ScopedTestEnvironment& env, ReadOnlyWay way)
        : m_dir(env.registryDir()), m_way(way)
    {
        const QString hive = Platform::Registry::hiveFileName(Platform::Registry::Hive::LocalMachine);
        m_lock = hive + QStringLiteral(".lock");
        if (way == ReadOnlyWay::FolderPermissions) {
            ::chmod(QFile::encodeName(m_dir).constData(), 0555);
        } else {
            QFile::remove(m_lock);
            QDir().mkpath(m_lock);
        }
    }
    ~ReadOnlyMachineHive()
    {
        if (m_way == ReadOnlyWay::FolderPermissions)
            ::chmod(QFile::encodeName(m_dir).constData(), 0755);
        else
            QDir().rmdir(m_lock);
    }
    ReadOnlyMachineHive(const ReadOnlyMachineHive&) = delete;
    ReadOnlyMachineHive& operator=(const ReadOnlyMachineHive&) = delete;

private:
    QString m_dir;
    QString m_lock;
    ReadOnlyWay m_way;
};

} // namespace ContainerTests

// Skips the folder-permission way under root, where the other way covers the same path.
#define SKIP_IF_WAY_UNUSABLE(way)                                                                            \
    do {                                                                                                     \
        if ((way) == ContainerTests::ReadOnlyWay::FolderPermissions && ContainerTests::runningAsRoot())      \
            GTEST_SKIP() << "root writes into a read-only folder; the LockIsFolder case covers this";        \
    } while (0)
