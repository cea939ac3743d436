// ThreadChecker is the run-time form of a "this thread only" comment: a class that belongs to
// one thread holds one, and every method that belongs to that thread starts with
// QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_). A call from another thread aborts with the
// file, line and both thread ids, so a broken thread rule fails the first test that breaks it
// instead of corrupting state in a way a sanitizer may or may not notice.
//
// The checks are compiled in when NDEBUG is not defined (debug and sanitizer builds) or when the
// build sets QRVL_THREAD_CHECKS=1; otherwise the macro expands to nothing and costs nothing.
//
// Binding: a checker binds to the thread that constructs it. A class whose object is made on one
// thread and then handed to the thread that owns it calls DetachFromThread() at the hand-over
// (or in its constructor); the next checked call then binds it.
//
// Thread safety: CalledOnValidThread and DetachFromThread may be called from any thread.
//
// It lives at the bottom of the tree and depends on nothing but the standard library, so the
// window and layout layers can check their UI-thread rules as the task framework does.
#pragma once

#include <mutex>
#include <thread>

#if !defined(QRVL_THREAD_CHECKS)
#if defined(NDEBUG)
#define QRVL_THREAD_CHECKS 0
#else
#define QRVL_THREAD_CHECKS 1
#endif
#endif

namespace platform {

class ThreadChecker {
 public:
  ThreadChecker();
  ThreadChecker(const ThreadChecker&) = delete;
  ThreadChecker& operator=(const ThreadChecker&) = delete;

  // True on the bound thread; binds a detached checker to the calling thread.
  bool CalledOnValidThread() const;
  // The next CalledOnValidThread binds to whichever thread makes it.
  void DetachFromThread();

  // Aborts the process after printing where the rule was broken. Never returns.
  [[noreturn]] static void Fail(const char* file, int line, const char* what,
                                const ThreadChecker& checker);

 private:
  mutable std::mutex lock_;
  mutable std::thread::id bound_;  // default id = detached
};

}  // namespace platform

#if QRVL_THREAD_CHECKS
#define QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker)                          \
  do {                                                                       \
    if (!(checker).CalledOnValidThread())                                    \
      ::platform::ThreadChecker::Fail(__FILE__, __LINE__, #checker, (checker));  \
  } while (0)
#define QRVL_DETACH_FROM_THREAD(checker) (checker).DetachFromThread()
#else
#define QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker) \
  do {                                              \
  } while (0)
#define QRVL_DETACH_FROM_THREAD(checker) \
  do {                                   \
  } while (0)
#endif
