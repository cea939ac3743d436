// The block market controller against the local quote server and the real store and adapter:
// what each hub event makes it tell the panel, the block quote's subscription with the tick
// and money-flow queries, the link down at binding, and the subscription after the link came
// back.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/datacenter_signal.h"
#include "data_center/net/hq_connection.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/structs/quote_push_records.h"
#include "panels/stock/block/block_stock_controller.h"
#include "testing/app_fixture/app_fixture.h"
#include "testing/quote_server/quote_wire.h"
#include "ui/controls/tests/log_capture.h"

namespace {

namespace structs = data_center::structs;
namespace wire = qrvl_testing::quote;
using Strings = std::vector<std::string>;

// Binds a CBlockStockController to a handle that writes the calls it hears as lines of text, so
// the tests can compare them with plain strings. One test emits data-centre signals by hand and
// checks the lines after each signal. The others start and stop the controller and read the
// outcome from the frames that reached the local quote server. A test notes the length of that
// frame log first and counts only from there, so earlier traffic doesn't matter. Where something
// must not be sent, the loop is run for a while before counting.
size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// Records what the controller tells the panel, one line a call.
class RecordingBlockHandle : public IBlockStockHandle {
 public:
  // Calls with an empty body leave no line, so they can't upset the exact comparisons with
  // |heard|.
  void UpdateStock(int16_t, const std::wstring&, const std::wstring&) override {}
  void PushHQInfo(const structs::HStockHq& quote) override { Add("hq " + quote.sCode); }
  // Puts the whole list on one line as serial@price: serials 1 and 2 at 10 and 11 give "ticks 1@10
  // 2@11". An empty list still gives "ticks", which tells an emptied list from no call at all. The
  // price is cut to an int, so test prices should be whole numbers.
  void PushTickData(const std::vector<structs::TickItem>& ticks) override {
    std::string line = "ticks";
    for (const structs::TickItem& t : ticks) line += " " + std::to_string(t.iSerial) + "@" + std::to_string(int(t.dPrice));
    Add(line);
  }
  void PushTodayMoneyFlow(const structs::GetStockMFlow_ans& flow) override { Add("flow " + std::string(flow.szCode)); }
  // Keeps just the number of days, which is what the limit of ten is checked by.
  void PushMoneyFlowDays(const structs::GetStockMFlowByDay_ans& days) override {
    Add("days " + std::to_string(days.size()));
  }
  void EnableQuoteRequests(bool) override {}
  void SyncPeriodOption() override {}
  void PushCPTMin(const structs::RegCPTMin_ans&) override { Add("clock"); }
  bool IsPanelVisible() const override { return visible; }
  void UpdateStockName(const std::wstring& name) override { Add("name " + WideToUtf8(name)); }
  void UpdateTradeStatus(int32_t status) override { Add("status " + std::to_string(status)); }
  void OnNetStatusChangedCallback(int32_t status) override { Add("net " + std::to_string(status)); }
  void ResetPeriodOption() override {}
  void SelectPeriodOption(uint16_t) override {}
  uint16_t GetPeriod() override { return period; }

  // Counts the lines that begin with |prefix|, whatever value follows. The trailing space in
  // "status " or "net " ends the word, so a longer word with the same start would not match.
  size_t Count(const std::string& prefix) const {
    size_t n = 0;
    for (const std::string& line : heard) n += line.compare(0, prefix.size(), prefix) == 0;
    return n;
  }

  bool visible = true;
  // Returned by GetPeriod; a test changes it between two starts to make the second one ask for
  // ticks.
  uint16_t period = 0;
  Strings heard;

 private:
  void Add(std::string line) { heard.push_back(std::move(line)); }
};

class BlockControllerTest : public qrvl_testing::AppFixture {
 protected:
  // The block's id in the server's frames: market 8 times 100000000 plus code 880301 gives
  // 800880301.
  static constexpr int32_t kBank = 800880301;

