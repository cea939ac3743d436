/*
 * Checks where OutputDebugStringW sends its text. A sink is a plain function without a context
 * argument, so the fixture publishes its own vector through a global pointer for the length of a
 * test. Without a sink the text goes to standard error as UTF-8.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win32/debug.h"

namespace {

std::vector<std::wstring>* g_debug_texts = nullptr;

void CollectDebugText(const wchar_t* text) { g_debug_texts->push_back(text); }

class DebugOutputTest : public ::testing::Test {
 protected:
  void SetUp() override { g_debug_texts = &texts_; }
  void TearDown() override {
    // The sink goes first, because CollectDebugText dereferences the global pointer without a
    // check.
    platform::SetDebugOutputSink(nullptr);
    g_debug_texts = nullptr;
  }
  std::vector<std::wstring> texts_;
};

TEST_F(DebugOutputTest, TheSinkGetsEachTextAsWrittenAndNullSkips) {
  platform::SetDebugOutputSink(&CollectDebugText);
  OutputDebugStringW(L"\n");
  OutputDebugStringW(nullptr);
  OutputDebugStringW(L"中文 no break");
  EXPECT_EQ(texts_, (std::vector<std::wstring>{L"\n", L"中文 no break"}));
}

TEST_F(DebugOutputTest, WithoutASinkTheTextGoesToStandardErrorAsUtf8) {
  platform::SetDebugOutputSink(&CollectDebugText);
  platform::SetDebugOutputSink(nullptr);
  ::testing::internal::CaptureStderr();
  OutputDebugStringW(L"a\n");
  OutputDebugStringW(L"中");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "a\n\xE4\xB8\xAD");
  EXPECT_TRUE(texts_.empty());
}

}  // namespace
