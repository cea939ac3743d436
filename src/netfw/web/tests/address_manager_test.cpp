/*
 * Checks the text form of an address, the replacement rules of UpdateIpList and what it logs. The
 * fixture uses its own AddressManager rather than the shared instance, so the tests do not depend
 * on what other code stored there.
 */
#include "src/netfw/web/address_manager.h"

#include <gtest/gtest.h>

#include "testing/framed_server/log_capture.h"

namespace netfw::web {
namespace {

// Reduces the records to their raw address texts in list order, so that a comparison also covers
// the order.
std::vector<std::string> Texts(const AddressManager::AddressList& list) {
  std::vector<std::string> out;
  for (const auto& a : list) out.push_back(a->address);
  return out;
}

class AddressManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { manager_.ResetForTesting(); }
  AddressManager manager_;
};

// The cases cover a prefix being added, type 2 left bare, an existing scheme kept, and an empty
// address staying empty. Each listed servant is followed by a comma, including the last.
TEST(AddressText, DisplayFormDependsOnTypeAndScheme) {
  struct Case {
    int type;
    std::string address;
    std::vector<std::string> servants;
    std::string text;
  } cases[] = {
      {1, "10.0.0.1:80", {"a", "b"},
       "Address|type=1,address=https://10.0.0.1:80,fail_count=0,with_servant=1,servants={a,b,}"},
      {2, "10.0.0.1:80", {}, "Address|type=2,address=10.0.0.1:80,fail_count=0,with_servant=0,servants={}"},
      {3, "http://h:1", {}, "Address|type=3,address=http://h:1,fail_count=0,with_servant=0,servants={}"},
      {3, "", {}, "Address|type=3,address=,fail_count=0,with_servant=0,servants={}"},
  };
  for (const Case& c : cases) {
    AddressManager::Address a;
    a.type = c.type;
    a.address = c.address;
    a.servants = c.servants;
    a.with_servant = !c.servants.empty();
    EXPECT_EQ(c.text, a.ToString());
  }
}

TEST_F(AddressManagerTest, UpdatesReplaceOnlyTheTypesNamed) {
  // The braces fill IPListInfo in field order: reserved, type, addresses, servants. This call
  // stores two lists, and the next one names type 1 only, so type 2 must keep "c:2".
  manager_.UpdateIpList({{255, 1, {"a:1", "b:1"}, {}}, {255, 2, {"c:2"}, {}}}, true);
  manager_.UpdateIpList({{255, 1, {"d:1"}, {}}}, true);
  EXPECT_EQ(std::vector<std::string>{"d:1"}, Texts(manager_.PlainList(1)));
  EXPECT_EQ(std::vector<std::string>{"c:2"}, Texts(manager_.PlainList(2)));
  // The same type with servants is kept apart from the plain list.
  manager_.UpdateIpList({{255, 1, {"e:1"}, {"quote"}}}, false);
  EXPECT_EQ(std::vector<std::string>{"d:1"}, Texts(manager_.PlainList(1)));
  EXPECT_EQ(std::vector<std::string>{"e:1"}, Texts(manager_.ServantList(1)));
  // An entry without addresses empties its list; a later entry of the same kind wins.
  manager_.UpdateIpList({{255, 2, {}, {}}, {255, 1, {"f:1"}, {}}, {255, 1, {"g:1"}, {}}}, true);
  EXPECT_TRUE(manager_.PlainList(2).empty());
  EXPECT_EQ(std::vector<std::string>{"g:1"}, Texts(manager_.PlainList(1)));
}

TEST_F(AddressManagerTest, LogsTheCountAndEveryStoredAddress) {
  // Debug level is needed because the individual addresses are logged at kDebug, below the info
  // level of the count.
  qrvl_testing::LogCapture capture(netfw::util::LogLevel::kDebug);
  // The count is logged before the early return, so even an empty update leaves a record.
  manager_.UpdateIpList({}, true);
  manager_.UpdateIpList({{255, 1, {"a:1", "b:1"}, {}}}, false);
  EXPECT_TRUE(capture.Contains("[netfw::web::AddressManager]UpdateIpList|local=1, list_size=0"));
  // list_size counts entries, not addresses: one entry with two addresses logs 1 here, and two
  // address lines follow.
  EXPECT_TRUE(capture.Contains("[netfw::web::AddressManager]UpdateIpList|local=0, list_size=1"));
  EXPECT_EQ(2u, capture.Count("UpdateIpList|address=Address|type=1"));
}

}  // namespace
}  // namespace netfw::web
