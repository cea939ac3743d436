// Screens (QRVL_SCREENS headless, replaced by the X11 presenter), monitor lookup, system
// metrics and the work area.
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <mutex>
#include <sstream>

#include "platform/win32/user/user_state.h"

namespace platform::user {
namespace {

// Keeps one list of monitor rectangles for the process and answers the Win32 screen queries from
// it. The list is built on first use from QRVL_SCREENS or set through SetMonitors, and its first
// entry is the primary monitor. Lookups search it under g_monitor_mu and return positions as
// HMONITOR values, while enumeration, metrics and the work area read a copy from Monitors(). Both
// ways of filling the list leave at least one entry, which front() and the fallback to the first
// monitor rely on.
constexpr LONG kTaskbarHeight = 40;

std::mutex g_monitor_mu;
std::vector<MonitorDesc>* g_monitors = nullptr;  // guarded by g_monitor_mu

MonitorDesc Screen(LONG x, LONG y, LONG w, LONG h, bool primary) {
  MonitorDesc m;
  m.monitor = RECT{x, y, x + w, y + h};
  m.work = m.monitor;
  // The taskbar strip comes off the primary monitor alone: 1920x1080 at 0,0 gets a work area that
  // ends at 1040.
  if (primary) m.work.bottom -= kTaskbarHeight;
  return m;
}

// Accepts WxH or WxH@X,Y and tells them apart by sscanf's count: 2 is a size placed at 0,0, 4 a
// size with its origin. A half-written origin such as 800x600@5 gives 3, and text after a full
// origin fills tail and gives 5, so both are refused. The outputs are written on success alone.
bool ParseOne(const std::string& item, LONG* x, LONG* y, LONG* w, LONG* h) {
  long pw, ph, px = 0, py = 0;
  char tail = 0;
  int n = std::sscanf(item.c_str(), "%ldx%ld@%ld,%ld%c", &pw, &ph, &px, &py, &tail);
  if (n == 2 || n == 4) {
    if (pw <= 0 || ph <= 0 || pw > 100000 || ph > 100000 || px < -1000000 || px > 1000000 ||
        py < -1000000 || py > 1000000) {
      return false;
    }
    // 800x600@ also counts 2, because the literal @ adds nothing to the count.
    if (n == 2 && item.find('@') != std::string::npos) return false;
    *w = pw;
    *h = ph;
    *x = px;
    *y = py;
    return true;
  }
  return false;
}

// The caller must hold g_monitor_mu and drop the reference before releasing it, because
// SetMonitors deletes the vector. The environment is read at the first lookup, so a SetMonitors
// call before that means it is never read.
const std::vector<MonitorDesc>& MonitorsLocked() {
  if (!g_monitors) {
    const char* screen_layout = std::getenv("QRVL_SCREENS");
    g_monitors = new std::vector<MonitorDesc>(ParseScreens(screen_layout ? screen_layout : ""));
  }
  return *g_monitors;
}

// Position plus one, so that the first monitor is 1 and not null. After SetMonitors an old handle
// denotes whatever now stands at that position.
HMONITOR HandleOf(size_t index) { return reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(index + 1)); }

// Squared distance from p to the nearest pixel inside r, 0 when p is inside. The + 1 is there
// because right and bottom are outside: with right = 1920, x = 1920 is one pixel from column 1919.
long long Distance(const RECT& r, POINT p) {
  long long dx = p.x < r.left ? r.left - p.x : (p.x >= r.right ? p.x - r.right + 1 : 0);
  long long dy = p.y < r.top ? r.top - p.y : (p.y >= r.bottom ? p.y - r.bottom + 1 : 0);
  return dx * dx + dy * dy;
}

// Needs g_monitor_mu held, since it reads the list without locking. Flags other than the null and
// nearest values give the primary monitor.
HMONITOR Fallback(DWORD flags, POINT p) {
  if (flags == MONITOR_DEFAULTTONULL) return nullptr;
  if (flags == MONITOR_DEFAULTTONEAREST) {
    const auto& monitors = MonitorsLocked();
    size_t best = 0;
    long long best_distance = LLONG_MAX;
    for (size_t i = 0; i < monitors.size(); ++i) {
      long long d = Distance(monitors[i].monitor, p);
      if (d < best_distance) {
        best_distance = d;
        best = i;
      }
    }
    return HandleOf(best);
  }
  return HandleOf(0);
}

}  // namespace

