// Single instance and activation: the first copy of the program holds a lock file (with its
// pid inside) and listens on a Unix socket, $XDG_RUNTIME_DIR/qrvl/activate.<pid>.sock; a
// second copy finds it through the lock file and asks it, over the socket, to raise its
// windows. Only processes of the same user are served.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win32/types.h"

namespace platform::instance {

// Runs in the running copy for each activation request with the second copy's arguments;
// returns true when at least one window was raised. It is called on the listener thread:
// a program hands the work to its UI thread (for instance with SendMessage) and answers.
// Without a handler, requests are answered "nothing raised".
using ActivateHandler = std::function<bool(const std::vector<std::wstring>& argv)>;
// Thread safety: any thread; replaces the previous handler.
void SetActivateHandler(ActivateHandler handler);

// Starts the listener (idempotent). False when the socket cannot be set up.
// Thread safety: any thread.
bool StartListening();
// Stops the listener and removes the socket. Waits for a running handler to finish.
void StopListening();

// Asks process `pid` to raise its windows, sending `argv`; waits at most `timeout_ms`.
// True when it answered that a window was raised. Thread safety: any thread.
bool Activate(DWORD pid, const std::vector<std::wstring>& argv, DWORD timeout_ms = 2000);

// Tries to become the single instance named `name`: true when this process now holds the
// lock file (until it exits). Otherwise false, with *running_pid (when given) set to the
// holder's pid, or 0 when it could not be read.
bool AcquireSingleInstance(const std::wstring& name, DWORD* running_pid);

}  // namespace platform::instance
