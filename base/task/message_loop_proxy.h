// A counted handle to a thread's loop that stays safe after the loop is gone: posting through
// it then fails (false) and deletes the task instead of touching freed memory. Hold one where
// the poster may outlive the target thread; async_task::Thread keeps one for its loop.
//
// Thread safety: every operation may be called from any thread. The last reference may be
// released anywhere; the proxy is still deleted on its loop's thread while that loop exists.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "base/task/message_loop.h"
#include "base/task/ref_counted.h"
#include "base/task/task.h"

namespace async_task {

class MessageLoopProxy;

// Destruct policy of the proxy: the last release goes through OnLastRelease, which decides on
// which thread the proxy is deleted.
struct MessageLoopProxyTraits {
  static void Destruct(const MessageLoopProxy* proxy);
};

class MessageLoopProxy : public RefCountedThreadSafe<MessageLoopProxy, MessageLoopProxyTraits> {
 public:
  // Each returns false, and destroys the task, when the loop is gone.
  virtual bool PostTask(std::unique_ptr<Task> task) = 0;
  virtual bool PostDelayedTask(std::unique_ptr<Task> task, int64_t delay_ms) = 0;
  virtual bool PostNonNestableTask(std::unique_ptr<Task> task) = 0;
  virtual bool PostNonNestableDelayedTask(std::unique_ptr<Task> task, int64_t delay_ms) = 0;
  // True while the loop exists and is the calling thread's current loop.
  virtual bool BelongsToCurrentThread() = 0;

  // A proxy for the calling thread's current loop (REQUIRES: the thread has one).
  static scoped_refptr<MessageLoopProxy> CreateForCurrentThread();

 protected:
  friend struct MessageLoopProxyTraits;
  virtual ~MessageLoopProxy() = default;
  virtual void OnLastRelease() const = 0;
};

class MessageLoopProxyImpl : public MessageLoopProxy, public MessageLoop::DestructionObserver {
 public:
  bool PostTask(std::unique_ptr<Task> task) override;
  bool PostDelayedTask(std::unique_ptr<Task> task, int64_t delay_ms) override;
  bool PostNonNestableTask(std::unique_ptr<Task> task) override;
  bool PostNonNestableDelayedTask(std::unique_ptr<Task> task, int64_t delay_ms) override;
  bool BelongsToCurrentThread() override;

  void OnLoopDestroying() override;

 protected:
  void OnLastRelease() const override;

 private:
  friend class MessageLoopProxy;
  friend class DeleteTask<MessageLoopProxyImpl>;
  MessageLoopProxyImpl();  // on the loop's thread
  ~MessageLoopProxyImpl() override;

  bool PostTaskHelper(std::unique_ptr<Task> task, int64_t delay_ms, bool nestable);

  mutable std::mutex lock_;
  MessageLoop* target_;  // guarded by lock_; null once the loop announced its destruction
};

}  // namespace async_task
