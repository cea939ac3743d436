// The process's command line as one Windows-style text, and the connection state that
// WinINet reports.
// Thread safety: any thread.
#pragma once

#include <optional>
#include <string>

#include "win32/types.h"

// The program's arguments joined into one text, the program path first; an argument holding
// blanks or quotes is quoted so that platform::process::SplitCommandLine gives it back. Read
// from /proc/self/cmdline once; tests may replace it.
LPCWSTR WINAPI GetCommandLineW();

#define INTERNET_CONNECTION_LAN 0x02
// TRUE when a network interface other than loopback is up (flags: INTERNET_CONNECTION_LAN);
// FALSE when only loopback (or nothing) is.
BOOL WINAPI InternetGetConnectedState(LPDWORD flags, DWORD reserved);

namespace platform::process {

// The argument as one word of a command line that SplitCommandLine gives back unchanged:
// quoted when empty or holding blanks or quotes, backslashes before a quote doubled.
std::wstring QuoteArgument(const std::wstring& arg);

// Replaces the text GetCommandLineW returns; an empty optional goes back to the real one.
void SetCommandLineForTesting(std::optional<std::wstring> command_line);
// Fixes the answer of InternetGetConnectedState; an empty optional asks the interfaces again.
void SetConnectedStateForTesting(std::optional<bool> connected);

}  // namespace platform::process
