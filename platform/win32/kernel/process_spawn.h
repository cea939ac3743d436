// Starting programs and owning their exit status (internal to the kernel).
// Thread safety: all functions may be called from any thread.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "process_child.h"
#include "win32/types.h"

namespace platform::process {

// A wide Windows-style path as a native path: UTF-8, "\" -> "/".
std::string NativePath(const std::wstring& path);

// Finds the program file: `path` itself, else (for "X.exe") X; relative names are taken
// against `cwd` when given. Empty when neither exists.
std::string ResolveProgram(const std::string& path, const std::string& cwd);

// posix_spawn of `program` with `args` (args[0] becomes argv[0]) in `cwd` (empty = ours).
// Returns the pid, or -1 with errno set. A reaper collects the child when it exits.
// *child (may be null) receives the child's waitable record.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
            const std::string& cwd, bool search_path,
            std::shared_ptr<ChildProcess>* child = nullptr);

}  // namespace platform::process
