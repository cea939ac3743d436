// Records how it was started: the first line is the path of the running program, each further
// line one argument; "started_in.txt" holds the folder it was started in. The files are
// written under temporary names and renamed, so a reader never sees half of one.
//
// Started with "--wait" it stays, after recording, until it is ended: the running client that
// an installation must end.
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

namespace {

bool WriteRecord(const std::string& path, const std::string& text) {
  const std::string partial = path + ".part";
  FILE* out = ::fopen(partial.c_str(), "w");
  if (!out) return false;
  ::fputs(text.c_str(), out);
  if (::fclose(out) != 0) return false;
  return ::rename(partial.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  char exe[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  if (n <= 0) return 2;
  const std::string self(exe, static_cast<size_t>(n));
  const std::string folder = self.substr(0, self.rfind('/') + 1);
  std::string record = self + "\n";
  bool wait = false;
  for (int i = 1; i < argc; ++i) {
    record += std::string(argv[i]) + "\n";
    if (::strcmp(argv[i], "--wait") == 0) wait = true;
  }
  char cwd[PATH_MAX];
  if (::getcwd(cwd, sizeof(cwd)) == nullptr) return 3;
  if (!WriteRecord(folder + "started_in.txt", std::string(cwd) + "\n")) return 4;
  if (!WriteRecord(folder + "arguments.txt", record)) return 5;
  while (wait) ::pause();  // the default action of SIGTERM and SIGKILL ends it
  return 0;
}
