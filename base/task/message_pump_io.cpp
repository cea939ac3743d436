/*
 * Interleaves posted tasks, I/O completions and delayed tasks on one thread. Producers on other
 * threads append packets under a lock and set an event; the run loop takes at most one packet per
 * pass, and blocks only after a pass and the idle work both did nothing. Wake requests share the
 * queue with completions, with have_work_ limiting them to one at a time.
 */
#include "base/task/message_pump_io.h"

#include "base/task/task_clock.h"

namespace async_task {

MessagePumpForIO::MessagePumpForIO() : event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

MessagePumpForIO::~MessagePumpForIO() {
  for (Packet& packet : packets_) {
    if (!packet.wake) delete packet.context;
  }
  if (event_) CloseHandle(event_);
}

void MessagePumpForIO::ScheduleWork() {
  // A wake packet is already queued, and the DoWork that follows it will find this caller's task
  // too.
  if (have_work_.exchange(1, std::memory_order_acq_rel) == 1) return;
  Enqueue(Packet{nullptr, nullptr, 0, 0, true});
}

void MessagePumpForIO::ScheduleDelayedWork(int64_t run_time_micros) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  delayed_work_time_ = run_time_micros;
}

void MessagePumpForIO::PostCompletion(IOHandler* handler, IOContext* context,
                                      DWORD bytes_transferred, DWORD error) {
  Enqueue(Packet{handler, context, bytes_transferred, error, false});
}

void MessagePumpForIO::Enqueue(const Packet& packet) {
  {
    std::lock_guard<std::mutex> lock(lock_);
    packets_.push_back(packet);
  }
  SetEvent(event_);
}

void MessagePumpForIO::DoRunLoop() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  for (;;) {
    bool more = state_->delegate->DoWork();
    if (state_->should_quit) break;
    // Zero timeout: polls for one packet without blocking, so completions and tasks take turns.
    more |= WaitForIOCompletion(0);
    if (state_->should_quit) break;
    more |= state_->delegate->DoDelayedWork(&delayed_work_time_);
    if (state_->should_quit) break;
    if (more) continue;

    more = state_->delegate->DoIdleWork();
    if (state_->should_quit) break;
    if (more) continue;

    DWORD timeout = INFINITE;
    if (delayed_work_time_ != 0) {
      int64_t remaining = delayed_work_time_ - NowMicros();
      int64_t ms = remaining <= 0 ? 0 : (remaining + 999) / 1000;
      if (ms >= static_cast<int64_t>(INFINITE)) ms = static_cast<int64_t>(INFINITE) - 1;
      timeout = static_cast<DWORD>(ms);
    }
    WaitForIOCompletion(timeout);
  }
}

bool MessagePumpForIO::WaitForIOCompletion(DWORD timeout_ms) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  Packet packet;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(lock_);
      if (!packets_.empty()) {
        packet = packets_.front();
        packets_.pop_front();
        break;
      }
    }
    // Reached with the queue empty, either when polling or on the second round after a wake.
    if (timeout_ms == 0) return false;
    // The event may be stale (set for a packet already taken without waiting): a wake that
    // finds no packet returns to the run loop, which works out the wait again.
    if (WaitForSingleObject(event_, timeout_ms) != WAIT_OBJECT_0) return false;
    timeout_ms = 0;
  }
  if (packet.wake) {
    // Cleared before the run loop gets back to DoWork, so a task posted during that call queues a
    // fresh wake packet.
    have_work_.store(0, std::memory_order_release);
  } else if (packet.handler) {
    // Called without the lock, so the handler may post further completions. The pump does not
    // delete the context on this path.
    packet.handler->OnIOCompleted(packet.context, packet.bytes, packet.error);
  } else {
    delete packet.context;
  }
  return true;
}

}  // namespace async_task
