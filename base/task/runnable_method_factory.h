// ScopedRunnableMethodFactory makes tasks that call a member function of its owner with copies
// of the arguments. It is a member of its owner (declare it last, so it is revoked first).
// Revoking it makes every task made so far do nothing when it runs; tasks made afterwards are
// valid again. Every owner is reference counted: a task holds one reference to its owner from
// its creation until it is deleted, so the owner outlives its pending tasks.
//
// Thread safety: NewRunnableMethod may be called from any thread (the flag is created under a
// lock). RevokeAll and the owner's destruction belong to the thread that runs the tasks, so a
// task and a revoke of the same factory never overlap.
//
// A task gives back its owner reference when it is run, cancelled or destroyed, revoked or
// not, for as long as the owner exists. Revocation only stops the call. The factory's
// destruction (the owner going away by some other path than its last reference, such as an
// owner on the stack) is the one event after which tasks no longer touch the owner: they learn
// it from a liveness record shared by the factory and every task it made.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <tuple>
#include <type_traits>
#include <utility>

#include "base/task/task.h"
#include "base/task/tuple.h"

namespace async_task {

// Shared by a factory and every task it made since it was last revoked.
class RunnableValidityFlag {
 public:
  explicit RunnableValidityFlag(std::atomic<RunnableValidityFlag*>* owner_slot)
      : owner_slot_(owner_slot) {}

  bool IsValid() const { return owner_slot_.load(std::memory_order_acquire) != nullptr; }
  void AddRef() { refs_.fetch_add(1, std::memory_order_relaxed); }
  void Release() {
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      std::atomic<RunnableValidityFlag*>* slot = owner_slot_.load(std::memory_order_acquire);
      if (slot) slot->store(nullptr, std::memory_order_release);
      delete this;
    }
  }
  void Invalidate() { owner_slot_.store(nullptr, std::memory_order_release); }

 private:
  std::atomic<int32_t> refs_{1};  // the factory's reference
  std::atomic<std::atomic<RunnableValidityFlag*>*> owner_slot_;
};

// Whether the factory, and so its owner, still exists. One per factory, shared with each task
// it made; the last holder deletes it.
class RunnableOwnerLiveness {
 public:
  bool IsAlive() const { return alive_.load(std::memory_order_acquire); }
  void OwnerGone() { alive_.store(false, std::memory_order_release); }
  void AddRef() { refs_.fetch_add(1, std::memory_order_relaxed); }
  void Release() {
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

 private:
  std::atomic<bool> alive_{true};
  std::atomic<int32_t> refs_{1};  // the factory's reference
};

template <class T>
class ScopedRunnableMethodFactory {
 public:
  // A task bound to the factory's owner; does nothing once the factory is revoked or the task
  // is cancelled.
  template <class Method, class Params>
  class RunnableMethod : public CancelableTask {
   public:
    RunnableMethod(RunnableValidityFlag* flag, RunnableOwnerLiveness* liveness, T* owner,
                   Method method, Params&& params)
        : flag_(flag),
          liveness_(liveness),
          owner_(owner),
          method_(method),
          params_(std::move(params)) {}
    ~RunnableMethod() override { ReleaseLinks(); }

    void Run() override {
      if (flag_ && flag_->IsValid() && owner_) {
        std::apply([this](auto&... args) { (owner_->*method_)(args...); }, params_);
      }
    }
    void Cancel() override { ReleaseLinks(); }

   private:
    void ReleaseLinks() {
      if (!flag_) return;
      RunnableValidityFlag* flag = flag_;
      RunnableOwnerLiveness* liveness = liveness_;
      T* owner = owner_;
      flag_ = nullptr;
      liveness_ = nullptr;
      owner_ = nullptr;
      flag->Release();
      // The owner's last reference may go here; its factory then marks the record gone,
      // which this task still holds, so the record is released last.
      if (liveness->IsAlive() && owner) owner->Release();
      liveness->Release();
    }

    RunnableValidityFlag* flag_;
    RunnableOwnerLiveness* liveness_;
    T* owner_;
    Method method_;
    Params params_;
  };

  explicit ScopedRunnableMethodFactory(T* owner)
      : liveness_(new RunnableOwnerLiveness()), owner_(owner) {}
  ~ScopedRunnableMethodFactory() {
    RevokeAll();
    liveness_->OwnerGone();
    liveness_->Release();
  }

  // The caller posts the result; the loop then owns it.
  template <class Method, class... Args>
  std::unique_ptr<CancelableTask> NewRunnableMethod(Method method, Args&&... args) {
    using Params = std::tuple<std::decay_t<Args>...>;
    RunnableValidityFlag* flag = AcquireFlag();
    owner_->AddRef();
    liveness_->AddRef();
    return std::make_unique<RunnableMethod<Method, Params>>(flag, liveness_, owner_, method,
                                                            Params(std::forward<Args>(args)...));
  }

  // Every task made so far does nothing when it runs.
  void RevokeAll() {
    RunnableValidityFlag* flag = flag_.load(std::memory_order_acquire);
    if (!flag) return;
    flag->Invalidate();  // tasks see it invalid from here on
    std::lock_guard<std::mutex> lock(lock_);
    flag->Release();
    flag_.store(nullptr, std::memory_order_release);
  }

  // The owner while the factory is not revoked, else null.
  T* LiveOwner() {
    RunnableValidityFlag* flag = AcquireFlag();
    T* owner = flag->IsValid() ? owner_ : nullptr;
    flag->Release();
    return owner;
  }

 private:
  ScopedRunnableMethodFactory(const ScopedRunnableMethodFactory&) = delete;
  ScopedRunnableMethodFactory& operator=(const ScopedRunnableMethodFactory&) = delete;

  // Returns the current flag with one reference added for the caller.
  RunnableValidityFlag* AcquireFlag() {
    std::lock_guard<std::mutex> lock(lock_);
    RunnableValidityFlag* flag = flag_.load(std::memory_order_acquire);
    if (!flag) {
      flag = new RunnableValidityFlag(&flag_);
      flag_.store(flag, std::memory_order_release);
    }
    flag->AddRef();
    return flag;
  }

  std::mutex lock_;
  std::atomic<RunnableValidityFlag*> flag_{nullptr};
  RunnableOwnerLiveness* const liveness_;
  T* const owner_;
};

}  // namespace async_task
