#include "base/task/message_pump_ui.h"

#include "base/task/task_clock.h"
#include "base/task/thread_switch.h"

namespace async_task {

namespace {

// Milliseconds until `run_time`, rounded up; 0 when it is due.
DWORD MillisUntil(int64_t run_time) {
  int64_t remaining = run_time - NowMicros();
  if (remaining <= 0) return 0;
  int64_t ms = (remaining + 999) / 1000;
  if (ms >= static_cast<int64_t>(INFINITE)) ms = static_cast<int64_t>(INFINITE) - 1;
  return static_cast<DWORD>(ms);
}

constexpr DWORD kMinTimerMs = 10;

}  // namespace

MessagePumpForUI::MessagePumpForUI() : thread_switch_(new CThreadSwitch()) {
  hwnd_.store(thread_switch_->CreateTaskWindow(this), std::memory_order_release);
}

// Unchecked: after the loop destroyed the window this only finds nothing left to destroy, on
// whichever thread released the pump last.
MessagePumpForUI::~MessagePumpForUI() { ReleaseTaskWindow(); }

void MessagePumpForUI::DestroyTaskWindow() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  ReleaseTaskWindow();
}

void MessagePumpForUI::ReleaseTaskWindow() {
  HWND hwnd = hwnd_.exchange(nullptr, std::memory_order_acq_rel);
  if (hwnd) {
    KillTimer(hwnd, timer_id());
    DestroyWindow(hwnd);
  }
  delete thread_switch_;
  thread_switch_ = nullptr;
}

void MessagePumpForUI::ScheduleWork() {
  if (have_work_.exchange(1, std::memory_order_acq_rel) == 1) return;
  HWND hwnd = hwnd_.load(std::memory_order_acquire);
  if (hwnd && IsWindow(hwnd) &&
      PostMessageW(hwnd, kWorkMessage, reinterpret_cast<WPARAM>(this), kWorkMessageTag)) {
    return;
  }
  // The pump's own loop calls DoWork on every pass, so nothing is lost; the next post simply
  // tries again.
  have_work_.store(0, std::memory_order_release);
}

void MessagePumpForUI::ScheduleDelayedWork(int64_t run_time_micros) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  delayed_work_time_ = run_time_micros;
  DWORD delay = run_time_micros == 0 ? 0 : MillisUntil(run_time_micros);
  if (delay < kMinTimerMs) delay = kMinTimerMs;
  if (HWND hwnd = task_window()) SetTimer(hwnd, timer_id(), delay, nullptr);
}

void MessagePumpForUI::DoRunLoop() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  for (;;) {
    bool sent_waiting = (HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) != 0;
    MSG msg;
    bool more;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      more = ProcessOneMessage(msg);
    } else {
      more = sent_waiting;
    }
    if (state_->should_quit) break;

    more |= state_->delegate->DoWork();
    if (state_->should_quit) break;

    more |= state_->delegate->DoDelayedWork(&delayed_work_time_);
    if (more && delayed_work_time_ == 0 && task_window()) KillTimer(task_window(), timer_id());
    if (state_->should_quit) break;
    if (more) continue;

    more = state_->delegate->DoIdleWork();
    if (state_->should_quit) break;
    if (more) continue;

    SleepUntilWork();
  }
}

bool MessagePumpForUI::ProcessOneMessage(const MSG& msg) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (msg.message == WM_QUIT) {
    state_->should_quit = true;
    // Posted again so that an enclosing message loop ends as well.
    PostQuitMessage(static_cast<int>(msg.wParam));
    return false;
  }
  if (msg.message == kWorkMessage && msg.hwnd && msg.hwnd == task_window()) {
    return TakeReplacementMessage();
  }

  MSG copy = msg;
  if (CallMsgFilterW(&copy, kMessageFilterCode)) return true;

  for (Observer* observer : std::vector<Observer*>(observers_)) observer->WillProcessMessage(copy);
  TranslateMessage(&copy);
  DispatchMessageW(&copy);
  for (Observer* observer : std::vector<Observer*>(observers_)) observer->DidProcessMessage(copy);
  return true;
}

bool MessagePumpForUI::TakeReplacementMessage() {
  MSG msg;
  bool have_message = PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE;
  // Cleared whether or not a message was found, so that a new work message can be posted.
  have_work_.store(0, std::memory_order_release);
  if (!have_message) return false;

  if (msg.message == kDeferredReplacementMessage) {
    PostMessageW(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    MSG next;
    if (!PeekMessageW(&next, nullptr, 0, 0, PM_NOREMOVE)) return false;
    if (next.message == kDeferredReplacementMessage) return false;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  }
  // The tasks this work message stood for have not run yet. Should the message in its place
  // open a modal window, only a new work message brings them (and every task posted behind
  // them, which wakes no one) into that window's loop.
  ScheduleWork();
  return ProcessOneMessage(msg);
}

void MessagePumpForUI::SleepUntilWork() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  DWORD timeout = delayed_work_time_ == 0 ? INFINITE : MillisUntil(delayed_work_time_);
  DWORD result =
      MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  if (result != WAIT_OBJECT_0) return;

  MSG msg;
  DWORD queue_status = GetQueueStatus(QS_MOUSE);
  if ((HIWORD(queue_status) & QS_MOUSE) &&
      !PeekMessageW(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE) &&
      !PeekMessageW(&msg, nullptr, 0xA0, 0xAD, PM_NOREMOVE)) {
    WaitMessage();
  } else if (!PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    WaitMessage();
  }
}

void MessagePumpForUI::HandleWorkMessage() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  have_work_.store(0, std::memory_order_release);
  // Not running (a modal loop before the main loop): the tasks wait for the pump's own loop.
  if (!state_) return;
  // In a foreign loop (a modal window's) the work message takes no other message's place: that
  // loop's own handling (its shutdown check, its windows' key handling) must see every message.
  if (state_->delegate->DoWork()) ScheduleMoreWorkInForeignLoop();
}

void MessagePumpForUI::ScheduleMoreWorkInForeignLoop() {
  // A work message posted now would come before the input waiting behind it for as long as
  // tasks keep coming; with input waiting, the timer brings the rest after it.
  HWND hwnd = task_window();
  if (hwnd && GetInputState()) {
    SetTimer(hwnd, timer_id(), kMinTimerMs, nullptr);
  } else {
    ScheduleWork();
  }
}

void MessagePumpForUI::HandleTimerMessage() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!state_) return;
  HWND hwnd = task_window();
  // Armed again before the task runs: a task that opens a modal window returns only when the
  // window closes, and meanwhile the delayed tasks behind it come due in the window's loop,
  // which only this timer reaches. A task posted behind them resets no timer of its own.
  if (hwnd) SetTimer(hwnd, timer_id(), kMinTimerMs, nullptr);
  state_->delegate->DoDelayedWork(&delayed_work_time_);
  // The immediate tasks too, which the timer brings when input was waiting.
  const bool more = state_->delegate->DoWork();
  if (more && hwnd && GetInputState()) return;  // the timer stays armed at its shortest
  if (more) ScheduleWork();
  if (delayed_work_time_ != 0) {
    ScheduleDelayedWork(delayed_work_time_);
  } else if (hwnd) {
    KillTimer(hwnd, timer_id());
  }
}

}  // namespace async_task
