// A fund's trade lists at sizes beyond any real fund: the quote cells of 2,000 rows refilled for
// one answer (goal under 3 ms), a header sort of 4,000 rows by a number (under 5 ms) and by the
// stock name in pinyin order (under 15 ms), and 1,000 trade rows built from their item layout,
// parsed once (under 150 ms); a stock pool's criteria, the three hide options, the industry, the
// search text and the filter form, over 4,000 rows shown, as the page refilters and renumbers
// them (under 5 ms); a building-pool period of 1,500 stocks, its rows built from their item layout and
// the industry combo filled (under 250 ms). Anchor in the same run: a plain sort of the same 4,000 numbers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include <windows.h>

#include "UIlib.h"
#include "bench/common/host_window.h"
#include "bench/common/median_reporter.h"
#include "bench/common/page_bench_env.h"
#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/common/list_header_sort.h"
#include "panels/market/common/pe_criteria.h"
#include "panels/market/private_equity/common/trade_area.h"
#include "panels/market/private_equity/pool/pool_criteria.h"
#include "panels/market/private_equity/pool/pool_rows.h"
#include "ui/controls/control_registration.h"
#include "ui/controls/list_controls_ui.h"

namespace {

namespace structs = data_center::structs;

constexpr int kStocks = 4000;
const wchar_t* const kNames[] = {L"贵州茅台", L"浦发银行", L"平安银行", L"招商银行", L"中国平安", L"五粮液", L"比亚迪", L"宁德时代"};

std::wstring Header() {
  std::wstring header = L"<ListHeader height=\"28\">";
  for (int i = 0; i < 19; ++i) header += L"<ListHeaderItem width=\"" + std::wstring(i == 4 ? L"250" : L"60") + L"\"/>";
  return header + L"</ListHeader>";
}

class FundListScene {
 public:
  FundListScene() {
    RegisterCommonControls();
    DuiLib::CPaintManagerUI::SetResourcePath(DuiLib::Utf8ToWide(QRVL_SOURCE_DIR "/res/skin").c_str());
    FillMarket();
    host_ = qrvl_bench::CreateHostWindow(L"qrvl_fund_pages_bench_host", 1600, 900, WS_POPUP | WS_VISIBLE);
    pm_.Init(host_);
    std::wstring tabs = L"<TabLayout name=\"tab_sm_trade\">";
    for (int type = 0; type < private_equity::kTradeTypeCount; ++type)
      tabs += L"<TabLayout><List>" + Header() + L"</List></TabLayout>";
    tabs += L"</TabLayout>";
    DuiLib::CDialogBuilder builder;
    root_ = dynamic_cast<DuiLib::CContainerUI*>(builder.Create(
        (L"<Window size=\"1600,900\"><VerticalLayout name=\"bench_area\">" + tabs +
         L"<List name=\"pool_list\">" + Header() + L"</List><Combo name=\"pool_block\"/></VerticalLayout></Window>")
            .c_str(),
        nullptr, nullptr, &pm_));
    pm_.AttachDialog(root_);
    root_->SetPos(RECT{0, 0, 1600, 900}, false);
    ready_ = area_.Bind(root_);
    pool_list_ = dynamic_cast<DuiLib::CListUI*>(pm_.FindControl(L"pool_list"));
    pool_block_ = dynamic_cast<DuiLib::CComboUI*>(pm_.FindControl(L"pool_block"));
  }
  bool ready() const { return ready_; }
  private_equity::TradeArea& area() { return area_; }
  DuiLib::CListUI* list() { return area_.trade_list(0); }
  // The first |n| records, one per stock.
  std::vector<private_equity::TradeRecord> Records(int n) const {
    return std::vector<private_equity::TradeRecord>(records_.begin(), records_.begin() + n);
  }
  const std::vector<double>& keys() const { return keys_; }
  DuiLib::CListUI* pool_list() { return pool_list_; }
  DuiLib::CComboUI* pool_block() { return pool_block_; }
  DuiLib::CPaintManagerUI* manager() { return &pm_; }
  const PeRows& pool_records() const { return pool_records_; }
  void Paint() { UpdateWindow(host_); }

