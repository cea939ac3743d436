// Threads (waitable handles over detached std::threads), thread ids, names, TLS and OLE counts.
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <thread>
#include <vector>

#include "win32/errors.h"
#include "win32/sync.h"
#include "win32/threads.h"

namespace platform::kernel {
namespace {

// Ids run 0x100, 0x104, 0x108 and so on. Until the 32-bit counter wraps they are unique and never
// 0, the value that marks a thread without an id in t_thread_id.
std::atomic<DWORD> g_next_thread_id{0x100};
thread_local DWORD t_thread_id = 0;
thread_local std::string t_thread_name;
thread_local int t_priority = THREAD_PRIORITY_NORMAL;
thread_local int t_ole_count = 0;
// Taken during static initialisation, so it is the id of the thread that runs this program's
// static initialisers.
const std::thread::id g_main_thread = std::this_thread::get_id();

DWORD NewThreadId() { return g_next_thread_id.fetch_add(4, std::memory_order_relaxed); }

// A thread started by CreateThread; signalled once the thread and its thread_local objects are
// gone. State is guarded by the wait lock.
class ThreadObject : public KernelObject, public Waitable {
 public:
  explicit ThreadObject(DWORD id) : id_(id) {}
  Waitable* AsWaitable() override { return this; }
  // finished_ is never cleared, so the handle of an ended thread stays signalled for every later
  // wait.
  bool IsSignaledLocked(DWORD) override { return finished_; }

  DWORD id() const { return id_; }
  // The code, the flag and the notification share one hold of the wait lock, so a waiter that
  // wakes and checks again finds the thread finished with its exit code in place.
  void Finish(DWORD exit_code) {
    std::lock_guard<std::mutex> lock(WaitStateMutex());
    exit_code_ = exit_code;
    finished_ = true;
    NotifyWaitersLocked();
  }
  DWORD ExitCode() {
    std::lock_guard<std::mutex> lock(WaitStateMutex());
    return finished_ ? exit_code_ : static_cast<DWORD>(STILL_ACTIVE);
  }
  // CREATE_SUSPENDED: the thread function waits here until ResumeThread.
  void WaitUntilResumed() {
    std::unique_lock<std::mutex> lock(start_mu_);
    // The predicate covers a ResumeThread that comes before the new thread gets here: suspended_
    // is already false and the wait returns at once.
    start_cv_.wait(lock, [this] { return !suspended_; });
  }
  // Returns the previous suspend count, which is only ever 1 or 0 here because suspension does not
  // nest. A second call returns 0 and changes nothing.
  DWORD Resume() {
    std::lock_guard<std::mutex> lock(start_mu_);
    DWORD previous = suspended_ ? 1 : 0;
    suspended_ = false;
    start_cv_.notify_all();
    return previous;
  }
  // Takes no lock, so it may only be called before the thread is started and the handle is
  // registered, as CreateThread does.
  void SetSuspended() { suspended_ = true; }
  std::atomic<int> priority{THREAD_PRIORITY_NORMAL};

 private:
  const DWORD id_;
  bool finished_ = false;
  DWORD exit_code_ = STILL_ACTIVE;
  std::mutex start_mu_;
  std::condition_variable start_cv_;
  bool suspended_ = false;
};

// Constructed first on a CreateThread thread, so destroyed last: the handle is signalled only
// after every later thread_local (queues, windows) has been torn down.
struct FinishOnExit {
  // Shares ownership, so the object survives until Finish even if the creator closes its handle
  // while the thread runs.
  std::shared_ptr<ThreadObject> thread;
  DWORD exit_code = 0;
  ~FinishOnExit() {
    if (thread) thread->Finish(exit_code);
  }
};

// TLS slots: a generation per slot so that a freed and re-allocated slot reads as null in
// every thread, as Windows clears it.
constexpr DWORD kTlsSlots = 1088;
// Shared by all threads and guarded by mu; both vectors are indexed by slot number. The values
// themselves are in each thread's t_tls.
struct TlsSlots {
  std::mutex mu;
  std::vector<uint32_t> generation = std::vector<uint32_t>(kTlsSlots, 0);
  std::vector<bool> used = std::vector<bool>(kTlsSlots, false);
};
TlsSlots& Tls() {
  // Never deleted, so threads still running while the process exits can go on using their slots.
  static TlsSlots* slots = new TlsSlots;
  return *slots;
}
// The value counts only while its generation equals the slot's current one; otherwise it is left
// over from an earlier owner of the slot and reads as null.
struct TlsValue {
  uint32_t generation = 0;
  void* value = nullptr;
};
thread_local std::vector<TlsValue> t_tls;

// Stands for whichever thread uses it, so the calls that accept it compare against it before
// looking up a handle.
const HANDLE kCurrentThreadPseudo = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));

}  // namespace
}  // namespace platform::kernel

