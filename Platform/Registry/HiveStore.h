// Where a hive's keys are kept: one hive file with its cached tree, the cross-process lock and
// atomic saving; or, for HKEY_LOCAL_MACHINE, the administrator's hive file and the shared one
// read as one.
#pragma once

#include "Platform/Registry/KeyTree.h"

#include <functional>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace Platform::Registry {

// What a batch ends: the store writes (or drops) what it gathered.
class BatchMember {
public:
    virtual ~BatchMember() = default;
    virtual LONG commitBatch() = 0;
    virtual void discardBatch() = 0;
};

class HiveStore : public BatchMember, public std::enable_shared_from_this<HiveStore> {
public:
    using ReadFn = std::function<LONG(KeyNode& root)>;
    using WriteFn = std::function<LONG(KeyNode& root, bool& changed)>;

    explicit HiveStore(Hive hive) : m_hive(hive) {}
    HiveStore(const HiveStore&) = delete;
    HiveStore& operator=(const HiveStore&) = delete;

    Hive hive() const { return m_hive; }

    // Runs fn on the current tree (re-read when another process changed the file).
    virtual LONG read(const ReadFn& fn) = 0;
    // Runs fn under the hive's file lock; when fn reports a change the hive is saved atomically.
    // Inside a Batch fn changes the cached tree only and is kept (it must own what it refers to)
    // to be applied again at commit when another process changed the hive meanwhile.
    virtual LONG write(WriteFn fn) = 0;

protected:
    // True when a batch is open; the store then takes part in it.
    bool joinBatch();

private:
    Hive m_hive;
};

// Who may change a hive file, which sets the permissions of what is created for it.
enum class HiveOwner {
    User,    // the user's own: folder and files owner-only
    Machine, // the administrator's: readable by all
    Shared,  // the machine's Orvexa group may write it (a set-group-id folder)
};

// A lock of a hive file, held while it lives.
class HiveLock {
public:
    HiveLock(const QString& hiveFile, HiveOwner owner);
    ~HiveLock();
    HiveLock(const HiveLock&) = delete;
    HiveLock& operator=(const HiveLock&) = delete;
    LONG error() const { return m_error; }

private:
    int m_fd = -1;
    LONG m_error = ERROR_SUCCESS;
};

class HiveFile final : public HiveStore {
public:
    HiveFile(Hive hive, QString fileName, HiveOwner owner);
    ~HiveFile() override;

    const QString& fileName() const { return m_fileName; }
    HiveOwner owner() const { return m_owner; }

    LONG read(const ReadFn& fn) override;
    LONG write(WriteFn fn) override;
    LONG commitBatch() override;
    void discardBatch() override;

    // For a store made of several files; the caller holds mutex() (and the file's HiveLock to
    // save). refresh() reads the file again when it changed; generation() changes whenever the
    // cached tree does.
    std::recursive_mutex& mutex() { return m_mutex; }
    LONG refresh();
    KeyNode& root() { return *m_root; }
    quint64 generation() const { return m_generation; }
    // Makes sure the hive's folder exists, with the owner's permissions.
    bool ensureFolder() const;
    // Saves tree as the hive's new contents.
    LONG saveTree(std::unique_ptr<KeyNode> tree);
    void forget();

private:
    LONG save();
    void removeStaleTemporaries();
    void adopt(int fd, const struct stat& st);

    struct Identity {
        bool missing = false;
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = 0;
        long long mtimeNs = 0;
    };
    bool fileIs(const Identity& id) const;

    QString m_fileName;
    HiveOwner m_owner;
    std::recursive_mutex m_mutex;
    std::unique_ptr<KeyNode> m_root;
    bool m_valid = false;
    quint64 m_generation = 0;
    int m_fd = -1; // kept open so that the inode we cached cannot be reused by a later file
    Identity m_id;

    // The batch under way: its changes, and the file they were made on.
    bool m_batched = false;
    std::vector<WriteFn> m_pending;
    Identity m_batchBase;
};

std::shared_ptr<HiveStore> hiveStore(Hive hive);

} // namespace Platform::Registry
