// The strategy-stock model: its cells and keys from tag items and quotes, and its one-time
// quote snapshot against the local quote server, whose recorded frames say what was
// registered and released.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "data_center/datacenter_manager.h"
#include "data_center/store/ptdb_engine.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid_models/tests/grid_model_test_util.h"
#include "ui/grid_models/tool_pages/strategy_snapshot_model.h"
#include "ui/grid_models/tool_pages/tests/tool_test_util.h"

namespace {

using data_web_signal::GsclTagStock;
using tool_test::CellAt;
using tool_test::RowCodes;


GsclTagStock TagItem(int32_t id, int16_t market, const wchar_t* code, double price, int32_t status = 0,
                     int32_t out_date = -1, double yield = 0) {
  GsclTagStock item;
  item.id = id;
  item.market = market;
  item.code = code;
  item.price = price;
  item.status = status;
  item.outDate = out_date;
  item.yieldRate = yield;
  return item;
}

// Counts the data-ready events of a model.
struct ReadyCount {
  explicit ReadyCount(GridModelGsStrategy& model) {
    model.m_evtDataReady.Add(this, [this, &model](void* param) {
      ++count;
      EXPECT_EQ(static_cast<void*>(&model), param);
      return true;
    });
  }
  int count = 0;
};

class StrategyCellTest : public tool_test::SeededStoreTest {};

TEST_F(StrategyCellTest, CellsAndKeysOfHeldAndCalledOutStocks) {
  Price(1, "600000", 10.0004);  // against a pick price of 10: +0.004 %
  Price(1, "600001", 0);        // not open yet: previous close 10
  Price(0, "000001", 9.99996);  // -0.0004 %
  Price(0, "000002", 12);
  GridModelGsStrategy model;
  // One tag without stocks and one with; the selection text is shown as given.
  model.SetData({{1, L"A"}, {2, L"B"}}, {{1, {}}, {2, {TagItem(7, 1, L"600000", 10)}}}, "2024-06-30");
  model.SetCodes({
      TagItem(1, 1, L"600000", 10),
      TagItem(2, 1, L"600001", 8),
      TagItem(3, 0, L"000001", 10),
      TagItem(4, 0, L"000002", 10, 2, 20240105, -3.456),  // called out
      TagItem(5, 0, L"000002", 10, 2, 0, 0.004),          // called out without a date
      TagItem(6, 0, L"000002", 0),                         // no pick price to divide by
      TagItem(8, 1, L"600002", 10),                        // no quote at all
      TagItem(1, 1, L"600001", 99),                        // a repeated id keeps its first item
  });
  struct Row {
    std::wstring status, floating, out_date, yield;
    COLORREF floating_colour, yield_colour;
  } rows[] = {
      {L"持有", L"0.00%", L"---", L"---", hq_colors::kGrey, tool_test::kFigure},
      {L"持有", L"25.00%", L"---", L"---", hq_colors::kRed, tool_test::kFigure},
      {L"持有", L"0.00%", L"---", L"---", hq_colors::kGrey, tool_test::kFigure},
      {L"调出", L"---", L"2024-01-05", L"-3.46%", tool_test::kFigure, hq_colors::kGreen},
      {L"调出", L"---", L"---", L"0.00%", tool_test::kFigure, hq_colors::kGrey},
      {L"持有", L"---", L"---", L"---", hq_colors::kGrey, tool_test::kFigure},
      {L"持有", L"", L"---", L"---", 0, tool_test::kFigure},
      {L"持有", L"0.00%", L"---", L"---", hq_colors::kGrey, tool_test::kFigure},
  };
  const std::vector<std::wstring> titles{L"代码", L"名称", L"状态", L"入选日期", L"浮动盈亏", L"调出日期", L"实际收益率"};
  ASSERT_EQ(static_cast<int>(titles.size()), model.GetColumnCount());
  for (int c = 0; c < model.GetColumnCount(); ++c) {
    std::wstring title;
    COLORREF colour = 0, back = 0;
    UINT format = 0;
    model.GetHeaderData(c, title, colour, back, format);
    EXPECT_EQ(titles[static_cast<size_t>(c)], title);
  }
  ASSERT_EQ(8, model.GetRowCount());
  for (int r = 0; r < 8; ++r) {
    SCOPED_TRACE(r);
    const Row& want = rows[r];
    EXPECT_EQ(want.status, CellAt(model, r, 2).text);
    EXPECT_EQ(L"2024-06-30", CellAt(model, r, 3).text);
    const tool_test::ReadCell floating = CellAt(model, r, 4);
    EXPECT_EQ(want.floating, floating.text);
    if (!want.floating.empty()) {
      EXPECT_EQ(want.floating_colour, floating.color);
    }
    EXPECT_EQ(want.out_date, CellAt(model, r, 5).text);
    EXPECT_EQ(want.yield, CellAt(model, r, 6).text);
    EXPECT_EQ(want.yield_colour, CellAt(model, r, 6).color);
  }
  EXPECT_EQ(L"PFYH", CellAt(model, 0, 1).text);

  // Keys: rows without one go last, in their previous order, both ways.
  struct Case {
    int column;
    bool ascending;
    std::vector<std::string> order;
  } cases[] = {
      // 浮动盈亏: 25 %, 0.004 %, -0.0004 %; no key for called-out rows, a zero pick price or no quote.
      {4, false, {"600001", "600000", "600001", "000001", "000002", "000002", "000002", "600002"}},
      // 调出日期: only called-out rows; date 0 sorts as 0.
      {5, true, {"000002", "000002", "600001", "600000", "600001", "000001", "000002", "600002"}},
      // 实际收益率: -3.456 before 0.004.
      {6, true, {"000002", "000002", "600001", "600000", "600001", "000001", "000002", "600002"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.column << (c.ascending ? " up" : " down"));
    int current = 0;
    std::vector<int> selection;
    ASSERT_EQ(0, model.Sort(c.column, c.ascending, current, selection));
    EXPECT_EQ(c.order, RowCodes(model));
  }
}

TEST_F(StrategyCellTest, PriceShownFollowsTheLastFloatingCell) {
  Price(1, "600000", 11);
  GridModelGsStrategy model;
  model.SetData({}, {{1, {TagItem(1, 1, L"600000", 10)}}}, "");
  struct Step {
    GsclTagStock item;
    bool shown;
  } steps[] = {
      {TagItem(1, 0, L"000009", 10), false},    // no price
      {TagItem(1, 1, L"600000", 10), true},     // a price
      {TagItem(1, 1, L"600000", 0), true},      // a price, though no pick price
      {TagItem(1, 0, L"000009", 10, 2), true},  // called out: nothing to wait for
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.item.id);
    model.SetCodes({s.item});
    CellAt(model, 0, 4);
    EXPECT_EQ(s.shown, model.price_shown());
  }
}

// ---- The snapshot against the quote server ----

namespace wire = qrvl_testing::quote;

constexpr int32_t kSubscribeFrame = 10010;
// Securities the server's simulator does not trade: it answers a subscription of them with
// nothing, so every quote answer here is one the test pushed.
constexpr int32_t kQuietSh = 100600009;
constexpr int32_t kQuietSz = 200000009;

// The store's code-table seeding of the model tests.
struct StrategyStoreSeeds : tool_test::SeededStoreTest {
  using SeededStoreTest::Names;
};

class StrategySnapshotTest : public grid_model_tests::GridWindowTest {
 protected:
  void SetUp() override {
    GridWindowTest::SetUp();
    StrategyStoreSeeds::Names(1, {{"600009", "ZGGH"}});
    StrategyStoreSeeds::Names(0, {{"000009", "JJGF"}});
  }
  // Quote subscribe (+) or release (-) frames that name 600009.
  size_t QuoteFrames(wire::QuoteServer& server, char sign) {
    const std::regex pattern(std::string("(^|,)100600009[,=].*\\") + sign);
    size_t n = 0;
    for (const wire::ClientMessage& f : server.Frames())
      n += f.type == kSubscribeFrame && f.text.find("=") != std::string::npos && std::regex_search(f.text, pattern);
    return n;
  }
  bool Held(wire::QuoteServer& server, int32_t security) {
    for (uint64_t c : server.Connections())
      if (server.Subscriptions(c).count(security)) return true;
    return false;
  }
  // A price for 600009: previous close 10.00, last 12.34.
  size_t PushPrice() {
    return quote_server().PushQuote(
        100, kQuietSh, wire::SnapshotPush({kQuietSh, 100000000, 100000, 101000, 124000, 99000, 123400, 1000, 1000000}));
  }
  // Both stocks of two tags, one of them twice.
  static std::map<int32_t, std::vector<GsclTagStock>> TwoTags() {
    return {{3, {TagItem(1, 1, L"600009", 10), TagItem(2, 0, L"000009", 10)}}, {5, {TagItem(1, 1, L"600009", 10)}}};
  }
};

TEST_F(StrategySnapshotTest, AnArticleWithoutStocksIsReadyAtOnceAndRegistersNothing) {
  auto* empty = new GridModelGsStrategy;
  ReadyCount ready(*empty);
  empty->SetData({{1, L"A"}}, {{1, {}}}, "");
  EXPECT_EQ(1, ready.count);
  window_ = std::make_unique<duitest::MarkupWindow>(
      duitest::InWindow(L"<VerticalLayout><GridCtrl name=\"grid\"/></VerticalLayout>", 600, 300));
  HWND hwnd = window_->Open(0, 0, 600, 300);
  Find<CGridCtrlUI>(hwnd, L"grid")->SetDataModel(empty, -1);  // shown: the base starts the feed
  PumpUntilIdle();
  EXPECT_FALSE(empty->feed().registered());
  // A model with stocks registers after it: once its frame is in, none came before it.
  GridModelGsStrategy full;
  full.SetData({}, {{1, {TagItem(1, 1, L"600009", 10)}}}, "");
  ASSERT_TRUE(quote_server().WaitForFrame({kSubscribeFrame, -1, "100600009=\\+"}).has_value());
  size_t quote_subscribes = 0;
  for (const wire::ClientMessage& f : quote_server().Frames())
    quote_subscribes += f.type == kSubscribeFrame && f.text.find("=+1") != std::string::npos;
  EXPECT_EQ(1u, quote_subscribes);
  EXPECT_EQ(1, ready.count);
}

TEST_F(StrategySnapshotTest, TheSubscriptionEndsWithTheFirstAnswerAfterAPriceIsShown) {
  GridModelGsStrategy model;
  ReadyCount ready(model);
  model.SetData({{3, L"A"}, {5, L"B"}}, TwoTags(), "");
  model.SetCodes(TwoTags()[3]);
  ASSERT_TRUE(RunUntil([&] { return Held(quote_server(), kQuietSh) && Held(quote_server(), kQuietSz); }));
  PumpUntilIdle();
  ASSERT_EQ(1u, QuoteFrames(quote_server(), '+'));
  // Hiding before a price was shown keeps the subscription.
  model.SetVisible(false);
  EXPECT_TRUE(model.feed().registered());
  EXPECT_EQ(L"", CellAt(model, 0, 4).text);

  // The first answer comes before any price was shown: it refreshes and tells, and stays.
  ASSERT_EQ(1u, PushPrice());
  ASSERT_TRUE(RunUntil([&] { return ready.count == 1; }));
  EXPECT_TRUE(model.feed().registered());
  EXPECT_EQ(0u, QuoteFrames(quote_server(), '-'));

  // The grid shows the price; the next answer ends the subscription, every quote type once.
  EXPECT_EQ(L"23.40%", CellAt(model, 0, 4).text);
  ASSERT_EQ(1u, PushPrice());
  ASSERT_TRUE(RunUntil([&] { return ready.count == 2; }));
  EXPECT_FALSE(model.feed().started());
  ASSERT_TRUE(RunUntil([&] { return !Held(quote_server(), kQuietSh) && !Held(quote_server(), kQuietSz); }));
  PumpUntilIdle();
  EXPECT_EQ(3u, QuoteFrames(quote_server(), '-'));  // price, order book and call auction
  EXPECT_EQ(1u, QuoteFrames(quote_server(), '+'));
  EXPECT_EQ(0u, PushPrice());
  EXPECT_EQ(2, ready.count);
}

TEST_F(StrategySnapshotTest, AModelDestroyedBeforeAnyPriceReleasesExactlyOnce) {
  auto model = std::make_unique<GridModelGsStrategy>();
  model->SetData({}, TwoTags(), "");
  ASSERT_TRUE(RunUntil([&] { return Held(quote_server(), kQuietSh); }));
  model->SetVisible(false);  // kept: no price yet
  model->StopGetData();
  EXPECT_TRUE(model->feed().registered());
  model.reset();
  ASSERT_TRUE(RunUntil([&] { return !Held(quote_server(), kQuietSh) && !Held(quote_server(), kQuietSz); }));
  PumpUntilIdle();
  EXPECT_EQ(3u, QuoteFrames(quote_server(), '-'));
  EXPECT_EQ(1u, QuoteFrames(quote_server(), '+'));
}

TEST_F(StrategySnapshotTest, ASnapshotCutByAReconnectIsTakenOnTheNewConnection) {
  wire::QuoteServer second;
  ASSERT_TRUE(second.Start());
  ASSERT_TRUE(data_center::DataCenterManager::GetInstance()->SetReconnectAddrList(
      {{"127.0.0.1", second.port(), "B", 1}}, {}));
  GridModelGsStrategy model;
  ReadyCount ready(model);
  model.SetData({}, TwoTags(), "");
  model.SetCodes(TwoTags()[3]);
  ASSERT_TRUE(RunUntil([&] { return Held(quote_server(), kQuietSh); }));
  quote_server().Stop();
  ASSERT_TRUE(WaitForLinkUp(2));
  ASSERT_TRUE(RunUntil([&] { return Held(second, kQuietSh) && Held(second, kQuietSz); }));
  PumpUntilIdle();
  EXPECT_EQ(1u, QuoteFrames(second, '+'));
  EXPECT_EQ(0u, QuoteFrames(second, '-'));
  ASSERT_EQ(1u, second.PushQuote(100, kQuietSh, wire::SnapshotPush({kQuietSh, 100000000, 100000, 101000, 124000, 99000,
                                                                  123400, 1000, 1000000})));
  ASSERT_TRUE(RunUntil([&] { return ready.count == 1; }));
  EXPECT_EQ(L"23.40%", CellAt(model, 0, 4).text);
}

}  // namespace
