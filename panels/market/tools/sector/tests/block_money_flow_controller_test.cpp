// The money-flow controller on the whole seeded market through the application road: the
// sector lists as the store's block files give them, the selection's tick push as the quote
// server recorded it, and what a recording page was told after full-market and tick pushes,
// hand-built answers and a reconnect to a second server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/datacenter_manager.h"
#include "data_center/datacenter_signal.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/store/stock_category.h"
#include "panels/market/tools/sector/block_money_flow_controller.h"
#include "panels/market/tools/sector/block_money_flow_rows.h"
#include "panels/market/tools/sector/tests/second_quote_server.h"
#include "testing/app_fixture/app_fixture.h"
#include "testing/data_files/data_file_writer.h"
#include "testing/market/market_model.h"
#include "testing/quote_server/group_frames.h"
#include "testing/quote_server/quote_wire.h"
#include "testing/web_server/market_files.h"

namespace {

namespace structs = data_center::structs;
namespace wire = qrvl_testing::quote;
namespace market = qrvl_testing::market;

// What the page was told.
struct RecordingPage : IBlockMoneyFlowHandle {
  void OnSwyjBlockData(const std::vector<BlockMoneyFlowItem>& items) override {
    ++swyj_calls;
    swyj = items;
  }
  void OnSwejBlockData(const std::vector<BlockMoneyFlowItem>& items) override {
    ++swej_calls;
    swej = items;
  }
  void OnBlockStockData(const std::vector<BlockMoneyFlowItem>& items, short flag) override {
    ++stock_calls;
    stocks = items;
    last_flag = flag;
  }
  void OnBigOrderData(std::map<short, std::vector<TickRecord>> groups) override {
    ++big_calls;
    big = std::move(groups);
  }
  void RequestBlockStockHisMFlow() override { ++history_requests; }
  int Calls() const { return swyj_calls + swej_calls + stock_calls + big_calls + history_requests; }

