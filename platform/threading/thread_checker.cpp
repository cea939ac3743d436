#include "platform/threading/thread_checker.h"

#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

// Present in sanitizer builds, where it prints a symbolised stack; elsewhere null.
extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace platform {

ThreadChecker::ThreadChecker() : bound_(std::this_thread::get_id()) {}

bool ThreadChecker::CalledOnValidThread() const {
  const std::thread::id self = std::this_thread::get_id();
  std::lock_guard<std::mutex> hold(lock_);
  if (bound_ == std::thread::id()) {
    bound_ = self;
    return true;
  }
  return bound_ == self;
}

void ThreadChecker::DetachFromThread() {
  std::lock_guard<std::mutex> hold(lock_);
  bound_ = std::thread::id();
}

void ThreadChecker::Fail(const char* file, int line, const char* what,
                         const ThreadChecker& checker) {
  std::ostringstream ids;
  {
    std::lock_guard<std::mutex> hold(checker.lock_);
    ids << "bound to thread " << checker.bound_ << ", called on thread "
        << std::this_thread::get_id();
  }
  std::fprintf(stderr, "%s:%d: called on the wrong thread (%s): %s\n", file, line, what,
               ids.str().c_str());
  std::fflush(stderr);
  // The caller's stack says which path reached the method from the other thread.
  if (__sanitizer_print_stack_trace) {
    __sanitizer_print_stack_trace();
  } else {
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), 2);
  }
  std::abort();
}

}  // namespace platform
