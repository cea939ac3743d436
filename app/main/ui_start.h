// The UI start that the application object's Run calls: the UI thread's message loop and its
// observer, the "logic_thread", the loops published for the posters, the login window (modal)
// and, after a login, the main window and the UI loop until it quits. Whatever way it ends,
// the published loops are cleared before the loops go.
//
// Windows not built yet come from creators looked up by class name; an absent one opens a
// placeholder window naming it (the login) or is logged and ends the run (the main window).
//
// Thread safety: UI thread only (the program's main thread).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "base/task/main_message_loop.h"
#include "win32/types.h"

class IMainWndDestroyHandler;

namespace duilib_base {
class FrameBase;
}

// Makes the frame object of a window class; the caller creates its native window.
using FrameCreator = std::function<std::unique_ptr<duilib_base::FrameBase>()>;

struct UiStartOptions {
  // First: the toolkit's skin, control classes and bundles; last: their release.
  std::function<void()> load_resources;
  std::function<void()> release_resources;
  // By class name: "WeChatLoginFrame", "MainFrame".
  std::map<std::wstring, FrameCreator> frames;
  // Title of the login window; empty: the text of IDR_TEXT_LOGIN_FRAME_NAME.
  std::wstring login_title;
  // Handed each message the UI loop dispatches (the hot-key manager's key handler).
  MainMessageLoopWrapper::ShortcutHandler shortcut_handler;
  // Once the loops exist: the activation receiver of the single instance.
  std::function<void()> on_loops_ready;
  // Once the login window exists, before it runs modally: the "isforgetpwdpanel" setting.
  std::function<void(HWND login)> before_login;
  // After a login, before the main window: first-run marker and the start event.
  std::function<void()> after_login;
  // Without a login: the web client's worker pool stops.
  std::function<void()> on_login_cancelled;
  // Creates the main window and gives it the destroy handler; false when it is absent.
  std::function<bool(IMainWndDestroyHandler* handler)> create_main_frame;
};

// Returns true when the user logged in.
bool RunApplicationUi(IMainWndDestroyHandler* destroy_handler, const UiStartOptions& options);

// Runs the login window modally; true when its result is 1.
bool ShowLoginWindow(const UiStartOptions& options);
