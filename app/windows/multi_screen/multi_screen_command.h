// multi_screen::MultiScreenCommand: what the multi-screen manager carries between the program's
// top-level windows. A command is {kind, id, payload}; the payload is held field by field, never
// as a block of bytes, and its texts are capped like those of a layout record.
//
//   kind 0 start command   the window's start command (which page it opens with)
//   kind 1 linked stock    a stock picked in another window of the group
//   kind 2 close           every secondary window closes itself
//   kind 3 window closed   the number of the secondary window that went away
//
// Plain values; any thread.
#pragma once

#include <cstdint>
#include <string>

#include "app/windows/layouts/wnd_info.h"

namespace multi_screen {

constexpr int32_t kCmdStart = 0;
constexpr int32_t kCmdLinkedStock = 1;
constexpr int32_t kCmdClose = 2;
constexpr int32_t kCmdWindowClosed = 3;

// The target of a command for every window of every group.
constexpr int32_t kBroadcastTarget = 10086;

// Longest security code a linked-stock payload keeps, in characters.
constexpr size_t kMaxLinkedCode = 129;

struct LinkedStock {
  int32_t set_code = 0;
  std::wstring code;
  // The detail-paging entry that goes with the stock; the manager always sends 0.
  int32_t entry_id = 0;
};

struct MultiScreenCommand {
  int32_t kind = kCmdStart;
  int32_t id = 0;  // set by the sender
  StartCmd start;          // kind 0
  LinkedStock stock;       // kind 1
  int32_t closed_window = 0;  // kind 3

  static MultiScreenCommand Start(const StartCmd& start_cmd) {
    MultiScreenCommand c;
    c.kind = kCmdStart;
    c.start = start_cmd;
    return c;
  }
  static MultiScreenCommand Stock(int32_t set_code, const std::wstring& code) {
    MultiScreenCommand c;
    c.kind = kCmdLinkedStock;
    c.stock.set_code = set_code;
    c.stock.code = code.size() <= kMaxLinkedCode ? code : code.substr(0, kMaxLinkedCode);
    return c;
  }
  static MultiScreenCommand Close() {
    MultiScreenCommand c;
    c.kind = kCmdClose;
    return c;
  }
  static MultiScreenCommand WindowClosed(int32_t window_number) {
    MultiScreenCommand c;
    c.kind = kCmdWindowClosed;
    c.closed_window = window_number;
    return c;
  }
};

// What hands out command ids and carries commands; the manager is both.
class IMultiScreenCmdExecuter {
 public:
  virtual ~IMultiScreenCmdExecuter() = default;
  virtual int32_t NextCommandId() = 0;
};

class IMultiScreenCmdExecutSender {
 public:
  virtual ~IMultiScreenCmdExecutSender() = default;
  // Sends |command| to the windows of group |target| (or kBroadcastTarget); |source| is the
  // window it comes from. False for a negative target or a null command.
  virtual bool Send(int32_t target, HWND source, MultiScreenCommand* command) = 0;
};

}  // namespace multi_screen
