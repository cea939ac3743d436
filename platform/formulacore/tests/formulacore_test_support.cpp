/*
 * Holds the process-wide state that the fixtures and the fake plug-in share. The capture classes
 * install a log sink or message handler that appends to file-level vectors and uninstall it when
 * they die, so a second capture of one kind takes over from the first. The plug-in's rows, events
 * and throw setting live in function-local statics, which tests fill and the extern "C" hooks at
 * the bottom hand to the plug-in.
 */
#include "formulacore_test_support.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/log_sink.h"

namespace fc_test {
namespace {

// Guards g_log_lines, because kernel calls made on other threads log too. g_messages has no lock,
// so messages must come from the test's own thread.
std::mutex g_log_mutex;
std::vector<std::string> g_log_lines;
std::vector<std::string> g_messages;

void CaptureLog(platform::LogLevel level, const std::string& line) {
  const char* tag = level >= platform::LogLevel::kError  ? "ERROR "
                    : level >= platform::LogLevel::kWarn ? "WARN "
                                                         : "INFO ";
  std::lock_guard<std::mutex> lock(g_log_mutex);
  g_log_lines.push_back(tag + line);
}

int32_t CaptureMessage(int32_t code, int32_t a, int32_t b) {
  g_messages.push_back(std::to_string(code) + " " + std::to_string(a) + " " + std::to_string(b));
  return 0;
}

}  // namespace

TempFolder::TempFolder() {
  // mkdtemp overwrites the X characters in place, so it needs this writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "fc_test_XXXXXX").string();
  path_ = mkdtemp(pattern.data());
  std::filesystem::create_directory(path_ + "/formulas");
}

TempFolder::~TempFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempFolder::WriteGroup(int group, const std::string& text) const {
  std::ofstream out(path_ + "/formulas/group" + std::to_string(group) + ".fml", std::ios::binary);
  out << text;
}

LogCapture::LogCapture() {
  std::lock_guard<std::mutex> lock(g_log_mutex);
  g_log_lines.clear();
  platform::SetLogSink(&CaptureLog);
}

LogCapture::~LogCapture() { platform::SetLogSink(nullptr); }

bool LogCapture::Contains(const std::string& text) const { return Count(text) > 0; }

// Counts matching lines, not matches: a line that holds the text twice adds one.
size_t LogCapture::Count(const std::string& text) const {
  std::lock_guard<std::mutex> lock(g_log_mutex);
  size_t n = 0;
  for (const std::string& line : g_log_lines) n += line.find(text) != std::string::npos;
  return n;
}

std::string LogCapture::Joined() const {
  std::lock_guard<std::mutex> lock(g_log_mutex);
  std::string all;
  for (const std::string& line : g_log_lines) all += line + "\n";
  return all;
}

MessageCapture::MessageCapture() {
  // Emptied before the handler is set, because SetMsgHandle can deliver a waiting message at once.
  g_messages.clear();
  fc::SetMsgHandle(&CaptureMessage);
}

MessageCapture::~MessageCapture() { fc::SetMsgHandle(nullptr); }

const std::vector<std::string>& MessageCapture::messages() const { return g_messages; }

std::vector<fc::CalcFunctionRecord>& FakePlug::Rows() {
  static std::vector<fc::CalcFunctionRecord> rows;
  return rows;
}

std::vector<std::string>& FakePlug::Events() {
  static std::vector<std::string> events;
  return events;
}

int32_t& FakePlug::Throws() {
  static int32_t throws = 0;
  return throws;
}

void FakePlug::Reset() {
  Rows().clear();
  Events().clear();
  Throws() = 0;
}

std::string FakePlug::Path(const char* variant) {
  return std::string(FAKE_PLUG_DIR) + "/libfake_calcplug_" + variant + ".so";
}

fc::CalcFunctionRecord MakeRow(const char* name, const char* signature, fc::CalcFn fn,
                               const char* category) {
  // Zeroed first and copied one byte short, so each text field stays terminated even when the
  // input is cut.
  fc::CalcFunctionRecord row{};
  std::strncpy(row.category, category, sizeof row.category - 1);
  std::strncpy(row.name, name, sizeof row.name - 1);
  std::strncpy(row.signature, signature, sizeof row.signature - 1);
  row.fn = fn;
  return row;
}

ScopedRoot::ScopedRoot(const std::string& folder, const std::string& plugin_path) {
  root_ = fc::NewSelfFaceEx(fc::RootOptions{folder.c_str(), plugin_path.c_str()});
}

ScopedRoot::~ScopedRoot() {
  // DelSelfFace frees nothing while a kernel lives, so a test deletes its kernels before this
  // runs.
  if (root_) fc::DelSelfFace(root_);
}

void* FakePlugSymbol(const char* variant, const char* name) {
  // RTLD_NOLOAD finds the library only if it is loaded already, and the symbol is good only as
  // long as the root keeps it loaded.
  void* handle = dlopen(FakePlug::Path(variant).c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return nullptr;
  void* symbol = dlsym(handle, name);
  dlclose(handle);  // drops only the reference RTLD_NOLOAD added
  return symbol;
}

std::vector<fc::BarRecord> MakeBars(int count) {
  std::vector<fc::BarRecord> bars(static_cast<size_t>(count));
  // Prices count up from 10, so bar 4 closes at 14. Month and day wrap separately: bar 11 is 12/12
  // and bar 12 is 1/13, so the dates do not stay in order.
  for (int i = 0; i < count; ++i) {
    fc::BarRecord& b = bars[static_cast<size_t>(i)];
    b.year = 2024;
    b.month = 1 + i % 12;
    b.day = 1 + i % 28;
    b.open = b.high = b.low = b.close = 10.0f + static_cast<float>(i);
    b.volume = 1000 + i;
  }
  return bars;
}

}  // namespace fc_test

// The fake plug-in's hooks (it finds them among the test program's exported symbols).
extern "C" {
void FakePlugRecord(const char* event) { fc_test::FakePlug::Events().push_back(event); }
const fc::CalcFunctionRecord* FakePlugRows(int32_t* count) {
  *count = static_cast<int32_t>(fc_test::FakePlug::Rows().size());
  // Points into the vector, so changing Rows() afterwards can leave it dangling.
  return fc_test::FakePlug::Rows().data();
}
int32_t FakePlugThrows() { return fc_test::FakePlug::Throws(); }
}
