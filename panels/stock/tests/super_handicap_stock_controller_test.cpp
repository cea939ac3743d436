// The level-2 window's market controller against the local quote server, the real store and
// the hub: what each event sends and what it tells the panel, the ticks it builds from quotes,
// its tick and transaction paging, and the link and level-2 login coming back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "data_center/datacenter_signal.h"
#include "data_center/net/hq_connection.h"
#include "data_center/shared_registry.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/structs/quote_push_records.h"
#include "panels/stock/level2/super_handicap_stock_controller.h"
#include "panels/stock/tests/level2_right.h"
#include "testing/app_fixture/app_fixture.h"
#include "testing/quote_server/quote_wire.h"

namespace {

namespace structs = data_center::structs;
namespace wire = qrvl_testing::quote;
using Strings = std::vector<std::string>;

// Records what the controller tells the panel, one line a call.
class RecordingLevel2Panel : public ISuperHandicapStockHanlder {
 public:
  void PushHQInfo(const structs::HStockHq& quote) override { Add("hq " + quote.sCode); }
  void PushTickData(const Level2TickList& ticks) override {
    lastTicks = ticks;
    Add("ticks " + std::to_string(ticks.size()));
  }
  void EnableQuoteRequests(bool) override {}
  void PushCPTMin(const Level2MarketClock&) override { Add("clock"); }
  void OnNetStatusChanged(int status) override { Add("net " + std::to_string(status)); }
  bool IsPanelVisible() override { return visible; }
  void UpdateStockName(const std::wstring& name) override { Add("name " + WideToUtf8(name)); }
  void OnMarketStatusChanged(const int& status) override { Add("status " + std::to_string(status)); }
  void PushOrderQueue(const std::vector<structs::OrderQueueItem>& queue) override {
    Add("queue " + std::to_string(queue.size()));
  }
  void PushTransactions(const Level2TransList& transactions, int first) override {
    lastTrans = transactions;
    Add("trans " + std::to_string(transactions.size()) + " " + std::to_string(first));
  }
  size_t Count(const std::string& prefix) const {
    size_t n = 0;
    for (const std::string& line : heard) n += line.compare(0, prefix.size(), prefix) == 0;
    return n;
  }

  bool visible = true;
  Strings heard;
  Level2TickList lastTicks;
  Level2TransList lastTrans;

 private:
  void Add(std::string line) { heard.push_back(std::move(line)); }
};

class Level2ControllerTest : public qrvl_testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    ASSERT_TRUE(WaitForLinkUp());
    auto* store = data_center::CPTDBEngine::GetInstance();
    data_center::MarketCodeInfo pufa;
    pufa.sCode = "600000";
    pufa.sName = Utf8ToAnsi("浦发银行");
    pufa.shtType = 2;
    pufa.cDecimals = 2;
    data_center::MarketCodeInfo other = pufa;
    other.sCode = "600036";
    store->UpdateMarketCodes(1, 1, "", {pufa, other});
  }
  void TearDown() override {
    SetLevel2Right(false);
    AppFixture::TearDown();
  }

  void Bind() {
    controller_.SetHandler(&panel_);
    controller_.SetStock(1, L"600000", L"浦发银行");
    ASSERT_TRUE(controller_.IsQuoteRegistered());
  }
  // The market's trading status as its push reports it.
  void SetStatus(int32_t status) {
    structs::RegMarketStatus_ans answer;
    answer.vTypeStatus = {{controller_.GetMarketStatusType(), status}};
    structs::RegMarketStatus_req request;
    request.market = 1;
    data_center::GetRegMarketStatusSignal()(answer, request, structs::ResultMsg());
    ASSERT_EQ(status, controller_.GetMarketStatus());
  }
  // A quote of the bound stock: |volume| hands at |price|, best bid and ask around it.
  static structs::HStockHq Quote(int64_t volume, double price = 10.0, int32_t minute = 600, double bid = 9.99,
                                 double ask = 10.01) {
    structs::HStockHq q;
    q.shtMarket = 1;
    q.sCode = "600000";
    q.dNowPrice = price;
    q.lVolume = volume;
    q.depth.iMinute = minute;
    q.depth.iTime = minute / 60 * 10000 + minute % 60 * 100;
    q.depth.vBuyp = {bid};
    q.depth.vBuyv = {100};
    q.depth.vSellp = {ask};
    q.depth.vSellv = {100};
    return q;
  }
  void Push(const structs::HStockHq& quote) {
    structs::RegStockHq_ans answer;
    answer.push_back(quote);
    data_center::GetStockHqSignal()(answer, structs::RegStockHq_req(), structs::ResultMsg());
  }
  // The answer to the day's tick query: |count| ticks at |firstTime| + i seconds.
  void AnswerTicks(int count, int32_t firstTime = 93000000, int32_t total = -1) {
    structs::GetTickData_ans answer;
    for (int i = 0; i < count; ++i) {
      structs::TickItem t;
      t.shtMarket = 1;
      t.sCode = "600000";
      t.shtMinute = 570;
      t.iTime = firstTime + i * 1000;
      answer.vTicks.push_back(t);
    }
    answer.iCount = total < 0 ? count : total;
    structs::GetTickData_req request;
    request.market = 1;
    request.code = "600000";
    request.shtFlag = 0;
    structs::ResultMsg result;
    result.nReqId = -1;
    data_center::GetTickDataSignal()(answer, request, result);
  }
  void AnswerTrans(int32_t reqId, int count, int32_t first, int16_t kind = 0) {
    structs::RegTransData_ans answer;
    answer.vTrans.resize(static_cast<size_t>(count));
    answer.iFirst = first;
    structs::ResultMsg result;
    result.nReqId = reqId;
    result.iVersion = kind;
    data_center::GetTransDataSignal()(answer, structs::RegTransData_req(), result);
  }
  static void SetLevel2Right(bool on) { stock_panel_test::SetLevel2Right(on); }

  CSuperHandicapStockController controller_;
  RecordingLevel2Panel panel_;
};

