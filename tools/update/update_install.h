// The installation's steps: ending this installation's client, moving verified files from the
// cache into the installation, re-making the client's shortcuts, deleting the cache and
// starting the installed client.
//
// Only the installed client is ever started (the installation's bin folder + the executable
// name, as this user, with argv elements and no shell), and only processes of this user whose
// executable is that file are ended.
//
// Thread safety: plain functions.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win32/types.h"

namespace update {

// Sends SIGTERM to every process of this user whose /proc/<pid>/exe is `client_path`; returns
// their ids.
std::vector<int> SignalClientProcesses(const std::string& client_path);
// SIGKILL to those of `pids` that still run `client_path`.
void KillRemainingClients(const std::vector<int>& pids, const std::string& client_path);

// Moves `source` over `destination` (a copy and delete across file systems); the error number
// (0 on success). The installed file keeps the permissions of the one it replaces, so the
// client stays a program; a new file that is a program (ELF or "#!") is made executable.
int MoveIntoPlace(const std::string& source, const std::string& destination);

// Deletes `path` and everything below it without following links; stops at the first entry
// that cannot be deleted (a read-only file is not deleted). False when something stayed.
bool DeleteDirectory(const std::string& path);

// Starts `client_path` with the single argument "update.exe" in `install_dir`; false when it
// cannot be started.
bool StartClient(const std::wstring& install_dir, const std::wstring& client_path);

// The file a shortcut named `link_name` ("x.lnk") becomes in `folder`.
std::wstring ShortcutFile(const std::wstring& folder, const std::wstring& link_name);

// Re-makes the desktop and programs shortcuts to `client_path` and re-points the pinned ones
// that exist; each failure is written through `log`. True when nothing failed.
bool RefreshShortcuts(const std::wstring& client_path, const std::wstring& display_name,
                      const std::wstring& shortcut_name, const std::function<void(const std::wstring&)>& log);

}  // namespace update
