// X child windows for the native child windows (platform/native_child.h): one per registered
// window shown inside a presented top-level window, at the window's place, with the other
// program's embedded window (an XEmbed plug) kept mapped and filling it.
#include <windows.h>

#include <cstring>
#include <vector>

#include <X11/Xlib.h>

#include "platform/native_child.h"
#include "platform/x11/presenter_impl.h"

namespace platform::x11 {

void Presenter::Impl::SyncSockets() {
  std::vector<HWND> registered = platform::native_child::Registered();
  std::vector<HWND> gone;
  for (auto& [hwnd, s] : sockets) {
    bool still = false;
    for (HWND h : registered) still = still || h == hwnd;
    if (!still || !IsWindow(hwnd) || !wins.count(s.root)) gone.push_back(hwnd);
  }
  for (HWND h : gone) DropSocket(h, true);
  for (HWND hwnd : registered) {
    HWND root = GetAncestor(hwnd, GA_ROOT);
    auto top = wins.find(root);
    if (top == wins.end()) continue;  // its top-level window is not on the screen (yet)
    RECT wr{}, rr{};
    GetWindowRect(hwnd, &wr);
    GetWindowRect(root, &rr);
    RECT rel{wr.left - rr.left, wr.top - rr.top, wr.right - rr.left, wr.bottom - rr.top};
    const bool shown = IsWindowVisible(hwnd) && rel.right > rel.left && rel.bottom > rel.top;
    auto it = sockets.find(hwnd);
    if (it == sockets.end()) {
      if (!shown) continue;
      XSetWindowAttributes attrs{};
      attrs.event_mask = SubstructureNotifyMask;
      attrs.background_pixmap = None;
      Socket s;
      s.root = root;
      s.rect = rel;
      s.xwin = XCreateWindow(dpy, top->second.xwin, rel.left, rel.top, static_cast<unsigned>(rel.right - rel.left),
                             static_cast<unsigned>(rel.bottom - rel.top), 0, CopyFromParent, InputOutput,
                             CopyFromParent, CWEventMask | CWBackPixmap, &attrs);
      XMapWindow(dpy, s.xwin);
      XFlush(dpy);
      sockets[hwnd] = s;
      by_socket[s.xwin] = hwnd;
      platform::native_child::Publish(hwnd, s.xwin);
      continue;
    }
    Socket& s = it->second;
    if (!shown) {
      if (s.mapped) XUnmapWindow(dpy, s.xwin);
      s.mapped = false;
      continue;
    }
    if (!s.mapped) XMapWindow(dpy, s.xwin);
    s.mapped = true;
    if (memcmp(&s.rect, &rel, sizeof rel) != 0) {
      s.rect = rel;
      XMoveResizeWindow(dpy, s.xwin, rel.left, rel.top, static_cast<unsigned>(rel.right - rel.left),
                        static_cast<unsigned>(rel.bottom - rel.top));
      FitPlugs(s);
    }
  }
}

void Presenter::Impl::FitPlugs(const Socket& s) {
  ::Window root_ret = 0, parent_ret = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  x11_detail::Trapped(dpy, [&] {
    if (!XQueryTree(dpy, s.xwin, &root_ret, &parent_ret, &children, &count)) count = 0;
    for (unsigned i = 0; i < count; ++i) FitPlug(s, children[i]);
  });
  if (children) XFree(children);
}

void Presenter::Impl::FitPlug(const Socket& s, ::Window plug) {
  // The embedder places and maps the plug; the plug only asks (XEmbed).
  XMoveResizeWindow(dpy, plug, 0, 0, static_cast<unsigned>(s.rect.right - s.rect.left),
                    static_cast<unsigned>(s.rect.bottom - s.rect.top));
  XMapWindow(dpy, plug);
}

bool Presenter::Impl::HandleSocket(XEvent& ev) {
  auto it = by_socket.find(ev.xany.window);
  if (it == by_socket.end()) return false;
  auto s = sockets.find(it->second);
  if (s == sockets.end()) return true;
  const Socket& socket = s->second;
  const int w = socket.rect.right - socket.rect.left, h = socket.rect.bottom - socket.rect.top;
  switch (ev.type) {
    case CreateNotify:
      x11_detail::Trapped(dpy, [&] { FitPlug(socket, ev.xcreatewindow.window); });
      break;
    case ReparentNotify:
      if (ev.xreparent.parent == socket.xwin)
        x11_detail::Trapped(dpy, [&] { FitPlug(socket, ev.xreparent.window); });
      break;
    case ConfigureNotify:
      // A plug that sized itself (to its natural size, say) is put back to the socket's size.
      if (ev.xconfigure.window != socket.xwin &&
          (ev.xconfigure.x || ev.xconfigure.y || ev.xconfigure.width != w || ev.xconfigure.height != h))
        x11_detail::Trapped(dpy, [&] { FitPlug(socket, ev.xconfigure.window); });
      break;
    default:
      break;
  }
  return true;
}

void Presenter::Impl::DropSocket(HWND hwnd, bool destroy_x) {
  auto it = sockets.find(hwnd);
  if (it == sockets.end()) return;
  by_socket.erase(it->second.xwin);
  if (destroy_x) XDestroyWindow(dpy, it->second.xwin);
  sockets.erase(it);
  platform::native_child::Publish(hwnd, 0);
}

void Presenter::Impl::DropSocketsOf(HWND root) {
  std::vector<HWND> of;
  for (auto& [hwnd, s] : sockets)
    if (s.root == root) of.push_back(hwnd);
  // The top-level X window takes its children with it.
  for (HWND h : of) DropSocket(h, false);
}

}  // namespace platform::x11
