// The process-wide handle table: HANDLE values are ids, never pointers, so a closed handle
// can never reach a freed or recycled object.
#include <atomic>
#include <mutex>
#include <unordered_map>

#include "win32/errors.h"
#include "win32/handles.h"

namespace platform::kernel {
namespace {

// Ids are spaced by 4 (as Windows handles are) and start well above the small values that
// code uses as sentinels.
std::atomic<uint32_t> g_next_id{0x1000};

struct HandleTable {
  std::mutex mu;
  std::unordered_map<uint32_t, std::shared_ptr<KernelObject>> objects;
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable;  // never destroyed: handles outlive statics
  return *table;
}

uint32_t IdOf(HANDLE handle) {
  uintptr_t value = reinterpret_cast<uintptr_t>(handle);
  if (value == 0 || value > 0xFFFFFFFFu) return 0;
  return static_cast<uint32_t>(value);
}

}  // namespace

uint32_t AllocateId() {
  uint32_t id = g_next_id.fetch_add(4, std::memory_order_relaxed);
  // Wrapping would reuse ids; a process does not create a billion handles.
  return id;
}

HANDLE RegisterObject(std::shared_ptr<KernelObject> object) {
  if (!object) return nullptr;
  uint32_t id = AllocateId();
  HandleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mu);
  table.objects.emplace(id, std::move(object));
  return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(id));
}

std::shared_ptr<KernelObject> LookupObject(HANDLE handle) {
  uint32_t id = IdOf(handle);
  if (id != 0) {
    HandleTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mu);
    auto it = table.objects.find(id);
    if (it != table.objects.end()) return it->second;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

size_t OpenHandleCount() {
  HandleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mu);
  return table.objects.size();
}

}  // namespace platform::kernel

using platform::kernel::KernelObject;

BOOL WINAPI CloseHandle(HANDLE handle) {
  uint32_t id = platform::kernel::IdOf(handle);
  std::shared_ptr<KernelObject> doomed;  // released outside the lock
  if (id != 0) {
    auto& table = platform::kernel::Table();
    std::lock_guard<std::mutex> lock(table.mu);
    auto it = table.objects.find(id);
    if (it != table.objects.end()) {
      doomed = std::move(it->second);
      table.objects.erase(it);
    }
  }
  if (!doomed) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

HANDLE WINAPI GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }

BOOL WINAPI DuplicateHandle(HANDLE, HANDLE source, HANDLE, LPHANDLE target, DWORD, BOOL,
                            DWORD options) {
  std::shared_ptr<KernelObject> object = platform::kernel::LookupObject(source);
  if (!object || !target) {
    if (object) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *target = platform::kernel::RegisterObject(object);
  if (options & DUPLICATE_CLOSE_SOURCE) CloseHandle(source);
  return TRUE;
}
