// The two request kinds of the watch-list service. Both carry the local plate they concern so
// that the reply, whose head is a copy of the request, can be routed back to that plate.
#pragma once

#include <cstdint>
#include <string>

#include "webapi/http_request_info.h"

// A list pull, an add or a delete of stocks.
struct HttpRequestZxgInfo : HttpRequestInfo {
  int32_t plateId = 0;  // 0 for requests about all groups
  // Travel unchanged into the reply record; the callers send both clear.
  bool firstFlag = false;
  bool secondFlag = false;
};

// A group creation, rename, deletion, or the removal of stocks from one group.
struct HttpRequestZxgGroupInfo : HttpRequestInfo {
  bool newGroup = false;     // true while a group is being created, false for a rename
  std::string defaultGroup;  // the value sent as defaultGroup
  std::string groupName;     // as typed, ANSI code page
  int32_t plateId = 0;       // the local plate of the group
};
