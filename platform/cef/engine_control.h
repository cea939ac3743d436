// The stand-in's own side: what the engine does with a navigation, what it records, and the
// seam through which tests drive it and read it.
//
// What the stand-in is: the engine's interface (cef_*.h) over a real engine thread (a
// platform/win32 message loop with a task queue) that makes real child windows and calls the
// client's handlers in the engine's order. With a view host (UseViewHost below) the pages of
// browsers inside the program's windows are real: QRVLBrowser renders them with WebKitGTK in
// the render child's X window and reports what they do. Otherwise nothing renders: a browser's
// render child paints its background colour and the current address. Either way a wheel over
// the page gives the browser's host (its grandparent) the keyboard focus. Without the view host
// a page's outcome comes from one of two drivers, chosen per navigation (the scripted one also
// applies to a hosted browser's scripted URLs):
//  - scripted: a test gives the outcome for a URL (ScriptPage);
//  - probe (every URL without a script): the engine fetches the main-frame URL once through
//    the fetch hook (http and https only; the program installs the hook with its own HTTP
//    client, since platform code includes no program code) and reports the load end with the
//    status, or a load error with the engine's network code, then makes the page calls the
//    hook found listed in the page (each as a prompt from the page's origin); "about:blank"
//    completes at once.
//
// Threading: every function here may be called from any thread unless it says otherwise.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/cef/cef_app.h"

