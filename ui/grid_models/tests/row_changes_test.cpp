// A quote grid of 5,000 rows on a full-market feed whose answer names the securities that
// changed: the model drops only those rows' cells, the grid hears RowsChanged and sorts again
// only when a changed row's sort key passed a neighbour's; otherwise only the changed row's
// cells are drawn again. Sorts and store reads are counted.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/latency/tick_probe.h"
#include "shell/ui_data/subscription.h"
#include "data_center/datacenter_signal.h"
#include "data_center/store/ptdb_engine.h"
#include "testing/app_fixture/app_fixture.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/grid_registration.h"
#include "ui/grid/grid_ctrl.h"
#include "ui/grid_models/grid_model_hq_base.h"
#include "ui/grid_models/tests/grid_model_test_util.h"
#include "platform/testing/test_window.h"

namespace {

namespace structs = data_center::structs;

constexpr int kRows = 5000;
constexpr int kChangeColumn = 2;  // the model column of the change ratio (id 2)

std::string CodeOf(int i) {
  char code[16];
  std::snprintf(code, sizeof(code), "%06d", 600000 + i);
  return code;
}

structs::StockHqItem Item(int i, double price) {
  structs::StockHqItem item;
  item.shtKind = 3;
  item.shtMarket = 1;
  item.sCode = CodeOf(i);
  item.price.dPreClose = 10;
  item.price.dNowPrice = price;
  item.price.dOpen = item.price.dHigh = item.price.dLow = 10;
  item.price.lVolume = 1000 + i;
  item.price.dAmount = 1e6 + i;
  return item;
}

// Security i trades at 10 + i/1000: the list sorted by change, falling, has i = 4999 on top,
// and neighbours 0.001 apart.
double PriceOf(int i) { return 10.0 + i * 0.001; }

void Merge(const std::vector<structs::StockHqItem>& items) {
  data_center::CPTDBEngine::GetInstance()->UpdateType2StockSimple(items, {"type2StockSimple", 100, 0, 2});
}

// The whole-market quote list with counters on what costs: sorts, and store reads for sort
// keys and for cells.
class CountingModel : public GridModelHQBase {
 public:
  CountingModel() {
    for (int i = 0; i < kRows; ++i) m_vecRows.push_back({1, CodeOf(i), "NAME" + std::to_string(i), 0});
    for (int id : {0, 1, 2, 3, 4, 5, 6}) m_vecColumns.push_back(CopyGridColumn(id, L""));
  }
  // A list of the securities |listed|, in that order (one may stand more than once).
  explicit CountingModel(const std::vector<int>& listed) {
    for (int i : listed) m_vecRows.push_back({1, CodeOf(i), "NAME" + std::to_string(i), 0});
    for (int id : {0, 1, 2, 3, 4, 5, 6}) m_vecColumns.push_back(CopyGridColumn(id, L""));
  }
  int Sort(int column, bool ascending, int& current_row, std::vector<int>& selection) override {
    ++sorts;
    return GridModelHQBase::Sort(column, ascending, current_row, selection);
  }
  GridSortKey GetSortValue(int row, int column_id) override {
    ++key_reads;
    return GridModelHQBase::GetSortValue(row, column_id);
  }
  void BuildRowCache(int row) override {
    if (!m_mapRowCache.count(row)) rows_read.push_back(row);
    GridModelHQBase::BuildRowCache(row);
  }
  void ResetCounts() {
    sorts = key_reads = 0;
    rows_read.clear();
  }
  std::string CodeAt(int row) const { return m_vecRows.at(static_cast<size_t>(row)).sCode; }
  // The row of security i now.
  int RowOfSecurity(int i) const {
    for (int row = 0; row < static_cast<int>(m_vecRows.size()); ++row)
      if (m_vecRows[static_cast<size_t>(row)].sCode == CodeOf(i)) return row;
    return -1;
  }