std::vector<MonitorDesc> ParseScreens(const std::string& screen_layout) {
  std::vector<MonitorDesc> out;
  std::stringstream stream(screen_layout);
  std::string item;
  bool ok = !screen_layout.empty();
  // One bad item discards the whole layout, the good items before it included, and the 1920x1080
  // default takes its place. Empty items are skipped, so a trailing semicolon does not count as an
  // error.
  while (ok && std::getline(stream, item, ';')) {
    if (item.empty()) continue;
    LONG x, y, w, h;
    if (!ParseOne(item, &x, &y, &w, &h)) {
      ok = false;
      break;
    }
    out.push_back(Screen(x, y, w, h, out.empty()));
  }
  if (!ok || out.empty()) {
    out.clear();
    out.push_back(Screen(0, 0, 1920, 1080, true));
  }
  return out;
}

std::vector<MonitorDesc> Monitors() {
  std::lock_guard<std::mutex> lock(g_monitor_mu);
  return MonitorsLocked();
}

void SetMonitors(const std::vector<MonitorDesc>& monitors) {
  std::lock_guard<std::mutex> lock(g_monitor_mu);
  // An empty list is ignored, so that readers can go on using front().
  if (monitors.empty()) return;
  delete g_monitors;
  g_monitors = new std::vector<MonitorDesc>(monitors);
}

}  // namespace platform::user

using namespace platform::user;

HMONITOR WINAPI MonitorFromPoint(POINT point, DWORD flags) {
  std::lock_guard<std::mutex> lock(g_monitor_mu);
  const auto& monitors = MonitorsLocked();
  for (size_t i = 0; i < monitors.size(); ++i) {
    if (PtInRect(&monitors[i].monitor, point)) return HandleOf(i);
  }
  return Fallback(flags, point);
}

HMONITOR WINAPI MonitorFromRect(LPCRECT rect, DWORD flags) {
  if (!rect) return nullptr;
  std::lock_guard<std::mutex> lock(g_monitor_mu);
  const auto& monitors = MonitorsLocked();
  long long best_area = 0;
  size_t best = 0;
  for (size_t i = 0; i < monitors.size(); ++i) {
    RECT overlap;
    if (IntersectRect(&overlap, rect, &monitors[i].monitor)) {
      // Widened before multiplying: an overlap of 100000 x 100000 does not fit in 32 bits.
      long long area = static_cast<long long>(overlap.right - overlap.left) * (overlap.bottom - overlap.top);
      if (area > best_area) {
        best_area = area;
        best = i;
      }
    }
  }
  // An empty rectangle, or one that merely touches a monitor's edge, has no area in common with it
  // and is placed by its centre.
  if (best_area > 0) return HandleOf(best);
  POINT centre{rect->left + (rect->right - rect->left) / 2, rect->top + (rect->bottom - rect->top) / 2};
  return Fallback(flags, centre);
}

HMONITOR WINAPI MonitorFromWindow(HWND hwnd, DWORD flags) {
  RECT r;
  if (!GetWindowRect(hwnd, &r)) {
    // Without a rectangle there is no position to measure from, so the nearest flag gives the
    // primary monitor too.
    if (flags == MONITOR_DEFAULTTONULL) return nullptr;
    return HandleOf(0);
  }
  if (r.right <= r.left || r.bottom <= r.top) {
    // An empty window still sits somewhere: use its corner.
    return MonitorFromPoint(POINT{r.left, r.top}, flags);
  }
  return MonitorFromRect(&r, flags);
}

