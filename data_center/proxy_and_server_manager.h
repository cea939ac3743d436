#pragma once
// ProxyAndServerManager owns the quote-server and proxy settings: the two server lists of the
// installation's server.ini, the user's choice, last level-2 server and proxy in the user INI
// (GetCustomIniPath), and the optional test-server override config/xxxx.ini, whose presence
// pins one server and keeps the user INI out of play (neither read nor written).
//
// This class holds the settings and their reading and writing; choosing and switching servers
// at run time builds on it.
//
// Thread safety: UI thread only; no lock. The proxy password is plain text in memory only and
// is never logged.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "data_center/structs/records.h"

namespace data_center {

class ProxyAndServerManager {
 public:
  ProxyAndServerManager() = default;

  // Reads the override file or the user's choice, both server lists and the proxy, and fills
  // |out| with the server to connect to first. False when no server can be chosen (no
  // complete saved choice and an empty level-1 list); the proxy is then not read.
  bool GetNetConfig(structs::HqServerInfo* out);
  // Appends the entries of one server.ini section to |list|.
  void ReadServerList(const wchar_t* section, std::vector<structs::ServerAddrInfo>* list);
  // Reads the user INI's "Proxy" section; the password is stored encrypted.
  void ReadProxyConfig();
  // Writes the choice back to the user INI; writes nothing while the override is on.
  void SaveConfig();

  // A weighted random entry of |list| into |out|'s address and name (proxy untouched); the
  // picked host is kept. False, with |out| untouched, for an empty list.
  bool PickServerByWeight(const std::vector<structs::ServerAddrInfo>& list, structs::HqServerInfo* out);

  // The host of the last successful pick (empty before one); a copy, safe from any thread.
  std::string GetPickedServerHost() const;

  // Every pick seeds the generator with the clock's seconds and draws once. The seams replace
  // the clock and the seeded draw (default: Rand15 seeded with the seed, one Next()).
  void SetClockForTesting(std::function<int64_t()> seconds) { clock_ = std::move(seconds); }
  void SetDrawForTesting(std::function<int(uint32_t seed)> draw) { draw_ = std::move(draw); }

  const std::vector<structs::ServerAddrInfo>& level1_list() const { return level1_list_; }
  const std::vector<structs::ServerAddrInfo>& level2_list() const { return level2_list_; }
  const structs::ProxyInfo& proxy() const { return proxy_; }
  bool is_auto() const { return auto_; }
  bool is_level2() const { return level2_; }
  void set_level2(bool level2) { level2_ = level2; }
  bool is_override() const { return override_; }
  const std::wstring& user_ini_path() const { return user_ini_path_; }

  structs::HqServerInfo& auto_level1_server() { return auto_level1_server_; }
  structs::HqServerInfo& best_level2_server() { return best_level2_server_; }
  structs::HqServerInfo& manual_server() { return manual_server_; }

 private:
  std::vector<structs::ServerAddrInfo> level1_list_;
  std::vector<structs::ServerAddrInfo> level2_list_;
  structs::ProxyInfo proxy_;
  bool auto_ = true;
  bool level2_ = false;
  bool override_ = false;
  std::wstring user_ini_path_;  // empty while the override is on: nothing reads or writes it
  structs::HqServerInfo auto_level1_server_;
  structs::HqServerInfo best_level2_server_;
  structs::HqServerInfo manual_server_;
  mutable std::mutex picked_host_mutex_;  // the web pool reads the host while a pick writes it
  std::string picked_host_;
  std::function<int64_t()> clock_;
  std::function<int(uint32_t seed)> draw_;
};

}  // namespace data_center
