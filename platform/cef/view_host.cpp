// The view host: QRVLBrowser showing each child browser's page in a WebKitGTK view embedded in
// the browser's render child (an X child window the presenter makes). The engine keeps its
// order of client calls; the host reports what the real page does, and asks before a page
// navigates, opens a window, shows a dialog or hands a key to the page.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>

#include <windows.h>

#include "platform/cef/engine_internal.h"
#include "platform/cef/view_wire.h"
#include "platform/log_sink.h"
#include "platform/native_child.h"
#include "platform/utf8.h"

extern char** environ;

namespace platform::cef {
namespace {

using platform::kernel_text::ToUtf8;

std::wstring Wide(const std::string& s) { return platform::kernel_text::FromUtf8(s); }
int Int(const std::string& s) { return std::atoi(s.c_str()); }

bool StartsWithNoCase(const std::wstring& s, const wchar_t* prefix) {
  for (size_t i = 0; prefix[i]; ++i)
    if (i >= s.size() || static_cast<wchar_t>(std::towlower(static_cast<wint_t>(s[i]))) != prefix[i]) return false;
  return true;
}

// Top-level navigations and pop-ups of a page shown by the host: the web's own schemes only.
bool WebScheme(const std::wstring& url) {
  return StartsWithNoCase(url, L"http://") || StartsWithNoCase(url, L"https://");
}

// Waits for `pid` to end at most `ms`; true when it ended (and was reaped).
bool WaitExit(int pid, int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const pid_t r = waitpid(pid, nullptr, WNOHANG);
    if (r == pid || (r < 0 && errno == ECHILD)) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    usleep(5000);
  }
}

// True while any process of the group is left.
bool GroupAlive(int pgid) { return kill(-pgid, 0) == 0; }

}  // namespace

void Engine::SetViewHost(std::string program, std::string display) {
  std::lock_guard<std::mutex> lock(mu_);
  host_program_ = std::move(program);
  host_display_ = std::move(display);
}

bool Engine::Hosted() const {
  std::lock_guard<std::mutex> lock(mu_);
  return host_fd_ >= 0;
}

int Engine::ViewHostGroup() const {
  std::lock_guard<std::mutex> lock(mu_);
  return host_pid_;
}

bool Engine::StartViewHost() {
  std::string program, display;
  {
    std::lock_guard<std::mutex> lock(mu_);
    program = host_program_;
    display = host_display_;
  }
  if (program.empty()) return false;
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
  std::vector<std::string> args = {program, "--type=view-host", "--view-host-fd=3"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
  }
  env.push_back("DISPLAY=" + display);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Its own process group: WebKit's processes join it, and the group is what Stop sweeps.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), envp.data());
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    platform::Log(LogLevel::kError, "[cef] the view host " + program + " did not start");
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(mu_);
    host_fd_ = fds[0];
    host_pid_ = pid;
  }
  const int fd = fds[0];
  host_reader_ = std::thread([fd] {
    wire::LineReader reader(fd);
    std::string line;
    const bool trace = getenv("QRVL_VIEW_HOST_TRACE") != nullptr;
    while (reader.Next(line)) {
      if (trace) fprintf(stderr, "view host: %s\n", line.c_str());
      std::vector<std::string> fields = wire::Split(line);
      Engine::Get().Post([fields] { Engine::Get().OnHostMessage(fields); });
    }
  });
  platform::Log(LogLevel::kInfo, "[cef] view host started, pid " + std::to_string(pid));
  return true;
}

void Engine::StopViewHost() {
  int fd, pid;
  {
    std::lock_guard<std::mutex> lock(mu_);
    fd = host_fd_;
    pid = host_pid_;
  }
  if (fd < 0) return;
  wire::WriteLine(fd, {"quit"});
  if (!WaitExit(pid, 5000)) {
    platform::Log(LogLevel::kWarn, "[cef] the view host did not quit; ending its process group");
    kill(-pid, SIGKILL);
    WaitExit(pid, 2000);
  }
  // WebKit's own processes end with their connection to the host; the group is swept after a
  // short grace in case one is stuck.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (GroupAlive(pid) && std::chrono::steady_clock::now() < until) usleep(10000);
  if (GroupAlive(pid)) {
    kill(-pid, SIGKILL);
    // A killed process is gone only once it has exited and been reaped: on a loaded machine
    // that is not at once, and the engine is not shut down while one is left.
    const auto killed = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (GroupAlive(pid) && std::chrono::steady_clock::now() < killed) usleep(10000);
    if (GroupAlive(pid)) platform::Log(LogLevel::kWarn, "[cef] a process of the view host's group outlived its kill");
  }
  shutdown(fd, SHUT_RDWR);
  if (host_reader_.joinable()) host_reader_.join();
  close(fd);
  std::lock_guard<std::mutex> lock(mu_);
  host_fd_ = -1;
  host_pid_ = 0;
}

