// Helpers shared by the login library's window tests.
#pragma once

#include "UIlib.h"
#include "platform/input.h"

namespace login_testing {

// Queues a click at the centre of |control| without pumping, so that the loop of a modal run
// started next delivers it (UiTest::Click pumps it at once, before the run).
inline void QueueClickOn(HWND hwnd, const DuiLib::CControlUI& control) {
  const RECT& rc = control.GetPos();
  POINT pt{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  ClientToScreen(hwnd, &pt);
  platform::input::Reset();
  platform::input::Move(pt.x, pt.y);
  platform::input::Click(pt.x, pt.y);
}

}  // namespace login_testing
