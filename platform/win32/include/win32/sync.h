// Synchronisation: events, semaphores, waits, critical sections, interlocked operations, and
// the per-thread waiter that every blocking call (kernel waits and the message queue) uses.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "win32/handles.h"

#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_ABANDONED_0 0x00000080u
#define WAIT_IO_COMPLETION 0x000000C0u
#define WAIT_FAILED 0xFFFFFFFFu
#ifndef WAIT_TIMEOUT
#define WAIT_TIMEOUT 258L
#endif
#define MAXIMUM_WAIT_OBJECTS 64

#define EVENT_ALL_ACCESS 0x1F0003
#define EVENT_MODIFY_STATE 0x0002
#define SYNCHRONIZE 0x00100000L
#define SEMAPHORE_ALL_ACCESS 0x1F0003

// Events. A name makes the event findable in this process (OpenEventW); creating an existing
// name returns it with ERROR_ALREADY_EXISTS.
HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manual_reset,
                           BOOL initial_state, LPCWSTR name);
HANDLE WINAPI OpenEventW(DWORD access, BOOL inherit, LPCWSTR name);
BOOL WINAPI SetEvent(HANDLE event);
BOOL WINAPI ResetEvent(HANDLE event);

HANDLE WINAPI CreateSemaphoreW(LPSECURITY_ATTRIBUTES attributes, LONG initial_count,
                               LONG maximum_count, LPCWSTR name);
BOOL WINAPI ReleaseSemaphore(HANDLE semaphore, LONG release_count, LPLONG previous_count);

// Timeouts run on the process clock (win32/clock.h).
DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD timeout_ms);
DWORD WINAPI WaitForSingleObjectEx(HANDLE handle, DWORD timeout_ms, BOOL alertable);
DWORD WINAPI WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all,
                                    DWORD timeout_ms);
DWORD WINAPI WaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, BOOL wait_all,
                                      DWORD timeout_ms, BOOL alertable);

// Critical sections are recursive, as on Windows. The spin count is accepted and ignored.
typedef struct _CRITICAL_SECTION {
  std::recursive_mutex* impl;
  DWORD owning_thread;
  LONG recursion_count;
} CRITICAL_SECTION, *LPCRITICAL_SECTION, *PCRITICAL_SECTION;

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section);
BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spin_count);
void WINAPI EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION section);
void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section);
void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section);

