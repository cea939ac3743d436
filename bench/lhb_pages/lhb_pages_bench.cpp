// The top-trader pages. Switching the container between its two made sub-pages (the latest list
// and the general statistics) until the frame is painted: goal under 16 ms. Making the latest
// list from its layout (controls, charts, seat lists, industry menu): goal under 150 ms. A
// one-year statistics file of 3,000 listed stocks read into rows: goal under 50 ms. Anchors in
// the same run: the grid scene of bench/gdi and RapidXML alone parsing a copy of the same
// bytes; the ratios are printed at the end. The compound-filter rows: refilling the quote cells
// of 500 rows from the store: goal under 2 ms; the compound sort with three rules over 5,000
// listed stocks: goal under 5 ms. All twelve criteria, each over the 5,000 rows: goal under 5 ms.
// RefreshList of the compound-filter page over a day of 300 rows whose items it already holds
// (every criterion off, so every row is refilled in place): goal under 30 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>
#include <windows.h>

#include "UIlib.h"
#include "base/task/app_loops.h"
#include "base/task/message_loop_ui.h"
#include "base/tables/shared_constants.h"
#include "base/task/thread.h"
#include "bench/common/grid_scene.h"
#include "bench/common/host_window.h"
#include "bench/common/median_reporter.h"
#include "bench/common/page_bench_env.h"
#include "charts/kline/kline_controls.h"
#include "panels/market/common/hero_stock_stat_file.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/longhubang/compound/compound_filter_panel.h"
#include "panels/market/longhubang/compound/compound_rows.h"
#include "panels/market/longhubang/compound/zxsb_compound_sort.h"
#include "panels/market/longhubang/compound/zxsb_criteria.h"
#include "panels/market/longhubang/ggts_panel.h"
#include "panels/market/longhubang/longhubang_panel.h"
#include "panels/market/longhubang/zxsb_panel.h"
#include "platform/singletons/singleton_resets.h"
#include "ui/controls/control_registration.h"
#include "ui/controls/list_controls_ui.h"
#include "ui/grid/controls/grid_registration.h"
#include "web/cef_web_ui.h"
#include "webapi/web_signal_hubs.h"

namespace {

using longhubang::MarketLongHuBangGgtsPanel;
using longhubang::MarketLongHuBangPanel;
using longhubang::MarketLongHuBangZxsbPanel;

class PageScene {
 public:
  PageScene() {
    RegisterCommonControls();
    RegisterGridControls();
    RegisterKLineChartControls();
    RegisterWebControls();
    qrvl_bench::LoadSkinAndStrings();

    host_ = qrvl_bench::CreateHostWindow(L"qrvl_lhb_pages_bench_host", 1600, 900, WS_POPUP | WS_VISIBLE);
    pm_.Init(host_);
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* root = builder.Create(
        L"<Window size=\"1600,900\"><VerticalLayout><VerticalLayout name=\"bench_area\"/>"
        L"<VerticalLayout name=\"spare_area\" height=\"0\"/><VerticalLayout name=\"compound_area\" height=\"0\"/>"
        L"</VerticalLayout></Window>",
        nullptr, nullptr, &pm_);
    pm_.AttachDialog(root);
    root->SetPos(RECT{0, 0, 1600, 900}, false);
    auto* area = static_cast<DuiLib::CContainerUI*>(pm_.FindControl(L"bench_area"));
    spare_ = static_cast<DuiLib::CContainerUI*>(pm_.FindControl(L"spare_area"));
    compound_area_ = static_cast<DuiLib::CContainerUI*>(pm_.FindControl(L"compound_area"));
    std::unique_ptr<IMarketPage> page = page_kit::KitPageCreator<MarketLongHuBangPanel>()(
        PageCreateContext{MarketLongHuBangPanel::kType, &pm_, L"", "MarketLongHuBangPanel"});
    if (!area || !spare_ || !page->CreatePage(area, nullptr)) return;
    container_ = static_cast<MarketLongHuBangPanel*>(page.release());
    container_->SwitchToType(MarketLongHuBangGgtsPanel::kSubType);
    container_->SwitchToType(MarketLongHuBangZxsbPanel::kSubType);
    UpdateWindow(host_);
  }
  ~PageScene() {
    if (host_) DestroyWindow(host_);
  }

