// Makes HKEY_LOCAL_MACHINE of the test's registry unwritable (the administrator's hive and the
// shared one), in one of two ways.
#pragma once

#include "Platform/Registry/Registry.h"
#include "Testing/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <ostream>

#include <sys/stat.h>
#include <unistd.h>

namespace ContainerTests {

enum class ReadOnlyWay {
    // The machine registry folders lose their write permission. Root writes regardless, so this
    // way only works for other users.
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

inline bool runningAsRoot()
{
    return ::geteuid() == 0;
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
        } else {
            for (const QString& lock : m_locks) {
                QFile::remove(lock);
                QDir().mkpath(lock);
            }
        }
    }
    ~ReadOnlyMachineHive()
    {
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
};

} // namespace ContainerTests

// Skips the folder-permission way under root, where the other way covers the same path.
#define SKIP_IF_WAY_UNUSABLE(way)                                                                            \
    do {                                                                                                     \
        if ((way) == ContainerTests::ReadOnlyWay::FolderPermissions && ContainerTests::runningAsRoot())      \
            GTEST_SKIP() << "root writes into a read-only folder; the LockIsFolder case covers this";        \
    } while (0)
