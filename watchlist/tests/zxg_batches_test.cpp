// Batch changes of the watch-list against the local web service: the refusal codes, the
// request the service recorded, and the rows and signals once it answered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "watchlist/tests/zxg_service_fixture.h"

namespace {

using zxg_testing::ZxgServiceTest;

std::vector<ZxgStockItem> Shanghai(int first, int n) {
  std::vector<ZxgStockItem> items;
  for (int i = 0; i < n; ++i) items.push_back(ZxgStockItem{1, std::to_string(600000 + first + i)});
  return items;
}

std::string Keys(int first, int n) {
  // The service takes an addition's keys in reverse.
  std::string keys;
  for (int i = n - 1; i >= 0; --i) keys += std::to_string(600000 + first + i) + ".XSHG" + (i ? "," : "");
  return keys;
}

TEST_F(ZxgServiceTest, AdditionsAreRefusedBeforeAnythingChangesOrSentToTheNamedPlate) {
  const struct {
    const char* name;
    std::vector<ZxgStockItem> items;
    int plate;
    int current;  // the current plate, for plate -2
    int filler;   // stocks of the watch-list beyond the three loaded
    int code;
    std::string keys;   // the stocks of the recorded request; empty: none sent
    std::string group;  // its group
    std::vector<std::wstring> after;  // the plate's codes once the reply came
  } cases[] = {
      {"all present", Shanghai(0, 1), 0, 0, 0, 1, "", "", {L"600000", L"600010"}},
      {"one new of two", Shanghai(0, 2), 0, 0, 0, 0, "600001.XSHG", "1", {L"600000", L"600010", L"600001"}},
      {"ten at once", Shanghai(1, 10), 1, 0, 0, 0, Keys(1, 10), "7", {}},
      {"eleven at once", Shanghai(1, 11), 0, 0, 0, 6, "", "", {L"600000", L"600010"}},
      {"within the old limit of fifty", Shanghai(1, 19), 0, 0, 0, 6, "", "", {L"600000", L"600010"}},
      {"the current plate", Shanghai(5, 1), ZxgMgrCenter::kCurrentPlate, 2, 0, 0, "600005.XSHG", "9", {L"600005"}},
      {"up to the limit", Shanghai(1, 1), 2, 0, 996, 0, "600001.XSHG", "9", {L"600001"}},
      {"over the limit", Shanghai(1, 2), 2, 0, 996, 4, "", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    web_service().ClearScripts();
    center_.Clear();
    ASSERT_TRUE(Loaded(c.filler));
    center_.SetCurrentPlate(c.current);
    const int plate = c.plate == ZxgMgrCenter::kCurrentPlate ? c.current : c.plate;
    const std::vector<std::wstring> before = Codes(plate);
    const size_t sent = web_service().RequestsFor("IDR_URL_ADD_ZXG_TO_GROUP").size();
    EXPECT_EQ(c.code, center_.AddToZxgBatchEx(c.items, c.plate));
    if (c.keys.empty()) {
      PumpUntilIdle();
      EXPECT_EQ(sent, web_service().RequestsFor("IDR_URL_ADD_ZXG_TO_GROUP").size());
      EXPECT_EQ(before, Codes(plate));
      EXPECT_TRUE(stock_signals.empty());
      continue;
    }
    std::vector<std::wstring> after = c.after;
    if (after.empty()) {
      after = before;
      for (const ZxgStockItem& item : c.items) after.push_back(AnsiToWide(item.code));
    }
    // Nothing changes before the reply.
    EXPECT_EQ(before, Codes(plate));
    ASSERT_TRUE(RunUntil([&] { return Codes(plate) == after; })) << Codes(plate).size();
    const std::vector<std::string> bodies = Bodies("IDR_URL_ADD_ZXG_TO_GROUP");
    ASSERT_EQ(sent + 1, bodies.size());
    EXPECT_NE(std::string::npos, bodies.back().find("&stockCode=" + c.keys + "&groupId=" + c.group + "&"))
        << bodies.back();
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, plate}}), stock_signals);
  }
}

TEST_F(ZxgServiceTest, RemovalsOverFiftyAreRefusedWithNothingSentOrChanged) {
  ASSERT_TRUE(Loaded());
  std::vector<ZxgStockInfo> many;
  for (const ZxgStockItem& item : Shanghai(0, 19)) {
    ZxgStockInfo stock;
    stock.market = item.market;
    stock.code = AnsiToWide(item.code);
    many.push_back(stock);
  }
  while (many.size() <= ZxgMgrCenter::kBatchLimit) many.push_back(many.front());
  std::vector<ZxgStockItem> items(ZxgMgrCenter::kBatchLimit + 1, ZxgStockItem{1, "600000"});
  EXPECT_EQ(7, center_.DelFromZxgBatchEx(items));
  EXPECT_EQ(7, center_.DelFromPlateBatch(many, 0));
  PumpUntilIdle();
  EXPECT_TRUE(web_service().RequestsFor("IDR_URL_DELETE_ZXG").empty());
  EXPECT_TRUE(web_service().RequestsFor("IDR_URL_DELETE_ZXG_FROM_GROUP").empty());
  EXPECT_EQ((std::vector<std::wstring>{L"600000", L"600010"}), Codes(0));
  EXPECT_TRUE(stock_signals.empty());
  // Fifty go out.
  items.pop_back();
  EXPECT_EQ(0, center_.DelFromZxgBatchEx(items));
  ASSERT_TRUE(RunUntil([&] { return Codes(0) == std::vector<std::wstring>{L"600010"}; }));
  EXPECT_EQ(1u, web_service().RequestsFor("IDR_URL_DELETE_ZXG").size());
}

