// X11 presenter: X windows for visible top-level windows, surface copies through cairo-xlib and
// X input through the input router.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

// Xlib after <windows.h>: its macros (Status, Bool, None, True, False) would clash otherwise.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>
#include <cairo-xlib.h>

#include "platform/utf8.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/log_sink.h"
#include "platform/x11/presenter.h"
#include "platform/x11/presenter_impl.h"

namespace platform::x11 {

namespace {
// Present loads this after flushing a copy. The relaxed order publishes the function pointer
// alone, so data another thread prepares for the hook needs its own synchronization. Null means no
// hook.
std::atomic<void (*)()> g_presented_hook{nullptr};
}  // namespace

void SetPresentedHook(void (*hook)()) { g_presented_hook.store(hook, std::memory_order_relaxed); }

// True needs a non-empty DISPLAY and a QRVL_HEADLESS that is not exactly "1"; unset, empty or "0"
// all leave presenting on.
bool ShouldPresent() {
  const char* display = getenv("DISPLAY");
  const char* headless = getenv("QRVL_HEADLESS");
  return display && *display && !(headless && strcmp(headless, "1") == 0);
}

namespace {

// Start stores this before installing the hooks that read it, and Stop clears it after removing
// them. The hooks also compare thread ids, because the X connection and the window maps are used
// here without a lock.
std::atomic<Presenter::Impl*> g_active{nullptr};  // read by any painting thread

// A paint from another thread returns without copying and without queuing anything, since
// Impl::Present works on state that belongs to the presenter thread.
void PresentHook(HWND top_level, const RECT& dirty) {
  Presenter::Impl* impl = g_active;
  if (impl && GetCurrentThreadId() == impl->thread) impl->Present(top_level, dirty);
}

// The program changed the cursor; only the presenter thread's pointer is on X.
void CursorHook(HCURSOR cursor) {
  Presenter::Impl* impl = g_active;
  if (impl && GetCurrentThreadId() == impl->thread) impl->ApplyCursor(cursor);
}

// The result becomes override_redirect in Create, which keeps the window manager away from the
// window. A WS_POPUP without an owner still counts as a normal window unless one of the two
// extended styles is set. Create asks once, so a later style change does not reach an existing X
// window.
bool IsPopup(HWND hwnd) {
  LONG style = GetWindowLongW(hwnd, GWL_STYLE);
  LONG ex = GetWindowLongW(hwnd, GWL_EXSTYLE);
  return ((style & WS_POPUP) && GetWindow(hwnd, GW_OWNER)) || (ex & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST));
}

// Virtual keys carry no case, so XK_a and XK_A both give 'A'. 0 means no mapping: the hot key path
// then drops the event, while the normal key path sends VK_PACKET if the key produced text.
UINT VkOf(KeySym ks) {
  if (ks >= XK_a && ks <= XK_z) return static_cast<UINT>('A' + (ks - XK_a));
  if (ks >= XK_A && ks <= XK_Z) return static_cast<UINT>('A' + (ks - XK_A));
  if (ks >= XK_0 && ks <= XK_9) return static_cast<UINT>('0' + (ks - XK_0));
  if (ks >= XK_F1 && ks <= XK_F12) return static_cast<UINT>(VK_F1 + (ks - XK_F1));
  if (ks >= XK_KP_0 && ks <= XK_KP_9) return static_cast<UINT>(VK_NUMPAD0 + (ks - XK_KP_0));
  switch (ks) {
    case XK_Return: case XK_KP_Enter: return VK_RETURN;
    case XK_Escape: return VK_ESCAPE;
    // X keyboards commonly report Shift+Tab as XK_ISO_Left_Tab, so without that case backward
    // tabbing would have no key code.
    case XK_Tab: case XK_ISO_Left_Tab: return VK_TAB;
    case XK_BackSpace: return VK_BACK;
    case XK_Delete: return VK_DELETE;
    case XK_Insert: return VK_INSERT;
    case XK_Home: return VK_HOME;
    case XK_End: return VK_END;
    case XK_Prior: return VK_PRIOR;
    case XK_Next: return VK_NEXT;
    case XK_Left: return VK_LEFT;
    case XK_Right: return VK_RIGHT;
    case XK_Up: return VK_UP;
    case XK_Down: return VK_DOWN;
    case XK_space: return VK_SPACE;
    case XK_Shift_L: case XK_Shift_R: return VK_SHIFT;
    case XK_Control_L: case XK_Control_R: return VK_CONTROL;
    case XK_Alt_L: case XK_Alt_R: case XK_Meta_L: case XK_Meta_R: return VK_MENU;
    case XK_minus: return VK_OEM_MINUS;
    case XK_equal: return VK_OEM_PLUS;
    case XK_comma: return VK_OEM_COMMA;
    case XK_period: return VK_OEM_PERIOD;
    default: return 0;
  }
}

// Letters map to the lower-case keysym, for example 'C' to XK_a + 2 = XK_c, because Shift travels
// separately in the modifier mask. The table is smaller than the one in VkOf; NoSymbol tells
// GrabHotKey that there is nothing to grab.
KeySym KeysymOf(UINT vk) {
  if (vk >= 'A' && vk <= 'Z') return XK_a + (vk - 'A');
  if (vk >= '0' && vk <= '9') return XK_0 + (vk - '0');
  if (vk >= VK_F1 && vk < VK_F1 + 12) return XK_F1 + (vk - VK_F1);
  switch (vk) {
    case VK_SPACE: return XK_space;
    case VK_RETURN: return XK_Return;
    case VK_ESCAPE: return XK_Escape;
    case VK_TAB: return XK_Tab;
    case VK_HOME: return XK_Home;
    case VK_END: return XK_End;
    case VK_PRIOR: return XK_Prior;
    case VK_NEXT: return XK_Next;
    case VK_LEFT: return XK_Left;
    case VK_RIGHT: return XK_Right;
    case VK_UP: return XK_Up;
    case VK_DOWN: return XK_Down;
    default: return NoSymbol;
  }
}

// Alt is taken as Mod1 and Win as Mod4, the usual X assignment, without asking the server for its
// modifier mapping. ModsOf has to stay the exact inverse, or a hot key would be reported with
// other modifiers than it was registered with.
unsigned ModMask(UINT mods) {
  unsigned m = 0;
  if (mods & MOD_ALT) m |= Mod1Mask;
  if (mods & MOD_CONTROL) m |= ControlMask;
  if (mods & MOD_SHIFT) m |= ShiftMask;
  if (mods & MOD_WIN) m |= Mod4Mask;
  return m;
}

// Lock and Num Lock bits are dropped on purpose: a state of ControlMask | LockMask gives plain
// MOD_CONTROL, the value the hot key was registered with.
UINT ModsOf(unsigned state) {
  UINT m = 0;
  if (state & Mod1Mask) m |= MOD_ALT;
  if (state & ControlMask) m |= MOD_CONTROL;
  if (state & ShiftMask) m |= MOD_SHIFT;
  if (state & Mod4Mask) m |= MOD_WIN;
  return m;
}

// XGrabKey cannot report failure itself, as X errors arrive later through the error handler. This
// flag carries the BadAccess from the handler back to GrabHotKey, which must reset it before each
// attempt.
bool g_grab_failed = false;
int GrabErrorHandler(Display*, XErrorEvent* e) {
  if (e->error_code == BadAccess) g_grab_failed = true;
  return 0;
}

// Grabs a hot key on the root window (also with Caps Lock and Num Lock on); false when another
// client holds it.
bool GrabHotKey(UINT mods, UINT vk, bool grab) {
  Presenter::Impl* impl = g_active;
  if (!impl || GetCurrentThreadId() != impl->thread) return true;  // in-process only
  KeySym ks = KeysymOf(vk);
  // A keycode of 0 means that no key on this keyboard produces the keysym.
  KeyCode code = ks == NoSymbol ? 0 : XKeysymToKeycode(impl->dpy, ks);
  if (!code) return true;
  ::Window root = RootWindow(impl->dpy, impl->screen);
  // The server matches the modifier state of a grab exactly, so each hot key needs four grabs:
  // plain, with Caps Lock (LockMask), with Num Lock (Mod2Mask by convention) and with both.
  const unsigned extra[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
  // Errors of earlier requests are drained while the old handler is still installed; otherwise a
  // late BadAccess could be mistaken for a failed grab.
  XSync(impl->dpy, False);
  g_grab_failed = false;
  XErrorHandler old = XSetErrorHandler(GrabErrorHandler);
  for (unsigned e : extra) {
    if (grab) XGrabKey(impl->dpy, code, ModMask(mods) | e, root, True, GrabModeAsync, GrabModeAsync);
    else XUngrabKey(impl->dpy, code, ModMask(mods) | e, root);
  }
  // Waits until the server has processed the grabs. Without it the flag would be read too early
  // and the errors would go to the restored handler.
  XSync(impl->dpy, False);
  XSetErrorHandler(old);
  if (grab && g_grab_failed) {
    // Another client may hold just one of the four combinations, so all are released and a failed
    // call leaves no partial grab behind.
    for (unsigned e : extra) XUngrabKey(impl->dpy, code, ModMask(mods) | e, root);
    XFlush(impl->dpy);
    return false;
  }
  return true;
}

// Latin-1 text from XLookupString as wide characters (control characters are left to the
// US layout in TranslateMessage).
std::wstring TextOf(const char* buf, int n) {
  std::wstring out;
  for (int i = 0; i < n; ++i) {
    // Latin-1 bytes equal their Unicode code points, so 0xE9 becomes U+00E9 by a plain cast. The
    // step through unsigned char matters: as a negative char the byte would fail the >= 0x20 test.
    auto c = static_cast<unsigned char>(buf[i]);
    if (c >= 0x20 && c != 0x7F) out += static_cast<wchar_t>(c);
  }
  return out;
}

}  // namespace

namespace {

std::string ToUtf8(const std::wstring& w) { return platform::kernel_text::ToUtf8(w); }

std::wstring FromUtf8(const char* s, size_t len) {
  return platform::kernel_text::FromUtf8(std::string(s, len));
}

// The in-process clipboard's text; false when the clipboard is busy.
bool ReadClipboard(std::wstring* out) {
  // On failure *out keeps its old value; on success without Unicode text it is empty. Callers must
  // therefore check the result before using the text.
  if (!OpenClipboard(nullptr)) return false;
  out->clear();
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
    if (auto* p = static_cast<const wchar_t*>(GlobalLock(h))) {
      // The block size bounds the scan in case the text has no terminator. The size may also
      // exceed the text, so the scan stops at the first null as well.
      size_t max = GlobalSize(h) / sizeof(wchar_t);
      size_t n = 0;
      while (n < max && p[n]) ++n;
      out->assign(p, n);
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  return true;
}

bool WriteClipboard(const std::wstring& text) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  if (h) {
    auto* p = static_cast<wchar_t*>(GlobalLock(h));
    wmemcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(h);
    // After a successful SetClipboardData the system owns the block, so it may be freed here only
    // when the call failed.
    if (!SetClipboardData(CF_UNICODETEXT, h)) GlobalFree(h);
  }
  CloseClipboard();
  return true;
}

// Selections larger than this are not taken from other programs.
constexpr long kMaxSelectionLongs = 4 << 20;

}  // namespace

// New text in the program's clipboard makes it the CLIPBOARD owner; a new foreign owner is
// asked for its text as UTF8_STRING.
void Presenter::Impl::SyncClipboard() {
  std::wstring now;
  // clip_text is the last text known to both sides. TakeSelection updates it too, so text that
  // came from another program does not look new here and does not take the selection away from
  // that program.
  if (ReadClipboard(&now) && now != clip_text) {
    clip_text = now;
    if (!now.empty()) {
      XSetSelectionOwner(dpy, clipboard, selection_window, CurrentTime);
      // XSetSelectionOwner returns no verdict, so the owner is read back before own_clipboard lets
      // ServeSelection answer requests.
      own_clipboard = XGetSelectionOwner(dpy, clipboard) == selection_window;
    }
  }
  // Asking is a round trip to the server on every pump, a tenth of an idle program's time:
  // with XFixes only the owner at start is asked for, later owners arrive as events.
  if (xfixes_event >= 0 && owner_asked) return;
  owner_asked = true;
  TakeForeignOwner(XGetSelectionOwner(dpy, clipboard));
}

// Skips our own window, a selection without an owner and the owner that was asked last.
// XConvertSelection only sends the request; the text arrives later as a SelectionNotify event,
// which Handle passes to TakeSelection.
void Presenter::Impl::TakeForeignOwner(::Window owner) {
  if (owner != selection_window && owner != 0 && owner != last_foreign_owner) {
    last_foreign_owner = owner;
    own_clipboard = false;
    XConvertSelection(dpy, clipboard, utf8_string, transfer, selection_window, CurrentTime);
  }
}

// A reply is sent in every case, because the requestor waits for one. Its property stays None,
// meaning refused, unless one of the supported targets was written to the requestor's window
// first.
void Presenter::Impl::ServeSelection(const XSelectionRequestEvent& req) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = req.display;
  reply.requestor = req.requestor;
  reply.selection = req.selection;
  reply.target = req.target;
  reply.time = req.time;
  reply.property = None;
  // Old clients may pass no property; the convention is then to use the target atom as the
  // property name.
  Atom property = req.property == None ? req.target : req.property;
  if (req.selection == clipboard && own_clipboard) {
    if (req.target == targets) {
      // Format 32 data is handed to Xlib as an array of longs. Atom is an unsigned long, so the
      // list can be passed as it stands.
      Atom list[2] = {targets, utf8_string};
      XChangeProperty(dpy, req.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(list), 2);
      reply.property = property;
    } else if (req.target == utf8_string) {
      std::string utf8 = ToUtf8(clip_text);
      XChangeProperty(dpy, req.requestor, property, utf8_string, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
      reply.property = property;
    }
  }
  // With an event mask of 0 the server delivers the event to the client that created the requestor
  // window, whatever events that client selected.
  XSendEvent(dpy, req.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
  XFlush(dpy);
}

void Presenter::Impl::TakeSelection(const XSelectionEvent& ev) {
  // None means that the owner could not or would not convert its selection to UTF-8; the program's
  // clipboard then stays as it is.
  if (ev.property == None) return;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  // The length argument counts 32-bit units, so 4 << 20 of them are 16 MiB. Passing True deletes
  // the property once it has been read to its end, leaving it free for the next transfer.
  if (XGetWindowProperty(dpy, selection_window, ev.property, 0, kMaxSelectionLongs, True, AnyPropertyType, &type,
                         &format, &count, &after, &data) == Success && data) {
    if (type == utf8_string && format == 8) {
      std::wstring text = FromUtf8(reinterpret_cast<const char*>(data), count);
      // clip_text follows only a successful write. It must match the clipboard, or the next
      // SyncClipboard would see new text and claim the selection.
      if (WriteClipboard(text)) clip_text = text;
    }
    XFree(data);
  }
}

// Sync calls this only for a window without an entry; a second call would overwrite the handles of
// the first X window. The new window goes into both wins and by_x, which must stay in step because
// Handle finds the HWND through by_x and its state through wins.
void Presenter::Impl::Create(HWND hwnd, const RECT& r) {
  XSetWindowAttributes attrs{};
  attrs.override_redirect = IsPopup(hwnd) ? True : False;
  attrs.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                     KeyReleaseMask | StructureNotifyMask | FocusChangeMask;
  // Without a background the server does not clear exposed areas, which avoids a flash before the
  // copied pixels arrive.
  attrs.background_pixmap = None;
  unsigned long mask = CWOverrideRedirect | CWEventMask | CWBackPixmap;
  // Layered popups keep their per-pixel alpha through a 32-bit visual when the server has one.
  Visual* visual = DefaultVisual(dpy, screen);
  int depth = DefaultDepth(dpy, screen);
  XVisualInfo argb;
  if (attrs.override_redirect && (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED) &&
      XMatchVisualInfo(dpy, screen, 32, TrueColor, &argb)) {
    visual = argb.visual;
    depth = 32;
    // A window whose visual differs from its parent's needs its own colormap and border pixel. The
    // defaults are taken from the parent, and the server would answer the mismatch with BadMatch.
    attrs.colormap = XCreateColormap(dpy, RootWindow(dpy, screen), visual, AllocNone);
    attrs.border_pixel = 0;
    mask |= CWColormap | CWBorderPixel;
  }
  // X rejects a width or height of 0, so both are at least 1.
  int w = std::max<int>(1, r.right - r.left), h = std::max<int>(1, r.bottom - r.top);
  ::Window xwin = XCreateWindow(dpy, RootWindow(dpy, screen), r.left, r.top, static_cast<unsigned>(w),
                                static_cast<unsigned>(h), 0, depth, InputOutput, visual, mask, &attrs);
  // Undecorated: the program draws its own caption.
  long hints[5] = {2 /* decorations */, 0, 0, 0, 0};
  // The 2 in the first item says that the third item, the decorations, is valid, and that item is
  // 0. Format 32 data goes to Xlib as longs, even where a long has 64 bits.
  XChangeProperty(dpy, xwin, motif_hints, motif_hints, 32, PropModeReplace, reinterpret_cast<unsigned char*>(hints), 5);
  // Taking part in this protocol makes the window manager send a ClientMessage on close, which
  // Handle turns into SC_CLOSE, instead of cutting the connection.
  XSetWMProtocols(dpy, xwin, &wm_delete, 1);
  XSizeHints size{};
  size.flags = PPosition | PSize | USPosition;
  size.x = r.left;
  size.y = r.top;
  size.width = w;
  size.height = h;
  XSetWMNormalHints(dpy, xwin, &size);
  wchar_t title[256] = {0};
  GetWindowTextW(hwnd, title, 256);
  std::string utf8;
  // Encodes the title as UTF-8 by hand. For U+00E9 the two-byte branch gives 0xC0 | 3 = 0xC3 and
  // 0x80 | 0x29 = 0xA9.
  for (const wchar_t* p = title; *p; ++p) {
    auto c = static_cast<uint32_t>(*p);
    if (c < 0x80) utf8 += static_cast<char>(c);
    else if (c < 0x800) utf8 += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    else if (c < 0x10000) utf8 += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
  }
  Atom net_wm_name = XInternAtom(dpy, "_NET_WM_NAME", False);
  Atom utf8_string = XInternAtom(dpy, "UTF8_STRING", False);
  XChangeProperty(dpy, xwin, net_wm_name, utf8_string, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
  XMapWindow(dpy, xwin);
  Win win;
  // Without an input method ic keeps its initial value, and the key handling in Handle falls back
  // to XLookupString when it is null.
  if (im) {
    win.ic = XCreateIC(im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, xwin, XNFocusWindow,
                       xwin, nullptr);
  }
  win.xwin = xwin;
  win.rect = r;
  // The surface needs the same visual as the window. Cairo does not notice window resizes itself,
  // so code that changes rect to a new size must also call cairo_xlib_surface_set_size.
  win.xsurf = cairo_xlib_surface_create(dpy, xwin, visual, w, h);
  if (mask & CWColormap) win.colormap = attrs.colormap;
  wins[hwnd] = win;
  by_x[xwin] = hwnd;
}

// The order matters: the native child entries go while their parent still exists, the cairo
// surface and input context go before the X window they use, and the map entry goes last because
// the steps before it read from it.
void Presenter::Impl::Destroy(HWND hwnd) {
  auto it = wins.find(hwnd);
  if (it == wins.end()) return;
  DropSocketsOf(hwnd);
  cairo_surface_destroy(it->second.xsurf);
  if (it->second.ic) XDestroyIC(it->second.ic);
  by_x.erase(it->second.xwin);
  XDestroyWindow(dpy, it->second.xwin);
  if (it->second.colormap) XFreeColormap(dpy, it->second.colormap);
  wins.erase(it);
}

namespace {
struct CopyCtx {
  cairo_surface_t* xsurf;
  RECT dirty;
};

// Runs as the callback of WithSurface, with a CopyCtx behind ctx. The SOURCE operator replaces the
// pixels including alpha; the default operator would blend translucent popups over their own
// previous content.
void CopySurface(void* surface, void* ctx) {
  auto* c = static_cast<CopyCtx*>(ctx);
  cairo_t* cr = cairo_create(c->xsurf);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, static_cast<cairo_surface_t*>(surface), 0, 0);
  cairo_rectangle(cr, c->dirty.left, c->dirty.top, c->dirty.right - c->dirty.left, c->dirty.bottom - c->dirty.top);
  cairo_fill(cr);
  cairo_destroy(cr);
  // Pushes cairo's pending drawing to Xlib, so that the XFlush in Present really sends it to the
  // server.
  cairo_surface_flush(c->xsurf);
}
}  // namespace

// A paint that comes before Sync has created the X window copies nothing. Nothing is lost, as Sync
// invalidates each window it creates.
void Presenter::Impl::Present(HWND hwnd, const RECT& dirty) {
  auto it = wins.find(hwnd);
  if (it == wins.end()) return;
  CopyCtx ctx{it->second.xsurf, dirty};
  platform::display::WithSurface(hwnd, &CopySurface, &ctx);
  XFlush(dpy);
  if (void (*hook)() = g_presented_hook.load(std::memory_order_relaxed)) hook();
}

// The tests run from general to specific, and the first that claims the event ends the handling.
// The input method comes first because it may swallow keys; then come events of the tray, child
// sockets, screen and clipboard, which have no entry in by_x; the rest belongs to presented
// windows.
void Presenter::Impl::Handle(XEvent& ev) {
  if (im && XFilterEvent(&ev, None)) return;  // consumed by the input method
  if (HandleTray(ev)) return;
  if (HandleSocket(ev)) return;
  if (randr_event >= 0 && ev.type >= randr_event && ev.type < randr_event + RRNumberEvents) {
    // Lets Xlib update its own idea of the screen size; the application has to pass these events
    // on itself.
    XRRUpdateConfiguration(&ev);
    ReadMonitors();
    return;
  }
  if (ev.type == PropertyNotify && ev.xproperty.window == RootWindow(dpy, screen)) {
    if (ev.xproperty.atom == net_workarea || ev.xproperty.atom == net_current_desktop) ReadMonitors();
    return;
  }
  if (ev.type == SelectionRequest) {
    ServeSelection(ev.xselectionrequest);
    return;
  }
  if (ev.type == SelectionNotify) {
    TakeSelection(ev.xselection);
    return;
  }
  if (ev.type == SelectionClear) {
    own_clipboard = false;
    return;
  }
  if (xfixes_event >= 0 && ev.type == xfixes_event + XFixesSelectionNotify) {
    const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(ev);
    if (notify.selection == clipboard) TakeForeignOwner(notify.owner);
    return;
  }
  if (ev.type == KeyPress && ev.xkey.window == RootWindow(dpy, screen)) {
    // A grabbed hot key.
    KeySym ks = XLookupKeysym(&ev.xkey, 0);
    // The keysym was looked up at index 0, without modifiers, so Shift+1 still gives '1' and
    // matches the registered key.
    UINT vk = VkOf(ks);
    if (vk) platform::input::HotKey(ModsOf(ev.xkey.state), vk);
    return;
  }
  auto it = by_x.find(ev.xany.window);
  // Events of a window that was just destroyed can still be queued; they end here.
  if (it == by_x.end()) return;
  HWND hwnd = it->second;
  switch (ev.type) {
    case Expose: {
      // Converts x, y, width and height to edges: x 10 with width 5 gives left 10 and right 15.
      // Invalidating makes the program paint again, and that paint comes back through PresentHook.
      RECT r{ev.xexpose.x, ev.xexpose.y, ev.xexpose.x + ev.xexpose.width, ev.xexpose.y + ev.xexpose.height};
      InvalidateRect(hwnd, &r, FALSE);
      break;
    }
    case ConfigureNotify: {
      auto w = wins.find(hwnd);
      if (w == wins.end()) break;
      XConfigureEvent& c = ev.xconfigure;
      RECT r{c.x, c.y, c.x + c.width, c.y + c.height};
      // For example, a window kept at 100,50 may be reported at 4,24 inside its frame with size
      // 300x200; r then becomes 100,50,400,250. Taking the reported position would make the window
      // jump.
      if (!c.send_event && !ev.xconfigure.override_redirect) {
        // Without send_event the position is relative to a WM frame; keep ours.
        r.left = w->second.rect.left;
        r.top = w->second.rect.top;
        r.right = r.left + c.width;
        r.bottom = r.top + c.height;
      }
      // Both directions store rect before asking the other side to move, here and in Sync. The
      // echo of a move made by Sync therefore compares equal and is ignored, which prevents an
      // endless exchange.
      if (memcmp(&r, &w->second.rect, sizeof r) != 0) {
        w->second.rect = r;
        cairo_xlib_surface_set_size(w->second.xsurf, c.width, c.height);
        SetWindowPos(hwnd, nullptr, r.left, r.top, c.width, c.height, SWP_NOZORDER | SWP_NOACTIVATE);
      }
      break;
    }
    case ClientMessage:
      // The message is posted, so Handle returns before the program reacts, possibly with a modal
      // question or by destroying the window.
      if (static_cast<Atom>(ev.xclient.data.l[0]) == wm_delete) PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case FocusIn:
      // A disabled window, such as one behind a modal dialog, is not activated even when X gives
      // it the focus.
      if (GetActiveWindow() != hwnd && IsWindowEnabled(hwnd)) SetActiveWindow(hwnd);
      break;
    case MotionNotify: {
      // Only the latest position of a burst matters.
      XEvent next;
      while (XCheckTypedWindowEvent(dpy, ev.xany.window, MotionNotify, &next)) ev = next;
      platform::input::Move(ev.xmotion.x_root, ev.xmotion.y_root);
      break;
    }
    case ButtonPress:
    case ButtonRelease: {
      // The pointer is moved first so that the button acts at the position of this event and not
      // at that of the last motion.
      platform::input::Move(ev.xbutton.x_root, ev.xbutton.y_root);
      unsigned b = ev.xbutton.button;
      bool down = ev.type == ButtonPress;
      // Core X reports each wheel step as a press and a release of button 4 (up) or 5 (down). Only
      // the press counts, or every step would scroll twice.
      if (b == 4 || b == 5) {
        if (down) platform::input::Wheel(b == 4 ? WHEEL_DELTA : -WHEEL_DELTA);
        break;
      }
      platform::input::Button button = b == 1   ? platform::input::Button::kLeft
                                       : b == 3 ? platform::input::Button::kRight
                                                : platform::input::Button::kMiddle;
      // The selection above gives kMiddle for every other number, so buttons above 3 have to leave
      // here before they act as middle clicks.
      if (b > 3) break;
      if (down) platform::input::Down(button);
      else platform::input::Up(button);
      break;
    }
    case KeyPress:
    case KeyRelease: {
      char buf[256];
      KeySym ks = 0;
      std::wstring text;
      // count comes first because operator[] would insert an empty entry for an unknown window.
      XIC ic = wins.count(hwnd) ? wins[hwnd].ic : nullptr;
      // Xutf8LookupString is defined for key presses only, so releases take the XLookupString
      // branch even when there is an input context.
      if (ev.type == KeyPress && ic) {
        Status status = 0;
        int n = Xutf8LookupString(ic, &ev.xkey, buf, sizeof buf - 1, &ks, &status);
        if (status == XLookupChars || status == XLookupBoth) text = FromUtf8(buf, static_cast<size_t>(std::max(n, 0)));
        if (status == XLookupChars) {
          // Text without a key: an input method commit.
          platform::input::ImeCommit(text);
          break;
        }
        // The remaining statuses deliver no valid keysym, so there is no key to report.
        if (status != XLookupKeySym && status != XLookupBoth) break;
      } else {
        int n = XLookupString(&ev.xkey, buf, sizeof buf, &ks, nullptr);
        text = TextOf(buf, n);
      }
      UINT vk = VkOf(ks);
      if (!vk && text.empty()) break;
      // A key with text but no mapping still reaches the program: '!' typed with Shift+1 has no
      // entry in VkOf and goes out as VK_PACKET with the text "!".
      if (!vk) vk = VK_PACKET;
      // Control characters are left to the US layout in TranslateMessage.
      if (!text.empty() && static_cast<uint32_t>(text[0]) < 0x20) text.clear();
      if (ev.type == KeyPress) platform::input::KeyDown(vk, 0, text);
      else platform::input::KeyUp(vk);
      break;
    }
    default: break;
  }
}

// The first 32-bit items of a window property, or empty.
std::vector<long> x11_detail::LongsOf(Display* dpy, ::Window w, Atom property, Atom type, long max) {
  // A missing property, another type or another format all give an empty result, so callers cannot
  // tell these cases apart. The property is left in place.
  std::vector<long> out;
  Atom got;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy, w, property, 0, max, False, type, &got, &format, &count, &after, &data) == Success &&
      data) {
    if (got == type && format == 32) {
      const long* v = reinterpret_cast<const long*>(data);  // Xlib hands 32-bit items as longs
      out.assign(v, v + count);
    }
    XFree(data);
  }
  return out;
}