  bool Ready() const {
    return container_ && container_->GetPanelByType(MarketLongHuBangZxsbPanel::kSubType) &&
           container_->GetPanelByType(MarketLongHuBangGgtsPanel::kSubType);
  }
  // Shows the sub-page of |type| and paints the frame: the whole window, as the new sub-page
  // covers all of it below the option row. The host's window procedure is the default one, so
  // the paint goes to the paint manager itself.
  void Show(uint16_t type) {
    container_->SwitchToType(type);
    InvalidateRect(host_, nullptr, FALSE);
    LRESULT result = 0;
    pm_.MessageHandler(WM_PAINT, 0, 0, result);
  }
  uint16_t Shown() const {
    DuiLib::CTabLayoutUI* tab = container_->tab();
    return static_cast<uint16_t>(tab->GetItemAt(tab->GetCurSel())->GetTag());
  }
  // A latest list made from its layout in the spare area; false when it did not build.
  bool MakeLatestList() {
    std::unique_ptr<IMarketPage> page = page_kit::KitPageCreator<MarketLongHuBangZxsbPanel>()(
        PageCreateContext{MarketLongHuBangZxsbPanel::kSubType, &pm_, L"", "MarketLongHuBangZxsbPanel"});
    if (!page->CreatePage(spare_, nullptr)) return false;
    page.release();  // the area owns it
    return true;
  }
  void DropLatestList() { spare_->RemoveAll(); }
  // The compound-filter page made from its layout in an area of its own, given |stocks| as the
  // reply to the list request it sends when made; null when it did not build.
  longhubang::MarketLongHuBangZxsbCompoundFilterPanel* MakeCompoundPage(const longhubang::ZxsbRows& stocks) {
    using longhubang::MarketLongHuBangZxsbCompoundFilterPanel;
    if (!compound_area_) return nullptr;
    compound_area_->RemoveAll();  // the page of an earlier repetition
    std::unique_ptr<IMarketPage> made = page_kit::KitPageCreator<MarketLongHuBangZxsbCompoundFilterPanel>()(
        PageCreateContext{MarketLongHuBangZxsbCompoundFilterPanel::kSubType, &pm_, L"",
                          "MarketLongHuBangZxsbCompoundFilterPanel"});
    auto* page = static_cast<MarketLongHuBangZxsbCompoundFilterPanel*>(made.get());
    if (!page->CreatePage(compound_area_, nullptr)) return nullptr;
    made.release();  // the area owns it
    data_web_signal::GetLhbLastestOnListStockRsp reply;
    reply.id = page->list_request_id();
    reply.stocks = stocks;
    data_web_signal::GetLhbSignalHub()->m_sigGetLhbLastestOnListStock(1, reply);
    return page;
  }

