/*
 * Launches a program as a child process and takes it as ready once its port accepts a TCP
 * connection. Start does not add the port to the arguments, so `args` must already make the
 * program listen there. pid_ is positive while a child is owned; Stop, which the destructor also
 * calls, ends and reaps that child.
 */
#include "testing/proxies/external_proxy.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "testing/framed_server/blocking_socket.h"

extern char** environ;

namespace qrvl_testing {

ExternalProxy::~ExternalProxy() { Stop(); }

std::string ExternalProxy::FindProgram(const std::string& program) {
  if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0 ? program : "";
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  // Appended last, so a program under sbin is found even when PATH omits those directories, while
  // PATH's own entries still win.
  dirs += ":/usr/sbin:/sbin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t colon = dirs.find(':', start);
    if (colon == std::string::npos) colon = dirs.size();
    const std::string candidate = dirs.substr(start, colon - start) + "/" + program;
    // An empty entry, as between the colons of "/bin::/sbin", has colon equal to start and is
    // skipped.
    if (colon > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = colon + 1;
  }
  return "";
}

uint16_t ExternalProxy::FreePort() {
  uint16_t port = 0;
  int fd = ListenLoopback(&port);
  if (fd >= 0) ::close(fd);
  return port;
}

bool ExternalProxy::Start(const std::string& path, const std::vector<std::string>& args, uint16_t port) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  if (posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    pid_ = -1;
    return false;
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until) {
    int fd = ConnectTo("127.0.0.1", port);
    if (fd >= 0) {
      ::close(fd);
      return true;
    }
    int status = 0;
    // A child that exits early ends the wait at once. This call has already reaped it, so pid_ is
    // cleared to keep Stop from signalling a number the system may reuse.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  Stop();
  return false;
}

void ExternalProxy::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Zero means the child is still running; its pid or an error ends the loop.
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qrvl-proxy-XXXXXX").string();
  // mkdtemp fills in the X's in place. On failure path_ stays empty, and the destructor then
  // removes nothing.
  if (::mkdtemp(&pattern[0]) != nullptr) path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& contents) const {
  const std::string file = path_ + "/" + name;
  // The temporary stream closes at the end of this statement, so the contents are flushed before
  // the path is returned.
  std::ofstream(file) << contents;
  return file;
}

}  // namespace qrvl_testing
