/*
 * Keeps one RunState per active Run, linked by saved pointers on the stack, so nested runs quit
 * independently.
 */
#include "base/task/message_pump_win.h"

#include <algorithm>

namespace async_task {

void MessagePumpWin::AddObserver(Observer* observer) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // A second add of the same observer is ignored, so one removal is enough.
  if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) {
    observers_.push_back(observer);
  }
}

void MessagePumpWin::RemoveObserver(Observer* observer) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void MessagePumpWin::Run(Delegate* delegate) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  RunState state;
  state.delegate = delegate;
  // An outermost run has depth 1, a run started inside it 2.
  state.run_depth = state_ ? state_->run_depth + 1 : 1;
  RunState* previous = state_;
  state_ = &state;
  DoRunLoop();
  state_ = previous;
}

void MessagePumpWin::Quit() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Ends the innermost run only; without an active run it does nothing.
  if (state_) state_->should_quit = true;
}

}  // namespace async_task
