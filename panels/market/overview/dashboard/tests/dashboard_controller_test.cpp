// The dashboard's controller against the local quote server: the ranking turn shared by two
// dashboards (the composite's quotes emitted on the hub at a chosen minute, the frames the
// server recorded counted), a repeated stock that asks for nothing, and the tick map's merge.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/datacenter_signal.h"
#include "data_center/hq_request.h"
#include "data_center/security_id.h"
#include "panels/market/overview/dashboard/dashboard_controller.h"
#include "panels/market/overview/dashboard/dashboard_requests.h"
#include "testing/page_fixture/page_fixture.h"
#include "testing/quote_server/quote_wire.h"
#include "win32/clock.h"

namespace dashboard_test {
namespace {

namespace structs = data_center::structs;

// Records what a dashboard is handed.
class RecordingDashboard : public dashboard::IZxgPanelHanlder, public dashboard::IHqZhkpHanlder {
 public:
  void OnStockQuote(const structs::HStockHq& quote) override { quotes.push_back(quote.sCode); }
  void OnTickList(std::vector<structs::TickItem> ticks, bool) override { tick_lists.push_back(std::move(ticks)); }
  void OnUpDownStatQuote(const structs::HStockHq&) override { ++stats; }
  void OnUpDownDistQuote(const structs::HStockHq&) override { ++dists; }
  void OnHotBlockRank(const structs::GetZhRank_ans&) override { ++hot; }
  void OnShAgRank(const structs::GetZhRank_ans&) override { ++sh; }
  void OnSzAgRank(const structs::GetZhRank_ans&) override { ++sz; }

  std::vector<std::string> quotes;
  std::vector<std::vector<structs::TickItem>> tick_lists;
  int stats = 0, dists = 0, hot = 0, sh = 0, sz = 0;
};

class DashboardControllerTest : public qrvl_testing::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    dashboard::ResetRankingTurnForTesting();
    ASSERT_TRUE(WaitForLinkUp());
  }
  void TearDown() override {
    platform::clock::SetWallTimeOffsetMs(0);
    dashboard::ResetRankingTurnForTesting();
    PageFixture::TearDown();
  }
  // A controller running on 600000, its stock registered.
  void Run(MarketZonghekanpanController& c, RecordingDashboard& d) {
    c.SetHandlers(&d, &d);
    c.SetStock(1, L"600000", L"浦发银行");
    c.Start(false);
    ASSERT_TRUE(RunUntil([&] { return c.stock_registered() && c.breadth_registered(); }));
  }
  // The composite's quote at |minute| after midnight, as a push brings it.
  static void PushComposite(int minute) {
    structs::HStockHq quote;
    quote.shtMarket = 1;
    quote.sCode = "000001";
    quote.depth.iMinute = minute;
    structs::RegStockHq_ans answer;
    answer.push_back(quote);
    data_center::GetStockHqSignal()(answer, structs::RegStockHq_req(), structs::ResultMsg());
  }
  size_t RankFrames() {
    size_t n = 0;
    for (const auto& f : quote_server().Frames()) n += f.type == qrvl_testing::quote::kMsgCommand && f.command == 71;
    return n;
  }
};

