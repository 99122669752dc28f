// One hive file: its cached tree, the cross-process lock and atomic saving.
#pragma once

#include "Platform/Registry/KeyTree.h"

#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <sys/types.h>

namespace Platform::Registry {

class HiveStore {
public:
    HiveStore(Hive hive, QString fileName);
    ~HiveStore();
    HiveStore(const HiveStore&) = delete;
    HiveStore& operator=(const HiveStore&) = delete;

    Hive hive() const { return m_hive; }
    const QString& fileName() const { return m_fileName; }

    // Runs fn on the current tree (re-read when another process changed the file).
    LONG read(const std::function<LONG(KeyNode& root)>& fn);
    // Runs fn under the hive's file lock; when fn reports a change the hive is saved atomically.
    LONG write(const std::function<LONG(KeyNode& root, bool& changed)>& fn);

private:
    LONG refresh();
    LONG save();
    void removeStaleTemporaries();
    void adopt(int fd, const struct stat& st);
    void forget();

    Hive m_hive;
    QString m_fileName;
    std::recursive_mutex m_mutex;
    std::unique_ptr<KeyNode> m_root;
    bool m_valid = false;
    int m_fd = -1; // kept open so that the inode we cached cannot be reused by a later file
    dev_t m_dev = 0;
    ino_t m_ino = 0;
    off_t m_size = 0;
    long long m_mtimeNs = 0;
    bool m_missing = false;
};

std::shared_ptr<HiveStore> hiveStore(Hive hive);

} // namespace Platform::Registry
