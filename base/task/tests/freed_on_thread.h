// Tells on which thread one heap block was freed, for objects whose destructor a test cannot
// reach (private, or deleted by the code under test through a task). The test program replaces
// the global operator new and delete (freed_on_thread.cpp) to notice the watched block.
#pragma once

#include <atomic>
#include <cstdint>

namespace async_task::testing {

// Watches one block at a time; `block` is the most-derived object's address
// (dynamic_cast<const void*>), which is what operator delete receives.
class FreedOnThread {
 public:
  explicit FreedOnThread(const void* block);
  ~FreedOnThread();
  // The freeing thread's id, 0 while the block is still allocated.
  uint32_t thread_id() const;

  FreedOnThread(const FreedOnThread&) = delete;
  FreedOnThread& operator=(const FreedOnThread&) = delete;
};

}  // namespace async_task::testing
