#include "base/task/logic_thread.h"

#include <windows.h>

void CLogicThread::Run(async_task::MessageLoop* loop) {
  // A failed initialisation is ignored: the loop runs anyway.
  OleInitialize(nullptr);
  loop->Run();
  OleUninitialize();
}
