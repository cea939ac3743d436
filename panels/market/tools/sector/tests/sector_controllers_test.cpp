// The sector pages' controllers against the local quote server through the whole application
// road: the server's recorded frames say what each controller registered, and a recording
// handler what it told its page, across starts, stops, failed pushes and a reconnect to a
// second server.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data_center/blocks/block_file_data.h"
#include "data_center/datacenter_manager.h"
#include "data_center/datacenter_signal.h"
#include "data_center/net/hq_connection.h"
#include "data_center/store/ptdb_engine.h"
#include "testing/market/market_model.h"
#include "panels/market/tools/sector/block_quote_controllers.h"
#include "panels/market/tools/sector/block_trend_controller.h"
#include "panels/market/tools/sector/tests/second_quote_server.h"
#include "testing/app_fixture/app_fixture.h"
#include "testing/quote_server/group_frames.h"
#include "testing/quote_server/quote_wire.h"
#include "testing/web_server/market_files.h"
#include "ui/controls/tests/log_capture.h"

namespace {

namespace structs = data_center::structs;
namespace wire = qrvl_testing::quote;

using wire::EveryGroupFrame;
using wire::GroupFrames;
const auto& kGroupFrames = wire::kFullMarketGroupFrames;

// Subscribe frames naming the style index 000300 of Shanghai.
size_t StyleFrames(wire::QuoteServer& server, char sign, size_t from = 0) {
  size_t n = 0;
  const std::vector<wire::ClientMessage> frames = server.Frames();
  for (size_t i = from; i < frames.size(); ++i) {
    const wire::ClientMessage& f = frames[i];
    const size_t eq = f.text.find('=');
    n += f.type == wire::kMsgSubscribe && f.text.find("100000300") < eq && eq + 1 < f.text.size() &&
         f.text[eq + 1] == sign;
  }
  return n;
}

// Whether a connection of |server| holds a quote subscription of 000300.
bool StyleHeld(wire::QuoteServer& server) {
  for (uint64_t c : server.Connections()) {
    const auto subs = server.Subscriptions(c);
    auto it = subs.find(100000300);
    if (it != subs.end() && !it->second.empty()) return true;
  }
  return false;
}

// One of the three controllers behind one face, with what it told its page.
struct Probe : IHqHeatMapHanlder, IHqBlockZhishuHanlder, IHqBlockTrendHanlder {
  void OnHqDataUpdate() override { ++updates; }
  void OnAllMarketQuote() override { ++updates; }
  void OnStyleIndexQuotes(const std::vector<structs::HStockHq>& quotes) override {
    for (const auto& q : quotes) styles.push_back(std::to_string(q.shtMarket) + ":" + q.sCode);
  }
  std::function<void()> start, stop;
  std::function<bool(int32_t)> registered;
  std::shared_ptr<void> controller;
  bool trend = false;
  int updates = 0;
  std::vector<std::string> styles;
};

template <class Controller>
std::unique_ptr<Probe> Make() {
  auto p = std::make_unique<Probe>();
  auto c = std::make_shared<Controller>();
  c->SetHandler(p.get());
  p->start = [c] { c->Start(); };
  p->stop = [c] { c->Stop(); };
  p->registered = [c](int32_t type) { return c->registered(type); };
  p->controller = c;
  return p;
}

struct Kind {
  const char* name;
  const char* log_owner;
  std::unique_ptr<Probe> (*make)();
  bool trend;
} const kKinds[] = {
    {"heat map", "MarketBlockHeatMapController", &Make<MarketBlockHeatMapController>, false},
    {"sector index", "MarketBlockZhishuController", &Make<MarketBlockZhishuController>, false},
    {"trend", "MarketBlockTrendController", &Make<MarketBlockTrendController>, true},
};

class SectorControllersTest : public qrvl_testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    ASSERT_TRUE(WaitForLinkUp());
  }
  // A second server the link goes to when the first one stops.
  void AddSecondServer() { sector_test::StartAsReconnectTarget(second_); }
  wire::QuoteServer second_;
};

