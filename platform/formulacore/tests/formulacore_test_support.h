// Shared pieces of the kernel's tests: a temporary formula folder, the kernel's log lines, the
// handler messages, the recording fake plug-in's hooks and a root that is always deleted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/formulacore/calc_abi.h"

namespace fc_test {

// A fresh folder with a formulas/ subfolder, removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::string& path() const { return path_; }
  void WriteGroup(int group, const std::string& text) const;

 private:
  std::string path_;
};

// The kernel's log lines while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  bool Contains(const std::string& text) const;
  size_t Count(const std::string& text) const;
  std::string Joined() const;
};

// Handler messages while it lives, as "code a b".
class MessageCapture {
 public:
  MessageCapture();
  ~MessageCapture();
  const std::vector<std::string>& messages() const;
};

// What the fake plug-in registers and records.
struct FakePlug {
  static std::vector<fc::CalcFunctionRecord>& Rows();
  static std::vector<std::string>& Events();
  static int32_t& Throws();
  static void Reset();
  static std::string Path(const char* variant);  // "good", "noexport", "oldabi"
};

fc::CalcFunctionRecord MakeRow(const char* name, const char* signature, fc::CalcFn fn,
                               const char* category = "test");

// The process's root over a folder, deleted (with any kernel still open) at scope end.
class ScopedRoot {
 public:
  ScopedRoot(const std::string& folder, const std::string& plugin_path);
  ~ScopedRoot();
  fc::IFormulaRoot* get() const { return root_; }
  fc::IFormulaRoot* operator->() const { return root_; }

 private:
  fc::IFormulaRoot* root_;
};

// A symbol of the fake plug-in loaded by the root, or null.
void* FakePlugSymbol(const char* variant, const char* name);

std::vector<fc::BarRecord> MakeBars(int count);

}  // namespace fc_test
