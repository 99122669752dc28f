// HKEY_LOCAL_MACHINE as files read as one: the administrator's hive, which only the
// administrator may write; the shared hive, which the machine's Orvexa group may write and which
// holds only the keys and values that the programs change at run time as an ordinary user (an
// installer granting users write access on those keys); and, of those, the ones that are each
// account's own, kept in the account's HKEY_CURRENT_USER hive. Whatever else the shared file
// holds is ignored on reading, so editing it cannot change a setting that decides security, and
// one account's recent files, windows, instrument or folders are never another's.
#pragma once

#include "Platform/Base/MachineData.h"
#include "Platform/Registry/HiveStore.h"

#include <optional>

namespace Platform::Registry {

// The group whose members may write the shared hive.
using Platform::kMachineGroup;

// $ORVEXA_MACHINE_REGISTRY or /etc/orvexa/registry: HKEY_LOCAL_MACHINE.reg and
// HKEY_CLASSES_ROOT.reg, and the shared hive "shared/HKEY_LOCAL_MACHINE.reg".
QString machineRegistryDirectory();
QString sharedHiveFileName();

// Where the shared hive's keys and values are.
enum class KeyPlace {
    Admin,      // the key and its values belong to the administrator's hive
    Shared,     // the key, its values and everything below it are shared
    ByValue,    // the key is in either; its values go by name (sharedValue)
    Structural, // a parent of shared keys: in either, its values the administrator's
};
KeyPlace placeOfKey(const QStringList& path);
bool sharedValue(const QStringList& path, const QString& name);
// Of the shared keys and values, those that are each account's own (its recent files, windows,
// chosen instrument and data folders): kept in its HKEY_CURRENT_USER under the same names, the
// administrator's value serving as the default.
KeyPlace userPlaceOfKey(const QStringList& path);
bool userValue(const QStringList& path, const QString& name);

class MachineHive final : public HiveStore {
public:
    MachineHive(std::shared_ptr<HiveFile> admin, std::shared_ptr<HiveFile> shared,
                std::shared_ptr<HiveFile> user);

    LONG read(const ReadFn& fn) override;
    LONG write(WriteFn fn) override;
    LONG commitBatch() override;
    void discardBatch() override;

private:
    LONG refreshMerged();
    // Writes the part of merged that differs from what the files hold; nothing when the
    // administrator's part differs and may not be written.
    LONG store(const KeyNode& merged, LONG sharedLock);
    // Takes the shared file's lock when its folder allows: the error when it does not.
    LONG lockShared(std::optional<HiveLock>& lock);

    std::recursive_mutex m_mutex;
    std::shared_ptr<HiveFile> m_admin, m_shared, m_user;
    std::unique_ptr<KeyNode> m_merged;
    quint64 m_adminGeneration = ~quint64(0), m_sharedGeneration = ~quint64(0), m_userGeneration = ~quint64(0);
    const bool m_trusted;
    bool m_batched = false;
    std::vector<WriteFn> m_pending;
};

} // namespace Platform::Registry
