// Shared by the X11 tests and the process screenshot test: an Xvfb server started and stopped by
// pid, and pumping helpers.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <chrono>
#include <string>
#include <vector>

#include <windows.h>

#include <X11/Xlib.h>

#include "platform/x11/presenter.h"

extern char** environ;

namespace qrvl_test {

// An Xvfb server on a free display, started and stopped by the test.
class Xvfb {
 public:
  // `screen` is the screen's "WIDTHxHEIGHTxDEPTH".
  bool Start(const std::string& screen = "640x480x24") {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::string fd_arg = std::to_string(fds[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd_arg, "-screen", "0", screen, "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
      close(fds[0]);
      pid_ = 0;
      return false;
    }
    // Xvfb writes its display number once it accepts connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0) {
      char c;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty()) return false;
    display_ = ":" + number;
    return true;
  }
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = 0;
  std::string display_;
};

inline bool XvfbInstalled() {
  std::string path = getenv("PATH") ? getenv("PATH") : "";
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    std::string dir = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && access((dir + "/Xvfb").c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

// An Xvfb server with the presenter started on it and a connection of the test's own, which
// plays the other programs on the display. Stopped in reverse order.
class PresentedDisplay {
 public:
  // False when Xvfb, the presenter or the connection does not start. |screen| as Xvfb::Start.
  bool Start(const std::string& screen = "640x480x24") {
    if (!server_.Start(screen) || !presenter_.Start(server_.display())) return false;
    dpy_ = XOpenDisplay(server_.display().c_str());
    return dpy_ != nullptr;
  }
  ~PresentedDisplay() {
    if (dpy_) XCloseDisplay(dpy_);
    presenter_.Stop();
  }
  platform::x11::Presenter& presenter() { return presenter_; }
  Display* display() const { return dpy_; }

 private:
  Xvfb server_;
  platform::x11::Presenter presenter_;
  Display* dpy_ = nullptr;
};

// Which of |windows| the presenter shows, from the top down as the X server stacks them.
inline std::vector<HWND> DisplayStack(Display* dpy, platform::x11::Presenter& presenter,
                                      const std::vector<HWND>& windows) {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  std::vector<HWND> out;
  if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) return out;
  for (unsigned i = count; i-- > 0;) {  // the server lists them bottom first
    for (HWND h : windows) {
      if (presenter.XWindowOf(h) == children[i]) out.push_back(h);
    }
  }
  if (children) XFree(children);
  return out;
}

inline void PumpBoth(platform::x11::Presenter& p) {
  MSG msg;
  p.Pump();
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  p.Pump();
}

// How long a test waits for an X event it expects. Only a missing event takes this long, so it is
// generous: a loaded machine (tests in parallel, each with its own Xvfb) must not fail a test.
constexpr std::chrono::milliseconds kEventWait = std::chrono::seconds(20);

// Runs `step` and polls `done` until it holds or `limit` passes.
template <typename Step, typename F>
bool StepUntil(Step step, F done, std::chrono::milliseconds limit) {
  auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    step();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    usleep(2000);
  }
}

// Pumps until `done` or `limit` passes.
template <typename F>
bool PumpUntil(platform::x11::Presenter& p, F done, std::chrono::milliseconds limit = kEventWait) {
  return StepUntil([&p] { PumpBoth(p); }, done, limit);
}

// Dispatches this thread's messages only (the message loop pumps X by itself) until `done` or
// `limit` passes.
template <typename F>
bool DispatchUntil(F done, std::chrono::milliseconds limit = kEventWait) {
  return StepUntil(
      [] {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
          TranslateMessage(&msg);
          DispatchMessageW(&msg);
        }
      },
      done, limit);
}

}  // namespace qrvl_test
