// The level-2 window's lists under its handicap: the tick and tick-by-tick rows, the link from
// a selected tick to its transactions, and the order queue's tiles and labels. Transactions
// and order queues come through the hub under the controller's registrations (no frame of the
// quote service carries them).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_center/datacenter_signal.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/structs/registration_requests.h"
#include "panels/stock/tests/super_handicap_window_fixture.h"
#include "panels/stock/tests/trade_records.h"
#include "panels/stock/trade_lists/order_queue.h"
#include "panels/stock/trade_lists/trade_rows.h"

namespace level2_test {
namespace {

namespace tl = trade_lists;

using stock_panel_test::MakeTick;

structs::TickItem Tick(int serial, int hhmmss, int16_t flag = 1) { return MakeTick(serial, hhmmss, flag); }

structs::TransDataItem Trans(int64_t serial, int hhmmss, uint8_t side = 2, int64_t volume = 12345) {
  return stock_panel_test::MakeTrans(serial, hhmmss, volume, 5000 + serial, 1000 + serial, 10.0, side);
}

class Level2ListsTest : public Level2WindowTest {
 protected:
  void SetUp() override {
    Level2WindowTest::SetUp();
    panel()->SetLevel2ForTests(true);
    Open();
    tickList_ = dynamic_cast<DuiLib::CListUI*>(panel()->Control(Panel::kTickList));
    transList_ = dynamic_cast<DuiLib::CListUI*>(panel()->Control(Panel::kTransList));
    ASSERT_TRUE(tickList_ && transList_);
  }
  // The transactions as the hub delivers the answer of the controller's registration.
  // |first|: the index of the day's transaction after the last one given (more than their
  // count when earlier ones exist).
  void EmitTrans(const std::vector<structs::TransDataItem>& records, int32_t first = -1) {
    structs::RegTransData_ans answer;
    answer.vTrans = records;
    answer.iFirst = first < 0 ? static_cast<int32_t>(records.size()) : first;
    structs::ResultMsg result;
    result.nReqId = controller()->GetTransRequestId();
    ASSERT_NE(0, result.nReqId);
    data_center::GetTransDataSignal()(answer, structs::RegTransData_req(), result);
  }
  void EmitQueue(const std::vector<structs::OrderQueueItem>& records) {
    structs::RegOrderQueue_ans answer;
    answer.assign(records.begin(), records.end());
    structs::ResultMsg result;
    result.nReqId = controller()->GetOrderQueueRequestId();
    ASSERT_NE(0, result.nReqId);
    data_center::GetOrderQueueSignal()(answer, structs::RegOrderQueue_req(), result);
  }
  static std::string Child(DuiLib::CControlUI* row, const wchar_t* name) {
    return TextOf(row->GetManager()->FindSubControlByName(row, name));
  }
  static DuiLib::CControlUI* ChildControl(DuiLib::CControlUI* row, const wchar_t* name) {
    return row->GetManager()->FindSubControlByName(row, name);
  }
  // The highlighted rows' user data, in order.
  std::vector<std::string> Highlighted() const {
    std::vector<std::string> lit;
    for (int i = 0; i < transList_->GetCount(); ++i) {
      if (transList_->GetItemAt(i)->GetBkColor() == tl::kHighlight)
        lit.push_back(Narrow(transList_->GetItemAt(i)->GetUserData().GetData()));
    }
    return lit;
  }