TEST_F(Level2ControllerTest, BindingSubscribesTheQuoteAndRegistersTheLevel2FeedsWithoutSendingThem) {
  Bind();
  ASSERT_TRUE(quote_server().WaitForFrame({wire::kMsgSubscribe, -1, "100600000=\\+"}).has_value());
  EXPECT_EQ(1u, panel_.Count("status "));
  // No frame carries these kinds: the registry holds them under the controller's ids.
  const auto queues = data_center::requst::HQ_RegOrderQueue::GetInstance().ReqInfoMapForTesting();
  ASSERT_EQ(1u, queues.count(controller_.GetOrderQueueRequestId()));
  EXPECT_EQ("600000", queues.at(controller_.GetOrderQueueRequestId()).code);
  const auto trans = data_center::requst::HQ_RegTransData::GetInstance().ReqInfoMapForTesting();
  ASSERT_EQ(1u, trans.count(controller_.GetTransRequestId()));
  const structs::RegTransData_req& reg = trans.at(controller_.GetTransRequestId());
  EXPECT_EQ((std::vector<int32_t>{-1, 100, 0, 1, 0}),
            (std::vector<int32_t>{reg.iStart, reg.iNum, reg.iMode, reg.ePushFlag, reg.iExtra}));

  // The order queue of its own registration only.
  structs::RegOrderQueue_ans queue;
  queue.resize(2);
  structs::ResultMsg result;
  result.nReqId = controller_.GetOrderQueueRequestId() + 1000;
  data_center::GetOrderQueueSignal()(queue, structs::RegOrderQueue_req(), result);
  result.nReqId = controller_.GetOrderQueueRequestId();
  data_center::GetOrderQueueSignal()(queue, structs::RegOrderQueue_req(), result);
  EXPECT_EQ(1u, panel_.Count("queue 2"));

  // Status 1 (disconnected) forgets everything and sends nothing.
  AnswerTicks(3);
  ASSERT_EQ(3u, controller_.GetTicks().size());
  structs::NetStatus lost;
  lost.eNetStatusCode = structs::kNetLost;
  data_center::GetNetStatusSignal()(lost);
  EXPECT_FALSE(controller_.IsQuoteRegistered());
  EXPECT_TRUE(controller_.GetTicks().empty());
  EXPECT_EQ(0, controller_.GetOrderQueueRequestId());
}

