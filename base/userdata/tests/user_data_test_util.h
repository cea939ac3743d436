/*
 * Gives each test a folder of its own under /tmp, which is removed with everything in it when the
 * object is destroyed. Names passed to Read, Write and work are relative to the work subfolder,
 * the place where the store keeps its files.
 */
#pragma once
// Temporary application-data folders and file helpers for the settings store tests.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

class TempAppData {
 public:
  TempAppData() {
    char tmpl[] = "/tmp/userdata_testXXXXXX";
    if (mkdtemp(tmpl) != nullptr) dir_ = tmpl;
  }
  ~TempAppData() { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  const std::string& dir() const { return dir_; }
  // Widens byte by byte, which is correct for the plain ASCII path built from the template.
  std::wstring wdir() const { return std::wstring(dir_.begin(), dir_.end()); }
  std::string work(const std::string& name) const { return dir_ + "/work/" + name; }

  std::string Read(const std::string& name) const {
    // A missing file reads as empty text, so tests can compare with an empty string to show that
    // nothing was written.
    std::ifstream f(work(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::system(("mkdir -p '" + dir_ + "/work'").c_str());
    std::ofstream(work(name), std::ios::binary) << bytes;
  }

 private:
  std::string dir_;
};
