// A stand-in xdg-open first on PATH for the life of the object: it appends its argument to a
// file, so a test reads which links the program handed to the system opener.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace shell_test {

class StandInOpener {
 public:
  StandInOpener() {
    dir_ = std::filesystem::temp_directory_path() / ("xdg_open_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    log_ = dir_ / "opened";
    std::ofstream script(dir_ / "xdg-open");
    script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << log_.string() << "'\n";
    script.close();
    std::filesystem::permissions(dir_ / "xdg-open", std::filesystem::perms::owner_all);
    const char* path = ::getenv("PATH");
    old_path_ = path ? path : "";
    ::setenv("PATH", (dir_.string() + ":" + old_path_).c_str(), 1);
  }
  ~StandInOpener() {
    ::setenv("PATH", old_path_.c_str(), 1);
    std::filesystem::remove_all(dir_);
  }
  StandInOpener(const StandInOpener&) = delete;
  StandInOpener& operator=(const StandInOpener&) = delete;
  // The links opened so far, in order.
  std::vector<std::string> Opened() const {
    std::vector<std::string> lines;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  std::filesystem::path dir_;
  std::filesystem::path log_;
  std::string old_path_;
};

}  // namespace shell_test