TEST_F(Level2ControllerTest, TicksFromQuotesFollowTheMarketStatus) {
  struct Case {
    const char* what;
    int32_t status;
    int heldTicks;            // ticks of the day held before the quotes
    std::vector<structs::HStockHq> quotes;
    std::vector<int64_t> built;  // volumes of the ticks built, in order
  } cases[] = {
      {"trading, same volume: a tick of 0", 5, 2, {Quote(500), Quote(500)}, {0}},
      {"trading, volume down: none", 5, 2, {Quote(500), Quote(400)}, {}},
      {"trading, volume up", 5, 2, {Quote(500), Quote(700), Quote(760)}, {200, 60}},
      {"closed: only a new minute", 1, 2, {Quote(500, 10.0, 900), Quote(600, 10.0, 570), Quote(650, 10.0, 901)}, {50}},
      {"auction 3: one tick on an empty list", 3, 0, {Quote(500), Quote(600), Quote(700)}, {100}},
      {"auction 4: one tick on an empty list", 4, 0, {Quote(500), Quote(600), Quote(700)}, {100}},
      {"auction 4: none on a held list", 4, 2, {Quote(500), Quote(600)}, {}},
      // The first quote after binding has nothing before it: a day's volume is no tick.
      {"first quote of a busy day", 5, 2, {Quote(100000000)}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bind();
    SetStatus(c.status);
    if (c.heldTicks > 0) AnswerTicks(c.heldTicks);
    ASSERT_EQ(static_cast<size_t>(c.heldTicks), controller_.GetTicks().size());
    for (const structs::HStockHq& q : c.quotes) Push(q);
    std::vector<int64_t> built;
    for (size_t i = static_cast<size_t>(c.heldTicks); i < controller_.GetTicks().size(); ++i)
      built.push_back(controller_.GetTicks()[i].lVolume);
    EXPECT_EQ(c.built, built);
    controller_.StopHQRequest();
  }
}

TEST_F(Level2ControllerTest, ABuiltTickTakesTheQuoteTimeAndItsDirectionByTheRulesInOrder) {
  struct Case {
    double price, bid, ask, lastPrice;
    int16_t direction;
  } cases[] = {
      {10.00, 10.00, 10.01, 9.00, -1},  // at the bid: sell side, before the price rule
      {10.01, 10.00, 10.01, 11.0, 1},   // at the ask: buy side
      {10.00, 0.0, 0.0, 10.5, -1},      // no book: below the last price
      {10.00, 0.0, 0.0, 9.5, 1},        // above it
      {10.00, 9.99, 10.01, 10.00, 0},   // inside the spread at the last price
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.price);
    Bind();
    SetStatus(5);
    AnswerTicks(1);
    Push(Quote(500, c.lastPrice, 600, c.bid, c.ask));
    Push(Quote(520, c.price, 601, c.bid, c.ask));
    ASSERT_EQ(2u, controller_.GetTicks().size());
    const structs::TickItem& tick = controller_.GetTicks().back();
    EXPECT_EQ(c.direction, tick.shtFlag);
    EXPECT_EQ(601, tick.shtMinute);
    EXPECT_EQ(100100000, tick.iTime);  // HHMMSSmmm, like the service's ticks
    EXPECT_EQ(2, controller_.GetTickTotal());
    controller_.StopHQRequest();
  }
}

TEST_F(Level2ControllerTest, HidingAndShowingAddsNoCatchUpTick) {
  Bind();
  SetStatus(5);
  AnswerTicks(2);
  Push(Quote(500));
  controller_.StopHQRequest();  // the window hides
  controller_.DoHQRequest();    // and shows again
  SetStatus(5);
  AnswerTicks(2);
  Push(Quote(90000));  // everything traded while hidden
  EXPECT_EQ(2u, controller_.GetTicks().size());
  Push(Quote(90100));
  ASSERT_EQ(3u, controller_.GetTicks().size());
  EXPECT_EQ(100, controller_.GetTicks().back().lVolume);
}

TEST_F(Level2ControllerTest, TickAnswersDropDuplicatesAndEarlierPagesFindTheDayHeld) {
  Bind();
  EXPECT_TRUE(controller_.IsTickQueryPending());
  AnswerTicks(5);
  EXPECT_FALSE(controller_.IsTickQueryPending());
  panel_.heard.clear();
  AnswerTicks(5);  // the same day again
  EXPECT_EQ(5u, controller_.GetTicks().size());
  EXPECT_EQ(0u, panel_.Count("ticks "));
  // The query brings the whole day: nothing earlier is left to ask for, and no query waits.
  EXPECT_FALSE(controller_.ReqTickData(true));
  EXPECT_FALSE(controller_.IsTickQueryPending());
  EXPECT_TRUE(controller_.ReqTickData(false));  // so the next one still goes out
  EXPECT_TRUE(controller_.IsTickQueryPending());
  EXPECT_FALSE(controller_.ReqTickData(false));  // while that one is out, none
}