  int sorts = 0;
  int key_reads = 0;
  std::vector<int> rows_read;
  // The full-market feed through the kit: every answer of the kind, naming what changed.
  ui_data::Subscription<data_center::answers::Type2StockSimple> feed{
      [this](const structs::RegType2StockSimple_ans& ans, const structs::RegType2StockSimple_req&,
             const structs::ResultMsg& result) {
        if (result.code == 0 && !ans.empty()) RowsChangedFor(ans);
      },
      nullptr};
};

class RowChangesTest : public qrvl_testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    RegisterGridControls();
    std::vector<data_center::MarketCodeInfo> codes(kRows);
    std::vector<structs::StockHqItem> items;
    for (int i = 0; i < kRows; ++i) {
      codes[static_cast<size_t>(i)].sCode = CodeOf(i);
      codes[static_cast<size_t>(i)].sName = "NAME" + std::to_string(i);
      codes[static_cast<size_t>(i)].cDecimals = 2;
      codes[static_cast<size_t>(i)].shtType = 2;
      items.push_back(Item(i, PriceOf(i)));
    }
    data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(1, 1, "", codes);
    Merge(items);
    window_ = std::make_unique<duitest::MarkupWindow>(
        duitest::InWindow(L"<VerticalLayout><GridCtrl name=\"grid\"/></VerticalLayout>", 900, 400));
    hwnd_ = window_->Open(0, 0, 900, 400);
    ui_ = Find<CGridCtrlUI>(hwnd_, L"grid");
    ASSERT_NE(nullptr, ui_);
  }
  void TearDown() override {
    window_.reset();
    AppFixture::TearDown();
  }
  // The answer of one full-market push that names |changed|.
  static void Push(const std::vector<int>& changed) {
    structs::RegType2StockSimple_ans ans;
    for (int i : changed) {
      structs::HStockHq q;
      q.shtMarket = 1;
      q.sCode = CodeOf(i);
      ans.push_back(q);
    }
    structs::RegType2StockSimple_req req;
    req.market = 1;
    data_center::GetType2StockSimpleSignal().emit(ans, req, structs::ResultMsg());
  }

  std::unique_ptr<duitest::MarkupWindow> window_;
  HWND hwnd_ = nullptr;
  CGridCtrlUI* ui_ = nullptr;
};

