/*
 * Alternates between immediate, delayed and idle work, and blocks on an event once a full pass
 * finds nothing to do.
 */
#include "base/task/message_pump_default.h"

#include "base/task/task_clock.h"

namespace async_task {

MessagePumpDefault::MessagePumpDefault() : event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

MessagePumpDefault::~MessagePumpDefault() {
  if (event_) CloseHandle(event_);
}

void MessagePumpDefault::Run(Delegate* delegate) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  for (;;) {
    bool did = delegate->DoWork();
    if (quit_) break;
    did |= delegate->DoDelayedWork(&delayed_work_time_);
    if (quit_) break;
    if (did) continue;
    did = delegate->DoIdleWork();
    if (quit_) break;
    if (did) continue;

    if (delayed_work_time_ == 0) {
      WaitForSingleObject(event_, INFINITE);
    } else {
      int64_t remaining = delayed_work_time_ - NowMicros();
      if (remaining > 0) {
        // Rounded up so the wait does not end before the task is due: 1500 microseconds left gives
        // 2 ms, where truncation would give 1.
        int64_t ms = (remaining + 999) / 1000;
        // Longer delays are outside the contract; a capped wait just loops again.
        if (ms >= static_cast<int64_t>(INFINITE)) ms = static_cast<int64_t>(INFINITE) - 1;
        WaitForSingleObject(event_, static_cast<DWORD>(ms));
      }
    }
  }
  // Reset on exit so that a later Run, or an outer one still active, does not end at once.
  quit_ = false;
}

void MessagePumpDefault::Quit() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  quit_ = true;
}

// The event stays set until a wait consumes it, so a post made while the loop is busy is not lost.
void MessagePumpDefault::ScheduleWork() { SetEvent(event_); }

void MessagePumpDefault::ScheduleDelayedWork(int64_t run_time_micros) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  delayed_work_time_ = run_time_micros;
}

}  // namespace async_task
