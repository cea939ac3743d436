// In-memory form of one registry hive file and its text format (internal to the kernel).
//   [Software\QRVL-Search]
//   "name" = sz:"text"          REG_SZ        "x" = expand:"%HOME%"   REG_EXPAND_SZ
//   "n" = dword:42              REG_DWORD     "q" = qword:42          REG_QWORD
//   "b" = hex:0a,ff             REG_BINARY    "m" = multi:"a","b"     REG_MULTI_SZ
//   "o" = hex(5):01,02          any other type, as raw bytes
// Files are UTF-8; in quoted text \\, \" and \xHH (control characters) are escaped.
// Thread safety: none; the registry functions serialise access.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::registry {

struct Value {
  std::wstring name;           // as written by the caller
  uint32_t type = 0;
  std::vector<uint8_t> data;   // Windows' byte layout (strings as 4-byte wchar_t + NULs)
};

struct Key {
  std::wstring name;  // the last path component, as created
  std::vector<Value> values;                        // insertion order
  std::map<std::wstring, std::unique_ptr<Key>> subkeys;  // by lower-case name

  Value* FindValue(const std::wstring& name);
  // Follows a backslash-separated path (empty components skipped); nullptr when missing.
  Key* Find(const std::wstring& path);
  // Like Find but creates what is missing; *created tells whether the last key was new.
  Key* Create(const std::wstring& path, bool* created);
};

std::wstring LowerName(const std::wstring& s);
std::vector<std::wstring> SplitPath(const std::wstring& path);

// Parses a hive file. Lines that cannot be read are skipped and counted in *bad_lines.
std::unique_ptr<Key> ParseHive(const std::string& utf8, int* bad_lines);
std::string SerializeHive(const Key& root);

}  // namespace platform::registry
