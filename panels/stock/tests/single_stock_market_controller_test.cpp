// The single-stock market controller against the local quote server and the real store and
// adapter: one subscription per security, answers kept only for its security, ticks merged by
// serial, the stock-watching feed, money-flow days by request id, code-table changes, and the
// link going down and coming back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/datacenter_signal.h"
#include "data_center/net/hq_connection.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/structs/quote_push_records.h"
#include "panels/stock/single/single_stock_market_controller.h"
#include "testing/app_fixture/app_fixture.h"
#include "testing/quote_server/quote_wire.h"
#include "ui/controls/tests/log_capture.h"

namespace {

namespace structs = data_center::structs;
namespace wire = qrvl_testing::quote;
using Strings = std::vector<std::string>;

// Records what the controller tells the panel, one line a call.
class RecordingListener : public ISingleStockHanlder {
 public:
  // Recorded as text rather than as a flag, so that a test can compare the whole list and catch an
  // extra call or a wrong order as well as a missing one.
  void PushHQInfo(const structs::HStockHq& quote) override { Add("hq " + quote.sCode); }
  void PushTickData(const TickRecordMap& ticks) override {
    // The log line holds just the size; the copy lets a test look up single serials after the call
    // has returned.
    lastTicks = ticks;
    Add("ticks " + std::to_string(ticks.size()));
  }
  void PushWatchingEvents(const TickRecordMap& events) override {
    lastEvents = events;
    Add("events " + std::to_string(events.size()));
  }
  // Left out of the log, like the other empty overrides here, so calls to it cannot disturb the
  // tests that compare the whole of heard.
  void EnableQuoteRequests(bool) override {}
  void PushTodayMoneyFlow(const structs::GetStockMFlow_ans& flow) override {
    Add("flow " + std::string(flow.szCode));
  }
  void PushMoneyFlowDays(const structs::GetStockMFlowByDay_ans& days) override {
    Add("days " + std::to_string(days.size()));
  }
  void SyncPeriodOption() override {}
  void SelectStockInfoOption() override {}
  void SelectTradeDetailsOption() override {}
  void ResetPeriodOption() override {}
  void PushCPTMin(const structs::RegCPTMin_ans&) override { Add("clock"); }
  void OnNetStatusChanged(bool connected) override { Add(connected ? "net up" : "net down"); }
  // Answers from a plain field, so a test can play a hidden panel by setting it before the link
  // drops.
  bool IsPanelVisible() const override { return visible; }
  void UpdateStockName(const std::wstring& name) override { Add("name " + WideToUtf8(name)); }
  void UpdateLimitPrices(double upper, double lower) override {
    // Prices are logged in hundredths, cut to whole numbers, to avoid comparing floating-point
    // text: 11.0 and 9.0 give "limits 1100 900".
    Add("limits " + std::to_string(static_cast<int>(upper * 100)) + " " + std::to_string(static_cast<int>(lower * 100)));
  }
  void OnMarketStatusChanged(int32_t status) override { Add("status " + std::to_string(status)); }
  void SelectPeriodOption(uint16_t) override {}
  void PushOrderQueue(const structs::RegOrderQueue_ans&) override {}
  void PushTransactions(const structs::RegTransData_ans&) override {}
  uint16_t GetPeriod() override { return 0; }

  size_t Count(const std::string& prefix) const {
    size_t n = 0;
    // Adds one for each line that starts with the prefix. Passing "ticks " counts every tick call
    // whatever its size, while "hq 600000" counts the quotes of one security.
    for (const std::string& line : heard) n += line.compare(0, prefix.size(), prefix) == 0;
    return n;
  }

  bool visible = true;
  Strings heard;
  TickRecordMap lastTicks;
  TickRecordMap lastEvents;

 private:
  void Add(std::string line) { heard.push_back(std::move(line)); }
};

class MarketControllerTest : public qrvl_testing::AppFixture {
 protected:
  // The number under which the wire frames name the security: market 1 times 100000000 plus code
  // 600000 gives 100600000.
  static constexpr int32_t kPufa = 100600000;
  static constexpr int32_t kZhaoshang = 100600036;