TEST_F(DashboardControllerTest, RankingsWaitFor0925AndTwoDashboardsShareOneSetEveryThreeSeconds) {
  MarketZonghekanpanController a, b;
  RecordingDashboard da, db;
  Run(a, da);
  Run(b, db);
  for (int i = 0; i < 10; ++i) PushComposite(9 * 60 + 20);
  CaughtUpFrames();
  EXPECT_EQ(0u, RankFrames()) << "asked before 09:25";

  const int64_t start = platform::clock::WallTimeMs();
  for (int i = 0; i < 10; ++i) PushComposite(9 * 60 + 25);
  const int64_t spent = platform::clock::WallTimeMs() - start;
  CaughtUpFrames();
  // One set of three for both; a machine so slow that the pushes took 3 s may send one more.
  const size_t sets = RankFrames() / 3;
  EXPECT_EQ(0u, RankFrames() % 3);
  if (spent < 2000) {
    EXPECT_EQ(1u, sets);
  } else {
    EXPECT_LE(sets, 1u + static_cast<size_t>(spent / 3000));
  }
  // Both dashboards fill their lists from the one set.
  ASSERT_TRUE(RunUntil([&] { return da.hot > 0 && da.sh > 0 && da.sz > 0 && db.hot > 0 && db.sh > 0 && db.sz > 0; }));

  // Three seconds on, the next composite quote asks again, once.
  const size_t before = RankFrames();
  platform::clock::SetWallTimeOffsetMs(3000);
  PushComposite(9 * 60 + 26);
  PushComposite(9 * 60 + 26);
  CaughtUpFrames();
  EXPECT_EQ(before + 3, RankFrames());

  // A stopped dashboard holds no stock and asks for no rankings; the other still does.
  a.Stop();
  b.Stop();
  platform::clock::SetWallTimeOffsetMs(6000);
  PushComposite(9 * 60 + 27);
  CaughtUpFrames();
  EXPECT_EQ(before + 3, RankFrames()) << "a stopped dashboard asked";
}

TEST_F(DashboardControllerTest, TheSameStockAgainAsksForNothingAndKeepsTheTicks) {
  MarketZonghekanpanController c;
  RecordingDashboard d;
  Run(c, d);
  // Serials far past the server's own, which it may push meanwhile.
  const auto push_tick = [](int serial) {
    structs::GetTickData_ans ticks;
    structs::TickItem t;
    t.shtMarket = 1;
    t.sCode = "600000";
    t.iSerial = serial;
    ticks.vTicks.push_back(t);
    structs::GetTickData_req push;
    push.market = 1;
    push.code = "600000";
    push.shtFlag = -1;
    data_center::GetTickDataSignal()(ticks, push, structs::ResultMsg());
  };
  const auto holds = [&](int serial) {
    for (const auto& t : d.tick_lists.back()) {
      if (t.iSerial == serial) return true;
    }
    return false;
  };
  const int mine = 1 << 30;
  push_tick(mine);
  const size_t frames = CaughtUpFrames();
  c.SetStock(1, L"600000", L"浦发银行");
  c.Start(false);
  c.Start(true);
  EXPECT_EQ(frames, CaughtUpFrames()) << "the same stock or a second start asked again";
  push_tick(mine + 1);
  EXPECT_TRUE(holds(mine)) << "the same stock dropped its ticks";
  // Another stock: the old one's ticks go, its own come.
  c.SetStock(1, L"600001", L"");
  ASSERT_TRUE(RunUntil([&] { return c.stock_registered(); }));
  structs::GetTickData_ans other;
  structs::TickItem t;
  t.shtMarket = 1;
  t.sCode = "600001";
  t.iSerial = mine + 2;
  other.vTicks.push_back(t);
  structs::GetTickData_req push;
  push.market = 1;
  push.code = "600001";
  push.shtFlag = -1;
  data_center::GetTickDataSignal()(other, push, structs::ResultMsg());
  EXPECT_FALSE(holds(mine));
  EXPECT_TRUE(holds(mine + 2));
}

