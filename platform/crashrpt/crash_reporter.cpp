/*
 * Install copies the report path, the header text and the restart command into one static block,
 * g_prepared, and registers OnFatalSignal for the signals in kSignals. When one arrives, the
 * handler writes the report, may fork a child that later runs the restart command, and raises the
 * signal again under its default action. Text is built in fixed buffers because the heap may be
 * locked or damaged at the time of a crash. The block must be filled before the first sigaction
 * call, since a crash can follow at once.
 */
#include "platform/crashrpt/crash_reporter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace platform::crashrpt {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
constexpr size_t kMaxArgs = 16;
constexpr size_t kTextMax = 1024;
constexpr int kMaxFrames = 64;

// Everything the handler reads, prepared by Install.
struct Prepared {
  char report_prefix[kTextMax];  // <dir>/crash-
  char header[kTextMax];         // "program: <name>\nversion: <version>\n"
  char argv_text[kMaxArgs][kTextMax];
  char* argv[kMaxArgs + 1];
  bool restart = false;
  int64_t restart_after_ns = 0;
  int64_t started_ns = 0;
  // Same order as kSignals: entry i is the action that signal i had before Install, which
  // Uninstall puts back.
  struct sigaction previous[kSignalCount];
  void* alt_stack = nullptr;
};

Prepared g_prepared;
std::atomic<bool> g_installed{false};
std::atomic<bool> g_in_handler{false};

int64_t MonotonicNs() {
  // The monotonic clock is not moved by changes of the wall clock, so the run time measured from
  // it stays right.
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Decimal text of a non-negative number into `out` (at least 21 bytes); returns its length.
size_t FormatNumber(uint64_t value, char* out) {
  // The largest 64-bit value has 20 digits, which with the terminator makes the 21 bytes asked of
  // `out`.
  char digits[21];
  size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  // Digits come out lowest first: 305 is collected as 5, 0, 3 and turned round here.
  for (size_t i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
  out[n] = '\0';
  return n;
}

void WriteAll(int fd, const char* text, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, text, size);
    // write may take only part of the text, so the loop goes on with the rest. An interrupted call
    // is tried again; another error drops the remaining text, as a crashing process has nobody to
    // report it to.
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return;
    }
    text += n;
    size -= static_cast<size_t>(n);
  }
}

void WriteText(int fd, const char* text) { WriteAll(fd, text, strlen(text)); }

void WriteNumberLine(int fd, const char* label, uint64_t value) {
  char number[24];
  WriteText(fd, label);
  WriteAll(fd, number, FormatNumber(value, number));
  WriteText(fd, "\n");
}

bool RestartDue() {
  // Run time counts from Install. With 60 seconds set, a crash after 59 gives false and one after
  // 61 gives true.
  return g_prepared.restart && MonotonicNs() - g_prepared.started_ns >= g_prepared.restart_after_ns;
}

void WriteReport(int signal_number) {
  // Holds the longest name: the prefix is under 1024 bytes, and two numbers of up to 20 digits,
  // the dash and ".txt" with its terminator add at most 46.
  char path[kTextMax + 64];
  size_t at = strlen(g_prepared.report_prefix);
  memcpy(path, g_prepared.report_prefix, at);
  const time_t now = time(nullptr);
  at += FormatNumber(static_cast<uint64_t>(now), path + at);
  path[at++] = '-';
  at += FormatNumber(static_cast<uint64_t>(getpid()), path + at);
  memcpy(path + at, ".txt", 5);
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  WriteNumberLine(fd, "signal: ", static_cast<uint64_t>(signal_number));
  WriteNumberLine(fd, "time: ", static_cast<uint64_t>(now));
  WriteText(fd, g_prepared.header);
  WriteText(fd, RestartDue() ? "restart: yes\n" : "restart: no\n");
  WriteText(fd, "backtrace:\n");
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  backtrace_symbols_fd(frames, count, fd);
  close(fd);
}

