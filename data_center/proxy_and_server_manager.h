#pragma once
// ProxyAndServerManager owns the quote-server and proxy settings: the two server lists of the
// installation's server.ini, the user's choice, last level-2 server and proxy in the user INI
// (GetCustomIniPath), and the optional test-server override config/xxxx.ini, whose presence
// pins one server and keeps the user INI out of play (neither read nor written).
//
// At start Init connects to the chosen server and hands the connection its reconnect lists;
// afterwards the manager records every successful connect as the current server and switches
// between level-1 and level-2 servers when the level-2 authorisation asks for it.
//
// The automatic level-1 server (target of "back to level 1" and of the automatic reconnect,
// and what SaveConfig stores in automatic mode) is the server chosen at start, refreshed by
// every connect report while not on level 2. Every connect carries the configured proxy.
//
// Thread safety: UI thread only (checked), including the level-2 authorisation's calls, which
// it posts there; no lock. GetPickedServerHost may be called from any thread. The proxy
// password is plain text in memory only and is never logged.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "data_center/structs/records.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"

namespace data_center {

class ProxyAndServerManager : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // The process's manager, created on first use; DestroyInstance deletes it at shut-down.
  static ProxyAndServerManager* GetInstance();
  static void DestroyInstance();
  // The shut-down's step: off the hub, the quote connection closed, the server choice written
  // back to the user INI, then the manager deleted. Nothing happens when there is none.
  static void SaveAndDestroyInstance();

  ProxyAndServerManager();
  ~ProxyAndServerManager() override;

  // Reads the settings, connects to the chosen server, hands the connection (no list, level-1
  // list) and listens to the hub's connection status. False, logged, when there is no server
  // or the connect is refused.
  bool Init();
  // Slot of the hub's connection status: a connect report makes the reported server current.
  void GetNetStatusHandleData(const structs::NetStatus& status);

  // To a level-2 server: the best one kept for the run, else the saved one, else a weighted
  // pick from the level-2 list. The target is chosen before anything is disconnected: with no
  // level-2 server it returns false and the connection stays as it is. With the override on it
  // returns true with |reconnecting| false and changes nothing.
  bool ReConnectLV2HqServer(bool* reconnecting, structs::HqServerInfo* server);
  // To the given level-2 server (after another one failed); the level-2 state is unchanged.
  bool ConnectLv2HqServerGiven(const structs::HqServerInfo& server);
  // Back to the automatic level-1 server; the level-2 flag keeps its value.
  bool ReConnectHqServerFromlv2Tolv1();
  // Clears the level-2 flag, then back to the manual server (manual mode) or, after level 2,
  // to the automatic level-1 server.
  bool ReConnectHqServerAuto(bool was_level2);

  // Reads the override file or the user's choice, both server lists and the proxy, and fills
  // |out| with the server to connect to first. False when no server can be chosen (no
  // complete saved choice and an empty level-1 list); the proxy is then not read.
  bool GetNetConfig(structs::HqServerInfo* out);
  // Appends the entries of one server.ini section to |list|.
  void ReadServerList(const wchar_t* section, std::vector<structs::ServerAddrInfo>* list);
  // Reads the user INI's "Proxy" section; the password is stored encrypted.
  void ReadProxyConfig();
  // Writes the choice back to the user INI; writes nothing while the override is on. A record
  // with no server leaves the stored one as it is.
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
  const structs::HqServerInfo& current_server() const { return current_server_; }

  structs::HqServerInfo& auto_level1_server() { return auto_level1_server_; }
  structs::HqServerInfo& best_level2_server() { return best_level2_server_; }
  structs::HqServerInfo& manual_server() { return manual_server_; }

 private:
  // Connects to |target| and hands the connection its reconnect lists (level 2: both the
  // level-2 list; else none and the level-1 list), logging under |function|.
  bool ConnectAndHandLists(const char* function, const structs::HqServerInfo& target, bool level2_lists,
                           const char* fail_message, const char* started_message);
  // The configured proxy is what every connect of this manager carries.
  structs::HqServerInfo WithProxy(structs::HqServerInfo server) const;
  // Reads the user INI's last level-2 server (address and name) into |server|.
  void ReadSavedLevel2Server(structs::HqServerInfo* server);

  platform::ThreadChecker ui_thread_;
  structs::HqServerInfo current_server_;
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