TEST_F(SectorControllersTest, StartsRegisterOnceAndPushesReachThePageUntilTheStop) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    auto probe = kind.make();
    const size_t before = quote_server().Frames().size();
    // A stop without a start sends nothing.
    probe->stop();
    probe->start();
    probe->start();
    ASSERT_TRUE(RunUntil([&] { return EveryGroupFrame(quote_server(), '+', 1, before); }));
    if (kind.trend) {
      ASSERT_TRUE(RunUntil([&] { return StyleFrames(quote_server(), '+', before) == 1; }));
      EXPECT_TRUE(StyleHeld(quote_server()));
    }
    ASSERT_TRUE(WaitForServerToCatchUp());
    EXPECT_TRUE(EveryGroupFrame(quote_server(), '+', 1, before));
    EXPECT_EQ(0u, GroupFrames(quote_server(), kGroupFrames[0], '-', before));
    EXPECT_EQ(kind.trend ? 1u : 0u, StyleFrames(quote_server(), '+', before));

    quote_server().Tick();
    ASSERT_TRUE(RunUntil([&] { return probe->updates > 0; }));
    if (kind.trend) {
      ASSERT_TRUE(RunUntil([&] { return !probe->styles.empty(); }));
      for (const std::string& s : probe->styles)
        EXPECT_TRUE(MarketBlockTrendController::IsStyleIndex(std::stoi(s), s.substr(s.find(':') + 1))) << s;
    }

    // A push that held no records is logged once and refreshes nothing.
    ui_controls_test::ClientLogCapture log;
    const int updates = probe->updates;
    structs::ResultMsg empty;
    empty.code = -10;
    structs::RegType2StockSimple_ans none;
    data_center::GetType2StockSimpleSignal()(none, {}, empty);
    EXPECT_EQ(updates, probe->updates);
    EXPECT_EQ(1u, log.Holding(std::string(kind.log_owner) +
                              "::OnType2StockSimpleHQInfoCallback|Enter, All market data ans size=0"))
        << log.Joined();

    probe->stop();
    probe->stop();
    ASSERT_TRUE(RunUntil([&] { return EveryGroupFrame(quote_server(), '-', 1, before); }));
    if (kind.trend) {
      ASSERT_TRUE(RunUntil([&] { return !StyleHeld(quote_server()); }));
    }
    ASSERT_TRUE(WaitForServerToCatchUp());
    EXPECT_TRUE(EveryGroupFrame(quote_server(), '-', 1, before));
  }
}

