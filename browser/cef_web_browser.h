// CCefWebBrower: the process's browser-engine manager. At program start it decides whether
// this process is the browser process or one of the engine's sub-processes; in the browser
// process it fills the engine settings, starts the engine (its own thread) and makes the
// hidden message-only window "Client_TempWindow" through which browser handlers reach the UI
// thread. It owns the per-user cache folder and wipes the engine's cookies on request.
//
// Threading: InitializeCef, SetCacheDirPath, DeleteAllCookies and CloseHiddenWindow run on the
// program's UI thread (checked in debug builds). HiddenWindow may be read from any thread.
#pragma once

#include <atomic>
#include <string>

#include <windows.h>

#include "platform/cef/cef_app.h"
#include "platform/threading/thread_checker.h"

class CCefWebBrower {
 public:
  static CCefWebBrower& GetInstance();

  // Returns false only when this process was an engine sub-process that has now finished
  // (the caller ends its start-up). A failing engine start is logged at ERROR and leaves the
  // engine unavailable: the result is still true, and no hidden window is made.
  bool InitializeCef(HINSTANCE instance, bool clear_cache);
  // Chooses the cache folder ($XDG_CACHE_HOME + program name + "Browser", mode 0700), removes
  // it first when `clear_cache` (links inside are removed, never followed), makes it and
  // records it in the settings. False, with the cache path left empty, when it cannot be made
  // or exists and is not a directory of this user.
  bool SetCacheDirPath(bool clear_cache);
  // Deletes every cookie of the engine's global request context.
  void DeleteAllCookies();
  // Closes the hidden window (its handle turns null first, so no handler sends to it again).
  void CloseHiddenWindow();

  // The hidden window; null before InitializeCef, when the engine is unavailable and after
  // CloseHiddenWindow.
  static HWND HiddenWindow();
  // The hidden window's handling of the browser clients' messages, installed by the web layer
  // (which sits above this one). It returns false for a message it does not handle, which
  // then gets the default handling. Any thread; the handler runs on the UI thread.
  using HiddenMessageHandler = bool (*)(UINT msg, WPARAM wp, LPARAM lp);
  static void SetHiddenMessageHandler(HiddenMessageHandler handler);
  bool engine_available() const { return engine_available_; }
  const CefSettings& settings() const { return settings_; }

  // Back to the state before InitializeCef (the engine itself is the caller's to stop).
  void ResetForTesting();

 private:
  CCefWebBrower();

  static std::wstring CacheFolder();

  CefSettings settings_;
  bool engine_available_ = false;
  platform::ThreadChecker ui_thread_;
};
