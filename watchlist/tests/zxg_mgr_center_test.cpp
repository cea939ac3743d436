// The watch-list manager against the fake web service: what it holds after loading, that a
// change reaches the local copy only with the service's reply, and the batch limits.
#include "watchlist/zxg_mgr_center.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_center/store/ptdb_engine.h"
#include "testing/app_fixture/app_fixture.h"
#include "webapi/web_signal_hubs.h"

namespace {

class ZxgMgrCenterTest : public qrvl_testing::AppFixture, public sigslot::has_slots<> {
 public:
  void OnListDelivered(int, data_web_signal::ZxgListRsp&) { ++lists_delivered; }

 protected:
  void SetUp() override {
    AppFixture::SetUp();
    data_center::structs::MarketCodeInfo sh, sz, sz2;
    sh.sCode = "600000";
    sh.shtType = 2;
    sz.sCode = "000001";
    sz.shtType = 7;
    sz2.sCode = "000002";
    sz2.shtType = 7;
    data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(1, 1, "", {sh});
    data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(0, 1, "", {sz, sz2});
    center_.SetWebClient(&web_client());
    GetZxgStockChangedSignal().connect(this, &ZxgMgrCenterTest::OnChanged);
  }
  void TearDown() override {
    GetZxgStockChangedSignal().disconnect(this);
    AppFixture::TearDown();
  }
  void OnChanged(int kind, int, int) { changes.push_back(kind); }
  size_t ListRequests() { return web_service().RequestsFor("IDR_URL_GET_ALL_ZXG_LIST").size(); }
  bool LoadedCenter() {
    center_.Load();
    return RunUntil([&] { return center_.IsInZxg(1, L"600000", 0) && center_.GetPlateList().size() == 2; });
  }
  void ScriptGroups() {
    qrvl_testing::HttpReply groups;
    groups.headers = {{"Content-Type", "application/json"}};
    groups.body =
        "{\"status\":\"1\",\"data\":[{\"groupName\":\"A\",\"id\":1,\"defaultGroup\":1,\"sortNum\":0},"
        "{\"groupName\":\"B\",\"id\":7,\"defaultGroup\":0,\"sortNum\":1}]}";
    ASSERT_TRUE(web_service().Script("IDR_URL_GET_ZXG_GROUP", groups));
    qrvl_testing::HttpReply list;
    list.headers = groups.headers;
    list.body =
        "{\"status\":\"1\",\"data\":[{\"groupId\":1,\"list\":[{\"stockCode\":\"600000.XSHG\",\"groupId\":1}]},"
        "{\"groupId\":7,\"list\":[{\"stockCode\":\"000001.XSHE\",\"groupId\":7},"
        "{\"stockCode\":\"300999.XSHE\",\"groupId\":7}]}]}";
    ASSERT_TRUE(web_service().Script("IDR_URL_GET_ALL_ZXG_LIST", list));
  }

