// The engine thread, its task queue, start and stop, and the test seam.
#include <future>

#include <windows.h>

#include "platform/cef/engine_internal.h"
#include "platform/log_sink.h"

namespace platform::cef {
namespace {

constexpr UINT kRunTasks = WM_APP + 0x1CEF;
constexpr DWORD kShutdownBoundMs = 30000;

LRESULT CALLBACK BrowserWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    // The render child is kept at the full client size of its browser window; lp carries the new
    // width and height.
    case WM_SIZE:
      if (HWND render = GetWindow(hwnd, GW_CHILD))
        MoveWindow(render, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
      return 0;
    case WM_DESTROY:
      Engine::Get().OnBrowserWindowDestroyed(hwnd);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

LRESULT CALLBACK RenderWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT:
      Engine::Get().PaintRender(hwnd);
      return 0;
    // Claims the background as erased, so that nothing is drawn before PaintRender covers the area
    // and no flicker shows.
    case WM_ERASEBKGND:
      return 1;
    case WM_MOUSEWHEEL:
      Engine::Get().FocusHostOf(hwnd);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

// Runs on the thread that called Start, which owns the relay window. These messages must be sent,
// not posted: lp points at a BrowserPaint of the sender, which has to stay alive until the handler
// returns.
LRESULT CALLBACK PaintRelayProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kPaintForEngine) {
    PaintBrowserArea(reinterpret_cast<HWND>(wp), *reinterpret_cast<const BrowserPaint*>(lp));
    return 0;
  }
  if (msg == kFocusForEngine) {
    SetFocus(reinterpret_cast<HWND>(wp));
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void RegisterClasses() {
  // The engine can be started again after a stop, but a class name can be registered once per
  // process, hence the once flag.
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &BrowserWndProc;
    wc.lpszClassName = kBrowserWindowClass;
    RegisterClassExW(&wc);
    wc.lpfnWndProc = &RenderWndProc;
    wc.lpszClassName = kRenderWidgetClass;
    RegisterClassExW(&wc);
    wc.lpfnWndProc = &PaintRelayProc;
    wc.lpszClassName = L"CefPaintRelay";
    RegisterClassExW(&wc);
  });
}

// Waits for `event`, serving only the messages sent to this thread. True when signalled.
bool WaitServing(HANDLE event, DWORD timeout_ms) {
  // The deadline is fixed up front, so served sends do not stretch the wait: with 10000 ms and a
  // send handled after 4000, the next pass waits 6000. Once the deadline has passed, left is 0 and
  // the call merely polls.
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    const DWORD left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
    const DWORD r = MsgWaitForMultipleObjectsEx(1, &event, left, QS_SENDMESSAGE, 0);
    if (r == WAIT_OBJECT_0) return true;
    if (r == WAIT_OBJECT_0 + 1) {
      MSG msg;
      PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // delivers the pending sends
      continue;
    }
    return false;
  }
}

}  // namespace

Engine& Engine::Get() {
  static Engine* engine = new Engine;  // lives as long as the process: windows call into it
  return *engine;
}

bool Engine::Running() const {
  std::lock_guard<std::mutex> lock(mu_);
  return running_;
}

DWORD Engine::ThreadId() const {
  std::lock_guard<std::mutex> lock(mu_);
  return running_ ? thread_id_ : 0;
}

bool Engine::OnEngineThread() const {
  std::lock_guard<std::mutex> lock(mu_);
  return running_ && thread_id_ == GetCurrentThreadId();
}

// Returns false when already running. The calling thread becomes the owner of the relay window, so
// it has to keep serving sent messages while the engine runs.
bool Engine::Start(const CefSettings& settings, CefRefPtr<CefApp> app,
                   const std::wstring& command_line) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (running_) return false;
  }
  Record([&](Records& r) {
    r.settings = settings;
    r.final_command_line = command_line;
  });
  RegisterClasses();
  HWND relay = CreateWindowExW(0, L"CefPaintRelay", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               nullptr, nullptr);
  HANDLE finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::promise<DWORD> ready;
  std::future<DWORD> ready_id = ready.get_future();
  // Each start makes a new engine thread, so the checker must let go of the previous one before
  // RunTasks checks against it.
  QRVL_DETACH_FROM_THREAD(engine_thread_);
  std::thread thread([this, ready = std::move(ready), finished]() mutable {
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists before anyone posts
    ready.set_value(GetCurrentThreadId());
    // GetMessageW gives 0 for the quit message and -1 on failure; both end the loop.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      // A thread message has no window, so DispatchMessageW would drop it; it has to be picked out
      // here.
      if (!msg.hwnd && msg.message == kRunTasks) {
        RunTasks();
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    SetEvent(finished);
  });
  // Blocks until the new thread has its message queue, because PostThreadMessageW fails for a
  // thread without one.
  const DWORD id = ready_id.get();
  {
    std::lock_guard<std::mutex> lock(mu_);
    running_ = true;
    thread_id_ = id;
    thread_ = std::move(thread);
    finished_ = finished;
    paint_relay_ = relay;
    app_ = app;
  }
  StartViewHost();
  // Posted only after running_ is set, since Post refuses tasks before that. The handler runs on
  // the engine thread, possibly before Start has returned.
  if (app) {
    if (CefRefPtr<CefBrowserProcessHandler> handler = app->GetBrowserProcessHandler())
      Post([handler] { handler->OnContextInitialized(); });
  }
  return true;
}

