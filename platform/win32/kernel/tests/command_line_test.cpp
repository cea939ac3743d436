// The process's command line as one text, and the connection state with its test override.
#include <gtest/gtest.h>

#include "win32/winbase.h"

namespace {

// The joined line must parse back to the same vector, so the entries cover the quoting hazards: an
// empty argument, a space, a tab, embedded quotes, and backslashes at the end or right before a
// quote.
TEST(CommandLineTest, QuotedArgumentsSplitBackUnchanged) {
  const std::vector<std::wstring> args = {L"plain", L"", L"two words", L"say \"hi\"",
                                          L"C:\\dir\\", L"tail\\\\", L"a\\\"b", L"tab\there"};
  std::wstring line;
  // The first argument is plain and leaves line non-empty, so the empty second one still gets its
  // separating space.
  for (const std::wstring& a : args) line += (line.empty() ? L"" : L" ") + platform::process::QuoteArgument(a);
  EXPECT_EQ(args, platform::process::SplitCommandLine(line.c_str())) << std::string(line.begin(), line.end());
}

TEST(CommandLineTest, RealLineNamesThisProgramAndTestsMayReplaceIt) {
  const std::vector<std::wstring> real = platform::process::SplitCommandLine(GetCommandLineW());
  ASSERT_FALSE(real.empty());
  EXPECT_NE(std::wstring::npos, real[0].find(L"platform_kernel_tests"));
  platform::process::SetCommandLineForTesting(std::wstring(L"prog --type=renderer"));
  EXPECT_STREQ(L"prog --type=renderer", GetCommandLineW());
  // nullopt removes the override. Left in place, the replacement text would be seen by later tests
  // in the same process.
  platform::process::SetCommandLineForTesting(std::nullopt);
  EXPECT_EQ(real, platform::process::SplitCommandLine(GetCommandLineW()));
}

TEST(CommandLineTest, ConnectedStateFollowsTheOverride) {
  // Starts at 99 so that the 0 expected below shows that flags is written even when the call
  // returns FALSE.
  DWORD flags = 99;
  platform::process::SetConnectedStateForTesting(false);
  EXPECT_FALSE(InternetGetConnectedState(&flags, 0));
  EXPECT_EQ(0u, flags);
  platform::process::SetConnectedStateForTesting(true);
  EXPECT_TRUE(InternetGetConnectedState(&flags, 0));
  EXPECT_EQ(static_cast<DWORD>(INTERNET_CONNECTION_LAN), flags);
  platform::process::SetConnectedStateForTesting(std::nullopt);
  // Without the override the answer comes from the interfaces: it agrees with its flags.
  const BOOL up = InternetGetConnectedState(&flags, 0);
  EXPECT_EQ(up ? static_cast<DWORD>(INTERNET_CONNECTION_LAN) : 0u, flags);
}

}  // namespace
