/*
 * Stores service addresses in two maps keyed by address type, one for entries with servants and
 * one for those without. UpdateIpList builds new records and swaps them in under the lock, while
 * the getters hand out copies of the lists that share the records. A caller can therefore keep
 * using a list while a later update replaces it.
 */
#include "src/netfw/web/address_manager.h"

#include "src/netfw/util/netfw_log.h"
#include "platform/singletons/singleton_resets.h"

namespace netfw::web {

std::string AddressManager::Address::DisplayAddress() const {
  if (address.empty()) return address;
  if (type == 2 || address.find("http://") != std::string::npos ||
      address.find("https://") != std::string::npos) {
    return address;
  }
  return "https://" + address;
}

std::string AddressManager::Address::ToString() const {
  std::string out = "Address|type=" + std::to_string(type) + ",address=" + DisplayAddress() +
                    ",fail_count=" + std::to_string(fail_count) +
                    ",with_servant=" + (with_servant ? "1" : "0") + ",servants={";
  for (const auto& s : servants) out += s + ",";
  return out + "}";
}

AddressManager& AddressManager::GetInstance() {
  // Allocated once and never deleted, so the object stays usable while other static objects are
  // destroyed at exit.
  static AddressManager* manager = new AddressManager();
  return *manager;
}

QRVL_SINGLETON_RESET("netfw::web::AddressManager", platform::ResetLayer::kFramework,
                     [] { AddressManager::GetInstance().ResetForTesting(); });

void AddressManager::UpdateIpList(const std::vector<Base::IPListInfo>& list, bool local) {
  NETFW_LOG(kInfo, "[netfw::web::AddressManager]",
            "UpdateIpList|local=" << (local ? 1 : 0) << ", list_size=" << list.size());
  // An empty update leaves the stored lists as they are; emptying a type takes an entry of that
  // type without addresses.
  if (list.empty()) return;
  std::vector<std::string> lines;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Base::IPListInfo& entry : list) {
      const bool with_servant = !entry.servants.empty();
      // An entry touches only one of the two maps: servants for type 1 leave the plain list of
      // type 1 alone.
      AddressList& target = (with_servant ? servant_lists_ : plain_lists_)[entry.type];
      // Clearing per entry means that the last of several entries with the same type and kind
      // wins.
      target.clear();
      for (const std::string& text : entry.addresses) {
        auto address = std::make_shared<Address>();
        address->type = entry.type;
        address->address = text;
        address->with_servant = with_servant;
        address->servants = entry.servants;
        // The text has to be taken before the move below, which leaves the pointer null.
        lines.push_back(address->ToString());
        target.push_back(std::move(address));
      }
    }
  }
  // Logged after the lock is released so that a log sink never runs under it.
  for (const std::string& line : lines)
    NETFW_LOG(kDebug, "[netfw::web::AddressManager]", "UpdateIpList|address=" << line);
}

// Looks up with find, so asking for an unknown type yields an empty list and adds no map entry.
AddressManager::AddressList AddressManager::PlainList(int type) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = plain_lists_.find(type);
  return it == plain_lists_.end() ? AddressList() : it->second;
}

AddressManager::AddressList AddressManager::ServantList(int type) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = servant_lists_.find(type);
  return it == servant_lists_.end() ? AddressList() : it->second;
}

void AddressManager::ResetForTesting() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Drops only the manager's references; records in lists already handed out stay valid.
  plain_lists_.clear();
  servant_lists_.clear();
}

}  // namespace netfw::web
