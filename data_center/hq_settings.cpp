/*
 * Reads the server settings through the Windows profile calls, opening no state of its own: each
 * reader goes back to the ini file and supplies a default for a missing key. Text is read as wide
 * characters and narrowed with WideToAnsi, and numbers outside their range are clamped or capped
 * instead of refused.
 */
#include "data_center/hq_settings.h"

#include <cstdlib>
#include <cwchar>

#include "base/files/app_paths.h"
#include "base/text/encoding.h"
#include "win32/profile.h"

namespace data_center {

namespace {

std::string ReadText(const std::wstring& ini, const wchar_t* section, const std::wstring& key,
                     const std::wstring& fallback) {
  // Room for 260 characters and the terminator; a longer value is cut.
  wchar_t buf[261] = {0};
  GetPrivateProfileStringW(section, key.c_str(), fallback.c_str(), buf, 261, ini.c_str());
  return WideToAnsi(buf);
}

int ReadInt(const std::wstring& ini, const wchar_t* section, const std::wstring& key, int fallback) {
  return static_cast<int>(GetPrivateProfileIntW(section, key.c_str(), fallback, ini.c_str()));
}

std::wstring Numbered(const wchar_t* key, int n) { return std::wstring(key) + std::to_wstring(n); }

}  // namespace

std::wstring InstallRoot() {
  const char* home = std::getenv("QRVL_HOME");
  // A variable that is set but empty counts as unset.
  if (home && *home) {
    std::wstring root = Utf8ToWide(home);
    if (root.back() != L'/') root.push_back(L'/');
    return root;
  }
  return GetHomeDir();
}

std::wstring ServerIniPath() { return InstallRoot() + L"config/server.ini"; }

void ReadServerList(const std::wstring& ini, const wchar_t* section,
                    std::vector<structs::ServerAddrInfo>* list) {
  const int total = ReadInt(ini, section, L"total", 0);
  const std::wstring default_host = AnsiToWide(ReadDefaultQuoteHost(ini));
  // Keys count from 1, and the cap bounds the loop whatever the file says: a total of 1500 reads
  // 1000 entries, and a missing total reads none.
  for (int n = 1; n <= total && n <= 1000; ++n) {
    structs::ServerAddrInfo entry;
    entry.host = ReadText(ini, section, Numbered(L"ip", n), default_host);
    entry.port = ReadInt(ini, section, Numbered(L"port", n), 8601);
    entry.name = ReadText(ini, section, Numbered(L"servername", n), L"BJ1");
    const int weight = ReadInt(ini, section, Numbered(L"weight", n), 0);
    // A missing weight reads as 0 and becomes 1; 250 becomes 99.
    entry.weight = weight > 99 ? 99 : (weight < 1 ? 1 : weight);
    list->push_back(entry);
  }
}

std::string ReadDefaultQuoteHost(const std::wstring& ini) {
  return ReadText(ini, L"hqserver", L"defaulthost", L"");
}

std::string ReadDataServerHttpBase(const std::wstring& ini) {
  std::string base = ReadText(ini, L"dataserver", L"httpbase", L"");
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

int ReadLoginDeadlineSeconds(const std::wstring& ini) {
  const int seconds = ReadInt(ini, L"hqserver", L"logindeadline", 15);
  // 0 becomes 1 and 5000 becomes 3600.
  return seconds < 1 ? 1 : (seconds > 3600 ? 3600 : seconds);
}

// A value other than 1, such as 2, turns the flag off.
bool ReadCompressFlag(const std::wstring& ini) { return ReadInt(ini, L"hqserver", L"compressflag", 1) == 1; }

LoginCredentials ReadLoginCredentials(const std::wstring& ini) {
  LoginCredentials c;
  // Each key falls back separately.
  c.user = ReadText(ini, L"hqlogin", L"user", AsciiToWide(kDefaultLoginUser));
  c.password = ReadText(ini, L"hqlogin", L"password", AsciiToWide(kDefaultLoginPassword));
  return c;
}

}  // namespace data_center
