// IMainPanelHandle: what the main window and the pages ask of a window's root panel beyond the
// navigation: the window size, tag dragging, the message dot, the message centre and the
// online customer-service window, and the caption's right click. The panel answers the interface name
// kMainPanelHandleInterface with it.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>

#include "win32/types.h"

class IMainPanelHandle {
 public:
  // The host window's size changed: the tag strip takes the new width.
  virtual void OnNoticeSizeChanged() = 0;
  // A tag is dragged to the client point (x, y).
  virtual void OnTagDrag(int x, int y) = 0;
  // Shows or clears the dot on the message button.
  virtual void SetMsgPoint(bool pending) = 0;
  // Opens the message centre (page type 44) and stops the tray notice.
  virtual void ShowMessageCentre() = 0;
  // A right click on the window caption, at the screen point.
  virtual void OnCaptionMenu(POINT screenPoint) = 0;
  virtual bool IsWndKind(int32_t kind) const = 0;
  virtual bool IsOnlineServiceForeground() const = 0;
  // Opens the online customer-service window.
  virtual void ShowOnlineServiceWnd() = 0;

 protected:
  ~IMainPanelHandle() = default;
};

inline constexpr const wchar_t* kMainPanelHandleInterface = L"INoticeSizeChangedHandle";
