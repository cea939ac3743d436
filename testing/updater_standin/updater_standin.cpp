// Records how it was started: the first line is the path of the running program, each further
// line one argument. The file is written under a temporary name and renamed, so a reader never
// sees half of it.
#include <limits.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

int main(int argc, char** argv) {
  char exe[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  if (n <= 0) return 2;
  const std::string self(exe, static_cast<size_t>(n));
  const std::string folder = self.substr(0, self.rfind('/') + 1);
  const std::string partial = folder + "arguments.txt.part";
  FILE* out = ::fopen(partial.c_str(), "w");
  if (!out) return 3;
  ::fprintf(out, "%s\n", self.c_str());
  for (int i = 1; i < argc; ++i) ::fprintf(out, "%s\n", argv[i]);
  if (::fclose(out) != 0) return 4;
  return ::rename(partial.c_str(), (folder + "arguments.txt").c_str()) == 0 ? 0 : 5;
}
