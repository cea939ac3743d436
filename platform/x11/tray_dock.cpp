// Tray icons under X11: each visible notification-area icon becomes a small window docked in
// the desktop's tray through XEmbed (the system-tray protocol), with its tip, balloons and
// clicks.
#include "platform/x11/presenter_impl.h"

#include <algorithm>
#include <cstring>

#include <X11/Xatom.h>

#include "platform/log_sink.h"
#include "platform/utf8.h"

namespace platform::x11 {

using x11_detail::LongsOf;
using x11_detail::Trapped;

namespace {

constexpr unsigned kTrayIconSize = 22;  // until the tray manager sizes the icon
constexpr long kDockRequest = 0;        // SYSTEM_TRAY_REQUEST_DOCK
constexpr long kBeginMessage = 1;       // SYSTEM_TRAY_BEGIN_MESSAGE
constexpr long kCancelMessage = 2;      // SYSTEM_TRAY_CANCEL_MESSAGE
constexpr unsigned long kXEmbedMapped = 1;

// A colour as a pixel of a TrueColor visual; on a 32-bit visual the bits outside the colour
// masks are alpha, and not opaque means fully transparent (premultiplied 0).
unsigned long PixelOf(const Visual* v, unsigned depth, unsigned r, unsigned g, unsigned b, bool opaque) {
  if (!opaque) return 0;
  auto channel = [](unsigned long mask, unsigned value) -> unsigned long {
    if (!mask) return 0;
    int shift = __builtin_ctzl(mask);
    int bits = __builtin_popcountl(mask);
    return (static_cast<unsigned long>(value) >> (8 - std::min(bits, 8))) << shift & mask;
  };
  unsigned long pixel = channel(v->red_mask, r) | channel(v->green_mask, g) | channel(v->blue_mask, b);
  if (depth == 32) pixel |= 0xFFFFFFFFul & ~(v->red_mask | v->green_mask | v->blue_mask);
  return pixel;
}

}  // namespace

// Follows the owner of _NET_SYSTEM_TRAY_S<screen>; icons docked with a previous manager are
// dropped (they would sit on the root window) and docked again with the new one.
void Presenter::Impl::FindTrayManager() {
  ::Window now = XGetSelectionOwner(dpy, tray_selection);
  if (now == tray_manager && now) return;
  for (TrayWin& t : tray) {
    Trapped(dpy, [&] { XDestroyWindow(dpy, t.xwin); });
    if (t.colormap) XFreeColormap(dpy, t.colormap);
  }
  tray.clear();
  tray_manager = 0;
  if (now && Trapped(dpy, [&] { XSelectInput(dpy, now, StructureNotifyMask); })) tray_manager = now;
  tray_generation = ~uint64_t{0};
}

void Presenter::Impl::DockIcon(TrayWin& t) {
  ::Window root = RootWindow(dpy, screen);
  Visual* visual = DefaultVisual(dpy, screen);
  int depth = DefaultDepth(dpy, screen);
  XSetWindowAttributes attrs{};
  attrs.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
  attrs.border_pixel = 0;
  unsigned long mask = CWEventMask | CWBackPixel | CWBorderPixel;
  // The tray's own visual (often 32-bit) lets the empty icon of a blink step be see-through.
  std::vector<long> vid;
  Trapped(dpy, [&] { vid = LongsOf(dpy, tray_manager, tray_visual, XA_VISUALID, 1); });
  if (!vid.empty()) {
    XVisualInfo want{};
    want.visualid = static_cast<VisualID>(vid[0]);
    int n = 0;
    if (XVisualInfo* vi = XGetVisualInfo(dpy, VisualIDMask, &want, &n)) {
      if (n > 0) {
        visual = vi->visual;
        depth = vi->depth;
        t.argb = depth == 32;
        attrs.colormap = t.colormap = XCreateColormap(dpy, root, visual, AllocNone);
        mask |= CWColormap;
      }
      XFree(vi);
    }
  }
  t.visual = visual;
  attrs.background_pixel = PixelOf(visual, static_cast<unsigned>(depth), 0x40, 0x40, 0x40, !t.argb);
  t.xwin = XCreateWindow(dpy, root, 0, 0, kTrayIconSize, kTrayIconSize, 0, depth, InputOutput, visual, mask, &attrs);
  unsigned long info[2] = {0 /* XEmbed version */, kXEmbedMapped};
  XChangeProperty(dpy, t.xwin, xembed_info, xembed_info, 32, PropModeReplace, reinterpret_cast<unsigned char*>(info), 2);
  SetTrayTip(t);
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = tray_manager;
  ev.xclient.message_type = tray_opcode;
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = CurrentTime;
  ev.xclient.data.l[1] = kDockRequest;
  ev.xclient.data.l[2] = static_cast<long>(t.xwin);
  if (!Trapped(dpy, [&] { XSendEvent(dpy, tray_manager, False, NoEventMask, &ev); }))
    platform::Log(platform::LogLevel::kWarn, "x11: the tray manager went away while docking an icon");
}

void Presenter::Impl::SetTrayTip(const TrayWin& t) {
  std::string utf8 = platform::kernel_text::ToUtf8(t.tip);
  XChangeProperty(dpy, t.xwin, XInternAtom(dpy, "_NET_WM_NAME", False), utf8_string, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
}

// The balloon (NIF_INFO) as a tray message: the title over the text, shown 10 to 30 seconds.
void Presenter::Impl::ShowBalloon(TrayWin& t, const platform::tray::Icon& icon) {
  std::wstring text = icon.info_title.empty() ? icon.info : icon.info_title + L"\n" + icon.info;
  std::string utf8 = platform::kernel_text::ToUtf8(text);
  t.balloon_id = ++balloon_serial;
  UINT timeout = std::min<UINT>(std::max<UINT>(icon.info_timeout, 10000), 30000);
  XEvent begin{};
  begin.xclient.type = ClientMessage;
  begin.xclient.window = t.xwin;
  begin.xclient.message_type = tray_opcode;
  begin.xclient.format = 32;
  begin.xclient.data.l[0] = CurrentTime;
  begin.xclient.data.l[1] = kBeginMessage;
  begin.xclient.data.l[2] = static_cast<long>(timeout);
  begin.xclient.data.l[3] = static_cast<long>(utf8.size());
  begin.xclient.data.l[4] = t.balloon_id;
  Trapped(dpy, [&] {
    XSendEvent(dpy, tray_manager, False, NoEventMask, &begin);
    for (size_t at = 0; at < utf8.size(); at += 20) {
      XEvent part{};
      part.xclient.type = ClientMessage;
      part.xclient.window = t.xwin;
      part.xclient.message_type = tray_message_data;
      part.xclient.format = 8;
      memcpy(part.xclient.data.b, utf8.data() + at, std::min<size_t>(20, utf8.size() - at));
      XSendEvent(dpy, tray_manager, False, NoEventMask, &part);
    }
  });
}

void Presenter::Impl::CancelBalloon(TrayWin& t) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = t.xwin;
  ev.xclient.message_type = tray_opcode;
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = CurrentTime;
  ev.xclient.data.l[1] = kCancelMessage;
  ev.xclient.data.l[2] = t.balloon_id;
  t.balloon_id = 0;
  Trapped(dpy, [&] { XSendEvent(dpy, tray_manager, False, NoEventMask, &ev); });
}

// Icons carry no pixels in this layer, so a plain round mark stands for the program's icon; no
// icon (a blink step) leaves the slot empty.
void Presenter::Impl::PaintIcon(const TrayWin& t) {
  ::Window root_ret;
  int x, y;
  unsigned w, h, border, depth;
  if (!XGetGeometry(dpy, t.xwin, &root_ret, &x, &y, &w, &h, &border, &depth)) return;
  GC gc = XCreateGC(dpy, t.xwin, 0, nullptr);
  XSetForeground(dpy, gc, PixelOf(t.visual, depth, 0x40, 0x40, 0x40, !t.argb));
  XFillRectangle(dpy, t.xwin, gc, 0, 0, w, h);
  if (t.icon) {
    unsigned d = std::min(w, h) * 4 / 5;
    XSetForeground(dpy, gc, PixelOf(t.visual, depth, 0xCC, 0x1F, 0x24, true));
    XFillArc(dpy, t.xwin, gc, static_cast<int>((w - d) / 2), static_cast<int>((h - d) / 2), d, d, 0, 360 * 64);
  }
  XFreeGC(dpy, gc);
  XFlush(dpy);
}

// Mirrors the visible tray icons when the table changed (or `force`), while a manager exists.
void Presenter::Impl::SyncTray(bool force) {
  uint64_t generation = platform::tray::Generation();
  if (!force && generation == tray_generation) return;
  tray_generation = generation;
  std::vector<platform::tray::Icon> want;
  if (tray_manager) {
    for (const platform::tray::Icon& icon : platform::tray::Icons()) {
      if (!icon.hidden() && IsWindow(icon.hwnd)) want.push_back(icon);
    }
  }
  auto wanted = [&](const TrayWin& t) {
    for (const auto& icon : want) {
      if (icon.hwnd == t.hwnd && icon.id == t.id) return true;
    }
    return false;
  };
  for (auto it = tray.begin(); it != tray.end();) {
    if (wanted(*it)) {
      ++it;
      continue;
    }
    Trapped(dpy, [&] { XDestroyWindow(dpy, it->xwin); });
    if (it->colormap) XFreeColormap(dpy, it->colormap);
    it = tray.erase(it);
  }
  for (const auto& icon : want) {
    TrayWin* t = nullptr;
    for (TrayWin& have : tray) {
      if (have.hwnd == icon.hwnd && have.id == icon.id) t = &have;
    }
    if (!t) {
      TrayWin fresh;
      fresh.hwnd = icon.hwnd;
      fresh.id = icon.id;
      fresh.icon = icon.icon;
      fresh.tip = icon.tip;
      DockIcon(fresh);
      tray.push_back(fresh);
      t = &tray.back();
    } else {
      if (t->icon != icon.icon) {
        t->icon = icon.icon;
        PaintIcon(*t);
      }
      if (t->tip != icon.tip) {
        t->tip = icon.tip;
        SetTrayTip(*t);
      }
    }
    // A balloon still set when the icon docks is shown too.
    if (icon.info.empty()) {
      if (t->balloon_id) CancelBalloon(*t);
    } else if (t->balloons != icon.balloons) {
      ShowBalloon(*t, icon);
    }
    t->balloons = icon.balloons;
  }
  XFlush(dpy);
}

// Tray manager arrivals and departures, and the icons' own exposures and clicks.
bool Presenter::Impl::HandleTray(XEvent& ev) {
  if ((ev.type == ClientMessage && ev.xclient.window == RootWindow(dpy, screen) && ev.xclient.message_type == manager &&
       static_cast<Atom>(ev.xclient.data.l[1]) == tray_selection) ||
      (ev.type == DestroyNotify && tray_manager && ev.xdestroywindow.window == tray_manager)) {
    FindTrayManager();
    SyncTray(true);
    return true;
  }
  for (auto it = tray.begin(); it != tray.end(); ++it) {
    TrayWin& t = *it;
    if (t.xwin != ev.xany.window) continue;
    switch (ev.type) {
      case Expose:
        if (ev.xexpose.count == 0) PaintIcon(t);
        break;
      case DestroyNotify:  // destroyed by the manager: not docked again until the icon changes
        if (t.colormap) XFreeColormap(dpy, t.colormap);
        tray.erase(it);
        break;
      case ButtonPress:
      case ButtonRelease: {
        bool down = ev.type == ButtonPress;
        UINT msg = 0;
        switch (ev.xbutton.button) {
          case 1:
            msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            if (down) {
              if (t.pressed && ev.xbutton.time - t.last_press <= GetDoubleClickTime()) {
                msg = WM_LBUTTONDBLCLK;
                t.pressed = false;
              } else {
                t.pressed = true;
                t.last_press = ev.xbutton.time;
              }
            }
            break;
          case 2: msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
          case 3: msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
          default: break;
        }
        if (msg) {
          // The program opens its tray menu at the cursor.
          SetCursorPos(ev.xbutton.x_root, ev.xbutton.y_root);
          platform::tray::ClickTray(t.hwnd, t.id, msg);
        }
        break;
      }
      default: break;
    }
    return true;
  }
  return false;
}

}  // namespace platform::x11
