// Single instance lock file and the activation socket (see win32/instance.h).
//
// Request:  "QRVL-ACTIVATE 1\n" "<argc>\n" then per argument "<bytes>\n" + UTF-8 bytes.
// Answer:   "raised\n" or "none\n".
#include "win32/instance.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "platform/log_sink.h"
#include "registry_utf8.h"
#include "win32/mutex.h"

namespace platform::instance {
namespace {

// Limits on what a request may announce. Serve checks them before reading the announced data, and
// Activate refuses to send anything larger.
constexpr size_t kMaxArgs = 256;
constexpr size_t kMaxArgBytes = 64 * 1024;
// Covers the reading of a whole request, not each read. Requests are served one at a time, so a
// silent client delays the next one by no more than this.
constexpr int kServerIoTimeoutMs = 2000;
const char kMagic[] = "QRVL-ACTIVATE 1";

using Clock = std::chrono::steady_clock;

// Never freed, like the State below, so both remain usable during static destruction. Destroying a
// State whose thread is still joinable would also terminate the process.
std::mutex& StateMutex() {
  static auto* mu = new std::mutex();
  return *mu;
}

// Guarded by StateMutex().
struct State {
  ActivateHandler handler;
  // Doubles as the running flag: -1 means that no listener is active.
  int listen_fd = -1;
  // A pipe that ends ListenLoop: the loop polls [0], and StopListening writes a byte to [1].
  int wake_fd[2] = {-1, -1};
  std::thread thread;
  std::string path;
  // Lock file descriptors by instance name. Closing one would give up its lock.
  std::map<std::wstring, int> instance_locks;
};
State& S() {
  static auto* state = new State();
  return *state;
}

std::string SocketPath(const std::string& dir, long pid) {
  return dir + "/activate." + std::to_string(pid) + ".sock";
}

bool FillAddress(const std::string& path, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  // A path that leaves no room for the terminator is refused, since a shortened one would name a
  // different socket.
  if (path.size() >= sizeof addr->sun_path) return false;
  std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Stops at zero because poll takes a negative timeout as "wait forever".
int MsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// The time left is worked out again after each signal, so interruptions do not extend the wait.
// True can also mean an error or hangup, which the following send or recv then reports.
bool WaitFd(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    int rc = ::poll(&p, 1, MsLeft(deadline));
    if (rc > 0) return true;
    if (rc == 0) return false;
    if (errno != EINTR) return false;
  }
}

bool WriteAll(int fd, const std::string& data, Clock::time_point deadline) {
  size_t done = 0;
  while (done < data.size()) {
    if (!WaitFd(fd, POLLOUT, deadline)) return false;
    // MSG_DONTWAIT keeps the call from blocking past the deadline, and MSG_NOSIGNAL turns a
    // vanished peer into an error instead of a SIGPIPE.
    ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Takes no more than count bytes, leaving the next field in the socket. A count of zero succeeds
// at once; a peer that closes early makes it fail.
bool ReadExact(int fd, size_t count, std::string* out, Clock::time_point deadline) {
  out->clear();
  char buf[4096];
  while (out->size() < count) {
    if (!WaitFd(fd, POLLIN, deadline)) return false;
    ssize_t n = ::recv(fd, buf, std::min(sizeof buf, count - out->size()), MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return false;
    out->append(buf, static_cast<size_t>(n));
  }
  return true;
}

// Reads single bytes because anything taken beyond the newline would be lost to the next read. A
// line of exactly max characters passes, one more fails; the newline is not stored.
bool ReadLine(int fd, size_t max, std::string* line, Clock::time_point deadline) {
  line->clear();
  std::string c;
  while (line->size() <= max) {
    if (!ReadExact(fd, 1, &c, deadline)) return false;
    if (c[0] == '\n') return true;
    *line += c[0];
  }
  return false;
}

bool ParseCount(const std::string& s, size_t max, size_t* out) {
  // Nine digits at most keep stoul from overflowing, and the digit test refuses signs and blanks
  // that stoul would accept, such as "+5".
  if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos)
    return false;
  *out = std::stoul(s);
  return *out <= max;
}

// The kernel supplies the peer's uid, so the answer does not depend on anything the peer sends.
bool SameUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
}

void Serve(int fd) {
  if (!SameUser(fd)) {
    platform::Log(LogLevel::kWarn, "activation: refused a connection from another user");
    return;
  }
  const auto deadline = Clock::now() + std::chrono::milliseconds(kServerIoTimeoutMs);
  std::string line;
  size_t argc = 0;
  if (!ReadLine(fd, 64, &line, deadline) || line != kMagic ||
      !ReadLine(fd, 16, &line, deadline) || !ParseCount(line, kMaxArgs, &argc)) {
    platform::Log(LogLevel::kWarn, "activation: malformed request dropped");
    return;
  }
  std::vector<std::wstring> argv;
  for (size_t i = 0; i < argc; ++i) {
    size_t len = 0;
    std::string bytes;
    if (!ReadLine(fd, 16, &line, deadline) || !ParseCount(line, kMaxArgBytes, &len) ||
        !ReadExact(fd, len, &bytes, deadline)) {
      platform::Log(LogLevel::kWarn, "activation: malformed request dropped");
      return;
    }
    argv.push_back(kernel_text::FromUtf8(bytes));
  }
  ActivateHandler handler;
  {
    std::lock_guard<std::mutex> lock(StateMutex());
    // Copied so that the handler runs without the lock: it may take a while, and it may call
    // SetActivateHandler, which needs the same mutex.
    handler = S().handler;
  }
  const bool raised = handler ? handler(argv) : false;
  // The reply has its own second because the handler may have outlasted the request's deadline.
  WriteAll(fd, raised ? "raised\n" : "none\n", Clock::now() + std::chrono::seconds(1));
}

// The descriptors come as arguments because StopListening resets those in State while this loop is
// still running.
void ListenLoop(int listen_fd, int wake_fd) {
  for (;;) {
    pollfd p[2] = {{listen_fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (p[1].revents) return;
    if (!(p[0].revents & POLLIN)) continue;
    int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    Serve(fd);
    ::close(fd);
  }
}

// Removes sockets left behind by processes that no longer run.
void RemoveStaleSockets(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = ::readdir(d)) {
    long pid = 0;
    char tail[8] = {0};
    // Signal 0 only tests for the process. ESRCH alone proves that it is gone; EPERM would mean
    // that it exists under another user.
    if (std::sscanf(e->d_name, "activate.%ld.%5s", &pid, tail) == 2 &&
        std::strcmp(tail, "sock") == 0 && pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 &&
        errno == ESRCH)
      ::unlink((dir + "/" + e->d_name).c_str());
  }
  ::closedir(d);
}

}  // namespace

void SetActivateHandler(ActivateHandler handler) {
  std::lock_guard<std::mutex> lock(StateMutex());
  S().handler = std::move(handler);
}

bool StartListening() {
  std::lock_guard<std::mutex> lock(StateMutex());
  State& s = S();
  if (s.listen_fd >= 0) return true;
  const std::string dir = kernel::RuntimeDir();
  if (dir.empty()) return false;
  RemoveStaleSockets(dir);
  // A process that had this pid earlier may have left its socket file behind, and bind fails on an
  // existing path, hence the unlink below.
  const std::string path = SocketPath(dir, ::getpid());
  sockaddr_un addr;
  if (!FillAddress(path, &addr)) {
    platform::Log(LogLevel::kError, "activation: socket path too long: " + path);
    return false;
  }
  ::unlink(path.c_str());
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // The mode is set between bind and listen, so nobody can connect before access is limited to the
  // owner.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 8) != 0 ||
      ::pipe2(s.wake_fd, O_CLOEXEC) != 0) {
    platform::Log(LogLevel::kError, "activation: cannot listen on " + path + ": " +
                                        std::strerror(errno));
    ::close(fd);
    ::unlink(path.c_str());
    return false;
  }
  s.listen_fd = fd;
  s.path = path;
  s.thread = std::thread(ListenLoop, fd, s.wake_fd[0]);
  return true;
}

void StopListening() {
  std::thread thread;
  int listen_fd, wake[2];
  std::string path;
  {
    // State is emptied under the lock but the join happens outside it, since Serve needs the same
    // mutex to fetch the handler. The descriptors are closed after the join, when the loop no
    // longer polls them. The listener thread itself must not call this, as it would be joining
    // itself.
    std::lock_guard<std::mutex> lock(StateMutex());
    State& s = S();
    if (s.listen_fd < 0) return;
    thread = std::move(s.thread);
    listen_fd = s.listen_fd;
    wake[0] = s.wake_fd[0];
    wake[1] = s.wake_fd[1];
    path = s.path;
    s.listen_fd = -1;
    s.wake_fd[0] = s.wake_fd[1] = -1;
  }
  (void)!::write(wake[1], "x", 1);
  thread.join();
  ::close(listen_fd);
  ::close(wake[0]);
  ::close(wake[1]);
  ::unlink(path.c_str());
}

// True means that the other process answered "raised" in time; a "none", a timeout or a missing
// socket gives false.
bool Activate(DWORD pid, const std::vector<std::wstring>& argv, DWORD timeout_ms) {
  if (pid == 0 || argv.size() > kMaxArgs) return false;
  const std::string dir = kernel::RuntimeDir();
  if (dir.empty()) return false;
  sockaddr_un addr;
  if (!FillAddress(SocketPath(dir, static_cast<long>(pid)), &addr)) return false;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  bool ok = false;
  int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  if (rc == 0 || errno == EAGAIN || errno == EINPROGRESS) {
    // A single argument "open" is sent as the magic line, then "1", "4" and "open", with a newline
    // after each but the last.
    std::string request = std::string(kMagic) + "\n" + std::to_string(argv.size()) + "\n";
    bool fits = true;
    for (const std::wstring& a : argv) {
      const std::string bytes = kernel_text::ToUtf8(a);
      fits = fits && bytes.size() <= kMaxArgBytes;
      request += std::to_string(bytes.size()) + "\n" + bytes;
    }
    std::string reply;
    // The order matters: the peer's user is checked before any argument is sent.
    ok = fits && WaitFd(fd, POLLOUT, deadline) && SameUser(fd) &&
         WriteAll(fd, request, deadline) && ReadLine(fd, 16, &reply, deadline) &&
         reply == "raised";
  }
  ::close(fd);
  return ok;
}

// The lock, not the file's existence, marks the running instance. The kernel drops it when the
// process ends, even after a crash, so a leftover file does no harm. False with a pid of 0 means
// that the file could not be used or the holder's pid was not readable in time.
bool AcquireSingleInstance(const std::wstring& name, DWORD* running_pid) {
  if (running_pid) *running_pid = 0;
  std::lock_guard<std::mutex> lock(StateMutex());
  // A second open of the same file would conflict with this process's own lock and look like
  // another instance.
  if (S().instance_locks.count(name)) return true;
  const std::string dir = kernel::RuntimeDir();
  if (dir.empty()) return false;
  const std::string path = dir + "/" + kernel::ObjectFileName(name) + ".instance";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    const std::string pid = std::to_string(::getpid()) + "\n";
    // A failed write is only logged, since ownership rests on the lock and the pid merely informs
    // other processes.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) !=
                                         static_cast<ssize_t>(pid.size())) {
      platform::Log(LogLevel::kWarn, "single instance: cannot write " + path);
    }
    S().instance_locks[name] = fd;  // held until the process ends
    return true;
  }
  // The holder writes its pid right after locking; give it a moment.
  const auto deadline = Clock::now() + std::chrono::seconds(1);
  do {
    char buf[32] = {0};
    ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    long pid = n > 0 ? std::strtol(buf, nullptr, 10) : 0;
    // The newline shows that the pid is complete: "123\n" is accepted, while an empty file or a
    // bare "12" is read again after 10 ms.
    if (n > 0 && buf[n - 1] == '\n' && pid > 0) {
      if (running_pid) *running_pid = static_cast<DWORD>(pid);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (Clock::now() < deadline);
  ::close(fd);
  return false;
}

}  // namespace platform::instance