  void SetUp() override {
    AppFixture::SetUp();
    ASSERT_TRUE(WaitForLinkUp());
    auto* store = data_center::CPTDBEngine::GetInstance();
    // These tables decide what the controller can look up. The watching-events test relies on the
    // types given here and on 688888 having no entry, so additions can change its result.
    store->UpdateMarketCodes(1, 1, "", {Entry("600000", 2, "浦发银行"), Entry("600036", 2, "招商银行")});
    store->UpdateMarketCodes(0, 1, "", {Entry("000001", 7, "平安银行"), Entry("200002", 8, "万科B")});
  }

  static data_center::MarketCodeInfo Entry(const std::string& code, int16_t type, const std::string& utf8Name) {
    data_center::MarketCodeInfo info;
    info.sCode = code;
    // The store's names are ANSI, while the literals here are UTF-8, so the name is converted
    // before it goes in.
    info.sName = Utf8ToAnsi(utf8Name);
    info.shtType = type;
    info.cDecimals = 2;
    return info;
  }
  static structs::TickItem Tick(int16_t market, const std::string& code, int32_t serial) {
    structs::TickItem item;
    item.shtMarket = market;
    item.sCode = code;
    item.iSerial = serial;
    // The price is derived from the serial, so a test can tell that a pushed tick took the place
    // of a queried one: serial 3 is priced 13.0.
    item.dPrice = 10.0 + serial;
    return item;
  }
  // Quote subscribe (+) or release (-) frames naming |security|, from frame |from| on.
  size_t QuoteFrames(int32_t security, char sign, size_t from = 0) {
    const std::string name = std::to_string(security);
    size_t n = 0;
    const std::vector<wire::ClientMessage> frames = quote_server().Frames();
    for (size_t i = from; i < frames.size(); ++i) {
      const wire::ClientMessage& f = frames[i];
      if (f.type != wire::kMsgSubscribe || f.command == 1) continue;
      const size_t eq = f.text.find('=');
      // The security must be named before the '='. A frame that does not name it is skipped by the
      // same test, because npos is not less than eq.
      if (eq == std::string::npos || f.text.find(name) >= eq) continue;
      // Adds at most one for a frame, however many signs follow the '='. The result is therefore a
      // number of frames, not of quote types.
      n += f.text.find(sign, eq) != std::string::npos;
    }
    return n;
  }
  void Bind(CSingleStockMarketController& controller, RecordingListener& listener, const wchar_t* code) {
    controller.SetListener(&listener);
    // The name is left empty; the rename test calls SetStock itself because it needs a known name
    // to compare with.
    controller.SetStock(1, code, L"");
  }
};

TEST_F(MarketControllerTest, OneSubscriptionAndOnlyItsOwnQuotes) {
  CSingleStockMarketController controller;
  RecordingListener listener;
  Bind(controller, listener, L"600000");
  controller.DoHQRequest();
  // The repeated call must send no second subscribe frame, although it does report the trading
  // status again.
  controller.DoHQRequest();
  EXPECT_TRUE(controller.IsSubscribed());
  ASSERT_TRUE(quote_server().WaitForFrame({wire::kMsgSubscribe, -1, "100600000=\\+"}).has_value());
  ASSERT_TRUE(RunUntil([&] { return listener.Count("hq 600000") > 0; }));
  EXPECT_EQ(1u, QuoteFrames(kPufa, '+'));
  EXPECT_EQ(2u, listener.Count("status "));  // the trading status, before each attempt

  // Another subscriber's security in the same answer is skipped; a failed answer gives nothing.
  listener.heard.clear();
  structs::RegStockHq_ans answer;
  answer.resize(2);
  // The foreign security comes first, so the controller has to pass over it and go on to its own
  // entry instead of stopping there.
  answer[0].shtMarket = 1;
  answer[0].sCode = "600036";
  answer[1].shtMarket = 1;
  answer[1].sCode = "600000";
  // The signal is raised directly, without the server, so the handler has run by the time the next
  // line checks the log.
  data_center::GetStockHqSignal()(answer, structs::RegStockHq_req(), structs::ResultMsg());
  EXPECT_EQ((Strings{"hq 600000"}), listener.heard);
  structs::ResultMsg failed;
  failed.code = -1;
  data_center::GetStockHqSignal()(answer, structs::RegStockHq_req(), failed);
  // heard was not cleared in between: the one line is still that of the successful answer, and the
  // failed one added nothing.
  EXPECT_EQ(1u, listener.heard.size());

  // Marks the end of the frames so far, so that the wait and the count below look only at what the
  // release sends.
  const size_t before = quote_server().Frames().size();
  controller.StopHQRequest();
  controller.StopHQRequest();
  ASSERT_TRUE(quote_server().WaitForFrame({wire::kMsgSubscribe, -1, "100600000=.*-"}, before).has_value());
  // The condition never holds, so this runs the loop until the time limit and gives a surplus
  // release frame the chance to arrive before the count.
  RunUntil([] { return false; }, 200);
  // One release: the service sends it as one frame per quote type subscribed.
  size_t types = 0;
  for (const wire::ClientMessage& f : quote_server().Frames()) {
    if (f.type == wire::kMsgSubscribe && f.text.rfind("100600000=+", 0) == 0)
      types += static_cast<size_t>(std::count(f.text.begin(), f.text.end(), '+'));
  }
  // Without this guard the next comparison could pass as zero equal to zero.
  ASSERT_GT(types, 0u);
  // Each '+' in the subscribe text calls for one release frame. With two types, two are expected;
  // a second StopHQRequest that sent again would make four.
  EXPECT_EQ(types, QuoteFrames(kPufa, '-', before));
  EXPECT_FALSE(controller.IsSubscribed());
}

TEST_F(MarketControllerTest, TicksMergeBySerialAndAnEmptyQueryReplyEmptiesThem) {
  CSingleStockMarketController controller;
  RecordingListener listener;
  Bind(controller, listener, L"600000");
  for (int second = 0; second < 5; ++second) quote_server().Tick();  // a few trades of the day
  ASSERT_TRUE(controller.RequestTickData());
  EXPECT_NE(0, controller.GetTickRequestId());
  ASSERT_TRUE(RunUntil([&] { return listener.Count("ticks ") > 0; }));
  const size_t queried = controller.GetTicks().size();
  ASSERT_GT(queried, 0u);
  // The map is ordered by serial, so its last key is the highest serial received so far.
  const int32_t lastSerial = controller.GetTicks().rbegin()->first;

  // A trade push (flag -1): one known serial replaced, one new added.
  structs::GetTickData_req push;
  push.market = 1;
  push.code = "600000";
  push.shtFlag = -1;
  structs::GetTickData_ans trades;
  // With five ticks ending at serial 5, this pushes 5 and 6: serial 5 is overwritten, 6 is added,
  // and the size becomes six.
  trades.vTicks = {Tick(1, "600000", lastSerial), Tick(1, "600000", lastSerial + 1)};
  data_center::GetTickDataSignal()(trades, push, structs::ResultMsg());
  EXPECT_EQ(queried + 1, listener.lastTicks.size());
  EXPECT_DOUBLE_EQ(10.0 + lastSerial, listener.lastTicks.at(lastSerial).dPrice);

  // Another security's ticks are not ours; an empty push keeps ours.
  push.code = "600036";
  data_center::GetTickDataSignal()(trades, push, structs::ResultMsg());
  push.code = "600000";
  data_center::GetTickDataSignal()(structs::GetTickData_ans(), push, structs::ResultMsg());
  EXPECT_EQ(queried + 1, controller.GetTicks().size());

  // An empty day answers the query with -10 and no items: the list is emptied.
  structs::GetTickData_req query = push;
  query.shtFlag = 0;
  structs::ResultMsg emptyDay;
  emptyDay.code = -10;
  // Cleared so that the comparison below also proves that the reply led to exactly one call.
  listener.heard.clear();
  data_center::GetTickDataSignal()(structs::GetTickData_ans(), query, emptyDay);
  EXPECT_EQ((Strings{"ticks 0"}), listener.heard);
  EXPECT_TRUE(controller.GetTicks().empty());
}

TEST_F(MarketControllerTest, WatchingEventsKeepAShares) {
  CSingleStockMarketController controller;
  RecordingListener listener;
  Bind(controller, listener, L"600036");  // any security: the feed is not its own
  structs::GetTickData_req feed;
  // The feed is recognised by the request's market and code, which differ from those of the bound
  // security.
  feed.market = 9;
  feed.code = "888001";
  // Serials 1 and 3 are to stay, with code types 2 and 7. Serial 2 has type 8, serial 4 has no
  // entry in the market 1 table, and serial 5 belongs to market 3.
  structs::GetTickData_ans events;
  // A stock of market 3, which the store keeps no table for, is left out without an ERROR line.
  events.vTicks = {Tick(1, "600000", 1), Tick(0, "200002", 2), Tick(0, "000001", 3), Tick(1, "688888", 4),
                   Tick(3, "430047", 5)};
  ui_controls_test::ClientLogCapture log;
  data_center::GetTickDataSignal()(events, feed, structs::ResultMsg());
  EXPECT_FALSE(log.Contains("[CPTDBEngine::GetMarketCodeInfo] fail,market:3")) << log.Joined();
  ASSERT_EQ(2u, listener.lastEvents.size());
  EXPECT_EQ(1u, listener.lastEvents.count(1));
  EXPECT_EQ(1u, listener.lastEvents.count(3));
  // The feed has its own route to the listener: its items must not enter the tick list of the
  // bound security, even though the signal is the same.
  EXPECT_TRUE(controller.GetTicks().empty());
  EXPECT_EQ(0u, listener.Count("ticks "));
}

TEST_F(MarketControllerTest, MoneyFlowDaysOfAnOlderRequestAreDropped) {
  CSingleStockMarketController controller;
  RecordingListener listener;
  Bind(controller, listener, L"600000");
  controller.RequestMFlowByDay();
  const int32_t id = controller.GetDayFlowRequestId();
  // The id must be real, since the cases below build both the matching and the outdated request
  // from it.
  ASSERT_NE(0, id);
  structs::GetStockMFlowByDay_ans days;
  days.resize(1);
  days[0].iMarket = 1;
  std::strcpy(days[0].szCode, "600000");
  // Each of the first three cases breaks one condition alone: the request id, the result code or
  // the security. The last meets all three and is the only one to reach the listener.
  struct Case {
    int32_t reqId;
    int32_t code;
    const char* stock;
    size_t heard;
  } cases[] = {{id - 1, 0, "600000", 0}, {id, -1, "600000", 0}, {id, 0, "600036", 0}, {id, 0, "600000", 1}};
  for (const Case& c : cases) {
    listener.heard.clear();
    structs::ResultMsg result;
    result.nReqId = c.reqId;
    result.code = c.code;
    std::strcpy(days[0].szCode, c.stock);
    data_center::GetStockMFlowByDayExSignal()(days, structs::GetStockMFlowByDay_req(), result);
    EXPECT_EQ(c.heard, listener.Count("days 1")) << c.reqId << " " << c.stock;
  }
}

TEST_F(MarketControllerTest, ACodeTableChangeRenamesOnlyWhenTheNameChanged) {
  CSingleStockMarketController controller;
  RecordingListener listener;
  controller.SetListener(&listener);
  // The name given here is what the controller later compares with the store's, so it starts out
  // equal to the seeded one.
  controller.SetStock(1, L"600000", L"浦发银行");
  auto* store = data_center::CPTDBEngine::GetInstance();
  data_center::StockBaseInfo base;
  base.shtMarket = 1;
  base.sCode = "600000";
  // Elements 4 and 5 come out as the upper and lower limit prices, which the listener logs as 1100
  // and 900.
  base.dExtra[4] = 11.0;
  base.dExtra[5] = 9.0;
  store->UpdateBaseInfo(1, {base});

  store->UpdateMarketCodes(1, 1, "", {Entry("600000", 2, "浦发银行"), Entry("600036", 2, "招商银行")});
  // The answer itself is empty: the signal just announces the change, and the name and limits come
  // from the store. The store must therefore be updated before the signal is raised.
  data_center::GetMarketCodesSignal()(structs::RegCodes_ans(), structs::RegCodes_req(), structs::ResultMsg());
  // The name is unchanged, so there is no name line, but the limits are passed on all the same.
  EXPECT_EQ((Strings{"limits 1100 900"}), listener.heard);

  listener.heard.clear();
  ui_controls_test::ClientLogCapture log;
  store->UpdateMarketCodes(1, 1, "", {Entry("600000", 2, "浦发新名"), Entry("600036", 2, "招商银行")});
  data_center::GetMarketCodesSignal()(structs::RegCodes_ans(), structs::RegCodes_req(), structs::ResultMsg());
  EXPECT_EQ((Strings{"name 浦发新名", "limits 1100 900"}), listener.heard);
  EXPECT_TRUE(log.Contains("原先的名称为[浦发银行], 现在的名称为[浦发新名]")) << log.Joined();
  EXPECT_EQ(L"浦发银行", controller.GetName());  // changes only with the next SetStock
}

TEST_F(MarketControllerTest, DisconnectedItLogsOnceAndSendsNothing) {
  CSingleStockMarketController controller;
  RecordingListener listener;
  Bind(controller, listener, L"600000");
  data_center::net::HqConnection::GetInstance()->Stop();
  // Stopping need not take effect at once, so the test waits until the link reports itself down;
  // otherwise DoHQRequest could still find it connected.
  ASSERT_TRUE(RunUntil([] { return !data_center::net::HqConnection::GetInstance()->connected(); }));
  // The link's own reconnect may send its login meanwhile: only frames naming the security count.
  const auto about_the_stock = [this] {
    size_t n = 0;
    for (const auto& frame : quote_server().Frames()) n += frame.text.find("600000") != std::string::npos;
    return n;
  };
  const size_t before = about_the_stock();
  ui_controls_test::ClientLogCapture log;
  controller.DoHQRequest();
  EXPECT_FALSE(controller.IsSubscribed());
  EXPECT_TRUE(log.Contains("[CSingleStockMarketController] DoHQRequest, 网络连接失败"));
  // Not even a trading status line is expected: the request gives up before it tells the listener
  // anything.
  EXPECT_TRUE(listener.heard.empty());
  RunUntil([] { return false; }, 200);
  EXPECT_EQ(before, about_the_stock());
}

TEST_F(MarketControllerTest, AfterTheLinkComesBackAVisiblePanelSubscribesAgainAndAHiddenOneWaits) {
  CSingleStockMarketController shown;
  CSingleStockMarketController hidden;
  RecordingListener shownListener;
  RecordingListener hiddenListener;
  // Set before the link drops, because visibility decides what happens on reconnection. It does
  // not hold back the explicit DoHQRequest below, whose frame the test waits for.
  hiddenListener.visible = false;
  Bind(shown, shownListener, L"600000");
  Bind(hidden, hiddenListener, L"600036");
  shown.DoHQRequest();
  hidden.DoHQRequest();
  ASSERT_TRUE(quote_server().WaitForFrame({wire::kMsgSubscribe, -1, "100600036=\\+"}).has_value());

  const size_t before = quote_server().Frames().size();
  quote_server().InjectFault(wire::QuoteServer::Fault::kClose);
  // The first link-up was already used by SetUp, so the test waits for the second.
  ASSERT_TRUE(WaitForLinkUp(2));
  ASSERT_TRUE(quote_server().WaitForFrame({wire::kMsgSubscribe, -1, "100600000=\\+"}, before).has_value());
  EXPECT_EQ(1u, hiddenListener.Count("net down"));
  // The loss of the link is reported to both panels, its return just to the visible one.
  EXPECT_EQ(0u, hiddenListener.Count("net up"));
  EXPECT_EQ(1u, shownListener.Count("net down"));
  EXPECT_EQ(1u, shownListener.Count("net up"));
  EXPECT_TRUE(shown.IsSubscribed());
  // The drop has ended the old subscription, so the hidden controller must not go on claiming it;
  // otherwise the later DoHQRequest would have nothing to send.
  EXPECT_FALSE(hidden.IsSubscribed());
  // Leaves time for a doubled subscribe, or one from the hidden panel, to show up before the
  // counts.
  RunUntil([] { return false; }, 200);
  EXPECT_EQ(1u, QuoteFrames(kPufa, '+', before));
  EXPECT_EQ(0u, QuoteFrames(kZhaoshang, '+', before));

  hidden.DoHQRequest();  // the panel shown again enables its requests
  ASSERT_TRUE(quote_server().WaitForFrame({wire::kMsgSubscribe, -1, "100600036=\\+"}, before).has_value());
  EXPECT_EQ(1u, QuoteFrames(kZhaoshang, '+', before));
}

}  // namespace