// A removal from one plate takes the rows away and signals at once; the service's refusal puts
// them back in their places, its acceptance keeps them away.
TEST_F(ZxgServiceTest, ARemovalFromAPlateLeavesAtOnceAndComesBackWhenRefused) {
  ASSERT_TRUE(Loaded());
  ZxgStockInfo stock;
  stock.market = 1;
  stock.code = L"600000";
  for (const char* status : {"400009", "1"}) {
    SCOPED_TRACE(status);
    ScriptStatus("IDR_URL_DELETE_ZXG_FROM_GROUP", status);
    stock_signals.clear();
    const size_t sent = Bodies("IDR_URL_DELETE_ZXG_FROM_GROUP").size();
    EXPECT_EQ(0, center_.DelFromPlateBatch({stock}, 0));
    EXPECT_EQ((std::vector<std::wstring>{L"600010"}), Codes(0));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 0}}), stock_signals);
    EXPECT_FALSE(center_.IsInZxg(1, L"600000", 0));
    ASSERT_TRUE(RunUntil([&] { return Bodies("IDR_URL_DELETE_ZXG_FROM_GROUP").size() == sent + 1; }));
    EXPECT_NE(std::string::npos, Bodies("IDR_URL_DELETE_ZXG_FROM_GROUP").back().find("&stocCode=600000.XSHG&groupId=1&"));
    if (std::string(status) == "1") {
      PumpUntilIdle();
      EXPECT_EQ((std::vector<std::wstring>{L"600010"}), Codes(0));
    } else {
      ASSERT_TRUE(RunUntil([&] { return Codes(0) == std::vector<std::wstring>{L"600000", L"600010"}; }));
      EXPECT_EQ(2u, stock_signals.size());
    }
  }
}

TEST_F(ZxgServiceTest, CopyMoveAndMoveToTopSendTheirRequestsAndChangeTheirPlates) {
  ASSERT_TRUE(Loaded());
  ZxgStockInfo ping, sh;
  ping.market = 0;
  ping.code = L"000001";
  sh.market = 1;
  sh.code = L"600000";
  // A copy is never refused and filters nothing: 600000 is in plate 0 already.
  EXPECT_EQ(0, center_.AddZxgToServerBatch({sh}, 0));
  ASSERT_TRUE(RunUntil([&] { return Bodies("IDR_URL_ADD_ZXG_TO_GROUP").size() == 1; }));
  EXPECT_NE(std::string::npos, Bodies("IDR_URL_ADD_ZXG_TO_GROUP")[0].find("&stockCode=600000.XSHG&groupId=1&"));
  // The move names both groups and moves the rows when the service answers.
  EXPECT_EQ(0, center_.MoveZXGToPlateBatch({ping}, 2, 1));
  ASSERT_TRUE(RunUntil([&] { return Codes(2) == std::vector<std::wstring>{L"000001"}; }));
  EXPECT_TRUE(Codes(1).empty());
  const auto moves = web_service().RequestsFor("IDR_URL_MOVE_ZXG_STOCK_BETWEEN_GROUPS");
  ASSERT_EQ(1u, moves.size());
  EXPECT_NE(std::string::npos, moves[0].target.find("000001.XSHE")) << moves[0].target;
  // To the top: at once, kind 1, and the plate's new order goes out.
  stock_signals.clear();
  EXPECT_TRUE(center_.MoveToTop(1, "600010", 0));
  EXPECT_EQ((std::vector<std::wstring>{L"600010", L"600000"}), Codes(0));
  EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 0}}), stock_signals);
  EXPECT_FALSE(center_.MoveToTop(0, "000001", 0));  // in plate 2 now
  ASSERT_TRUE(RunUntil([&] { return web_service().RequestsFor("IDR_URL_SORT_GROUP_ZXG").size() == 1; }));
  EXPECT_NE(std::string::npos, web_service().RequestsFor("IDR_URL_SORT_GROUP_ZXG")[0].body.find(
                                   "&stockCode=600010.XSHG,600000.XSHG&groupId=1&"));
}

}  // namespace
