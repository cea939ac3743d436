#pragma once
// Keeps the framework's service addresses by address type, split into plain lists and lists
// of addresses that name the servants they serve. UpdateIpList replaces the lists of the types
// it is given and logs every address it stores.
//
// Thread safety: every operation may be called from any thread (one lock); stored records are
// immutable.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "src/netfw/web/ip_list_info.h"

namespace netfw::web {

class AddressManager {
 public:
  struct Address {
    int type = 0;
    std::string address;
    int fail_count = 0;
    bool with_servant = false;
    std::vector<std::string> servants;

    // The address with "https://" in front unless it is of type 2 or already names a scheme.
    std::string DisplayAddress() const;
    // "Address|type=1,address=https://h:80,fail_count=0,with_servant=1,servants={a,b,}".
    std::string ToString() const;
  };
  using AddressList = std::vector<std::shared_ptr<const Address>>;

  static AddressManager& GetInstance();

  // `local` only reaches the log.
  void UpdateIpList(const std::vector<Base::IPListInfo>& list, bool local);

  AddressList PlainList(int type) const;
  AddressList ServantList(int type) const;
  void ResetForTesting();

 private:
  mutable std::mutex mutex_;
  std::map<int, AddressList> plain_lists_;
  std::map<int, AddressList> servant_lists_;
};

}  // namespace netfw::web