void Engine::HostSend(const std::vector<std::string>& fields) {
  int fd;
  {
    std::lock_guard<std::mutex> lock(mu_);
    fd = host_fd_;
  }
  if (fd >= 0 && !wire::WriteLine(fd, fields)) platform::Log(LogLevel::kWarn, "[cef] the view host is gone");
}

CefRefPtr<CefBrowser> Engine::FindById(int id) {
  for (const CefRefPtr<CefBrowser>& b : browsers_)
    if (b->GetIdentifier() == id) return b;
  return nullptr;
}

void Engine::HostCreate(CefRefPtr<CefBrowser> browser, HWND render) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(engine_thread_);
  browser->hosted_ = true;
  const int id = browser->GetIdentifier();
  HostSend({"create", std::to_string(id), "0", std::to_string(browser->background_)});
  // The render child's X window comes (and comes again, when its top-level window is shown
  // anew) from the presenter's thread.
  platform::native_child::Register(render, [id](HWND, unsigned long xid) {
    if (!xid) return;
    Engine::Get().Post([id, xid] { Engine::Get().HostSend({"embed", std::to_string(id), std::to_string(xid)}); });
  });
}

void Engine::HostClose(CefRefPtr<CefBrowser> browser, HWND render) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(engine_thread_);
  if (!browser->hosted_) return;
  platform::native_child::Unregister(render);
  browser->host_allow_seq_ = 0;
  HostSend({"close", std::to_string(browser->GetIdentifier())});
}

void Engine::HostAnswerNavigation(CefRefPtr<CefBrowser> browser, bool allow) {
  if (!std::exchange(browser->host_allow_seq_, 0)) return;
  if (!allow) HostSend({"stop", std::to_string(browser->GetIdentifier())});
}

void Engine::HostFinish(CefRefPtr<CefBrowser> browser, int error_code, const std::wstring& url) {
  CefRefPtr<CefFrame> main = browser->GetMainFrame();
  CefRefPtr<CefClient> client = browser->GetHost()->GetClient();
  if (!main || !client) return;
  CefRefPtr<CefLoadHandler> load = client->GetLoadHandler();
  if (error_code) {
    if (load) load->OnLoadError(browser, main, static_cast<cef_errorcode_t>(error_code), L"", url);
    if (error_code != ERR_ABORTED) {
      {
        std::lock_guard<std::mutex> lock(browser->mu_);
        browser->failed_url_ = url;
        main->url_ = kErrorPageUrl;
      }
      MakeContext(browser, main);
      if (load) load->OnLoadEnd(browser, main, 0);
    }
  } else {
    MakeContext(browser, main);
    if (load) load->OnLoadEnd(browser, main, browser->host_status_);
  }
  {
    std::lock_guard<std::mutex> lock(browser->mu_);
    browser->loading_ = false;
  }
  if (load) load->OnLoadingStateChange(browser, false, false, false);
}

