// The version reply and the header scanners read what a server sends: neither may crash or
// hang on any input, and a reply they accept must carry what the record promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/update/header_scanner.h"
#include "tools/update/version_query.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  update::ServerVersionInfo info;
  if (update::ParseVersionReply(input, &info)) {
    if (!info.description.empty() && info.description.back() == L'\n') std::abort();
    if (info.upgrade_code.empty()) std::abort();
  }
  for (const auto& [name, value] : update::ScanHeaderPairs(input))
    if (name.empty() || value.empty()) std::abort();
  for (const auto& [name, value] : update::ParseCookiePairs(input))
    if (name.empty() || value.empty()) std::abort();
  update::CookieString(update::ParseCookies(input));
  return 0;
}
