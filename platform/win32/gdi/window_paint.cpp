// Update regions and window DCs: InvalidateRect and friends, BeginPaint/EndPaint, GetDC,
// UpdateWindow, RedrawWindow and window regions.
#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>

#include <windows.h>

#include "platform/display.h"
#include "platform/win32/gdi/gdi_internal.h"
#include "platform/win32/gdi/window_paint_internal.h"
#include "platform/win32/user/window_hooks.h"

namespace platform::user::paint {
namespace {

using platform::gdi::internal::CombineRects;
using platform::gdi::internal::OffsetRects;

// Per-window paint state, in client coordinates. Guarded by the mutex; the USER lock is never
// taken while it is held.
struct State {
  // Not empty while the entry is in the table: AddUpdate creates an entry with something to paint,
  // and Subtract removes it once nothing is left.
  std::vector<RECT> update;
  bool erase = false;
};

// One mutex covers both maps. The counter is written under it too, so it cannot disagree with the
// map for longer than the lock is held.
struct Table {
  std::mutex mu;
  std::unordered_map<HWND, State> states;
  // A missing entry means the window has no region and is unrestricted. An entry with no
  // rectangles means that no part of the window is visible.
  std::unordered_map<HWND, std::vector<RECT>> window_rgns;  // window coordinates
  // window_rgns.size(), readable without the lock: hit tests skip regions while there are none.
  std::atomic<size_t> region_count{0};
};

// Allocated once and not freed, so the table stays usable for windows destroyed during static
// destruction.
Table& table() {
  static Table* t = new Table;
  return *t;
}

RECT ClientRect(HWND hwnd) {
  RECT r{0, 0, 0, 0};
  GetClientRect(hwnd, &r);
  return r;
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Collects the handles first, so callers can recurse or send messages without walking the live
// sibling chain.
std::vector<HWND> Children(HWND hwnd) {
  std::vector<HWND> out;
  for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
  return out;
}

// Rect of `child` in `parent`'s client coordinates.
RECT RectIn(HWND child, HWND parent) {
  RECT r;
  GetWindowRect(child, &r);
  POINT p{r.left, r.top};
  ScreenToClient(parent, &p);
  return {p.x, p.y, p.x + (r.right - r.left), p.y + (r.bottom - r.top)};
}

// Where the window can be seen, in its client coordinates: inside every ancestor, inside its
// window region, and without its visible children when it clips them.
std::vector<RECT> VisibleRegion(HWND hwnd) {
  std::vector<RECT> vis{ClientRect(hwnd)};
  if (Empty(vis[0])) return {};
  if (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) {
    // Climbs through the parents and stops after the first one that is not itself a child, so the
    // top-level window's client area still counts.
    for (HWND a = GetParent(hwnd); a; a = GetParent(a)) {
      RECT ar = ClientRect(a);
      POINT p{0, 0};
      // Gives the ancestor's client origin as seen from this window. For a child at (10,5) in a 60
      // by 40 parent it is (-10,-5), so the parent's area becomes (-10,-5,50,35).
      MapWindowPoints(a, hwnd, &p, 1);
      vis = CombineRects(vis, {{p.x, p.y, p.x + ar.right, p.y + ar.bottom}}, RGN_AND);
      if (!(GetWindowLongW(a, GWL_STYLE) & WS_CHILD)) break;
    }
  }
  {
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mu);
    auto it = t.window_rgns.find(hwnd);
    if (it != t.window_rgns.end()) vis = CombineRects(vis, it->second, RGN_AND);
  }
  if (GetWindowLongW(hwnd, GWL_STYLE) & WS_CLIPCHILDREN) {
    for (HWND c : Children(hwnd)) {
      if (IsWindowVisible(c)) vis = CombineRects(vis, {RectIn(c, hwnd)}, RGN_DIFF);
    }
  }
  return vis;
}

// Whether one rectangle of |region| holds the whole of |r|: then adding |r| changes nothing.
bool Covered(const std::vector<RECT>& region, const std::vector<RECT>& r) {
  for (const RECT& piece : r) {
    bool inside = false;
    for (const RECT& u : region) {
      if (piece.left >= u.left && piece.top >= u.top && piece.right <= u.right && piece.bottom <= u.bottom) {
        inside = true;
        break;
      }
    }
    // A piece spread over two touching rectangles counts as not covered. That costs the caller a
    // union but does not change the resulting region.
    if (!inside) return false;
  }
  return true;
}

// Clips the rectangles to the client area, merges them into the pending region, marks the window,
// then passes the same area down to visible children in their own coordinates. With all_children
// set, the recursion also goes through windows that clip their children.
void AddUpdate(HWND hwnd, const std::vector<RECT>& rects, bool erase, bool all_children) {
  std::vector<RECT> r;
  const RECT client = ClientRect(hwnd);
  if (rects.size() == 1) {
    // The common case, one rectangle: clipped without a region sweep.
    RECT clipped;
    if (IntersectRect(&clipped, &rects[0], &client)) r.push_back(clipped);
  } else {
    r = CombineRects(rects, {client}, RGN_AND);
  }
  // Nothing inside the client area means no mark and no paint. This also ends the recursion at
  // children the area does not touch.
  if (r.empty()) return;
  {
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mu);
    State& s = t.states[hwnd];
    // A control that changes many times between two paints invalidates the same place again.
    if (!Covered(s.update, r)) s.update = CombineRects(s.update, r, RGN_OR);
    // Once requested, erasing stays requested until the update is taken, even if later
    // invalidations do not ask for it.
    s.erase = s.erase || erase;
  }
  // Called after the lock's scope has ended, because the window code may take the USER lock.
  platform::user::SetNeedsPaint(hwnd, true);
  // A parent that does not clip its children paints over them, so they repaint too.
  if (all_children || !(GetWindowLongW(hwnd, GWL_STYLE) & WS_CLIPCHILDREN)) {
    for (HWND c : Children(hwnd)) {
      if (!IsWindowVisible(c)) continue;
      RECT cr = RectIn(c, hwnd);
      // Moves the area into the child's coordinates: with the child at (10,5), the rectangle
      // (12,6,20,10) becomes (2,1,10,5).
      AddUpdate(c, OffsetRects(r, -cr.left, -cr.top), erase, all_children);
    }
  }
}

// The reverse of AddUpdate. A null list drops the whole pending region, a list cuts those
// rectangles out, and the window's paint mark is cleared once nothing remains. Unlike AddUpdate,
// it also visits hidden children.
void Subtract(HWND hwnd, const std::vector<RECT>* rects, bool all_children) {
  const RECT client = ClientRect(hwnd);
  bool valid = false;
  if (!rects) {
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mu);
    t.states.erase(hwnd);
    valid = true;
  } else {
    // A window the window code marked without a region is invalid as a whole.
    bool whole = platform::user::NeedsPaint(hwnd);
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mu);
    auto it = t.states.find(hwnd);
    // Such a window needs a real region before a part can be removed. With a 50 by 50 client area,
    // validating (0,0,50,20) must leave (0,20,50,50) pending instead of clearing the mark.
    if (it == t.states.end() && whole) it = t.states.emplace(hwnd, State{{client}, true}).first;
    if (it != t.states.end()) {
      it->second.update = CombineRects(it->second.update, *rects, RGN_DIFF);
      if (it->second.update.empty()) {
        t.states.erase(it);
        valid = true;
      }
    } else {
      valid = true;
    }
  }
  if (valid) platform::user::SetNeedsPaint(hwnd, false);
  if (all_children) {
    for (HWND c : Children(hwnd)) {
      RECT cr = RectIn(c, hwnd);
      if (rects) {
        std::vector<RECT> moved = OffsetRects(*rects, -cr.left, -cr.top);
        Subtract(c, &moved, true);
      } else {
        Subtract(c, nullptr, true);
      }
    }
  }
}