// The stock's registration asks what a registration with its category's kind fields asks: the
// full quote of an A share, the index set of an index.
TEST_F(DashboardControllerTest, TheStockIsRegisteredWithItsCategorysKindFields) {
  const struct {
    int16_t market;
    const char* code;
    int32_t quote_kind;
    int32_t request_kind;
  } cases[] = {{1, "600000", 15, 0}, {1, "000001", 0, 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string id = std::to_string(data_center::ToSecurityID(c.code, c.market)) + "=";
    const auto last_frame = [&] {
      std::string text;
      for (const auto& f : quote_server().Frames()) {
        if (f.type == qrvl_testing::quote::kMsgSubscribe && f.text.rfind(id, 0) == 0 &&
            f.text.find('+') != std::string::npos) {
          text = f.text;
        }
      }
      return text;
    };
    {
      MarketZonghekanpanController controller;
      RecordingDashboard d;
      controller.SetHandlers(&d, &d);
      controller.SetStock(c.market, AnsiToWide(c.code), L"");
      controller.Start(true);
      controller.Start(false);
      ASSERT_TRUE(RunUntil([&] { return controller.stock_registered(); }));
      CaughtUpFrames();
    }
    const std::string asked = last_frame();
    ASSERT_FALSE(asked.empty());
    structs::RegStockHq_req direct;
    direct.vStock = {structs::StkInfo{c.market, c.code}};
    direct.eStockHqData = c.quote_kind;
    direct.eStockDataEnv = c.request_kind;
    direct.ePushFlag = structs::kPushRegister;
    int32_t id_out = 0;
    ASSERT_TRUE(data_center::net::HQ_RegStockHq(direct, &id_out));
    CaughtUpFrames();
    EXPECT_EQ(last_frame(), asked);
    direct.ePushFlag = structs::kPushCancel;
    data_center::net::HQ_RegStockHq(direct, &id_out);
  }
}

TEST_F(DashboardControllerTest, PushedTicksAreMergedByTheirSerialsQueriedOnesOnlyShown) {
  // Not started: the server pushes nothing of its own for the stock.
  MarketZonghekanpanController c;
  RecordingDashboard d;
  c.SetHandlers(&d, &d);
  c.SetStock(1, L"600000", L"浦发银行");
  const auto tick = [](int serial, int serial2, double price) {
    structs::TickItem t;
    t.shtMarket = 1;
    t.sCode = "600000";
    t.iSerial = serial;
    t.iSerial2 = serial2;
    t.dPrice = price;
    return t;
  };
  const auto answer_of = [](std::vector<structs::TickItem> items) {
    structs::GetTickData_ans a;
    a.vTicks = std::move(items);
    return a;
  };
  const auto request = [](int16_t start, const char* code = "600000") {
    structs::GetTickData_req r;
    r.market = 1;
    r.code = code;
    r.shtFlag = start;
    return r;
  };
  structs::ResultMsg ok;
  structs::ResultMsg refused;
  refused.code = 3;
  const struct {
    const char* what;
    structs::GetTickData_ans answer;
    structs::GetTickData_req request;
    structs::ResultMsg result;
    std::vector<double> shown;  // prices, by serials
  } steps[] = {
      {"a push", answer_of({tick(2, 0, 10.2), tick(1, 5, 10.1)}), request(-1), ok, {10.1, 10.2}},
      {"a push replacing one", answer_of({tick(2, 0, 10.3), tick(3, 0, 10.4)}), request(-1), ok, {10.1, 10.3, 10.4}},
      {"a query's page", answer_of({tick(9, 0, 99)}), request(0), ok, {10.1, 10.3, 10.4}},
      {"a refused push", answer_of({tick(8, 0, 88)}), request(-1), refused, {10.1, 10.3, 10.4}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    const size_t lists = d.tick_lists.size();
    data_center::GetTickDataSignal()(s.answer, s.request, s.result);
    ASSERT_EQ(lists + 1, d.tick_lists.size()) << "the page gets the map after every answer";
    std::vector<double> prices;
    for (const auto& t : d.tick_lists.back()) prices.push_back(t.dPrice);
    EXPECT_EQ(s.shown, prices);
  }
  // Another stock's ticks reach nobody.
  const size_t lists = d.tick_lists.size();
  data_center::GetTickDataSignal()(answer_of({tick(1, 0, 1)}), request(-1, "600001"), ok);
  EXPECT_EQ(lists, d.tick_lists.size());
}

}  // namespace
}  // namespace dashboard_test
