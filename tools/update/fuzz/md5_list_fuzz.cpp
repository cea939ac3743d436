// md5.txt comes from the update host: the parser may not crash or hang on any bytes, and a list
// it accepts may only hold paths that stay inside the folder they are appended to.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/update/update_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  update::UpdateFileList list;
  std::wstring refused;
  const bool ok = update::ParseMd5Text(input, &list, &refused);
  if (ok == list.empty()) std::abort();
  if (!ok && !refused.empty() && update::IsSafeListPath(refused)) std::abort();
  for (const update::UpdateFileEntry& e : list) {
    if (!update::IsSafeListPath(e.path) || e.status != update::kFileMissing) std::abort();
    const std::string joined = update::JoinListPath(L"/root", e.path);
    if (joined.compare(0, 6, "/root/") != 0 || joined.find("/../") != std::string::npos ||
        joined.find("//") != std::string::npos)
      std::abort();
  }
  return 0;
}
