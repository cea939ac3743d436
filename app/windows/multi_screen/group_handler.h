// multi_screen::IGroupHanlder: a window that can join one of the ten link groups (0 = none).
// The window-group chooser reports the user's choice through it; the window's root panel
// implements it.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>

namespace multi_screen {

class IGroupHanlder {
 public:
  virtual ~IGroupHanlder() = default;
  // Puts the window into |group|; false when the multi-screen manager refused.
  virtual bool SetGroup(int32_t group) = 0;
};

}  // namespace multi_screen
