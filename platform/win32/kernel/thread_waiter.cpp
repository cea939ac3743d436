// Per-thread eventfd waiter and the registry that lets a clock advance wake everybody.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <mutex>
#include <unordered_set>

#include "win32/clock.h"
#include "win32/sync.h"

namespace platform::kernel {
namespace {

struct WaiterRegistry {
  std::mutex mu;
  std::unordered_set<ThreadWaiter*> waiters;
};

WaiterRegistry& Registry() {
  static WaiterRegistry* registry = new WaiterRegistry;  // used until the last thread ends
  return *registry;
}

}  // namespace

ThreadWaiter::ThreadWaiter() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  WaiterRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mu);
  registry.waiters.insert(this);
}

ThreadWaiter::~ThreadWaiter() {
  {
    WaiterRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mu);
    registry.waiters.erase(this);
  }
  if (fd_ >= 0) close(fd_);
}

void ThreadWaiter::Notify() {
  if (pending_.exchange(true, std::memory_order_seq_cst)) return;  // a wake-up is in flight
  uint64_t one = 1;
  ssize_t n;
  do {
    n = write(fd_, &one, sizeof(one));
  } while (n < 0 && errno == EINTR);
}

void ThreadWaiter::Reset() {
  // Data in the eventfd implies pending_ (set before every write), so there is nothing to
  // drain when pending_ is clear; this keeps busy loops free of system calls.
  if (!pending_.load(std::memory_order_seq_cst)) return;
  uint64_t value;
  while (read(fd_, &value, sizeof(value)) > 0) {
  }
  // Cleared only after draining: a Notify() racing with us either finds pending_ still set
  // (and its state change is seen by the caller's re-check) or writes after the drain.
  pending_.store(false, std::memory_order_seq_cst);
}

void ThreadWaiter::Wait(uint64_t deadline_ms, DWORD poll_ms) {
  int timeout = -1;
  if (deadline_ms != UINT64_MAX && !platform::clock::IsManual()) {
    uint64_t now = platform::clock::NowMs();
    uint64_t left = deadline_ms > now ? deadline_ms - now : 0;
    timeout = left > static_cast<uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(left);
  }
  if (poll_ms != INFINITE) {
    int poll_timeout = poll_ms > static_cast<DWORD>(INT_MAX) ? INT_MAX : static_cast<int>(poll_ms);
    if (timeout < 0 || poll_timeout < timeout) timeout = poll_timeout;
  }
  pollfd fds[2] = {{fd_, POLLIN, 0}, {extra_fd_, POLLIN, 0}};
  int count = extra_fd_ >= 0 ? 2 : 1;
  int rc;
  do {
    rc = poll(fds, count, timeout);
  } while (rc < 0 && errno == EINTR);
  if (rc > 0 && count == 2 && (fds[1].revents & (POLLIN | POLLHUP)) && on_readable_) {
    on_readable_(on_readable_arg_);
  }
}

std::shared_ptr<ThreadWaiter> CurrentThreadWaiter() {
  thread_local std::shared_ptr<ThreadWaiter> waiter = std::make_shared<ThreadWaiter>();
  return waiter;
}

void NotifyAllWaiters() {
  WaiterRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mu);
  for (ThreadWaiter* waiter : registry.waiters) waiter->Notify();
}

}  // namespace platform::kernel
