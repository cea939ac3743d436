// ISubMainPanelHandle: what a secondary window's frame (and whoever holds the handle) asks of the
// window's root panel beside its page operations. The frame gets it from the panel under the
// interface name kSubMainPanelHandleInterface.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>

#include "win32/types.h"

inline constexpr const wchar_t* kSubMainPanelHandleInterface = L"ISubNoticeSizeChangedHandle";

class ISubMainPanelHandle {
 public:
  // The window's client size changed: the tag strip gets the width its tabs may use.
  virtual void OnSizeChanged(SIZE size) = 0;
  // A tag dragged to |x|, |y| (client coordinates) moves there when the point is on the strip.
  virtual void OnDragPoint(int x, int y) = 0;
  virtual void SetMsgPointVisible(bool visible) = 0;
  virtual void Reserved() {}
  virtual void ShowMsgCenter() = 0;
  virtual void MarkMsgCenterRead() = 0;
  // The "close all" menu at |x|, |y| (screen); nothing with fewer than two tags.
  virtual void ShowCloseAllMenu(int x, int y) = 0;
  virtual bool IsWndNo(int32_t number) const = 0;

 protected:
  ~ISubMainPanelHandle() = default;
};
