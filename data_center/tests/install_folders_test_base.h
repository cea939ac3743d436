#pragma once
// For tests of the server and proxy settings: an installation root (QRVL_HOME, with config/) and
// a user data folder (XDG_DATA_HOME, holding QRVL-Search/data/custom.ini) under one fresh temp
// folder, with the environment put back afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/text/encoding.h"
#include "win32/profile.h"

namespace data_center {

class InstallFoldersTest : public ::testing::Test {
 protected:
  using path = std::filesystem::path;

  // Makes `dir` afresh with config/ and the user data folder, and points the program at them.
  void EnterFolders(const path& dir) {
    dir_ = dir;
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "config");
    std::filesystem::create_directories(dir_ / "appdata" / "QRVL-Search" / "data");
    ::setenv("QRVL_HOME", dir_.c_str(), 1);
    const char* xdg = ::getenv("XDG_DATA_HOME");
    had_xdg_ = xdg != nullptr;
    saved_xdg_ = xdg ? xdg : "";
    ::setenv("XDG_DATA_HOME", (dir_ / "appdata").c_str(), 1);
  }
  // Puts the environment back and removes the folder.
  void LeaveFolders() {
    ::unsetenv("QRVL_HOME");
    if (had_xdg_)
      ::setenv("XDG_DATA_HOME", saved_xdg_.c_str(), 1);
    else
      ::unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(dir_);
  }

  path UserIni() const { return dir_ / "appdata" / "QRVL-Search" / "data" / "custom.ini"; }
  static void Write(const path& file, const std::string& text) { std::ofstream(file) << text; }
  static std::string Slurp(const path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string UserValue(const wchar_t* section, const wchar_t* key) const {
    wchar_t buf[261] = {0};
    GetPrivateProfileStringW(section, key, L"<missing>", buf, 261, Utf8ToWide(UserIni().string()).c_str());
    return WideToAnsi(buf);
  }

  path dir_;

 private:
  std::string saved_xdg_;
  bool had_xdg_ = false;
};

}  // namespace data_center
