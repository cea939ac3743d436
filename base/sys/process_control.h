// Acting on the program's own processes: finding another running copy by executable name,
// bringing a copy's windows to the front, and restarting through the relaunch program.
// Thread safety: any thread, except RaiseOwnWindows (see there).
#pragma once

#include <string>
#include <vector>

#include "win32/types.h"

constexpr DWORD kNoProcessId = 2147483647;

// The first process (in snapshot order, after the idle entry) whose lower-cased executable
// name contains `name` lower-cased; never the calling process. kNoProcessId when none.
DWORD FindProcessIdByName(const std::wstring& name);
// Every such process, in snapshot order; empty when none.
std::vector<DWORD> FindProcessIdsByName(const std::wstring& name);

// Brings the windows of process `pid` to the front: our own directly, another copy through
// its activation socket. True when at least one window was found.
bool ActivateRunningInstance(DWORD pid);

// Starts GetHomeDir()/bin/relaunch with "pid path -clearcefcache=N -cleardatacahce=N"
// (the path passed unchanged as one argument); the caller keeps running until relaunch ends it.
// False when relaunch could not be started.
bool RelaunchSelf(bool clear_browser_cache, bool clear_data_cache);

namespace process_control {

// RelaunchSelf with the home folder, own path and pid given.
bool RelaunchWith(const std::wstring& home_dir, const std::wstring& exe_path, DWORD pid,
                  bool clear_browser_cache, bool clear_data_cache);

// Raises this process's main windows: secondary screen frames ("frame_base" with property
// "multiscrwnd" 2) first, then the main frame (property 1) and dialog boxes ("#32770"), the
// last one ending in front. True when there was at least one. Call on the UI thread.
bool RaiseOwnWindows();

// Lets a second copy of the program raise our windows: each request runs RaiseOwnWindows on
// the calling thread, which must be the UI thread and keep its message loop running.
// False when the activation socket cannot be opened.
bool StartActivationReceiver();

}  // namespace process_control
