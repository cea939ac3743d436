/*
 * Blocks SIGINT and SIGTERM and lets a watcher thread wait on two descriptors, a signalfd for the
 * signals and an eventfd for the end of the watch. Start makes both before it blocks anything, and
 * the destructor writes to the eventfd, joins and then closes them.
 */
#include "app/main/stop_signals.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdint>

bool StopSignalWatcher::Start(Handler handler) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  signal_fd_ = ::signalfd(-1, &set, SFD_CLOEXEC);
  wake_fd_ = ::eventfd(0, EFD_CLOEXEC);
  if (signal_fd_ < 0 || wake_fd_ < 0) {
    if (signal_fd_ >= 0) ::close(signal_fd_);
    if (wake_fd_ >= 0) ::close(wake_fd_);
    signal_fd_ = wake_fd_ = -1;
    return false;
  }
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  handler_ = std::move(handler);
  // Started last, because Watch reads handler_ and both descriptors without a lock.
  thread_ = std::thread([this] { Watch(); });
  return true;
}

StopSignalWatcher::~StopSignalWatcher() {
  if (thread_.joinable()) {
    const uint64_t one = 1;
    ssize_t written = ::write(wake_fd_, &one, sizeof(one));
    (void)written;
    thread_.join();
  }
  if (signal_fd_ >= 0) ::close(signal_fd_);
  if (wake_fd_ >= 0) ::close(wake_fd_);
}

void StopSignalWatcher::Watch() {
  for (;;) {
    pollfd fds[2] = {{signal_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    // Checked before the signal, so a signal that arrives together with the wake-up is not
    // handled.
    if (fds[1].revents) return;
    if (fds[0].revents & POLLIN) {
      signalfd_siginfo info{};
      if (::read(signal_fd_, &info, sizeof(info)) == static_cast<ssize_t>(sizeof(info)) && handler_)
        handler_(static_cast<int>(info.ssi_signo));
    }
  }
}
