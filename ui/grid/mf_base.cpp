/*
 * Routes host messages to virtual hooks and paints a rectangle of the host window through a memory
 * bitmap. ProcessMsg is the entry: it filters by visibility and pointer position, then calls a
 * hook whose default here changes nothing. Invalidate sends WM_PAINT through that same entry, so
 * painting is finished when it returns. Hit tests, painting and clipping all work from rect_,
 * which is in host coordinates.
 */
#include "ui/grid/mf_base.h"

using mf_internal::XOf;
using mf_internal::YOf;

CMFBase::CMFBase() = default;

CMFBase::~CMFBase() {
  // The widget owns these three GDI objects once a derived class stores them, so none may be
  // shared with another owner.
  if (font_) DeleteObject(font_);
  if (object2_) DeleteObject(object2_);
  if (object3_) DeleteObject(object3_);
}

bool CMFBase::Create(int x, int y, int width, int height, HWND host) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_);
  host_ = host;
  // Stored directly, so OnSize does not run here as it does in SetRect.
  rect_ = RECT{x, y, x + width, y + height};
  return host != nullptr;
}

void CMFBase::SetVisible(bool visible) { visible_ = visible; }

void CMFBase::SetRect(const RECT& rect) {
  rect_ = rect;
  // Runs on every call, even for a pure move that leaves the size as it was.
  OnSize(rect.right - rect.left, rect.bottom - rect.top);
}

void CMFBase::Move(int x, int y, int width, int height) { SetRect(RECT{x, y, x + width, y + height}); }

void CMFBase::Invalidate() {
  if (visible_) ProcessMsg(WM_PAINT, 0, 0);
}

void CMFBase::SetColors(COLORREF first, COLORREF second, COLORREF third) {
  colors_[0] = first;
  colors_[1] = second;
  colors_[2] = third;
}

bool CMFBase::Contains(int x, int y) const {
  const POINT p{x, y};
  // PtInRect leaves out the right and bottom edges: a widget from x = 10 to 20 contains 10 but not
  // 20.
  return PtInRect(&rect_, p) != FALSE;
}

namespace {

// Keys that matter to a grid whether or not the pointer is over it.
bool AlwaysDelivered(WPARAM vk) {
  switch (vk) {
    case VK_RETURN: case VK_PRIOR: case VK_NEXT: case 0x26: case 0x28:
    case VK_INSERT: case VK_DELETE: case VK_F1: case VK_F5: case VK_F10:
      return true;
    default:
      return false;
  }
}

}  // namespace

int CMFBase::ProcessMsg(UINT message, WPARAM wparam, LPARAM lparam) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_);
  switch (message) {
    case WM_SIZE:
      OnSize(LOWORD(lparam), HIWORD(lparam));
      return 0;
    case WM_PAINT: {
      if (!paint_enabled_ || !visible_ || !host_ || !IsWindowVisible(host_)) return 0;
      HDC dc = use_client_dc_ ? GetDC(host_) : GetWindowDC(host_);
      if (!dc) return 0;
      // Serves as a probe: CLR_INVALID means the DC does not work, and painting is skipped while
      // the DC is still released.
      if (GetTextColor(dc) != CLR_INVALID) PaintToHost(dc);
      ReleaseDC(host_, dc);
      return 0;
    }
    case WM_KEYDOWN: {
      if (AlwaysDelivered(wparam)) return OnKeyDown(static_cast<UINT>(wparam), LOWORD(lparam), HIWORD(lparam));
      // A key message carries no pointer position, so the cursor is read and converted to client
      // coordinates for the hit test.
      POINT p{};
      GetCursorPos(&p);
      ScreenToClient(host_, &p);
      if (!Contains(p.x, p.y)) return 0;
      return OnKeyDown(static_cast<UINT>(wparam), LOWORD(lparam), HIWORD(lparam));
    }
    case WM_COMMAND:
      return OnCommand(wparam, lparam);
    case WM_TIMER:
      return OnTimer(wparam);
    case WM_MOUSEMOVE:
      if (!visible_) return 0;
      // Delivered for points outside too, so a widget can drop its hover look; only the return
      // value tells whether the point was inside.
      OnMouseMove(static_cast<UINT>(wparam), XOf(lparam), YOf(lparam));
      return Contains(XOf(lparam), YOf(lparam)) ? 1 : 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!visible_ || !Contains(XOf(lparam), YOf(lparam))) return 0;
      if (message == WM_LBUTTONDOWN) {
        OnLButtonDown(static_cast<UINT>(wparam), XOf(lparam), YOf(lparam));
      } else {
        OnLButtonDblClk(static_cast<UINT>(wparam), XOf(lparam), YOf(lparam));
      }
      return 1;
    case WM_LBUTTONUP:
      if (!visible_) return 0;
      // Not hit-tested, so a widget pressed earlier also sees a release that happens outside it.
      OnLButtonUp(static_cast<UINT>(wparam), XOf(lparam), YOf(lparam));
      return 1;
    case WM_MOUSEWHEEL: {
      if (!visible_) return 0;
      // Wheel messages carry screen coordinates, unlike the other mouse messages here, so the
      // point is converted before the hit test.
      POINT p{XOf(lparam), YOf(lparam)};
      ScreenToClient(host_, &p);
      if (!Contains(p.x, p.y)) return 0;
      OnMouseWheel(LOWORD(wparam), static_cast<short>(HIWORD(wparam)), p.x, p.y);
      return 1;
    }
    default:
      return 0;
  }
}