  int swyj_calls = 0, swej_calls = 0, stock_calls = 0, big_calls = 0, history_requests = 0;
  short last_flag = -7;
  std::vector<BlockMoneyFlowItem> swyj, swej, stocks;
  std::map<short, std::vector<TickRecord>> big;
};

int32_t SectorId(const std::string& code) { return 800000000 + std::stoi(code); }

std::vector<std::string> Codes(const std::vector<BlockMoneyFlowItem>& items) {
  std::vector<std::string> out;
  for (const auto& i : items) out.push_back(i.code);
  return out;
}

// The tick push subscribe frames of |security| from the |from|-th frame on.
size_t TickPushFrames(wire::QuoteServer& server, int32_t security, size_t from = 0) {
  const std::string head = std::to_string(security) + "=+136";
  size_t n = 0;
  const std::vector<wire::ClientMessage> frames = server.Frames();
  for (size_t i = from; i < frames.size(); ++i) n += frames[i].type == wire::kMsgSubscribe && frames[i].text == head;
  return n;
}

bool HoldsTickPush(wire::QuoteServer& server, int32_t security) {
  for (uint64_t c : server.Connections()) {
    const auto subs = server.Subscriptions(c);
    auto it = subs.find(security);
    if (it != subs.end() && it->second.count(136)) return true;
  }
  return false;
}

TickRecord Tick(int32_t serial, int32_t serial2, int16_t direction, double price = 10.5) {
  TickRecord t;
  t.shtMarket = 1;
  t.sCode = "600000";
  t.iSerial = serial;
  t.iSerial2 = serial2;
  t.shtFlag = direction;
  t.dPrice = price;
  return t;
}

structs::GetTickData_req TickRequest(int16_t market, const std::string& code, int16_t marker = -1) {
  structs::GetTickData_req r;
  r.market = market;
  r.code = code;
  r.shtFlag = marker;
  return r;
}

class BlockMoneyFlowControllerTest : public qrvl_testing::AppFixture {
 protected:
  static std::shared_ptr<const market::MarketModel> Model() {
    return market::MarketModel::Shared(market::MarketOptions{7, 20261217});
  }
  wire::QuoteServerOptions QuoteOptions() const override {
    wire::QuoteServerOptions options;
    options.market = Model();
    options.clock.start_seconds = 10 * 3600 + 30 * 60;
    options.clock.speed = 0;
    return options;
  }
  // The seeded market's files, with the Shanghai composite index put first into every
  // Shenwan sector: a member that is no A share.
  void LoadMarket() {
    auto files = qrvl_testing::web::MakeWholeMarketFiles(*Model());
    std::string xml = qrvl_testing::web::BlockFileXml(*Model());
    for (const market::Block& b : Model()->blocks()) {
      if (b.kind != market::BlockKind::kSwLevel1 && b.kind != market::BlockKind::kSwLevel2) continue;
      const size_t at = xml.find("\">", xml.find("BlockID=\"" + std::to_string(b.id) + "\""));
      xml.insert(at + 2, "<Security>" + std::to_string(kIndexMember) + "</Security>");
    }
    files["sector_SecuritySample.xml.gz"] = qrvl_testing::data_files::Gzip(xml);
    ImportDataFiles(files);
  }
  static constexpr int32_t kIndexMember = 100000001;
  // The stocks of a sector as the seeded market lists them, in member order: every one is an
  // A share, the index put in front of them is not.
  static std::vector<std::string> ASharesOf(const std::string& code) {
    const market::Block* block = Model()->FindBlock(SectorId(code));
    std::vector<std::string> out;
    if (!block) return out;
    for (int32_t id : block->members) out.push_back(Model()->FindSecurity(id)->CodeText());
    return out;
  }
  void AddSecondServer() { sector_test::StartAsReconnectTarget(second_); }
  void TearDown() override {
    made_.reset();
    AppFixture::TearDown();
  }
  // The controller under test with its recording page, made once the application is up.
  struct Made {
    MarketBlockMoneyFlowController controller;
    RecordingPage page;
  };
  Made& Controller() {
    made_ = std::make_unique<Made>();
    made_->controller.SetHandler(&made_->page);
    return *made_;
  }
  std::unique_ptr<Made> made_;
  wire::QuoteServer second_;
};

// The lists as the block files give them and the first load's selection with its tick push.
TEST_F(BlockMoneyFlowControllerTest, ListsComeFromTheBlockFilesAndTheFirstSectorIsSelected) {
  LoadMarket();
  ASSERT_TRUE(WaitForLinkUp());
  MarketBlockMoneyFlowController& controller = Controller().controller;
  const size_t before = quote_server().Frames().size();
  controller.LoadLists();

  data_center::BlockFileData& files = data_center::CPTDBEngine::GetInstance()->Blocks();
  std::vector<data_center::BlockInfo> one, two;
  files.GetBlks("SWYJHYBK", one);
  files.GetBlks("SWEJHYBK", two);
  ASSERT_GT(one.size(), 2u);
  ASSERT_GT(two.size(), 2u);
  // Level 1 by the GBK bytes of the names; sorting the wide names would give another order.
  const auto& l1 = controller.level_one();
  ASSERT_EQ(one.size(), l1.size());
  for (size_t i = 1; i < l1.size(); ++i) {
    const std::string& a = l1[i - 1].name;
    const std::string& b = l1[i].name;
    EXPECT_FALSE(std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    })) << i;
  }
  std::vector<std::wstring> wide, wide_sorted;
  for (const auto& item : l1) wide.push_back(AnsiToWide(item.name));
  wide_sorted = wide;
  std::sort(wide_sorted.begin(), wide_sorted.end());
  EXPECT_NE(wide, wide_sorted) << "the seeded names do not tell byte order from code-point order";
  for (const auto& item : l1) EXPECT_EQ(8, item.market);
  // Level 2 as the file gives it, which is not the names' order.
  std::vector<std::string> file_order;
  for (const auto& b : two) file_order.push_back(b.code);
  EXPECT_EQ(file_order, Codes(controller.level_two()));

  // The first sector by name is selected, its A shares listed and its tick push registered.
  const std::string first = l1.front().code;
  EXPECT_EQ(first, controller.selected());
  EXPECT_EQ(ASharesOf(first), Codes(controller.stocks()));
  EXPECT_FALSE(controller.stocks().empty());
  ASSERT_TRUE(RunUntil([&] { return TickPushFrames(quote_server(), SectorId(first), before) == 1; }));
  EXPECT_TRUE(controller.tick_push_active());
  EXPECT_TRUE(HoldsTickPush(quote_server(), SectorId(first)));
  // Before the page subscribes nothing asks for the full market.
  EXPECT_EQ(0u, wire::GroupFrames(quote_server(), wire::kFullMarketGroupFrames[2], '+', before));

  // The index stands among the sector's members in the store, and is not listed.
  std::vector<data_center::StkNameInfo> members;
  data_center::CPTDBEngine::GetInstance()->GetBlockStockInfos(first, members);
  EXPECT_EQ(controller.stocks().size() + 1, members.size());
  const std::string second = controller.level_two().front().code;
  controller.SelectBlock(second);
  EXPECT_EQ(ASharesOf(second), Codes(controller.stocks()));
}

