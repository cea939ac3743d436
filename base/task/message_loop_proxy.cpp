/*
 * Forwards tasks to a message loop through a raw pointer that is cleared when the loop announces
 * its destruction. Four posting calls funnel into PostTaskHelper, which tests and uses the pointer
 * under one lock. The final release takes the same lock to choose between deleting the proxy in
 * place and posting its deletion to the loop.
 */
#include "base/task/message_loop_proxy.h"

namespace async_task {

void MessageLoopProxyTraits::Destruct(const MessageLoopProxy* proxy) { proxy->OnLastRelease(); }

scoped_refptr<MessageLoopProxy> MessageLoopProxy::CreateForCurrentThread() {
  return scoped_refptr<MessageLoopProxy>(new MessageLoopProxyImpl());
}

MessageLoopProxyImpl::MessageLoopProxyImpl() : target_(MessageLoop::Current()) {
  if (target_) target_->AddDestructionObserver(this);
}

MessageLoopProxyImpl::~MessageLoopProxyImpl() {
  std::lock_guard<std::mutex> lock(lock_);
  // Only reached on the target's thread while the target lives (see OnLastRelease).
  if (target_ && MessageLoop::Current() == target_) target_->RemoveDestructionObserver(this);
}

bool MessageLoopProxyImpl::PostTask(std::unique_ptr<Task> task) {
  return PostTaskHelper(std::move(task), 0, true);
}

bool MessageLoopProxyImpl::PostDelayedTask(std::unique_ptr<Task> task, int64_t delay_ms) {
  return PostTaskHelper(std::move(task), delay_ms, true);
}

bool MessageLoopProxyImpl::PostNonNestableTask(std::unique_ptr<Task> task) {
  return PostTaskHelper(std::move(task), 0, false);
}

bool MessageLoopProxyImpl::PostNonNestableDelayedTask(std::unique_ptr<Task> task,
                                                      int64_t delay_ms) {
  return PostTaskHelper(std::move(task), delay_ms, false);
}

bool MessageLoopProxyImpl::PostTaskHelper(std::unique_ptr<Task> task, int64_t delay_ms,
                                          bool nestable) {
  {
    // Held across the post itself, not just the test: OnLoopDestroying needs this lock to clear
    // the pointer, so it waits until a post in progress has finished with the loop.
    std::lock_guard<std::mutex> lock(lock_);
    if (target_) {
      if (nestable) {
        target_->PostDelayedTask(std::move(task), delay_ms);
      } else {
        target_->PostNonNestableDelayedTask(std::move(task), delay_ms);
      }
      return true;
    }
  }
  // The loop is gone: `task` is destroyed here, outside the lock, unrun.
  return false;
}

bool MessageLoopProxyImpl::BelongsToCurrentThread() {
  std::lock_guard<std::mutex> lock(lock_);
  return target_ && target_ == MessageLoop::Current();
}

void MessageLoopProxyImpl::OnLoopDestroying() {
  std::lock_guard<std::mutex> lock(lock_);
  // From here on posts return false, and a last release on whichever thread deletes the proxy in
  // place.
  target_ = nullptr;
}

void MessageLoopProxyImpl::OnLastRelease() const {
  auto* self = const_cast<MessageLoopProxyImpl*>(this);
  {
    std::lock_guard<std::mutex> lock(lock_);
    if (target_ && MessageLoop::Current() != target_) {
      // The count is already zero, so this task alone now owns the proxy.
      target_->PostNonNestableTask(std::make_unique<DeleteTask<MessageLoopProxyImpl>>(self));
      return;
    }
  }
  // The inner block has released the lock by now; the destructor locks the same non-recursive
  // mutex and would otherwise deadlock.
  delete self;
}

}  // namespace async_task