 private:
  void FillMarket() {
    auto* store = data_center::CPTDBEngine::GetInstance();
    for (int16_t market : {1, 0}) {
      std::vector<data_center::MarketCodeInfo> codes;
      std::vector<structs::StockHqItem> items;
      for (int i = 0; i < kStocks / 2; ++i) {
        data_center::MarketCodeInfo info;
        char code[8];
        std::snprintf(code, sizeof code, "%06d", market == 1 ? 600000 + i : 1 + i);
        info.sCode = code;
        // Names of real stocks, repeated with a number, so the pinyin order has work to do.
        info.sName = WideToAnsi(kNames[(i * 7) % 8] + std::to_wstring(i % 97));
        info.cDecimals = 2;
        codes.push_back(info);
        structs::StockHqItem item;
        item.shtKind = 3;
        item.shtMarket = market;
        item.sCode = code;
        item.price.dPreClose = 10 + i % 50;
        item.price.dNowPrice = item.price.dOpen = item.price.dHigh = item.price.dLow = 10 + (i * 13) % 60;
        item.price.lVolume = 1000 + i;
        item.price.dAmount = 1e6 + i;
        items.push_back(item);
        private_equity::TradeRecord r;
        r.stockId = (market == 1 ? 100000000 : 200000000) + std::atoi(code);
        r.holdingStatus = i % 5;
        r.holdingQuantity = 100000 + (i * 7919) % 900000;
        r.changeVolume = (i * 104729) % 500000 - 250000;
        r.holdingShareValue = 1e6 + (i * 2654435761u) % 100000000;
        r.currentValue = r.holdingShareValue * 1.1;
        r.floatingProfitLoss = (i * 31) % 200 - 100;
        r.endDateInt = 20260930;
        r.startEndDateInt = 20250331;
        r.productsName = L"价值精选1号";
        records_.push_back(r);
        keys_.push_back(r.holdingShareValue);
        data_web_signal::CirHolderPeriodStatsItem pool;
        pool.stockId = r.stockId;
        pool.holdChangeCount = 1 + i % 6;
        pool.holdingQuantityChange = r.changeVolume;
        pool.increaseRatioToCirculating = (i * 37) % 500 / 100.0;
        pool.increasedAmount = r.holdingShareValue;
        pool.maxBullHolderName = i % 3 ? L"高毅资产价值精选1号" : L"景林资产";
        pool.holdVolume = r.holdingQuantity;
        pool.blockName = i % 4 ? L"银行" : L"电子";
        if (i % 4 == 3) pool.blockName = L"行业" + std::to_wstring(i % 60);
        pool_records_.push_back(pool);
      }
      std::vector<structs::HStockHq> merged;
      store->UpdateMarketCodes(market, 1, "", codes);
      store->UpdateStockHq(items, {"stockHq", 0, 15, 0}, merged);
    }
  }

