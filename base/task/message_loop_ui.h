// A MessageLoop of the UI type: its pump runs the thread's window messages as well as its
// tasks. Use on threads that own windows; worker threads use a default loop.
// Loop thread only (posting, as for every loop, from any thread).
#pragma once

#include "base/task/message_loop.h"
#include "base/task/message_pump_ui.h"

namespace async_task {

class MessageLoopForUI : public MessageLoop {
 public:
  MessageLoopForUI() : MessageLoop(TYPE_UI) {}

  // The calling thread's loop when it is a UI loop, else null.
  static MessageLoopForUI* Current() {
    MessageLoop* loop = MessageLoop::Current();
    return loop && loop->type() == TYPE_UI ? static_cast<MessageLoopForUI*>(loop) : nullptr;
  }

  MessagePumpForUI* pump_ui() const { return static_cast<MessagePumpForUI*>(pump()); }
  void AddObserver(MessagePumpWin::Observer* observer) { pump_ui()->AddObserver(observer); }
  void RemoveObserver(MessagePumpWin::Observer* observer) { pump_ui()->RemoveObserver(observer); }
};

}  // namespace async_task
