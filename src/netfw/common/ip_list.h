#pragma once
// The framework's cached server address groups and their JSON text in the registry cache:
// [{"ip_list":["h:1"],"ip_type":"3","servant_list":["s"]}] followed by a line feed.
//
// Thread safety: stateless functions.

#include <string>
#include <vector>

namespace pc_local {

struct IPListInfo {
  int ip_type = 0;
  std::vector<std::string> ip_list;
  std::vector<std::string> servant_list;
};

}  // namespace pc_local

namespace netfw::common {

using IpList = std::vector<pc_local::IPListInfo>;

// False (list unchanged, logged) for an empty text, bad JSON or an empty array. A null element
// ends the reading with the entries read so far kept (logged, still true).
bool ReadIpListFromStr(const std::string& text, IpList& list);
// False and an empty text for an empty list.
bool WriteIpListToStr(const IpList& list, std::string& text);

}  // namespace netfw::common
