#pragma once
// Recycled memory for the steps that callers' threads post to the I/O thread (one per send),
// so that a warm connection's send path does not touch the heap. Asio allocates a posted
// step on the posting thread and frees it on the I/O thread, which defeats its own per-thread
// recycling; this pool is shared by both threads.
//
// Thread safety: Allocate and Deallocate may be called from any thread.

#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace netfw::connection {

class PostedStepMemory {
 public:
  static constexpr std::size_t kBlockSize = 256;
  static constexpr std::size_t kMaxFreeBlocks = 128;

  ~PostedStepMemory() {
    for (void* block : free_) ::operator delete(block);
  }

  void* Allocate(std::size_t size) {
    if (size <= kBlockSize) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!free_.empty()) {
        void* block = free_.back();
        free_.pop_back();
        return block;
      }
    }
    return ::operator new(size <= kBlockSize ? kBlockSize : size);
  }

  void Deallocate(void* block, std::size_t size) {
    if (size <= kBlockSize) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (free_.size() < kMaxFreeBlocks) {
        if (free_.capacity() == 0) free_.reserve(kMaxFreeBlocks);
        free_.push_back(block);
        return;
      }
    }
    ::operator delete(block);
  }

 private:
  std::mutex mutex_;
  std::vector<void*> free_;
};

// Standard allocator over a shared PostedStepMemory; copies share the pool.
template <typename T>
class PostedStepAllocator {
 public:
  using value_type = T;

  explicit PostedStepAllocator(std::shared_ptr<PostedStepMemory> memory) : memory_(std::move(memory)) {}
  template <typename U>
  PostedStepAllocator(const PostedStepAllocator<U>& other) : memory_(other.memory()) {}

  T* allocate(std::size_t n) { return static_cast<T*>(memory_->Allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { memory_->Deallocate(p, n * sizeof(T)); }

  const std::shared_ptr<PostedStepMemory>& memory() const { return memory_; }
  template <typename U>
  bool operator==(const PostedStepAllocator<U>& other) const { return memory_ == other.memory(); }
  template <typename U>
  bool operator!=(const PostedStepAllocator<U>& other) const { return memory_ != other.memory(); }

 private:
  std::shared_ptr<PostedStepMemory> memory_;
};

// A step whose memory comes from a PostedStepMemory (Asio looks for allocator_type).
template <typename Function>
class PooledStep {
 public:
  using allocator_type = PostedStepAllocator<void>;

  PooledStep(Function function, std::shared_ptr<PostedStepMemory> memory)
      : function_(std::move(function)), allocator_(std::move(memory)) {}

  void operator()() { function_(); }
  allocator_type get_allocator() const noexcept { return allocator_; }

 private:
  Function function_;
  allocator_type allocator_;
};

}  // namespace netfw::connection
