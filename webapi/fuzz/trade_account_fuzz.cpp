// The trade-account file over arbitrary input: the text already in the file, the account and the
// password (split at the first two zero bytes). An accepted pair is read back as written: the
// account as "User_Name" "0" and the password under the account in "UsrPwd", and neither value
// could open a section or key of its own. A new file is its owner's only.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "base/text/encoding.h"
#include "webapi/trade_account_file.h"
#include "win32/profile.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Home() {
  static const fs::path dir = [] {
    char pattern[] = "/tmp/qrvl_fuzz_trade_XXXXXX";
    return fs::path(mkdtemp(pattern) ? pattern : "/tmp/qrvl_fuzz_trade");
  }();
  return dir;
}

// Values the profile reader gives back unchanged: printable ASCII (other bytes pass the ANSI
// code page on their way), no blanks or quotes at the ends, no comment marks.
bool PlainValue(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < 0x20 || c > 0x7e) return false;
  }
  const std::string edges = " \t\"'";
  return edges.find(text.front()) == std::string::npos && edges.find(text.back()) == std::string::npos &&
         text.find(';') == std::string::npos && text.find('#') == std::string::npos;
}

std::string Read(const char* section, const char* key, const std::string& file) {
  std::vector<char> buffer(1 << 16);
  const DWORD n = GetPrivateProfileStringA(section, key, "\x01missing", buffer.data(),
                                           static_cast<DWORD>(buffer.size()), file.c_str());
  return std::string(buffer.data(), n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t first = input.find('\0');
  const size_t second = first == std::string::npos ? std::string::npos : input.find('\0', first + 1);
  const std::string existing = input.substr(0, first);
  const std::string account = first == std::string::npos ? std::string() : input.substr(first + 1, second - first - 1);
  const std::string password = second == std::string::npos ? std::string() : input.substr(second + 1);
  if (account.size() > 4096 || password.size() > 4096 || password.find('\0') != std::string::npos) return 0;

  const fs::path home = Home();
  std::error_code ec;
  fs::remove_all(home, ec);
  fs::create_directories(home / "trade", ec);
  const fs::path file = home / "trade" / "MorsandUserPrivate.ini";
  const bool existed = !existing.empty();
  if (existed) std::ofstream(file, std::ios::binary) << existing;

  const bool saved = SaveTradeAccountFile(Utf8ToWide(home.string()), account, password);
  const bool breaks = account.find_first_of("\r\n=[]") != std::string::npos ||
                      password.find_first_of("\r\n") != std::string::npos;
  if (saved && breaks) std::abort();
  if (!saved) return 0;
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) std::abort();
  if (!existed && (info.st_mode & 077) != 0) std::abort();
  if (PlainValue(account)) {
    if (Read("User_Name", "0", file.string()) != account) std::abort();
    if (PlainValue(password) && Read("UsrPwd", account.c_str(), file.string()) != password) std::abort();
  }
  return 0;
}
