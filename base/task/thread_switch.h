// The hidden window of a UI pump (class and name "MyFenlo", never shown). The ATL object only
// creates it; right after creation its window procedure is replaced by TaskWindowProc, which
// serves the pump's work message and timer in whatever message loop of the thread dispatches
// them. Owned by its MessagePumpForUI; loop thread only.
#pragma once

#include <atlwin.h>

#include "platform/threading/thread_checker.h"

namespace async_task {

class MessagePumpForUI;

class CThreadSwitch : public CWindowImpl<CThreadSwitch, CWindow, CNullTraits> {
 public:
  DECLARE_WND_CLASS_EX(L"MyFenlo", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, 5 /* COLOR_WINDOW */)

  BEGIN_MSG_MAP(CThreadSwitch)
  END_MSG_MAP()

  // Creates the hidden window for `pump` and routes it to TaskWindowProc; null on failure.
  HWND CreateTaskWindow(MessagePumpForUI* pump);

  static LRESULT CALLBACK TaskWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

 private:
  // Bound to the thread that constructs the switch (its pump's, so its loop's, thread).
  platform::ThreadChecker thread_checker_;
};

}  // namespace async_task
