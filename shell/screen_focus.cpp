#include "shell/screen_focus.h"

#include <utility>

namespace screen_focus {
namespace {

FocusTaker& Taker() {
  static FocusTaker taker;
  return taker;
}

}  // namespace

void SetFocusTaker(FocusTaker taker) { Taker() = std::move(taker); }

bool GiveFocusToScreenWindow() {
  // A copy, so that a taker which replaces itself while it runs is not destroyed mid-call.
  FocusTaker taker = Taker();
  return taker && taker();
}

}  // namespace screen_focus
