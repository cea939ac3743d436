// The program's two loops published for a test, as start-up publishes them: a UI loop on the
// calling thread and a started logic thread. Code under test that hands work between threads
// (the web and quote answers, the receivers that post to the UI thread) then behaves as in the
// running program instead of calling straight through on whatever thread the work came from.
//
// Thread safety: construct, RunPosted and destroy on the test's UI thread.
#pragma once

#include <memory>

#include "base/task/app_loops.h"
#include "base/task/message_loop_ui.h"
#include "base/task/thread.h"

namespace async_task {

class TestAppLoops {
 public:
  TestAppLoops() {
    AppLoops::ResetForTesting();
    started_ = logic_.Start();
    AppLoops::Register(&ui_, &logic_);
  }
  ~TestAppLoops() {
    RunPosted();
    AppLoops::ClearLoops();
    logic_.Stop();
    AppLoops::ResetForTesting();
  }
  TestAppLoops(const TestAppLoops&) = delete;
  TestAppLoops& operator=(const TestAppLoops&) = delete;

  bool started() const { return started_; }
  // Runs what was posted to the UI loop so far (and what that posts in turn ahead of the end).
  void RunPosted() {
    ui_.PostTask(std::make_unique<ThreadQuitTask>());
    ui_.Run();
  }

 private:
  MessageLoopForUI ui_;
  Thread logic_{"logic_thread"};
  bool started_ = false;
};

}  // namespace async_task