 private:
  HWND host_ = nullptr;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CContainerUI* spare_ = nullptr;
  DuiLib::CContainerUI* compound_area_ = nullptr;
  MarketLongHuBangPanel* container_ = nullptr;  // the page area owns it
  qrvl_bench::PageLoops loops_;  // the last member, so that it goes first
};

PageScene& Scene() {
  static PageScene* scene = new PageScene;  // lives to the process end with its window
  return *scene;
}

void BM_SwitchBetweenMadeSubPages(benchmark::State& state) {
  PageScene& scene = Scene();
  if (!scene.Ready()) {
    state.SkipWithError("the container did not make its sub-pages");
    return;
  }
  bool statistics = true;
  for (auto _ : state) {
    const uint16_t type = statistics ? MarketLongHuBangGgtsPanel::kSubType : MarketLongHuBangZxsbPanel::kSubType;
    scene.Show(type);
    if (scene.Shown() != type) state.SkipWithError("the switch did not show the sub-page");
    statistics = !statistics;
  }
}
BENCHMARK(BM_SwitchBetweenMadeSubPages)->Unit(benchmark::kMillisecond);

void BM_MakeLatestListFromItsLayout(benchmark::State& state) {
  PageScene& scene = Scene();
  for (auto _ : state) {
    if (!scene.MakeLatestList()) state.SkipWithError("the latest list did not build");
    state.PauseTiming();
    scene.DropLatestList();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MakeLatestListFromItsLayout)->Unit(benchmark::kMillisecond);

constexpr int kYearRows = 3000;

std::string YearFile() {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><list>";
  char buf[1024];
  for (int i = 0; i < kYearRows; ++i) {
    std::snprintf(buf, sizeof buf,
                  "<HeroStockStat><id>%d</id><stockId>%d</stockId><marketType>%d</marketType><stockCode>%06d</stockCode>"
                  "<stockName>\xE9\xBE\x99\xE8\x99\x8E\xE8\x82\xA1%d</stockName><bsRatio>1.%02d</bsRatio>"
                  "<tradingLimitUp2>0.%02d</tradingLimitUp2><tradingLimitUp3>0.%02d</tradingLimitUp3>"
                  "<successRateNext>0.55</successRateNext><successRateDay3>0.5</successRateDay3>"
                  "<successRateDay5>0.45</successRateDay5><successRateDay10>0.4</successRateDay10>"
                  "<successRateDay20>0.35</successRateDay20><pricechgAvgNext>0.012</pricechgAvgNext>"
                  "<pricechgAvgDay3>-0.004</pricechgAvgDay3><pricechgAvgDay5>0.02</pricechgAvgDay5>"
                  "<pricechgAvgDay10>0.031</pricechgAvgDay10><pricechgAvgDay20>-0.05</pricechgAvgDay20>"
                  "<onlistCountWeek>%d</onlistCountWeek><onlistCountMonth>%d</onlistCountMonth>"
                  "<onlistCountMonth3>%d</onlistCountMonth3><onlistCountYear>%d</onlistCountYear></HeroStockStat>",
                  i + 1, 100000000 + i, 1 + i % 2, i % 2 ? 600000 + i : 1 + i, i, i % 100, i % 60, i % 30, i % 3,
                  i % 7, i % 15, 1 + i % 40);
    xml += buf;
  }
  return xml + "</list>";
}

const std::string& Year() {
  static const std::string xml = YearFile();
  return xml;
}

void BM_ReadOneYearStatisticsFile(benchmark::State& state) {
  const std::string& xml = Year();
  std::vector<HeroStockStatItem> rows;
  for (auto _ : state) {
    market_common::ReadHeroStockStatText(xml, rows);
    if (rows.size() != static_cast<size_t>(kYearRows)) state.SkipWithError("rows lost");
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(BM_ReadOneYearStatisticsFile)->Unit(benchmark::kMillisecond);

// |count| Shanghai stocks in the store's code table with a quote each, and their list records.
longhubang::ZxsbRows StoredListedStocks(int count) {
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  std::vector<data_center::MarketCodeInfo> codes;
  std::vector<data_center::structs::StockHqItem> frame(static_cast<size_t>(count));
  longhubang::ZxsbRows rows;
  char code[8];
  for (int i = 0; i < count; ++i) {
    std::snprintf(code, sizeof code, "%06d", 600000 + i);
    data_center::MarketCodeInfo info;
    info.sCode = code;
    info.sName = "name";
    info.shtType = 2;
    info.cDecimals = 2;
    codes.push_back(info);
    data_center::structs::StockHqItem& q = frame[static_cast<size_t>(i)];
    q.shtMarket = 1;
    q.sCode = code;
    q.price.dNowPrice = 10 + (i % 97) * 0.1;
    q.price.dPreClose = 10;
    q.depth.dTurnoverRate = (i % 13) * 0.5;
    data_web_signal::LhbOnListStock r;
    r.index = i;
    r.market = 1;
    r.code = code;
    r.name = "name";
    r.buyAllMoney = 1e6 + (i % 211) * 1e4;
    r.sellAllMoney = (i % 7) * 1e5;
    r.tradeMoney = 1e8;
    rows.push_back(r);
  }
  store->UpdateMarketCodes(1, 1, "", codes);
  store->UpdateType2StockSimple(frame, data_center::QuoteMergeInfo{"type2StockSimple", 100, 0, 2});
  return rows;
}

void BM_CompoundQuoteRefill500Rows(benchmark::State& state) {
  RegisterCommonControls();
  qrvl_bench::LoadSkinAndStrings();
  const longhubang::ZxsbRows stocks = StoredListedStocks(500);
  DuiLib::CDialogBuilder builder;
  std::vector<std::unique_ptr<CListContainerElementExUI>> rows;
  for (size_t i = 0; i < stocks.size(); ++i) {
    DuiLib::CControlUI* made = rows.empty() ? builder.Create(longhubang::kStockRowLayout, nullptr, nullptr, nullptr, nullptr)
                                            : builder.Create(static_cast<DuiLib::IDialogBuilderCallback*>(nullptr), nullptr, nullptr);
    rows.emplace_back(AsListRowEx(made));
    if (!rows.back()) std::abort();
    longhubang::FillRow(rows.back().get(), 1, stocks[i], static_cast<int>(i), false, stocks[i].code,
                        longhubang::DateRelation::kSecondLatest);
  }
  for (auto _ : state) {
    for (size_t i = 0; i < rows.size(); ++i)
      longhubang::FillRow(rows[i].get(), 1, stocks[i], static_cast<int>(i), true, stocks[i].code,
                          longhubang::DateRelation::kSecondLatest);
  }
}
BENCHMARK(BM_CompoundQuoteRefill500Rows)->Unit(benchmark::kMillisecond);

void BM_CompoundSortThreeRules5000Rows(benchmark::State& state) {
  const longhubang::ZxsbRows stocks = StoredListedStocks(5000);
  longhubang::LhbZxsbCriteriaCompoundFilter sort;
  sort.SetRules({{0, 0, 60}, {2, 1, 50}, {1, 0, 100}});
  for (auto _ : state) {
    state.PauseTiming();
    longhubang::ZxsbRows working = stocks;
    state.ResumeTiming();
    benchmark::DoNotOptimize(sort.Filter(working));
  }
}
BENCHMARK(BM_CompoundSortThreeRules5000Rows)->Unit(benchmark::kMillisecond);

// The page's side of the criteria: no followed seats, the day before the latest.
class BenchCriteriaHandler : public longhubang::IZxsbCriteriaHandler {
 public:
  void GetFollowedSeatNames(const std::vector<std::string>&, std::vector<std::wstring>&) override {}
  bool HasNextDayData() override { return false; }
  bool IsSecondLatestDate() override { return true; }
  double GetQuoteValue(int16_t, const std::string&) override { return 1.0; }
};

// Each of the twelve criteria over the whole day, not chained, so that none runs on an empty list.
void BM_AllTwelveCriteria5000Rows(benchmark::State& state) {
  const longhubang::ZxsbRows stocks = StoredListedStocks(5000);
  BenchCriteriaHandler handler;
  std::vector<std::unique_ptr<longhubang::LhbZxsbCriteria>> criteria;
  criteria.push_back(std::make_unique<longhubang::LhbZxsbCriteriaBuySeat>());
  criteria.push_back(std::make_unique<longhubang::LhbZxsbCriteriaBuyAttentionSeat>());
  auto star = std::make_unique<longhubang::LhbZxsbCriteriaStarType>();
  star->SetSelection(2);
  criteria.push_back(std::move(star));
  criteria.push_back(std::make_unique<longhubang::LhbZxsbCriteriaZxg>());
  auto blocks = std::make_unique<longhubang::LhbZxsbCriteriaBlock>();
  blocks->SetBlocks({"801010", "801020", "885001"});
  criteria.push_back(std::move(blocks));
  criteria.push_back(std::make_unique<longhubang::LhbZxsbCriteriaZj>());
  criteria.push_back(std::make_unique<longhubang::LhbZxsbCriteriaNextDayMainZj>(&handler));
  criteria.push_back(std::make_unique<longhubang::LhbZxsbCriteriaRemoveKCB>());
  criteria.push_back(std::make_unique<longhubang::LhbZxsbCriteriaRemoveCYB>());
  auto limit = std::make_unique<longhubang::LhbZxsbCriteriaLimitUpType>();
  limit->SetSelection(1);
  criteria.push_back(std::move(limit));
  auto position = std::make_unique<longhubang::LhbZxsbCriteriaHighLowType>();
  position->SetSelection(2);
  criteria.push_back(std::move(position));
  auto sort = std::make_unique<longhubang::LhbZxsbCriteriaCompoundFilter>();
  sort->SetRules({{0, 0, 60}, {2, 1, 50}});
  criteria.push_back(std::move(sort));
  for (auto _ : state) {
    for (const auto& criterion : criteria) {
      state.PauseTiming();
      longhubang::ZxsbRows working = stocks;
      state.ResumeTiming();
      benchmark::DoNotOptimize(criterion->Filter(working));
    }
  }
}
BENCHMARK(BM_AllTwelveCriteria5000Rows)->Unit(benchmark::kMillisecond);

constexpr int kCompoundDayRows = 300;

// One day of the compound-filter page: the stored stocks with the seats, grades, boards and
// listing kinds a reply carries.
longhubang::ZxsbRows CompoundDay() {
  longhubang::ZxsbRows rows = StoredListedStocks(kCompoundDayRows);
  for (size_t i = 0; i < rows.size(); ++i) {
    data_web_signal::LhbOnListStock& r = rows[i];
    r.tradeDate = 20261218;
    r.waveType = 1 + static_cast<int32_t>(i % 3);
    r.waveName = "\xE6\x97\xA5\xE6\xB6\xA8\xE5\xB9\x85\xE5\x81\x8F\xE7\xA6\xBB\xE5\x80\xBC\xE8\xBE\xBE" "7%";
    r.starType = static_cast<int32_t>(i % 4);
    r.continueLimitDays = static_cast<int32_t>(i % 4);
    r.highAndLow = static_cast<int32_t>(i % 3);
    r.mainNetTurnover = (static_cast<double>(i % 9) - 4) * 1e6;
    r.allNetDealAmt = (static_cast<double>(i % 7) - 3) * 1e6;
    r.seatTypeList = {LhbSeatTypeNames[i % 6], LhbSeatTypeNames[5]};
    if (i % 5 == 0) r.seatNameList = {L"\u4E2D\u4FE1\u8BC1\u5238\u4E0A\u6D77\u5206\u516C\u53F8"};
  }
  return rows;
}

void BM_CompoundRefreshList300RowsReusingItems(benchmark::State& state) {
  PageScene& scene = Scene();
  const longhubang::ZxsbRows day = CompoundDay();
  longhubang::MarketLongHuBangZxsbCompoundFilterPanel* page = scene.MakeCompoundPage(day);
  auto* list = page ? dynamic_cast<DuiLib::CListUI*>(page->ControlOfRole("list")) : nullptr;
  if (!list || list->GetCount() != kCompoundDayRows || page->shown_rows().size() != day.size()) {
    state.SkipWithError("the compound-filter page did not show the day");
    return;
  }
  for (auto _ : state) page->RefreshList(false);
  if (list->GetCount() != kCompoundDayRows || page->shown_rows().size() != day.size())
    state.SkipWithError("the refresh did not reuse the day's items");
}
BENCHMARK(BM_CompoundRefreshList300RowsReusingItems)->Unit(benchmark::kMillisecond);

void BM_RapidXmlAnchor(benchmark::State& state) {
  const std::string& xml = Year();
  for (auto _ : state) {
    std::vector<char> copy(xml.begin(), xml.end());
    copy.push_back('\0');
    rapidxml::xml_document<> doc;
    doc.parse<0>(copy.data());
    benchmark::DoNotOptimize(doc.first_node());
  }
}
BENCHMARK(BM_RapidXmlAnchor)->Unit(benchmark::kMillisecond);

void BM_GridSceneAnchor(benchmark::State& state) {
  grid_scene::Grid grid;
  grid.Paint();
  for (auto _ : state) grid.Paint();
}
BENCHMARK(BM_GridSceneAnchor)->Unit(benchmark::kMillisecond);

class RatioReporter : public qrvl_bench::MedianReporter {
 public:
  RatioReporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    const char* sw = "BM_SwitchBetweenMadeSubPages";
    const char* make = "BM_MakeLatestListFromItsLayout";
    const char* read = "BM_ReadOneYearStatisticsFile";
    if (Has(sw)) std::printf("switch between made sub-pages, to the frame: %.3f ms CPU (goal under 16 ms)\n", Time(sw));
    if (Has(make)) std::printf("latest list made from its layout: %.3f ms CPU (goal under 150 ms)\n", Time(make));
    if (Has(read)) std::printf("one-year statistics file, 3,000 rows: %.3f ms CPU (goal under 50 ms)\n", Time(read));
    // The compound-filter figures with their runs and, as the load of the same moments moves
    // them all, their ratio to the grid scene's repaint.
    const struct {
      const char* name;
      const char* what;
      double goal;
    } compound[] = {
        {"BM_CompoundQuoteRefill500Rows", "compound rows, quote cells of 500 rows", 2},
        {"BM_AllTwelveCriteria5000Rows", "all twelve criteria over 5,000 rows", 5},
        {"BM_CompoundSortThreeRules5000Rows", "compound sort, three rules over 5,000 rows", 5},
        {"BM_CompoundRefreshList300RowsReusingItems", "compound page, RefreshList over 300 rows reusing their items", 30},
    };
    for (const auto& c : compound) {
      if (!Has(c.name)) continue;
      std::printf("%s: %.3f ms CPU, median of %d runs (goal under %g ms)", c.what, Time(c.name), Runs(c.name), c.goal);
      if (HavePair(c.name, "BM_GridSceneAnchor")) std::printf(", %.2fx the grid scene repaint", Time(c.name) / Time("BM_GridSceneAnchor"));
      std::printf("\n");
    }
    if (HavePair(sw, "BM_GridSceneAnchor")) {
      std::printf("  switch / grid scene repaint %.3f ms: %.2fx\n", Time("BM_GridSceneAnchor"),
                  Time(sw) / Time("BM_GridSceneAnchor"));
    }
    if (HavePair(read, "BM_RapidXmlAnchor")) {
      std::printf("  read / RapidXML alone %.3f ms: %.2fx\n", Time("BM_RapidXmlAnchor"), Time(read) / Time("BM_RapidXmlAnchor"));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