using namespace platform::kernel;

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start,
                           LPVOID parameter, DWORD flags, LPDWORD thread_id) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto thread = std::make_shared<ThreadObject>(NewThreadId());
  if (flags & CREATE_SUSPENDED) thread->SetSuspended();
  // Handle and id are both ready before the thread starts, so the start function can already find
  // its id in the caller's variable.
  HANDLE handle = RegisterObject(thread);
  if (thread_id) *thread_id = thread->id();
  try {
    std::thread([thread, start, parameter] {
      thread_local FinishOnExit finish;
      finish.thread = thread;
      // Set before start runs, so GetCurrentThreadId on the new thread returns the id given to the
      // creator instead of drawing another.
      t_thread_id = thread->id();
      thread->WaitUntilResumed();
      finish.exit_code = start(parameter);
    }).detach();
  } catch (const std::system_error&) {
    // std::thread throws when the system cannot start a thread. Nothing would ever finish this
    // object, so its handle is closed instead of being returned as one that never signals.
    CloseHandle(handle);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return handle;
}

DWORD WINAPI ResumeThread(HANDLE handle) {
  auto thread = LookupObjectAs<ThreadObject>(handle);
  if (!thread) {
    SetLastError(ERROR_INVALID_HANDLE);
    // 0xFFFFFFFF cannot be confused with a real previous count, which is 0 or 1.
    return static_cast<DWORD>(-1);
  }
  return thread->Resume();
}

BOOL WINAPI GetExitCodeThread(HANDLE handle, LPDWORD exit_code) {
  auto thread = LookupObjectAs<ThreadObject>(handle);
  if (!thread || !exit_code) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *exit_code = thread->ExitCode();
  return TRUE;
}

DWORD WINAPI GetThreadId(HANDLE handle) {
  if (handle == kCurrentThreadPseudo) return GetCurrentThreadId();
  auto thread = LookupObjectAs<ThreadObject>(handle);
  if (!thread) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return thread->id();
}

DWORD WINAPI GetCurrentThreadId() {
  // Threads not started by CreateThread, such as the main thread or a plain std::thread, get their
  // id on first use from the same counter, so the two kinds do not collide.
  if (t_thread_id == 0) t_thread_id = NewThreadId();
  return t_thread_id;
}

DWORD WINAPI GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }
HANDLE WINAPI GetCurrentThread() { return kCurrentThreadPseudo; }

// Only records the number for GetThreadPriority to return; the call does not ask the system to
// change scheduling.
BOOL WINAPI SetThreadPriority(HANDLE handle, int priority) {
  if (handle == kCurrentThreadPseudo) {
    t_priority = priority;
    return TRUE;
  }
  auto thread = LookupObjectAs<ThreadObject>(handle);
  if (!thread) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  thread->priority = priority;
  return TRUE;
}

int WINAPI GetThreadPriority(HANDLE handle) {
  if (handle == kCurrentThreadPseudo) return t_priority;
  auto thread = LookupObjectAs<ThreadObject>(handle);
  return thread ? thread->priority.load() : 0x7FFFFFFF /* THREAD_PRIORITY_ERROR_RETURN */;
}

BOOL WINAPI SwitchToThread() {
  std::this_thread::yield();
  return TRUE;
}

