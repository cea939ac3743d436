// What the tooltip controls show, for tests: each visible tip with its text and screen rect.
// Thread safe.
#pragma once

#include <string>
#include <vector>

#include "win32/types.h"

namespace platform::tooltips {

struct VisibleTip {
  HWND hwnd;
  std::wstring text;
  RECT rect;       // screen coordinates
  int max_width;   // -1 when the tip does not wrap
};

std::vector<VisibleTip> Visible();

}  // namespace platform::tooltips
