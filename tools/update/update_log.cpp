/*
 * Appends timestamped entries to one log file per day. WriteLog takes the local time and hands it
 * to WriteLogAt, which builds the path, takes a process-wide mutex, opens the file and writes
 * header and message as one UTF-16LE byte string. The mutex is held until the entry is written.
 */
#include "tools/update/update_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "base/text/encoding.h"
#include "tools/update/update_files.h"

namespace update {

namespace {

void PutUnit(std::string* out, uint32_t unit) {
  out->push_back(static_cast<char>(unit & 0xFF));
  out->push_back(static_cast<char>((unit >> 8) & 0xFF));
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Never deleted, so a thread that still logs while the process exits finds a valid mutex.
std::mutex& LogMutex() {
  static auto* mu = new std::mutex();
  return *mu;
}

}  // namespace

std::string ToUtf16Le(const std::wstring& text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (wchar_t wc : text) {
    uint32_t c = static_cast<uint32_t>(wc);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    // U+1F600 leaves 0xF600: the high unit is 0xD800 + 0x3D, the low one 0xDC00 + 0x200, which
    // gives the bytes 3D D8 00 DE.
    if (c >= 0x10000) {
      c -= 0x10000;
      PutUnit(&out, 0xD800 + (c >> 10));
      PutUnit(&out, 0xDC00 + (c & 0x3FF));
    } else {
      PutUnit(&out, c);
    }
  }
  return out;
}

// Hour 9, minute 7, second 2 come out as 9:7:02. A tm counts years from 1900 and months from 0.
std::wstring LogHeader(const std::tm& when) {
  wchar_t buffer[64];
  std::swprintf(buffer, 64, L"\r\n%04d/%02d/%02d %d:%d:%02d\t", when.tm_year + 1900, when.tm_mon + 1,
                when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
  return buffer;
}

bool WriteLogAt(const std::wstring& module_dir, const std::tm& when, const std::wstring& message) {
  wchar_t name[32];
  std::swprintf(name, 32, L"%04d%02d%02d.log", when.tm_year + 1900, when.tm_mon + 1, when.tm_mday);
  const std::wstring path = module_dir + L"/log/" + name;
  if (!EnsureDirectory(path)) return false;
  std::lock_guard<std::mutex> lock(LogMutex());
  const int fd = ::open(WideToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC,
                        0600);
  if (fd < 0) return true;
  struct stat st {};
  std::string bytes;
  // The size test must stay under the lock: otherwise two threads could both see an empty file and
  // each write a mark.
  if (::fstat(fd, &st) == 0 && st.st_size == 0) bytes = "\xFF\xFE";
  bytes += ToUtf16Le(LogHeader(when) + message);
  WriteAll(fd, bytes);
  ::close(fd);
  return true;
}

bool WriteLog(const std::wstring& module_dir, const std::wstring& message) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return WriteLogAt(module_dir, local, message);
}

}  // namespace update
