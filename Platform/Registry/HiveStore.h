// One hive file: its cached tree, the cross-process lock and atomic saving.
#pragma once

#include "Platform/Registry/KeyTree.h"

#include <functional>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace Platform::Registry {

class HiveStore : public std::enable_shared_from_this<HiveStore> {
public:
    using WriteFn = std::function<LONG(KeyNode& root, bool& changed)>;

    HiveStore(Hive hive, QString fileName);
    ~HiveStore();
    HiveStore(const HiveStore&) = delete;
    HiveStore& operator=(const HiveStore&) = delete;

    Hive hive() const { return m_hive; }
    const QString& fileName() const { return m_fileName; }

    // Runs fn on the current tree (re-read when another process changed the file).
    LONG read(const std::function<LONG(KeyNode& root)>& fn);
    // Runs fn under the hive's file lock; when fn reports a change the hive is saved atomically.
    // Inside a Batch fn changes the cached tree only and is kept (it must own what it refers to)
    // to be applied again at commit when another process changed the hive meanwhile.
    LONG write(WriteFn fn);
    // Writes what a batch gathered as one replacement of the hive.
    LONG commitBatch();
    void discardBatch();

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

    // The batch under way: its changes, and the file they were made on.
    bool m_batched = false;
    std::vector<WriteFn> m_pending;
    struct Identity {
        bool missing = false;
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = 0;
        long long mtimeNs = 0;
    } m_batchBase;
    bool fileIs(const Identity& id) const;
};

std::shared_ptr<HiveStore> hiveStore(Hive hive);

} // namespace Platform::Registry
