// The UI thread's main loop and the observer of its pump.
//
// MainMessageLoopForUI runs for as long as the main window exists. Unlike a worker loop it
// drops, unrun, whatever tasks are still pending when it is destroyed: nothing may run on the
// UI thread after the main window is gone.
//
// MainMessageLoopWrapper sees every message the main loop dispatches: it hands key messages to
// the hot-key manager first (through the handler the application shell installs), moves the
// focus for a mouse wheel over an embedded browser page, and serialises bursts of system
// commands so that each runs only after the previous one returned.
//
// Everything here runs on the UI thread.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "base/task/message_loop_ui.h"
#include "platform/threading/thread_checker.h"

class MainMessageLoopForUI : public async_task::MessageLoopForUI {
 public:
  MainMessageLoopForUI() = default;
  ~MainMessageLoopForUI() override;
};

class MainMessageLoopWrapper : public async_task::MessagePumpWin::Observer {
 public:
  // Receives each dispatched message before any window sees it (the shell passes
  // ShortcutMgr::HandleKeyMessage); its result is not used. May be empty.
  using ShortcutHandler = std::function<void(const MSG& msg)>;

  explicit MainMessageLoopWrapper(ShortcutHandler shortcut_handler = ShortcutHandler());

  void WillProcessMessage(const MSG& msg) override;
  void DidProcessMessage(const MSG& msg) override;

 private:
  void ForwardWheelToBrowserPage(const MSG& msg);

  ShortcutHandler shortcut_handler_;
  std::vector<MSG> held_back_;  // system commands taken from the queue, in queue order
  bool held_back_flag_ = false;
  platform::ThreadChecker thread_checker_;  // the UI thread, which constructs the wrapper
};
