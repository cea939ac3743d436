// The I/O pump: completions handed to their handlers on the loop's thread, between tasks.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "base/task/message_loop_io.h"
#include "base/task/tests/task_test_util.h"
#include "base/task/thread.h"

namespace async_task {
namespace {

using testing::Journal;

class CountedContext : public IOContext {
 public:
  CountedContext(std::atomic<int>* deleted, int id) : deleted_(deleted), id(id) {}
  ~CountedContext() override { ++*deleted_; }
  std::atomic<int>* deleted_;
  int id;
};

class RecordingHandler : public IOHandler {
 public:
  explicit RecordingHandler(Journal* journal) : journal_(journal) {}
  void OnIOCompleted(IOContext* context, DWORD bytes, DWORD error) override {
    auto* counted = static_cast<CountedContext*>(context);
    journal_->Add("io-" + std::to_string(counted->id) + ":" + std::to_string(bytes) + ":" +
                  std::to_string(error) +
                  (MessageLoopForIO::Current() ? "" : " off-loop"));
    delete context;
  }

 private:
  Journal* journal_;
};

TEST(IoPumpTest, CompletionsReachTheirHandlersOnTheLoopThreadBetweenTasks) {
  Journal journal;
  RecordingHandler handler(&journal);
  std::atomic<int> deleted{0};
  Thread thread("io_thread");
  Thread::Options options;
  options.message_loop_type = MessageLoop::TYPE_IO;
  ASSERT_TRUE(thread.StartWithOptions(options));
  MessageLoop* loop = thread.message_loop();
  MessagePumpForIO* pump = static_cast<MessagePumpForIO*>(loop->pump());

  // Held up by the first task, so that everything below is queued before any of it runs.
  std::atomic<bool> release{false};
  loop->PostTask(NewFunctionTask([&] {
    while (!release) Sleep(1);
    journal.Add("task-0");
  }));
  pump->PostCompletion(&handler, new CountedContext(&deleted, 1), 512, 0);
  pump->PostCompletion(nullptr, new CountedContext(&deleted, 2), 0, 0);  // nobody to tell
  pump->PostCompletion(&handler, new CountedContext(&deleted, 3), 0, 995);
  loop->PostTask(NewFunctionTask([&] { journal.Add("task-1"); }));
  release = true;
  thread.Stop();

  // One completion per pass of the pump: tasks and completions interleave, each kind in order.
  std::vector<std::string> tasks, completions;
  for (const std::string& entry : journal.entries()) {
    (entry.rfind("task", 0) == 0 ? tasks : completions).push_back(entry);
  }
  EXPECT_EQ(tasks, (std::vector<std::string>{"task-0", "task-1"}));
  EXPECT_EQ(completions, (std::vector<std::string>{"io-1:512:0", "io-3:0:995"}));
  EXPECT_EQ(deleted, 3);
}

TEST(IoPumpTest, CompletionsLeftAtShutDownAreDroppedWithTheirContexts) {
  std::atomic<int> deleted{0};
  Journal journal;
  RecordingHandler handler(&journal);
  {
    MessageLoopForIO loop;
    loop.pump_io()->PostCompletion(&handler, new CountedContext(&deleted, 1), 1, 0);
  }
  EXPECT_TRUE(journal.entries().empty());
  EXPECT_EQ(deleted, 1);
}

}  // namespace
}  // namespace async_task