BOOL WINAPI GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info) {
  if (!info || info->cbSize < sizeof(MONITORINFO)) return FALSE;
  std::lock_guard<std::mutex> lock(g_monitor_mu);
  const auto& monitors = MonitorsLocked();
  size_t index = reinterpret_cast<uintptr_t>(monitor);
  // Position 0 is the null handle; one past the end can come from a handle taken before
  // SetMonitors installed a shorter list.
  if (index == 0 || index > monitors.size()) return FALSE;
  const MonitorDesc& m = monitors[index - 1];
  info->rcMonitor = m.monitor;
  info->rcWork = m.work;
  info->dwFlags = index == 1 ? MONITORINFOF_PRIMARY : 0;
  // cbSize tells which structure the caller passed, and the device name is written only when there
  // is room for it.
  if (info->cbSize >= sizeof(MONITORINFOEXW)) {
    auto* ex = reinterpret_cast<LPMONITORINFOEXW>(info);
    std::swprintf(ex->szDevice, CCHDEVICENAME, L"\\\\.\\DISPLAY%zu", index);
  }
  return TRUE;
}

BOOL WINAPI EnumDisplayMonitors(HDC, LPCRECT clip, MONITORENUMPROC proc, LPARAM data) {
  if (!proc) return FALSE;
  // The callback runs on a copy with the mutex released, so it may call the lookups above;
  // g_monitor_mu is not recursive.
  std::vector<MonitorDesc> monitors = platform::user::Monitors();
  for (size_t i = 0; i < monitors.size(); ++i) {
    RECT r = monitors[i].monitor;
    if (clip && !IntersectRect(&r, &r, clip)) continue;
    if (!proc(HandleOf(i), nullptr, &r, data)) break;
  }
  return TRUE;
}

BOOL WINAPI SystemParametersInfoW(UINT action, UINT, PVOID pv_param, UINT) {
  switch (action) {
    case SPI_GETWORKAREA: {
      if (!pv_param) return FALSE;
      *static_cast<RECT*>(pv_param) = platform::user::Monitors().front().work;
      return TRUE;
    }
    case SPI_GETWHEELSCROLLLINES:
      if (!pv_param) return FALSE;
      *static_cast<UINT*>(pv_param) = 3;
      return TRUE;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
}

int WINAPI GetSystemMetrics(int index) {
  std::vector<MonitorDesc> monitors = platform::user::Monitors();
  const RECT& primary = monitors.front().monitor;
  const RECT& work = monitors.front().work;
  // Grows to the bounding box of the monitors: 1920x1080 at 0,0 with 1280x1024 at -1280,0 starts
  // at x = -1280 and is 3200 wide.
  RECT virtual_screen = primary;
  for (const MonitorDesc& m : monitors) UnionRect(&virtual_screen, &virtual_screen, &m.monitor);
  switch (index) {
    case SM_CXSCREEN: return primary.right - primary.left;
    case SM_CYSCREEN: return primary.bottom - primary.top;
    case SM_CXFULLSCREEN: return work.right - work.left;
    // 23 is the caption height returned below for SM_CYCAPTION; the default screen gives 1040 - 23
    // = 1017.
    case SM_CYFULLSCREEN: return work.bottom - work.top - 23;
    case SM_CXMAXIMIZED: return work.right - work.left;
    case SM_CYMAXIMIZED: return work.bottom - work.top;
    case SM_XVIRTUALSCREEN: return virtual_screen.left;
    case SM_YVIRTUALSCREEN: return virtual_screen.top;
    case SM_CXVIRTUALSCREEN: return virtual_screen.right - virtual_screen.left;
    case SM_CYVIRTUALSCREEN: return virtual_screen.bottom - virtual_screen.top;
    case SM_CXMAXTRACK: return virtual_screen.right - virtual_screen.left + 12;
    case SM_CYMAXTRACK: return virtual_screen.bottom - virtual_screen.top + 12;
    case SM_CMONITORS: return static_cast<int>(monitors.size());
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 17;
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYMENU: return 20;
    case SM_CXSIZE: case SM_CYSIZE: return 22;
    case SM_CXMIN: return 136;
    case SM_CYMIN: return 39;
    case SM_CXMINTRACK: return 136;
    case SM_CYMINTRACK: return 39;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    default: return 0;
  }
}

UINT WINAPI GetDoubleClickTime() { return 500; }
