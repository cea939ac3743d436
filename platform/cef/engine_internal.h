// The stand-in engine's process-wide state. Internal to platform/cef.
//
// Thread safety: `mu` guards the run state, the task queue, scripts, hooks and the renderer
// application; `records_mu` guards the records. Engine-thread-only members are marked; they are
// touched by the engine thread alone (checked in debug builds). No client handler is called
// with a lock held.
#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/cef/engine_control.h"
#include "platform/threading/thread_checker.h"

namespace platform::cef {

// What a browser's render child shows, handed to the thread that paints it.
struct BrowserPaint {
  cef_color_t background;
  std::wstring url;
};
// Sent by the engine thread to the paint relay: wParam the render child, lParam a BrowserPaint.
constexpr UINT kPaintForEngine = WM_APP + 0x1CF0;
// Sent by the engine thread to the paint relay: wParam a window of the relay's thread to focus.
constexpr UINT kFocusForEngine = WM_APP + 0x1CF1;
// Fills the render child with the background colour and writes the address in its corner.
// Runs on the thread of the child's top-level window.
void PaintBrowserArea(HWND render, const BrowserPaint& paint);

class Engine {
 public:
  static Engine& Get();

  bool Start(const CefSettings& settings, CefRefPtr<CefApp> app, const std::wstring& command_line);
  void Stop();
  bool Post(std::function<void()> task);
  bool OnEngineThread() const;
  bool Running() const;
  HWND PaintRelay() const;
  DWORD ThreadId() const;

  // Records, from any thread.
  template <typename F>
  void Record(F&& f) {
    std::lock_guard<std::mutex> lock(records_mu_);
    f(records_);
  }
  Records Snapshot() {
    std::lock_guard<std::mutex> lock(records_mu_);
    return records_;
  }

  void SetScript(const std::wstring& url, ScriptedPage page);
  void ClearScripts();
  void SetFetchHook(FetchHook hook);
  void SetRendererApp(CefRefPtr<CefApp> app);
  void FailNextStart();
  bool TakeFailNextStart();

  // Engine thread only.
  void CreateBrowser(const CefWindowInfo& info, CefRefPtr<CefClient> client, const std::wstring& url,
                     const CefBrowserSettings& settings, bool popup, int inspected_id);
  // `page_seq`: the view host's question when the page itself started the navigation.
  void Navigate(CefRefPtr<CefBrowser> browser, const std::wstring& url, bool reload, uint64_t page_seq = 0);
  // Hands a key to the client's keyboard handler as the page is about to get it; records it and
  // returns whether it reached the page.
  bool DeliverKey(CefRefPtr<CefBrowser> browser, CefRefPtr<CefClient> client, const CefKeyEvent& key);
  void ExecuteScript(CefRefPtr<CefBrowser> browser, const std::wstring& frame_name,
                     const std::wstring& code, const std::wstring& url, int line);
  void CloseBrowser(CefRefPtr<CefBrowser> browser, bool force);
  void OnBrowserWindowDestroyed(HWND window);
  void PaintRender(HWND render_window);
  void FocusHostOf(HWND render_window);

  // The view host (view_host.cpp). The program is set before Start; Start spawns it.
  void SetViewHost(std::string program, std::string display);
  bool Hosted() const;
  int ViewHostGroup() const;
  // Engine thread only.
  void HostSend(const std::vector<std::string>& fields);
  void HostCreate(CefRefPtr<CefBrowser> browser, HWND render);
  void HostClose(CefRefPtr<CefBrowser> browser, HWND render);
  // The page asked for a navigation the client has now answered.
  void HostAnswerNavigation(CefRefPtr<CefBrowser> browser, bool allow);

 private:
  Engine() = default;
  void ThreadMain(std::shared_ptr<void> ready);
  void RunTasks();
  void ContinueNavigation(CefRefPtr<CefBrowser> browser, uint64_t serial, bool allow);
  void StartProbe(CefRefPtr<CefBrowser> browser, uint64_t serial, const std::wstring& url);
  void Complete(CefRefPtr<CefBrowser> browser, uint64_t serial, const std::wstring& url,
                const ScriptedPage& page);
  void MakeContext(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame);
  void ReleaseContexts(CefRefPtr<CefBrowser> browser);
  CefRefPtr<CefBrowser> FindByWindow(HWND window);
  void CloseAll();
  bool StartViewHost();
  void StopViewHost();
  void OnHostMessage(const std::vector<std::string>& fields);
  CefRefPtr<CefBrowser> FindById(int id);
  void HostFinish(CefRefPtr<CefBrowser> browser, int error_code, const std::wstring& url);

  mutable std::mutex mu_;
  bool running_ = false;
  bool fail_next_ = false;
  DWORD thread_id_ = 0;
  std::thread thread_;
  HANDLE finished_ = nullptr;  // signalled when the engine thread has left its loop
  // A message-only window of the thread that started the engine (the program's UI thread):
  // browser windows under a host of that thread are painted through it, since a window tree's
  // surface is drawn by the thread of its top-level window only.
  HWND paint_relay_ = nullptr;
  std::deque<std::function<void()>> tasks_;
  std::map<std::wstring, ScriptedPage> scripts_;
  FetchHook fetch_hook_;
  CefRefPtr<CefApp> renderer_app_;
  CefRefPtr<CefApp> app_;
  // Page fetches in flight or finished; finished ones are joined when the next one starts, the
  // rest at Stop.
  struct Probe {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::vector<Probe> probes_;

  // The view host: its program and display, and while it runs its socket, process (and
  // process group) and reader thread.
  std::string host_program_, host_display_;
  int host_fd_ = -1;
  int host_pid_ = 0;
  std::thread host_reader_;

  std::mutex records_mu_;
  Records records_;

  // Engine thread only.
  ThreadChecker engine_thread_;
  std::vector<CefRefPtr<CefBrowser>> browsers_;
  std::map<int, uint64_t> nav_serial_;
  int next_browser_id_ = 1;
  int64_t next_frame_id_ = 1;
};

}  // namespace platform::cef
