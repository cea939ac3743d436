#pragma once
// What the registry and INI writers share to replace a file safely: the file is written to a
// temporary file "<name><marker><pid><separator>..." beside it, synced and renamed over it;
// then the folder is synced so the rename itself survives a power cut, and temporary files of
// the same file left by writers that died before renaming are removed.
//
// Thread safety: stateless; safe from any thread.

#include <string>

namespace platform::store_file {

// fsync of the folder holding `path`; false when it cannot be opened or synced.
bool SyncFolderOf(const std::string& path);

// Removes "<path><marker><pid><separator>*" files whose process no longer exists (never this
// process's own). Returns how many were removed.
int RemoveOrphanedTemps(const std::string& path, const std::string& marker, char separator);

}  // namespace platform::store_file
