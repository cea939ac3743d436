// What the program tells servers about the machine: the network adapter (MAC) address, a
// short OS name and fresh GUIDs.
// Thread safety: all functions may be called from any thread; the MAC and OS caches are
// filled once under their own locks, so concurrent first calls ask the sources once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "win32/types.h"

// Twelve upper-case hex digits, or "" when no adapter gave a non-zero address. Cached for the
// process and kept as REG_SZ "mac_address" under HKCU\SOFTWARE\QRVL-Search (when that key
// exists; it is never created here). An empty value is neither stored nor trusted.
std::string GetMacAddress();

// "win 10"-style names for Windows versions; here "linux <major>.<minor>" of the kernel, or
// "win unknown" (not cached) when the version cannot be read.
std::string GetOsVersionName();

// A new GUID as "XXXXXXXX-XXXX-xxxx-XXXX-XXXXXXXXXXXX" (the third group in lower case).
std::wstring CreateGuidString();

namespace sys_identity {

// The name of a Windows version "major.minor" per the table of known versions; any other
// version gives the version text itself.
std::string OsNameForWindowsVersion(uint32_t major, uint32_t minor);

std::wstring FormatGuid(const GUID& guid);

// Test seams. The adapter source lists raw 6-byte addresses in adapter order (nullptr
// restores the machine's interfaces); the OS source reports the kernel version.
using MacSource = std::function<std::vector<std::string>()>;
void SetMacSourceForTesting(MacSource source);
using OsVersionSource = std::function<bool(uint32_t* major, uint32_t* minor)>;
void SetOsVersionSourceForTesting(OsVersionSource source);
void ResetCachesForTesting();

}  // namespace sys_identity