// The link moves to a second server: a shown page's controller registers once per group there
// and its page updates again; a hidden one registers nothing until it is shown.
TEST_F(SectorControllersTest, AfterAReconnectAShownPageIsLiveAgainAndAHiddenOneWaits) {
  AddSecondServer();
  std::vector<std::unique_ptr<Probe>> shown, hidden;
  for (const Kind& kind : kKinds) {
    shown.push_back(kind.make());
    shown.back()->trend = kind.trend;
    shown.back()->start();
    hidden.push_back(kind.make());
    hidden.back()->trend = kind.trend;
    hidden.back()->start();
    hidden.back()->stop();
  }
  ASSERT_TRUE(RunUntil([&] { return EveryGroupFrame(quote_server(), '+', 1); }));

  quote_server().Stop();
  ASSERT_TRUE(WaitForLinkUp(2));
  ASSERT_TRUE(RunUntil([&] { return EveryGroupFrame(second_, '+', 1); }));
  ASSERT_TRUE(RunUntil([&] { return StyleFrames(second_, '+') == 1; }));
  ASSERT_TRUE(WaitForServerToCatchUp(second_));
  EXPECT_TRUE(EveryGroupFrame(second_, '+', 1));
  EXPECT_EQ(1u, StyleFrames(second_, '+'));
  for (auto& p : shown) {
    SCOPED_TRACE(p->trend ? "trend" : "quote");
    for (int32_t type : sector_tools::FullMarketQuoteFlow::kTypes) EXPECT_TRUE(p->registered(type)) << type;
    p->updates = 0;
  }
  second_.Tick();
  ASSERT_TRUE(RunUntil([&] {
    for (auto& p : shown)
      if (p->updates == 0) return false;
    return true;
  }));
  for (auto& p : hidden) EXPECT_EQ(0, p->updates);
  for (auto& p : hidden) EXPECT_FALSE(p->registered(0));

  // Shown again, a hidden page registers on the new link: the groups are already held there,
  // so the quote service sends no frame, but its page updates with the next push.
  for (auto& p : hidden) p->start();
  for (auto& p : hidden) EXPECT_TRUE(p->registered(30));
  second_.Tick();
  ASSERT_TRUE(RunUntil([&] {
    for (auto& p : hidden)
      if (p->updates == 0) return false;
    return true;
  }));
  ASSERT_TRUE(WaitForServerToCatchUp(second_));
  EXPECT_TRUE(EveryGroupFrame(second_, '+', 1));
  shown.clear();
  hidden.clear();
  ASSERT_TRUE(RunUntil([&] { return EveryGroupFrame(second_, '-', 1); }));
}

// A page shown while the link is down goes live when it comes.
TEST_F(SectorControllersTest, APageShownBeforeTheFirstConnectGoesLiveWhenItComes) {
  ASSERT_TRUE(second_.Start());
  structs::ServerAddrInfo next{"127.0.0.1", second_.port(), "B", 1};
  ASSERT_TRUE(data_center::DataCenterManager::GetInstance()->SetReconnectAddrList({next}, {}));
  second_.SetLogin(wire::QuoteServer::Login::kRejectAll);
  quote_server().Stop();
  ASSERT_TRUE(RunUntil([] { return !data_center::net::HqConnection::GetInstance()->connected(); }));

  std::vector<std::unique_ptr<Probe>> probes;
  for (const Kind& kind : kKinds) {
    probes.push_back(kind.make());
    probes.back()->start();
    EXPECT_FALSE(probes.back()->registered(0)) << kind.name;
  }
  second_.SetLogin(wire::QuoteServer::Login::kAcceptAll);
  ASSERT_TRUE(RunUntil([&] { return EveryGroupFrame(second_, '+', 1); }, 30000));
  ASSERT_TRUE(RunUntil([&] { return StyleFrames(second_, '+') == 1; }));
  second_.Tick();
  ASSERT_TRUE(RunUntil([&] {
    for (auto& p : probes)
      if (p->updates == 0) return false;
    return true;
  }));
  probes.clear();
}

TEST(SectorStyleIndexes, EachCodeCountsOnItsOwnMarketOnly) {
  const struct {
    int32_t market;
    const char* code;
    bool style;
  } cases[] = {{1, "000300", true},  {0, "000300", false}, {0, "399006", true}, {1, "399006", false},
               {1, "000016", true},  {1, "000905", true},  {0, "399678", true}, {1, "000001", false}};
  for (const auto& c : cases) EXPECT_EQ(c.style, MarketBlockTrendController::IsStyleIndex(c.market, c.code)) << c.market << c.code;
  ASSERT_EQ(5u, MarketBlockTrendController::StyleIndexes().size());
  EXPECT_EQ("000016", MarketBlockTrendController::StyleIndexes().front().code);
  EXPECT_EQ("399678", MarketBlockTrendController::StyleIndexes().back().code);
}

}  // namespace

