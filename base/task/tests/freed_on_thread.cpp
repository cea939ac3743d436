#include "base/task/tests/freed_on_thread.h"

#include <windows.h>

#include <cstdlib>
#include <new>

namespace {

std::atomic<const void*> g_watched{nullptr};
std::atomic<uint32_t> g_freed_on{0};

void Free(void* p) noexcept {
  if (p && p == g_watched.load(std::memory_order_acquire)) {
    g_freed_on.store(GetCurrentThreadId(), std::memory_order_release);
    g_watched.store(nullptr, std::memory_order_release);  // the address may be handed out again
  }
  std::free(p);
}

void* Allocate(std::size_t size) {
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

namespace async_task::testing {

FreedOnThread::FreedOnThread(const void* block) {
  g_freed_on.store(0, std::memory_order_release);
  g_watched.store(block, std::memory_order_release);
}

FreedOnThread::~FreedOnThread() { g_watched.store(nullptr, std::memory_order_release); }

uint32_t FreedOnThread::thread_id() const { return g_freed_on.load(std::memory_order_acquire); }

}  // namespace async_task::testing

// Every ordinary form, so that each allocation here is freed by its own kind of function (the
// sanitizers check the pairs). The aligned forms keep the library's.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }
