// Modules: the running program's file name and version resource, shared libraries and resource
// modules. The version resource is what the program registers at start-up (its CMake-configured
// version and product name); it answers for the program's own executable only.
// LoadLibraryW hands a registered resource module (QRVLRes.dll) to the resource-module loader
// that the resource pack installs, and any other "X.dll" to dlopen("libX.so"). The kernel does
// not know the pack itself: the loader is a hook, so the pack library may depend on the kernel.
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

#ifndef ERROR_RESOURCE_TYPE_NOT_FOUND
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#endif
#ifndef ERROR_RESOURCE_NAME_NOT_FOUND
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#endif
// Integer resource names and types, as FindResourceW takes them.
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEW
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)

#ifndef RT_ICON
#define RT_ICON ((LPWSTR)((ULONG_PTR)3))
#define RT_RCDATA ((LPWSTR)((ULONG_PTR)10))
#define RT_GROUP_ICON ((LPWSTR)((ULONG_PTR)14))
#endif

typedef int(WINAPI* FARPROC)();

// A registered resource module goes to the loader; "X.dll" (any folder) to dlopen of
// "libX.so" in that folder, or the library search path without one; other names to dlopen as
// given. Null with ERROR_MOD_NOT_FOUND when nothing loads. Each load counts a reference.
HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName);
BOOL WINAPI FreeLibrary(HMODULE hLibModule);
// Shared libraries only (dlsym); null with ERROR_PROC_NOT_FOUND.
FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
// Resources exist in resource modules only; a shared library has none
// (ERROR_RESOURCE_TYPE_NOT_FOUND). The bytes stay valid until the module is freed.
HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType);
HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo);
DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo);
LPVOID WINAPI LockResource(HGLOBAL hResData);

namespace platform::modules {

// What serves resource modules. Each call validates its own handles: a handle the loader did
// not make fails with ERROR_INVALID_HANDLE.
struct ResourceModuleLoader {
  HMODULE (*load)(const wchar_t* module_name);  // null + last error when it cannot load
  BOOL (*free)(HMODULE module);
  HRSRC (*find)(HMODULE module, const wchar_t* name, const wchar_t* type);
  HGLOBAL (*load_resource)(HMODULE module, HRSRC resource);
  DWORD (*size)(HMODULE module, HRSRC resource);
  LPVOID (*lock)(HGLOBAL data);
};
// Installs the process's resource-module loader (nullptr removes it). The table must outlive
// its use; the kernel keeps the pointer.
void RegisterResourceModuleLoader(const ResourceModuleLoader* loader);
// Marks (or with false unmarks) a module name, e.g. L"QRVLRes.dll", as a resource module.
// Names compare case-insensitively, on the file name without its folder.
void RegisterResourceModule(const std::wstring& module_name, bool registered = true);
bool IsResourceModule(const std::wstring& module_name);

struct VersionResource {
  uint16_t file_version[4] = {0, 0, 0, 0};  // major, minor, patch, build
  std::wstring product_name;
};
// Registers (or with nullptr removes) the running program's version resource.
void SetVersionResource(const VersionResource* resource);
bool HasVersionResource();

}  // namespace platform::modules
