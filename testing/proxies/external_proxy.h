#pragma once
// Runs a real proxy program from the system (tinyproxy, microsocks) on 127.0.0.1 with a free
// port for the length of a test, and stops it again. Test-only code.
//
// Thread safety: use from one thread.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qrvl_testing {

class ExternalProxy {
 public:
  ExternalProxy() = default;
  ~ExternalProxy();

  // Whether `program` is found on PATH (or is an executable path).
  static std::string FindProgram(const std::string& program);
  // A port on 127.0.0.1 that was free a moment ago.
  static uint16_t FreePort();

  // Starts `path` with `args` and waits until 127.0.0.1:port accepts connections.
  bool Start(const std::string& path, const std::vector<std::string>& args, uint16_t port);
  void Stop();

 private:
  pid_t pid_ = -1;
};

// A temporary directory removed with its files on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string Write(const std::string& name, const std::string& contents) const;

 private:
  std::string path_;
};

}  // namespace qrvl_testing
