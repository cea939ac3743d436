// Lines reach the installed sink with their level, text and source location, and nowhere
// without one.
#include "base/logging/log.h"

#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Owns its strings, so the checks do not depend on how long the sink's arguments live.
struct Record {
  int level;
  std::string text;
  std::string function;
  int line;
};

std::mutex g_lock;
std::vector<Record> g_records;
int g_threshold = base::logging::kLevelInfo;

bool Enabled(int level) { return level >= g_threshold; }
void Narrow(int level, std::string text, const char* function, int line) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_records.push_back({level, std::move(text), function, line});
}
// Narrows character by character, which is enough for the ASCII texts used here. It takes no lock
// itself, because Narrow locks the same non-recursive mutex.
void Wide(int level, std::wstring text, const char* function, int line) {
  Narrow(level, std::string(text.begin(), text.end()), function, line);
}
// Static storage keeps the installed pointer valid for every test.
const base::logging::LogSink kRecorder{&Enabled, &Wide, &Narrow};

class BaseLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_records.clear();
    g_threshold = base::logging::kLevelInfo;
  }
  void TearDown() override { base::logging::SetLogSink(nullptr); }
};

TEST_F(BaseLogTest, LinesReachTheSinkFormattedWithTheirSourceLocation) {
  base::logging::SetLogSink(&kRecorder);
  base::logging::LogError("read failed: %s (%d)", "disk", 5);
  base::logging::LogInfo(L"kept as %s", L"custom.xml.bad");
  ASSERT_EQ(g_records.size(), 2u);
  EXPECT_EQ(g_records[0].level, base::logging::kLevelError);
  EXPECT_EQ(g_records[0].text, "read failed: disk (5)");
  EXPECT_EQ(g_records[0].function, "void __cdecl fw::log::LogError(char *,...)");
  // The fixed number given where the narrow LogError is defined, not the line of the call above;
  // the wide LogInfo gives 30 in the same way.
  EXPECT_EQ(g_records[0].line, 51);
  EXPECT_EQ(g_records[1].level, base::logging::kLevelInfo);
  EXPECT_EQ(g_records[1].text, "kept as custom.xml.bad");
  EXPECT_EQ(g_records[1].function, "void __cdecl fw::log::LogInfo(wchar_t *,...)");
  EXPECT_EQ(g_records[1].line, 30);
}

TEST_F(BaseLogTest, LevelsTheSinkRefusesAndLinesWithoutASinkAreDropped) {
  base::logging::SetLogSink(&kRecorder);
  // Info is 20000 and the threshold now 40000, so the sink refuses the next line before it is
  // formatted.
  g_threshold = base::logging::kLevelError;
  base::logging::LogInfo("not wanted");
  base::logging::SetLogSink(nullptr);
  // An error would pass the threshold, so only the missing sink can drop this line.
  base::logging::LogError("nobody listens");
  EXPECT_TRUE(g_records.empty());
}

}  // namespace
