// The resource library: LoadLibraryW(L"QRVLRes.dll") maps QRVLRes.pak (a zip of TYPE/NAME
// entries made by tools/respack) from the program folder or $QRVL_HOME, and FindResourceW /
// LoadResource / SizeofResource / LockResource read its entries. Linking this library installs
// it as the kernel's resource-module loader, so the kernel's calls of the same names reach the
// pack for QRVLRes.dll and every module given a pack path. The pack is outside input:
// entry sizes are capped and a damaged pack fails to load.
// Thread safety: every function may be called from any thread; resource bytes stay valid until
// the module is freed.
#pragma once

#include <string>

#include "win32/types.h"
#include "win32/modules.h"

namespace platform::respack {

constexpr uint64_t kMaxEntryBytes = 256ull << 20;
constexpr const wchar_t* kResourceModule = L"QRVLRes.dll";

// Serves module `module_name` (e.g. L"QRVLRes.dll") from the pack at `pack_path` instead of the
// default place, and registers it with the kernel as a resource module; an empty path restores
// the default (and unregisters any module but QRVLRes.dll).
void SetPackPath(const std::wstring& module_name, const std::string& pack_path);

// Null (last error ERROR_MOD_NOT_FOUND) when the pack is missing or unreadable. Loading the
// same module again returns the same handle and counts a reference.
HMODULE LoadLibraryW(const wchar_t* module_name);
BOOL FreeLibrary(HMODULE module);
// Entry "TYPE/NAME": integer names print in decimal; RT_RCDATA is "RCDATA", RT_ICON "ICON".
HRSRC FindResourceW(HMODULE module, const wchar_t* name, const wchar_t* type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
DWORD SizeofResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);

// The entry key FindResourceW looks up, e.g. ("161", RT_RCDATA) -> "RCDATA/161".
std::string EntryKey(const wchar_t* name, const wchar_t* type);

}  // namespace platform::respack
