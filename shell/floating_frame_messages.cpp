// The floating frames' messages (floating_frame_messages.h).
#include "shell/floating_frame_messages.h"

namespace duilib_base {

bool HandleFloatingFrameMessage(HWND frame, HWND owner, UINT msg, WPARAM wp, LPARAM lp,
                                const std::function<void()>& hide, LRESULT& result) {
  switch (msg) {
    case WM_NCLBUTTONDOWN:
      // Only the sizing border bit is cleared. Returning false afterwards lets the base start the
      // move.
      if (wp == HTCAPTION) SetWindowLongPtrW(frame, GWL_STYLE, GetWindowLongPtrW(frame, GWL_STYLE) & ~WS_THICKFRAME);
      return false;
    case WM_NCLBUTTONDBLCLK:
      result = 0;
      return true;
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (wp != VK_ESCAPE) return false;
      // An empty hide is allowed; the key is still consumed.
      if (msg == WM_KEYUP && hide) hide();
      result = 1;
      return true;
    case WM_CHAR:
      // Posted rather than sent, so this handler does not wait for the owner. Without an owner the
      // character is dropped.
      if (owner) ::PostMessageW(owner, WM_CHAR, wp, lp);
      result = 1;
      return true;
    default:
      return false;
  }
}

}  // namespace duilib_base
