/*
 * Starts a writer process again and again, kills it with SIGKILL at a random moment and gathers
 * what the check finds. RunKillLoop runs in the parent: Spawn puts the child's stdout on a pipe,
 * ReadLine waits there for a finished save, and after a random sleep the child is killed and
 * reaped. Only then are its last lines drained and the check called, so that no writer is still at
 * work. SaveUntilKilled is the child's side and sends the lines through Say.
 */
#include "testing/kill_loop/kill_loop.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

extern char** environ;

namespace qrvl_testing {
namespace {

// Unbuffered, so that the parent reading the pipe sees each line the moment it is written.
void Say(const std::string& line) {
  size_t done = 0;
  while (done < line.size()) {
    // A write may take only part of the line, so the rest goes in the next pass.
    const ssize_t n = ::write(1, line.data() + done, line.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// Reads one line from fd, waiting at most `timeout_ms` for each byte; false on EOF or time-out.
bool ReadLine(int fd, std::string* line, int timeout_ms) {
  line->clear();
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeout_ms);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char c;
    // Single bytes keep whatever follows the newline in the pipe for the next call.
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    if (c == '\n') return true;
    line->push_back(c);
  }
}

// On success the caller owns *out_fd and must close it and reap the child. argv needs at least one
// entry, the program's path, which is used without a PATH search.
pid_t Spawn(const std::vector<std::string>& argv, int* out_fd) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  // From here the parent gives up its write end too: while it stayed open, ReadLine would never
  // see the end of file after the child's death.
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  if (pid < 0) {
    ::close(pipe_fds[0]);
    return -1;
  }
  *out_fd = pipe_fds[0];
  return pid;
}

}  // namespace

// A writer that cannot start ends the whole loop, while other failures cost only their own round.
// The seed fixes the sequence of random numbers, not the exact point of each kill.
KillLoopResult RunKillLoop(const std::vector<std::string>& writer_argv, int rounds,
                           const std::function<std::string()>& check, unsigned seed) {
  KillLoopResult result;
  std::mt19937 rng(seed);
  constexpr int kLineTimeoutMs = 30000;
  for (int round = 0; round < rounds; ++round) {
    const std::string tag = "round " + std::to_string(round) + ": ";
    int out = -1;
    const pid_t pid = Spawn(writer_argv, &out);
    if (pid < 0) {
      result.failures.push_back(tag + "cannot start the writer");
      return result;
    }
    // The first finished save gives the save's duration.
    std::string line;
    long save_micros = -1;
    while (ReadLine(out, &line, kLineTimeoutMs)) {
      // rfind from position 0 tests for a prefix; "saved 1200" gives 1200.
      if (line.rfind("saved ", 0) == 0) {
        save_micros = std::strtol(line.c_str() + 6, nullptr, 10);
        break;
      }
    }
    if (save_micros < 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      ::close(out);
      result.failures.push_back(tag + "the writer never finished a save");
      continue;
    }
    // The writer started its next save right after that line.
    std::uniform_int_distribution<long> delay(0, save_micros < 1 ? 1 : save_micros);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // What the writer said last tells where it died.
    std::string last;
    while (ReadLine(out, &line, 0)) last = line;
    ::close(out);
    // Counted before the check, so rounds with a bad store are included, but not those without a
    // finished save.
    ++result.rounds;
    if (last == "saving") ++result.killed_inside_save;
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
      result.failures.push_back(tag + "the writer ended on its own");
      continue;
    }
    const std::string problem = check();
    if (!problem.empty()) result.failures.push_back(tag + problem);
  }
  return result;
}

int SaveUntilKilled(const std::function<bool(int round)>& save) {
  for (int round = 0;; ++round) {
    const auto start = std::chrono::steady_clock::now();
    Say("saving\n");
    // A failed save leaves "saving" as the last line.
    if (!save(round)) return 3;
    const auto took =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    Say("saved " + std::to_string(took.count()) + "\n");
  }
}

}  // namespace qrvl_testing
