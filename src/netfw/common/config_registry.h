#pragma once
// The configuration store's registry access: the application key HKCU\Software\<tag> and its
// sub-keys, opened (or created) at each use, and the typed value readers and writers. Texts
// are stored as their UTF-8 bytes without a terminating zero. Every failure is logged and
// reported as false / null; nothing throws.
//
// Thread safety: stateless; the registry stand-in serialises access itself.

#include "win32/winbase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace netfw::common::reg {

// The caller closes the key it gets; null on failure (logged).
HKEY GetAppRegRootKey(const std::string& app_tag);
HKEY GetAppSubRegKey(const std::string& app_tag, const std::string& name);

bool GetReqStringValue(HKEY key, const std::string& name, std::string& text);
bool SetReqStringValue(HKEY key, const std::string& name, const std::string& text, DWORD type);
bool GetReqDWORDValue(HKEY key, const std::string& name, DWORD& value);
bool SetReqDWORDValue(HKEY key, const std::string& name, DWORD value);
// Accepts only REG_BINARY of exactly 16 bytes.
bool GetReqGUIDValue(HKEY key, const std::string& name, std::vector<uint8_t>& bytes);

}  // namespace netfw::common::reg
