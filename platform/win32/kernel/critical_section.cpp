// Recursive critical sections over std::recursive_mutex.
#include "win32/sync.h"
#include "win32/threads.h"

// Must run before any other call on the section, which owns the new mutex until
// DeleteCriticalSection.
void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section) {
  section->impl = new std::recursive_mutex;
  section->owning_thread = 0;
  section->recursion_count = 0;
}

BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD) {
  InitializeCriticalSection(section);
  return TRUE;
}

void WINAPI EnterCriticalSection(LPCRITICAL_SECTION section) {
  section->impl->lock();
  // The owner and count are written only while the mutex is held, so they need no protection of
  // their own.
  section->owning_thread = GetCurrentThreadId();
  ++section->recursion_count;
}

BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION section) {
  if (!section->impl->try_lock()) return FALSE;
  section->owning_thread = GetCurrentThreadId();
  ++section->recursion_count;
  return TRUE;
}

void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section) {
  // Done before unlocking, while this thread still owns the section. After two enters, the first
  // leave keeps the owner and the second clears it.
  if (--section->recursion_count == 0) section->owning_thread = 0;
  section->impl->unlock();
}

void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section) {
  delete section->impl;
  section->impl = nullptr;
}