// Without level-1 sectors nothing is selected, and a later reload of the files selects none.
TEST_F(BlockMoneyFlowControllerTest, WithoutLevelOneSectorsNothingIsSelectedAlsoAfterAReload) {
  ASSERT_TRUE(WaitForLinkUp());
  MarketBlockMoneyFlowController& controller = Controller().controller;
  RecordingPage& page = made_->page;
  const size_t before = quote_server().Frames().size();
  controller.LoadLists();
  EXPECT_TRUE(controller.level_one().empty());
  EXPECT_EQ(MarketBlockMoneyFlowController::kAllCode, controller.selected());
  EXPECT_TRUE(controller.stocks().empty());

  LoadMarket();  // the reload rebuilds both lists
  ASSERT_FALSE(controller.level_one().empty());
  EXPECT_FALSE(controller.level_two().empty());
  EXPECT_EQ(MarketBlockMoneyFlowController::kAllCode, controller.selected());
  controller.Subscribe();
  // The "all" selection asks for the market-wide feed.
  ASSERT_TRUE(RunUntil([&] { return TickPushFrames(quote_server(), 900888001, before) == 1; }));
  EXPECT_EQ(0, page.history_requests);
  controller.Unsubscribe();
}

// Pushes and answers that must change nothing, and the tick map's rules, one table.
TEST_F(BlockMoneyFlowControllerTest, AnswersThatMustChangeNothingAndTheTickMapRules) {
  LoadMarket();
  ASSERT_TRUE(WaitForLinkUp());
  MarketBlockMoneyFlowController& controller = Controller().controller;
  RecordingPage& page = made_->page;
  controller.LoadLists();
  const std::string sel = controller.selected();
  const std::string other = controller.level_one().back().code;
  ASSERT_NE(sel, other);
  ASSERT_TRUE(WaitForServerToCatchUp());

  structs::ResultMsg ok;
  structs::RegType2StockSimple_req market3;
  market3.market = 3;
  structs::RegType2StockSimple_req blocks;
  blocks.market = 8;
  structs::RegType2StockSimple_req shanghai;
  shanghai.market = 1;
  structs::GetTickData_ans two_ticks;
  two_ticks.vTicks = {Tick(1, 2, 1, 10.0), Tick(1, 2, 1, 11.0), Tick(0, 5, 0), Tick(-1, 3, -1)};

  struct Case {
    const char* what;
    std::function<void()> act;
    int calls;  // what the page hears
  };
  const Case cases[] = {
      {"a market-3 answer", [&] { controller.OnType2StockSimpleHQInfoCallback({}, market3, ok); }, 0},
      {"a block answer in history mode",
       [&] {
         controller.SetRealTime(false);
         controller.OnType2StockSimpleHQInfoCallback({}, blocks, ok);
         controller.OnType2StockSimpleHQInfoCallback({}, shanghai, ok);
         controller.SetRealTime(true);
       },
       0},
      {"the selected sector again", [&] { controller.SelectBlock(sel); }, 0},
      {"ticks of another sector", [&] { controller.OnTickData(two_ticks, TickRequest(8, other), ok); }, 0},
      {"ticks of the market-wide feed", [&] { controller.OnTickData(two_ticks, TickRequest(9, "888001"), ok); }, 0},
      {"a block answer in real time", [&] { controller.OnType2StockSimpleHQInfoCallback({}, blocks, ok); }, 1},
      {"a Shanghai answer in real time", [&] { controller.OnType2StockSimpleHQInfoCallback({}, shanghai, ok); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t frames = CaughtUpFrames();
    const int calls = page.Calls();
    c.act();
    EXPECT_EQ(calls + c.calls, page.Calls());
    EXPECT_EQ(frames, CaughtUpFrames());
    EXPECT_TRUE(controller.ticks().empty());
  }
  EXPECT_EQ(0, page.last_flag);

  // Two records with one key keep the later; a direction of 0 is stored in no group; the keys
  // compare as signed 64-bit numbers, so a negative high half comes first.
  controller.OnTickData(two_ticks, TickRequest(8, sel), ok);
  ASSERT_EQ(3u, controller.ticks().size());
  EXPECT_EQ(11.0, controller.ticks().at((int64_t{1} << 32) | 2).dPrice);
  ASSERT_EQ(2u, page.big.size());
  ASSERT_EQ(1u, page.big[1].size());
  EXPECT_EQ(11.0, page.big[1][0].dPrice);
  ASSERT_EQ(1u, page.big[-1].size());
  EXPECT_EQ(controller.ticks().begin()->first, TickEventKey(page.big[-1][0]));
  EXPECT_LT(controller.ticks().begin()->first, 0);

  // A failed answer or an answer that was not pushed stores nothing but still regroups.
  const int big_calls = page.big_calls;
  structs::GetTickData_ans late;
  late.vTicks = {Tick(7, 7, 1)};
  structs::ResultMsg failed;
  failed.code = -10;
  controller.OnTickData(late, TickRequest(8, sel), failed);
  controller.OnTickData(late, TickRequest(8, sel, 0), ok);
  EXPECT_EQ(3u, controller.ticks().size());
  EXPECT_EQ(big_calls + 2, page.big_calls);

  // Another sector: the old push goes, the ticks are forgotten, the new push and stocks come.
  const size_t before = quote_server().Frames().size();
  const int stock_calls = page.stock_calls;
  controller.SelectBlock(other);
  EXPECT_TRUE(controller.ticks().empty());
  EXPECT_EQ(stock_calls + 1, page.stock_calls);
  EXPECT_EQ(ASharesOf(other), Codes(page.stocks));
  EXPECT_TRUE(page.big.empty());
  ASSERT_TRUE(RunUntil([&] { return TickPushFrames(quote_server(), SectorId(other), before) == 1; }));
  ASSERT_TRUE(WaitForServerToCatchUp());
  EXPECT_FALSE(HoldsTickPush(quote_server(), SectorId(sel)));

  // In history mode a new selection asks the page for the stocks and refreshes nothing.
  controller.SetRealTime(false);
  const int calls = page.Calls();
  controller.SelectBlock(sel);
  EXPECT_EQ(calls + 1, page.Calls());
  EXPECT_EQ(1, page.history_requests);
}

// The store's money flow reaches the page after a full-market push, the level chosen deciding
// which sector list a block push refreshes.
TEST_F(BlockMoneyFlowControllerTest, PushedFiguresAndTradesReachThePage) {
  LoadMarket();
  ASSERT_TRUE(WaitForLinkUp());
  MarketBlockMoneyFlowController& controller = Controller().controller;
  RecordingPage& page = made_->page;
  controller.LoadLists();
  controller.Subscribe();
  controller.Subscribe();
  ASSERT_TRUE(RunUntil([&] { return wire::EveryGroupFrame(quote_server(), '+', 1); }));
  quote_server().Tick();
  ASSERT_TRUE(RunUntil([&] { return page.swyj_calls > 0 && page.stock_calls > 0; }));
  auto* store = data_center::CPTDBEngine::GetInstance();
  // Each market's push refreshes the whole list; once both are in, the page holds the store's.
  const auto same = [&](const std::vector<BlockMoneyFlowItem>& items, bool stocks) {
    for (const auto& item : items) {
      structs::HStockHq hq;
      if (!store->GetCurrStockData(item.market, item.code, hq)) return false;
      if (structs::MainNetInflow(hq.mfFlow) != structs::MainNetInflow(item.periods[0])) return false;
      for (int i = 1; i < kMoneyFlowRecords; ++i)
        if (structs::MainNetInflow(hq.mfPeriods[i - 1]) != structs::MainNetInflow(item.periods[i])) return false;
      if (stocks && hq.dCirculateValue != item.circulatingValue) return false;
    }
    return !items.empty();
  };
  ASSERT_TRUE(RunUntil([&] { return same(page.swyj, false) && same(page.stocks, true); }));
  for (const auto& item : page.swyj) EXPECT_NE(structs::kInvalidDouble, structs::MainNetInflow(item.periods[0])) << item.code;
  // A sector's flow is its members' added up by the simulator: not all of them net to nothing.
  EXPECT_TRUE(std::any_of(page.swyj.begin(), page.swyj.end(),
                          [](const BlockMoneyFlowItem& i) { return structs::MainNetInflow(i.periods[0]) != 0; }));
  for (const auto& item : page.stocks) EXPECT_NE(structs::kInvalidDouble, item.circulatingValue) << item.code;
  // The period files give every sector and stock all five history records, so every period
  // shows figures; a sector's records are its members' added up.
  for (int period : money_flow::kPeriods) {
    SCOPED_TRACE(period);
    for (const auto& item : page.swyj) EXPECT_TRUE(money_flow::HasValue(money_flow::PeriodValue(item, period))) << item.code;
    // A stock listed too recently for the period has no value for it.
    for (const auto& item : page.stocks) {
      const int32_t id = (item.market == 1 ? 100000000 : 200000000) + std::stoi(item.code);
      const size_t history = Model()->RecentDays(id, 19).size();
      const size_t needed = period == 1 ? 0 : period - 1;
      EXPECT_EQ(history >= needed, money_flow::HasValue(money_flow::PeriodValue(item, period))) << item.code;
    }
  }
  const BlockMoneyFlowItem& sector = page.swyj.front();
  const market::Block* block = Model()->FindBlock(SectorId(sector.code));
  ASSERT_NE(nullptr, block);
  for (int record = 1; record < kMoneyFlowRecords; ++record) {
    double members = 0;
    for (int32_t id : block->members) {
      const market::Security* s = Model()->FindSecurity(id);
      structs::HStockHq hq;
      ASSERT_TRUE(store->GetCurrStockData(static_cast<int16_t>(s->market), s->CodeText(), hq)) << id;
      // A member listed too recently for the period adds nothing.
      const double v = structs::MainNetInflow(hq.mfPeriods[record - 1]);
      if (v != structs::kInvalidDouble) members += v;
    }
    EXPECT_NEAR(members, structs::MainNetInflow(sector.periods[record]), 1e-6 * std::fabs(members) + 1) << record;
  }
  EXPECT_EQ(0, page.swej_calls);
  // Level 2 chosen: the next block push refreshes level 2 instead.
  controller.SetSwLevel(false, true);
  ASSERT_EQ(1, page.swej_calls);
  // The tick's last pushes may reach the store after the page read it (a slow build is far
  // behind the server): choosing level 2 again reads it again.
  EXPECT_TRUE(RunUntil([&] {
    if (same(page.swej, false)) return true;
    controller.SetSwLevel(true, false);
    controller.SetSwLevel(false, true);
    return false;
  }));
  const int swyj_calls = page.swyj_calls;
  const int swej_calls = page.swej_calls;
  quote_server().Tick();
  ASSERT_TRUE(RunUntil([&] { return page.swej_calls > swej_calls; }));
  EXPECT_EQ(swyj_calls, page.swyj_calls);
  controller.Unsubscribe();
  controller.Unsubscribe();
  ASSERT_TRUE(RunUntil([&] { return wire::EveryGroupFrame(quote_server(), '-', 1); }));
  ASSERT_TRUE(WaitForServerToCatchUp());
  EXPECT_FALSE(HoldsTickPush(quote_server(), SectorId(controller.selected())));
  EXPECT_TRUE(controller.ticks().empty());
}

// On a second server after a reconnect: one subscription per group and the selected sector's
// tick push; the rows and the big orders update again.
TEST_F(BlockMoneyFlowControllerTest, AfterAReconnectTheFiguresAndTheBigOrdersFlowAgain) {
  LoadMarket();
  AddSecondServer();
  ASSERT_TRUE(WaitForLinkUp());
  MarketBlockMoneyFlowController& controller = Controller().controller;
  RecordingPage& page = made_->page;
  controller.LoadLists();
  controller.Subscribe();
  const int32_t sector = SectorId(controller.selected());
  ASSERT_TRUE(RunUntil([&] { return wire::EveryGroupFrame(quote_server(), '+', 1); }));
  ASSERT_TRUE(RunUntil([&] { return TickPushFrames(quote_server(), sector) == 1; }));

  quote_server().Stop();
  ASSERT_TRUE(WaitForLinkUp(2));
  ASSERT_TRUE(RunUntil([&] { return wire::EveryGroupFrame(second_, '+', 1); }));
  ASSERT_TRUE(RunUntil([&] { return TickPushFrames(second_, sector) == 1; }));
  ASSERT_TRUE(WaitForServerToCatchUp(second_));
  EXPECT_TRUE(wire::EveryGroupFrame(second_, '+', 1));
  EXPECT_EQ(1u, TickPushFrames(second_, sector));
  EXPECT_TRUE(HoldsTickPush(second_, sector));

  page = RecordingPage{};
  // A hand-built trade push of the sector: one big buy and one big sell.
  wire::Trade buy, sell;
  buy.security = sell.security = 100600000;
  buy.time = sell.time = 103000000;
  buy.serial = 1;
  sell.serial = 2;
  buy.price = sell.price = 105000;
  buy.volume = sell.volume = 500000;
  buy.direction = 1;
  sell.direction = -1;
  ASSERT_EQ(1u, second_.PushQuote(136, sector, wire::TradeMultiPush(sector, {buy, sell})));
  second_.Tick();
  ASSERT_TRUE(RunUntil([&] { return page.swyj_calls > 0 && page.stock_calls > 0 && page.big.count(-1); }));
  ASSERT_EQ(1u, page.big[-1].size());
  EXPECT_EQ("600000", page.big[-1][0].sCode);
  EXPECT_GE(page.big[1].size(), 1u);
  controller.Unsubscribe();
}

}  // namespace

namespace {

// The big-order groups kept across pushes are the ones a walk of the stored ticks gives, whatever
// order the pushes bring their keys in.
TEST(BlockMoneyFlowBigOrders, GroupsKeptAcrossPushesMatchAWalkOfTheTicks) {
  MarketBlockMoneyFlowController controller;
  RecordingPage page;
  controller.SetHandler(&page);
  const structs::GetTickData_req request = TickRequest(8, MarketBlockMoneyFlowController::kAllCode);
  const auto walk = [&] {
    std::map<short, std::vector<int64_t>> out;
    for (const auto& [key, tick] : controller.ticks())
      if (tick.shtFlag == 1 || tick.shtFlag == -1) out[tick.shtFlag].push_back(key);
    return out;
  };
  const auto shown = [&] {
    std::map<short, std::vector<int64_t>> out;
    for (const auto& [direction, ticks] : page.big)
      for (const auto& t : ticks) out[direction].push_back(TickEventKey(t));
    return out;
  };
  const struct {
    const char* what;
    std::vector<TickRecord> push;
  } pushes[] = {
      {"in key order", {Tick(0, 1, 1), Tick(0, 2, -1), Tick(0, 3, 0), Tick(0, 4, 1)}},
      {"newer keys", {Tick(1, 0, -1), Tick(1, 1, 1)}},
      {"an older key", {Tick(0, 0, 1)}},
      {"newer again", {Tick(2, 0, 1)}},
      {"a key again, now a sell", {Tick(0, 4, -1)}},
      {"a key again, now neutral", {Tick(1, 1, 0)}},
      {"newer after the rebuild", {Tick(3, 0, -1)}},
  };
  for (const auto& p : pushes) {
    SCOPED_TRACE(p.what);
    structs::GetTickData_ans ans;
    ans.vTicks = p.push;
    controller.OnTickData(ans, request, structs::ResultMsg());
    EXPECT_EQ(walk(), shown());
  }
  EXPECT_EQ(3u, page.big[1].size());
  EXPECT_EQ(4u, page.big[-1].size());
}

}  // namespace
