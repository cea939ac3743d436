// The full-market feed of a model in a real grid wrapper, against the local quote server
// through the whole application road: what the server is asked, whether the grid stays live
// across a reconnect, and that hiding and destroying release once each.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "data_center/datacenter_manager.h"
#include "data_center/datacenter_signal.h"
#include "data_center/hq_request.h"
#include "base/util/date_number_format.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/testing/test_window.h"
#include "testing/app_fixture/app_fixture.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/grid_registration.h"
#include "ui/grid_models/grid_model_hq_base.h"
#include "ui/grid_models/grid_quote_feed.h"
#include "ui/grid_models/tests/grid_model_test_util.h"

namespace {

namespace structs = data_center::structs;
namespace wire = qrvl_testing::quote;
using grid_models::FullMarketFeed;
using grid_model_tests::BothAShareKindsHeld;
using grid_model_tests::FullMarketFrames;
using grid_model_tests::NoFullMarketKindHeld;

constexpr int32_t kSubscribe = 10010;

// A test model of 600000 whose feed starts and stops as the base's rules say, counting its
// refreshes; the subclass names the feed.
class FedModel : public GridModelHQBase {
 public:
  FedModel() { m_vecRows.push_back({1, "600000", "PFYH", 0}); }
  void StartGetData() override {
    if (m_bGettingData) return;
    m_bGettingData = true;
    StartFeed();
  }
  void StopGetData() override {
    if (!m_bGettingData) return;
    m_bGettingData = false;
    StopFeed();
  }
  void RefreshData() override {
    ++refreshes;
    GridModelHQBase::RefreshData();
  }
  int refreshes = 0;

 protected:
  virtual void StartFeed() = 0;
  virtual void StopFeed() = 0;
};

// The A shares of both exchanges from the full-market feed.
class LiveModel : public FedModel {
 public:
  explicit LiveModel(int* destroyed = nullptr)
      : destroyed_(destroyed),
        feed_({0, 2}, [this](const FullMarketFeed::Answer& a, const FullMarketFeed::Request& r,
                             const structs::ResultMsg& m) { RegType2StockSimpleHandleData(a, r, m); }) {
    m_vecColumns.push_back(CopyGridColumn(0, L""));
    m_vecColumns.push_back(CopyGridColumn(3, L""));
  }
  ~LiveModel() override {
    StopGetData();
    if (destroyed_) ++*destroyed_;
  }
  const FullMarketFeed& feed() const { return feed_; }

