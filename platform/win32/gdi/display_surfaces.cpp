// The headless display: one cairo surface per top-level window, snapshots, PNG files and the
// hook a presenter uses to show surfaces.
#include <cairo.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <mutex>
#include <unordered_map>

#include <windows.h>

#include "platform/display.h"
#include "platform/log_sink.h"
#include "platform/win32/gdi/gdi_internal.h"
#include "platform/win32/gdi/window_paint_internal.h"

namespace platform::display {
namespace {

// Surfaces by top-level window. The map is guarded by the mutex; a surface is drawn into by its
// window's thread only.
struct Surfaces {
  std::mutex mu;
  std::unordered_map<HWND, cairo_surface_t*> by_window;
};

// Allocated once and never freed, so the map stays usable by windows destroyed late in process
// exit.
Surfaces& surfaces() {
  static Surfaces* s = new Surfaces;
  return *s;
}

std::atomic<PresentFn> g_presenter{nullptr};

// Finds or makes the surface of the window's root and reports where the window lies in it. A child
// draws into its root's surface: with the root at (100, 100) and the child at (110, 130), the
// origin is (10, 30). On failure `out` is left untouched.
bool Provide(HWND hwnd, gdi::internal::WindowSurface* out) {
  HWND root = GetAncestor(hwnd, GA_ROOT);
  if (!root) root = hwnd;
  RECT rr, wr;
  if (!GetWindowRect(root, &rr) || !GetWindowRect(hwnd, &wr)) return false;
  int w = rr.right - rr.left, h = rr.bottom - rr.top;
  // Multiplied in 64 bits so the area cannot overflow. The limit is on area, not on each side:
  // 20000 x 10000 passes this test.
  if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > 16384LL * 16384LL) return false;
  bool resized = false;
  {
    Surfaces& s = surfaces();
    std::lock_guard<std::mutex> lock(s.mu);
    // Refers to the map's own slot, null for a new root, so the assignment below updates the entry
    // in place.
    cairo_surface_t*& surface = s.by_window[root];
    if (!surface || cairo_image_surface_get_width(surface) != w ||
        cairo_image_surface_get_height(surface) != h) {
      cairo_surface_t* next = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
      if (cairo_surface_status(next) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(next);
        return false;
      }
      if (surface) {
        // Keep what is still valid so a resize does not flash; the window repaints anyway.
        cairo_t* cr = cairo_create(next);
        cairo_set_source_surface(cr, surface, 0, 0);
        // SOURCE replaces pixels, alpha included, instead of blending them; whatever the old
        // surface does not cover stays transparent.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        resized = true;
      }
      surface = next;
    }
    out->surface = surface;
  }
  // Called after the mutex is released, so anything it leads to can lock it again without
  // deadlock.
  if (resized) platform::user::paint::InvalidateTree(root);
  out->origin = {wr.left - rr.left, wr.top - rr.top};
  out->size = {wr.right - wr.left, wr.bottom - wr.top};
  return true;
}

// Copies the window's area of its top-level surface.
platform::image::Image Copy(HWND hwnd) {
  platform::image::Image img;
  HWND root = GetAncestor(hwnd, GA_ROOT);
  if (!root) root = hwnd;
  RECT rr, wr;
  if (!GetWindowRect(root, &rr) || !GetWindowRect(hwnd, &wr)) return img;
  Surfaces& s = surfaces();
  std::lock_guard<std::mutex> lock(s.mu);
  auto it = s.by_window.find(root);
  if (it == s.by_window.end()) return img;
  cairo_surface_t* surface = it->second;
  // Cairo may hold back drawing, so it must be flushed before the pixels are read directly.
  cairo_surface_flush(surface);
  int sw = cairo_image_surface_get_width(surface), sh = cairo_image_surface_get_height(surface);
  // Cairo gives the stride in bytes; the division turns it into pixels to match the pointer below,
  // so 400 bytes become 100.
  int stride = cairo_image_surface_get_stride(surface) / 4;
  const auto* data = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
  int x0 = wr.left - rr.left, y0 = wr.top - rr.top;
  img.width = wr.right - wr.left;
  img.height = wr.bottom - wr.top;
  if (img.width <= 0 || img.height <= 0) return platform::image::Image();
  img.pixels.assign(static_cast<size_t>(img.width) * img.height, 0);
  for (int y = 0; y < img.height; ++y) {
    int sy = y0 + y;
    // Rows and columns outside the surface keep the 0 assigned above, as when a child reaches past
    // its root's edge.
    if (sy < 0 || sy >= sh) continue;
    for (int x = 0; x < img.width; ++x) {
      int sx = x0 + x;
      if (sx >= 0 && sx < sw) img.pixels[static_cast<size_t>(y) * img.width + x] = data[sy * stride + sx];
    }
  }
  return img;
}

bool WritePng(const platform::image::Image& img, const std::string& path) {
  if (img.width <= 0 || img.height <= 0) return false;
  int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, img.width);
  std::vector<uint8_t> buf(static_cast<size_t>(stride) * img.height);
  for (int y = 0; y < img.height; ++y) {
    memcpy(&buf[static_cast<size_t>(y) * stride], &img.pixels[static_cast<size_t>(y) * img.width],
           static_cast<size_t>(img.width) * 4);
  }
  // Cairo does not copy the buffer, so `buf` must outlive this surface, which is destroyed before
  // the function returns.
  cairo_surface_t* s = cairo_image_surface_create_for_data(buf.data(), CAIRO_FORMAT_ARGB32, img.width,
                                                           img.height, stride);
  cairo_status_t st = cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
  if (st != CAIRO_STATUS_SUCCESS) {
    platform::Log(platform::LogLevel::kWarn, "display: cannot write " + path);
    return false;
  }
  return true;
}