namespace {

// Other clients' windows (a tray manager, the window an icon was embedded in) can vanish at any
// moment; a request that then fails is logged rather than ending the program.
XErrorHandler g_previous_handler = nullptr;
int LoggingErrorHandler(Display*, XErrorEvent* e) {
  platform::Log(platform::LogLevel::kWarn, "x11: request " + std::to_string(e->request_code) + " failed with error " +
                                               std::to_string(e->error_code));
  return 0;
}

}  // namespace

// A window the program flashes asks the window manager for attention until flashing stops.
void Presenter::Impl::SyncFlash(HWND hwnd, Win& win) {
  // FLASHW_TIMERNOFG is 12 and contains FLASHW_TIMER, which is 4, so the whole masked value is
  // compared: flags of 4 mask to 4, not 12, and such a window keeps asking for attention even in
  // the foreground.
  DWORD flags = platform::user::FlashState(hwnd).flags;
  // FLASHW_TIMERNOFG flashes only until the window comes to the foreground.
  bool want = flags != FLASHW_STOP &&
              !((flags & FLASHW_TIMERNOFG) == FLASHW_TIMERNOFG && GetForegroundWindow() == hwnd);
  // Sync calls this for each presented window on every pass; the stored state limits it to one
  // message per change.
  if (want == win.flashing) return;
  win.flashing = want;
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = win.xwin;
  ev.xclient.message_type = net_wm_state;
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = want ? 1 : 0;  // _NET_WM_STATE_ADD / _REMOVE
  ev.xclient.data.l[1] = static_cast<long>(demands_attention);
  ev.xclient.data.l[3] = 1;  // from an application
  // Requests to change the state of a mapped window go to the root window with these two masks,
  // which is how the window manager receives them.
  XSendEvent(dpy, RootWindow(dpy, screen), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
}

Presenter::Presenter() : impl_(new Impl) { impl_->owner = this; }

namespace {
void CALLBACK PumpTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (Presenter::Impl* impl = g_active) impl->owner->Pump();
}
}  // namespace

