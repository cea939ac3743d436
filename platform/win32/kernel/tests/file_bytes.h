#pragma once
// The whole of a file as bytes, for tests that compare what a writer left on disk.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kernel_test {

inline std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace kernel_test
