#include "base/xml/xml_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "win32/winbase.h"

#include "base/text/encoding.h"

namespace {

std::string NativePath(const std::wstring& path) {
  std::wstring p = path;
  for (auto& c : p) {
    if (c == L'\\') c = L'/';
  }
  return WideToUtf8(p);
}

// Length of |text| counted in UTF-16 units, as the status lines report it.
size_t Utf16Units(const std::wstring& text) {
  size_t n = 0;
  for (wchar_t c : text) n += static_cast<uint32_t>(c) > 0xFFFF ? 2 : 1;
  return n;
}

void SetErrno(std::wstring* status, int err) {
  if (status) *status = Utf8ToWide(std::string(std::strerror(err)));
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Removes temporary files that writers of |target| left when they died before renaming them
// ("<name>.tmp-<pid>-<n>" of processes that no longer exist).
void RemoveStaleTemps(const std::string& target) {
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash);
  const std::string prefix =
      (slash == std::string::npos ? target : target.substr(slash + 1)) + ".tmp-";
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
    if (pid <= 0 || pid == getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
      ::unlink((dir + "/" + name).c_str());
    }
  }
  ::closedir(d);
}

}  // namespace

bool ReadTextFileUtf8(const std::wstring& path, std::wstring* text, std::wstring* status,
                      int32_t* /*flags*/) {
  text->clear();
  FILE* f = std::fopen(NativePath(path).c_str(), "rb");
  if (f == nullptr) {
    SetErrno(status, errno);
    return false;
  }
  std::string bytes;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  const bool failed = std::ferror(f) != 0;
  const int err = errno;
  std::fclose(f);
  if (failed) {
    SetErrno(status, err);
    return false;
  }
  *text = CodePageToWide(bytes, CP_UTF8);
  if (status) {
    *status = std::to_wstring(bytes.size()) + L" bytes to " + std::to_wstring(Utf16Units(*text)) +
              L" wide chars";
  }
  return true;
}

bool WriteTextFileUtf8(const std::wstring& path, const std::wstring& text, std::wstring* status,
                       int32_t* /*flags*/, mode_t mode) {
  const std::string target = NativePath(path);
  const std::string bytes = WideToCodePage(text, CP_UTF8);
  std::string temp = target + ".tmp-";
  {
    std::random_device rd;
    temp += std::to_string(getpid()) + "-" + std::to_string(rd());
  }
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) {
    SetErrno(status, errno);
    return false;
  }
  // open() applies the umask; the requested mode is what the file must end with.
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes.data(), bytes.size()) &&
            ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (ok) {
    // Make the rename itself durable.
    const size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
  if (!ok) {
    ::unlink(temp.c_str());
    SetErrno(status, err);
    return false;
  }
  RemoveStaleTemps(target);
  if (status) {
    *status = std::to_wstring(Utf16Units(text)) + L" wide chars to " +
              std::to_wstring(bytes.size()) + L" bytes";
  }
  return true;
}
