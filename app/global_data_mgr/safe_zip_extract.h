// Extracting a downloaded zip archive into one folder. The archive comes from outside, so an
// entry may not name a path that leaves the folder (absolute, with a drive, or with a ".."
// step), and the extracted bytes of all entries together are capped, so a small archive cannot
// fill the disk.
//
// Thread safety: no state; any thread.
#pragma once

#include <cstdint>
#include <string>

// True when the archive could be opened; a refused or failing entry is skipped and logged.
// Extraction stops at the first entry that would pass |max_total_bytes|.
bool ExtractZipSafely(const std::wstring& archive, const std::wstring& base_dir,
                      uint64_t max_total_bytes);

// True when |entry| (as stored in the archive) stays below the extraction folder.
bool IsSafeZipEntryName(const std::string& entry);