TEST_F(Level2ControllerTest, ATickQueryThatFailedToSendLeavesNothingPending) {
  Bind();
  AnswerTicks(1);
  data_center::net::HqConnection::GetInstance()->Stop();
  ASSERT_TRUE(RunUntil([] { return !data_center::net::HqConnection::GetInstance()->connected(); }));
  EXPECT_FALSE(controller_.ReqTickData(false));
  EXPECT_FALSE(controller_.IsTickQueryPending());
}

TEST_F(Level2ControllerTest, AfterTheLinkComesBackALevel2AccountWaitsAndAnotherSubscribesAtOnce) {
  SetLevel2Right(true);
  Bind();
  structs::NetStatus status;
  status.eNetStatusCode = structs::kNetLost;
  data_center::GetNetStatusSignal()(status);
  ASSERT_FALSE(controller_.IsQuoteRegistered());
  status.eNetStatusCode = structs::kNetConnected;
  panel_.heard.clear();
  data_center::GetNetStatusSignal()(status);
  EXPECT_FALSE(controller_.IsQuoteRegistered());
  EXPECT_EQ(1u, panel_.Count("status "));
  EXPECT_EQ("net 1", panel_.heard.back());

  SetLevel2Right(false);
  data_center::GetNetStatusSignal()(structs::NetStatus());  // lost
  data_center::GetNetStatusSignal()(status);
  EXPECT_TRUE(controller_.IsQuoteRegistered());
}

TEST_F(Level2ControllerTest, EarlierTransactionsArePagedInFront) {
  Bind();
  SetStatus(5);
  const int32_t sub = controller_.GetTransRequestId();
  AnswerTrans(sub, 100, 5000);  // the first reply: 4,900 older ones
  EXPECT_EQ(4900, controller_.GetTransMissing());
  AnswerTrans(sub, 10, 5010, data_center::requst::kAnswerKindPush);  // a push keeps the count
  EXPECT_EQ(4900, controller_.GetTransMissing());
  ASSERT_EQ(110u, controller_.GetTransactions().size());

  // No frame carries the query: it reaches the registry, is not sent, and paging stays open.
  EXPECT_FALSE(controller_.ReqEarlierTransData());
  EXPECT_TRUE(controller_.IsTransPagingAllowed());
  const auto held = data_center::requst::HQ_RegTransData::GetInstance().ReqInfoMapForTesting();
  ASSERT_EQ(1u, held.count(controller_.GetEarlierTransRequestId()));
  const structs::RegTransData_req& page = held.at(controller_.GetEarlierTransRequestId());
  EXPECT_EQ((std::vector<int32_t>{0, 1000, 0, 0, 4900}),
            (std::vector<int32_t>{page.iStart, page.iNum, page.iMode, page.ePushFlag, page.iExtra}));

  structs::RegTransData_ans older;
  older.vTrans.resize(1000);
  older.vTrans.front().lSerial = 3900;
  older.iFirst = 4900;
  structs::ResultMsg result;
  result.nReqId = controller_.GetEarlierTransRequestId();
  data_center::GetTransDataSignal()(older, structs::RegTransData_req(), result);
  ASSERT_EQ(1110u, controller_.GetTransactions().size());
  EXPECT_EQ(3900, controller_.GetTransactions().front().lSerial);
  EXPECT_EQ(3900, controller_.GetTransMissing());
  EXPECT_EQ("trans 1110 -1", panel_.heard.back());
  AnswerTrans(controller_.GetEarlierTransRequestId() + 77, 5, 10);  // a stranger's
  EXPECT_EQ(1110u, controller_.GetTransactions().size());

  // Before the open and in the call auction nothing is asked for.
  for (int32_t status : {2, 3}) {
    SetStatus(status);
    const int32_t last = controller_.GetEarlierTransRequestId();
    EXPECT_FALSE(controller_.ReqEarlierTransData()) << status;
    EXPECT_EQ(last, controller_.GetEarlierTransRequestId()) << status;
  }
}

}  // namespace
