// KLineRightMenuInfo: the record the K-line right-click menu sends with its "kline_right_menu"
// notification (lParam), owned by the sender for the duration of the call.
#pragma once

#include <cstdint>
#include <string>

struct KLineRightMenuInfo {
  int16_t market = 0;
  std::wstring code;
  std::wstring itemName;  // the command: the top-level item clicked or owning the sub-item
  std::wstring tag;       // the command's parameter: the clicked control's name
  std::wstring text;
  int32_t userData = 0;   // the clicked control's numeric tag (a watch-list plate id)
};
