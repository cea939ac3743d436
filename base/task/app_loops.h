// The process-wide registration of the UI loop and the application's logic loop, and the two
// thread-switch calls built on it. PostToUIThread / PostToLogicThread post a bound member call
// to that loop; while no loop is registered (before start-up filled the registration, or after
// shut-down cleared it) they call the member at once on the calling thread, if its owner lives.
//
// Thread safety: the registration is written only by the UI thread (start-up and shut-down);
// each field is one atomic word, so any thread reads either a registered loop or null. Loops
// are cleared only after every thread that posts through them has stopped.
#pragma once

#include <atomic>

#include "base/task/message_loop.h"
#include "base/task/runnable_method_factory.h"

namespace async_task {

class AppLoops {
 public:
  // Start-up: registers both loops; sets ready once when a logic loop exists.
  static void Register(MessageLoop* ui_loop, MessageLoop* logic_loop);
  // Shut-down: clears both loops; ready stays set.
  static void ClearLoops();
  // Back to the state at process start, for tests.
  static void ResetForTesting();

  static bool ready() { return ready_.load(std::memory_order_acquire) != 0; }
  static MessageLoop* ui_loop() { return ui_loop_.load(std::memory_order_acquire); }
  static MessageLoop* logic_loop() { return logic_loop_.load(std::memory_order_acquire); }

 private:
  static std::atomic<int> ready_;
  static std::atomic<MessageLoop*> ui_loop_;
  static std::atomic<MessageLoop*> logic_loop_;
};

namespace internal {
template <class T, class Method, class... Args>
void PostOrCall(MessageLoop* loop, ScopedRunnableMethodFactory<T>* factory, Method method,
                Args&&... args) {
  if (AppLoops::ready() && loop) {
    loop->PostTask(factory->NewRunnableMethod(method, std::forward<Args>(args)...));
    return;
  }
  if (T* owner = factory->LiveOwner()) (owner->*method)(std::forward<Args>(args)...);
}
}  // namespace internal

}  // namespace async_task

template <class T, class Method, class... Args>
void PostToUIThread(async_task::ScopedRunnableMethodFactory<T>* factory, Method method,
                    Args&&... args) {
  async_task::internal::PostOrCall(async_task::AppLoops::ui_loop(), factory, method,
                                   std::forward<Args>(args)...);
}

template <class T, class Method, class... Args>
void PostToLogicThread(async_task::ScopedRunnableMethodFactory<T>* factory, Method method,
                       Args&&... args) {
  async_task::internal::PostOrCall(async_task::AppLoops::logic_loop(), factory, method,
                                   std::forward<Args>(args)...);
}
