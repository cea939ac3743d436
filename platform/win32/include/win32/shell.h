// ShellExecute: starts our own programs (executables below the program folder: $QRVL_HOME or
// the parent of the running executable's folder) with posix_spawn, and hands http(s) links
// to xdg-open. Anything else (documents, other programs, other URL schemes) is refused.
// The verbs "open" and "runas" (no elevation here) and a null verb are accepted.
// Thread safety: any thread.
#pragma once

#include <string>

#include "win32/process.h"
#include "win32/types.h"

#include "win32/show_commands.h"

// Results at or below 32 are errors, as on Windows.
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

#define SEE_MASK_DEFAULT 0x00000000u
#define SEE_MASK_NOCLOSEPROCESS 0x00000040u
#define SEE_MASK_FLAG_NO_UI 0x00000400u

typedef struct _SHELLEXECUTEINFOW {
  DWORD cbSize;
  ULONG fMask;
  HWND hwnd;
  LPCWSTR lpVerb;
  LPCWSTR lpFile;
  LPCWSTR lpParameters;
  LPCWSTR lpDirectory;
  int nShow;
  HINSTANCE hInstApp;
  void* lpIDList;
  LPCWSTR lpClass;
  HKEY hkeyClass;
  DWORD dwHotKey;
  HANDLE hIcon;
  HANDLE hProcess;
} SHELLEXECUTEINFOW, *LPSHELLEXECUTEINFOW;

HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters,
                        LPCWSTR lpDirectory, INT nShowCmd);
// With SEE_MASK_NOCLOSEPROCESS, hProcess receives a waitable handle on a started program.
BOOL ShellExecuteExW(SHELLEXECUTEINFOW* pExecInfo);

// Narrow forms: texts are ANSI (GBK).
typedef struct _SHELLEXECUTEINFOA {
  DWORD cbSize;
  ULONG fMask;
  HWND hwnd;
  LPCSTR lpVerb;
  LPCSTR lpFile;
  LPCSTR lpParameters;
  LPCSTR lpDirectory;
  int nShow;
  HINSTANCE hInstApp;
  void* lpIDList;
  LPCSTR lpClass;
  HKEY hkeyClass;
  DWORD dwHotKey;
  HANDLE hIcon;
  HANDLE hProcess;
} SHELLEXECUTEINFOA, *LPSHELLEXECUTEINFOA;

HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                        LPCSTR lpDirectory, INT nShowCmd);
BOOL ShellExecuteExA(SHELLEXECUTEINFOA* pExecInfo);

// Special folders over XDG: the desktop is the XDG desktop folder ($XDG_DESKTOP_DIR, else the
// user-dirs file's entry, else ~/Desktop); the programs folder is $XDG_DATA_HOME/applications;
// the application-data folder is $XDG_DATA_HOME (default ~/.local/share). `path` holds
// MAX_PATH characters. FALSE for another id, or when the folder does not exist and `create`
// is FALSE (or it cannot be made).
#define CSIDL_DESKTOP 0x0000
#define CSIDL_PROGRAMS 0x0002
#define CSIDL_DESKTOPDIRECTORY 0x0010
#define CSIDL_APPDATA 0x001a
BOOL SHGetSpecialFolderPathW(HWND hwnd, LPWSTR path, int csidl, BOOL create);

namespace platform::shell {

// Stands in for a shell link: writes "<folder>/<link name>.desktop" (a ".lnk" ending is
// replaced) that starts `target` with `arguments` in the target's folder. The file is
// replaced atomically. False when it cannot be written. Thread safety: any thread.
bool CreateShortcut(const std::wstring& target, const std::wstring& folder,
                    const std::wstring& link_name, const std::wstring& arguments = L"");

}  // namespace platform::shell
