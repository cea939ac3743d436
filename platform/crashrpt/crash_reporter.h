// The crash reporter: signal handlers for the fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT) that write one report file (signal, time, program name and version, backtrace) into
// a folder of unsent reports on this machine, optionally start the program again, and then let
// the signal end the process as it would have. Nothing is uploaded or mailed anywhere.
//
// The handlers are async-signal-safe: everything they need (paths, texts, the restart command)
// is prepared by Install; they use only write/open/close, clock_gettime, fork/execv and the
// backtrace calls primed by Install. A crash restarts the program only when the process ran at
// least `restart_after_seconds`, so a crash during start-up cannot loop; the new copy is
// started once the crashed process has ended (at most 5 s later).
//
// Thread safety: Install and Uninstall on the main thread while no other thread crashes; the
// handlers run on whichever thread crashed (on an alternate stack).
#pragma once

#include <string>
#include <vector>

namespace platform::crashrpt {

struct InstallInfo {
  std::string app_name;
  std::string app_version;
  std::string report_dir;                 // created when missing
  std::vector<std::string> restart_argv;  // empty: no restart; [0] is the program's path
  int restart_after_seconds = 60;
};

// 0 when installed; -1 when the folder cannot be made or a reporter is installed already.
int Install(const InstallInfo& info);
// Puts the previous handlers back.
void Uninstall();

}  // namespace platform::crashrpt
