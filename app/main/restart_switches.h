// The switches the relaunch program passes when it restarts us ("-proname=relaunch.exe
// -clearcefcache=N -cleardatacahce=N"), and the clearing of the per-user data folder that the
// second one asks for.
// Thread safety: the flags are written once on the main thread before any other thread starts
// and only read afterwards.
#pragma once

#include <functional>
#include <string>

// Set by ParseRestartSwitches; read by the browser engine's start step.
extern bool ClearCefCacheFlag;
// Set by ParseRestartSwitches, which acts on it at once.
extern bool ClearDataCacheFlag;

struct RestartSwitches {
  bool clear_cef_cache = false;
  bool clear_data_cache = false;
};

// The flags a command line gives, starting from `current`: "update.exe" and lines without
// "relaunch.exe" or with fewer than three blank-separated pieces leave `current` as it is;
// otherwise the second piece must be "-clearcefcache=V" and the third "-cleardatacahce=V",
// each flag set when V is not "0" (an empty V sets it). Pieces are split at every blank, so a
// double blank shifts the switches out of place.
RestartSwitches ParseRestartSwitchText(const std::wstring& command_line, RestartSwitches current);

// Hooks around the deletion of the data folder: the client log lives inside it, so it is
// closed first and opened again after.
struct ClearDataHooks {
  std::function<void()> before_delete;
  std::function<void()> after_delete;
};

// Parses into the two flags; when the data flag is set, deletes `app_data_dir` (trailing
// separator dropped) with everything below it, never following a link inside.
void ParseRestartSwitches(std::wstring command_line, const std::wstring& app_data_dir,
                          const ClearDataHooks& hooks);