// Does nothing when not running. It must not be called on the engine thread: the closing task
// could not run while that thread waits here for its own loop to end.
void Engine::Stop() {
  HANDLE finished;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (!running_) return;
    finished = finished_;
  }
  Post([this] {
    CloseAll();
    PostQuitMessage(0);
  });
  // The engine thread may be inside a send to this thread: serve it while waiting.
  if (!WaitServing(finished, kShutdownBoundMs)) {
    platform::Log(LogLevel::kError, "[cef] the engine thread did not stop in time; waiting on");
    WaitServing(finished, INFINITE);
  }
  std::thread thread;
  std::vector<Probe> probes;
  CefRefPtr<CefApp> app;
  HWND relay;
  {
    // The members move into locals so that the joins below run without mu_, which the threads
    // being joined may need. From here Post refuses work, and tasks still queued are dropped
    // without running.
    std::lock_guard<std::mutex> lock(mu_);
    running_ = false;
    thread_id_ = 0;
    thread = std::move(thread_);
    probes.swap(probes_);
    finished_ = nullptr;
    relay = std::exchange(paint_relay_, nullptr);
    tasks_.clear();
    app = std::move(app_);
  }
  thread.join();
  StopViewHost();
  for (Probe& p : probes) p.thread.join();  // each fetch is bounded by the hook's time-outs
  // The handle is closed after the join, as the engine thread's last act is to signal it.
  CloseHandle(finished);
  DestroyWindow(relay);  // fails harmlessly when Stop runs on another thread than Start
}

void Engine::FocusHostOf(HWND render) {
  // The wheel gives the browser's host the keyboard focus; focus is per thread, so the host's
  // thread takes it through the relay.
  HWND host = GetParent(GetParent(render));
  HWND relay = PaintRelay();
  if (!host || !relay) return;
  // A host on the relay's thread is focused by a send, one on the current thread directly, and one
  // on a third thread is left alone.
  if (GetWindowThreadProcessId(host, nullptr) == GetWindowThreadProcessId(relay, nullptr))
    SendMessageW(relay, kFocusForEngine, reinterpret_cast<WPARAM>(host), 0);
  else if (GetWindowThreadProcessId(host, nullptr) == GetCurrentThreadId())
    SetFocus(host);
}

HWND Engine::PaintRelay() const {
  std::lock_guard<std::mutex> lock(mu_);
  return paint_relay_;
}

bool Engine::Post(std::function<void()> task) {
  // One thread message per task, so that tasks and messages posted to the engine's windows
  // run in the order they were posted.
  std::lock_guard<std::mutex> lock(mu_);
  // The lock covers both the message and the push, so the engine thread cannot look for the task
  // before it is queued. Pushing only after a successful post keeps a failed call from leaving a
  // task behind.
  if (!running_) return false;
  if (!PostThreadMessageW(thread_id_, kRunTasks, 0, 0)) return false;
  tasks_.push_back(std::move(task));
  return true;
}

void Engine::RunTasks() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(engine_thread_);
  std::function<void()> task;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (tasks_.empty()) return;
    task = std::move(tasks_.front());
    tasks_.pop_front();
  }
  // Runs with mu_ released: the mutex is not recursive, and a task may itself call Post or
  // Running.
  task();
}

void Engine::SetScript(const std::wstring& url, ScriptedPage page) {
  std::lock_guard<std::mutex> lock(mu_);
  scripts_[url] = std::move(page);
}

void Engine::ClearScripts() {
  std::lock_guard<std::mutex> lock(mu_);
  scripts_.clear();
}

void Engine::SetFetchHook(FetchHook hook) {
  std::lock_guard<std::mutex> lock(mu_);
  fetch_hook_ = std::move(hook);
}

void Engine::SetRendererApp(CefRefPtr<CefApp> app) {
  std::lock_guard<std::mutex> lock(mu_);
  renderer_app_ = app;
}