  DuiLib::CListUI* tickList_ = nullptr;
  DuiLib::CListUI* transList_ = nullptr;
};

TEST_F(Level2ListsTest, RowsShowTimeGroupsVolumesAndSidesInTheirColours) {
  tickList_->SetPos(RECT{0, 0, 300, 205}, false);
  transList_->SetPos(RECT{300, 0, 600, 205}, false);
  // Two minutes of ticks, the second one's first tick of each side.
  std::vector<structs::TickItem> ticks = {Tick(1, 93000, 1), Tick(2, 93010, -1), Tick(3, 93020, 0),
                                          Tick(4, 93100, 1), Tick(5, 93110, 1)};
  panel()->PushTickData(ticks);
  ASSERT_EQ(5, tickList_->GetCount());
  const struct {
    const char* time;
    bool line;
    const char* mark;
    DWORD markColour;
  } kTickRows[] = {{"09:30  ", false, "B", tl::kRed},  {"", false, "S", tl::kGreen}, {"", false, "N", tl::kBlue},
                   {"09:31  ", true, "B", tl::kRed}, {"", false, "B", tl::kRed}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    DuiLib::CControlUI* row = tickList_->GetItemAt(i);
    EXPECT_EQ(kTickRows[i].time, Child(row, L"tickTime"));
    EXPECT_EQ(kTickRows[i].line, ChildControl(row, L"line")->IsVisible());
    EXPECT_EQ(kTickRows[i].mark, Child(row, L"tickIdentify"));
    EXPECT_EQ(kTickRows[i].markColour, ColourOf(ChildControl(row, L"tickIdentify")));
    EXPECT_EQ("<f 2>{c #fdbe41}500{/c}</f>", Child(row, L"tickAccount"));
  }

  // A 205 pixel list holds 10 rows; the last four take the 5 spare pixels.
  std::vector<structs::TransDataItem> trans;
  for (int i = 0; i < 12; ++i) trans.push_back(Trans(i, 93000 + i / 3));
  trans[10].lVolume = 12300;
  trans[11].lSerial = int64_t{1} << 32;
  trans[9].cSide = 1;
  trans[8].cSide = 0;
  EmitTrans(trans);
  ASSERT_EQ(10, transList_->GetCount());
  for (int i = 0; i < 10; ++i) EXPECT_EQ(i >= 6 ? 21 : 20, transList_->GetItemAt(i)->GetFixedHeight()) << i;
  const struct {
    const char* time;
    const char* volume;
    const char* mark;
    DWORD markColour;
  } kTransRows[] = {
      // Records 2 to 11: the first row shown and the first of each second show the time.
      {"09:30:00", "<f 2>{c #fdbe41}123{/c}</f><f 7>{c #fdbe41}.45{/c}</f>", "B", tl::kRed},
      {"09:30:01", nullptr, "B", tl::kRed},
      {"5", nullptr, "B", tl::kRed},
      {"6", nullptr, "B", tl::kRed},
      {"09:30:02", nullptr, "B", tl::kRed},
      {"8", nullptr, "B", tl::kRed},
      {"9", nullptr, "N", tl::kBlue},
      {"09:30:03", nullptr, "S", tl::kGreen},
      {"11", "<f 2>{c #fdbe41}123{/c}</f>", "B", tl::kRed},
      // The sequence number + 1 whole, past 32 bits.
      {"4294967297", nullptr, "B", tl::kRed},
  };
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    DuiLib::CControlUI* row = transList_->GetItemAt(i);
    EXPECT_EQ(kTransRows[i].time, Child(row, L"tickTime"));
    if (kTransRows[i].volume) {
      EXPECT_EQ(kTransRows[i].volume, Child(row, L"tickAccount"));
    }
    EXPECT_EQ(kTransRows[i].mark, Child(row, L"tickIdentify"));
    EXPECT_EQ(kTransRows[i].markColour, ColourOf(ChildControl(row, L"tickIdentify")));
  }
  SavePng(Hwnd(), "super_handicap_lists");
}

TEST_F(Level2ListsTest, SelectingATickHighlightsItsTransactions) {
  transList_->SetPos(RECT{300, 0, 600, 200}, false);  // 10 rows
  std::vector<structs::TickItem> ticks;
  for (int i = 0; i < 8; ++i) ticks.push_back(Tick(i + 1, 93000 + i * 10));
  // Two transactions per tick: 5 seconds before it and at its second.
  std::vector<structs::TransDataItem> trans;
  for (int i = 0; i < 8; ++i) {
    trans.push_back(Trans(2 * i, 93000 + i * 10 - 5));
    trans.push_back(Trans(2 * i + 1, 93000 + i * 10));
  }
  EmitTrans(trans);
  const struct {
    const char* what;
    int listHeight;
    int shownFrom;  // the first tick shown, from the end
    int row;
    std::vector<std::string> lit;
  } kCases[] = {
      {"the day's first tick", 160, 0, 0, {}},
      {"the list's first row, after earlier ticks", 100, 3, 0, {"93025", "93030"}},
      {"a later row", 100, 3, 2, {"93045", "93050"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    tickList_->SelectItem(-1);
    tickList_->SetPos(RECT{0, 0, 300, c.listHeight}, false);
    panel()->PushTickData(ticks);
    ASSERT_EQ(c.shownFrom, panel()->FirstShownTick());
    transList_->SetTag(0);
    transList_->SetUserData(L"");
    panel()->PushTransactions(panel()->Transactions(), -1);
    ASSERT_TRUE(Highlighted().empty());
    tickList_->SelectItem(c.row);
    EXPECT_EQ(c.lit, Highlighted());
  }
  // A wheel turn moves the list one row; the selection keeps its place and the highlight
  // follows the tick now there.
  panel()->GetManager()->SendNotify(tickList_, DUI_MSGTYPE_MOUSEWHEEL, 1, 0);
  EXPECT_EQ(2, panel()->FirstShownTick());
  EXPECT_EQ((std::vector<std::string>{"93035", "93040"}), Highlighted());
}

TEST_F(Level2ListsTest, TransactionsOlderThanAnyHeldAskForAnEarlierPage) {
  tickList_->SetPos(RECT{0, 0, 300, 100}, false);
  transList_->SetPos(RECT{300, 0, 600, 100}, false);
  // The ticks reach back to 9:30; the transactions held begin at 9:31.
  std::vector<structs::TickItem> ticks = {Tick(1, 93000), Tick(2, 93010), Tick(3, 93100), Tick(4, 93110)};
  std::vector<structs::TransDataItem> trans;
  for (int i = 0; i < 6; ++i) trans.push_back(Trans(100 + i, 93100 + i));
  EmitTrans(trans, 500);
  panel()->PushTickData(ticks);
  const int32_t before = controller()->GetEarlierTransRequestId();
  tickList_->SelectItem(1);
  EXPECT_NE(before, controller()->GetEarlierTransRequestId()) << "an earlier page was asked for";
  EXPECT_TRUE(Highlighted().empty());
}

TEST_F(Level2ListsTest, TheOrderQueueShowsTheFirstTwoRecordsTilesAndLabels) {
  structs::OrderQueueItem buy;
  buy.cSide = 1;
  buy.dPrice = 10.05;
  buy.lVolume = 30000;
  buy.lOrderCount = 4;
  for (int32_t state : {1, 2, 4, 8, 16, 3, 6}) buy.vOrders.push_back(structs::OrderQueueEntry{500, state, 0});
  buy.vOrders.push_back(structs::OrderQueueEntry{3000000000, 0, 0});
  structs::OrderQueueItem skipped = buy;
  skipped.cSide = 3;
  structs::OrderQueueItem sell = buy;
  sell.cSide = 2;
  sell.dPrice = 9.95;
  sell.lOrderCount = 87654321;
  const struct {
    const char* what;
    std::vector<structs::OrderQueueItem> records;
    int buyTiles, sellTiles;
  } kCases[] = {
      {"a third record is not read", {buy, sell, sell}, 8, 8},
      {"a side of 3 is skipped, the next still shown", {skipped, sell}, 0, 8},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    auto* buyTiles = dynamic_cast<DuiLib::CContainerUI*>(panel()->Control(Panel::kBuyTiles));
    auto* sellTiles = dynamic_cast<DuiLib::CContainerUI*>(panel()->Control(Panel::kSellTiles));
    ASSERT_TRUE(buyTiles && sellTiles);
    buyTiles->RemoveAll();
    EmitQueue(c.records);
    EXPECT_EQ(c.buyTiles, buyTiles->GetCount());
    EXPECT_EQ(c.sellTiles, sellTiles->GetCount());
  }
  auto* tiles = dynamic_cast<DuiLib::CContainerUI*>(panel()->Control(Panel::kSellTiles));
  const auto price = [&](int i) { return ChildControl(tiles->GetItemAt(i), L"price"); };
  const auto cancel = [&](int i) { return ChildControl(tiles->GetItemAt(i), L"delete"); };
  // States 1, 2, 4, 8 and 16 style a tile in the sell side's colour; 3 and 6 do not.
  EXPECT_EQ(tl::kCancelledText, ColourOf(price(0)));
  EXPECT_TRUE(cancel(1)->IsVisible());
  EXPECT_EQ(tl::kSellTileColour, cancel(1)->GetBkColor());
  EXPECT_EQ(tl::kSellTileColour, price(2)->GetBkColor());
  EXPECT_EQ(tl::kBrownText, ColourOf(price(3)));
  EXPECT_EQ(1, price(4)->GetBorderSize());
  EXPECT_EQ(tl::kSellTileColour, price(4)->GetBorderColor());
  for (int i : {5, 6}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(0u, price(i)->GetBkColor());
    EXPECT_EQ(0, price(i)->GetBorderSize());
    EXPECT_FALSE(cancel(i)->IsVisible());
  }
  EXPECT_EQ("500", TextOf(price(0)));
  EXPECT_EQ("3000000000", TextOf(price(7)));

  const auto label = [&](const wchar_t* name) { return panel()->GetManager()->FindSubControlByName(panel(), name); };
  EmitQueue({buy, sell});
  EXPECT_EQ("10.05", TextOf(label(L"buyPrice")));
  EXPECT_EQ("3.00万手", TextOf(label(L"buyCount")));
  EXPECT_EQ(0xFFFDBE41u, ColourOf(label(L"buyCount")));
  EXPECT_EQ("7500.00手/笔", TextOf(label(L"buyAverage")));
  EXPECT_EQ("0.00手/笔", TextOf(label(L"sellAverage"))) << "the count marker gives no average";
  sell.lOrderCount = 0;
  EmitQueue({sell});
  EXPECT_EQ("0.00手/笔", TextOf(label(L"sellAverage")));
}

// The live path against the local quote server with the market reported closed (the store
// would otherwise read the status off the quotes' time): the day's ticks come from the query,
// and after that a quote adds one tick when it opens a new minute; the service's own trade
// pushes add none.
TEST_F(Level2WindowTest, TheTickListShowsTheServersDayAndAQuoteOpeningANewMinuteAddsATick) {
  data_center::CPTDBEngine::GetInstance()->UpdateMarketStatus(1, {{1, 1}});
  panel()->SetLevel2ForTests(true);
  // Thirty trades before the window opens (09:30:01 to 09:30:30): a day opened before its first
  // trade gets the empty-day answer and shows no tick.
  for (int i = 0; i < 30; ++i) quote_server().Tick();
  Open();
  auto* tickList = dynamic_cast<DuiLib::CListUI*>(panel()->Control(Panel::kTickList));
  ASSERT_NE(nullptr, tickList);
  ASSERT_TRUE(RunUntil([&] { return controller()->GetTicks().size() >= 30; }));
  ASSERT_EQ(30u, controller()->GetTicks().size());
  EXPECT_EQ(30, controller()->GetTickTotal());
  for (int i = 0; i < 30; ++i) {
    SCOPED_TRACE(i);
    const structs::TickItem& tick = controller()->GetTicks()[static_cast<size_t>(i)];
    EXPECT_EQ(i, tick.iSerial);
    EXPECT_EQ((93001 + i) * 1000, tick.iTime);
    EXPECT_GT(tick.lVolume, 0);
  }
  ASSERT_GT(tickList->GetCount(), 0);
  const auto rowTime = [&](int i) {
    DuiLib::CControlUI* row = tickList->GetItemAt(i);
    return TextOf(row->GetManager()->FindSubControlByName(row, L"tickTime"));
  };
  EXPECT_EQ("09:30  ", rowTime(0)) << "the first row shown carries its minute";

  // The rest of 09:30 adds nothing. The pushes go out once the server holds the window's
  // registration, and a busy link may hand the window only the latest of several quotes, so the
  // minute's last quote is taken before the next minute's first is sent.
  ASSERT_TRUE(WaitForServerToCatchUp());
  for (int i = 0; i < 29; ++i) quote_server().Tick();
  ASSERT_TRUE(RunUntil([] {
    structs::HStockHq quote;
    return data_center::CPTDBEngine::GetInstance()->GetCurrStockData(1, "600000", quote) && quote.depth.iTime == 93059;
  }));
  PumpUntilIdle();
  EXPECT_EQ(30u, controller()->GetTicks().size());
  // The first quote of 09:31 adds one tick, the forty after it none.
  quote_server().Tick();
  ASSERT_TRUE(RunUntil([&] { return controller()->GetTicks().size() > 30; }));
  for (int i = 0; i < 40; ++i) quote_server().Tick();
  ASSERT_TRUE(RunUntil([] {
    structs::HStockHq quote;
    return data_center::CPTDBEngine::GetInstance()->GetCurrStockData(1, "600000", quote) && quote.depth.iTime == 93140;
  }));
  PumpUntilIdle();
  ASSERT_EQ(31u, controller()->GetTicks().size());
  const structs::TickItem& added = controller()->GetTicks().back();
  EXPECT_EQ(571, added.shtMinute);
  EXPECT_EQ(93100000, added.iTime);
  EXPECT_GT(added.lVolume, 0);
  EXPECT_GT(added.dPrice, 0.0);
  EXPECT_EQ("09:31  ", rowTime(tickList->GetCount() - 1)) << "the new minute's tick is the list's last row";
}

}  // namespace
}  // namespace level2_test
