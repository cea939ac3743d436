// The pump of an I/O thread: it runs the loop's work and otherwise sleeps until a completion
// packet arrives (the stand-in for an I/O completion port, concurrency 1). Completions of I/O
// started on this thread are posted with PostCompletion and handed, on the loop's thread, to
// the handler named in the packet, between tasks.
//
// Thread safety: ScheduleWork and PostCompletion may be called from any thread; everything else
// belongs to the loop's thread.
#pragma once

#include <windows.h>

#include <deque>
#include <mutex>

#include "base/task/message_pump_win.h"

namespace async_task {

// The block that travels with a completion (the overlapped structure of the I/O).
class IOContext {
 public:
  virtual ~IOContext() = default;
};

// Receives completions on the loop's thread.
class IOHandler {
 public:
  virtual ~IOHandler() = default;
  virtual void OnIOCompleted(IOContext* context, DWORD bytes_transferred, DWORD error) = 0;
};

class MessagePumpForIO : public MessagePumpWin {
 public:
  MessagePumpForIO();
  ~MessagePumpForIO() override;

  void ScheduleWork() override;
  void ScheduleDelayedWork(int64_t run_time_micros) override;

  // Any thread. Queues a completion for `handler`; with a null handler the pump only deletes
  // the context. Completions still queued when the pump goes away are dropped, their contexts
  // deleted.
  void PostCompletion(IOHandler* handler, IOContext* context, DWORD bytes_transferred,
                      DWORD error);

 private:
  struct Packet {
    IOHandler* handler;
    IOContext* context;
    DWORD bytes;
    DWORD error;
    bool wake;  // the pump's own packet
  };

  void DoRunLoop() override;
  // Takes one packet within `timeout_ms` and handles it; false when none came.
  bool WaitForIOCompletion(DWORD timeout_ms);
  void Enqueue(const Packet& packet);

  HANDLE event_;  // auto-reset, set when a packet is queued
  std::mutex lock_;
  std::deque<Packet> packets_;  // guarded by lock_
};

}  // namespace async_task