// Takes the window's update region (the whole client area when the window code marked it
// without one) and validates the window.
std::vector<RECT> TakeUpdate(HWND hwnd, bool* erase) {
  std::vector<RECT> region;
  bool had_state = false;
  {
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mu);
    auto it = t.states.find(hwnd);
    if (it != t.states.end()) {
      region = it->second.update;
      *erase = it->second.erase;
      had_state = true;
      // Removed before any drawing starts, so an invalidation made while the window paints creates
      // a fresh entry and is not lost.
      t.states.erase(it);
    }
  }
  if (!had_state && platform::user::NeedsPaint(hwnd)) {
    region = {ClientRect(hwnd)};
    *erase = true;
  }
  platform::user::SetNeedsPaint(hwnd, false);
  return region;
}

// Draws nothing itself, but the pair validates the window, so WM_PAINT does not come again for a
// procedure that ignores it. BeginPaint still sends the background erase if one is due.
void DefaultPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  BeginPaint(hwnd, &ps);
  EndPaint(hwnd, &ps);
}

// Drops what is stored under the handle, so a later window given the same handle value does not
// inherit an old update or region.
void OnDestroyed(HWND hwnd) {
  {
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mu);
    t.states.erase(hwnd);
    t.window_rgns.erase(hwnd);
    t.region_count.store(t.window_rgns.size(), std::memory_order_release);
  }
  platform::display::OnWindowDestroyed(hwnd);
}

