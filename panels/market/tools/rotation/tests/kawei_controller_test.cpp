// The sector-rotation controller on the whole application road: today's file from the local
// file host, the history file from the seeded market's data files and the live quotes from the
// local quote server, whose recorded frames say what the controller registered, and a recording
// page what it was handed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/datacenter_manager.h"
#include "data_center/datacenter_signal.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/tools/rotation/kawei_controller.h"
#include "testing/app_fixture/app_fixture.h"
#include "testing/market/market_model.h"
#include "testing/quote_server/group_frames.h"
#include "testing/quote_server/quote_wire.h"
#include "testing/web_server/market_files.h"
#include "testing/web_server/rotation_files.h"
#include "ui/controls/tests/log_capture.h"

namespace {

namespace structs = data_center::structs;
namespace wire = qrvl_testing::quote;
namespace web = qrvl_testing::web;
using qrvl_testing::market::MarketModel;

using wire::EveryGroupFrame;
using wire::GroupFrames;

std::string Code(int32_t id) {
  char text[16];
  std::snprintf(text, sizeof text, "%06d", id % 100000000);
  return text;
}
int16_t Market(int32_t id) {
  const int32_t q = id / 100000000;
  return static_cast<int16_t>(q == 1 ? 1 : q == 2 ? 0 : q);
}

struct Page : IHsToolKaWeiHandle {
  void OnKaWeiData(const std::vector<KaWeiValueItem>& values) override {
    sets.push_back(values);
    if (controller && !controller->live_mode()) ++file_sets;
  }
  bool IsPanelVisible() override { return visible; }
  std::vector<std::vector<KaWeiValueItem>> sets;
  // Sets handed while the controller was not live: the files' values. Once live, a quote answer
  // may hand the store's values at any time, even before a wait for live mode returns.
  const CHsToolKaWeiController* controller = nullptr;
  size_t file_sets = 0;
  bool visible = true;
};

// "market:code=value" of each item, values to four places.
std::vector<std::string> Texts(const std::vector<KaWeiValueItem>& values) {
  std::vector<std::string> out;
  char v[32];
  for (const auto& i : values) {
    std::snprintf(v, sizeof v, "%.4f", i.value);
    out.push_back(std::to_string(i.market) + ":" + i.code + "=" + v);
  }
  return out;
}
std::vector<std::string> Texts(const std::vector<web::RatioRecord>& records, int period) {
  std::vector<KaWeiValueItem> items;
  for (const auto& r : records) items.push_back({Market(r.id), Code(r.id), r.values[period] * 0.0001});
  return Texts(items);
}

class KaWeiControllerTest : public qrvl_testing::AppFixture {
 protected:
  static std::shared_ptr<const MarketModel> Model() {
    return MarketModel::Shared(qrvl_testing::market::MarketOptions{7, 20261217});
  }
  wire::QuoteServerOptions QuoteOptions() const override {
    wire::QuoteServerOptions options;
    options.market = Model();
    options.clock.start_seconds = 10 * 3600 + 30 * 60;
    options.clock.speed = 0;
    return options;
  }
  void SetUp() override {
    AppFixture::SetUp();
    ASSERT_TRUE(WaitForLinkUp());
    ImportDataFiles(web::MakeWholeMarketFiles(*Model()));
    Serve(web::RatioFileBytes(web::TodayRatioRecords(*Model())));
  }
  void Serve(std::string bytes, web::FileMode mode = web::FileMode::kGood) {
    web_service().files().Publish(web::kTodayRatioPath, std::move(bytes), mode);
  }
  size_t Downloads() { return web_service().files().Count(web::FileHost::kCdn, web::kTodayRatioPath); }
  // Replaces the store's history file and reloads it.
  static void StoreHistory(const std::string& bytes) {
    auto* store = data_center::CPTDBEngine::GetInstance();
    std::ofstream(WideToAnsi(store->CacheDir() + L"data/BLOCK/HotSector_PxChgRatio_His.dat"),
                  std::ios::binary | std::ios::trunc)
        << bytes;
    store->ReloadBlockFile(L"HotSector_PxChgRatio_His.dat");
  }
  // Today's download answered: the page was handed a set or the controller went live.
  bool Answered(const CHsToolKaWeiController& c, const Page& page, size_t sets) {
    return RunUntil([&] { return page.sets.size() > sets || c.live_mode(); });
  }
};

// The served group file reaches the controller's code list whole: the composite first, then
// every subgroup's sectors in order, a sector shared by two subgroups listed twice.
TEST_F(KaWeiControllerTest, TheCodeListFollowsTheThemeGroupsWithTheirDuplicates) {
  CHsToolKaWeiController controller;
  std::vector<std::string> expected{"1:000001"}, got;
  for (int32_t id : web::HotSectorIds(*Model())) expected.push_back(std::to_string(Market(id)) + ":" + Code(id));
  for (const auto& s : controller.codes()) got.push_back(std::to_string(s.market) + ":" + s.code);
  EXPECT_EQ(expected, got);
  std::map<std::string, int> seen;
  for (const auto& s : got) ++seen[s];
  bool twice = false;
  for (const auto& [code, n] : seen) twice |= n > 1;
  EXPECT_TRUE(twice) << "the seeded groups share a sector";
}

// Today's file, from its bytes to what the page gets or to live mode.
TEST_F(KaWeiControllerTest, TodaysFileGivesValuesOrLiveMode) {
  const std::string composite = web::RatioFileBytes({{100000001, 20261217, {120, -30, 45, 60}}});
  const struct Case {
    const char* name;
    std::string bytes;
    int period;
    std::vector<std::string> values;  // empty: live mode
    bool empty_line;
  } cases[] = {
      {"47 bytes: one record", composite + std::string(23, '\x05'), 1, {"1:000001=-0.0030"}, false},
      {"23 bytes: none", composite.substr(0, 23), 3, {}, false},
      {"0 bytes", "", 3, {}, true},
      {"the first record has not reached the period",
       web::RatioFileBytes({{100000001, 1, {5, 0, 5, 5}}, {800000010, 1, {5, 7, 5, 5}}}), 1, {}, false},
      {"markets by the id's quotient",
       web::RatioFileBytes({{100600000, 1, {1, 2, 3, 4}}, {200000002, 1, {1, 2, 3, 4}}, {900880301, 1, {1, 2, 3, 4}}}),
       2, {"1:600000=0.0003", "0:000002=0.0003", "9:880301=0.0003"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Serve(c.bytes);
    Page page;
    CHsToolKaWeiController controller;
    page.controller = &controller;
    controller.SetHandler(&page);
    ui_controls_test::ClientLogCapture log;
    controller.SetDateAndPeriod(CHsToolKaWeiController::kCurrentDate, c.period);
    ASSERT_TRUE(Answered(controller, page, 0));
    if (c.values.empty()) {
      EXPECT_TRUE(controller.live_mode());
      EXPECT_EQ(0u, page.file_sets);
    } else {
      EXPECT_FALSE(controller.live_mode());
      ASSERT_EQ(1u, page.sets.size());
      EXPECT_EQ(c.values, Texts(page.sets[0]));
    }
    EXPECT_EQ(c.empty_line ? 1u : 0u, log.Holding("长度为0")) << log.Joined();
    controller.Stop();
  }
}

// Where the values come from, for each choice of date text and period.
TEST_F(KaWeiControllerTest, EachChoiceTakesItsSource) {
  const auto& model = *Model();
  const std::vector<int32_t> dates = web::RatioHistoryDates(model);
  ASSERT_EQ(5u, dates.size());
  const std::string today = web::RatioFileBytes(web::TodayRatioRecords(model));
  const struct Case {
    const char* name;
    std::vector<std::pair<std::wstring, int>> choices;
    web::FileMode mode;
    std::string history;  // empty: the served history
    std::vector<std::string> values;
    bool live;
    size_t downloads;
  } cases[] = {
      {"a good download", {{L"当前交易日", 0}}, web::FileMode::kGood, "",
       Texts(web::TodayRatioRecords(model), 0), false, 1},
      {"404", {{L"当前交易日", 3}}, web::FileMode::kNotFound, "", {}, true, 1},
      {"a cut-short file", {{L"当前交易日", 3}}, web::FileMode::kCutShort, "", {}, true, 1},
      {"the current date twice: the second choice counts", {{L"当前交易日", 0}, {L"当前交易日", 2}},
       web::FileMode::kGood, "", Texts(web::TodayRatioRecords(model), 2), false, 2},
      {"a history date", {{std::to_wstring(dates[2]), 1}}, web::FileMode::kGood, "",
       Texts(web::RatioRecords(model, dates[2]), 1), false, 0},
      {"a date the history lacks", {{L"19990101", 1}}, web::FileMode::kGood, "", {}, false, 0},
      {"no leading digits: date 0", {{L"abc", 3}}, web::FileMode::kGood,
       web::RatioFileBytes({{800000020, 0, {0, 0, 0, 90}}, {800000010, 5, {0, 0, 0, 1}}, {800000030, 0, {0, 0, 0, 70}}}),
       {"8:000020=0.0090", "8:000030=0.0070"}, false, 0},
  };
  const std::string served_history = web::RatioHistoryFile(model);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Serve(today, c.mode);
    StoreHistory(c.history.empty() ? served_history : c.history);
    const size_t downloads = Downloads();
    const size_t frames = quote_server().Frames().size();
    Page page;
    CHsToolKaWeiController controller;
    page.controller = &controller;
    controller.SetHandler(&page);
    for (const auto& [date, period] : c.choices) controller.SetDateAndPeriod(date, period);
    if (c.downloads) {
      ASSERT_TRUE(RunUntil([&] { return Downloads() >= downloads + c.downloads; }));
      ASSERT_TRUE(Answered(controller, page, 0));
    }
    // Any reply to the first of two choices would have arrived by the second's.
    EXPECT_EQ(downloads + c.downloads, Downloads());
    EXPECT_EQ(c.live, controller.live_mode());
    if (c.values.empty()) {
      EXPECT_EQ(0u, page.file_sets);
      if (!c.live) {
        EXPECT_TRUE(page.sets.empty());
      }
    } else {
      ASSERT_EQ(1u, page.sets.size());
      EXPECT_EQ(c.values, Texts(page.sets[0]));
    }
    // Live mode registers the three groups at once; the files register nothing.
    if (c.live) {
      ASSERT_TRUE(RunUntil([&] { return EveryGroupFrame(quote_server(), '+', 1, frames); }));
    } else {
      ASSERT_TRUE(WaitForServerToCatchUp());
      EXPECT_TRUE(EveryGroupFrame(quote_server(), '+', 0, frames));
    }
    controller.Stop();
    if (c.live) {
      ASSERT_TRUE(RunUntil([&] { return EveryGroupFrame(quote_server(), '-', 1, frames); }));
    }
  }
}

// In live mode every good answer recomputes the values from the store, in code-list order,
// leaving out what the store has no trade for; a failed answer only logs.
TEST_F(KaWeiControllerTest, LiveValuesComeFromTheStoreAfterEachGoodAnswer) {
  Serve("", web::FileMode::kNotFound);
  Page page;
  CHsToolKaWeiController controller;
  controller.SetHandler(&page);
  controller.SetDateAndPeriod(CHsToolKaWeiController::kCurrentDate, 3);
  ASSERT_TRUE(Answered(controller, page, 0));
  ASSERT_TRUE(controller.live_mode());
  quote_server().Tick();
  ASSERT_TRUE(RunUntil([&] { return !page.sets.empty(); }));

  auto* store = data_center::CPTDBEngine::GetInstance();
  const auto expected = [&] {
    std::vector<KaWeiValueItem> out;
    for (const auto& s : controller.codes()) {
      structs::HStockHq hq;
      if (!store->GetCurrStockData(s.market, s.code, hq)) continue;
      if (hq.dNowPrice == structs::kInvalidDouble || hq.dChangePercent == structs::kInvalidDouble) continue;
      if (hq.dNowPrice <= 0.000001 && hq.dNowPrice >= -0.000001) continue;
      out.push_back({s.market, s.code, hq.dChangePercent});
    }
    return Texts(out);
  };
  const std::vector<std::string> want = expected();
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(want, Texts(page.sets.back()));
  // Every sector of the theme groups comes live: the block group carries them all.
  std::map<std::string, double> served;
  for (const KaWeiValueItem& v : page.sets.back()) served[std::to_string(v.market) + ":" + v.code] = v.value;
  for (int32_t id : web::HotSectorIds(*Model())) EXPECT_EQ(1u, served.count(std::to_string(Market(id)) + ":" + Code(id))) << id;

  // A failed push is a log line; a good answer from anyone recomputes.
  ui_controls_test::ClientLogCapture log;
  const size_t sets = page.sets.size();
  structs::ResultMsg failed;
  failed.code = -10;
  data_center::GetType2StockSimpleSignal()(structs::RegType2StockSimple_ans{}, {}, failed);
  EXPECT_EQ(sets, page.sets.size());
  EXPECT_EQ(1u, log.Holding("CHsToolKaWeiController::RegType2StockSimpleHandleData|Enter, All market data ans size=0"))
      << log.Joined();
  data_center::GetType2StockSimpleSignal()(structs::RegType2StockSimple_ans{}, {}, structs::ResultMsg{});
  ASSERT_EQ(sets + 1, page.sets.size());
  EXPECT_EQ(expected(), Texts(page.sets.back()));
  controller.Stop();
}

// A code-table answer rebuilds the code list from the store's group file only when it is a
// good answer of the sectors' market carrying the table.
TEST_F(KaWeiControllerTest, OnlyASectorCodeTableAnswerRebuildsTheCodeList) {
  CHsToolKaWeiController controller;
  const size_t full = controller.codes().size();
  ASSERT_GT(full, 1u);
  auto* store = data_center::CPTDBEngine::GetInstance();
  std::ofstream(WideToAnsi(store->CacheDir() + L"data/BLOCK/HotSectorGroup.xml"), std::ios::trunc)
      << "<HotSectorGroups/>";
  store->ReloadBlockFile(L"HotSectorGroup.xml");
  const auto answer = [](int16_t market, int16_t flag) {
    structs::RegCodes_ans a;
    a.shtMarket = market;
    a.shtFlag = flag;
    return a;
  };
  structs::ResultMsg failed;
  failed.code = 1;
  const struct {
    const char* name;
    structs::RegCodes_ans answer;
    structs::ResultMsg result;
    size_t codes;
  } cases[] = {
      {"market 8 without the table", answer(8, 0), {}, full},
      {"a failed answer", answer(8, 1), failed, full},
      {"another market", answer(1, 1), {}, full},
      {"market 8 with the table", answer(8, 1), {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    data_center::GetMarketCodesSignal()(c.answer, {}, c.result);
    EXPECT_EQ(c.codes, controller.codes().size());
  }
  EXPECT_EQ("000001", controller.codes().front().code);
}

class KaWeiLinkTest : public KaWeiControllerTest {
 protected:
  wire::QuoteServer second_;
};

// Starts and stops register the groups once and only in live mode; after the link moves to a
// second server a shown live page registers there, a hidden one only when it is shown again.
TEST_F(KaWeiLinkTest, StartsStopsAndTheLinkRegisterOnlyWhatLiveModeNeeds) {
  ASSERT_TRUE(second_.Start());
  structs::ServerAddrInfo next{"127.0.0.1", second_.port(), "B", 1};
  ASSERT_TRUE(data_center::DataCenterManager::GetInstance()->SetReconnectAddrList({next}, {}));

  Page shown_page, hidden_page;
  hidden_page.visible = false;
  CHsToolKaWeiController file_mode, shown, hidden;
  file_mode.SetHandler(&shown_page);
  shown.SetHandler(&shown_page);
  hidden.SetHandler(&hidden_page);
  // Without live mode neither a start nor a stop sends anything.
  file_mode.Stop();
  file_mode.Start();
  EXPECT_FALSE(file_mode.started());

  Serve("", web::FileMode::kNotFound);
  shown.SetDateAndPeriod(CHsToolKaWeiController::kCurrentDate, 3);
  hidden.SetDateAndPeriod(CHsToolKaWeiController::kCurrentDate, 3);
  ASSERT_TRUE(RunUntil([&] { return shown.live_mode() && hidden.live_mode(); }));
  shown.Start();  // twice: once on the wire
  ASSERT_TRUE(RunUntil([&] { return EveryGroupFrame(quote_server(), '+', 1); }));
  ASSERT_TRUE(WaitForServerToCatchUp());
  EXPECT_TRUE(EveryGroupFrame(quote_server(), '+', 1));
  hidden.Stop();
  EXPECT_FALSE(hidden.started());

  quote_server().Stop();
  ASSERT_TRUE(WaitForLinkUp(2));
  ASSERT_TRUE(RunUntil([&] { return EveryGroupFrame(second_, '+', 1); }));
  for (int32_t type : CHsToolKaWeiController::kLiveTypes) {
    EXPECT_TRUE(shown.registered(type)) << type;
    EXPECT_FALSE(hidden.registered(type)) << type;
  }
  hidden.Start();
  for (int32_t type : CHsToolKaWeiController::kLiveTypes) EXPECT_TRUE(hidden.registered(type)) << type;
  EXPECT_FALSE(file_mode.started());
  shown.Stop();
  hidden.Stop();
  ASSERT_TRUE(RunUntil([&] { return EveryGroupFrame(second_, '-', 1); }));
}

}  // namespace

