// multi_screen::WndInfo: where one top-level window of a layout stands and what it shows.
// A window's start command (which page it opens with) is the record's first six fields; windows
// keep and hand it on as the StartCmd value, field by field, never as raw bytes.
//
// Texts are capped: a layout name or a security code longer than kMaxLayoutText characters is cut
// when it is put into a record, so a record read from a file is as small as one the program made.
// Plain values; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace multi_screen {

// Longest layout name or code a record keeps, in characters.
constexpr size_t kMaxLayoutText = 127;

// Panel type of the program's main window; 1 is a secondary window on the single-stock page.
constexpr int32_t kPanelMainWindow = 0;
constexpr int32_t kPanelSingleStock = 1;

struct StartCmd {
  int32_t panel_type = 0;
  // Number of a secondary window (2 for the first one opened); never stored in files.
  int32_t window_number = 0;
  std::wstring layout_name;
  int32_t set_code = 0;
  std::wstring code;
  int32_t option_type = 0;
};

struct LayoutRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

struct WndInfo {
  StartCmd cmd;
  LayoutRect rect;
  bool maximised = true;
  int32_t screen = 1;  // 1-based monitor number, 0 when no monitor matched
  int32_t group = 0;   // linkage group, 0 for none

  // A record for a window the program opens now: maximised on the first screen, in no group.
  static WndInfo New() { return WndInfo(); }
  // The start of a record read from a file: every field zero, so what the file leaves out
  // reads as zero (not maximised, no screen).
  static WndInfo Zeroed() {
    WndInfo info;
    info.maximised = false;
    info.screen = 0;
    return info;
  }
};

// |text| cut to its first kMaxLayoutText characters.
std::wstring CapLayoutText(const std::wstring& text);

}  // namespace multi_screen