void Restart() {
  if (!RestartDue()) return;
  const pid_t crashing = getpid();
  const pid_t child = fork();
  if (child == 0) {
    // The new copy starts once this one is gone: until then it still holds the single-instance
    // lock, and the new copy would take itself for a second start.
    const timespec pause{0, 10 * 1000 * 1000};
    // getppid changes once the crashing process has ended and the child is handed to another
    // parent. The 500 pauses of 10 ms bound the wait at 5 s.
    for (int i = 0; i < 500 && getppid() == crashing; ++i) nanosleep(&pause, nullptr);
    // Away from the crashing process's group of signals and handlers.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    for (int s : kSignals) sigaction(s, &dfl, nullptr);
    // The crashing signal is blocked while its handler runs; fork and execv both pass that mask
    // on, so without this the new program would start with the signal blocked.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execv(g_prepared.argv[0], g_prepared.argv);
    _exit(127);
  }
}

void OnFatalSignal(int signal_number, siginfo_t*, void*) {
  // A second crash (in the handler or on another thread) only ends the process.
  if (!g_in_handler.exchange(true)) {
    WriteReport(signal_number);
    Restart();
  }
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  // The signal is blocked until this handler returns, so the raised one stays pending and then
  // ends the process through the default action. The saved previous handlers are not called.
  sigaction(signal_number, &dfl, nullptr);
  raise(signal_number);
}

// Cuts the text to 1023 bytes so that it fits, with its terminator, in a kTextMax buffer.
void CopyText(char* out, const std::string& text) {
  const size_t n = text.size() < kTextMax - 1 ? text.size() : kTextMax - 1;
  memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

int Install(const InstallInfo& info) {
  if (g_installed.load()) return -1;
  std::error_code ec;
  std::filesystem::create_directories(info.report_dir, ec);
  // The error from create_directories is not looked at; what counts is whether a folder is there
  // now. A plain file of that name fails here.
  if (!std::filesystem::is_directory(info.report_dir, ec)) return -1;
  std::string prefix = info.report_dir;
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  // Leaves room for "crash-" and the terminator, so CopyText cannot cut the path and send reports
  // elsewhere.
  if (prefix.size() + 16 >= kTextMax) return -1;
  CopyText(g_prepared.report_prefix, prefix + "crash-");
  CopyText(g_prepared.header, "program: " + info.app_name + "\nversion: " + info.app_version + "\n");
  // A command of more than 16 arguments turns the restart off, but the reporter is still
  // installed.
  g_prepared.restart = !info.restart_argv.empty() && info.restart_argv.size() <= kMaxArgs;
  if (g_prepared.restart) {
    for (size_t i = 0; i < info.restart_argv.size(); ++i) {
      CopyText(g_prepared.argv_text[i], info.restart_argv[i]);
      g_prepared.argv[i] = g_prepared.argv_text[i];
    }
    g_prepared.argv[info.restart_argv.size()] = nullptr;
  }
  // Widened before multiplying: 60 seconds is 60,000,000,000 ns, too large for a 32-bit int.
  g_prepared.restart_after_ns = static_cast<int64_t>(info.restart_after_seconds) * 1000000000;
  g_prepared.started_ns = MonotonicNs();
  // The first backtrace loads the unwinder; done here so that the handler does not allocate.
  void* frames[4];
  backtrace(frames, 4);

  const size_t stack_size = 64 * 1024;
  g_prepared.alt_stack = ::operator new(stack_size);
  stack_t stack{};
  stack.ss_sp = g_prepared.alt_stack;
  stack.ss_size = stack_size;
  sigaltstack(&stack, nullptr);

  struct sigaction action {};
  action.sa_sigaction = &OnFatalSignal;
  // SA_ONSTACK runs the handler on the block given to sigaltstack, which matters when the crash is
  // a stack overflow and the normal stack has no room left.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &action, &g_prepared.previous[i]);
  g_in_handler.store(false);
  g_installed.store(true);
  return 0;
}

void Uninstall() {
  if (!g_installed.exchange(false)) return;
  // The old actions come back first and the alternate stack is switched off next; only then may
  // its memory be freed, or a signal could run on freed memory.
  for (size_t i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &g_prepared.previous[i], nullptr);
  stack_t disable{};
  disable.ss_flags = SS_DISABLE;
  sigaltstack(&disable, nullptr);
  ::operator delete(g_prepared.alt_stack);
  g_prepared.alt_stack = nullptr;
}

}  // namespace platform::crashrpt
