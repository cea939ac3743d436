// Waits on kernel objects: the wait lock, waiter lists and the wait loop.
#include <vector>

#include "win32/clock.h"
#include "win32/errors.h"
#include "win32/sync.h"
#include "win32/threads.h"

namespace platform::kernel {

// One lock guards the signal state and waiter lists of all objects, which lets a wait-all test and
// take several of them as one step. It is never destroyed, so threads can still wait during
// process exit.
std::mutex& WaitStateMutex() {
  static std::mutex* mu = new std::mutex;
  return *mu;
}

// The caller must hold the wait lock. This wakes every waiter without choosing a winner; each one
// checks the state again, and those that find nothing left go back to sleep.
void Waitable::NotifyWaitersLocked() {
  for (const auto& waiter : waiters_) waiter->Notify();
}

// Keeps the waiter on each object's list for the duration of one wait.
class WaitRegistration {
 public:
  WaitRegistration(const std::vector<Waitable*>& objects, std::shared_ptr<ThreadWaiter> waiter)
      : objects_(objects), waiter_(std::move(waiter)) {
    std::lock_guard<std::mutex> lock(WaitStateMutex());
    for (Waitable* object : objects_) object->waiters_.push_back(waiter_);
  }
  ~WaitRegistration() {
    std::lock_guard<std::mutex> lock(WaitStateMutex());
    for (Waitable* object : objects_) {
      auto& list = object->waiters_;
      for (auto it = list.begin(); it != list.end(); ++it) {
        // Removes a single entry, matching the single push_back for this object, so a waiter
        // listed more than once keeps its other entries.
        if (*it == waiter_) {
          list.erase(it);
          break;
        }
      }
    }
  }

 private:
  std::vector<Waitable*> objects_;
  std::shared_ptr<ThreadWaiter> waiter_;
};

DWORD WaitForObjects(DWORD count, const HANDLE* handles, bool wait_all, DWORD timeout_ms,
                     const std::function<bool()>& extra_ready,
                     const std::function<uint64_t()>& extra_deadline) {
  // A count of 0 is accepted here, even with null handles, for waits that depend only on
  // extra_ready and the deadlines.
  if (count > MAXIMUM_WAIT_OBJECTS || (count > 0 && !handles)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  // Keeps the objects alive if another thread closes a handle during the wait. It is declared
  // before registration and so destroyed after it, since that destructor still uses the raw
  // pointers.
  std::vector<std::shared_ptr<KernelObject>> keep_alive;
  std::vector<Waitable*> objects;
  DWORD poll_ms = INFINITE;
  for (DWORD i = 0; i < count; ++i) {
    std::shared_ptr<KernelObject> object = LookupObject(handles[i]);
    Waitable* waitable = object ? object->AsWaitable() : nullptr;
    if (!waitable) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    // The shortest interval asked for by any object limits each sleep; INFINITE means that none
    // needs polling.
    if (waitable->PollIntervalMs() < poll_ms) poll_ms = waitable->PollIntervalMs();
    keep_alive.push_back(std::move(object));
    objects.push_back(waitable);
  }

  std::shared_ptr<ThreadWaiter> waiter = CurrentThreadWaiter();
  // Registered before the first check, so an object signalled between that check and the sleep
  // still notifies this thread.
  WaitRegistration registration(objects, waiter);
  const DWORD thread_id = GetCurrentThreadId();
  const uint64_t deadline =
      timeout_ms == INFINITE ? UINT64_MAX : platform::clock::NowMs() + timeout_ms;

  for (;;) {
    // Must come before the checks. A signal that arrives after them then makes Wait return at
    // once; resetting later could swallow it.
    waiter->Reset();
    if (count > 0) {
      std::lock_guard<std::mutex> lock(WaitStateMutex());
      if (wait_all) {
        bool all = true;
        for (Waitable* object : objects) all = all && object->IsSignaledLocked(thread_id);
        if (all) {
          bool abandoned = false;
          // AcquireLocked stands on the left of || so that it runs for every object, even after
          // one has reported being abandoned.
          for (Waitable* object : objects) abandoned = object->AcquireLocked(thread_id) || abandoned;
          return abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0;
        }
      } else {
        for (DWORD i = 0; i < count; ++i) {
          if (objects[i]->IsSignaledLocked(thread_id)) {
            bool abandoned = objects[i]->AcquireLocked(thread_id);
            return (abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + i;
          }
        }
      }
    }
    // Called without the wait lock, and only when the handles did not satisfy the wait, so they
    // take priority.
    if (extra_ready && extra_ready()) return WAIT_OBJECT_0 + count;
    uint64_t now = platform::clock::NowMs();
    // Tested after the state checks, so a timeout of 0 still makes one full attempt.
    if (now >= deadline) return static_cast<DWORD>(WAIT_TIMEOUT);
    uint64_t wake_at = deadline;
    if (extra_deadline) {
      uint64_t extra = extra_deadline();
      // An earlier extra deadline only shortens the sleep; the loop then checks again, and only
      // the caller's own deadline gives WAIT_TIMEOUT.
      if (extra < wake_at) wake_at = extra;
    }
    waiter->Wait(wake_at, poll_ms);
  }
}

}  // namespace platform::kernel

DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD timeout_ms) {
  return platform::kernel::WaitForObjects(1, &handle, false, timeout_ms, {}, {});
}

DWORD WINAPI WaitForSingleObjectEx(HANDLE handle, DWORD timeout_ms, BOOL) {
  return WaitForSingleObject(handle, timeout_ms);
}

DWORD WINAPI WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all,
                                    DWORD timeout_ms) {
  // Refused here because WaitForObjects itself accepts an empty list.
  if (count == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  return platform::kernel::WaitForObjects(count, handles, wait_all != FALSE, timeout_ms, {}, {});
}

DWORD WINAPI WaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, BOOL wait_all,
                                      DWORD timeout_ms, BOOL) {
  return WaitForMultipleObjects(count, handles, wait_all, timeout_ms);
}
