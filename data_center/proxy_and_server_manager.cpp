#include "data_center/proxy_and_server_manager.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cwchar>
#include <ctime>

#include "base/crypto/saved_string_cipher.h"
#include "base/files/app_paths.h"
#include "base/text/encoding.h"
#include "data_center/hq_settings.h"
#include "data_center/weighted_pick.h"
#include "win32/profile.h"

namespace data_center {

namespace {

constexpr const wchar_t* kSelectSection = L"selecthqserver";
constexpr const wchar_t* kBestLv2Section = L"bestlv2hqserver";
constexpr const wchar_t* kProxySection = L"Proxy";
constexpr unsigned kServerValueChars = 261;
constexpr unsigned kProxyValueChars = 2049;

std::string ReadText(const std::wstring& ini, const wchar_t* section, const wchar_t* key,
                     const std::wstring& fallback, unsigned chars) {
  std::wstring buf(chars, L'\0');
  GetPrivateProfileStringW(section, key, fallback.c_str(), &buf[0], chars, ini.c_str());
  return WideToAnsi(buf.c_str());
}

int ReadInt(const std::wstring& ini, const wchar_t* section, const wchar_t* key, int fallback) {
  return static_cast<int>(GetPrivateProfileIntW(section, key, fallback, ini.c_str()));
}

void WriteText(const std::wstring& ini, const wchar_t* section, const wchar_t* key,
               const std::string& value) {
  WritePrivateProfileStringW(section, key, AnsiToWide(value).c_str(), ini.c_str());
}

// A record with no server is not written: it would erase the stored choice (a run that never
// went to level 2 has no level-2 server), and the next start would have nothing to go back to.
void WriteServer(const std::wstring& ini, const wchar_t* section, const structs::HqServerInfo& s) {
  if (s.address.empty() || s.servername.empty()) return;
  WriteText(ini, section, L"address", s.address);
  WriteText(ini, section, L"servername", s.servername);
}

bool FileExists(const std::wstring& path) {
  struct stat st;
  return ::stat(WideToUtf8(path).c_str(), &st) == 0;
}

}  // namespace

ProxyAndServerManager::ProxyAndServerManager() {
  // Made wherever GetInstance is first called; bound by the first UI-thread call.
  ui_thread_.DetachFromThread();
}

ProxyAndServerManager::~ProxyAndServerManager() { disconnect_all(); }

bool ProxyAndServerManager::GetNetConfig(structs::HqServerInfo* out) {
  const std::wstring server_ini = ServerIniPath();
  const std::wstring override_ini = InstallRoot() + L"config/xxxx.ini";
  if (FileExists(override_ini)) {
    const std::wstring default_address = AnsiToWide(ReadDefaultQuoteHost(server_ini)) + L":8601";
    out->address = ReadText(override_ini, L"hqserver", L"address", default_address, kServerValueChars);
    out->servername = ReadText(override_ini, L"hqserver", L"servername", L"BJ1", kServerValueChars);
    override_ = true;
  }

  ReadServerList(L"hqserverL1", &level1_list_);
  ReadServerList(L"hqserverL2", &level2_list_);

  if (!override_) {
    user_ini_path_ = GetCustomIniPath();
    auto_ = ReadInt(user_ini_path_, kSelectSection, L"isAuto", 1) != 0;
    out->address = ReadText(user_ini_path_, kSelectSection, L"address", L"", kServerValueChars);
    out->servername = ReadText(user_ini_path_, kSelectSection, L"servername", L"", kServerValueChars);
    // Half a saved choice is no choice: pick again so address and name belong together.
    if (out->address.empty() || out->servername.empty()) {
      if (!PickServerByWeight(level1_list_, out)) return false;
    }
  }

  ReadProxyConfig();
  out->proxy = proxy_;
  if (!auto_) manual_server_ = *out;
  return true;
}

void ProxyAndServerManager::ReadServerList(const wchar_t* section,
                                           std::vector<structs::ServerAddrInfo>* list) {
  data_center::ReadServerList(ServerIniPath(), section, list);
}

void ProxyAndServerManager::ReadProxyConfig() {
  // With the override on there is no user INI: the proxy keeps its initial "none".
  if (user_ini_path_.empty()) return;
  const std::wstring& ini = user_ini_path_;
  proxy_.type = ReadInt(ini, kProxySection, L"Type", 0);
  proxy_.ip = ReadText(ini, kProxySection, L"IP", L"", kProxyValueChars);
  proxy_.port = ReadInt(ini, kProxySection, L"Port", 0);
  proxy_.user = ReadText(ini, kProxySection, L"User", L"", kProxyValueChars);
  std::wstring stored(kProxyValueChars, L'\0');
  GetPrivateProfileStringW(kProxySection, L"Pwd", L"", &stored[0], kProxyValueChars, ini.c_str());
  stored.resize(std::wcslen(stored.c_str()));
  proxy_.pwd = WideToAnsi(BlowfishDecryptString(stored));
}

void ProxyAndServerManager::ReadSavedLevel2Server(structs::HqServerInfo* server) {
  user_ini_path_ = GetCustomIniPath();
  server->address = ReadText(user_ini_path_, kBestLv2Section, L"address", L"", kServerValueChars);
  server->servername = ReadText(user_ini_path_, kBestLv2Section, L"servername", L"", kServerValueChars);
}

void ProxyAndServerManager::SaveConfig() {
  if (user_ini_path_.empty()) return;
  const std::wstring& ini = user_ini_path_;
  WriteText(ini, kSelectSection, L"isAuto", auto_ ? "1" : "0");
  if (auto_) {
    WriteServer(ini, kSelectSection, auto_level1_server_);
    WriteServer(ini, kBestLv2Section, best_level2_server_);
  } else if (!level2_) {
    WriteServer(ini, kSelectSection, manual_server_);
  } else {
    // A manual level-2 server is remembered as the best level-2 one; the level-1 choice stays.
    WriteServer(ini, kBestLv2Section, manual_server_);
  }
}

bool ProxyAndServerManager::PickServerByWeight(const std::vector<structs::ServerAddrInfo>& list,
                                               structs::HqServerInfo* out) {
  if (list.empty()) return false;
  // A negative weight counts as 0: subtracted, it would make the running totals fall and hand
  // a later entry the range of an earlier one. 64-bit totals cannot overflow on 32-bit weights.
  std::vector<int64_t> totals;
  int64_t total = 0;
  for (const auto& entry : list) {
    total += entry.weight > 0 ? entry.weight : 0;
    totals.push_back(total);
  }
  const int64_t seconds = clock_ ? clock_() : static_cast<int64_t>(std::time(nullptr));
  const uint32_t seed = static_cast<uint32_t>(seconds);
  int draw;
  if (draw_) {
    draw = draw_(seed);
  } else {
    Rand15 generator;
    generator.Seed(seed);
    draw = generator.Next();
  }
  // All weights 0: no draw to take a modulo of; the first entry is the choice.
  const int64_t r = total > 0 ? (draw < 0 ? 0 : draw) % total : 0;
  const structs::ServerAddrInfo& entry = list[PickByRunningTotal(totals, r)];
  out->address = entry.host + ":" + std::to_string(entry.port);
  out->servername = entry.name;
  std::lock_guard<std::mutex> lock(picked_host_mutex_);
  picked_host_ = entry.host;
  return true;
}

std::string ProxyAndServerManager::GetPickedServerHost() const {
  std::lock_guard<std::mutex> lock(picked_host_mutex_);
  return picked_host_;
}

}  // namespace data_center
