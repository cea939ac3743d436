// CMFBase: a windowless widget, a rectangle inside a host window that gets the host's messages
// from its owner and paints itself double-buffered into the host's DC. The grid, its scroll
// bars and its buttons are all such widgets. UI thread only.
#pragma once

#include <windows.h>

#include <string>

#include "platform/threading/thread_checker.h"

class CMFBase {
 public:
  CMFBase();
  CMFBase(const CMFBase&) = delete;
  CMFBase& operator=(const CMFBase&) = delete;
  virtual ~CMFBase();

  virtual bool Create(int x, int y, int width, int height, HWND host);
  virtual void SetVisible(bool visible);
  virtual void SetRect(const RECT& rect);
  virtual void Move(int x, int y, int width, int height);
  virtual RECT GetRect() const { return rect_; }
  // Repaints now when visible.
  virtual void Invalidate();
  virtual void SetColors(COLORREF first, COLORREF second, COLORREF third);
  virtual void Spare1() {}
  virtual void Spare2() {}
  // The host's message, forwarded by the owner; non-zero when the widget took it.
  virtual int ProcessMsg(UINT message, WPARAM wparam, LPARAM lparam);
  // Draws at (own position - offset).
  virtual void Paint(HDC dc, int x_offset, int y_offset);
  // Deletes the widget.
  virtual void Release();
  virtual int OnSize(int width, int height);
  virtual int OnMouseWheel(UINT keys, int delta, int x, int y);
  virtual int OnLButtonDown(UINT keys, int x, int y);
  virtual int OnLButtonUp(UINT keys, int x, int y);
  virtual int OnMouseMove(UINT keys, int x, int y);
  virtual int OnLButtonDblClk(UINT keys, int x, int y);
  virtual void Spare3(int) {}
  virtual int OnTimer(UINT_PTR id);
  virtual int OnKeyDown(UINT vk, UINT repeat, UINT flags);
  virtual int OnCommand(WPARAM wparam, LPARAM lparam);
  // Host-client point to widget-relative.
  virtual bool ScreenToLocal(POINT& point);
  virtual POINT GetDragPoint();

  void SetClipRect(const RECT& clip) { clip_ = clip; }
  RECT GetClipRect() const { return clip_; }
  HWND GetHostWindow() const { return host_; }
  bool IsVisible() const { return visible_; }
  void SetId(int id) { id_ = id; }
  int GetId() const { return id_; }
  void SetOwner(void* owner) { owner_ = owner; }
  void* GetOwner() const { return owner_; }
  void SetPaintEnabled(bool on) { paint_enabled_ = on; }
  void SetUseClientDC(bool on) { use_client_dc_ = on; }
  bool Contains(int x, int y) const;

 protected:
  // The WM_PAINT work once the host DC is known to work: a fresh memory bitmap filled
  // RGB(1,1,1), Paint into it, one BitBlt of the part inside the clip rectangle. The grid
  // overrides it to keep its back buffer.
  virtual void PaintToHost(HDC host_dc);
  // The part of the widget that may reach the screen: the rectangle, cut to the clip
  // rectangle when one is set.
  RECT VisiblePart() const;

  RECT rect_{};
  RECT clip_{};
  RECT paint_rect_{};
  HWND host_ = nullptr;
  HFONT font_ = nullptr;
  HGDIOBJ object2_ = nullptr;
  HGDIOBJ object3_ = nullptr;
  bool visible_ = true;
  int id_ = 0;
  int spare_ = 0;
  bool use_client_dc_ = true;
  int spare2_[2] = {0, 0};
  void* owner_ = nullptr;
  bool paint_enabled_ = true;
  COLORREF colors_[3] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
  platform::ThreadChecker thread_;
};

namespace mf_internal {
inline int XOf(LPARAM lp) { return static_cast<short>(LOWORD(lp)); }
inline int YOf(LPARAM lp) { return static_cast<short>(HIWORD(lp)); }
}  // namespace mf_internal
