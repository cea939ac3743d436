// The process-wide UI signals and the page-tag handler registry: what any part of the program
// reaches without holding the window that raises an event or hosts a panel.
//
// Signals (each created on first use, on any thread, and kept to process exit):
//   GetUserLoginSignal (login state)            the main window, once its main panel exists;
//                                               receivers re-read the current user
//   GetMainWndCloseQuerySignal (cancel, skip)   the main window at the start of WM_CLOSE; a
//                                               receiver sets cancel to keep running or skip to
//                                               exit without the close question; both start false
//   GetAppExitSignal ()                         the main window right before it is destroyed
//   GetMainWndStateSignal (state, window)       main and secondary frames: 0 minimised,
//                                               1 restored, 2 shown after hidden, 3 hidden,
//                                               4 moved, 5 resized
//   GetMiniWndStateSignal (state)               the mini floating window: 0 minimised,
//                                               1 restored, 2 shown from the screen edge,
//                                               3 hidden at the edge, 4 closed
//   GetLevel2LoginSignal (state, text)          the level-2 quote authorisation (login windows):
//                                               2 level-2 login done after a reconnect, 4 the
//                                               level-2 account is in use elsewhere and quotes
//                                               fell back to level 1
//
// The registry maps a top-level window to the IPageTagHandler of the panel it hosts, so code
// inside a window (grids, web pages, search windows) opens pages in the right window. A lookup
// never falls back to the default handler (the main window's panel): callers without a window
// ask for the default themselves.
//
// Thread safety: signals carry their own locks and may be connected from any thread; every
// emitter emits on the UI thread, so slots run there. The registry belongs to the UI thread
// (the thread that first uses it) and has no lock; other threads fail a debug check.
#pragma once

#include <cstdint>
#include <string>

#include "platform/sigslot/sigslot.h"
#include "win32/types.h"

namespace global {
class IPageTagHandler;
}  // namespace global

// States that GetLevel2LoginSignal carries and its listeners act on.
enum Level2LoginState : int32_t {
  LOGIN_LV2_HQ_SUCCESS = 2,
  LOGIN_LV2_REPEAT_TO_LV1 = 4,
};

sigslot::signal1<int>& GetUserLoginSignal();
sigslot::signal2<bool&, bool&>& GetMainWndCloseQuerySignal();
sigslot::signal0<>& GetAppExitSignal();
sigslot::signal2<int, HWND>& GetMainWndStateSignal();
sigslot::signal1<int>& GetMiniWndStateSignal();
sigslot::signal2<int32_t, const std::wstring&>& GetLevel2LoginSignal();

// The handler registered for `window`; null for a null or unregistered window.
global::IPageTagHandler* FindPageTagHandler(HWND window);
// Adds or replaces the entry of `window` (a panel, when it is built). Null arguments are
// ignored.
void RegisterPageTagHandler(HWND window, global::IPageTagHandler* handler);
// Removes the entry of `window` (its final message); nothing when absent.
void UnRegisterPageTagHandler(HWND window);
// The main window's panel, for callers without a window of their own; null before it is set.
global::IPageTagHandler* GetDefaultPageTagHandler();
void SetDefaultPageTagHandler(global::IPageTagHandler* handler);
