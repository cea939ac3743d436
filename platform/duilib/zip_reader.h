// Reads entries of a zip held in memory (the skin), through minizip. Entry names match
// case-insensitively and with '\\' taken as '/'. The archive is outside input: sizes are
// checked and capped, and a damaged archive reads as "not found".
// Thread safety: a ZipReader is immutable after construction; Read may run on any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace DuiLib {

class ZipReader {
 public:
  static constexpr uint64_t kMaxEntryBytes = 64u << 20;

  explicit ZipReader(std::string bytes) : bytes_(std::move(bytes)) {}
  bool Read(const std::string& name, std::string* out) const;
  // Every file entry's name, as stored.
  std::vector<std::string> Names() const;

 private:
  std::string bytes_;
};

// Lower-cases ASCII and turns '\\' into '/'; the key entry names are compared by.
std::string NormalizeEntryName(const std::string& name);

}  // namespace DuiLib
