// Lets a test run code in a fresh copy of the test program: a "child role" is a function
// registered by name; RunChild starts /proc/self/exe with QRVL_TEST_CHILD=<role>, and the
// copy runs that role instead of the tests and exits with its result. Output written to
// stdout by the role comes back to the parent.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace qrvl_test {

using ChildRole = int (*)(const std::vector<std::string>& args);
bool RegisterChildRole(const char* name, ChildRole fn);

struct ChildResult {
  int exit_code = -1;
  std::string out;
};

// Runs the role to completion (the environment is inherited).
ChildResult RunChild(const std::string& role, const std::vector<std::string>& args = {});

// Starts the role and returns at once; *out_fd reads the child's stdout.
pid_t StartChild(const std::string& role, const std::vector<std::string>& args, int* out_fd);
// Reads from fd until `text` has appeared or the timeout (ms) passed; returns what was read.
std::string ReadUntil(int fd, const std::string& text, int timeout_ms);
// Waits for the child and returns its exit code (-1 when it did not exit normally).
int WaitChild(pid_t pid);

}  // namespace qrvl_test

#define QRVL_CHILD_ROLE(name)                                                      \
  static int name(const std::vector<std::string>& args);                           \
  static const bool name##_registered = qrvl_test::RegisterChildRole(#name, name); \
  static int name([[maybe_unused]] const std::vector<std::string>& args)
