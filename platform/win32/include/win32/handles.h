// Kernel handles: opaque HANDLE values over never-reused 32-bit ids, so a closed or forged
// handle is detected instead of reaching a dead object.
//
// Any area registers its own object kind by deriving from platform::kernel::KernelObject
// (and from Waitable when WaitForSingleObject should work on it) and calling
// platform::kernel::RegisterObject(). CloseHandle then works for it like for events and threads.
#pragma once

#include <memory>

#include "win32/types.h"

#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

#define DUPLICATE_CLOSE_SOURCE 0x00000001
#define DUPLICATE_SAME_ACCESS 0x00000002

typedef struct _SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

BOOL WINAPI CloseHandle(HANDLE handle);
// Gives a second handle on the same object (the process handles are ignored; one process).
BOOL WINAPI DuplicateHandle(HANDLE source_process, HANDLE source, HANDLE target_process,
                            LPHANDLE target, DWORD access, BOOL inherit, DWORD options);
HANDLE WINAPI GetCurrentProcess();

namespace platform::kernel {

class Waitable;

// Base of every object a HANDLE can name. The handle table keeps one shared reference per
// open handle; the object dies when the last handle is closed and nobody else holds it.
// Thread safety: the table is safe from any thread; derived classes guard their own state.
class KernelObject {
 public:
  virtual ~KernelObject() = default;
  // Non-null when waits (WaitForSingleObject and friends) may be used on this object.
  virtual Waitable* AsWaitable() { return nullptr; }
};

// Returns a fresh id, never handed out before in this process. Window handles and kernel
// handles draw from the same counter so the two never alias.
uint32_t AllocateId();

// Adds `object` to the table and returns a new handle for it (never null, never
// INVALID_HANDLE_VALUE). Returns nullptr only when `object` is null.
HANDLE RegisterObject(std::shared_ptr<KernelObject> object);

// The object behind `handle`, or null when the handle is unknown or already closed
// (GetLastError() is then ERROR_INVALID_HANDLE).
std::shared_ptr<KernelObject> LookupObject(HANDLE handle);

// Typed lookup: null when the handle is unknown or names an object of another kind.
template <typename T>
std::shared_ptr<T> LookupObjectAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(LookupObject(handle));
}

// Number of open handles; lets tests catch leaks.
size_t OpenHandleCount();

}  // namespace platform::kernel