std::string SnapshotName(HWND hwnd) {
  wchar_t cls[64] = {0};
  GetClassNameW(hwnd, cls, 64);
  std::string name;
  for (const wchar_t* p = cls; *p; ++p) {
    wchar_t c = *p;
    // ASCII letters, digits, _ and - are kept and the rest become _, so a slash in a class name
    // cannot add a folder: "My/List" gives "My_List-1.png" if it is the first snapshot.
    name += (c < 128 && (iswalnum(static_cast<wint_t>(c)) || c == L'_' || c == L'-')) ? static_cast<char>(c) : '_';
  }
  static std::atomic<int> seq{0};
  return (name.empty() ? "window" : name) + "-" + std::to_string(++seq) + ".png";
}

}  // namespace

// Locks twice because Copy takes the same mutex, which is not recursive. The first lookup returns
// early for windows that own no surface, such as children; the snapshot is then taken unlocked
// while the entry is still in the map, and only after that is the entry removed.
void OnWindowDestroyed(HWND hwnd) {
  cairo_surface_t* surface = nullptr;
  {
    Surfaces& s = surfaces();
    std::lock_guard<std::mutex> lock(s.mu);
    auto it = s.by_window.find(hwnd);
    if (it == s.by_window.end()) return;
  }
  if (const char* dir = getenv("QRVL_SNAPSHOT_DIR")) {
    if (*dir) WritePng(Copy(hwnd), std::string(dir) + "/" + SnapshotName(hwnd));
  }
  {
    Surfaces& s = surfaces();
    std::lock_guard<std::mutex> lock(s.mu);
    // Looked up again because the map may have changed while it was unlocked, which makes the
    // earlier iterator unusable.
    auto it = s.by_window.find(hwnd);
    if (it == s.by_window.end()) return;
    surface = it->second;
    s.by_window.erase(it);
  }
  cairo_surface_destroy(surface);
}

void InstallSurfaceProvider() { gdi::internal::SetWindowSurfaceProvider(&Provide); }

// Passes the presenter the root window and the rectangle in the root's client coordinates. Only
// the top-left corner is mapped and the size is carried over: (5, 5, 25, 15) whose corner maps to
// (15, 35) becomes (15, 35, 35, 45). Empty rectangles are dropped.
void Present(HWND hwnd, const RECT& client_rect) {
  PresentFn fn = g_presenter.load();
  if (!fn) return;
  HWND root = GetAncestor(hwnd, GA_ROOT);
  if (!root) root = hwnd;
  POINT p{client_rect.left, client_rect.top};
  MapWindowPoints(hwnd, root, &p, 1);
  RECT r{p.x, p.y, p.x + (client_rect.right - client_rect.left), p.y + (client_rect.bottom - client_rect.top)};
  if (r.right > r.left && r.bottom > r.top) fn(root, r);
}

bool SavePng(HWND hwnd, const std::string& path) {
  platform::user::paint::EnsureInstalled();
  return WritePng(Copy(hwnd), path);
}

platform::image::Image Snapshot(HWND hwnd) {
  platform::user::paint::EnsureInstalled();
  return Copy(hwnd);
}

void SetPresenter(PresentFn fn) { g_presenter.store(fn); }
bool HasPresenter() { return g_presenter.load() != nullptr; }

// Runs `fn` on the surface with the mutex held, so the surface cannot be replaced or destroyed
// meanwhile. `fn` must not call Snapshot or anything else that takes this mutex, or it deadlocks,
// and must not keep the bare pointer afterwards, since a resize or the window's destruction frees
// the surface.
bool WithSurface(HWND top_level, void (*fn)(void*, void*), void* ctx) {
  Surfaces& s = surfaces();
  std::lock_guard<std::mutex> lock(s.mu);
  auto it = s.by_window.find(top_level);
  if (it == s.by_window.end()) return false;
  cairo_surface_flush(it->second);
  fn(it->second, ctx);
  return true;
}

}  // namespace platform::display