namespace platform::cef {

// ---- Scripted pages -----------------------------------------------------------------------
struct ScriptedSubFrame {
  std::wstring name;
  std::wstring url;
  int http_status = 200;
  int error_code = 0;  // non-zero: the sub-frame fails with this code
};

struct ScriptedPrompt {
  std::wstring default_text;  // the prompt's default text
  std::wstring origin;        // the calling frame's origin
  std::wstring message;
};

struct ScriptedPage {
  int http_status = 200;
  int error_code = 0;  // non-zero: the main frame fails with this code (no load end)
  std::wstring title;  // reported after the load starts when not empty
  std::vector<ScriptedSubFrame> sub_frames;
  bool take_focus = false;  // the page asks for the focus once loaded
  std::vector<CefKeyEvent> keys;
  std::vector<ScriptedPrompt> prompts;
  std::vector<std::wstring> popups;  // window.open targets, in order
};

// The outcome for every later navigation to exactly `url` (replacing an earlier script).
void ScriptPage(const std::wstring& url, ScriptedPage page);
void ClearScripts();

// ---- Probe fetch hook ----------------------------------------------------------------------
struct FetchResult {
  bool completed = false;  // an HTTP exchange took place (whatever its status)
  int http_status = 0;
  int error_code = ERR_FAILED;  // engine network code when not completed
  // The page calls the page lists for the engine to make once it has loaded (prompt texts,
  // UTF-8), in order; the hook decides which pages may list any.
  std::vector<std::string> calls;
};
using FetchHook = std::function<FetchResult(const std::string& url_utf8)>;
// Runs on a worker of the engine (never the engine thread). Empty: probes fail with
// ERR_FAILED. The body of a page is the hook's business: apart from the calls it lists, it
// should discard it.
void SetFetchHook(FetchHook hook);

// ---- View host ----------------------------------------------------------------------------
// With a program set (QRVLBrowser), the next CefInitialize starts it on X display `display`, in
// a process group of its own, and every browser made inside a window of the program shows its
// real page there (WebKitGTK, embedded in the render child's X window, which the presenter
// makes). Such a browser's loads, titles, addresses, dialogs, pop-ups and keys come from the
// page, in the order above; scripted URLs still take the scripted driver. Top-level
// navigations and pop-ups of those pages are held to http and https (and about:blank), and
// downloads are refused. CefShutdown ends the host and sweeps its process group. An empty
// program: no host (the default; tests and headless runs).
void UseViewHost(const std::string& program, const std::string& display);
// The running host's process group (its pid), 0 when none.
int ViewHostProcessGroup();
bool ViewHostRunning();

// ---- Recorders -----------------------------------------------------------------------------
struct CreationRecord {
  int browser_id = 0;
  DWORD thread_id = 0;  // the thread that made the window
  HWND window = nullptr;
  HWND render_window = nullptr;
  HWND parent = nullptr;
  DWORD style = 0;
  RECT rect{};
  std::wstring window_name;
  CefBrowserSettings settings;
  std::wstring url;
  bool popup = false;
};
struct NavigationRecord {
  int browser_id = 0;
  std::wstring url;
  bool reload = false;
};
struct ScriptRecord {
  int browser_id = 0;
  std::wstring frame_name;  // "" for the main frame
  std::wstring code;
  std::wstring url;
  int line = 0;
};
struct CloseRecord {
  int browser_id = 0;
  bool force = false;
};
struct CookieWipeRecord {
  std::wstring url;
  std::wstring name;
};
struct DevToolsRecord {
  int inspected_browser_id = 0;
  HWND window = nullptr;
  std::wstring window_name;
  DWORD style = 0;
  CefPoint inspect_at;
};
struct KeyRecord {
  int browser_id = 0;
  int windows_key_code = 0;
  cef_key_event_type_t type = KEYEVENT_RAWKEYDOWN;
  bool reached_page = false;  // the client's OnPreKeyEvent did not keep it
};
struct DialogRecord {
  int browser_id = 0;
  std::wstring default_text;
  bool shown_by_engine = false;  // the client left the dialog to the engine
  bool answered = false;         // the client's callback ran Continue
};
struct PopupRecord {
  int opener_id = 0;
  std::wstring url;
  bool cancelled = false;
};
struct FocusRecord {
  int browser_id = 0;
  bool page_took_focus = false;
};

struct Records {
  std::vector<CreationRecord> creations;
  std::vector<NavigationRecord> navigations;
  std::vector<ScriptRecord> scripts;
  std::vector<CloseRecord> closes;
  std::vector<CookieWipeRecord> cookie_wipes;
  std::vector<DevToolsRecord> dev_tools;
  std::vector<KeyRecord> keys;
  std::vector<DialogRecord> dialogs;
  std::vector<PopupRecord> popups;
  std::vector<FocusRecord> focus;
  std::vector<int> host_focus;  // browsers whose host was asked for the focus (SetFocus(true))
  // The command line after the application's step, of the last CefInitialize or sub-process.
  std::wstring final_command_line;
  std::wstring process_type;  // of the last CefExecuteProcess that ran a sub-process
  bool renderer_app = false;  // ... and whether its application had a render-process handler
  CefSettings settings;       // of the last CefInitialize
};
Records GetRecords();
void ClearRecords();

// ---- Engine state and test seam ------------------------------------------------------------
bool IsRunning();
DWORD EngineThreadId();  // 0 when not running
// The next CefInitialize fails (returns false, starts nothing).
void FailNextInitialize();

// The render application whose CefRenderProcessHandler gets a script context for every frame
// the engine makes (in the stand-in renderers live in this process). Null: none.
void SetRendererApp(CefRefPtr<CefApp> app);

// Posts `fn` to the engine thread and serves messages sent to the calling thread until it has
// run, at most `timeout_ms`. Tasks and messages posted to the engine's windows run in the order
// they were posted, so `fn` also runs after every such message posted before it. False on time-out or when the engine is not running. Never
// blocks the calling thread on the engine thread without serving sends.
bool RunOnEngine(std::function<void()> fn, DWORD timeout_ms = 10000);

// Waits for `event` (a platform event handle) at most `timeout_ms`, serving only the messages
// sent to the calling thread meanwhile. True when it was signalled.
bool WaitServingSends(HANDLE event, DWORD timeout_ms);

// Engine-thread helpers a test can call through RunOnEngine to play the page's side:
// a context menu of the given type flags (the item count left after the client's handler),
// and a context-menu command (whether the client handled it).
int ShowContextMenu(CefRefPtr<CefBrowser> browser, int type_flags);
bool RunContextMenuCommand(CefRefPtr<CefBrowser> browser, int command_id);

// Window classes of a browser's windows.
inline constexpr wchar_t kBrowserWindowClass[] = L"CefBrowserWindow";
inline constexpr wchar_t kRenderWidgetClass[] = L"Chrome_RenderWidgetHostHWND";
// The main frame's URL while the engine shows its own error page.
inline constexpr wchar_t kErrorPageUrl[] = L"data:text/html,chromewebdata";

}  // namespace platform::cef
