// A MessageLoop of the I/O type: between tasks its pump hands I/O completions to their handlers.
// Loop thread only, except posting and MessagePumpForIO::PostCompletion (any thread).
#pragma once

#include "base/task/message_loop.h"
#include "base/task/message_pump_io.h"

namespace async_task {

class MessageLoopForIO : public MessageLoop {
 public:
  MessageLoopForIO() : MessageLoop(TYPE_IO) {}

  // The calling thread's loop when it is an I/O loop, else null.
  static MessageLoopForIO* Current() {
    MessageLoop* loop = MessageLoop::Current();
    return loop && loop->type() == TYPE_IO ? static_cast<MessageLoopForIO*>(loop) : nullptr;
  }

  MessagePumpForIO* pump_io() const { return static_cast<MessagePumpForIO*>(pump()); }
};

}  // namespace async_task
