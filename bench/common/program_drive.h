// The built program driven as a user drives it, for the benches that measure the whole program:
// the local simulators (testing/run-sims, their clock set inside the morning session so that
// they push ticks), the program in a fresh process with folders of its own on an X server of
// the bench's, and input through XTest (the code typed into the keyboard search, Enter, clicks).
// Everything it starts is stopped by pid when it goes, also after a failed step.
#pragma once

#include "platform/testing/x11_test_support.h"

// After the program's headers: Xlib's macros would rename their names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace bench_drive {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The screen the program is maximised on; the places clicked below are on this layout.
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
// The close box of the promotion window the program may show after its start.
constexpr int kPromotionCloseX = 1240, kPromotionCloseY = 351;
// An empty spot of the first page, and the day-chart tab of the stock page's chart.
constexpr int kPageX = 700, kPageY = 500;
constexpr int kDayTabX = 105, kDayTabY = 80;
// Where the pointer rests while measuring: the status bar's right end, away from every chart.
constexpr int kRestX = 1900, kRestY = 1075;

inline std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::string Tail(const std::string& text, size_t n) {
  return text.size() > n ? text.substr(text.size() - n) : text;
}

inline bool WaitFor(std::chrono::seconds patience, const std::function<bool()>& done) {
  const auto until = Clock::now() + patience;
  while (Clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

// A child started with `env` added to this process's environment, output to `out`.
inline pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& out,
                   bool clean_env = false) {
  std::vector<std::string> envs;
  if (!clean_env) {
    for (char** e = environ; *e; ++e) envs.emplace_back(*e);
  }
  envs.insert(envs.end(), env.begin(), env.end());
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (std::string& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

inline void Stop(pid_t* pid, std::chrono::seconds patience = std::chrono::seconds(20)) {
  if (*pid <= 0) return;
  ::kill(*pid, SIGTERM);
  const auto until = Clock::now() + patience;
  int status = 0;
  while (Clock::now() < until) {
    if (::waitpid(*pid, &status, WNOHANG) == *pid) {
      *pid = 0;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(*pid, SIGKILL);
  ::waitpid(*pid, &status, 0);
  *pid = 0;
}

// user + system CPU of a process, in seconds.
inline double CpuSeconds(pid_t pid) {
  const std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream in(stat.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && in >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

inline long ResidentKb(pid_t pid) {
  std::istringstream in(ReadText("/proc/" + std::to_string(pid) + "/status"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

inline double MachineLoad() {
  double load = 0;
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = 0;
    std::fclose(f);
  }
  return load;
}

// The bench's own X server, of the size the places above are on.
inline bool StartScreen(qrvl_test::Xvfb& xvfb) {
  if (xvfb.Start(std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24")) return true;
  std::fprintf(stderr, "Xvfb did not start\n");
  return false;
}

// Input as the X server delivers it to the program.
class Pointer {
 public:
  explicit Pointer(const std::string& display) : dpy_(XOpenDisplay(display.c_str())) {}
  ~Pointer() {
    if (dpy_) XCloseDisplay(dpy_);
  }
  Pointer(const Pointer&) = delete;
  Pointer& operator=(const Pointer&) = delete;
  bool ok() const { return dpy_ != nullptr; }
  void Move(int x, int y) {
    XTestFakeMotionEvent(dpy_, -1, x, y, 0);
    XFlush(dpy_);
  }
  void Click(int x, int y) {
    Move(x, y);
    XTestFakeButtonEvent(dpy_, 1, True, 0);
    XTestFakeButtonEvent(dpy_, 1, False, 0);
    XFlush(dpy_);
  }
  void Key(KeySym sym) {
    const KeyCode code = XKeysymToKeycode(dpy_, sym);
    XTestFakeKeyEvent(dpy_, code, True, 0);
    XTestFakeKeyEvent(dpy_, code, False, 0);
    XFlush(dpy_);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  void Type(const std::string& digits) {
    for (char c : digits) Key(XK_0 + (c - '0'));
  }

 private:
  Display* dpy_;
};

// The built files the drive starts, each with the target that builds it; the ones not there.
inline std::vector<std::string> MissingPieces() {
  const fs::path build = QRVL_BINARY_DIR;
  const std::pair<fs::path, const char*> pieces[] = {
      {build / "app/main/QRVLSearch", "QRVLSearch"},
      {build / "QRVLRes.pak", "qrvl_res_pak"},
      {build / "testing/web_server/fake_web_server", "fake_web_server"},
      {build / "testing/quote_server/fake_quote_server", "fake_quote_server"},
      {build / "testing/push_server/fake_push_server", "fake_push_server"},
      {fs::path(QRVL_SOURCE_DIR) / "testing/run-sims", "the source tree's testing/run-sims"},
  };
  std::vector<std::string> missing;
  std::error_code ec;
  for (const auto& [path, target] : pieces) {
    if (!fs::exists(path, ec)) missing.push_back(path.string() + " (" + target + ")");
  }
  return missing;
}

// False, with what is missing on stderr, when the drive cannot start the program and the
// simulators.
inline bool PiecesBuilt() {
  const std::vector<std::string> missing = MissingPieces();
  for (const std::string& m : missing) std::fprintf(stderr, "not built: %s\n", m.c_str());
  return missing.empty();
}

class ProgramDrive {
 public:
  // `log`: the program's log level argument ("info", "error").
  explicit ProgramDrive(std::string log) : log_(std::move(log)) {
    char templ[] = "/tmp/qrvl_program_drive.XXXXXX";
    if (const char* made = mkdtemp(templ)) root_ = made;
  }
  ~ProgramDrive() {
    Stop(&program_);
    Stop(&sims_);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  ProgramDrive(const ProgramDrive&) = delete;
  ProgramDrive& operator=(const ProgramDrive&) = delete;

  // `env`: more settings of the simulators (QRVL_SIMS_TICK_MS=...).
  bool StartSimulators(const std::vector<std::string>& env = {}) {
    const fs::path home = root_ / "sims";
    std::vector<std::string> all = {"QRVL_SIMS_HOME=" + home.string(), "QRVL_SIMS_TIME=10:00",
                                    "QRVL_BUILD_DIR=" QRVL_BINARY_DIR};
    all.insert(all.end(), env.begin(), env.end());
    if (root_.empty()) {
      std::fprintf(stderr, "no folder of its own under /tmp for the drive\n");
      return false;
    }
    sims_ = Spawn({"bash", std::string(QRVL_SOURCE_DIR) + "/testing/run-sims"}, all, root_ / "sims.out");
    if (sims_ <= 0) {
      std::fprintf(stderr, "bash did not start testing/run-sims\n");
      return false;
    }
    bool exited = false;
    if (!WaitFor(std::chrono::seconds(60), [&] {
          int status = 0;
          exited = exited || ::waitpid(sims_, &status, WNOHANG) == sims_;
          return exited || ReadText(root_ / "sims.out").find("Ctrl-C stops them all.") != std::string::npos;
        }) || exited) {
      if (exited) sims_ = 0;
      std::fprintf(stderr, "the simulators did not start%s:\n%s\n", exited ? " (testing/run-sims exited)" : "",
                   ReadText(root_ / "sims.out").c_str());
      return false;
    }
    std::error_code ec;
    fs::create_symlink(fs::path(QRVL_BINARY_DIR) / "QRVLRes.pak", home / "QRVLRes.pak", ec);
    return true;
  }

  // A fresh program on `display`, up to its main window shown; false when it did not come up.
  // `env`: more of the program's environment.
  bool StartProgram(const std::string& display, int run, const std::vector<std::string>& env = {}) {
    user_ = root_ / ("user" + std::to_string(run));
    for (const char* sub : {"data", "cfg", "cache", "run", "reg"}) fs::create_directories(user_ / sub);
    fs::permissions(user_ / "run", fs::perms::owner_all);
    const fs::path home = root_ / "sims";
    std::vector<std::string> all = {
        "XDG_DATA_HOME=" + (user_ / "data").string(), "XDG_CONFIG_HOME=" + (user_ / "cfg").string(),
        "XDG_CACHE_HOME=" + (user_ / "cache").string(), "XDG_RUNTIME_DIR=" + (user_ / "run").string(),
        "QRVL_REGISTRY_DIR=" + (user_ / "reg").string(), "QRVL_HOME=" + home.string(),
        "QRVL_ENDPOINTS=" + (home / "config/endpoints.ini").string(), "HOME=" + user_.string(),
        "PATH=/usr/bin:/bin", "DISPLAY=" + display};
    all.insert(all.end(), env.begin(), env.end());
    program_ = Spawn({std::string(QRVL_BINARY_DIR) + "/app/main/QRVLSearch", log_}, all, user_ / "program.out",
                     /*clean_env=*/true);
    if (program_ <= 0) {
      std::fprintf(stderr, "%s/app/main/QRVLSearch did not start\n", QRVL_BINARY_DIR);
      return false;
    }
    if (!WaitFor(std::chrono::seconds(60), [&] { return Log().find("the main window is shown") != std::string::npos; })) {
      std::fprintf(stderr, "the main window did not come up; the program's output:\n%s\nits log's end:\n%s\n",
                   ReadText(user_ / "program.out").c_str(), Tail(Log(), 3000).c_str());
      return false;
    }
    // The first page's contents and the market's names (for the keyboard search) arrive
    // after the window.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    return true;
  }

  // What the keyboard search opens for `typed` (a code or a command such as "61"), by keyboard;
  // `opened` tells from the log that it did.
  bool OpenByKeyboard(Pointer& pointer, const std::string& typed, const std::function<bool(const std::string&)>& opened) {
    for (int attempt = 0; attempt < 10; ++attempt) {
      pointer.Click(kPromotionCloseX, kPromotionCloseY);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      pointer.Click(kPageX, kPageY);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      pointer.Type(typed);
      std::this_thread::sleep_for(std::chrono::milliseconds(800));
      pointer.Key(XK_Return);
      if (WaitFor(std::chrono::seconds(5), [&] { return opened(Log()); })) return true;
    }
    std::fprintf(stderr, "what %s opens did not open\n", typed.c_str());
    return false;
  }

  // The stock page of the code, by keyboard.
  bool OpenStockPage(Pointer& pointer, const std::string& code) {
    const std::string bound = "SetStock,market:";
    if (!OpenByKeyboard(pointer, code, [&](const std::string& log) {
          return log.find(bound) != std::string::npos && log.find(code, log.find(bound)) != std::string::npos;
        }))
      return false;
    std::this_thread::sleep_for(std::chrono::seconds(2));
    return true;
  }

  // The stock page of the code on its day chart, by keyboard and pointer.
  bool OpenStockDayChart(Pointer& pointer, const std::string& code) {
    if (!OpenStockPage(pointer, code)) return false;
    for (int attempt = 0; attempt < 10; ++attempt) {
      pointer.Click(kDayTabX, kDayTabY);
      if (WaitFor(std::chrono::seconds(3), [&] { return Log().find("--> 0") != std::string::npos; })) return true;
    }
    std::fprintf(stderr, "the day chart did not open\n");
    return false;
  }

  void StopProgram() { Stop(&program_); }
  pid_t program() const { return program_; }
  const fs::path& user() const { return user_; }
  const fs::path& root() const { return root_; }
  fs::path LogPath() const { return user_ / "data/QRVL-Search/logs/client.log"; }
  std::string Log() const { return ReadText(LogPath()); }

 private:
  std::string log_;
  fs::path root_;
  fs::path user_;
  pid_t sims_ = 0;
  pid_t program_ = 0;
};

}  // namespace bench_drive