// Creates a DC whose system clip is fixed at this moment: the visible region, cut down to the
// update region if one is given. Later moves or new children do not change it. The DC lives until
// EndPaint or ReleaseDC frees it.
HDC WindowDC(HWND hwnd, const std::vector<RECT>* update) {
  HDC h = platform::gdi::internal::NewDC(platform::gdi::internal::Target::kWindow, hwnd);
  auto* dc = platform::gdi::internal::DcOf(h);
  dc->window_dc = true;
  dc->has_system_clip = true;
  dc->system_clip = VisibleRegion(hwnd);
  if (update) dc->system_clip = CombineRects(dc->system_clip, *update, RGN_AND);
  return h;
}

}  // namespace

// Called at the start of the public functions that depend on these hooks. The once flag matters
// for the observer, which is added to and not replaced.
void EnsureInstalled() {
  static std::once_flag once;
  std::call_once(once, [] {
    platform::display::InstallSurfaceProvider();
    platform::user::SetDefaultPaintHandler(&DefaultPaint);
    platform::user::AddWindowDestroyedObserver(&OnDestroyed);
  });
}

void InvalidateTree(HWND hwnd) {
  if (!IsWindow(hwnd)) return;
  AddUpdate(hwnd, {ClientRect(hwnd)}, true, true);
}

}  // namespace platform::user::paint

using namespace platform::user::paint;
using platform::gdi::internal::BoundsOf;

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  EnsureInstalled();
  if (!ps || !IsWindow(hwnd)) return nullptr;
  bool erase = false;
  // Validates the window before the application draws. The region survives just in this local copy
  // and in the DC's clip.
  std::vector<RECT> update = TakeUpdate(hwnd, &erase);
  HDC dc = WindowDC(hwnd, &update);
  *ps = PAINTSTRUCT{};
  ps->hdc = dc;
  // The bounding box can be larger than what may be painted. For (5,5,10,10) and (20,5,30,8) it is
  // (5,5,30,10), while the DC's clip still excludes the gap.
  ps->rcPaint = BoundsOf(update);
  ps->fErase = FALSE;
  // Sent last because the handler draws the background through the new DC. A zero answer means it
  // did not erase, and fErase then passes that job to the caller.
  if (erase) ps->fErase = SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