TEST_F(RowChangesTest, OnePushRepaintsItsRowOnlyAndSortsAgainOnlyWhenItPassedANeighbour) {
  struct Case {
    const char* name;
    int security;      // the one that changes (-1: a security the list does not hold)
    double new_price;  // its new last price
    int sorts;         // sorts of the whole list
    bool moves;        // its row changes
  };
  const Case cases[] = {
      {"on top, a rise keeps it on top", 4999, 15.5, 0, false},
      {"second, a rise that stays under the top", 4998, 14.9985, 0, false},
      {"second, a rise past the top", 4998, 15.6, 1, true},
      {"third, a fall past the one below", 4997, 14.0, 1, true},
      {"not a row of the list", -1, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* model = new CountingModel;
    ui_->GetGrid()->SetSortColumn(kChangeColumn, false);
    ui_->SetDataModel(model, -1);
    PumpUntilIdle();
    Repaint(hwnd_);
    ASSERT_EQ(0, model->RowOfSecurity(4999));
    ASSERT_EQ(1, model->RowOfSecurity(4998));
    Repaint(hwnd_);  // nothing changed since: the next paint shows what the push changed
    const int before = c.security >= 0 ? model->RowOfSecurity(c.security) : -1;
    model->ResetCounts();

    if (c.security >= 0) Merge({Item(c.security, c.new_price)});
    Push({c.security >= 0 ? c.security : kRows + 7});
    // The grid drew the change from its handler; what the model read is counted here.
    const bool full = ui_->GetGrid()->LastPaintWasFull();
    const int cells = ui_->GetGrid()->LastPaintCellCount();
    if (c.security >= 0) Merge({Item(c.security, PriceOf(c.security))});  // back for the next case

    EXPECT_EQ(c.sorts, model->sorts);
    if (c.security < 0) {
      EXPECT_EQ(0, model->key_reads);
      EXPECT_TRUE(model->rows_read.empty());
      continue;
    }
    const int after = model->RowOfSecurity(c.security);
    EXPECT_EQ(c.moves, after != before) << before << " -> " << after;
    if (c.sorts == 0) {
      // Three sort keys (the row and its two neighbours, one for the top row's missing one)
      // and the one row's cells, not 5,000 keys and every visible row.
      EXPECT_LE(model->key_reads, 3);
      EXPECT_EQ(std::vector<int>{before}, model->rows_read);
      EXPECT_FALSE(full);
      EXPECT_GT(cells, 0);
      EXPECT_LE(cells, model->GetColumnCount() + 1);
    } else {
      EXPECT_GE(model->key_reads, kRows);
    }
  }
}

// A list holding one security once per record: a push on it is every such row's, so each shows
// the new price at once and is drawn again, not only the first.
TEST_F(RowChangesTest, APushRefreshesEveryRowOfASecurityListedTwice) {
  constexpr int kPriceColumn = 3;  // the model column of the last price (id 3)
  auto* model = new CountingModel({4999, 0, 4999});
  ui_->GetGrid()->SetSortColumn(kChangeColumn, false);
  ui_->SetDataModel(model, -1);
  PumpUntilIdle();
  Repaint(hwnd_);
  // Sorted by change, falling: both listings of 4999 on top.
  ASSERT_EQ(CodeOf(4999), model->CodeAt(0));
  ASSERT_EQ(CodeOf(4999), model->CodeAt(1));
  ASSERT_EQ(CodeOf(0), model->CodeAt(2));
  const std::wstring before = grid_model_tests::ReadCell(*model, 1, kPriceColumn).text;
  ASSERT_EQ(grid_model_tests::ReadCell(*model, 0, kPriceColumn).text, before);
  Repaint(hwnd_);
  model->ResetCounts();

  Merge({Item(4999, 15.5)});
  Push({4999});
  const std::vector<int> drawn = model->rows_read;
  const std::wstring first = grid_model_tests::ReadCell(*model, 0, kPriceColumn).text;
  const std::wstring second = grid_model_tests::ReadCell(*model, 1, kPriceColumn).text;
  Merge({Item(4999, PriceOf(4999))});

  EXPECT_EQ(0, model->sorts);
  EXPECT_EQ((std::vector<int>{0, 1}), drawn);
  EXPECT_NE(before, first);
  EXPECT_EQ(L"15.50", first);
  EXPECT_EQ(first, second);
}

// A re-sort reads again only the rows the pushes named since the last one; a list hidden or
// paused while the store went on merging heard nothing, so its next re-sort orders every row
// by the store as it is then.
TEST_F(RowChangesTest, AReSortOrdersByTheStoreAfterTheListWasHiddenOrPaused) {
  struct Case {
    const char* name;
    std::function<void(GridModelHQBase*, bool)> show;  // (model, on)
  };
  const Case cases[] = {
      {"hidden", [](GridModelHQBase* m, bool on) { m->SetVisible(on); }},
      {"paused", [](GridModelHQBase* m, bool on) { m->OnActive(on); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* model = new CountingModel;
    ui_->GetGrid()->SetSortColumn(kChangeColumn, false);
    ui_->SetDataModel(model, -1);
    PumpUntilIdle();
    Merge({Item(4997, 15.0)});
    Push({4997});  // a first re-sort on quotes: the keys it read are kept
    ASSERT_EQ(0, model->RowOfSecurity(4997));
    c.show(model, false);
    Merge({Item(10, 20.0)});  // unannounced: the list hears nothing of it
    c.show(model, true);
    Merge({Item(4998, 15.6)});
    Push({4998});
    EXPECT_EQ(CodeOf(10), model->CodeAt(0));
    EXPECT_EQ(1, model->RowOfSecurity(4998));
    Merge({Item(10, PriceOf(10)), Item(4997, PriceOf(4997)), Item(4998, PriceOf(4998))});
  }
}

// Rows given before the quotes that order them: the grid's own first pick ends on the top row
// of the first sort on those quotes, while a row the user chose stays with its security.
TEST_F(RowChangesTest, TheFirstSelectionIsTheTopRowAfterTheFirstSortOnQuotes) {
  struct Case {
    const char* name;
    int user_row;          // the row the user selects before the quotes come (-1: none)
    int selected_security;  // the security selected after the sort
  };
  const Case cases[] = {
      {"the grid's own pick", -1, 4999},
      {"the user chose the first row", 0, 0},
      {"the user chose the second row", 1, 4999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Merge({Item(4999, 9.0)});  // falling until its quote comes: under security 0
    auto* model = new CountingModel({4999, 0});
    ui_->GetGrid()->SetSortColumn(kChangeColumn, false);
    ui_->SetDataModel(model, -1);
    PumpUntilIdle();
    ASSERT_EQ(CodeOf(0), model->CodeAt(0));
    ASSERT_EQ(0, ui_->GetGrid()->GetCurrentRow());
    if (c.user_row >= 0) ui_->GetGrid()->SelectRow(c.user_row, -1, false);

    Merge({Item(4999, PriceOf(4999))});
    Push({4999});
    PumpUntilIdle();

    ASSERT_EQ(CodeOf(4999), model->CodeAt(0)) << "sorted on the quote";
    const int selected = ui_->GetGrid()->GetCurrentRow();
    ASSERT_GE(selected, 0);
    EXPECT_EQ(CodeOf(c.selected_security), model->CodeAt(selected));
  }
}

// The tick probe counts a quote from its arrival to the present of the paint that shows it. A
// quote whose row the paint after it left off screen never reaches the screen: when a later
// re-sort brings the row into view, that quote is not counted with the seconds it spent out of
// view, while the visible row's quote of the same push is.
TEST_F(RowChangesTest, TheTickProbeCountsOnlyQuotesWhoseRowsThePaintShowed) {
  auto* model = new CountingModel;
  ui_->GetGrid()->SetSortColumn(kChangeColumn, false);
  ui_->SetDataModel(model, -1);
  PumpUntilIdle();
  Repaint(hwnd_);
  ASSERT_EQ(0, model->RowOfSecurity(4999));
  ASSERT_EQ(kRows - 1, model->RowOfSecurity(0));
  Repaint(hwnd_);
  base::latency::EnableTickProbe("");
  {
    base::latency::FrameScope frame(base::latency::ProbeClock::now() - std::chrono::milliseconds(200));
    Merge({Item(4999, 15.5), Item(0, 9.9)});  // the top row rises, the bottom one falls
  }
  Push({4999, 0});
  Repaint(hwnd_);
  base::latency::Presented();
  const std::vector<int64_t> first = base::latency::TickProbeSamples();

  Merge({Item(0, 16.0)});  // outside a frame: brings the bottom row to the top, no tick of its own
  Push({0});
  Repaint(hwnd_);
  const int brought = model->RowOfSecurity(0);
  base::latency::Presented();
  const std::vector<int64_t> after = base::latency::TickProbeSamples();
  base::latency::DisableTickProbe();
  Merge({Item(4999, PriceOf(4999)), Item(0, PriceOf(0))});

  ASSERT_EQ(1u, first.size()) << "the visible row's quote only";
  EXPECT_GE(first[0], 200'000);
  ASSERT_EQ(0, brought) << "the re-sort brought the row into view";
  EXPECT_EQ(first, after) << "the quote that came while the row was off screen is not counted";
}

}  // namespace