RECT CMFBase::VisiblePart() const {
  // An empty clip rectangle means no clipping, so setting one cannot hide the widget.
  if (IsRectEmpty(&clip_)) return rect_;
  RECT part{};
  IntersectRect(&part, &rect_, &clip_);
  return part;
}

void CMFBase::PaintToHost(HDC host_dc) {
  const int w = rect_.right - rect_.left, h = rect_.bottom - rect_.top;
  if (w <= 0 || h <= 0) return;
  HDC mem = CreateCompatibleDC(host_dc);
  // Made from the host DC, since a new memory DC holds a monochrome bitmap and would yield
  // another.
  HBITMAP bmp = CreateCompatibleBitmap(host_dc, w, h);
  HGDIOBJ old = SelectObject(mem, bmp);
  const RECT all{0, 0, w, h};
  const COLORREF old_brush = SetDCBrushColor(mem, RGB(1, 1, 1));
  FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  SetDCBrushColor(mem, old_brush);
  // The widget's own origin as offset puts its top left corner at (0, 0) of the bitmap.
  Paint(mem, rect_.left, rect_.top);
  paint_rect_ = all;
  const RECT part = VisiblePart();
  if (!IsRectEmpty(&part)) {
    // The source point is relative to the widget: with rect_.left 100 and a clip starting at 130,
    // copying starts at bitmap x = 30.
    BitBlt(host_dc, part.left, part.top, part.right - part.left, part.bottom - part.top, mem, part.left - rect_.left,
           part.top - rect_.top, SRCCOPY);
  }
  // The bitmap must be out of the DC before it can be deleted.
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
}

void CMFBase::Paint(HDC dc, int x_offset, int y_offset) {
  if (!dc) return;
  RECT r{rect_.left - x_offset, rect_.top - y_offset, rect_.right - x_offset, rect_.bottom - y_offset};
  const COLORREF old = SetDCBrushColor(dc, RGB(255, 0, 0));
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  SetDCBrushColor(dc, old);
}

// Only for widgets made with new; the pointer is dead once this returns.
void CMFBase::Release() { delete this; }
int CMFBase::OnSize(int, int) { return 0; }
int CMFBase::OnMouseWheel(UINT, int, int, int) { return 0; }
int CMFBase::OnLButtonDown(UINT, int, int) { return 0; }
int CMFBase::OnLButtonUp(UINT, int, int) { return 0; }
int CMFBase::OnMouseMove(UINT, int, int) { return 0; }
int CMFBase::OnLButtonDblClk(UINT, int, int) { return 1; }
int CMFBase::OnTimer(UINT_PTR) { return 0; }
int CMFBase::OnKeyDown(UINT, UINT, UINT) { return 0; }
int CMFBase::OnCommand(WPARAM, LPARAM) { return 0; }

bool CMFBase::ScreenToLocal(POINT& point) {
  point.x -= rect_.left;
  point.y -= rect_.top;
  return true;
}

POINT CMFBase::GetDragPoint() { return POINT{-1, -1}; }