void Engine::FailNextStart() {
  std::lock_guard<std::mutex> lock(mu_);
  fail_next_ = true;
}

bool Engine::TakeFailNextStart() {
  std::lock_guard<std::mutex> lock(mu_);
  // Reading clears the flag, so one request fails a single start.
  return std::exchange(fail_next_, false);
}

// ---- engine_control.h -----------------------------------------------------------------------

void ScriptPage(const std::wstring& url, ScriptedPage page) { Engine::Get().SetScript(url, std::move(page)); }
void ClearScripts() { Engine::Get().ClearScripts(); }
void SetFetchHook(FetchHook hook) { Engine::Get().SetFetchHook(std::move(hook)); }
Records GetRecords() { return Engine::Get().Snapshot(); }
// Also resets the recorded settings and command line. Record runs its callback under records_mu_,
// so such a callback must not call Record or Snapshot itself.
void ClearRecords() {
  Engine::Get().Record([](Records& r) { r = Records(); });
}
bool IsRunning() { return Engine::Get().Running(); }
DWORD EngineThreadId() { return Engine::Get().ThreadId(); }
void FailNextInitialize() { Engine::Get().FailNextStart(); }
void SetRendererApp(CefRefPtr<CefApp> app) { Engine::Get().SetRendererApp(app); }

// After a false return caused by a time-out, fn may still run later, so whatever it refers to must
// outlive this call. Called on the engine thread it can only time out, because fn waits for that
// thread's loop.
bool RunOnEngine(std::function<void()> fn, DWORD timeout_ms) {
  // Shared with the task: after a time-out the task may still run and must find it alive.
  struct Done {
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ~Done() { CloseHandle(event); }
  };
  auto done = std::make_shared<Done>();
  if (!Engine::Get().Post([fn = std::move(fn), done] {
        fn();
        SetEvent(done->event);
      }))
    return false;
  return WaitServing(done->event, timeout_ms);
}

bool WaitServingSends(HANDLE event, DWORD timeout_ms) { return WaitServing(event, timeout_ms); }

}  // namespace platform::cef

// ---- cef_app.h -------------------------------------------------------------------------------

using platform::cef::Engine;

int CefExecuteProcess(const CefMainArgs& args, CefRefPtr<CefApp> application, void*) {
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->InitFromString(args.has_command_line ? args.command_line : GetCommandLineW());
  // Without a type switch this is the browser process: -1 tells the caller to carry on, while 0
  // below means a sub-process ran and is done.
  if (!command_line->HasSwitch(L"type")) return -1;
  // Read before the application may edit the command line, so the record and the renderer test use
  // the type as given, while final_command_line includes the edits.
  const std::wstring type = command_line->GetSwitchValue(L"type").ToWString();
  if (application) application->OnBeforeCommandLineProcessing(type, command_line);
  Engine::Get().Record([&](platform::cef::Records& r) {
    r.final_command_line = command_line->GetCommandLineString().ToWString();
    r.process_type = type;
    r.renderer_app = application && application->GetRenderProcessHandler();
  });
  if (type == L"renderer" && application) {
    // The render thread starts and, with no browser process to serve, ends at once.
    if (CefRefPtr<CefRenderProcessHandler> handler = application->GetRenderProcessHandler()) {
      handler->OnRenderThreadCreated();
      handler->OnWebKitInitialized();
    }
  }
  return 0;
}

bool CefInitialize(const CefMainArgs& args, const CefSettings& settings,
                   CefRefPtr<CefApp> application, void*) {
  // Tested first, so a requested failure is used up even when the engine is already running.
  if (Engine::Get().TakeFailNextStart()) return false;
  // Checked before the application's hook is called, so a repeated initialize leaves the
  // application untouched.
  if (Engine::Get().Running()) return false;
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->InitFromString(args.has_command_line ? args.command_line : GetCommandLineW());
  // The empty process type stands for the browser process.
  if (application) application->OnBeforeCommandLineProcessing(L"", command_line);
  return Engine::Get().Start(settings, application, command_line->GetCommandLineString().ToWString());
}

void CefShutdown() { Engine::Get().Stop(); }

// The thread id is ignored: one engine thread serves them all. A null task is refused here, as it
// would otherwise be dereferenced later on that thread.
bool CefPostTask(CefThreadId, CefRefPtr<CefTask> task) {
  if (!task) return false;
  return Engine::Get().Post([task] { task->Execute(); });
}

bool CefPostTask(CefThreadId, std::function<void()> task) {
  if (!task) return false;
  return Engine::Get().Post(std::move(task));
}

// True on the engine thread whatever id is asked for, and false everywhere while the engine is not
// running.
bool CefCurrentlyOn(CefThreadId) { return Engine::Get().OnEngineThread(); }
