/*
 * Stores the registration and replaces or clears it as a whole. Both proxies change together under
 * proxy_lock_, whereas the ready flag and raw loop pointers are separate atomics written after the
 * lock is released, so the two groups do not change in one step.
 */
#include "base/task/app_loops.h"

#include <utility>

#include "base/task/thread.h"
#include "platform/singletons/singleton_resets.h"

namespace async_task {

std::atomic<int> AppLoops::ready_{0};
std::atomic<MessageLoop*> AppLoops::ui_loop_{nullptr};
std::atomic<MessageLoop*> AppLoops::logic_loop_{nullptr};
std::mutex AppLoops::proxy_lock_;
scoped_refptr<MessageLoopProxy> AppLoops::ui_proxy_;
scoped_refptr<MessageLoopProxy> AppLoops::logic_proxy_;

void AppLoops::Register(MessageLoop* ui_loop, Thread* logic_thread) {
  scoped_refptr<MessageLoopProxy> ui_proxy;
  // A proxy can be made here only for the calling thread's own loop. On a mismatch it stays null,
  // and PostToUIThread then calls the member directly.
  if (ui_loop && MessageLoop::Current() == ui_loop) ui_proxy = MessageLoopProxy::CreateForCurrentThread();
  MessageLoop* logic_loop = logic_thread ? logic_thread->message_loop() : nullptr;
  scoped_refptr<MessageLoopProxy> logic_proxy(logic_thread ? logic_thread->proxy() : nullptr);
  Register(ui_loop, std::move(ui_proxy), logic_loop, std::move(logic_proxy));
}

void AppLoops::Register(MessageLoop* ui_loop, scoped_refptr<MessageLoopProxy> ui_proxy,
                        MessageLoop* logic_loop, scoped_refptr<MessageLoopProxy> logic_proxy) {
  {
    std::lock_guard<std::mutex> lock(proxy_lock_);
    std::swap(ui_proxy_, ui_proxy);
    std::swap(logic_proxy_, logic_proxy);
  }
  // Without a logic loop ready stays 0, and PostOrCall calls directly even if a UI proxy is
  // registered.
  if (ready_.load(std::memory_order_acquire) == 0 && logic_loop) {
    ready_.store(1, std::memory_order_release);
  }
  ui_loop_.store(ui_loop, std::memory_order_release);
  logic_loop_.store(logic_loop, std::memory_order_release);
  // The proxies replaced above are released here, outside the lock.
}

void AppLoops::ClearLoops() {
  // Declared outside the locked block so that the old references are dropped after the lock is
  // released.
  scoped_refptr<MessageLoopProxy> ui, logic;
  {
    std::lock_guard<std::mutex> lock(proxy_lock_);
    std::swap(ui_proxy_, ui);
    std::swap(logic_proxy_, logic);
  }
  ui_loop_.store(nullptr, std::memory_order_release);
  logic_loop_.store(nullptr, std::memory_order_release);
}

void AppLoops::ResetForTesting() {
  ClearLoops();
  ready_.store(0, std::memory_order_release);
}

QRVL_SINGLETON_RESET("AppLoops", platform::ResetLayer::kFramework,
                     [] { AppLoops::ResetForTesting(); });

scoped_refptr<MessageLoopProxy> AppLoops::ui_proxy() {
  // The returned copy takes its reference before the lock is released, so a concurrent swap cannot
  // free the proxy first.
  std::lock_guard<std::mutex> lock(proxy_lock_);
  return ui_proxy_;
}

scoped_refptr<MessageLoopProxy> AppLoops::logic_proxy() {
  std::lock_guard<std::mutex> lock(proxy_lock_);
  return logic_proxy_;
}

}  // namespace async_task
