// Processes: Toolhelp snapshots over /proc, process start with posix_spawn and a waitable
// process handle, and KillByName in place of "taskkill".
// Thread safety: every function may be called from any thread.
#pragma once

#include <string>
#include <vector>

#include "win32/types.h"
#include "win32/handles.h"
#include "win32/threads.h"

#define TH32CS_SNAPPROCESS 0x00000002u
#ifndef STILL_ACTIVE
#define STILL_ACTIVE 259
#endif
#define CREATE_NO_WINDOW 0x08000000u
#define CREATE_NEW_CONSOLE 0x00000010u
#define DETACHED_PROCESS 0x00000008u
#define STARTF_USESHOWWINDOW 0x00000001u

// szExeFile is the base name of /proc/<pid>/exe (or of the command, when exe is unreadable).
// The first entry of a snapshot is the idle pseudo-process (pid 0, "[System Process]").
typedef struct tagPROCESSENTRY32W {
  DWORD dwSize;
  DWORD cntUsage;
  DWORD th32ProcessID;
  ULONG_PTR th32DefaultHeapID;
  DWORD th32ModuleID;
  DWORD cntThreads;
  DWORD th32ParentProcessID;
  LONG pcPriClassBase;
  DWORD dwFlags;
  WCHAR szExeFile[MAX_PATH];
} PROCESSENTRY32W, *LPPROCESSENTRY32W;
typedef PROCESSENTRY32W PROCESSENTRY32;

HANDLE WINAPI CreateToolhelp32Snapshot(DWORD dwFlags, DWORD th32ProcessID);
BOOL WINAPI Process32FirstW(HANDLE hSnapshot, LPPROCESSENTRY32W lppe);
BOOL WINAPI Process32NextW(HANDLE hSnapshot, LPPROCESSENTRY32W lppe);

typedef struct _STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput, hStdOutput, hStdError;
} STARTUPINFOW, *LPSTARTUPINFOW;

typedef struct _PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;  // always null here: there is no handle on the child's first thread
  DWORD dwProcessId;
  DWORD dwThreadId;
} PROCESS_INFORMATION, *LPPROCESS_INFORMATION;

// Starts a program with posix_spawn. lpApplicationName may be null (then the first word of
// the command line names the program); the command line is split with Windows' quoting
// rules. A name ending in ".exe" that does not exist is tried without it. hProcess becomes
// signalled when the child exits; GetExitCodeProcess gives STILL_ACTIVE until then.
BOOL WINAPI CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, void* lpProcessAttributes,
                           void* lpThreadAttributes, BOOL bInheritHandles, DWORD dwCreationFlags,
                           LPVOID lpEnvironment, LPCWSTR lpCurrentDirectory,
                           LPSTARTUPINFOW lpStartupInfo,
                           LPPROCESS_INFORMATION lpProcessInformation);
BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);
BOOL WINAPI TerminateProcess(HANDLE hProcess, UINT uExitCode);
DWORD WINAPI GetProcessId(HANDLE Process);

namespace platform::process {

// Splits a Windows command line into arguments (quotes and backslashes as CommandLineToArgvW).
std::vector<std::wstring> SplitCommandLine(const wchar_t* cmdline);

// Sends SIGTERM to every process of this user whose executable base name equals `name`
// without case (".exe" ignored on both sides); skips the calling process when skip_self.
// Returns the number of processes signalled.
int KillByName(const wchar_t* name, bool skip_self);

}  // namespace platform::process