DWORD WINAPI TlsAlloc() {
  TlsSlots& slots = Tls();
  std::lock_guard<std::mutex> lock(slots.mu);
  for (DWORD i = 0; i < kTlsSlots; ++i) {
    if (!slots.used[i]) {
      slots.used[i] = true;
      // Raised on both allocation and release. A slot's first use has generation 1, its release
      // makes 2 and its next use 3, so an entry that some thread stored under 1 no longer matches.
      ++slots.generation[i];
      return i;
    }
  }
  SetLastError(ERROR_NO_MORE_ITEMS);
  return TLS_OUT_OF_INDEXES;
}

// Does not visit other threads' tables: their old entries stay but stop matching. The objects
// behind the stored pointers are not freed, which remains the caller's task.
BOOL WINAPI TlsFree(DWORD index) {
  TlsSlots& slots = Tls();
  std::lock_guard<std::mutex> lock(slots.mu);
  if (index >= kTlsSlots || !slots.used[index]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  slots.used[index] = false;
  ++slots.generation[index];
  return TRUE;
}

namespace {
// Copies the slot's generation out under the lock. The callers then compare it with their own
// thread's table, which needs no lock.
bool CurrentGeneration(DWORD index, uint32_t* generation) {
  TlsSlots& slots = Tls();
  std::lock_guard<std::mutex> lock(slots.mu);
  if (index >= kTlsSlots || !slots.used[index]) return false;
  *generation = slots.generation[index];
  return true;
}
}  // namespace

LPVOID WINAPI TlsGetValue(DWORD index) {
  uint32_t generation;
  if (!CurrentGeneration(index, &generation)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Cleared on success so that a caller can tell a stored null from an invalid index.
  SetLastError(ERROR_SUCCESS);
  // Null without an error covers two cases: this thread has never stored anything that far up, or
  // its entry dates from before the slot was freed.
  if (index >= t_tls.size() || t_tls[index].generation != generation) return nullptr;
  return t_tls[index].value;
}

BOOL WINAPI TlsSetValue(DWORD index, LPVOID value) {
  uint32_t generation;
  if (!CurrentGeneration(index, &generation)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The table grows only to the highest index this thread has set. The index was checked above, so
  // it cannot exceed kTlsSlots entries.
  if (index >= t_tls.size()) t_tls.resize(index + 1);
  t_tls[index] = {generation, value};
  return TRUE;
}

// The Co and Ole calls share one count per thread. The first returns S_OK and nested ones S_FALSE,
// which is still a success and needs its own uninitialise call.
HRESULT WINAPI CoInitialize(LPVOID) { return ++t_ole_count == 1 ? S_OK : S_FALSE; }
HRESULT WINAPI CoInitializeEx(LPVOID, DWORD) { return CoInitialize(nullptr); }
HRESULT WINAPI OleInitialize(LPVOID) { return CoInitialize(nullptr); }
void WINAPI CoUninitialize() {
  // An unmatched call stops at zero; a negative count would make the next first initialisation
  // return S_FALSE.
  if (t_ole_count > 0) --t_ole_count;
}
void WINAPI OleUninitialize() { CoUninitialize(); }

namespace platform::thread {

void SetCurrentName(const std::string& utf8_name) {
  t_thread_name = utf8_name;
  // The kernel keeps 15 bytes; cut on a UTF-8 boundary.
  size_t cut = std::min<size_t>(utf8_name.size(), 15);
  // Steps back while the first byte to be dropped is a UTF-8 continuation byte (10xxxxxx). With
  // two ASCII letters before 3-byte characters, byte 15 lies inside the character starting at 14,
  // so the cut moves to 14 and that character goes whole.
  while (cut > 0 && cut < utf8_name.size() &&
         (static_cast<unsigned char>(utf8_name[cut]) & 0xC0) == 0x80) {
    --cut;
  }
  std::string shortened = utf8_name.substr(0, cut);
  pthread_setname_np(pthread_self(), shortened.c_str());
}

// Returns the full name, not the kernel's shortened one; it is empty on a thread that never called
// SetCurrentName.
std::string CurrentName() { return t_thread_name; }

bool IsMainThread() { return std::this_thread::get_id() == g_main_thread; }

}  // namespace platform::thread
