/*
 * Checks the shortening rule on fixed texts, then the version and product name that the running
 * test program reports.
 */
#include "base/sys/exe_version.h"

#include <gtest/gtest.h>

#include "base/sys/configured_version.h"

namespace {

TEST(ExeVersionTest, ShortVersionNeedsExactlyFourParts) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"3.5.5.0", L"3.5.5"}, {L"10.20.30.40", L"10.20.30"}, {L"3.5.5", L""},
      {L"1.2.3.4.5", L""},    {L"", L""},                    {L"1..2.3.4", L"1..2.3"}};
  for (const auto& c : cases)
    EXPECT_EQ(c.second, exe_version::ShortVersionOf(c.first)) << c.first;
}

// Holds as long as the test program has no differing version resource of its own, because
// RegisterConfiguredVersion leaves an existing one in place.
TEST(ExeVersionTest, TheRunningProgramReportsTheConfiguredVersion) {
  const std::wstring expected = std::to_wstring(QRVL_VERSION_MAJOR) + L"." +
                                std::to_wstring(QRVL_VERSION_MINOR) + L"." +
                                std::to_wstring(QRVL_VERSION_PATCH) + L"." +
                                std::to_wstring(QRVL_VERSION_TWEAK + 0);
  // The query itself triggers the registration, so no setup is needed.
  EXPECT_EQ(expected, GetExeFileVersion());
  EXPECT_EQ(expected.substr(0, expected.rfind(L'.')), GetExeVersionShort());
  EXPECT_FALSE(GetExeProductName().empty());
}

}  // namespace