 private:
  void StartFeed() override { feed_.Start(); }
  void StopFeed() override { feed_.Stop(); }
  int* destroyed_;
  FullMarketFeed feed_;
};

class LiveFeedTest : public grid_model_tests::GridWindowTest {
 protected:
  // A window with one grid wrapper holding `model`; shown unless `hidden`.
  void Open(LiveModel* model, bool hidden = false) {
    window_ = std::make_unique<duitest::MarkupWindow>(duitest::InWindow(
        std::wstring(L"<VerticalLayout><GridCtrl name=\"grid\"") + (hidden ? L" visible=\"false\"" : L"") +
        L"/></VerticalLayout>", 400, 300));
    hwnd_ = window_->Open(0, 0, 400, 300);
    grid_ = Find<CGridCtrlUI>(hwnd_, L"grid");
    ASSERT_NE(nullptr, grid_);
    grid_->SetDataModel(model, -1);
    PumpUntilIdle();
  }
  HWND hwnd_ = nullptr;
  CGridCtrlUI* grid_ = nullptr;
};

TEST_F(LiveFeedTest, VisibleAndActiveSubscribeOnceAndHidingReleasesOnce) {
  auto* model = new LiveModel;
  Open(model);
  ASSERT_TRUE(RunUntil([&] { return BothAShareKindsHeld(quote_server()) && model->refreshes > 0; }));
  // A second start and a repeated "connected" from the grid subscribe nothing more.
  model->StartGetData();
  model->OnActive(true);
  PumpUntilIdle();
  EXPECT_EQ(2u, FullMarketFrames(quote_server(), '+'));
  EXPECT_TRUE(model->feed().registered(0) && model->feed().registered(2));

  // Updates arrive while live, and the cells show what the store merged.
  const int before = model->refreshes;
  quote_server().Tick();
  ASSERT_TRUE(RunUntil([&] { return model->refreshes > before; }));
  structs::HStockHq stored;
  ASSERT_TRUE(data_center::CPTDBEngine::GetInstance()->GetCurrStockData(1, "600000", stored));
  data_center::MarketCodeInfo info;
  data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(1, "600000", info);
  std::wstring text;
  COLORREF color = 0, background = 0;
  UINT format = 0;
  bool rich = false;
  ASSERT_EQ(0, model->GetCellData(0, 1, false, text, color, background, format, rich));
  EXPECT_EQ(FormatDecimal(static_cast<int8_t>(info.cDecimals), stored.dNowPrice), text);

  // Hidden: released once; a second stop sends nothing.
  model->SetVisible(false);
  model->SetVisible(false);
  ASSERT_TRUE(RunUntil([&] { return FullMarketFrames(quote_server(), '-') == 2; }));
  ASSERT_TRUE(RunUntil([&] { return NoFullMarketKindHeld(quote_server()); }));
  const int hidden_at = model->refreshes;
  quote_server().Tick();
  PumpUntilIdle();
  EXPECT_EQ(hidden_at, model->refreshes);
  EXPECT_EQ(2u, FullMarketFrames(quote_server(), '-'));
}

TEST_F(LiveFeedTest, AStopWithoutAStartSendsNothingAndDestroyingReleasesOnce) {
  int destroyed = 0;
  auto* hidden = new LiveModel(&destroyed);
  Open(hidden, /*hidden=*/true);
  hidden->StopGetData();
  hidden->OnActive(false);
  hidden->OnActive(true);  // connected, but not shown
  EXPECT_FALSE(hidden->feed().started());

  // Another model on the same kinds keeps its subscription when the first goes.
  auto* other = new LiveModel(&destroyed);
  auto other_window = std::make_unique<duitest::MarkupWindow>(
      duitest::InWindow(L"<VerticalLayout><GridCtrl name=\"grid\"/></VerticalLayout>", 400, 300));
  HWND other_hwnd = other_window->Open(0, 0, 400, 300);
  Find<CGridCtrlUI>(other_hwnd, L"grid")->SetDataModel(other, -1);
  grid_->SetVisible(true);  // the wrapper tells its model
  ASSERT_TRUE(RunUntil([&] { return BothAShareKindsHeld(quote_server()) && hidden->feed().started(); }));
  EXPECT_EQ(2u, FullMarketFrames(quote_server(), '+'));  // counted by the quote service, sent once

  window_.reset();  // the grid deletes its model
  ASSERT_EQ(1, destroyed);
  PumpUntilIdle();
  EXPECT_EQ(0u, FullMarketFrames(quote_server(), '-'));
  EXPECT_TRUE(BothAShareKindsHeld(quote_server()));
  other_window.reset();
  ASSERT_EQ(2, destroyed);
  ASSERT_TRUE(RunUntil([&] { return FullMarketFrames(quote_server(), '-') == 2; }));
  EXPECT_TRUE(NoFullMarketKindHeld(quote_server()));
}

TEST_F(LiveFeedTest, AGridShownWhileTheLinkIsDownGoesLiveWhenItComes) {
  // Only a second server on the reconnect list: the first one goes for good.
  wire::QuoteServer second;
  ASSERT_TRUE(second.Start());
  structs::ServerAddrInfo next{"127.0.0.1", second.port(), "B", 1};
  ASSERT_TRUE(data_center::DataCenterManager::GetInstance()->SetReconnectAddrList({next}, {}));
  second.SetLogin(wire::QuoteServer::Login::kRejectAll);
  quote_server().Stop();
  // Wait until the request functions refuse: the link is down.
  ASSERT_TRUE(RunUntil(grid_model_tests::QuoteLinkRefuses));

  auto* model = new LiveModel;
  Open(model);
  EXPECT_TRUE(model->feed().started());
  EXPECT_FALSE(model->feed().registered(0));

  second.SetLogin(wire::QuoteServer::Login::kAcceptAll);
  ASSERT_TRUE(RunUntil([&] { return BothAShareKindsHeld(second); }, 30000));
  const int before = model->refreshes;
  second.Tick();
  ASSERT_TRUE(RunUntil([&] { return model->refreshes > before; }));
  EXPECT_EQ(2u, FullMarketFrames(second, '+'));
  window_.reset();
  ASSERT_TRUE(RunUntil([&] { return NoFullMarketKindHeld(second); }));
  EXPECT_EQ(2u, FullMarketFrames(second, '-'));
}

TEST_F(LiveFeedTest, AReconnectBringsUpdatesBackWithOneSubscriptionPerType) {
  wire::QuoteServer second;
  ASSERT_TRUE(second.Start());
  structs::ServerAddrInfo next{"127.0.0.1", second.port(), "B", 1};
  ASSERT_TRUE(data_center::DataCenterManager::GetInstance()->SetReconnectAddrList({next}, {}));
  auto* model = new LiveModel;
  Open(model);
  ASSERT_TRUE(RunUntil([&] { return BothAShareKindsHeld(quote_server()); }));

  quote_server().Stop();
  ASSERT_TRUE(WaitForLinkUp(2));
  ASSERT_TRUE(RunUntil([&] { return BothAShareKindsHeld(second); }));
  const int before = model->refreshes;
  second.Tick();
  ASSERT_TRUE(RunUntil([&] { return model->refreshes > before; }));
  PumpUntilIdle();
  EXPECT_EQ(2u, FullMarketFrames(second, '+'));
  EXPECT_EQ(0u, FullMarketFrames(second, '-'));
  model->SetVisible(false);
  ASSERT_TRUE(RunUntil([&] { return FullMarketFrames(second, '-') == 2; }));
  EXPECT_TRUE(NoFullMarketKindHeld(second));
}

}  // namespace

