// The program's entry sequence: the process guard, the single-instance exit, the restart
// switches, OLE, and the application object's Init, Run and Uninit.
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/main/app_services.h"
#include "app/main/process_guard.h"

struct EntryOptions {
  // The text after the program name, blank-joined (what the restart switches are read from).
  std::wstring command_line;
  ProcessGuardOptions guard;
  // Builds the services once the guard (and so the log) exists.
  std::function<AppServices()> make_services;
  // After Uninit (or a failed Init), while the log is still open.
  std::function<void()> after_app;
};

// The exit code: -1 when another copy runs, OLE fails or Init fails; else Run's result.
int RunProgramEntry(EntryOptions options);
