/*
 * Puts the process's one HqConnection to work for a chosen server. Init stores the address and
 * name, loads the login pair from the server ini, passes it to the connection's frame builder and
 * then starts the connection. Disconnect and UnInit both stop it and leave the stored address
 * readable.
 */
#include "data_center/net/hq_protocal.h"

#include "data_center/hq_settings.h"
#include "data_center/net/hq_connection.h"
#include "src/logmgr/fw_log.h"

namespace data_center {
namespace net {

HqProtocal* HqProtocal::GetInstance() {
  static HqProtocal* instance = new HqProtocal();
  return instance;
}

bool HqProtocal::Init(const std::string& address, const std::string& server_name,
                      const structs::ProxyInfo& proxy) {
  {
    // The lock covers just the two strings and is released before Start, so addr() and
    // server_name() never wait on the connection.
    std::lock_guard<std::mutex> lock(mutex_);
    addr_ = address;
    serverName_ = server_name;
  }
  // The login account is a setting of the installation; the built-in pair is its default.
  const LoginCredentials login = ReadLoginCredentials(ServerIniPath());
  // Must come before Start, because the login goes out as soon as the connection is established.
  HqConnection::GetInstance()->builder().SetLoginCredentials(login.user, login.password);
  const bool ok = HqConnection::GetInstance()->Start(address, server_name, proxy);
  fw::log::LogInfo("HqProtocal::Init|addr=%s, succ=%d", address, ok ? 1 : 0);
  return ok;
}

bool HqProtocal::Disconnect() {
  fw::log::LogInfo("HqProtocal::Disconnect");
  return HqConnection::GetInstance()->Stop();
}

void HqProtocal::UnInit() {
  fw::log::LogInfo("HqProtocal::UnInit");
  HqConnection::GetInstance()->Stop();
}

std::string HqProtocal::addr() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return addr_;
}

std::string HqProtocal::server_name() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return serverName_;
}

}  // namespace net
}  // namespace data_center