// The timer lets Pump run wherever the thread dispatches messages, including the program's own
// modal loops. It needs a successful Start, and a second call changes nothing, not even the
// period, until Stop has removed the window.
void Presenter::PumpFromMessageLoop(unsigned period_ms) {
  if (!impl_->dpy || impl_->pump_window) return;
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"qrvl_x11_pump";
    return RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
  // A message-only window is not among the desktop's children, so the enumeration in Sync does not
  // pick it up.
  impl_->pump_window = CreateWindowExW(0, L"qrvl_x11_pump", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  if (impl_->pump_window) SetTimer(impl_->pump_window, 1, period_ms, PumpTimer);
}

Presenter::~Presenter() {
  Stop();
  delete impl_;
}

bool Presenter::Start(const std::string& display_name) {
  if (impl_->dpy) return true;
  // A null name makes Xlib use the DISPLAY variable.
  impl_->dpy = XOpenDisplay(display_name.empty() ? nullptr : display_name.c_str());
  if (!impl_->dpy) {
    platform::Log(platform::LogLevel::kError, "x11: cannot open display " + display_name);
    return false;
  }
  impl_->screen = DefaultScreen(impl_->dpy);
  impl_->wm_protocols = XInternAtom(impl_->dpy, "WM_PROTOCOLS", False);
  impl_->wm_delete = XInternAtom(impl_->dpy, "WM_DELETE_WINDOW", False);
  impl_->motif_hints = XInternAtom(impl_->dpy, "_MOTIF_WM_HINTS", False);
  // The thread that calls Start becomes the presenter thread: the hooks ignore other threads, and
  // Sync presents only windows this thread created.
  impl_->thread = GetCurrentThreadId();
  impl_->clipboard = XInternAtom(impl_->dpy, "CLIPBOARD", False);
  impl_->utf8_string = XInternAtom(impl_->dpy, "UTF8_STRING", False);
  impl_->targets = XInternAtom(impl_->dpy, "TARGETS", False);
  impl_->transfer = XInternAtom(impl_->dpy, "QRVL_SELECTION", False);
  // This window is never mapped. It exists to own the selection and to receive converted text.
  impl_->selection_window = XCreateSimpleWindow(impl_->dpy, RootWindow(impl_->dpy, impl_->screen), -10, -10, 1, 1, 0, 0, 0);
  ReadClipboard(&impl_->clip_text);  // only later changes are offered to X
  // Root-window style input method (commits only, no pre-edit drawing); keys still work without.
  XSetLocaleModifiers("");
  impl_->im = XOpenIM(impl_->dpy, nullptr, nullptr, nullptr);
  if (!impl_->im) platform::Log(platform::LogLevel::kInfo, "x11: no input method; keys without IME");
  Display* dpy = impl_->dpy;
  ::Window root = RootWindow(dpy, impl_->screen);
  impl_->net_workarea = XInternAtom(dpy, "_NET_WORKAREA", False);
  impl_->net_current_desktop = XInternAtom(dpy, "_NET_CURRENT_DESKTOP", False);
  impl_->net_wm_state = XInternAtom(dpy, "_NET_WM_STATE", False);
  impl_->demands_attention = XInternAtom(dpy, "_NET_WM_STATE_DEMANDS_ATTENTION", False);
  impl_->tray_selection = XInternAtom(dpy, ("_NET_SYSTEM_TRAY_S" + std::to_string(impl_->screen)).c_str(), False);
  impl_->tray_opcode = XInternAtom(dpy, "_NET_SYSTEM_TRAY_OPCODE", False);
  impl_->tray_visual = XInternAtom(dpy, "_NET_SYSTEM_TRAY_VISUAL", False);
  impl_->tray_message_data = XInternAtom(dpy, "_NET_SYSTEM_TRAY_MESSAGE_DATA", False);
  impl_->manager = XInternAtom(dpy, "MANAGER", False);
  impl_->xembed_info = XInternAtom(dpy, "_XEMBED_INFO", False);
  // Screen resources need Xrandr 1.3; older servers give the whole screen as one monitor.
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (XRRQueryExtension(dpy, &event_base, &error_base) && XRRQueryVersion(dpy, &major, &minor) &&
      (major > 1 || (major == 1 && minor >= 3))) {
    impl_->randr_event = event_base;
    XRRSelectInput(dpy, root, RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
  }
  int fixes_event = 0, fixes_error = 0;
  if (XFixesQueryExtension(dpy, &fixes_event, &fixes_error)) {
    impl_->xfixes_event = fixes_event;
    XFixesSelectSelectionInput(dpy, impl_->selection_window, impl_->clipboard, XFixesSetSelectionOwnerNotifyMask);
  }
  // Root: _NET_WORKAREA changes and the MANAGER announcement of a new tray.
  XSelectInput(dpy, root, PropertyChangeMask | StructureNotifyMask);
  g_previous_handler = XSetErrorHandler(LoggingErrorHandler);
  // Taken before ReadMonitors runs, so that Stop can restore the list that was in place before.
  impl_->saved_monitors = platform::user::Monitors();
  impl_->ReadMonitors();
  impl_->FindTrayManager();
  g_active = impl_;
  platform::display::SetPresenter(&PresentHook);
  platform::input::SetHotKeyGrabber(&GrabHotKey);
  platform::input::SetCursorObserver(&CursorHook);
  Sync();
  return true;
}

// The hooks go first, so that no paint or cursor change starts on state being taken down. The
// windows follow while the connection is open, and the connection closes last.
void Presenter::Stop() {
  if (!impl_->dpy) return;
  if (impl_->pump_window) {
    KillTimer(impl_->pump_window, 1);
    DestroyWindow(impl_->pump_window);
    impl_->pump_window = nullptr;
  }
  if (g_active == impl_) {
    platform::input::SetCursorObserver(nullptr);
    platform::input::SetHotKeyGrabber(nullptr);
    platform::display::SetPresenter(nullptr);
    g_active = nullptr;
  }
  // The handles are copied because Destroy erases from wins, which must not happen while a loop
  // walks it.
  std::vector<HWND> all;
  for (auto& w : impl_->wins) all.push_back(w.first);
  for (HWND h : all) impl_->Destroy(h);
  for (Impl::TrayWin& t : impl_->tray) {
    XDestroyWindow(impl_->dpy, t.xwin);  // may be gone with the tray that embedded it
    if (t.colormap) XFreeColormap(impl_->dpy, t.colormap);
  }
  impl_->tray.clear();
  impl_->stack.clear();
  impl_->FreeCursors();
  impl_->tray_manager = 0;
  impl_->tray_generation = ~uint64_t{0};
  // Start may run again on this object, possibly against another server, so the extensions count
  // as absent until they are queried again.
  impl_->randr_event = -1;
  impl_->xfixes_event = -1;
  impl_->owner_asked = false;
  platform::user::SetMonitors(impl_->saved_monitors);
  XDestroyWindow(impl_->dpy, impl_->selection_window);
  // Destroy has already released the input contexts, which must not outlive their input method.
  if (impl_->im) XCloseIM(impl_->im);
  impl_->im = nullptr;
  XSync(impl_->dpy, False);  // errors of the last requests still reach the logging handler
  XSetErrorHandler(g_previous_handler);
  XCloseDisplay(impl_->dpy);
  impl_->dpy = nullptr;
}

// Compares the thread's visible top-level windows with wins and brings the X side in line.
// Stacking and SyncSockets come after creating and destroying, because both look up the X windows
// in wins.
void Presenter::Sync() {
  if (!impl_->dpy) return;
  std::unordered_map<HWND, RECT> want;
  std::vector<HWND> order;  // top first
  for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (GetWindowThreadProcessId(h, nullptr) != impl_->thread) continue;
    // A minimized window is treated like a hidden one: its X window is destroyed and created anew
    // on restore.
    if (!IsWindowVisible(h) || IsIconic(h)) continue;
    RECT r;
    if (GetWindowRect(h, &r) && r.right > r.left && r.bottom > r.top) {
      want[h] = r;
      order.push_back(h);
    }
  }
  std::vector<HWND> gone;
  for (auto& w : impl_->wins) {
    if (!want.count(w.first)) gone.push_back(w.first);
  }
  for (HWND h : gone) impl_->Destroy(h);
  for (auto& [h, r] : want) {
    auto it = impl_->wins.find(h);
    if (it == impl_->wins.end()) {
      impl_->Create(h, r);
      impl_->stack.clear();  // a new window maps on top, wherever the program has it
      InvalidateRect(h, nullptr, FALSE);
    } else if (memcmp(&it->second.rect, &r, sizeof r) != 0) {
      // Stored before the request, so that the resulting ConfigureNotify matches and Handle does
      // not move the program's window again.
      it->second.rect = r;
      XMoveResizeWindow(impl_->dpy, it->second.xwin, r.left, r.top, static_cast<unsigned>(r.right - r.left),
                        static_cast<unsigned>(r.bottom - r.top));
      cairo_xlib_surface_set_size(it->second.xsurf, r.right - r.left, r.bottom - r.top);
    }
    impl_->SyncFlash(h, impl_->wins[h]);
  }
  // The display stacks the program's windows as the program does: what the user sees on top is
  // what a click there reaches, and a question stays over the window it disables.
  std::vector<::Window> stack;
  for (HWND h : order) {
    auto it = impl_->wins.find(h);
    if (it != impl_->wins.end()) stack.push_back(it->second.xwin);
  }
  // Brought to the foreground (a second start's activation, say): above other programs' windows,
  // with the program's windows over it that the program keeps over it.
  const uint64_t requests = platform::display::ForegroundRequests();
  const bool raise = requests != impl_->foreground_requests;
  if (raise) {
    impl_->foreground_requests = requests;
    // Raising the front window is enough, because the restacking below puts the others under it.
    // With a dialog over its main window, the dialog is raised and the main window follows
    // directly beneath.
    if (impl_->wins.count(GetForegroundWindow()) && !stack.empty()) XRaiseWindow(impl_->dpy, stack.front());
  }
  // The order is sent only when it changed or a raise is due, so an idle pump sends no restacking
  // requests. Create's caller clears the stored stack to force it.
  if (raise || stack != impl_->stack) {
    if (stack.size() > 1) XRestackWindows(impl_->dpy, stack.data(), static_cast<int>(stack.size()));
    impl_->stack = stack;
  }
  impl_->SyncTray(false);
  impl_->SyncSockets();
  XFlush(impl_->dpy);
}

// Sync runs first so that events meet an up-to-date window map. XPending flushes the output and
// counts queued events without waiting, so XNextEvent never blocks here.
void Presenter::Pump() {
  if (!impl_->dpy) return;
  Sync();
  impl_->SyncClipboard();
  while (XPending(impl_->dpy)) {
    XEvent ev;
    XNextEvent(impl_->dpy, &ev);
    impl_->Handle(ev);
  }
}

// For waiting on the connection in a poll loop; -1 before Start and after Stop. Xlib may already
// have read events into its own queue, and those no longer make the descriptor readable.
int Presenter::fd() const { return impl_->dpy ? ConnectionNumber(impl_->dpy) : -1; }

// 0 means that the window is not presented at the moment, for example while hidden or minimized.
// The id changes when the window is shown again, so it should not be kept.
unsigned long Presenter::XWindowOf(HWND hwnd) const {
  auto it = impl_->wins.find(hwnd);
  return it == impl_->wins.end() ? 0 : it->second.xwin;
}

}  // namespace platform::x11
