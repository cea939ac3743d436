/*
 * Finds the running executable through /proc and prepares folders with plain POSIX calls. Paths
 * come in as wide text and are converted to UTF-8 for the system.
 */
#include "tools/update/update_files.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/text/encoding.h"

namespace update {

std::wstring GetModulePath() {
  char exe[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  return n > 0 ? Utf8ToWide(std::string(exe, static_cast<size_t>(n))) : std::wstring();
}

std::wstring GetModuleDir() {
  const std::wstring path = GetModulePath();
  const size_t slash = path.rfind(L'/');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

bool EnsureDirectory(const std::wstring& path) {
  std::string p = WideToUtf8(path);
  for (char& c : p)
    if (c == '\\') c = '/';
  const size_t last = p.rfind('/');
  if (last == std::string::npos) return true;
  // Makes one level per slash, parents first: "/a/b/c.txt" makes "/a", then "/a/b". The search
  // starts at 1 to pass over a leading slash.
  for (size_t i = p.find('/', 1); i != std::string::npos && i <= last; i = p.find('/', i + 1)) {
    if (p[i - 1] == '/') continue;
    if (::mkdir(p.substr(0, i).c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // EEXIST is also what a plain file in the way gives, so the last folder is checked.
  struct stat st {};
  return last == 0 || (::stat(p.substr(0, last).c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

bool ProbeWritable(const std::wstring& folder) {
  // The added slash makes `folder` itself count as a folder to create.
  if (!EnsureDirectory(folder + L"/")) return false;
  const std::string probe = WideToUtf8(folder + L"/tempqwer.tmp");
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return ::unlink(probe.c_str()) == 0;
}

}  // namespace update
