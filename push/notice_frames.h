// The faces of the push notice windows as the main window uses them. The windows themselves
// are frames made by the start-up's frame creators under their class names
// ("BottomRightFrame", "NewMsgFrame", "HomeAdvertFrame"); the main window asks a made frame
// for its face by the interface name below (duilib_base::FrameBase::GetInterface). A frame
// that is not made, or that does not answer its face, leaves its notice out.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "win32/types.h"

// "IBottomRightNotice": the bottom-right notice of pushed messages, one page of its tab
// control "pop_win_tab" per notice kind.
class IBottomRightNotice {
 public:
  // Called once, right after the frame is made, with the main window as owner.
  virtual void SetOwnerWindow(HWND owner) = 0;
  // Shows a pushed message given as JSON text.
  virtual void ShowNotifyWindow(const std::string& json) = 0;
  // The current page of "pop_win_tab"; -1 without that control.
  virtual int32_t CurrentPageIndex() const = 0;
  // Hides the notice; the window stays for the next message.
  virtual void HideNotice() = 0;

 protected:
  ~IBottomRightNotice() = default;
};

// "INewMsgNotice": the new-message notice shown near the cursor over the tray icon.
class INewMsgNotice {
 public:
  virtual void SetOwnerWindow(HWND owner) = 0;
  virtual void ShowAtCursor() = 0;
  // Whether the screen cursor is inside the notice now.
  virtual bool IsCursorInside() const = 0;
  virtual void HideNotice() = 0;

 protected:
  ~INewMsgNotice() = default;
};

// "IHomeAdvertNotice": the home advert window, shown over the main window once the banner reply
// it awaits brings adverts to show at start.
class IHomeAdvertNotice {
 public:
  // Makes the window (hidden, owned by |owner|) and waits for the reply to |request_id|; false
  // when the window cannot be made.
  virtual bool AwaitAdverts(HWND owner, int64_t request_id) = 0;

 protected:
  ~IHomeAdvertNotice() = default;
};

inline constexpr const wchar_t* kBottomRightNoticeInterface = L"IBottomRightNotice";
inline constexpr const wchar_t* kNewMsgNoticeInterface = L"INewMsgNotice";
inline constexpr const wchar_t* kHomeAdvertNoticeInterface = L"IHomeAdvertNotice";
// The unread-message page of the bottom-right notice: message 1555 (the user looked at the
// chat) hides a notice showing it.
inline constexpr int32_t kBottomRightUnreadPage = 6;