// Shows the painted area on the display and frees the DC, so ps->hdc must not be used afterwards.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  platform::display::Present(hwnd, ps->rcPaint);
  platform::gdi::internal::FreeDC(ps->hdc);
  return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rc, BOOL erase) {
  EnsureInstalled();
  if (!hwnd) {
    // A null window stands for the whole desktop, so each top-level window is invalidated in full.
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
      InvalidateRect(w, nullptr, erase);
    }
    return TRUE;
  }
  if (!IsWindow(hwnd)) return FALSE;
  AddUpdate(hwnd, {rc ? *rc : ClientRect(hwnd)}, erase, false);
  return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  EnsureInstalled();
  if (!IsWindow(hwnd)) return FALSE;
  auto* r = platform::gdi::internal::LookupAs<platform::gdi::internal::Region>(
      rgn, platform::gdi::internal::Kind::kRegion);
  // A null region means the whole client area, but a handle that is not a region is an error.
  if (rgn && !r) return FALSE;
  AddUpdate(hwnd, r ? r->rects : std::vector<RECT>{ClientRect(hwnd)}, erase, false);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rc) {
  EnsureInstalled();
  if (!IsWindow(hwnd)) return FALSE;
  if (!rc) {
    Subtract(hwnd, nullptr, false);
  } else {
    std::vector<RECT> r{*rc};
    Subtract(hwnd, &r, false);
  }
  return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN rgn) {
  EnsureInstalled();
  if (!IsWindow(hwnd)) return FALSE;
  auto* r = platform::gdi::internal::LookupAs<platform::gdi::internal::Region>(
      rgn, platform::gdi::internal::Kind::kRegion);
  if (!r) {
    Subtract(hwnd, nullptr, false);
  } else {
    Subtract(hwnd, &r->rects, false);
  }
  return TRUE;
}

namespace {
// Answers like TakeUpdate but leaves the window invalid, so asking does not cost the window its
// paint.
std::vector<RECT> PeekUpdate(HWND hwnd) {
  {
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mu);
    auto it = t.states.find(hwnd);
    if (it != t.states.end()) return it->second.update;
  }
  if (platform::user::NeedsPaint(hwnd)) return {ClientRect(hwnd)};
  return {};
}
}  // namespace

BOOL GetUpdateRect(HWND hwnd, LPRECT rc, BOOL) {
  EnsureInstalled();
  if (!rc) {
    // Asked only whether a paint is due, as the paint manager asks on each invalidation: no
    // copy of the update.
    {
      Table& t = table();
      std::lock_guard<std::mutex> lock(t.mu);
      auto it = t.states.find(hwnd);
      if (it != t.states.end()) return it->second.update.empty() ? FALSE : TRUE;
    }
    return platform::user::NeedsPaint(hwnd) ? TRUE : FALSE;
  }
  std::vector<RECT> u = PeekUpdate(hwnd);
  if (rc) *rc = BoundsOf(u);
  return u.empty() ? FALSE : TRUE;
}

// Overwrites the rectangles of the caller's region and reports its shape by their number: none,
// one or several.
int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL) {
  EnsureInstalled();
  auto* r = platform::gdi::internal::LookupAs<platform::gdi::internal::Region>(
      rgn, platform::gdi::internal::Kind::kRegion);
  if (!r || !IsWindow(hwnd)) return ERROR;
  r->rects = PeekUpdate(hwnd);
  return r->rects.empty() ? NULLREGION : r->rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

HDC GetDC(HWND hwnd) {
  EnsureInstalled();
  // Without a window there is no surface to draw on. The DC still serves for measuring text.
  if (!hwnd) return platform::gdi::internal::NewDC(platform::gdi::internal::Target::kNone, nullptr);
  if (!IsWindow(hwnd)) return nullptr;
  // No update region is passed, so drawing reaches the whole visible region and the window stays
  // as invalid as it was.
  return WindowDC(hwnd, nullptr);
}

HDC GetWindowDC(HWND hwnd) { return GetDC(hwnd); }

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD) {
  HDC dc = GetDC(hwnd);
  auto* r = platform::gdi::internal::LookupAs<platform::gdi::internal::Region>(
      clip, platform::gdi::internal::Kind::kRegion);
  if (dc && r && hwnd) {
    auto* d = platform::gdi::internal::DcOf(dc);
    // Narrows the clip further. The given region cannot make hidden parts of the window drawable.
    d->system_clip = CombineRects(d->system_clip, r->rects, RGN_AND);
  }
  return dc;
}

