/*
 * Turns command-line words into log settings and reads the process's own arguments from procfs; if
 * that read yields nothing, the list is empty and the defaults stand.
 */
#include "src/logmgr/log_options.h"

#include <fstream>
#include <iterator>

#include "base/text/encoding.h"

namespace fw {
namespace log {

LogOptions ParseLogOptions(const std::vector<std::wstring>& args_after_program) {
  LogOptions options;
  for (const std::wstring& arg : args_after_program) {
    // Tested first, so "process-info" turns the console on through its "oc" and leaves the level
    // alone.
    if (arg.find(L"oc") != std::wstring::npos) {
      options.console = true;
    } else if (arg.find(L"info") != std::wstring::npos) {
      options.level = 20000;
    } else if (arg.find(L"warn") != std::wstring::npos) {
      options.level = 30000;
    } else if (arg.find(L"error") != std::wstring::npos) {
      options.level = 40000;
    }
  }
  return options;
}

std::vector<std::wstring> ProcessArguments() {
  std::vector<std::wstring> args;
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t pos = 0;
  bool first = true;
  while (pos < all.size()) {
    // Arguments are NUL-terminated: "app\0info\0" gives "app" at 0, skipped as the program, then
    // "info" at 4.
    size_t end = all.find('\0', pos);
    if (end == std::string::npos) end = all.size();
    if (!first) args.push_back(Utf8ToWide(all.substr(pos, end - pos)));
    first = false;
    pos = end + 1;
  }
  return args;
}

}  // namespace log
}  // namespace fw
