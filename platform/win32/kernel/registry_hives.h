// The hive files behind the registry functions: where they live, loading a changed file and
// writing under an exclusive flock with temp file + rename (internal to the kernel).
// Thread safety: callers hold HiveLock(); Mutate also takes the cross-process file lock.
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "registry_store.h"

namespace platform::registry {

// Serialises every registry call of this process.
std::mutex& HiveLock();

// The directory of the hive files: $QRVL_REGISTRY_DIR, else $XDG_CONFIG_HOME/qrvl/registry,
// else $HOME/.config/qrvl/registry.
std::string HiveDir();

// The current content of hive "HKCU" / "HKLM" / ..., reloaded when the file changed.
// REQUIRES: HiveLock() held.
Key& LoadHive(const std::string& hive);

// Reloads the hive under the file lock, runs fn on it and, when fn reports a change, writes
// the file atomically. Returns fn's status, or `write_error` when the file could not be
// written (the in-memory copy is then reloaded from disk). REQUIRES: HiveLock() held.
long MutateHive(const std::string& hive, const std::function<long(Key& root, bool* changed)>& fn,
                long write_error);

}  // namespace platform::registry