int ReleaseDC(HWND hwnd, HDC h) {
  auto* dc = platform::gdi::internal::DcOf(h);
  // Accepts window DCs and the surfaceless screen DC. Other DCs, such as memory ones, are refused
  // with 0 and are not freed.
  if (!dc || (!dc->window_dc && dc->target != platform::gdi::internal::Target::kNone)) return 0;
  if (dc->hwnd && dc->hwnd == hwnd && IsWindow(hwnd)) {
    // Drawing through GetDC reaches the presenter here. What was drawn is not tracked, so the
    // whole client area is presented.
    platform::display::Present(hwnd, ClientRect(hwnd));
  }
  platform::gdi::internal::FreeDC(h);
  return 1;
}

HWND WindowFromDC(HDC h) {
  auto* dc = platform::gdi::internal::DcOf(h);
  return dc ? dc->hwnd : nullptr;
}

BOOL UpdateWindow(HWND hwnd) {
  EnsureInstalled();
  if (!IsWindow(hwnd)) return FALSE;
  // Sent straight to the window procedure instead of waiting for the message loop, so the paint
  // has finished on return. A valid window gets no message.
  if (platform::user::NeedsPaint(hwnd)) SendMessageW(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

namespace {
// Parents paint before their children, so a parent that draws over its children is corrected by
// their own paints.
void UpdateTree(HWND hwnd) {
  UpdateWindow(hwnd);
  for (HWND c : Children(hwnd)) UpdateTree(c);
}
}  // namespace

BOOL RedrawWindow(HWND hwnd, const RECT* rc, HRGN rgn, UINT flags) {
  EnsureInstalled();
  if (!hwnd) hwnd = GetDesktopWindow();
  if (!IsWindow(hwnd)) return FALSE;
  auto* r = platform::gdi::internal::LookupAs<platform::gdi::internal::Region>(
      rgn, platform::gdi::internal::Kind::kRegion);
  // A region takes precedence over a rectangle, and with neither the whole client area is meant.
  std::vector<RECT> area = r ? r->rects : rc ? std::vector<RECT>{*rc} : std::vector<RECT>{ClientRect(hwnd)};
  const bool all = flags & RDW_ALLCHILDREN;
  if (flags & RDW_INVALIDATE) AddUpdate(hwnd, area, flags & RDW_ERASE, all);
  // With no area given, null is passed so that the pending state is dropped outright, including
  // its erase request.
  if (flags & RDW_VALIDATE) Subtract(hwnd, (r || rc) ? &area : nullptr, all);
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
    if (all) UpdateTree(hwnd);
    else UpdateWindow(hwnd);
  }
  return TRUE;
}

int SetWindowRgn(HWND hwnd, HRGN rgn, BOOL redraw) {
  EnsureInstalled();
  if (!IsWindow(hwnd)) return 0;
  auto* r = platform::gdi::internal::LookupAs<platform::gdi::internal::Region>(
      rgn, platform::gdi::internal::Kind::kRegion);
  {
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mu);
    // Stores a copy of the rectangles, so the region object itself can be deleted below.
    if (r) t.window_rgns[hwnd] = r->rects;
    else t.window_rgns.erase(hwnd);
    t.region_count.store(t.window_rgns.size(), std::memory_order_release);
  }
  // The system owns a region once it is set.
  if (r) DeleteObject(rgn);
  // Must stay outside the locked block: it takes the same mutex again, which is not recursive.
  if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
  return 1;
}

int GetWindowRgn(HWND hwnd, HRGN rgn) {
  auto* r = platform::gdi::internal::LookupAs<platform::gdi::internal::Region>(
      rgn, platform::gdi::internal::Kind::kRegion);
  if (!r) return ERROR;
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mu);
  auto it = t.window_rgns.find(hwnd);
  if (it == t.window_rgns.end()) return ERROR;
  // Copies into the caller's region, so later changes to that region do not affect the window.
  r->rects = it->second;
  return r->rects.empty() ? NULLREGION : r->rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Moves and resizes the window if asked, then replaces its surface pixels with those of the source
