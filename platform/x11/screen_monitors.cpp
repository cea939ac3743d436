// Monitors under X11: Xrandr's outputs and the desktop's work area replace the headless ones.
#include "platform/x11/presenter_impl.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

namespace platform::x11 {

using x11_detail::LongsOf;

// Monitors from Xrandr's active CRTCs (the primary output's first), else the whole screen; the
// primary's work area from _NET_WORKAREA of the current desktop when a desktop publishes one.
void Presenter::Impl::ReadMonitors() {
  ::Window root = RootWindow(dpy, screen);
  std::vector<platform::user::MonitorDesc> list;
  if (randr_event >= 0) {
    if (XRRScreenResources* res = XRRGetScreenResourcesCurrent(dpy, root)) {
      RROutput primary = XRRGetOutputPrimary(dpy, root);
      for (int i = 0; i < res->noutput; ++i) {
        XRROutputInfo* out = XRRGetOutputInfo(dpy, res, res->outputs[i]);
        if (!out) continue;
        XRRCrtcInfo* crtc = out->connection == RR_Connected && out->crtc ? XRRGetCrtcInfo(dpy, res, out->crtc) : nullptr;
        if (crtc && crtc->width && crtc->height) {
          RECT r{crtc->x, crtc->y, crtc->x + static_cast<int>(crtc->width), crtc->y + static_cast<int>(crtc->height)};
          bool mirrored = false;
          for (auto& m : list) mirrored = mirrored || EqualRect(&m.monitor, &r);
          if (!mirrored) {
            if (res->outputs[i] == primary) list.insert(list.begin(), {r, r});
            else list.push_back({r, r});
          }
        }
        if (crtc) XRRFreeCrtcInfo(crtc);
        XRRFreeOutputInfo(out);
      }
      XRRFreeScreenResources(res);
    }
  }
  if (list.empty()) {
    RECT r{0, 0, DisplayWidth(dpy, screen), DisplayHeight(dpy, screen)};
    list.push_back({r, r});
  }
  std::vector<long> desktop = LongsOf(dpy, root, net_current_desktop, XA_CARDINAL, 1);
  size_t d = desktop.empty() ? 0 : static_cast<size_t>(desktop[0]);
  std::vector<long> area = LongsOf(dpy, root, net_workarea, XA_CARDINAL, 4 * 64);
  if (area.size() >= 4 * (d + 1)) {
    const long* a = &area[4 * d];
    RECT work{static_cast<LONG>(a[0]), static_cast<LONG>(a[1]), static_cast<LONG>(a[0] + a[2]),
              static_cast<LONG>(a[1] + a[3])};
    RECT clipped;
    if (IntersectRect(&clipped, &list[0].monitor, &work)) list[0].work = clipped;
  }
  platform::user::SetMonitors(list);
}

}  // namespace platform::x11
