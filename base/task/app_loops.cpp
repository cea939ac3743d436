#include "base/task/app_loops.h"

namespace async_task {

std::atomic<int> AppLoops::ready_{0};
std::atomic<MessageLoop*> AppLoops::ui_loop_{nullptr};
std::atomic<MessageLoop*> AppLoops::logic_loop_{nullptr};

void AppLoops::Register(MessageLoop* ui_loop, MessageLoop* logic_loop) {
  if (ready_.load(std::memory_order_acquire) == 0 && logic_loop) {
    ready_.store(1, std::memory_order_release);
  }
  ui_loop_.store(ui_loop, std::memory_order_release);
  logic_loop_.store(logic_loop, std::memory_order_release);
}

void AppLoops::ClearLoops() {
  ui_loop_.store(nullptr, std::memory_order_release);
  logic_loop_.store(nullptr, std::memory_order_release);
}

void AppLoops::ResetForTesting() {
  ClearLoops();
  ready_.store(0, std::memory_order_release);
}

}  // namespace async_task
