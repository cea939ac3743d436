// The presenter's state, shared by its files (presenter.cpp: windows, input, clipboard;
// screen_monitors.cpp: monitors; tray_dock.cpp: tray icons). Only the presenter thread uses it.
#pragma once

#include <windows.h>

#include <string>
#include <unordered_map>
#include <vector>

// Xlib after <windows.h>: its macros (Status, Bool, None, True, False) would clash otherwise.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>

#include "platform/tray.h"
#include "platform/x11/presenter.h"

namespace platform::x11 {

struct Presenter::Impl {
  // The foreground requests the last Sync saw (platform::display::ForegroundRequests).
  uint64_t foreground_requests = 0;
  // The program's X windows as the last Sync stacked them, top first.
  std::vector<::Window> stack;
  struct Win {
    ::Window xwin = 0;
    RECT rect{};
    cairo_surface_t* xsurf = nullptr;
    Colormap colormap = 0;  // own colormap of a 32-bit window
    XIC ic = nullptr;       // input context (root-window style), when an input method is open
    bool flashing = false;  // _NET_WM_STATE_DEMANDS_ATTENTION asked for
    int shape = -1;         // the pointer shape defined on xwin, -1 before the first
  };
  // One notification-area icon docked in the desktop's tray.
  struct TrayWin {
    ::Window xwin = 0;
    HWND hwnd = nullptr;
    UINT id = 0;
    HICON icon = nullptr;
    std::wstring tip;
    Colormap colormap = 0;
    bool argb = false;
    Visual* visual = nullptr;
    bool pressed = false;  // a left press that a second one may make a double click
    Time last_press = 0;
    int balloons = 0;       // the icon's balloon requests already shown
    long balloon_id = 0;    // the balloon on show, or 0
  };
  Display* dpy = nullptr;
  int screen = 0;
  Atom wm_protocols = 0, wm_delete = 0, motif_hints = 0;
  Atom clipboard = 0, utf8_string = 0, targets = 0, transfer = 0;
  ::Window selection_window = 0;   // owns CLIPBOARD for the program
  std::wstring clip_text;          // what the in-process clipboard held at the last sync
  bool own_clipboard = false;
  HWND pump_window = nullptr;  // message-only window whose timer pumps X
  XIM im = nullptr;            // the input method, or null (then keys use XLookupString)
  Presenter* owner = nullptr;
  ::Window last_foreign_owner = 0;
  // XFixes' first event number, or -1 without the extension (then every pump asks the server
  // who owns CLIPBOARD); with it the server tells of each new owner.
  int xfixes_event = -1;
  bool owner_asked = false;  // the owner at start was asked for once
  DWORD thread = 0;
  std::unordered_map<HWND, Win> wins;
  std::unordered_map<::Window, HWND> by_x;
  // Monitors.
  int randr_event = -1;  // Xrandr's first event number, or -1 without the extension
  Atom net_workarea = 0, net_current_desktop = 0;
  std::vector<platform::user::MonitorDesc> saved_monitors;  // put back by Stop()
  // Flashing.
  Atom net_wm_state = 0, demands_attention = 0;
  // Tray.
  Atom tray_selection = 0, tray_opcode = 0, tray_visual = 0, tray_message_data = 0, manager = 0, xembed_info = 0;
  long balloon_serial = 0;
  ::Window tray_manager = 0;
  uint64_t tray_generation = ~uint64_t{0};
  std::vector<TrayWin> tray;
  // X child windows of the native child windows (native_sockets.cpp).
  struct Socket {
    ::Window xwin = 0;
    HWND root = nullptr;  // the top-level window whose X window holds it
    RECT rect{};          // in the top-level window's coordinates
    bool mapped = true;
  };
  std::unordered_map<HWND, Socket> sockets;
  std::unordered_map<::Window, HWND> by_socket;
  void SyncSockets();
  void FitPlugs(const Socket& s);
  void FitPlug(const Socket& s, ::Window plug);
  bool HandleSocket(XEvent& ev);
  void DropSocket(HWND hwnd, bool destroy_x);
  void DropSocketsOf(HWND root);

  // Cursors: one X font cursor per shape, made on first use and named for XFixes readers.
  std::unordered_map<int, Cursor> x_cursors;

  // Shows `cursor` on the X window of the top-level window under the pointer.
  void ApplyCursor(HCURSOR cursor);
  void FreeCursors();

  void ReadMonitors();
  void SyncFlash(HWND hwnd, Win& win);
  void FindTrayManager();
  void SyncTray(bool force);
  void DockIcon(TrayWin& t);
  void PaintIcon(const TrayWin& t);
  void SetTrayTip(const TrayWin& t);
  void ShowBalloon(TrayWin& t, const platform::tray::Icon& icon);
  void CancelBalloon(TrayWin& t);
  bool HandleTray(XEvent& ev);

  void Present(HWND hwnd, const RECT& dirty);
  void Create(HWND hwnd, const RECT& r);
  void Destroy(HWND hwnd);
  void Handle(XEvent& ev);
  void SyncClipboard();
  // A new owner of CLIPBOARD other than the program is asked for its text.
  void TakeForeignOwner(::Window owner);
  void ServeSelection(const XSelectionRequestEvent& req);
  void TakeSelection(const XSelectionEvent& ev);
};

namespace x11_detail {

inline int g_x_errors = 0;
inline int CountingErrorHandler(Display*, XErrorEvent*) {
  ++g_x_errors;
  return 0;
}

// Runs `f` with X errors counted instead of ending the process (another client's window, such
// as the tray manager, may vanish at any moment); true when none occurred.
template <typename F>
bool Trapped(Display* dpy, F f) {
  XSync(dpy, False);
  g_x_errors = 0;
  XErrorHandler old = XSetErrorHandler(CountingErrorHandler);
  f();
  XSync(dpy, False);
  XSetErrorHandler(old);
  return g_x_errors == 0;
}

// The first 32-bit items of a window property, or empty.
std::vector<long> LongsOf(Display* dpy, ::Window w, Atom property, Atom type, long max);

}  // namespace x11_detail
}  // namespace platform::x11
