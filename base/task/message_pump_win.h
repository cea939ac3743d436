// Common part of the pumps that run on a thread's window-message queue: the observers that see
// every message the pump dispatches, the nested run records and the wake flag.
//
// Thread safety: ScheduleWork (in the derived pumps) from any thread; everything here belongs
// to the loop's thread.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "base/task/message_pump.h"

namespace async_task {

class MessagePumpWin : public MessagePump {
 public:
  // Sees each message the pump's own loop removes, around its translation and dispatch.
  // Messages dispatched by other message loops (modal windows, message boxes) do not pass.
  class Observer {
   public:
    virtual ~Observer() = default;
    virtual void WillProcessMessage(const MSG& msg) = 0;
    virtual void DidProcessMessage(const MSG& msg) = 0;
  };

  // Adds an observer that is not in the list yet; observers are told in insertion order.
  void AddObserver(Observer* observer);
  void RemoveObserver(Observer* observer);

  void Run(Delegate* delegate) override;
  void Quit() override;

 protected:
  struct RunState {
    Delegate* delegate = nullptr;
    bool should_quit = false;
    int run_depth = 0;
  };

  virtual void DoRunLoop() = 0;

  std::vector<Observer*> observers_;
  int64_t delayed_work_time_ = 0;
  std::atomic<int32_t> have_work_{0};  // 1 while a wake message is outstanding
  RunState* state_ = nullptr;
};

}  // namespace async_task
