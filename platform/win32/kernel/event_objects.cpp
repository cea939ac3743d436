// Events and semaphores, with in-process names.
#include <map>
#include <string>

#include "win32/errors.h"
#include "win32/sync.h"

namespace platform::kernel {
namespace {

// Auto- or manual-reset event. State is guarded by the wait lock.
class EventObject : public KernelObject, public Waitable {
 public:
  EventObject(bool manual_reset, bool signaled) : manual_reset_(manual_reset), signaled_(signaled) {}
  Waitable* AsWaitable() override { return this; }
  bool IsSignaledLocked(DWORD) override { return signaled_; }
  // Consumes the signal of an auto-reset event, so one Set satisfies one wait; a manual-reset
  // event stays signaled until Reset. The caller must already hold the wait lock.
  bool AcquireLocked(DWORD) override {
    if (!manual_reset_) signaled_ = false;
    return false;
  }
  // Changes the flag and notifies under one hold of the lock, so a waiter cannot test the old
  // state and then miss the wakeup. Calls do not add up: setting a signaled event leaves it as it
  // was.
  void Set() {
    std::lock_guard<std::mutex> lock(WaitStateMutex());
    signaled_ = true;
    NotifyWaitersLocked();
  }
  void Reset() {
    std::lock_guard<std::mutex> lock(WaitStateMutex());
    signaled_ = false;
  }

 private:
  const bool manual_reset_;
  bool signaled_;
};

// Counting semaphore. State is guarded by the wait lock.
class SemaphoreObject : public KernelObject, public Waitable {
 public:
  SemaphoreObject(LONG count, LONG maximum) : count_(count), maximum_(maximum) {}
  Waitable* AsWaitable() override { return this; }
  bool IsSignaledLocked(DWORD) override { return count_ > 0; }
  bool AcquireLocked(DWORD) override {
    // There is no check here, so the caller must have seen IsSignaledLocked return true under the
    // same hold of the lock; otherwise the count would drop below zero.
    --count_;
    return false;
  }
  bool Release(LONG n, LONG* previous) {
    std::lock_guard<std::mutex> lock(WaitStateMutex());
    // Comparing with the room left avoids the overflow that count_ + n could cause. With a count
    // of 3 and a maximum of 5, n = 2 passes, while n = 3 is refused and leaves both the count and
    // *previous untouched.
    if (n <= 0 || n > maximum_ - count_) return false;
    if (previous) *previous = count_;
    count_ += n;
    NotifyWaitersLocked();
    return true;
  }

 private:
  LONG count_;
  const LONG maximum_;
};

// Named objects of this process. Entries expire with their objects.
struct NameTable {
  std::mutex mu;
  // Weak references, so a name does not keep its object alive. An expired entry stays in the map
  // until a create with the same name overwrites it.
  std::map<std::wstring, std::weak_ptr<KernelObject>> objects;
};

NameTable& Names() {
  static NameTable* names = new NameTable;
  return *names;
}

}  // namespace
}  // namespace platform::kernel

using platform::kernel::EventObject;
using platform::kernel::KernelObject;
using platform::kernel::SemaphoreObject;

// A named create searches and inserts under one hold of the table lock, so threads racing on a
// name get the same event. If that event is still alive, the requested reset mode and initial
// state are ignored.
HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manual_reset, BOOL initial_state,
                           LPCWSTR name) {
  if (name && *name) {
    auto& names = platform::kernel::Names();
    std::lock_guard<std::mutex> lock(names.mu);
    auto it = names.objects.find(name);
    if (it != names.objects.end()) {
      if (std::shared_ptr<KernelObject> existing = it->second.lock()) {
        if (!std::dynamic_pointer_cast<EventObject>(existing)) {
          SetLastError(ERROR_INVALID_HANDLE);
          return nullptr;
        }
        HANDLE handle = platform::kernel::RegisterObject(existing);
        SetLastError(ERROR_ALREADY_EXISTS);
        return handle;
      }
    }
    auto event = std::make_shared<EventObject>(manual_reset != FALSE, initial_state != FALSE);
    names.objects[name] = event;
    // Clears any earlier ERROR_ALREADY_EXISTS, which is how callers tell a new event from an
    // existing one when both return a valid handle.
    SetLastError(ERROR_SUCCESS);
    return platform::kernel::RegisterObject(event);
  }
  SetLastError(ERROR_SUCCESS);
  return platform::kernel::RegisterObject(
      std::make_shared<EventObject>(manual_reset != FALSE, initial_state != FALSE));
}

HANDLE WINAPI OpenEventW(DWORD, BOOL, LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto& names = platform::kernel::Names();
  std::lock_guard<std::mutex> lock(names.mu);
  auto it = names.objects.find(name);
  std::shared_ptr<KernelObject> existing = it == names.objects.end() ? nullptr : it->second.lock();
  // The cast of a null pointer is null too, so a missing name, an expired one and an object of
  // another kind all end here.
  if (!std::dynamic_pointer_cast<EventObject>(existing)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return platform::kernel::RegisterObject(existing);
}

BOOL WINAPI SetEvent(HANDLE handle) {
  auto event = platform::kernel::LookupObjectAs<EventObject>(handle);
  if (!event) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  event->Set();
  return TRUE;
}

BOOL WINAPI ResetEvent(HANDLE handle) {
  auto event = platform::kernel::LookupObjectAs<EventObject>(handle);
  if (!event) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  event->Reset();
  return TRUE;
}

HANDLE WINAPI CreateSemaphoreW(LPSECURITY_ATTRIBUTES, LONG initial_count, LONG maximum_count,
                               LPCWSTR) {
  // Establishes 0 <= count <= maximum from the start, which Release relies on when it computes the
  // room left.
  if (maximum_count <= 0 || initial_count < 0 || initial_count > maximum_count) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return platform::kernel::RegisterObject(
      std::make_shared<SemaphoreObject>(initial_count, maximum_count));
}

BOOL WINAPI ReleaseSemaphore(HANDLE handle, LONG release_count, LPLONG previous_count) {
  auto semaphore = platform::kernel::LookupObjectAs<SemaphoreObject>(handle);
  if (!semaphore) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!semaphore->Release(release_count, previous_count)) {
    SetLastError(298 /* ERROR_TOO_MANY_POSTS */);
    return FALSE;
  }
  return TRUE;
}
