// The application's worker thread class: an async_task::Thread whose loop runs inside OLE
// initialisation, so every task runs with OLE and COM initialised on its thread. Every worker
// thread the program names is one of these.
#pragma once

#include <string>

#include "base/task/thread.h"

class CLogicThread : public async_task::Thread {
 public:
  explicit CLogicThread(const std::string& name) : async_task::Thread(name) {}
  ~CLogicThread() override { Stop(); }

 protected:
  void Run(async_task::MessageLoop* loop) override;
};
