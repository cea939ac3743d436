// The running program's module file name and its version resource. The version resource is
// what the program registers at start-up (its CMake-configured version and product name);
// it answers for the program's own executable only.
// Thread safety: any thread.
#pragma once

#include <cstdint>
#include <string>

#include "win32/types.h"

// GetModuleFileNameW(NULL): $QRVL_HOME/<executable name> when QRVL_HOME is set, else the
// executable's real path; "/"-separated. A buffer too small gets nSize-1 characters and a
// NUL, and the result is nSize (ERROR_INSUFFICIENT_BUFFER). Other modules are not known: 0.
DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);

#define VS_FFI_SIGNATURE 0xFEEF04BDu
#define VS_FFI_STRUCVERSION 0x00010000u

typedef struct tagVS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
} VS_FIXEDFILEINFO;

DWORD WINAPI GetFileVersionInfoSizeW(LPCWSTR lptstrFilename, LPDWORD lpdwHandle);
BOOL WINAPI GetFileVersionInfoW(LPCWSTR lptstrFilename, DWORD dwHandle, DWORD dwLen,
                                LPVOID lpData);
// Sub-blocks: "\" (VS_FIXEDFILEINFO) and "\StringFileInfo\080404b0\ProductName" /
// "...\FileVersion" (wide text; *puLen counts characters with the NUL).
BOOL WINAPI VerQueryValueW(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer, UINT* puLen);

namespace platform::modules {

struct VersionResource {
  uint16_t file_version[4] = {0, 0, 0, 0};  // major, minor, patch, build
  std::wstring product_name;
};
// Registers (or with nullptr removes) the running program's version resource.
void SetVersionResource(const VersionResource* resource);
bool HasVersionResource();

}  // namespace platform::modules
