// The pump of a thread with windows. It interleaves window messages, posted tasks and delayed
// tasks on one thread, and keeps tasks running while a modal window or message box runs its
// own message loop: it wakes itself with a work message (0x8FFF) to a hidden window, and a
// window timer of at least 10 ms on that window brings due delayed tasks into foreign loops,
// and the immediate ones while input waits there. In a foreign loop the work message never
// takes another message's place: that loop sees every message itself. Inside its own loop the
// pump waits with millisecond precision instead.
//
// Thread safety: ScheduleWork may be called from any thread; at most one work message is
// outstanding at a time. Everything else belongs to the thread that created the pump.
#pragma once

#include <windows.h>

#include <atomic>

#include "base/task/message_pump_win.h"

namespace async_task {

class CThreadSwitch;

constexpr UINT kWorkMessage = 0x8FFF;
constexpr LPARAM kWorkMessageTag = 0x401;
// A message that a work message's replacement step passes over (re-queued at the end).
constexpr UINT kDeferredReplacementMessage = 0x93FE;
// The filter code under which the pump offers each message to the message-filter hooks.
constexpr int kMessageFilterCode = 0x5001;

class MessagePumpForUI : public MessagePumpWin {
 public:
  MessagePumpForUI();  // creates the hidden window on the calling thread
  ~MessagePumpForUI() override;

  void ScheduleWork() override;
  void ScheduleDelayedWork(int64_t run_time_micros) override;

  // Loop thread: destroys the hidden window now (the loop calls it while it is destroyed, so
  // the window dies on its own thread even if a poster releases the pump last).
  void DestroyTaskWindow();

  HWND task_window() const { return hwnd_.load(std::memory_order_acquire); }

 private:
  friend class CThreadSwitch;

  void DoRunLoop() override;
  // Kills the timer, destroys the window and the thread switch, if still there.
  void ReleaseTaskWindow();
  bool ProcessOneMessage(const MSG& msg);
  bool TakeReplacementMessage();
  void SleepUntilWork();
  void HandleWorkMessage();
  void HandleTimerMessage();
  void ScheduleMoreWorkInForeignLoop();
  UINT_PTR timer_id() const { return reinterpret_cast<UINT_PTR>(this); }

  std::atomic<HWND> hwnd_{nullptr};  // read by posters in ScheduleWork
  CThreadSwitch* thread_switch_ = nullptr;
};

}  // namespace async_task
