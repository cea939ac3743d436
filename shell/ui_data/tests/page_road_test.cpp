// Sample pages against the simulators through the whole application road: the quote server
// pushes, the quote service decodes and merges, the adapter carries the answer to the UI loop,
// the page's receiver hands it on, and the label shows it. The same for a web round trip.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "shell/ui_data/tests/sample_pages.h"
#include "base/task/app_loops.h"
#include "base/task/task.h"
#include "data_center/datacenter_signal.h"
#include "platform/gdi.h"
#include "data_center/store/ptdb_engine.h"
#include "testing/app_fixture/app_fixture.h"
#include "testing/quote_server/quote_wire.h"
#include "webapi/web_records.h"

namespace ui_data_samples {
namespace {

namespace wire = qrvl_testing::quote;

constexpr int32_t kStock = 100000000 + 600000;  // 600000 of Shanghai
constexpr int32_t kSnapshotType = 100;

// Every price of 600000 that reaches the hub on the UI thread, whoever asked for it.
struct HubProbe : sigslot::has_slots<sigslot::multi_threaded_local> {
  HubProbe() { data_center::GetStockHqSignal().connect(this, &HubProbe::OnQuote); }
  ~HubProbe() override { disconnect_all(); }
  void OnQuote(const structs::RegStockHq_ans& ans, const structs::RegStockHq_req&, const structs::ResultMsg&) {
    for (const structs::HStockHq& hq : ans)
      if (hq.sCode == "600000") prices.push_back(hq.dNowPrice);
  }
  bool Saw(double price) const {
    for (double p : prices)
      if (p == price) return true;
    return false;
  }
  std::vector<double> prices;
};

// A snapshot of 600000 whose last price is |last| (1/10000 yuan).
std::string Push(uint32_t last) {
  // security, time, pre-close, open, high, low, last, volume, amount
  return wire::SnapshotPush({kStock, 100000000, 100000, 101000, 140000, 99000, last, 1000, 1000000});
}

class PageRoadTest : public qrvl_testing::AppFixture {
 protected:
  // The open connection of the quote server that holds a subscription of 600000.
  bool Subscribed() {
    for (uint64_t c : quote_server().Connections())
      if (quote_server().Subscriptions(c).count(kStock)) return true;
    return false;
  }
  // Saved with real glyphs for a person to look at (only with QRVL_TEST_PNG_DIR set); the
  // checks themselves run in box-font mode.
  void SaveLook(HWND hwnd, const std::string& name) {
    if (!std::getenv("QRVL_TEST_PNG_DIR")) return;
    platform::gdi::SetBoxFontMode(false);
    Repaint(hwnd);
    SavePng(hwnd, name);
    platform::gdi::SetBoxFontMode(true);
  }
};

TEST_F(PageRoadTest, QuotePageShowsPushedPricesOnTheUIThreadAcrossAReconnectAndNothingAfterClosing) {
  int shown = 0;
  auto page = std::make_unique<QuotePage>(structs::StkInfo{1, "600000"});
  page->on_shown = [&] { ++shown; };
  ASSERT_NE(nullptr, page->Open());
  EXPECT_EQ(L"--", page->Value());

  // The simulator's answer to the subscription, then our push.
  ASSERT_TRUE(RunUntil([&] { return shown > 0 && Subscribed(); }));
  ASSERT_EQ(1u, quote_server().PushQuote(kSnapshotType, kStock, Push(123400)));
  ASSERT_TRUE(RunUntil([&] { return page->Value() == L"12.34"; })) << page->Value();
  SaveLook(page->GetHWND(), "sample_quote_page");

  // The link drops and comes back: the page asks once more, on the new connection. The old one
  // may still be listed, subscribed, until the server has seen it go: wait for the new one alone,
  // and for the simulator's answer to that ask to be shown, since the server may write it after
  // a push sent the moment it has registered the ask.
  const uint64_t first = quote_server().Connections().back();
  const int shown_before_drop = shown;
  quote_server().InjectFault(wire::QuoteServer::Fault::kClose);
  ASSERT_TRUE(WaitForLinkUp(2));
  ASSERT_TRUE(RunUntil([&] {
    const std::vector<uint64_t> open = quote_server().Connections();
    return open.size() == 1 && open.back() != first && quote_server().Subscriptions(open.back()).count(kStock);
  }));
  ASSERT_TRUE(RunUntil([&] { return shown > shown_before_drop; })) << "the new ask was not answered";
  ASSERT_EQ(1u, quote_server().PushQuote(kSnapshotType, kStock, Push(125600)));
  ASSERT_TRUE(RunUntil([&] { return page->Value() == L"12.56"; })) << page->Value();
  EXPECT_EQ(2, page->asks());
  ASSERT_FALSE(page->shown_on.empty());
  for (const std::thread::id& id : page->shown_on) EXPECT_EQ(ui_thread(), id);

  // A push on its way when the page closes reaches the hub, not the page; once the server has
  // the cancel, a later push goes nowhere.
  HubProbe probe;
  ASSERT_EQ(1u, quote_server().PushQuote(kSnapshotType, kStock, Push(130000)));
  const int shown_before_close = shown;
  page.reset();
  ASSERT_TRUE(RunUntil([&] { return probe.Saw(13.0); }));
  EXPECT_EQ(shown_before_close, shown);
  ASSERT_TRUE(RunUntil([&] { return !Subscribed(); }));
  EXPECT_EQ(0u, quote_server().PushQuote(kSnapshotType, kStock, Push(131000)));
}

TEST_F(PageRoadTest, WatchListPageShowsTheCountTheWebServiceReturns) {
  // The reply's securities are checked against the code table.
  structs::MarketCodeInfo sh, sz;
  sh.sCode = "600000";
  sh.shtType = 2;
  sz.sCode = "000001";
  sz.shtType = 7;
  data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(1, 1, "", {sh});
  data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(0, 1, "", {sz});

  WatchListPage page(web_client());
  ASSERT_NE(nullptr, page.Open());
  ASSERT_TRUE(RunUntil([&] { return page.Value() != L"--"; }));
  EXPECT_EQ(L"2", page.Value());
  ASSERT_EQ(1u, page.shown_on.size());
  EXPECT_EQ(ui_thread(), page.shown_on[0]);
  EXPECT_EQ(1u, web_service().RequestsFor("IDR_URL_GET_ALL_ZXG_LIST").size());
  SaveLook(page.GetHWND(), "sample_watch_list_page");
}

// A record the web client delivers on the logic thread (the login hub's rows) reaches its
// receiver on the UI thread, posted by the kit; another request's record does not, and a
// receiver gone before the posted task runs gets nothing.
TEST_F(PageRoadTest, ALogicThreadRecordIsPostedToTheReceiverOnTheUIThread) {
  using data_web_signal::GetNowTimeFromServerRsp;
  struct Case {
    const char* name;
    int64_t expected;
    int64_t emitted;
    bool destroy_first;
    int seen;
  };
  const Case cases[] = {
      {"its own request", 7, 7, false, 1},
      {"another request", 7, 8, false, 0},
      {"the receiver is gone before the task runs", 7, 7, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::thread::id> seen_on;
    auto receiver = std::make_unique<ui_data::WebAnswerReceiver<GetNowTimeFromServerRsp>>(
        data_web_signal::GetLoginSignalHub()->m_sigGetNowTimeFromServer,
        [&](bool ok, const GetNowTimeFromServerRsp&) {
          EXPECT_TRUE(ok);
          seen_on.push_back(std::this_thread::get_id());
        });
    receiver->Expect(c.expected);
    std::atomic<bool> emitted{false};
    ASSERT_TRUE(async_task::AppLoops::logic_proxy()->PostTask(async_task::NewFunctionTask([&] {
      GetNowTimeFromServerRsp record;
      record.id = c.emitted;
      data_web_signal::GetLoginSignalHub()->m_sigGetNowTimeFromServer.emit(1, record);
      emitted = true;
    })));
    // Waits on the logic thread's emission without running the UI loop's tasks.
    while (!emitted) std::this_thread::yield();
    EXPECT_TRUE(seen_on.empty());  // not delivered on the logic thread
    if (c.destroy_first) receiver.reset();
    // The UI loop runs its tasks in order: once a task posted after the emission ran, so did
    // the receiver's.
    bool marker = false;
    ASSERT_TRUE(async_task::AppLoops::ui_proxy()->PostTask(async_task::NewFunctionTask([&] { marker = true; })));
    ASSERT_TRUE(RunUntil([&] { return marker; }));
    ASSERT_EQ(static_cast<size_t>(c.seen), seen_on.size());
    for (const std::thread::id& id : seen_on) EXPECT_EQ(ui_thread(), id);
  }
}

}  // namespace
}  // namespace ui_data_samples