  // If the link doesn't come up, the fatal assertion ends the set-up and the test body is not run.
  // The entry written here holds the name that the rename step later replaces in the store.
  void SetUp() override {
    AppFixture::SetUp();
    ASSERT_TRUE(WaitForLinkUp());
    data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(8, 1, "", {Entry("880301", "银行")});
  }
  void Bind(CBlockStockController& controller, RecordingBlockHandle& handle) {
    controller.SetHandle(&handle);
    controller.SetStock(8, L"880301", L"银行");
  }
  // Takes the name as UTF-8 and stores it in the ANSI code page. The recorder turns the reported
  // wide name back into UTF-8, so expected lines can be written as ordinary literals.
  static data_center::MarketCodeInfo Entry(const std::string& code, const std::string& utf8Name) {
    data_center::MarketCodeInfo info;
    info.sCode = code;
    info.sName = Utf8ToAnsi(utf8Name);
    info.shtType = 11;
    return info;
  }
  // Ticks differ only in serial and price, so when two share a serial the price shows which one
  // was kept.
  static structs::TickItem Tick(int32_t serial, double price) {
    structs::TickItem item;
    item.shtMarket = 8;
    item.sCode = "880301";
    item.iSerial = serial;
    item.dPrice = price;
    return item;
  }
  // Subscribe frames of the block's quote from frame |from| on, and the kinds they carry.
  size_t BlockSubscribes(size_t from = 0, std::string* text = nullptr) {
    size_t n = 0;
    const std::vector<wire::ClientMessage> frames = quote_server().Frames();
    for (size_t i = from; i < frames.size(); ++i) {
      // rfind from position 0 tests the start only. The text has to begin with "800880301=+", so a
      // list that goes on with a comma and further ids is not counted.
      if (frames[i].type != wire::kMsgSubscribe || frames[i].text.rfind(std::to_string(kBank) + "=+", 0) != 0) continue;
      ++n;
      // With several matches the last one wins; with none, |text| keeps what it had.
      if (text) *text = frames[i].text;
    }
    return n;
  }
  size_t CommandFrames(int32_t command, size_t from = 0) {
    size_t n = 0;
    const std::vector<wire::ClientMessage> frames = quote_server().Frames();
    for (size_t i = from; i < frames.size(); ++i)
      n += frames[i].type == wire::kMsgCommand && frames[i].command == command &&
           frames[i].text.find(std::to_string(kBank)) != std::string::npos;
    return n;
  }
};

// The steps share one controller and build on each other: the second merges into the ticks of the
// first, and the last rename step relies on the store entry changed before it. The controller is
// bound but never started, which is why the quote step expects silence.
TEST_F(BlockControllerTest, HubEventsReachThePanelAsTheBlockAnswers) {
  CBlockStockController controller;
  RecordingBlockHandle handle;
  Bind(controller, handle);
  auto* store = data_center::CPTDBEngine::GetInstance();

  // Two requests for the same security that differ in shtFlag alone: -1 goes with the answers that
  // are merged, 0 with the -10 reply that empties the list.
  structs::GetTickData_req push;
  push.market = 8;
  push.code = "880301";
  push.shtFlag = -1;
  structs::GetTickData_req query = push;
  query.shtFlag = 0;
  structs::GetStockMFlowByDay_ans days;
  days.resize(10);
  for (auto& d : days) {
    d.iMarket = 8;
    std::strcpy(d.szCode, "880301");
  }
  structs::GetStockMFlowByDay_ans tooMany = days;
  // The eleventh day is a copy of a valid one, so the number of days is all that sets this answer
  // apart from the accepted ten.
  tooMany.resize(11, days.front());
  structs::RegMarketStatus_ans status;
  // The controller's own type comes second, so taking the first entry would report 5 instead of 3.
  status.vTypeStatus = {{controller.GetMarketStatusType() + 1, 5}, {controller.GetMarketStatusType(), 3}};
  structs::RegMarketStatus_ans otherStatus;
  otherStatus.vTypeStatus = {{controller.GetMarketStatusType() + 1, 5}};
  structs::RegCodes_ans codes;
  codes.shtMarket = 8;
  codes.shtFlag = 1;
  structs::RegCodes_ans otherMarket = codes;
  otherMarket.shtMarket = 1;

  const auto ticks = [](std::vector<structs::TickItem> items) {
    structs::GetTickData_ans answer;
    answer.vTicks = std::move(items);
    return answer;
  };
  structs::ResultMsg ok;
  structs::ResultMsg emptyDay;
  emptyDay.code = -10;

  struct Step {
    const char* what;
    std::function<void()> emit;
    Strings heard;
  } steps[] = {
      {"a first tick answer", [&] { data_center::GetTickDataSignal()(ticks({Tick(1, 10), Tick(2, 11)}), push, ok); },
       {"ticks 1@10 2@11"}},
      {"an overlapping one: the union by serial, the later tick kept",
       [&] { data_center::GetTickDataSignal()(ticks({Tick(2, 21), Tick(3, 22)}), push, ok); },
       {"ticks 1@10 2@21 3@22"}},
      {"another security's ticks",
       [&] {
         structs::GetTickData_req other = push;
         other.code = "880302";
         data_center::GetTickDataSignal()(ticks({Tick(9, 9)}), other, ok);
       },
       {}},
      {"a -10 reply to the query empties the store", [&] { data_center::GetTickDataSignal()(ticks({}), query, emptyDay); },
       {"ticks"}},
      {"eleven money-flow days are dropped", [&] { data_center::GetStockMFlowByDayExSignal()(tooMany, {}, ok); }, {}},
      {"ten are passed", [&] { data_center::GetStockMFlowByDayExSignal()(days, {}, ok); }, {"days 10"}},
      {"a quote before the subscription",
       [&] {
         // Market and code match the bound block, so only the missing subscription can explain why
         // nothing is heard.
         structs::RegStockHq_ans quotes;
         quotes.resize(1);
         quotes[0].shtMarket = 8;
         quotes[0].sCode = "880301";
         data_center::GetStockHqSignal()(quotes, {}, ok);
       },
       {}},
      {"the market's status", [&] { data_center::GetRegMarketStatusSignal()(status, {}, ok); }, {"status 3"}},
      {"another market's status", [&] { data_center::GetRegMarketStatusSignal()(otherStatus, {}, ok); }, {}},
      {"the market clock", [&] { data_center::GetCPTMinSignal()({}, {}, ok); }, {"clock"}},
      {"a rename",
       [&] {
         // The store is changed before the signal goes out. The signal carries just the market and
         // a flag, so the new name has to be read from the store.
         store->UpdateMarketCodes(8, 1, "", {Entry("880301", "银行业")});
         data_center::GetMarketCodesSignal()(codes, {}, ok);
       },
       {"name 银行业"}},
      {"the same name again: told again, the stored name stays the bound one",
       [&] { data_center::GetMarketCodesSignal()(codes, {}, ok); }, {"name 银行业"}},
      {"another market's code table", [&] { data_center::GetMarketCodesSignal()(otherMarket, {}, ok); }, {}},
  };
  for (const Step& step : steps) {
    handle.heard.clear();
    // The lines are compared right after the emit without running the loop, so the controller has
    // to react inside the signal call.
    step.emit();
    EXPECT_EQ(step.heard, handle.heard) << step.what;
  }
  EXPECT_EQ(L"银行", controller.GetName());
  // No step after the -10 reply brings ticks, so the emptied list must still be empty here.
  EXPECT_TRUE(controller.GetTicks().empty());
}

TEST_F(BlockControllerTest, ConnectedAndShownItSubscribesOnceWithTheQueries) {
  CBlockStockController controller;
  RecordingBlockHandle handle;
  Bind(controller, handle);
  const size_t before = quote_server().Frames().size();
  controller.DoHqDataRequest();
  EXPECT_TRUE(controller.IsRegistered());
  EXPECT_EQ(1u, handle.Count("status "));
  std::string text;
  // Frames reach the server later than the call returns, so both are waited for; |text| is filled
  // by the same pass that finds the subscription.
  ASSERT_TRUE(RunUntil([&] { return BlockSubscribes(before, &text) == 1 && CommandFrames(wire::kCmdMoneyFlowByDayEx, before) == 1; }));
  // Subtype 0 of kind 12: the price, the pushes of the day's figures, the money flow and the
  // statistics of the block.
  EXPECT_EQ(std::to_string(kBank) + "=+100,+102,+130,+170", text);
  EXPECT_EQ(0u, CommandFrames(wire::kCmdTick, before));  // not on the trade-detail page

  // On the trade-detail page a start adds the tick query; the subscription is not repeated.
  handle.period = CBlockStockController::kTradeDetailPeriod;
  controller.DoHqDataRequest();
  ASSERT_TRUE(RunUntil([&] { return CommandFrames(wire::kCmdTick, before) == 1; }));
  EXPECT_NE(0, controller.GetTickRequestId());
  // The condition never holds, so the loop runs for its full limit. A subscription repeated by
  // mistake gets time to arrive before it is counted.
  RunUntil([] { return false; }, 200);
  EXPECT_EQ(1u, BlockSubscribes(before));
  // Unlike the subscription, this query goes out on each start: one from the first and one from
  // the second.
  EXPECT_EQ(2u, CommandFrames(wire::kCmdMoneyFlowByDayEx, before));

  // Stopping twice releases once: a second release would take another panel's subscription.
  controller.StopHQRequest();
  controller.StopHQRequest();
  EXPECT_FALSE(controller.IsRegistered());
  EXPECT_EQ(0, controller.GetQuoteRequestId());
  controller.DoHqDataRequest();
  // Counted from |before| again, so 2 means the first subscription plus one new one after the
  // release.
  ASSERT_TRUE(RunUntil([&] { return BlockSubscribes(before) == 2; }));
  controller.StopHQRequest();
}

TEST_F(BlockControllerTest, BoundWhileDisconnectedItLogsOnceAndSendsNothing) {
  CBlockStockController controller;
  RecordingBlockHandle handle;
  Bind(controller, handle);
  data_center::net::HqConnection::GetInstance()->Stop();
  ASSERT_TRUE(RunUntil([] { return !data_center::net::HqConnection::GetInstance()->connected(); }));
  const size_t before = quote_server().Frames().size();
  // Captured only after the link is down, so messages logged while disconnecting are not counted.
  ui_controls_test::ClientLogCapture log;
  controller.DoHqDataRequest();
  EXPECT_FALSE(controller.IsRegistered());
  EXPECT_EQ(1u, Occurrences(log.Joined(), "[CBlockStockController] DoHqDataRequest, 网络连接失败")) << log.Joined();
  // |heard| has not been cleared since the binding, so this covers the loss of the link as well as
  // the refused start.
  EXPECT_TRUE(handle.heard.empty());
  RunUntil([] { return false; }, 200);
  EXPECT_EQ(0u, BlockSubscribes(before));
}

TEST_F(BlockControllerTest, AfterTheLinkComesBackTheShownBlockSubscribesAgain) {
  CBlockStockController controller;
  RecordingBlockHandle handle;
  Bind(controller, handle);
  controller.DoHqDataRequest();
  ASSERT_TRUE(RunUntil([&] { return BlockSubscribes() == 1; }));
  // The first link's money-flow query may still be on its way: once counted below, it would pass
  // for a second query after the reconnect.
  ASSERT_TRUE(RunUntil([&] { return CommandFrames(wire::kCmdMoneyFlowByDayEx) == 1; }));
  // Never started and bound to another block; its handle is hidden before the controller sees it.
  CBlockStockController hidden;
  RecordingBlockHandle hiddenHandle;
  hiddenHandle.visible = false;
  hidden.SetHandle(&hiddenHandle);
  hidden.SetStock(8, L"880302", L"券商");

  const size_t before = quote_server().Frames().size();
  handle.heard.clear();
  quote_server().InjectFault(wire::QuoteServer::Fault::kClose);
  // The argument is the total number of link-ups: the fixture waited for the first, so 2 means the
  // reconnect.
  ASSERT_TRUE(WaitForLinkUp(2));
  // The new connection carries nothing of the old one: the block subscribes once more.
  ASSERT_TRUE(RunUntil([&] { return BlockSubscribes(before) == 1; })) << "no subscription after the reconnect";
  EXPECT_TRUE(controller.IsRegistered());
  EXPECT_EQ(1u, handle.Count("net 0"));
  EXPECT_GE(handle.Count("status "), 1u);  // the trading status read on the start
  ASSERT_TRUE(RunUntil([&] { return CommandFrames(wire::kCmdMoneyFlowByDayEx, before) == 1; }));
  // A hidden panel's controller waits for its next start.
  EXPECT_FALSE(hidden.IsRegistered());
  EXPECT_EQ(0u, hiddenHandle.Count("net "));
  RunUntil([] { return false; }, 200);
  EXPECT_EQ(1u, BlockSubscribes(before));
  // And its quotes reach the header again.
  quote_server().Tick();
  // |heard| was cleared before the drop, and quotes without a subscription are ignored, so this
  // line proves that the new subscription delivers.
  ASSERT_TRUE(RunUntil([&] { return handle.Count("hq 880301") > 0; }));
  controller.StopHQRequest();
}

}  // namespace