namespace {

constexpr int32_t kStock = 100000000 + 600000;  // 600000 of Shanghai

// One security fed by its own registration.
class OneStockModel : public FedModel {
 public:
  OneStockModel()
      : feed_([this](const grid_models::StockHqFeed::Answer& a, const grid_models::StockHqFeed::Request& r,
                     const structs::ResultMsg& m) { RegStockHqHandleData(a, r, m); }) {
    m_vecColumns.push_back(CopyGridColumn(3, L""));
  }
  ~OneStockModel() override { StopGetData(); }
  std::wstring LastPrice() {
    std::wstring text;
    COLORREF c = 0, b = 0;
    UINT f = 0;
    bool rich = false;
    GetCellData(0, 0, false, text, c, b, f, rich);
    return text;
  }

 private:
  void StartFeed() override { feed_.Start({{1, "600000"}}); }
  void StopFeed() override { feed_.Stop(); }
  grid_models::StockHqFeed feed_;
};

class StockFeedTest : public LiveFeedTest {
 protected:
  size_t Subscribes(char sign) {
    const std::regex pattern(std::string("^100600000=\\") + sign);
    size_t n = 0;
    for (const wire::ClientMessage& f : quote_server().Frames())
      n += f.type == kSubscribe && std::regex_search(f.text, pattern);
    return n;
  }
  size_t TypesOfFirstSubscribe() {
    for (const wire::ClientMessage& f : quote_server().Frames())
      if (f.type == kSubscribe && f.text.rfind("100600000=+", 0) == 0)
        return static_cast<size_t>(std::count(f.text.begin(), f.text.end(), '+'));
    return 0;
  }
  bool Subscribed() {
    for (uint64_t c : quote_server().Connections())
      if (quote_server().Subscriptions(c).count(kStock)) return true;
    return false;
  }
};

TEST_F(StockFeedTest, OneRegistrationPerStartReleasedOnceAndRegisteredAgainAfterAReconnect) {
  structs::MarketCodeInfo sh;
  sh.sCode = "600000";
  sh.shtType = 2;
  sh.cDecimals = 2;
  data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(1, 1, "", {sh});
  auto* model = new OneStockModel;
  window_ = std::make_unique<duitest::MarkupWindow>(
      duitest::InWindow(L"<VerticalLayout><GridCtrl name=\"grid\"/></VerticalLayout>", 400, 300));
  hwnd_ = window_->Open(0, 0, 400, 300);
  Find<CGridCtrlUI>(hwnd_, L"grid")->SetDataModel(model, -1);
  ASSERT_TRUE(RunUntil([&] { return Subscribed(); }));
  // A registration is one frame naming every quote type; its release one frame per type.
  PumpUntilIdle();
  ASSERT_EQ(1u, Subscribes('+'));
  const size_t types = TypesOfFirstSubscribe();
  ASSERT_GT(types, 0u);
  // A snapshot push: security, time, pre-close, open, high, low, last, volume, amount.
  const std::string push = wire::SnapshotPush({kStock, 100000000, 100000, 101000, 140000, 99000, 123400, 1000, 1000000});
  ASSERT_EQ(1u, quote_server().PushQuote(100, kStock, push));
  ASSERT_TRUE(RunUntil([&] { return model->LastPrice() == L"12.34"; })) << model->LastPrice();

  model->SetVisible(false);
  ASSERT_TRUE(RunUntil([&] { return !Subscribed(); }));
  EXPECT_EQ(types, Subscribes('-'));
  model->SetVisible(true);
  ASSERT_TRUE(RunUntil([&] { return Subscribed(); }));

  quote_server().InjectFault(wire::QuoteServer::Fault::kClose);
  ASSERT_TRUE(WaitForLinkUp(2));
  ASSERT_TRUE(RunUntil([&] { return Subscribed(); }));
  PumpUntilIdle();
  EXPECT_EQ(3u, Subscribes('+'));  // then the show and the new connection, once each
  window_.reset();
  ASSERT_TRUE(RunUntil([&] { return !Subscribed(); }));
  EXPECT_EQ(2 * types, Subscribes('-'));  // nothing released for the old connection
}

}  // namespace