// Interlocked operations (full barriers).
inline LONG InterlockedIncrement(LONG volatile* v) { return __atomic_add_fetch(v, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedDecrement(LONG volatile* v) { return __atomic_sub_fetch(v, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedExchange(LONG volatile* v, LONG x) { return __atomic_exchange_n(v, x, __ATOMIC_SEQ_CST); }
inline LONG InterlockedExchangeAdd(LONG volatile* v, LONG x) { return __atomic_fetch_add(v, x, __ATOMIC_SEQ_CST); }
inline LONG InterlockedCompareExchange(LONG volatile* v, LONG exchange, LONG comparand) {
  __atomic_compare_exchange_n(v, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}
inline LONGLONG InterlockedIncrement64(LONGLONG volatile* v) { return __atomic_add_fetch(v, 1, __ATOMIC_SEQ_CST); }
inline LONGLONG InterlockedDecrement64(LONGLONG volatile* v) { return __atomic_sub_fetch(v, 1, __ATOMIC_SEQ_CST); }
inline LONGLONG InterlockedExchange64(LONGLONG volatile* v, LONGLONG x) { return __atomic_exchange_n(v, x, __ATOMIC_SEQ_CST); }
inline LONGLONG InterlockedExchangeAdd64(LONGLONG volatile* v, LONGLONG x) { return __atomic_fetch_add(v, x, __ATOMIC_SEQ_CST); }
inline LONGLONG InterlockedCompareExchange64(LONGLONG volatile* v, LONGLONG exchange, LONGLONG comparand) {
  __atomic_compare_exchange_n(v, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}
inline PVOID InterlockedExchangePointer(PVOID volatile* v, PVOID x) { return __atomic_exchange_n(v, x, __ATOMIC_SEQ_CST); }
inline PVOID InterlockedCompareExchangePointer(PVOID volatile* v, PVOID exchange, PVOID comparand) {
  __atomic_compare_exchange_n(v, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}

namespace platform::kernel {

// One per thread: an eventfd the thread blocks on. Anything that may satisfy a thread's wait
// (a signalled object, a posted message, a clock advance) calls Notify() on it.
// Thread safety: Notify() from any thread; Reset()/Wait() only on the owning thread.
class ThreadWaiter {
 public:
  ThreadWaiter();
  ~ThreadWaiter();
  ThreadWaiter(const ThreadWaiter&) = delete;
  ThreadWaiter& operator=(const ThreadWaiter&) = delete;

  void Notify();
  // Forgets notifications seen so far. Call it before re-checking the state you wait for,
  // then Wait(): a Notify() after the Reset() is never lost.
  void Reset();
  // Blocks until Notify(), until `deadline_ms` on the process clock (UINT64_MAX = none),
  // until `poll_ms` of real time passed (INFINITE = none), or until `extra_fd` is readable.
  void Wait(uint64_t deadline_ms, DWORD poll_ms = INFINITE);
  // A descriptor the thread also wakes for (the X connection of the presenter); -1 = none.
  // When it is readable, Wait() calls `on_readable(arg)` on the owning thread before
  // returning, so the owner can drain it (and post what it read) inside any message loop.
  void SetExtraFd(int fd, void (*on_readable)(void* arg) = nullptr, void* arg = nullptr) {
    extra_fd_ = fd;
    on_readable_ = on_readable;
    on_readable_arg_ = arg;
  }

 private:
  int fd_;
  int extra_fd_ = -1;
  void (*on_readable_)(void*) = nullptr;
  void* on_readable_arg_ = nullptr;
  std::atomic<bool> pending_{false};
};

// The calling thread's waiter (created on first use, kept alive while anyone holds it).
std::shared_ptr<ThreadWaiter> CurrentThreadWaiter();

// Something a thread can block on. The signalled state of every waitable object is read and
// consumed under one process-wide lock, WaitStateMutex(), so a wait-all takes all objects
// at once. Derived classes change their state with that lock held and then call
// NotifyWaitersLocked().
class Waitable {
 public:
  virtual ~Waitable() = default;
  // With the wait lock held: would a wait by `thread_id` be satisfied now?
  virtual bool IsSignaledLocked(DWORD thread_id) = 0;
  // With the wait lock held, after IsSignaledLocked() said yes: consume the signal (an
  // auto-reset event resets, a semaphore counts down, a mutex becomes owned). Returns true when
  // the object was abandoned (a mutex whose owner died), which waits report as WAIT_ABANDONED.
  virtual bool AcquireLocked(DWORD thread_id) { (void)thread_id; return false; }
  // Objects whose state can change without a notification (a lock held by another process)
  // return how often waits should re-check them, in real milliseconds.
  virtual DWORD PollIntervalMs() const { return INFINITE; }

  // Wakes every thread currently waiting on this object. Requires the wait lock.
  void NotifyWaitersLocked();

 private:
  friend class WaitRegistration;
  std::vector<std::shared_ptr<ThreadWaiter>> waiters_;
};

std::mutex& WaitStateMutex();

// The general wait behind WaitForMultipleObjects and MsgWaitForMultipleObjectsEx.
// `extra_ready` (may be empty) is called without locks on every wake-up; when it returns
// true the wait ends with WAIT_OBJECT_0 + count. `extra_deadline` (may be empty) gives an
// additional process-clock time at which to re-check, e.g. the next due timer.
DWORD WaitForObjects(DWORD count, const HANDLE* handles, bool wait_all, DWORD timeout_ms,
                     const std::function<bool()>& extra_ready,
                     const std::function<uint64_t()>& extra_deadline);

// Wakes every thread blocked in a wait (the manual clock calls it on Advance).
void NotifyAllWaiters();

}  // namespace platform::kernel
