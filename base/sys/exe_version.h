// The running program's file version and product name, read from its version resource
// (which carries the CMake-configured project version).
// Thread safety: any thread.
#pragma once

#include <string>

// "a.b.c.d", or "" when the version resource cannot be read.
std::wstring GetExeFileVersion();
// The first three numbers ("3.5.5" for 3.5.5.0), or "" unless the version has four parts.
std::wstring GetExeVersionShort();
std::wstring GetExeProductName();

namespace exe_version {
// GetExeVersionShort's rule applied to any version text.
std::wstring ShortVersionOf(const std::wstring& version);
// Registers the configured version as the running program's version resource (done on the
// first call of the functions above; idempotent).
void RegisterConfiguredVersion();
}  // namespace exe_version
