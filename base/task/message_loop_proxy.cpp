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

bool MessageLoopProxyImpl::PostTask(Task* task) { return PostTaskHelper(task, 0, true); }

bool MessageLoopProxyImpl::PostDelayedTask(Task* task, int64_t delay_ms) {
  return PostTaskHelper(task, delay_ms, true);
}

bool MessageLoopProxyImpl::PostNonNestableTask(Task* task) {
  return PostTaskHelper(task, 0, false);
}

bool MessageLoopProxyImpl::PostNonNestableDelayedTask(Task* task, int64_t delay_ms) {
  return PostTaskHelper(task, delay_ms, false);
}

bool MessageLoopProxyImpl::PostTaskHelper(Task* task, int64_t delay_ms, bool nestable) {
  {
    std::lock_guard<std::mutex> lock(lock_);
    if (target_) {
      if (nestable) {
        target_->PostDelayedTask(task, delay_ms);
      } else {
        target_->PostNonNestableDelayedTask(task, delay_ms);
      }
      return true;
    }
  }
  delete task;
  return false;
}

bool MessageLoopProxyImpl::BelongsToCurrentThread() {
  std::lock_guard<std::mutex> lock(lock_);
  return target_ && target_ == MessageLoop::Current();
}

void MessageLoopProxyImpl::OnLoopDestroying() {
  std::lock_guard<std::mutex> lock(lock_);
  target_ = nullptr;
}

void MessageLoopProxyImpl::OnLastRelease() const {
  auto* self = const_cast<MessageLoopProxyImpl*>(this);
  {
    std::lock_guard<std::mutex> lock(lock_);
    if (target_ && MessageLoop::Current() != target_) {
      target_->PostNonNestableTask(new DeleteTask<MessageLoopProxyImpl>(self));
      return;
    }
  }
  delete self;
}

}  // namespace async_task
