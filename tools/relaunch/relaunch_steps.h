// The steps of the restart helper: reading its four arguments, waiting for (and if need be
// ending) the old copy of the client, and starting the client again with the restart switches.
//
// Only the client is ever ended or started: the old process is ended only when it is this
// user's and runs the very program that is to be started, and the program started must be an
// executable in the helper's own folder (the client's bin folder). The program is started with
// an argument vector, never through a command text.
//
// Thread safety: every function may be called from any thread; they share no state.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace relaunch {

// The longest parameter text ("-proname=relaunch.exe <switch 3> <switch 4>") passed on.
constexpr size_t kMaxParameterChars = 127;
// How long the old copy may take to end before it is ended.
constexpr int kOldProcessWaitMs = 3000;
// After the old copy was ended: how long its end may take to show, so the new copy does not
// meet its single-instance guard still held.
constexpr int kKilledProcessWaitMs = 1000;

constexpr char kProgramNameSwitch[] = "-proname=relaunch.exe";

struct RelaunchRequest {
  long pid = 0;               // the process to replace
  std::string program;        // the program to start
  std::vector<std::string> args;  // its arguments after its own path
};

// Reads argv (the helper's own path first). False (exit -1) when fewer than four arguments
// follow, the process id is 0, a switch is not one of the two restart switches, or the
// parameter text would be longer than kMaxParameterChars. Argument 2 is taken as it is when it
// names an existing file; otherwise every "*" in it stands for a blank, the form older callers
// write.
bool ParseRelaunchArguments(const std::vector<std::string>& argv, RelaunchRequest* request);

// The executable of `pid` when the process belongs to this user (its " (deleted)" mark
// dropped: a client whose file was replaced is still the client); empty otherwise.
std::string OwnProcessExecutable(long pid);

enum class OldProcessEnd {
  kGone,          // not running, not ours, or another program: nothing was waited for or ended
  kEnded,         // it ended by itself within the wait
  kTerminated,    // it was still running after the wait and was ended
};

// Waits at most `wait_ms` for process `pid` to end when it is this user's copy of `program`
// (compared after resolving links), and ends it when it is still running then. The process is
// held through a pidfd from the first look on, so a process id reused meanwhile is never hit.
OldProcessEnd EndOldProcess(long pid, const std::string& program, int wait_ms);

// True when `program` is an executable regular file in `own_dir` (both compared after
// resolving links).
bool IsProgramBeside(const std::string& program, const std::string& own_dir);

// Starts `program` with argv [program, args...] and the helper's environment and working
// folder; the child's pid, or -1.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& args);

}  // namespace relaunch