// DC, including alpha. The pixels are copied and not blended with the old contents. Child windows
// are refused.
BOOL UpdateLayeredWindow(HWND hwnd, HDC, POINT* pos, SIZE* size, HDC src, POINT* src_pos, COLORREF,
                         BLENDFUNCTION* blend, DWORD flags) {
  EnsureInstalled();
  if (!IsWindow(hwnd) || (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) return FALSE;
  if (pos || size) {
    RECT r;
    GetWindowRect(hwnd, &r);
    // Done before the surface is fetched, so that the copy below uses the window's new size.
    SetWindowPos(hwnd, nullptr, pos ? pos->x : r.left, pos ? pos->y : r.top, size ? size->cx : r.right - r.left,
                 size ? size->cy : r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  namespace gi = platform::gdi::internal;
  gi::DC* sdc = gi::DcOf(src);
  // Without a source the call just moves or resizes, and the existing contents are kept.
  if (!src) {
    ValidateRect(hwnd, nullptr);
    return TRUE;
  }
  gi::Canvas from;
  gi::WindowSurface ws;
  if (!sdc || !gi::MakeCanvas(sdc, &from) || !gi::GetWindowSurface(hwnd, &ws)) return FALSE;
  cairo_surface_t* to = ws.surface;
  // Cairo must finish pending drawing on both surfaces before their memory is accessed directly.
  // The mark_dirty call after the loop tells it that the pixels changed.
  cairo_surface_flush(from.surface);
  cairo_surface_flush(to);
  auto* out = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(to));
  // Cairo gives the stride in bytes, and the loop indexes 32-bit pixels.
  const int out_stride = cairo_image_surface_get_stride(to) / 4;
  const int w = std::min<int>(ws.size.cx, cairo_image_surface_get_width(to));
  const int h = std::min<int>(ws.size.cy, cairo_image_surface_get_height(to));
  const POINT sp{(src_pos ? src_pos->x : 0) + from.offset.x, (src_pos ? src_pos->y : 0) + from.offset.y};
  const uint32_t ca = (blend && (flags & ULW_ALPHA)) ? blend->SourceConstantAlpha : 255;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int fx = sp.x + x, fy = sp.y + y;
      uint32_t p = 0;
      // Positions outside the source give transparent black, so a source smaller than the window
      // is padded and not read past its end.
      if (fx >= 0 && fy >= 0 && fx < from.width && fy < from.height) p = from.data[fy * from.stride + fx];
      if (flags & ULW_OPAQUE) p |= 0xFF000000u;
      if (ca != 255) {
        uint32_t q = 0;
        // Scales the colour channels together with alpha, which keeps the pixel premultiplied.
        // With a constant alpha of 128, 0x80400000 becomes 0x40200000.
        for (int shift = 0; shift < 32; shift += 8) q |= (((p >> shift) & 0xFF) * ca / 255) << shift;
        p = q;
      }
      out[y * out_stride + x] = p;
    }
  }
  cairo_surface_mark_dirty(to);
  // The copied pixels are the window's contents now, so a pending WM_PAINT must not draw over
  // them.
  ValidateRect(hwnd, nullptr);
  platform::display::Present(hwnd, RECT{0, 0, w, h});
  return TRUE;
}

bool platform::display::AnyWindowRegion() {
  // The acquire load pairs with the release stores made where regions are set, removed or dropped
  // with their window.
  return table().region_count.load(std::memory_order_acquire) != 0;
}

// A window without a region contains every point. Right and bottom edges are exclusive, so (20,5)
// is outside a rectangle ending at 20.
bool platform::display::InsideWindowRegion(HWND hwnd, POINT pt) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mu);
  auto it = t.window_rgns.find(hwnd);
  if (it == t.window_rgns.end()) return true;
  for (const RECT& r : it->second) {
    if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom) return true;
  }
  return false;
}
