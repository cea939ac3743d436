#include "src/netfw/util/address.h"

#include <gtest/gtest.h>

#include "testing/framed_server/log_capture.h"

namespace netfw::util {
namespace {

struct AddrCase {
  const char* addr;
  bool valid;
};

TEST(IsAddrValidTest, AcceptsAnythingWithAColonUnlessHostAndPortAreBothOff) {
  const AddrCase cases[] = {
      {"", false},
      {"10.0.0.1", false},             // no colon
      {"10.0.0.1:70000", false},       // ordinary dotted host, port above 65535
      {"quote.example.com:99999", false},
      {"10.0.0.1:80", true},
      {"quote.example.com:8080", true},
      {"10.0.0.1:80:9", true},         // third piece ignored
      {":80", true},                   // empty host
      {"10.0.0.1:65535", true},
      {"10.0.0.1:abc", true},          // port reads as 0
      {"1. 9. 9. 9:70000", true},      // the historical blank-padded form ignores the port
      {"1\t 9. 9. 9:70000", true},     // TAB as the first separator
      {"254. 9.\t9 . 9:70000", false},
      {"255. 9. 9. 9:70000", false},   // first number above 254
      {"0. 9. 9. 9:70000", false},
      {"01. 9. 9. 9:70000", false},    // leading zero
      {"1.250 . 9. 9:70000", true},    // "25" + {0, blank, 5} + blank
      {"1. 9. 9. 0:70000", false},     // last number may not be 0
  };
  for (const auto& c : cases) EXPECT_EQ(IsAddrValid(c.addr), c.valid) << '"' << c.addr << '"';
}

TEST(IsAddrValidTest, LogsTheRefusal) {
  qrvl_testing::LogCapture logs;
  EXPECT_FALSE(IsAddrValid(""));
  EXPECT_FALSE(IsAddrValid("10.0.0.1"));
  EXPECT_TRUE(logs.Contains("netfw::util::IsAddrValid|addr is empty")) << logs.Joined();
  EXPECT_TRUE(logs.Contains("netfw::util::GetIpPortFromAddr|wrong addr format. addr=10.0.0.1")) << logs.Joined();
}

TEST(GetIpPortFromAddrTest, SplitsHostAndPort) {
  struct Case {
    const char* addr;
    const char* host;
    int port;
  } cases[] = {{"10.0.0.1:abc", "10.0.0.1", 0},
               {"quote.example.com:8080", "quote.example.com", 8080},
               {"h:  42x", "h", 42},
               {"::9", "", 0},
               {"1. 9. 9. 9:70000", "1. 9. 9. 9", 70000}};
  for (const auto& c : cases) {
    std::string host = "unset";
    int port = -1;
    ASSERT_TRUE(GetIpPortFromAddr(c.addr, host, port)) << c.addr;
    EXPECT_EQ(host, c.host) << c.addr;
    EXPECT_EQ(port, c.port) << c.addr;
  }
}

}  // namespace
}  // namespace netfw::util
