/*
 * Unpacks a zip through minizip, walking its entries in archive order and writing a file only once
 * its bytes are complete in memory. IsSafeZipEntryName vets a name before it is joined to the
 * folder, and one running total over the whole archive limits what is inflated. Refused or
 * unreadable entries are passed over and the walk goes on. Passing the cap ends it, with earlier
 * entries left on disk and the result still true.
 */
#include "app/global_data_mgr/safe_zip_extract.h"

#include <minizip/unzip.h>

#include <filesystem>
#include <vector>

#include "base/files/atomic_file.h"
#include "base/files/file_ops.h"
#include "base/text/encoding.h"
#include "base/util/native_path.h"
#include "src/logmgr/fw_log.h"

bool IsSafeZipEntryName(const std::string& entry) {
  if (entry.empty() || entry[0] == '/' || entry[0] == '\\') return false;
  if (entry.find(':') != std::string::npos) return false;
  size_t start = 0;
  while (start <= entry.size()) {
    size_t end = entry.find_first_of("/\\", start);
    if (end == std::string::npos) end = entry.size();
    // In "a/../b" the second step spans positions 2 to 4, equals ".." and refuses the name; "a..b"
    // is one step of four characters and passes.
    if (entry.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

bool ExtractZipSafely(const std::wstring& archive, const std::wstring& base_dir,
                      uint64_t max_total_bytes) {
  unzFile zip = unzOpen64(ToNativePath(archive).c_str());
  if (!zip) return false;
  uint64_t total = 0;
  bool over_cap = false;
  for (int step = unzGoToFirstFile(zip); step == UNZ_OK && !over_cap; step = unzGoToNextFile(zip)) {
    unz_file_info64 info;
    char name[1024] = {0};
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof(name) - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
      continue;
    const std::string entry(name);
    if (!IsSafeZipEntryName(entry)) {
      fw::log::LogError("[ExtractZipSafely] entry refused:%s", entry);
      continue;
    }
    if (entry.back() == '/' || entry.back() == '\\') {
      MakeSureDirExists((base_dir + AnsiToWide(entry)).c_str());
      continue;
    }
    if (unzOpenCurrentFile(zip) != UNZ_OK) continue;
    // The sizes in the archive's directory are the sender's word; count what actually inflates.
    std::vector<uint8_t> bytes;
    char buffer[65536];
    int got = 0;
    while ((got = unzReadCurrentFile(zip, buffer, sizeof(buffer))) > 0) {
      total += static_cast<uint64_t>(got);
      if (total > max_total_bytes) {
        over_cap = true;
        break;
      }
      bytes.insert(bytes.end(), buffer, buffer + got);
    }
    unzCloseCurrentFile(zip);
    if (over_cap) {
      fw::log::LogError("[ExtractZipSafely] archive larger than allowed, stopped at:%s", entry);
      break;
    }
    // A negative count is a read error: the part inflated so far is dropped, not written as a
    // short file.
    if (got < 0) continue;
    // Plain joining, so |base_dir| has to end with a separator.
    const std::wstring target = base_dir + AnsiToWide(entry);
    const size_t cut = target.find_last_of(L"/\\");
    if (cut != std::wstring::npos) MakeSureDirExists(target.substr(0, cut).c_str());
    if (!WriteFileBytesAtomic(target, bytes.data(), bytes.size()))
      fw::log::LogError("[ExtractZipSafely] entry not written:%s", entry);
  }
  unzClose(zip);
  return true;
}
