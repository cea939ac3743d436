// A pump is the part of a MessageLoop that waits and decides when the loop's work runs. Each
// loop owns exactly one, chosen by the loop's type (MessagePumpDefault for worker threads,
// MessagePumpForUI for threads with windows).
//
// Thread safety: ScheduleWork may be called from any thread; everything else belongs to the
// loop's thread. Pumps are reference counted so a poster can wake one safely while its loop is
// being destroyed.
#pragma once

#include <cstdint>

#include "base/task/ref_counted.h"
#include "platform/threading/thread_checker.h"

namespace async_task {

class MessagePump : public RefCountedThreadSafe<MessagePump> {
 public:
  // Implemented by the loop. Each returns true when it did something, so that the pump loops
  // again without waiting.
  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual bool DoWork() = 0;
    // next_run_time (microseconds on NowMicros, 0 = none) is both read and updated.
    virtual bool DoDelayedWork(int64_t* next_run_time) = 0;
    virtual bool DoIdleWork() = 0;
  };

  virtual ~MessagePump() = default;
  // Loop thread: runs until Quit is called during the run.
  virtual void Run(Delegate* delegate) = 0;
  // Loop thread: ends the current run at its next test.
  virtual void Quit() = 0;
  // Any thread: wakes the pump so that the delegate's DoWork runs soon.
  virtual void ScheduleWork() = 0;
  // Loop thread: the earliest delayed run time changed.
  virtual void ScheduleDelayedWork(int64_t run_time_micros) = 0;

 protected:
  // Bound to the thread that constructs the pump: its loop's thread, which the loop creates it
  // on. The destructor is not checked: a poster may release the last reference.
  platform::ThreadChecker thread_checker_;
};

}  // namespace async_task
