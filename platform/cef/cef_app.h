// The engine's process entry points and application object: CefExecuteProcess decides whether
// this process is a sub-process, CefInitialize starts the engine thread, CefShutdown stops it;
// tasks are posted to the engine thread with CefPostTask.
//
// Threading: CefExecuteProcess, CefInitialize and CefShutdown are called on the program's main
// (UI) thread. CefPostTask and CefCurrentlyOn may be called from any thread.
#pragma once

#include <functional>
#include <memory>

#include "platform/cef/cef_client.h"
#include "platform/cef/cef_command_line.h"
#include "platform/cef/cef_v8.h"

class CefSchemeRegistrar;
class CefResourceBundleHandler : public CefBase {};

class CefBrowserProcessHandler : public CefBase {
 public:
  virtual void OnContextInitialized() {}
  virtual void OnBeforeChildProcessLaunch(CefRefPtr<CefCommandLine> command_line) {
    (void)command_line;
  }
};

class CefLoadHandler;

// Render-side callbacks; in the stand-in they run on the engine thread for the frames it makes.
class CefRenderProcessHandler : public CefBase {
 public:
  virtual void OnRenderThreadCreated() {}
  virtual void OnWebKitInitialized() {}
  virtual void OnBrowserCreated(CefRefPtr<CefBrowser> browser) { (void)browser; }
  virtual void OnBrowserDestroyed(CefRefPtr<CefBrowser> browser) { (void)browser; }
  virtual CefRefPtr<CefLoadHandler> GetLoadHandler() { return nullptr; }
  virtual bool OnBeforeNavigation(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                  CefRefPtr<CefRequest> request, int navigation_type,
                                  bool is_redirect) {
    (void)browser, (void)frame, (void)request, (void)navigation_type, (void)is_redirect;
    return false;
  }
  virtual void OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefRefPtr<CefV8Context> context) {
    (void)browser, (void)frame, (void)context;
  }
  virtual void OnContextReleased(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                 CefRefPtr<CefV8Context> context) {
    (void)browser, (void)frame, (void)context;
  }
  virtual void OnUncaughtException(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                   CefRefPtr<CefV8Context> context) {
    (void)browser, (void)frame, (void)context;
  }
  virtual void OnFocusedNodeChanged(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) {
    (void)browser, (void)frame;
  }
  virtual bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefProcessId source,
                                        CefRefPtr<CefProcessMessage> message) {
    (void)browser, (void)source, (void)message;
    return false;
  }
};

class CefApp : public CefBase {
 public:
  // Called with the process type ("" in the browser process) and the command line the
  // engine will use; the application may add switches.
  virtual void OnBeforeCommandLineProcessing(const CefString& process_type,
                                             CefRefPtr<CefCommandLine> command_line) {
    (void)process_type, (void)command_line;
  }
  virtual void OnRegisterCustomSchemes(CefSchemeRegistrar* registrar) { (void)registrar; }
  virtual CefRefPtr<CefResourceBundleHandler> GetResourceBundleHandler() { return nullptr; }
  virtual CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() { return nullptr; }
  virtual CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() { return nullptr; }
};

class CefTask : public CefBase {
 public:
  virtual void Execute() = 0;
};

// With a "type" switch on the command line: runs that sub-process (the application's command
// line step, then, for a renderer, the render thread's start) and returns its exit code, 0 or
// more. Without one: -1 at once, and the caller goes on as the browser process.
int CefExecuteProcess(const CefMainArgs& args, CefRefPtr<CefApp> application,
                      void* windows_sandbox_info);

// Starts the engine: the application's command-line step, then the engine thread (its own
// message loop and task queue). False, with nothing started, when the engine is already
// running or a start failure was injected (platform::cef::FailNextInitialize).
bool CefInitialize(const CefMainArgs& args, const CefSettings& settings,
                   CefRefPtr<CefApp> application, void* windows_sandbox_info);

// Stops the engine thread: browsers still open are closed (OnBeforeClose), then the thread
// ends. While it waits, the calling thread serves messages sent to it, so a handler that is
// inside a send to this thread still completes. Does nothing when the engine is not running.
void CefShutdown();

// Queues a task for the engine thread; false when the engine is not running (the task is
// dropped). Only TID_UI is a thread of the stand-in; the others run there too.
bool CefPostTask(CefThreadId thread_id, CefRefPtr<CefTask> task);
bool CefPostTask(CefThreadId thread_id, std::function<void()> task);
// True on the engine thread.
bool CefCurrentlyOn(CefThreadId thread_id);