namespace {

// The whole seeded market with its clock standing still.
class SectorStoreTest : public qrvl_testing::AppFixture {
 protected:
  static std::shared_ptr<const qrvl_testing::market::MarketModel> Model() {
    return qrvl_testing::market::MarketModel::Shared(qrvl_testing::market::MarketOptions{7, 20261217});
  }
  wire::QuoteServerOptions QuoteOptions() const override {
    wire::QuoteServerOptions options;
    options.market = Model();
    options.clock.start_seconds = 10 * 3600 + 30 * 60;
    options.clock.speed = 0;
    return options;
  }
  struct HeatMapPage : IHqHeatMapHanlder {
    void OnHqDataUpdate() override { ++updates; }
    int updates = 0;
  };
  // The heat map's controller started on |page| until the first full-market push reached it.
  bool StartFlowing(MarketBlockHeatMapController& controller, HeatMapPage& page) {
    controller.SetHandler(&page);
    controller.Start();
    quote_server().Tick();
    return RunUntil([&] { return page.updates > 0; });
  }
  static std::string Code(int32_t id) {
    char text[8];
    std::snprintf(text, sizeof text, "%06d", id % 1000000);
    return text;
  }
};

// What the heat map controller keeps flowing is what the sector pages read from the store: every
// sector of the market has its quote there, its rising, falling and flat members adding up to
// the members it has.
TEST_F(SectorStoreTest, EverySectorsMemberCountsAddUpInTheStore) {
  ASSERT_TRUE(WaitForLinkUp());
  HeatMapPage page;
  MarketBlockHeatMapController controller;
  ASSERT_TRUE(StartFlowing(controller, page));
  const auto& blocks = Model()->blocks();
  ASSERT_FALSE(blocks.empty());
  auto* store = data_center::CPTDBEngine::GetInstance();
  const auto code = &Code;
  ASSERT_TRUE(RunUntil([&] {
    for (const auto& b : blocks) {
      structs::HStockHq hq;
      if (!store->GetCurrStockData(8, code(b.id), hq)) return false;
    }
    return true;
  })) << "a sector's quote is missing from the store";
  int32_t rising = 0, falling = 0;
  for (const auto& b : blocks) {
    SCOPED_TRACE(code(b.id));
    structs::HStockHq hq;
    ASSERT_TRUE(store->GetCurrStockData(8, code(b.id), hq));
    const int32_t* n = hq.hqExt.iCount;
    EXPECT_EQ(static_cast<int32_t>(b.members.size()), n[3] + n[4] + n[1]) << n[3] << "/" << n[4] << "/" << n[1];
    rising += n[3];
    falling += n[4];
  }
  // At half past ten some members of the market's sectors have moved each way.
  EXPECT_GT(rising, 0);
  EXPECT_GT(falling, 0);
  controller.Stop();
}

// The trend page's five style indexes all come live from the seeded market, each with its price.
// The sector page's lists as the store gives them from the served files: every block under
// its kind with its members, each Shenwan level-1 industry with its level-2 sub-sectors and
// their code-table types, and an industry's member counts the sums of its sub-sectors'.
TEST_F(SectorStoreTest, TheStoreHoldsEveryKindWithItsMembersAndTheShenwanLevels) {
  ImportDataFiles(qrvl_testing::web::MakeWholeMarketFiles(*Model()));
  ASSERT_TRUE(WaitForLinkUp());
  namespace market = qrvl_testing::market;
  auto* store = data_center::CPTDBEngine::GetInstance();
  data_center::BlockFileData& files = store->Blocks();
  const auto code = &Code;
  const auto& blocks = Model()->blocks();
  const struct {
    market::BlockKind kind;
    const char* word;
    int16_t type;  // in the code table
  } kKinds[] = {
      {market::BlockKind::kRegion, "DYBK", 23},       {market::BlockKind::kIndustry, "HYBK", 22},
      {market::BlockKind::kConcept, "CONCEPT", 24},   {market::BlockKind::kStyle, "FGBK", 25},
      {market::BlockKind::kSwLevel1, "SWYJHYBK", 27}, {market::BlockKind::kSwLevel2, "SWEJHYBK", 28},
  };
  for (const auto& k : kKinds) {
    SCOPED_TRACE(k.word);
    std::vector<data_center::BlockInfo> listed;
    files.GetBlks(k.word, listed);
    std::vector<std::string> got, want;
    for (const auto& b : listed) got.push_back(b.code);
    for (const auto& b : blocks) {
      if (b.kind != k.kind) continue;
      want.push_back(code(b.id));
      std::vector<structs::StkInfo> members;
      EXPECT_EQ(b.members.size(), static_cast<size_t>(files.GetStks(code(b.id), members))) << b.name;
      structs::MarketCodeInfo info;
      ASSERT_TRUE(store->GetMarketCodeInfo(8, code(b.id), info)) << b.name;
      EXPECT_EQ(k.type, info.shtType) << b.name;
    }
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(want, got);
  }

  HeatMapPage page;
  MarketBlockHeatMapController controller;
  ASSERT_TRUE(StartFlowing(controller, page));
  auto counts = [&](int32_t id, int32_t* out) {
    structs::HStockHq hq;
    // The money-flow period files give a sector its row before any push: wait for the counts.
    if (!store->GetCurrStockData(8, code(id), hq) || hq.hqExt.iCount[1] == structs::kInvalidInt32) return false;
    for (int i : {1, 3, 4}) out[i] = hq.hqExt.iCount[i];
    return true;
  };
  int checked = 0;
  for (const auto& b : blocks) {
    if (b.kind != market::BlockKind::kSwLevel1) continue;
    SCOPED_TRACE(b.name);
    std::vector<data_center::BlockInfo> subs;
    ASSERT_EQ(static_cast<int32_t>(b.sub_sectors.size()), files.GetSWSubSectors(code(b.id), subs));
    int32_t own[5] = {}, summed[5] = {};
    ASSERT_TRUE(RunUntil([&] { return counts(b.id, own); }));
    for (size_t i = 0; i < subs.size(); ++i) {
      const market::Block& sub = blocks[static_cast<size_t>(b.sub_sectors[i])];
      EXPECT_EQ(code(sub.id), subs[i].code);
      int32_t n[5] = {};
      ASSERT_TRUE(RunUntil([&] { return counts(sub.id, n); }));
      for (int c : {1, 3, 4}) summed[c] += n[c];
    }
    for (int c : {1, 3, 4}) EXPECT_EQ(summed[c], own[c]) << "count " << c;
    EXPECT_EQ(static_cast<int32_t>(b.members.size()), own[1] + own[3] + own[4]);
    ++checked;
  }
  EXPECT_GT(checked, 0);
  controller.Stop();
}

TEST_F(SectorStoreTest, TheTrendPageHearsEveryStyleIndexWithItsPrice) {
  ASSERT_TRUE(WaitForLinkUp());
  struct Page : IHqBlockTrendHanlder {
    void OnAllMarketQuote() override {}
    void OnStyleIndexQuotes(const std::vector<structs::HStockHq>& quotes) override {
      for (const auto& q : quotes) prices[std::to_string(q.shtMarket) + ":" + q.sCode] = q.dNowPrice;
    }
    std::map<std::string, double> prices;
  } page;
  MarketBlockTrendController controller;
  controller.SetHandler(&page);
  controller.Start();
  ASSERT_TRUE(RunUntil([&] { return controller.style_registered(); }));
  quote_server().Tick();
  ASSERT_TRUE(RunUntil([&] { return page.prices.size() == MarketBlockTrendController::StyleIndexes().size(); }))
      << page.prices.size();
  for (const structs::StkInfo& s : MarketBlockTrendController::StyleIndexes()) {
    const std::string key = std::to_string(s.market) + ":" + s.code;
    ASSERT_EQ(1u, page.prices.count(key)) << key;
    EXPECT_GT(page.prices[key], 0) << key;
  }
  controller.Stop();
}

}  // namespace
