// Writes a zip whose bytes depend only on its entries: entries sorted by name, every time stamp
// fixed (1980-01-01 00:00), no extra fields. Used for the skin archive and the resource pack.
#pragma once

#include <map>
#include <string>

namespace respack {

// `entries` maps entry name -> bytes (the map keeps them sorted). `deflate` compresses at level
// 9, otherwise entries are stored. Returns false and sets `error` on failure.
bool WriteZip(const std::string& path, const std::map<std::string, std::string>& entries,
              bool deflate, std::string* error);

// Every regular file under `dir`, keyed by its path relative to `dir` with '/' separators.
bool CollectFiles(const std::string& dir, std::map<std::string, std::string>* out, std::string* error);

}  // namespace respack
