#pragma once
// HqProtocal is the small front through which the data center connects to a quote server: it
// remembers the server in use and starts or stops the process's HqConnection. The login and
// the "GlobalInfo.dat" query that follow every established connection are sent by the
// connection's status callback.
//
// Thread safety: Init, Disconnect and UnInit run on the caller's thread (the UI thread); the
// remembered address is guarded.

#include <mutex>
#include <string>

#include "data_center/structs/records.h"

namespace data_center {
namespace net {

class HqProtocal {
 public:
  static HqProtocal* GetInstance();

  bool Init(const std::string& address, const std::string& server_name, const structs::ProxyInfo& proxy);
  bool Disconnect();
  void UnInit();

  std::string addr() const;
  std::string server_name() const;

 private:
  HqProtocal() = default;
  mutable std::mutex mutex_;
  std::string addr_;
  std::string serverName_;
};

}  // namespace net
}  // namespace data_center
