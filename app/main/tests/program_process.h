// The built program started as a child process with its own temporary XDG folders and
// QRVL_HOME under one root, waited for, and killed at the end of a test.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace program_process {

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The environment that keeps the program's folders under |root|.
inline std::vector<std::string> Environment(const std::filesystem::path& root) {
  std::vector<std::string> env = {
      "XDG_DATA_HOME=" + (root / "data").string(),   "XDG_CONFIG_HOME=" + (root / "cfg").string(),
      "XDG_CACHE_HOME=" + (root / "cache").string(), "XDG_RUNTIME_DIR=" + (root / "run").string(),
      "QRVL_REGISTRY_DIR=" + (root / "reg").string(), "QRVL_HOME=" + (root / "home").string(),
      "HOME=" + root.string(),                        "PATH=/usr/bin:/bin"};
  // Under ThreadSanitizer the program's font stack (fontconfig, pango: not instrumented)
  // races inside itself; only our own code's accesses are of interest.
  const char* tsan = std::getenv("TSAN_OPTIONS");
  env.push_back(std::string("TSAN_OPTIONS=") + (tsan ? tsan : "") + " ignore_noninstrumented_modules=1");
  return env;
}

// Starts the program with |args| and |env|; the child is added to |running|.
inline pid_t Start(std::vector<std::string> env, const std::vector<std::string>& args, std::vector<pid_t>* running) {
  const std::string program = std::string(QRVL_BINARY_DIR) + "/app/main/QRVLSearch";
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  if (pid > 0) running->push_back(pid);
  return pid;
}

// The exit code, -2000 - the signal when a signal ended it, or -1000 when the process did not
// end within |patience|. An ended child leaves |running|.
inline int WaitExit(pid_t pid, std::chrono::steady_clock::duration patience, std::vector<pid_t>* running) {
  const auto until = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      running->erase(std::remove(running->begin(), running->end(), pid), running->end());
      if (WIFEXITED(status)) return static_cast<signed char>(WEXITSTATUS(status));
      return -2000 - WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1000;
}

inline void KillAll(const std::vector<pid_t>& running) {
  for (pid_t pid : running) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
}

}  // namespace program_process
