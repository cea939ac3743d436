// What an untouched program costs while the market moves: the local simulators (testing/run-sims,
// their clock set inside the morning session so that they push ticks), an Xvfb screen and the
// built program on it; the CPU the program's process takes over a window of wall time on its
// first page (a placeholder page) and, in a fresh process against the same simulators, on the
// day chart of a stock page opened the way a user does (the code typed into the keyboard
// search, Enter, the day-chart tab clicked). Reports each figure as a share of one core with
// the log's growth and the resident size, the ratio of the two and the goal (stock page under
// 5% of a core).
//
//   bench_idle_cpu [--seconds N] [--runs N] [--code 600000] [--log info|error]
//
// One process at a time; everything it starts (simulators, Xvfb, program) is stopped by pid at
// the end, also on a failed step.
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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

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
// Where the pointer rests while sampling: the status bar's right end, away from every chart.
constexpr int kRestX = 1900, kRestY = 1075;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool WaitFor(std::chrono::seconds patience, const std::function<bool()>& done) {
  const auto until = Clock::now() + patience;
  while (Clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

// A child started with `env` added to this process's environment, output to `out`.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& out,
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

void Stop(pid_t* pid, std::chrono::seconds patience = std::chrono::seconds(20)) {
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
double CpuSeconds(pid_t pid) {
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

long ResidentKb(pid_t pid) {
  std::istringstream in(ReadText("/proc/" + std::to_string(pid) + "/status"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

// Input as the X server delivers it to the program.
class Pointer {
 public:
  explicit Pointer(const std::string& display) : dpy_(XOpenDisplay(display.c_str())) {}
  ~Pointer() {
    if (dpy_) XCloseDisplay(dpy_);
  }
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

struct Sample {
  double cpu_seconds = 0;
  double wall_seconds = 0;
  long log_bytes = 0;
  long resident_kb = 0;
  double share() const { return wall_seconds > 0 ? 100.0 * cpu_seconds / wall_seconds : 0; }
};

struct Options {
  int seconds = 60;
  int runs = 1;
  std::string code = "600000";
  std::string log = "info";
};

class Bench {
 public:
  explicit Bench(Options options) : options_(std::move(options)) {
    char templ[] = "/tmp/qrvl_idle_cpu.XXXXXX";
    root_ = mkdtemp(templ);
  }
  ~Bench() {
    Stop(&program_);
    Stop(&sims_);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  bool StartSimulators() {
    const fs::path home = root_ / "sims";
    sims_ = Spawn({"bash", std::string(QRVL_SOURCE_DIR) + "/testing/run-sims"},
                  {"QRVL_SIMS_HOME=" + home.string(), "QRVL_SIMS_TIME=10:00", "QRVL_BUILD_DIR=" QRVL_BINARY_DIR},
                  root_ / "sims.out");
    if (sims_ <= 0) return false;
    if (!WaitFor(std::chrono::seconds(60),
                 [&] { return ReadText(root_ / "sims.out").find("Ctrl-C stops them all.") != std::string::npos; })) {
      std::fprintf(stderr, "the simulators did not start:\n%s\n", ReadText(root_ / "sims.out").c_str());
      return false;
    }
    std::error_code ec;
    fs::create_symlink(fs::path(QRVL_BINARY_DIR) / "QRVLRes.pak", home / "QRVLRes.pak", ec);
    return true;
  }

  // A fresh program on `display`, up to its main window shown; false when it did not come up.
  bool StartProgram(const std::string& display, int run) {
    user_ = root_ / ("user" + std::to_string(run));
    for (const char* sub : {"data", "cfg", "cache", "run", "reg"}) fs::create_directories(user_ / sub);
    fs::permissions(user_ / "run", fs::perms::owner_all);
    const fs::path home = root_ / "sims";
    program_ = Spawn({std::string(QRVL_BINARY_DIR) + "/app/main/QRVLSearch", options_.log},
                     {"XDG_DATA_HOME=" + (user_ / "data").string(), "XDG_CONFIG_HOME=" + (user_ / "cfg").string(),
                      "XDG_CACHE_HOME=" + (user_ / "cache").string(), "XDG_RUNTIME_DIR=" + (user_ / "run").string(),
                      "QRVL_REGISTRY_DIR=" + (user_ / "reg").string(), "QRVL_HOME=" + home.string(),
                      "QRVL_ENDPOINTS=" + (home / "config/endpoints.ini").string(), "HOME=" + user_.string(),
                      "PATH=/usr/bin:/bin", "DISPLAY=" + display},
                     user_ / "program.out", /*clean_env=*/true);
    if (program_ <= 0) return false;
    if (!WaitFor(std::chrono::seconds(60), [&] { return Log().find("the main window is shown") != std::string::npos; })) {
      std::fprintf(stderr, "the main window did not come up\n");
      return false;
    }
    // The first page's contents and the market's names (for the keyboard search) arrive
    // after the window.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    return true;
  }

  // The stock page of the code, on its day chart, opened by keyboard and pointer.
  bool OpenStockDayChart(Pointer& pointer) {
    const std::string bound = "SetStock,market:";
    bool opened = false;
    for (int attempt = 0; attempt < 10 && !opened; ++attempt) {
      pointer.Click(kPromotionCloseX, kPromotionCloseY);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      pointer.Click(kPageX, kPageY);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      pointer.Type(options_.code);
      std::this_thread::sleep_for(std::chrono::milliseconds(800));
      pointer.Key(XK_Return);
      opened = WaitFor(std::chrono::seconds(5), [&] {
        const std::string log = Log();
        return log.find(bound) != std::string::npos && log.find(options_.code, log.find(bound)) != std::string::npos;
      });
    }
    if (!opened) {
      std::fprintf(stderr, "the stock page of %s did not open\n", options_.code.c_str());
      return false;
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    for (int attempt = 0; attempt < 10; ++attempt) {
      pointer.Click(kDayTabX, kDayTabY);
      if (WaitFor(std::chrono::seconds(3), [&] { return Log().find("--> 0") != std::string::npos; })) return true;
    }
    std::fprintf(stderr, "the day chart did not open\n");
    return false;
  }

  Sample Measure(Pointer& pointer) {
    pointer.Move(kRestX, kRestY);
    std::this_thread::sleep_for(std::chrono::seconds(5));
    Sample s;
    const fs::path log = LogPath();
    const auto log_size = [&] {
      std::error_code ec;
      const auto n = fs::file_size(log, ec);
      return ec ? 0L : static_cast<long>(n);
    };
    const long log0 = log_size();
    const double cpu0 = CpuSeconds(program_);
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(options_.seconds));
    s.cpu_seconds = CpuSeconds(program_) - cpu0;
    s.wall_seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    s.log_bytes = log_size() - log0;
    s.resident_kb = ResidentKb(program_);
    return s;
  }

  void StopProgram() { Stop(&program_); }
  const Options& options() const { return options_; }

 private:
  fs::path LogPath() const { return user_ / "data/QRVL-Search/logs/client.log"; }
  std::string Log() const { return ReadText(LogPath()); }

  Options options_;
  fs::path root_;
  fs::path user_;
  pid_t sims_ = 0;
  pid_t program_ = 0;
};

void Print(const char* page, const Sample& s) {
  std::printf("%-34s %6.2f%% of a core (%.2f s CPU in %.1f s), log +%ld KB, resident %ld MB\n", page, s.share(),
              s.cpu_seconds, s.wall_seconds, s.log_bytes / 1024, s.resident_kb / 1024);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i], value = argv[i + 1];
    if (flag == "--seconds") options.seconds = std::max(1, std::atoi(value.c_str()));
    else if (flag == "--runs") options.runs = std::max(1, std::atoi(value.c_str()));
    else if (flag == "--code") options.code = value;
    else if (flag == "--log") options.log = value;
    else {
      std::fprintf(stderr, "usage: %s [--seconds N] [--runs N] [--code 600000] [--log info|error]\n", argv[0]);
      return 2;
    }
  }
  double load = 0;
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = 0;
    std::fclose(f);
  }
  std::printf("bench_idle_cpu: %d run(s) of each page, %d s each, log level %s, machine load %.2f at start\n",
              options.runs, options.seconds, options.log.c_str(), load);
  Bench bench(options);
  if (!bench.StartSimulators()) return 1;
  qrvl_test::Xvfb xvfb;
  if (!xvfb.Start(std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24")) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }
  Pointer pointer(xvfb.display());
  if (!pointer.ok()) return 1;
  std::vector<Sample> placeholder, stock;
  int run = 0;
  for (int r = 0; r < options.runs; ++r) {
    // Interleaved: placeholder, stock, placeholder, ...; each in a fresh process.
    if (!bench.StartProgram(xvfb.display(), run++)) return 1;
    placeholder.push_back(bench.Measure(pointer));
    Print("placeholder page:", placeholder.back());
    bench.StopProgram();
    if (!bench.StartProgram(xvfb.display(), run++) || !bench.OpenStockDayChart(pointer)) return 1;
    stock.push_back(bench.Measure(pointer));
    Print(("stock page, day chart of " + options.code + ":").c_str(), stock.back());
    bench.StopProgram();
  }
  double worst_stock = 0, best_placeholder = 1e9;
  for (const Sample& s : stock) worst_stock = std::max(worst_stock, s.share());
  for (const Sample& s : placeholder) best_placeholder = std::min(best_placeholder, s.share());
  std::printf("runs: %d of each; slowest stock page %.2f%% of a core, %.2fx the quietest placeholder page\n",
              options.runs, worst_stock, best_placeholder > 0 ? worst_stock / best_placeholder : 0);
  std::printf("goal: stock page under 5%% of a core: %s\n", worst_stock < 5 ? "met" : "NOT met");
  return 0;
}
