// Mutexes. Unnamed ones live in this process; named ones are lock files under
// $XDG_RUNTIME_DIR/qrvl/ (mode 0700) so that they are seen by every process of the user:
// each holder keeps an OFD read lock on byte 0 (so a creator can tell that the name exists:
// ERROR_ALREADY_EXISTS) and the owner holds a write lock on byte 1. A crash releases both.
// Ownership is per thread and recursive, as on Windows; waits use WaitForSingleObject.
// Thread safety: any thread.
#pragma once

#include <string>

#include "win32/handles.h"
#include "win32/sync.h"
#include "win32/types.h"

#define MUTEX_ALL_ACCESS 0x001F0001u
#define MUTEX_MODIFY_STATE 0x0001u

// GetLastError() is ERROR_ALREADY_EXISTS when the name existed (the handle is still valid).
HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner,
                           LPCWSTR lpName);
// Null with ERROR_FILE_NOT_FOUND when no process holds the name.
HANDLE WINAPI OpenMutexW(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCWSTR lpName);
// False with ERROR_NOT_OWNER when the calling thread does not own the mutex.
BOOL WINAPI ReleaseMutex(HANDLE hMutex);

namespace platform::kernel {
// The per-user folder of lock files and sockets ($XDG_RUNTIME_DIR/qrvl, else
// /tmp/qrvl-<uid>), created with mode 0700. Empty when it cannot be made safe (it exists but
// belongs to another user, is a symbolic link or is open to others).
std::string RuntimeDir();
// A file name for a kernel object name: "Global\" and "Local\" prefixes dropped, characters
// other than letters, digits, '.', '_' and '-' written as %XX of their UTF-8 bytes.
std::string ObjectFileName(const std::wstring& name);
}  // namespace platform::kernel