namespace {

// What a full-market tick of the server names: the securities whose rows its change set
// touched, so that a list redraws those rows only; the first whole matrix names none (every
// row is new).
TEST_F(LiveFeedTest, AFullMarketChangeNamesTheSecuritiesItTouched) {
  std::vector<size_t> named;
  std::vector<std::string> codes;
  FullMarketFeed feed({0, 2}, [&](const FullMarketFeed::Answer& a, const FullMarketFeed::Request&,
                                  const structs::ResultMsg& m) {
    if (m.code != 0) return;
    named.push_back(a.size());
    for (const structs::HStockHq& q : a) codes.push_back(std::to_string(q.shtMarket) + ":" + q.sCode);
  });
  feed.Start();
  ASSERT_TRUE(RunUntil([&] { return BothAShareKindsHeld(quote_server()) && !named.empty(); }));
  ASSERT_TRUE(RunUntil([&] { return named.size() >= 2; }));  // the ALL of each kind
  EXPECT_EQ(0u, named[0]);
  const size_t before = named.size();
  codes.clear();
  quote_server().Tick();
  ASSERT_TRUE(RunUntil([&] { return named.size() > before && !codes.empty(); }));
  for (const std::string& code : codes) {
    SCOPED_TRACE(code);
    EXPECT_TRUE(code.rfind("0:", 0) == 0 || code.rfind("1:", 0) == 0);
    EXPECT_EQ(8u, code.size());  // market, colon, six digits
  }
  feed.Stop();
}

}  // namespace