  ZxgMgrCenter center_;
  std::vector<int> changes;
  int lists_delivered = 0;
};

TEST_F(ZxgMgrCenterTest, LoadsPlatesAndAnswersMembershipByPlate) {
  ScriptGroups();
  ASSERT_TRUE(LoadedCenter());
  const std::vector<ZxgPlateInfo> plates = center_.GetPlateList();
  EXPECT_EQ(0, plates[0].plate_id);
  EXPECT_EQ(L"A", plates[0].name);
  EXPECT_EQ(L"B", plates[1].name);
  ASSERT_TRUE(RunUntil([&] { return center_.IsInZxg(0, L"000001", 1); }));
  const struct {
    short market;
    const wchar_t* code;
    int plate;
    bool held;
  } cases[] = {
      {1, L"600000", 0, true},   {1, L"600000", -1, true}, {1, L"600000", 1, false},
      {0, L"000001", -1, true},  {0, L"000001", 0, false}, {1, L"000001", -1, false},  // other market
      {0, L"300999", -1, false},  // not in the code table
      {0, L"000002", -1, false},  {1, L"600000", 15, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.held, center_.IsInZxg(c.market, c.code, c.plate)) << c.market << " " << c.plate;
  }
  EXPECT_FALSE(changes.empty());
  EXPECT_EQ(0, changes.back());
}

TEST_F(ZxgMgrCenterTest, AChangeReachesTheLocalListWithTheServiceReply) {
  // The load is over only when the list asked for after the groups has come too: a list still
  // on its way would be served the changed list below, with no change sent at all.
  ASSERT_TRUE(RunUntil([&] {
    center_.Load();
    return RunUntil([&] { return center_.IsInZxg(1, L"600000", -1) && center_.Settled(); }, 3000);
  }));
  const size_t lists_before = ListRequests();
  const size_t changes_before = changes.size();
  // The service will list 000002 from now on; the add itself changes nothing locally.
  qrvl_testing::HttpReply list;
  list.headers = {{"Content-Type", "application/json"}};
  list.body = "{\"status\":\"1\",\"data\":[{\"groupId\":1,\"list\":[{\"stockCode\":\"600000.XSHG\",\"groupId\":1},"
              "{\"stockCode\":\"000002.XSHE\",\"groupId\":1}]}]}";
  ASSERT_TRUE(web_service().Script("IDR_URL_GET_ALL_ZXG_LIST", list));
  EXPECT_EQ(0, center_.AddToZxg(0, L"000002", 0));
  EXPECT_FALSE(center_.IsInZxg(0, L"000002", -1));
  // The reply puts it in the plate; the list asked for after it has come too once settled.
  ASSERT_TRUE(RunUntil([&] { return center_.IsInZxg(0, L"000002", 0) && center_.Settled(); }));
  EXPECT_EQ(1u, web_service().RequestsFor("IDR_URL_ADD_ZXG_TO_GROUP").size());
  EXPECT_GT(ListRequests(), lists_before);
  EXPECT_GT(changes.size(), changes_before);
  EXPECT_FALSE(center_.IsInZxg(0, L"000001", -1));  // gone from the new list

  EXPECT_EQ(0, center_.DelFromZxg(0, L"000002", 0));
  ASSERT_TRUE(RunUntil([&] { return web_service().RequestsFor("IDR_URL_DELETE_ZXG").size() == 1; }));
}

// Shut-down: a list asked for before the stop arrives after it and changes nothing, and a key
// pressed while the windows go sends nothing.
TEST_F(ZxgMgrCenterTest, AStoppedCenterTakesNoReplyAndSendsNothing) {
  ScriptGroups();
  data_web_signal::GetZxgSignalHub()->m_sigGetZxgList.connect(static_cast<ZxgMgrCenterTest*>(this), &ZxgMgrCenterTest::OnListDelivered);
  center_.Load();
  center_.Stop();
  ASSERT_TRUE(RunUntil([&] { return lists_delivered == 1; }));
  EXPECT_TRUE(center_.GetPlateList().empty());
  EXPECT_FALSE(center_.IsInZxg(1, L"600000", -1));
  EXPECT_EQ(0, center_.AddToZxg(0, L"000002", 0));
  center_.Load();
  PumpUntilIdle();
  EXPECT_TRUE(web_service().RequestsFor("IDR_URL_ADD_ZXG_TO_GROUP").empty());
  EXPECT_EQ(1u, ListRequests());
  // Back to work after a clear (the next session).
  center_.Clear();
  ASSERT_TRUE(LoadedCenter());
  data_web_signal::GetZxgSignalHub()->m_sigGetZxgList.disconnect(this);
}

// One addition carries at most the ten the grids' message names; one removal fifty.
TEST_F(ZxgMgrCenterTest, BatchesAboveTheLimitAreRefusedWithoutARequest) {
  std::vector<ZxgStockItem> many(ZxgMgrCenter::kBatchLimit + 1, ZxgStockItem{0, "000001"});
  EXPECT_EQ(6, center_.AddToZxgBatchEx(many, 0));
  EXPECT_EQ(7, center_.DelFromZxgBatchEx(many));
  many.pop_back();
  EXPECT_EQ(6, center_.AddToZxgBatchEx(many, 0));
  many.resize(IGridWatchList::kAddLimitOneTime);
  EXPECT_EQ(0, center_.AddToZxgBatchEx(many, 0));
  ASSERT_TRUE(RunUntil([&] { return web_service().RequestsFor("IDR_URL_ADD_ZXG_TO_GROUP").size() == 1; }));
  PumpUntilIdle();
  EXPECT_TRUE(web_service().RequestsFor("IDR_URL_DELETE_ZXG").empty());
}

TEST_F(ZxgMgrCenterTest, PlatesComeInKeyOrderWithNamesCountsAndListsInThePlatesOrder) {
  std::vector<int> plate_changes;
  struct Listener : sigslot::has_slots<> {
    std::vector<int>* kinds;
    void On(int kind, int, int) { kinds->push_back(kind); }
  } listener;
  listener.kinds = &plate_changes;
  GetZxgPlateChangedSignal().connect(&listener, &Listener::On);
  auto stock = [](int16_t market, const wchar_t* code) {
    ZxgStockInfo info;
    info.market = market;
    info.code = code;
    return info;
  };
  center_.SetLocalCopy({{2, L"C", L"b", 0, 1}, {0, L"默认", L"", 0, 0}, {1, L"B", L"a", 0, 1}},
                       {{0, {stock(0, L"000002"), stock(1, L"600000"), stock(0, L"300999")}},
                        {1, {stock(0, L"000001")}}});
  GetZxgPlateChangedSignal().disconnect(&listener);
  EXPECT_EQ(std::vector<int>{3}, plate_changes);
  const std::vector<ZxgPlateRecord> plates = center_.GetPlateRecords();
  ASSERT_EQ(3u, plates.size());
  EXPECT_EQ(0, plates[0].plate_id);
  EXPECT_EQ(1, plates[1].plate_id);
  EXPECT_EQ(2, plates[2].plate_id);
  EXPECT_EQ(2, plates[0].count);  // 300999 is not in the code table
  EXPECT_EQ(L"B", center_.GetPlateName(1));
  EXPECT_EQ(L"", center_.GetPlateName(9));
  EXPECT_EQ(0, center_.GetZxgCount(2));
  std::vector<ZxgStockInfo> list;
  EXPECT_EQ(2, GetZxgPlate(0)->GetZxgList(list));
  ASSERT_EQ(2u, list.size());
  EXPECT_EQ(L"000002", list[0].code);  // the plate's order, not the code's
  EXPECT_EQ(L"600000", list[1].code);
  EXPECT_TRUE(center_.IsInZxg(0, L"000001", 1));
  // Each plate whose list changed is named on the stock-change signal.
  EXPECT_EQ(2u, changes.size());
}

}  // namespace
