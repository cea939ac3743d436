// multi_screen::IMultiScreenWndHandler: a top-level window as the multi-screen manager sees it,
// implemented by the root panel of the main window and of every secondary window. The manager
// keeps such handlers in groups (not owned) and hands them commands.
//
// What a window does with a command: kind 0 takes the start command and shows its page; kind 1
// shows the stock; kind 2 closes a secondary window (the main window ignores it) and may delete
// the handler before OnCommand returns; kind 3 makes a secondary window whose number is higher
// than the closed one take the number one lower.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>

#include "app/windows/layouts/wnd_info.h"
#include "app/windows/multi_screen/multi_screen_command.h"
#include "win32/types.h"

namespace multi_screen {

// Number of the main window; secondary windows are numbered from 2.
constexpr int32_t kMainWindowNo = 1;

class IMultiScreenWndHandler {
 public:
  virtual ~IMultiScreenWndHandler() = default;
  // |target| is the group the command was sent to, or kBroadcastTarget. A null command does
  // nothing.
  virtual void OnCommand(int32_t target, const MultiScreenCommand* command) = 0;
  virtual HWND GetWindow() const = 0;
  // The window's start command, as it was last handed to the window.
  virtual StartCmd GetWndInfo() const = 0;
  virtual void SetWndInfo(const StartCmd& start) = 0;
  virtual int32_t GetGroup() const = 0;
  virtual void SetGroupNumber(int32_t group) = 0;
  // 1 for the main window, 2 and up for secondary windows.
  virtual int32_t GetWndNo() const = 0;
};

}  // namespace multi_screen
