// What the registry tells the program about writes it refused, and whether the machine's registry
// may decide security (see "A laboratory machine" in the README).
#pragma once

#include "Platform/Registry/Registry.h"

#include <functional>

namespace Platform::Registry {

// Receives every write that a hive's files refused (ERROR_ACCESS_DENIED, ERROR_CANTWRITE): the
// hive, the key below it, the value's name (empty for the key itself) and the error; a batch
// that could not be written reports its hive with an empty key. May be called on any thread. A
// program installs one so that nothing it could not keep goes unsaid; an empty one removes it.
using RefusedWriteHandler =
    std::function<void(Hive hive, const QString& keyPath, const QString& valueName, LONG error)>;
ORVEXA_EXPORT void setRefusedWriteHandler(RefusedWriteHandler handler);
// Passes a refusal found outside a single write (a batch's end) to the handler.
ORVEXA_EXPORT void reportRefusedWrite(Hive hive, const QString& keyPath, LONG error);

// Whether the machine's registry may decide security: not when this user (other than root) may
// change it, as a folder of the user's own named by $ORVEXA_MACHINE_REGISTRY. The settings that
// decide security (the security and GLP switches, the security store's record, the
// authentication server) then read as missing, so their defaults hold; *why names the folder or
// file the user may change.
ORVEXA_EXPORT bool machineRegistryTrusted(QString* why = nullptr);

} // namespace Platform::Registry
