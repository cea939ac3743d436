#include "src/netfw/common/ip_list.h"

#include <gtest/gtest.h>

#include "testing/framed_server/log_capture.h"

namespace netfw::common {
namespace {

TEST(IpListText, WritesCompactJsonWithMembersInOrder) {
  IpList list = {{3, {"a:1", "b:2"}, {"s"}}, {0, {}, {}}};
  std::string text;
  ASSERT_TRUE(WriteIpListToStr(list, text));
  EXPECT_EQ("[{\"ip_list\":[\"a:1\",\"b:2\"],\"ip_type\":\"3\",\"servant_list\":[\"s\"]},"
            "{\"ip_type\":\"0\"}]\n",
            text);
  IpList back;
  ASSERT_TRUE(ReadIpListFromStr(text, back));
  ASSERT_EQ(2u, back.size());
  EXPECT_EQ(3, back[0].ip_type);
  EXPECT_EQ(list[0].ip_list, back[0].ip_list);
  EXPECT_EQ(list[0].servant_list, back[0].servant_list);
  EXPECT_FALSE(WriteIpListToStr({}, text));
  EXPECT_TRUE(text.empty());
}

TEST(IpListText, MalformedTextsKeepTheListOrStopAtNull) {
  const IpList before = {{9, {"keep:1"}, {}}};
  struct Case {
    std::string text;
    bool result;
    std::vector<int> types;  // of the list afterwards
    const char* log;
  } cases[] = {
      {"", false, {9}, " | json parse fail, str="},
      {"[]", false, {9}, " | json parse fail, str=[]"},
      {"{\"ip_type\":\"1\"}", false, {9}, " | json parse fail"},
      {"[{\"ip", false, {9}, " | json parse fail"},
      {std::string(5000, '[') + std::string(5000, ']'), false, {9}, " | json parse fail"},
      {"[{\"ip_type\":\"1\"},null,{\"ip_type\":\"2\"}]", true, {1}, " | node is null, str="},
      {"[{\"ip_type\":5},{},{\"ip_type\":\"12ab\"},7]", true, {0, 0, 12, 0}, nullptr},
      {"/* c */ [{\"ip_list\":[null,\"\",3,\"x:1\"],\"ip_type\":\"3\"}]", true, {3}, nullptr},
  };
  for (const Case& c : cases) {
    qrvl_testing::LogCapture capture;
    IpList list = before;
    EXPECT_EQ(c.result, ReadIpListFromStr(c.text, list)) << c.text;
    std::vector<int> types;
    for (const auto& e : list) types.push_back(e.ip_type);
    EXPECT_EQ(c.types, types) << c.text;
    if (c.log) {
      EXPECT_TRUE(capture.Contains(c.log)) << c.text;
    }
  }
  IpList list;
  ASSERT_TRUE(ReadIpListFromStr("[{\"ip_list\":[null,\"\",3,\"x:1\"],\"ip_type\":\"3\"}]", list));
  EXPECT_EQ(std::vector<std::string>{"x:1"}, list[0].ip_list);
}

}  // namespace
}  // namespace netfw::common
