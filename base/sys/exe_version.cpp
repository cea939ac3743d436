/*
 * Reads the running executable's version resource and turns it into text. Each query goes through
 * OwnVersionBlock, which first makes sure that a resource is registered and then loads the block
 * afresh. A failed step yields an empty block, which the callers turn into an empty string.
 */
#include "base/sys/exe_version.h"

#include <cwchar>
#include <mutex>
#include <vector>

#include "base/sys/configured_version.h"
#include "win32/modules.h"

namespace {

// Reads the version block of our own executable; empty when any step fails.
std::vector<BYTE> OwnVersionBlock() {
  exe_version::RegisterConfiguredVersion();
  wchar_t path[261] = {0};
  DWORD n = GetModuleFileNameW(nullptr, path, 261);
  // A result equal to the buffer size means the path was cut off, so it is refused like 0.
  if (n == 0 || n >= 261) return {};
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeW(path, &handle);
  if (size == 0) return {};
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoW(path, handle, size, block.data())) return {};
  return block;
}

}  // namespace

namespace exe_version {

void RegisterConfiguredVersion() {
  static std::once_flag once;
  // Concurrent first callers wait here until the registration is done, so none of them looks for
  // the resource too early.
  std::call_once(once, [] {
    if (platform::modules::HasVersionResource()) return;  // the program registered its own
    platform::modules::VersionResource r;
    r.file_version[0] = QRVL_VERSION_MAJOR;
    r.file_version[1] = QRVL_VERSION_MINOR;
    r.file_version[2] = QRVL_VERSION_PATCH;
    // The + 0 keeps the expression valid, with the value 0, if the macro expands to nothing.
    r.file_version[3] = QRVL_VERSION_TWEAK + 0;
    r.product_name = QRVL_PRODUCT_NAME;
    platform::modules::SetVersionResource(&r);
  });
}

std::wstring ShortVersionOf(const std::wstring& version) {
  size_t pieces = 0;
  size_t start = 0;
  while (start <= version.size()) {
    size_t dot = version.find(L'.', start);
    if (dot == std::wstring::npos) dot = version.size();
    // Empty pieces do not count: "1..2.3.4" has four and becomes "1..2.3", while "3.5.5" has three
    // and gives "".
    if (dot > start) ++pieces;
    start = dot + 1;
  }
  if (pieces != 4) return std::wstring();
  return version.substr(0, version.rfind(L'.'));
}

}  // namespace exe_version

std::wstring GetExeFileVersion() {
  std::vector<BYTE> block = OwnVersionBlock();
  if (block.empty()) return std::wstring();
  void* data = nullptr;
  UINT len = 0;
  if (!VerQueryValueW(block.data(), L"\\", &data, &len) || len < sizeof(VS_FIXEDFILEINFO))
    return std::wstring();
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(data);
  wchar_t text[64];
  std::swprintf(text, 64, L"%d.%d.%d.%d", static_cast<int>(info->dwFileVersionMS >> 16),
                static_cast<int>(info->dwFileVersionMS & 0xFFFF),
                static_cast<int>(info->dwFileVersionLS >> 16),
                static_cast<int>(info->dwFileVersionLS & 0xFFFF));
  return text;
}

std::wstring GetExeVersionShort() { return exe_version::ShortVersionOf(GetExeFileVersion()); }

std::wstring GetExeProductName() {
  std::vector<BYTE> block = OwnVersionBlock();
  if (block.empty()) return std::wstring();
  void* data = nullptr;
  UINT len = 0;
  if (!VerQueryValueW(block.data(), L"\\StringFileInfo\\080404b0\\ProductName", &data, &len) ||
      len == 0)
    return std::wstring();
  // len includes the terminating null, which is dropped; the zero check above keeps len - 1 from
  // wrapping.
  return std::wstring(static_cast<const wchar_t*>(data), len - 1);
}