void Engine::OnHostMessage(const std::vector<std::string>& f) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(engine_thread_);
  const std::string& kind = f[0];
  auto arg = [&](size_t i) -> const std::string& {
    static const std::string empty;
    return i < f.size() ? f[i] : empty;
  };
  if (kind == "ready") return;
  // Messages with a sequence number carry the browser second.
  const bool asks = kind == "dialog" || kind == "popup" || kind == "key";
  const std::string seq = asks ? arg(1) : std::string();
  CefRefPtr<CefBrowser> browser = FindById(Int(arg(asks ? 2 : 1)));
  auto reply = [&](const std::string& value) { HostSend({"reply", seq, value}); };
  if (!browser || browser->closed_) {
    if (asks) reply("0");
    return;
  }
  CefRefPtr<CefClient> client = browser->GetHost()->GetClient();
  CefRefPtr<CefFrame> main = browser->GetMainFrame();
  const int id = browser->GetIdentifier();
  if (kind == "started") {
    // The page navigated by itself (a link, a script): the engine's order of calls follows.
    const std::wstring url = Wide(arg(2));
    Navigate(browser, url, false, 1);
    return;
  }
  if (!client || !main) {
    if (asks) reply("0");
    return;
  }
  if (kind == "committed") {
    browser->host_status_ = Int(arg(3));
    const std::wstring url = Wide(arg(2));
    if (url != main->GetURL().ToWString()) {
      {
        std::lock_guard<std::mutex> lock(browser->mu_);
        main->url_ = url;
      }
      if (auto h = client->GetDisplayHandler()) h->OnAddressChange(browser, main, url);
    }
  } else if (kind == "uri") {
    const std::wstring url = Wide(arg(2));
    if (!url.empty() && url != main->GetURL().ToWString() && main->GetURL().ToWString() != kErrorPageUrl) {
      {
        std::lock_guard<std::mutex> lock(browser->mu_);
        main->url_ = url;
      }
      if (auto h = client->GetDisplayHandler()) h->OnAddressChange(browser, main, url);
    }
  } else if (kind == "title") {
    const std::wstring title = Wide(arg(2));
    if (!title.empty()) {
      if (auto h = client->GetDisplayHandler()) h->OnTitleChange(browser, title);
    }
  } else if (kind == "finished") {
    HostFinish(browser, 0, main->GetURL().ToWString());
  } else if (kind == "failed") {
    HostFinish(browser, Int(arg(2)), Wide(arg(3)));
  } else if (kind == "dialog") {
    const std::wstring origin = Wide(arg(4)), message = Wide(arg(5)), text = Wide(arg(6));
    const auto type = static_cast<cef_jsdialog_type_t>(Int(arg(3)));
    Record([&](Records& r) { r.dialogs.push_back({id, text, false, false}); });
    bool taken = false;
    if (auto h = client->GetJSDialogHandler()) {
      bool suppress = false;
      taken = h->OnJSDialog(browser, origin, type, message, text, new CefJSDialogCallback(id), suppress);
    }
    if (!taken) {
      Record([&](Records& r) {
        if (!r.dialogs.empty()) r.dialogs.back().shown_by_engine = true;
      });
    }
    reply(taken ? "1" : "0");
  } else if (kind == "popup") {
    const std::wstring target = Wide(arg(3));
    bool cancelled = true;
    if (!WebScheme(target)) {
      platform::Log(LogLevel::kWarn, "[cef] a pop-up to a scheme other than http(s) was refused");
    } else if (auto h = client->GetLifeSpanHandler()) {
      cancelled = h->OnBeforePopup(browser, main, target, L"", true);
    }
    Record([&](Records& r) { r.popups.push_back({id, target, cancelled}); });
    // The view host opens no window of its own: a pop-up the client lets through opens as
    // the engine's pop-up browser.
    reply("1");
    if (!cancelled) {
      CefWindowInfo info;
      info.SetAsPopup(nullptr, L"");
      CreateBrowser(info, client, target, CefBrowserSettings(), true, 0);
    }
  } else if (kind == "key") {
    CefKeyEvent key;
    key.type = static_cast<cef_key_event_type_t>(Int(arg(3)));
    key.windows_key_code = Int(arg(4));
    key.character = static_cast<wchar_t>(Int(arg(5)));
    key.unmodified_character = key.character;
    key.modifiers = static_cast<uint32_t>(Int(arg(6)));
    const bool reached = DeliverKey(browser, client, key);
    reply(reached ? "0" : "1");
  } else if (kind == "console") {
    const int level = Int(arg(2));
    platform::Log(level >= 3 ? LogLevel::kWarn : LogLevel::kInfo, "[web console] " + arg(3));
  } else if (kind == "wheel") {
    FocusHostOf(browser->render_window_);
  } else if (kind == "download") {
    platform::Log(LogLevel::kWarn, "[cef] a download was refused");
  }
}

// ---- engine_control.h ------------------------------------------------------------------------

void UseViewHost(const std::string& program, const std::string& display) {
  Engine::Get().SetViewHost(program, display);
}
int ViewHostProcessGroup() { return Engine::Get().ViewHostGroup(); }
bool ViewHostRunning() { return Engine::Get().Hosted(); }

}  // namespace platform::cef
