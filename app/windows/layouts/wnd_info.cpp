/*
 * Bounds text at 127 characters: 130 become 127, shorter text passes unchanged.
 */
#include "app/windows/layouts/wnd_info.h"

namespace multi_screen {

std::wstring CapLayoutText(const std::wstring& text) {
  return text.size() <= kMaxLayoutText ? text : text.substr(0, kMaxLayoutText);
}

}  // namespace multi_screen
