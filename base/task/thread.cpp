/*
 * Runs a message loop on its own pthread and passes control between the controlling thread and the
 * new one. StartWithOptions blocks on a stack-held record until ThreadMain has built the loop,
 * published it with the proxy and id, and run Init. Stop posts a ThreadQuitTask that ends the loop
 * from inside, then joins. A thread whose loop ended by itself still counts as started until Stop
 * has joined it.
 */
#include "base/task/thread.h"

#include "base/task/message_loop_io.h"
#include "base/task/message_loop_ui.h"

#include <condition_variable>
#include <memory>
#include <mutex>

#include <windows.h>

namespace async_task {

struct Thread::StartupData {
  Options options;
  std::mutex lock;
  std::condition_variable cv;
  bool signalled = false;
};

Thread::Thread(const std::string& name) : name_(name) {}

Thread::~Thread() { Stop(); }

bool Thread::Start() { return StartWithOptions(Options()); }

bool Thread::StartWithOptions(const Options& options) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(controller_checker_);
  if (started_) return false;
  StartupData startup;
  startup.options = options;
  startup_data_ = &startup;

  pthread_attr_t attr;
  pthread_attr_init(&attr);
  if (options.stack_size > 0) pthread_attr_setstacksize(&attr, options.stack_size);
  int rc = pthread_create(&handle_, &attr, &Thread::ThreadEntry, this);
  pthread_attr_destroy(&attr);

  if (rc == 0) {
    std::unique_lock<std::mutex> lock(startup.lock);
    // The predicate covers a signal sent before this wait begins, as well as spurious wake-ups.
    startup.cv.wait(lock, [&] { return startup.signalled; });
    started_ = true;
  }
  startup_data_ = nullptr;
  return rc == 0;
}

void* Thread::ThreadEntry(void* self) {
  static_cast<Thread*>(self)->ThreadMain();
  return nullptr;
}

void Thread::ThreadMain() {
  {
    // The inner scope destroys the loop before CleanUpAfterLoop runs.
    std::unique_ptr<MessageLoop> owned_loop;
    if (startup_data_->options.message_loop_type == MessageLoop::TYPE_UI) {
      owned_loop.reset(new MessageLoopForUI());
    } else if (startup_data_->options.message_loop_type == MessageLoop::TYPE_IO) {
      owned_loop.reset(new MessageLoopForIO());
    } else {
      owned_loop.reset(new MessageLoop(startup_data_->options.message_loop_type));
    }
    MessageLoop& loop = *owned_loop;
    thread_id_ = GetCurrentThreadId();
    platform::thread::SetCurrentName(name_);
    loop.set_thread_name(name_);
    message_loop_ = &loop;
    proxy_ = MessageLoopProxy::CreateForCurrentThread();

    // Runs before the signal, so a slow Init delays Start, and one that waits for the controlling
    // thread deadlocks.
    Init();

    {
      StartupData* startup = startup_data_;
      std::lock_guard<std::mutex> lock(startup->lock);
      startup->signalled = true;
      // Notifying under the lock keeps the starter from returning, and so destroying cv, before
      // this call is done.
      startup->cv.notify_one();
      // The startup record lives on the starter's stack: not touched after this.
    }

    Run(&loop);
    CleanUp();
    message_loop_ = nullptr;
    proxy_ = nullptr;
  }
  CleanUpAfterLoop();
  thread_id_ = 0;
}

void Thread::Run(MessageLoop* loop) { loop->Run(); }

void Thread::Stop() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(controller_checker_);
  if (!started_) return;
  MessageLoop* loop = message_loop_.load(std::memory_order_acquire);
  // A null loop means ThreadMain is already past its run, so only the join remains.
  if (!stopping_ && loop) {
    stopping_ = true;
    loop->PostTask(std::make_unique<ThreadQuitTask>());
  }
  pthread_join(handle_, nullptr);
  started_ = false;
  stopping_ = false;
}

void ThreadQuitTask::Run() {
  MessageLoop* loop = MessageLoop::Current();
  if (loop) loop->Quit();
}

}  // namespace async_task
