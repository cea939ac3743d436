// ProxyAndServerManager at run time: the first connect, the connect reports and the switches
// between level-1 and level-2 quote servers.

#include <mutex>
#include <sstream>

#include "base/text/encoding.h"
#include "data_center/datacenter_manager.h"
#include "data_center/datacenter_signal.h"
#include "data_center/net/hq_protocal.h"
#include "data_center/proxy_and_server_manager.h"
#include "src/logmgr/fw_log.h"

namespace data_center {

namespace {

constexpr int kInfo = 1;
constexpr int kError = 3;

std::mutex g_instance_mutex;
ProxyAndServerManager* g_instance = nullptr;

// The messages end in full-width exclamation marks; narrow log text is ANSI (GBK).
std::string Ansi(const wchar_t* text) { return WideToAnsi(text); }

std::string ServerTail(const structs::HqServerInfo& s, bool with_proxy) {
  std::ostringstream out;
  out << "Addr=" << s.address << ",ServerName=" << s.servername;
  if (with_proxy) {
    out << ",ProxyType=" << s.proxy.type << ",ProxyIp=" << s.proxy.ip << ",ProxyPort=" << s.proxy.port;
  }
  return out.str();
}

void Log(const char* function, int level, const std::string& text) {
  fw::log::LogMessage(__FILE__, __LINE__, function, level) << text;
}

}  // namespace

ProxyAndServerManager* ProxyAndServerManager::GetInstance() {
  std::lock_guard<std::mutex> lock(g_instance_mutex);
  if (!g_instance) g_instance = new ProxyAndServerManager();
  return g_instance;
}

void ProxyAndServerManager::DestroyInstance() {
  ProxyAndServerManager* doomed;
  {
    std::lock_guard<std::mutex> lock(g_instance_mutex);
    doomed = g_instance;
    g_instance = nullptr;
  }
  delete doomed;
}

void ProxyAndServerManager::SaveAndDestroyInstance() {
  ProxyAndServerManager* manager;
  {
    std::lock_guard<std::mutex> lock(g_instance_mutex);
    manager = g_instance;
  }
  if (!manager) return;
  // Off the hub first: the disconnect's own status report must not change the choice saved.
  manager->disconnect_all();
  net::HqProtocal::GetInstance()->Disconnect();
  manager->SaveConfig();
  DestroyInstance();
}

bool ProxyAndServerManager::Init() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  constexpr const char* kFunction = "ProxyAndServerManager::Init";
  structs::HqServerInfo server;
  if (!GetNetConfig(&server)) {
    Log(kFunction, kError, Ansi(L"Get net config fail！！！"));
    return false;
  }
  // Without it "back to level 1" would connect nowhere and SaveConfig would store an empty
  // automatic choice; connect reports keep it up to date from here on.
  auto_level1_server_ = server;
  // Listening before the dial: a link that comes up at once reports "connected" while the dial
  // returns, and a report missed here would leave the current server (the status bar's tool
  // tip, the saved choice) empty until the next reconnect.
  GetNetStatusSignal().connect(this, &ProxyAndServerManager::GetNetStatusHandleData);
  if (!DataCenterManager::GetInstance()->ConnectHqServer(server)) {
    Log(kFunction, kError, Ansi(L"Connect hq server fail！！！"));
    return false;
  }
  Log(kFunction, kInfo, "Connecting hq server!" + ServerTail(server, true));
  DataCenterManager::GetInstance()->SetReconnectAddrList({}, level1_list_);
  return true;
}

void ProxyAndServerManager::GetNetStatusHandleData(const structs::NetStatus& status) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  if (status.eNetStatusCode != structs::kNetConnected) return;
  Log("ProxyAndServerManager::GetNetStatusHandleData", kInfo,
      "connect hq server succ!Addr=" + status.sAddress + ",ServerName=" + status.sServerName);
  current_server_.address = status.sAddress;
  current_server_.servername = status.sServerName;
  current_server_.proxy = proxy_;
  // A level-1 server the connection reached by itself (a reconnect to the next address) is
  // the automatic choice from now on.
  if (!level2_) auto_level1_server_ = current_server_;
}

bool ProxyAndServerManager::ReConnectLV2HqServer(bool* reconnecting, structs::HqServerInfo* server) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  *reconnecting = false;
  if (override_) return true;
  // The target is settled before the connection is touched: with no level-2 server to go to,
  // the user keeps the quotes of the current one.
  if (best_level2_server_.address.empty() || best_level2_server_.servername.empty()) {
    ReadSavedLevel2Server(&best_level2_server_);
    if (best_level2_server_.address.empty() || best_level2_server_.servername.empty()) {
      if (!PickServerByWeight(level2_list_, &best_level2_server_)) return false;
    }
  }
  best_level2_server_ = WithProxy(best_level2_server_);
  level2_ = true;
  net::HqProtocal::GetInstance()->Disconnect();
  *reconnecting = true;
  if (!ConnectAndHandLists("ProxyAndServerManager::ReConnectLV2HqServer", best_level2_server_, true,
                           "Reconnect L2 hq server fail", "Reconnecting L2 hq server!")) {
    return false;
  }
  *server = best_level2_server_;
  return true;
}

bool ProxyAndServerManager::ConnectLv2HqServerGiven(const structs::HqServerInfo& server) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  constexpr const char* kFunction = "ProxyAndServerManager::ConnectLv2HqServerGiven";
  Log(kFunction, kInfo, "ConnectLv2HqServerGiven L2 hq server start!" + ServerTail(server, false));
  return ConnectAndHandLists(kFunction, WithProxy(server), true, "Reconnect L2 hq server fail", nullptr);
}

bool ProxyAndServerManager::ReConnectHqServerFromlv2Tolv1() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  if (override_) return true;
  if (current_server_ == auto_level1_server_) return true;
  net::HqProtocal::GetInstance()->Disconnect();
  return ConnectAndHandLists("ProxyAndServerManager::ReConnectHqServerFromlv2Tolv1", auto_level1_server_,
                             false, "Reconnect hq server fail", "Reconnecting hq server!");
}

bool ProxyAndServerManager::ReConnectHqServerAuto(bool was_level2) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  level2_ = false;
  if (override_) return true;
  if (auto_ && !was_level2) return true;
  const structs::HqServerInfo target = auto_ ? auto_level1_server_ : manual_server_;
  if (current_server_ == target) return true;
  net::HqProtocal::GetInstance()->Disconnect();
  return ConnectAndHandLists("ProxyAndServerManager::ReConnectHqServerAuto", target, false,
                             "Reconnect hq server fail", "Reconnecting hq server!");
}

bool ProxyAndServerManager::ConnectAndHandLists(const char* function, const structs::HqServerInfo& target,
                                                bool level2_lists, const char* fail_message,
                                                const char* started_message) {
  DataCenterManager* dc = DataCenterManager::GetInstance();
  if (!dc->ConnectHqServer(target)) {
    Log(function, kError, fail_message + Ansi(L"！！！"));
    return false;
  }
  if (started_message) Log(function, kInfo, started_message + ServerTail(target, true));
  if (level2_lists) {
    dc->SetReconnectAddrList(level2_list_, level2_list_);
  } else {
    dc->SetReconnectAddrList({}, level1_list_);
  }
  return true;
}

structs::HqServerInfo ProxyAndServerManager::WithProxy(structs::HqServerInfo server) const {
  server.proxy = proxy_;
  return server;
}

}  // namespace data_center
