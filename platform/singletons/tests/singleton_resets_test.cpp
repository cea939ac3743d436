// Entries joined the way singletons join: from static initialisers, in any order; ResetAll runs
// the higher layers first.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/singletons/singleton_resets.h"

namespace {

// The reset lambdas take no arguments and capture nothing, so they report through this shared
// list.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// Joined with layers 3, 0, 1, 1 and service B before A, so the expected order can come only from
// sorting. Each use needs its own source line, because the macro builds the variable's name from
// the line number.
QRVL_SINGLETON_RESET("TestPlatformThing", platform::ResetLayer::kPlatform, [] { Calls().push_back("platform"); });
QRVL_SINGLETON_RESET("TestAppThing", platform::ResetLayer::kApplication, [] { Calls().push_back("app"); });
QRVL_SINGLETON_RESET("TestServiceB", platform::ResetLayer::kService, [] { Calls().push_back("service B"); });
QRVL_SINGLETON_RESET("TestServiceA", platform::ResetLayer::kService, [] { Calls().push_back("service A"); });

TEST(SingletonResetsTest, RunsEveryJoinedResetHigherLayersFirst) {
  Calls().clear();
  platform::SingletonResets::ResetAll();
  EXPECT_EQ((std::vector<std::string>{"app", "service A", "service B", "platform"}), Calls());
  const std::vector<std::string> names = platform::SingletonResets::Names();
  // An exact match, so it holds only while no other entry is linked into this test program.
  EXPECT_EQ((std::vector<std::string>{"0:TestAppThing", "1:TestServiceA", "1:TestServiceB",
                                      "3:TestPlatformThing"}),
            names);
}

}  // namespace
