// Replies that come late: each changes the plate its request named, whatever plate is current
// when it arrives, and the guest's stocks of the run merged into the next account.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/userdata/user_data_mgr.h"
#include "watchlist/tests/zxg_service_fixture.h"

namespace {

using zxg_testing::ZxgServiceTest;

TEST_F(ZxgServiceTest, AReplyChangesOnlyThePlateItsRequestNamed) {
  ASSERT_TRUE(Loaded());
  // The board shows plate 1 while the add goes out, then the user switches to plate 2.
  center_.SetCurrentPlate(1);
  EXPECT_EQ(0, center_.AddToZxg(1, L"600001", ZxgMgrCenter::kCurrentPlate));
  center_.SetCurrentPlate(2);
  // Another add, to plate 0, is out at the same time.
  EXPECT_EQ(0, center_.AddToZxgBatchEx({ZxgStockItem{1, "600002"}}, 0));
  ASSERT_TRUE(RunUntil([&] { return center_.PendingChanges() == 0; }));
  EXPECT_EQ((std::vector<std::wstring>{L"000001", L"600001"}), Codes(1));
  EXPECT_EQ((std::vector<std::wstring>{L"600000", L"600010", L"600002"}), Codes(0));
  EXPECT_TRUE(Codes(2).empty());
  EXPECT_TRUE(center_.IsInZxg(1, L"600001", 1));
  EXPECT_FALSE(center_.IsInZxg(1, L"600001", 2));
  EXPECT_FALSE(center_.IsInZxg(1, L"600002", 1));
  const std::vector<std::string> bodies = Bodies("IDR_URL_ADD_ZXG_TO_GROUP");
  ASSERT_EQ(2u, bodies.size());
  // The two went out together; the service may have recorded either first.
  for (const char* piece : {"&stockCode=600001.XSHG&groupId=7&", "&stockCode=600002.XSHG&groupId=1&"}) {
    EXPECT_TRUE(std::any_of(bodies.begin(), bodies.end(),
                            [&](const std::string& body) { return body.find(piece) != std::string::npos; }))
        << piece;
  }
  // Each plate heard of its own change once.
  std::vector<std::pair<int, int>> signals = stock_signals;
  std::sort(signals.begin(), signals.end());
  EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 0}, {0, 1}}), signals);
  // A refused add changes nothing.
  ScriptStatus("IDR_URL_ADD_ZXG_TO_GROUP", "400003");
  stock_signals.clear();
  EXPECT_EQ(0, center_.AddToZxg(1, L"600003", 2));
  ASSERT_TRUE(RunUntil([&] { return center_.PendingChanges() == 0; }));
  EXPECT_TRUE(Codes(2).empty());
  EXPECT_TRUE(stock_signals.empty());
}

// The guest's watch-list of this run goes to the account that logs in next, as additions to
// its default plate of the stocks it lacks.
TEST_F(ZxgServiceTest, TheGuestsStocksOfThisRunAreMergedIntoTheNextAccount) {
  UserDataMgr& user = UserDataMgr::GetInstance();
  const bool was_guest = user.is_guest;
  user.is_guest = true;
  ASSERT_TRUE(Loaded());
  EXPECT_FALSE(center_.HasGuestZxgData());  // the guest is still current
  // The account's own list holds 000001 only.
  user.is_guest = false;
  web_service().ClearScripts();
  ScriptJson("IDR_URL_GET_ZXG_GROUP", Groups());
  ScriptJson("IDR_URL_GET_ALL_ZXG_LIST",
             "{\"status\":\"1\",\"data\":[{\"groupId\":1,\"list\":[{\"stockCode\":\"000001.XSHE\",\"groupId\":1}]}]}");
  center_.Load();
  const bool account_loaded = RunUntil([&] { return center_.Settled() && center_.IsInZxg(0, L"000001", 0); });
  const bool has_guest_data = center_.HasGuestZxgData();
  center_.MergeGuestZxgData();
  const bool merged = RunUntil([&] { return web_service().RequestsFor("IDR_URL_ADD_ZXG_TO_GROUP").size() == 1; });
  user.is_guest = was_guest;
  ASSERT_TRUE(account_loaded);
  EXPECT_TRUE(has_guest_data);
  ASSERT_TRUE(merged);
  EXPECT_NE(std::string::npos, Bodies("IDR_URL_ADD_ZXG_TO_GROUP")[0].find("&stockCode=600010.XSHG,600000.XSHG&groupId=1&"))
      << Bodies("IDR_URL_ADD_ZXG_TO_GROUP")[0];
  EXPECT_FALSE(center_.HasGuestZxgData());
  PumpUntilIdle();
  EXPECT_EQ(1u, web_service().RequestsFor("IDR_URL_ADD_ZXG_TO_GROUP").size());
}

}  // namespace
