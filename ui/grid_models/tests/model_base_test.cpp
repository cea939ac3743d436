// The base's contract answers, its feed switching and its refresh notifications.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data_center/datacenter_signal.h"
#include "ui/grid_models/grid_model_hq_base.h"

namespace {

namespace structs = data_center::structs;

// Counts its feed calls and the data-changed notifications it sends.
class FeedCountingModel : public GridModelHQBase {
 public:
  // Connecting here, before a test can touch the model, lets resets record every data-changed
  // notification from the first one on, in order.
  FeedCountingModel() { AddDataChangedHandler(new MemHandler<FeedCountingModel>(this, &FeedCountingModel::OnChanged)); }
  // The flag makes a repeated start count once, so starts counts real switches of the feed and not
  // calls; the "connected again" step relies on this.
  void StartGetData() override {
    if (m_bGettingData) return;
    m_bGettingData = true;
    ++starts;
  }
  // Mirrors the start: a stop with no feed running leaves stops alone, as the first two visibility
  // steps expect.
  void StopGetData() override {
    if (!m_bGettingData) return;
    m_bGettingData = false;
    ++stops;
  }
  // Keeps the first argument only: 1 for a refresh with reset, 0 for one without.
  void OnChanged(INT_PTR reset, INT_PTR) { resets.push_back(static_cast<int>(reset)); }
  // Writes rows and columns directly and notifies nobody. Codes are "60000" plus the index, so
  // they have six digits only up to ten rows; index 10 would give "6000010".
  void Fill(int rows, std::vector<int> ids) {
    m_vecRows.clear();
    for (int i = 0; i < rows; ++i) m_vecRows.push_back({1, "60000" + std::to_string(i), "N" + std::to_string(i), 0});
    m_vecColumns.clear();
    for (int id : ids) m_vecColumns.push_back(CopyGridColumn(id, L""));
  }
  void SetOffset(int offset) { m_nRowNumberOffset = offset; }
  size_t cached_rows() const { return m_mapRowCache.size(); }

  int starts = 0, stops = 0;
  std::vector<int> resets;
};

TEST(ModelBaseTest, HeaderRowNumbersAndRowData) {
  FeedCountingModel model;
  std::wstring text = L"untouched";
  // Start values that differ from the expected ones, so a later match proves that the call wrote
  // them.
  COLORREF color = 1, background = 1;
  UINT format = 1;
  // No columns: nothing written.
  EXPECT_EQ(0, model.GetHeaderData(-1, text, color, background, format));
  EXPECT_EQ(L"untouched", text);
  // Position 0 now holds column id 0 and position 1 holds id 2; position 2 is the first one out of
  // range, and it leaves the text alone while still returning 0.
  model.Fill(3, {0, 2});
  EXPECT_EQ(0, model.GetHeaderData(2, text, color, background, format));
  EXPECT_EQ(L"untouched", text);
  model.GetHeaderData(-1, text, color, background, format);
  EXPECT_EQ(L"序号", text);
  EXPECT_EQ(0x25u, format);
  model.GetHeaderData(1, text, color, background, format);
  // The model is asked by position, 1, but title and width are looked up by the id found there, 2.
  EXPECT_EQ(GetColumnTitle(2), text);
  EXPECT_EQ(RGB(188, 191, 196), color);
  EXPECT_EQ(RGB(37, 38, 42), background);
  EXPECT_EQ(GridColumnTable()[2].width, model.GetColumnWidth(1));
  EXPECT_EQ(0, model.GetColumnWidth(2));

  model.SetOffset(20);
  // The number shown is row plus offset plus one: 0 + 20 + 1 = 21. The flag selects the
  // background.
  model.GetRowNumberData(0, true, text, color, background, format);
  EXPECT_EQ(L"21", text);
  EXPECT_EQ(RGB(50, 51, 55), background);
  model.GetRowNumberData(0, false, text, color, background, format);
  EXPECT_EQ(RGB(28, 29, 33), background);

  // The row data comes back untyped and this cast is not checked at run time, so the type named
  // here must be the one the model stores.
  auto data = std::static_pointer_cast<HQRowIndex>(model.GetRowUserData(2));
  ASSERT_TRUE(data);
  EXPECT_EQ(1, data->market);
  EXPECT_EQ(L"600002", data->code);
  EXPECT_EQ(L"N2", data->name);
  EXPECT_FALSE(model.GetRowUserData(3));
  EXPECT_FALSE(model.GetRowUserData(-1));

  for (int count : {0, 2, 7}) {
    std::vector<StockCodeItem> codes;
    // A count of 0 asks for all rows, and 7 is cut to the three there are; only 2 shortens the
    // list.
    model.GetRowCodes(codes, count);
    ASSERT_EQ(count == 2 ? 2u : 3u, codes.size()) << count;
    EXPECT_EQ(L"600001", codes[1].code);
  }
}

TEST(ModelBaseTest, VisibilityAndConnectionSwitchTheFeed) {
  // The steps share one model, so their order matters and starts and stops are running totals. The
  // feed runs only while the model is both shown and connected. A visibility call that leaves it
  // stopped also forgets the window, while a lost connection keeps it.
  const struct {
    const char* step;
    bool is_visible_call;
    bool value;
    int starts, stops;
    bool window_kept;
  } steps[] = {
      {"hidden, inactive: stop without start does nothing", false, false, 0, 0, true},
      {"shown while inactive: a stop, window forgotten", true, true, 0, 0, false},
      {"connected", false, true, 1, 0, true},
      {"connected again", false, true, 1, 0, true},
      {"link fails: stop, window kept", false, false, 1, 1, true},
      {"back", false, true, 2, 1, true},
      {"hidden: stop, window forgotten", true, false, 2, 2, false},
      {"shown", true, true, 3, 2, true},
  };
  FeedCountingModel model;
  // Ten rows let the window of six rows from row 4 end exactly on the last row, 9.
  model.Fill(10, {0});
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    // Set again before each step, so a window forgotten in one step cannot affect the check of the
    // next.
    model.SetVisibleRows(0, 4, 6);
    if (s.is_visible_call) model.SetVisible(s.value);
    else model.OnActive(s.value);
    EXPECT_EQ(s.starts, model.starts);
    EXPECT_EQ(s.stops, model.stops);
    EXPECT_EQ(s.window_kept ? 4 : 0, model.first_visible_row());
    EXPECT_EQ(s.window_kept ? 6 : 0, model.visible_row_count());
  }
}