  HWND host_ = nullptr;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CContainerUI* root_ = nullptr;
  private_equity::TradeArea area_{private_equity::TradeRowForm{}};
  std::vector<private_equity::TradeRecord> records_;
  std::vector<double> keys_;
  DuiLib::CListUI* pool_list_ = nullptr;
  DuiLib::CComboUI* pool_block_ = nullptr;
  PeRows pool_records_;
  bool ready_ = false;
};

FundListScene& Scene() {
  static FundListScene* scene = new FundListScene;  // lives to the process end with its window
  return *scene;
}

// The position of a cell among a trade row's children, as the header numbers its columns.
int ColumnOf(DuiLib::CListUI* list, const wchar_t* cell) {
  auto* row = dynamic_cast<DuiLib::CContainerUI*>(list->GetItemAt(0));
  DuiLib::CControlUI* control = row ? list->GetManager()->FindSubControlByName(row, cell) : nullptr;
  return control ? row->GetItemIndex(control) : -1;
}

void BM_RefillQuotes2000Rows(benchmark::State& state) {
  FundListScene& scene = Scene();
  if (!scene.ready()) return state.SkipWithError("the trade lists are missing");
  scene.area().LoadTradeList(0, scene.Records(2000));
  for (auto _ : state) scene.area().RefreshQuotes();
  if (scene.list()->GetCount() != 2000) state.SkipWithError("rows lost");
}
BENCHMARK(BM_RefillQuotes2000Rows)->Unit(benchmark::kMillisecond);

void SortBench(benchmark::State& state, const wchar_t* cell) {
  FundListScene& scene = Scene();
  if (!scene.ready()) return state.SkipWithError("the trade lists are missing");
  scene.area().LoadTradeList(0, scene.Records(kStocks));
  const int column = ColumnOf(scene.list(), cell);
  if (column < 0) return state.SkipWithError("no such cell");
  bool ascending = false;
  for (auto _ : state) {
    market_common::ListHeaderSort::SortList(scene.list(), column, ascending);
    market_common::RenumberRows(scene.list());
    ascending = !ascending;
  }
}
void BM_SortByNumber4000Rows(benchmark::State& state) { SortBench(state, L"hold_cost"); }
BENCHMARK(BM_SortByNumber4000Rows)->Unit(benchmark::kMillisecond);
void BM_SortByName4000Rows(benchmark::State& state) { SortBench(state, L"name"); }
BENCHMARK(BM_SortByName4000Rows)->Unit(benchmark::kMillisecond);

void BM_Build1000TradeRows(benchmark::State& state) {
  FundListScene& scene = Scene();
  if (!scene.ready()) return state.SkipWithError("the trade lists are missing");
  const std::vector<private_equity::TradeRecord> records = scene.Records(1000);
  for (auto _ : state) scene.area().LoadTradeList(1, records);
  if (scene.area().trade_list(1)->GetCount() != 1000) state.SkipWithError("rows lost");
}
BENCHMARK(BM_Build1000TradeRows)->Unit(benchmark::kMillisecond);

// The refilter of a stock pool with every criterion set, each hiding some of the rows the ones
// before it left (as the page keys them: 0-2, then 20-22), from the list with every row shown:
// the page's PoolCriteria judges each row once and numbers the rows left. Between two runs,
// untimed, the criteria go and every row shows again.
void BM_AllPoolCriteria4000Rows(benchmark::State& state) {
  FundListScene& scene = Scene();
  DuiLib::CListUI* list = scene.pool_list();
  if (!list) return state.SkipWithError("the pool list is missing");
  const PeRows& records = scene.pool_records();
  list->RemoveAll();
  for (size_t i = 0; i < records.size(); ++i) {
    auto* row = new CListContainerElementExUI;
    auto* index = new DuiLib::CLabelUI;
    index->SetName(L"index");
    row->Add(index);
    row->SetTag(i);
    list->Add(row);
  }
  private_equity::PoolCriteria all;
  for (int32_t mode = 0; mode < 3; ++mode) all.SetHidden(mode, true);
  all.SetColumn(0, L"银行");
  all.SetColumn(1, L"银行");
  all.SetColumn(2, L"zc_rate=1&zc_nsm_count=2");
  const private_equity::PoolCriteria none;
  int visible = 0;
  for (auto _ : state) {
    state.PauseTiming();
    none.Apply(list, records);
    state.ResumeTiming();
    visible = all.Apply(list, records);
  }
  // Every criterion must have had rows to judge: none left or all left means a criterion did nothing.
  if (visible == 0 || visible == list->GetCount()) state.SkipWithError("the criteria did not narrow the rows");
}
BENCHMARK(BM_AllPoolCriteria4000Rows)->Unit(benchmark::kMillisecond);

void BM_BuildPoolPeriod1500Stocks(benchmark::State& state) {
  FundListScene& scene = Scene();
  DuiLib::CListUI* list = scene.pool_list();
  if (!list || !scene.pool_block()) return state.SkipWithError("the pool list is missing");
  const PeRows period(scene.pool_records().begin(), scene.pool_records().begin() + 1500);
  const std::wstring layout = std::wstring(private_equity::kPoolLayoutDir) +
                              private_equity::PoolNamesOf(private_equity::PoolKind::kBuilding).row_layout;
  DuiLib::CDialogBuilder builder;  // parsed once, as the page keeps its row builder
  bool parsed = false;
  DuiLib::CPaintManagerUI* pm = scene.manager();
  const private_equity::PoolRowMaker make = [&]() -> CListContainerElementExUI* {
    DuiLib::CControlUI* made = parsed ? builder.Create(nullptr, pm, nullptr)
                                      : builder.Create(layout.c_str(), nullptr, nullptr, pm, nullptr);
    parsed = true;
    return dynamic_cast<CListContainerElementExUI*>(made);
  };
  size_t industries = 0;
  for (auto _ : state) {
    list->RemoveAll();
    const private_equity::PoolRowsBuilt built =
        private_equity::AppendPoolRows(list, private_equity::PoolKind::kBuilding, make, period);
    private_equity::FillIndustryCombo(scene.pool_block(), built.industries);
    industries = built.industries.size();
  }
  if (list->GetCount() != 1500 || industries < 3) state.SkipWithError("rows or industries lost");
}
BENCHMARK(BM_BuildPoolPeriod1500Stocks)->Unit(benchmark::kMillisecond);

void BM_PlainSortAnchor(benchmark::State& state) {
  const std::vector<double>& keys = Scene().keys();
  std::vector<int> order;
  for (auto _ : state) {
    qrvl_bench::PlainSortDescending(keys, order);
    benchmark::DoNotOptimize(order.data());
  }
}
BENCHMARK(BM_PlainSortAnchor)->Unit(benchmark::kMillisecond);

class GoalReporter : public qrvl_bench::MedianReporter {
 public:
  GoalReporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    const struct {
      const char* name;
      const char* what;
      double goal_ms;
    } goals[] = {
        {"BM_RefillQuotes2000Rows", "quote cells of 2,000 rows for one answer", 3},
        {"BM_SortByNumber4000Rows", "header sort of 4,000 rows by a number", 5},
        {"BM_SortByName4000Rows", "header sort of 4,000 rows by name (pinyin)", 15},
        {"BM_Build1000TradeRows", "1,000 trade rows from their item layout", 150},
        {"BM_ReadSeasonAndBuildPool", "a season of 4,000 stocks with 20 funds each read and its pool grid built", 250},
        {"BM_SwitchPool", "a pool switch over that season", 20},
        {"BM_BuildPoolPeriod1500Stocks", "a pool period of 1,500 stocks: rows built, industry combo filled", 250},
        {"BM_AllPoolCriteria4000Rows", "a stock pool's refilter with all its criteria over 4,000 rows", 5},
    };
    for (const auto& g : goals) {
      if (!Has(g.name)) continue;
      std::printf("%s: %.3f ms CPU (goal under %.0f ms)\n", g.what, Time(g.name), g.goal_ms);
      if (HavePair(g.name, "BM_PlainSortAnchor"))
        std::printf("  / plain sort of 4,000 keys %.3f ms: %.2fx\n", Time("BM_PlainSortAnchor"),
                    Time(g.name) / Time("BM_PlainSortAnchor"));
    }
  }
};

}  // namespace

void EnsureFundBenchStore() { Scene(); }

int main(int argc, char** argv) {
  GoalReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
