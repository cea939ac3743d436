// Turns SIGINT and SIGTERM into an orderly end: the signals are blocked in every thread (the
// mask is set before any other thread starts, so threads inherit it) and one watcher thread
// reads them from a signalfd and calls the handler there. No code runs in signal context.
//
// Thread safety: Start and the destructor on the main thread; the handler runs on the watcher
// thread and must only post (PostMessage is safe from any thread).
#pragma once

#include <functional>
#include <thread>

class StopSignalWatcher {
 public:
  // Receives the signal number.
  using Handler = std::function<void(int signal_number)>;

  StopSignalWatcher() = default;
  ~StopSignalWatcher();
  StopSignalWatcher(const StopSignalWatcher&) = delete;
  StopSignalWatcher& operator=(const StopSignalWatcher&) = delete;

  // Blocks both signals in the calling thread and starts the watcher. False when the signalfd
  // cannot be made (the signals then keep their default action).
  bool Start(Handler handler);

 private:
  void Watch();

  Handler handler_;
  int signal_fd_ = -1;
  int wake_fd_ = -1;  // eventfd that ends the watcher
  std::thread thread_;
};
