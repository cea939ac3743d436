#pragma once
// One indicator of the web service's list of all indicators. It lives here, below the web
// client that decodes it, because the user store keeps the list.
#include <cstdint>
#include <string>

struct ZbListEntry {
  int32_t id = 0;
  std::wstring keywords;
  std::wstring targetName;
  int32_t stockNum = 0;  // 0 when the reply gave none
  int32_t type = 1;      // 1 when the reply gave none
};
