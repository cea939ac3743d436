// The pump of a plain worker thread: runs the loop's work and sleeps on an event until a post
// wakes it or the next delayed task comes due.
//
// Thread safety: ScheduleWork from any thread; the rest on the loop's thread.
#pragma once

#include "base/task/message_pump.h"

#include <windows.h>

namespace async_task {

class MessagePumpDefault : public MessagePump {
 public:
  MessagePumpDefault();
  ~MessagePumpDefault() override;

  void Run(Delegate* delegate) override;
  void Quit() override;
  void ScheduleWork() override;
  void ScheduleDelayedWork(int64_t run_time_micros) override;

 private:
  bool quit_ = false;
  int64_t delayed_work_time_ = 0;
  HANDLE event_;  // auto-reset, signalled by ScheduleWork
};

}  // namespace async_task