TEST(ModelBaseTest, AnswersRefreshWithResetOnlyTheFirstTime) {
  FeedCountingModel model;
  model.Fill(2, {0});
  std::wstring text;
  COLORREF c = 0, b = 0;
  UINT f = 0;
  bool rich = false;
  // Reading one cell puts its row in the cache, which gives the refreshes below something to drop.
  model.GetCellData(0, 0, false, text, c, b, f, rich);
  ASSERT_EQ(1u, model.cached_rows());

  structs::ResultMsg ok, failed;
  failed.code = 5;
  structs::RegType2StockSimple_ans empty_full;
  structs::RegStockHq_ans empty_quotes, one_quote;
  one_quote.emplace_back();
  one_quote[0].shtMarket = 1;  // the security of row 0
  one_quote[0].sCode = "600000";
  structs::RegBlock2Stock_ans no_block, one_block;
  one_block["880301"].emplace_back();

  // Each resets list is the whole record so far, so an answer that only logs repeats the list
  // before it. The first refresh uses up the single reset, hence 1 once and 0 afterwards.
  const struct {
    const char* what;
    std::function<void()> deliver;
    std::vector<int> resets;
  } cases[] = {
      {"a failed full-market answer only logs", [&] { model.RegType2StockSimpleHandleData(empty_full, {}, failed); }, {}},
      {"an empty successful full-market answer refreshes, reset first",
       [&] { model.RegType2StockSimpleHandleData(empty_full, {}, ok); }, {1}},
      {"an empty quote answer only logs", [&] { model.RegStockHqHandleData(empty_quotes, {}, ok); }, {1}},
      {"a failed quote answer only logs", [&] { model.RegStockHqHandleData(one_quote, {}, failed); }, {1}},
      // Its row changed; a model no grid listens to by rows tells its data-changed handlers.
      {"a quote answer of a row tells of a change without reset", [&] { model.RegStockHqHandleData(one_quote, {}, ok); },
       {1, 0}},
      {"an empty block answer does nothing", [&] { model.RegType2Block2StockeHandleData(no_block, {}, ok); }, {1, 0}},
      {"a block answer emitted on the hub refreshes",
       [&] {
         data_center::GetBlock2StockSignal().connect(static_cast<GridModelHQBase*>(&model), &GridModelHQBase::RegType2Block2StockeHandleData);
         // The handler has to run inside emit, since the model is disconnected on the next line
         // and the new 0 is expected right after the step.
         data_center::GetBlock2StockSignal().emit(one_block, {}, ok);
         data_center::GetBlock2StockSignal().disconnect(&model);
       },
       {1, 0, 0}},
  };
  for (const auto& step : cases) {
    SCOPED_TRACE(step.what);
    step.deliver();
    EXPECT_EQ(step.resets, model.resets);
  }
  EXPECT_EQ(0u, model.cached_rows());
}

TEST(ModelBaseTest, SortDropsTheCacheAndKeepsRowsWithoutValuesLast) {
  FeedCountingModel model;
  // Sort takes positions, not ids: position 0 is the last price (id 3) and position 1 the code (id
  // 0).
  model.Fill(3, {3, 0});
  std::wstring text;
  COLORREF c = 0, b = 0;
  UINT f = 0;
  bool rich = false;
  model.GetCellData(0, 0, false, text, c, b, f, rich);
  int current = 0;
  std::vector<int> selection;
  // By code, descending: the rows of the store-less test process have codes only.
  ASSERT_EQ(0, model.Sort(1, false, current, selection));
  EXPECT_EQ(0u, model.cached_rows());
  // The current row follows its security: 600000 was row 0 and is row 2 once the codes run
  // downwards.
  EXPECT_EQ(2, current);
  std::vector<StockCodeItem> codes;
  model.GetRowCodes(codes, 0);
  EXPECT_EQ(L"600002", codes[0].code);
  // No last price anywhere: column 3 keeps the order.
  ASSERT_EQ(0, model.Sort(0, true, current, selection));
  codes.clear();
  model.GetRowCodes(codes, 0);
  // An ascending sort by code would have put 600000 on top, so 600002 here shows that rows without
  // values were left as they stood.
  EXPECT_EQ(L"600002", codes[0].code);
  // Position 2 is past the two columns: the sort is refused with -1 and the current row is not
  // moved.
  EXPECT_EQ(-1, model.Sort(2, true, current, selection));
  EXPECT_EQ(2, current);
}

}  // namespace
