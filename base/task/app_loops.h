// The process-wide registration of the UI loop and the application's logic loop, and the two
// thread-switch calls built on it. Beside each loop the registration keeps a counted proxy of
// it; PostToUIThread / PostToLogicThread post a bound member call through that proxy, so a task
// for a loop that has already ended is deleted unrun instead of reaching freed memory. While no
// loop is registered (before start-up filled the registration, or after shut-down cleared it)
// they call the member at once on the calling thread, if its owner lives.
//
// Thread safety: the registration is written only by the UI thread (start-up and shut-down).
// The loop pointers and the ready flag are atomic words; the proxies are read and replaced
// under one lock, and a reader holds its own reference while it posts.
#pragma once

#include <atomic>
#include <mutex>

#include "base/task/message_loop.h"
#include "base/task/message_loop_proxy.h"
#include "base/task/ref_counted.h"
#include "base/task/runnable_method_factory.h"

namespace async_task {

class Thread;

class AppLoops {
 public:
  // Start-up, on the UI thread whose current loop is |ui_loop|: its proxy is created for the
  // current thread, the logic loop's is the thread's own. Sets ready once.
  static void Register(MessageLoop* ui_loop, Thread* logic_thread);
  // The general form, for loops whose proxies the caller already holds. Sets ready once when a
  // logic loop exists.
  static void Register(MessageLoop* ui_loop, scoped_refptr<MessageLoopProxy> ui_proxy,
                       MessageLoop* logic_loop, scoped_refptr<MessageLoopProxy> logic_proxy);
  // Shut-down: clears both loops and their proxies; ready stays set.
  static void ClearLoops();
  // Back to the state at process start, for tests.
  static void ResetForTesting();

  static bool ready() { return ready_.load(std::memory_order_acquire) != 0; }
  static MessageLoop* ui_loop() { return ui_loop_.load(std::memory_order_acquire); }
  static MessageLoop* logic_loop() { return logic_loop_.load(std::memory_order_acquire); }
  // A reference to the registered proxy, null when none is registered.
  static scoped_refptr<MessageLoopProxy> ui_proxy();
  static scoped_refptr<MessageLoopProxy> logic_proxy();

 private:
  static std::atomic<int> ready_;
  static std::atomic<MessageLoop*> ui_loop_;
  static std::atomic<MessageLoop*> logic_loop_;
  static std::mutex proxy_lock_;
  static scoped_refptr<MessageLoopProxy> ui_proxy_;     // guarded by proxy_lock_
  static scoped_refptr<MessageLoopProxy> logic_proxy_;  // guarded by proxy_lock_
};

namespace internal {
// Posts through |proxy| when the loops are published and a proxy is registered (a loop that has
// ended deletes the task unrun); otherwise calls the member at once if its owner lives.
template <class T, class Method, class... Args>
void PostOrCall(const scoped_refptr<MessageLoopProxy>& proxy,
                ScopedRunnableMethodFactory<T>* factory, Method method, Args&&... args) {
  if (AppLoops::ready() && proxy) {
    proxy->PostTask(factory->NewRunnableMethod(method, std::forward<Args>(args)...));
    return;
  }
  if (T* owner = factory->LiveOwner()) (owner->*method)(std::forward<Args>(args)...);
}
}  // namespace internal

}  // namespace async_task

template <class T, class Method, class... Args>
void PostToUIThread(async_task::ScopedRunnableMethodFactory<T>* factory, Method method,
                    Args&&... args) {
  async_task::internal::PostOrCall(async_task::AppLoops::ui_proxy(), factory, method,
                                   std::forward<Args>(args)...);
}

template <class T, class Method, class... Args>
void PostToLogicThread(async_task::ScopedRunnableMethodFactory<T>* factory, Method method,
                       Args&&... args) {
  async_task::internal::PostOrCall(async_task::AppLoops::logic_proxy(), factory, method,
                                   std::forward<Args>(args)...);
}
