// The dashboard's market side in a window: the breadth chart as drawn from the two quotes, the
// tiles' flash timer against the manual clock, and a picture of both with real fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/overview/dashboard/market_side.h"
#include "platform/gdi.h"
#include "shell/tests/null_page_tag_handler.h"
#include "shell/ui_signals.h"
#include "ui/controls/container_option_ui.h"
#include "ui/controls/bar_chart_ui.h"
#include "ui/controls/tests/common_control_test.h"

using data_center::structs::GetZhRank_ans;
using data_center::structs::HStockHq;
using data_center::structs::ZhRankItem;

namespace dashboard {
namespace {

// Builds the markup of one tile, with the labels "name" and "value" starting at "---". With
// mousechild off, a click on a label counts as a click on the tile, which TimerRelay needs as the
// sender of the double-click.
std::wstring TileMarkup(RankList list, int i) {
  return L"<ContainerOption name=\"" + RankTileName(list, i) +
         L"\" width=\"110\" mousechild=\"false\" bkcolor=\"#FF1D202C\" padding=\"2,2,2,2\"><VerticalLayout>"
         L"<Label name=\"name\" height=\"22\" textcolor=\"#FFBCBFC4\" align=\"center\" text=\"---\"/>"
         L"<Label name=\"value\" height=\"22\" textcolor=\"#FFBCBFC4\" align=\"center\" text=\"---\"/>"
         L"</VerticalLayout></ContainerOption>";
}

// Lays out a chart above the three lists, eight tiles to a row. Tile numbers start at 1 and run on
// across rows, so the third tile of the second row is 1 * 8 + 3 = 11. The division drops a
// remainder, so a list gets markup for full rows of eight only.
std::wstring PageMarkup() {
  std::wstring m = L"<VerticalLayout name=\"c\" bkcolor=\"#FF16171B\">"
                   L"<BarChart name=\"barchart\" height=\"300\" itemleftspacing=\"3\" itemrightspacing=\"3\" "
                   L"xruletextalign=\"center\"/>";
  const RankList lists[] = {RankList::kHotBlocks, RankList::kShanghaiA, RankList::kShenzhenA};
  for (RankList list : lists) {
    for (int row = 0; row < RankListSize(list) / 8; ++row) {
      m += L"<HorizontalLayout height=\"50\">";
      for (int i = 1; i <= 8; ++i) m += TileMarkup(list, row * 8 + i);
      m += L"</HorizontalLayout>";
    }
  }
  return m + L"</VerticalLayout>";
}

// Records the detail pages opened and hands out paging-command ids from 7.
class RecordingPageHandler : public shell_test::NullPageTagHandler {
 public:
  void Open(const global::PageRequest& r) override { opened.push_back(r); }
  // Only a non-null command raises the count, so the first one gets id 7. A null command returns
  // the previous id again, or 6 when there was none.
  int32_t UpdateShowSingleDetailEnterInfo(std::unique_ptr<SingleDetailPanelEnterBase> command) override {
    commands += command ? 1 : 0;
    return 6 + commands;
  }
  std::vector<global::PageRequest> opened;
  int commands = 0;
};

// Passes the page's timer and tile notices on, as the page's notice handler does.
class TimerRelay : public DuiLib::INotifyUI {
 public:
  explicit TimerRelay(DashboardMarketSide& side) : side_(side) {}
  void Notify(DuiLib::TNotifyUI& msg) override {
    if (msg.sType == DUI_MSGTYPE_TIMER) side_.OnTimer(static_cast<UINT>(msg.wParam));
    if (msg.sType == DUI_MSGTYPE_DBCLICK) {
      // The stock is opened before the selection is read, because the test wants the state that
      // this call leaves behind.
      side_.OpenRankStock(msg);
      auto* tile = static_cast<CContainerOptionUI*>(msg.pSender->GetInterface(L"ContainerOption"));
      selected_after_open = tile && tile->IsSelected();
    }
  }
  // The tile's state right after the double-click was handled (the button-up that follows
  // the double-click selects it again, as any click does).
  bool selected_after_open = true;

 private:
  DashboardMarketSide& side_;
};

// Builds the quote behind the legend's three counts. The counts sit in slots 3, 1 and 4 of iCount,
// which is not the order of the parameters.
HStockHq CountsQuote(int32_t rising, int32_t flat, int32_t falling) {
  HStockHq q;
  q.shtMarket = 9;
  q.sCode = "888002";
  q.hqExt.iCount[3] = rising;
  q.hqExt.iCount[1] = flat;
  q.hqExt.iCount[4] = falling;
  return q;
}

HStockHq DistributionQuote() {
  HStockHq q;
  q.shtMarket = 9;
  q.sCode = "888201";
  const int counts[] = {12, 9, 14, 20, 31, 45, 70, 110, 190, 320, 540, 310, 620, 410, 260, 150, 90, 60, 38, 22, 15, 11, 8};
  // Each entry is a pair of count and signed bucket. Index k + 11 maps the 23 counts onto -11 to
  // 11, so bucket 0 gets 310 and bucket 1 gets 620, the largest count.
  for (int k = -11; k <= 11; ++k) q.hqExt.vSignedStat.push_back({counts[k + 11], k});
  return q;
}

// Only the first value is the caller's, so two answers of equal length differ in tile 1 alone. The
// others fall by 0.73 a place: 4.27 for the second, and -0.11 for the eighth, so a list of eight
// also has a falling stock. Codes alternate, with 600000 in the odd-numbered tiles.
GetZhRank_ans RankAnswer(int n, double first) {
  GetZhRank_ans ans;
  for (int i = 0; i < n; ++i) {
    ZhRankItem item;
    item.shtMarket = 1;
    item.sCode = i % 2 ? "600519" : "600000";
    item.dValue = i == 0 ? first : 5.0 - i * 0.73;
    ans.vItem.push_back(item);
  }
  return ans;
}

// Makes text for failure messages only: ASCII stays and every other character becomes one "?".
std::string Utf8Of(const std::wstring& w) {
  std::string out;
  for (wchar_t c : w) {
    if (c < 0x80) out += static_cast<char>(c);
    else out += "?";
  }
  return out;
}

class DashboardMarketSideTest : public controls_test::CommonControlTest {
 protected:
  void SetUp() override {
    CommonControlTest::SetUp();
    auto* engine = data_center::CPTDBEngine::GetInstance();
    // The engine is one instance shared by the whole process, so codes left by an earlier test are
    // dropped before the two names are stored.
    engine->ResetForTesting();
    auto code = [](const char* c, const wchar_t* name) {
      data_center::MarketCodeInfo e;
      e.sCode = c;
      e.sName = WideToAnsi(name);
      e.shtType = 2;
      return e;
    };
    engine->UpdateMarketCodes(1, 1, "", {code("600000", L"浦发银行"), code("600519", L"贵州茅台")});
    // The order matters: the market side is built on the opened page, and the relay on the market
    // side.
    page_ = Open<DuiLib::CControlUI>(PageMarkup(), 900, 560);
    ASSERT_NE(page_, nullptr);
    side_ = std::make_unique<DashboardMarketSide>(page_);
    relay_ = std::make_unique<TimerRelay>(*side_);
    win_->pm().AddNotifier(relay_.get());
  }
  void TearDown() override {
    // The window was given a raw pointer to the relay, so it is taken off while the window still
    // exists.
    if (win_) win_->pm().RemoveNotifier(relay_.get());
    CommonControlTest::TearDown();
    data_center::CPTDBEngine::GetInstance()->ResetForTesting();
  }
  // Repaints first, and keeps only what is drawn inside the chart, so a tile's text cannot satisfy
  // a chart check.
  std::vector<std::wstring> ChartTexts() { return Repaint(win_->GetHWND()).In("barchart").Texts(); }
  static bool Has(const std::vector<std::wstring>& texts, const std::wstring& t) {
    // The legend draws its captions with a trailing space.
    return std::any_of(texts.begin(), texts.end(), [&t](std::wstring shown) {
      while (!shown.empty() && shown.back() == L' ') shown.pop_back();
      // The match is exact once trailing spaces are gone, so the axis label "平" is not satisfied
      // by the legend's "平家".
      return shown == t;
    });
  }
  DWORD TileColor(RankList list, int i) { return Find(win_->GetHWND(), RankTileName(list, i).c_str())->GetBkColor(); }

  DuiLib::CControlUI* page_ = nullptr;
  std::unique_ptr<DashboardMarketSide> side_;
  std::unique_ptr<TimerRelay> relay_;
};

TEST_F(DashboardMarketSideTest, BreadthChartDrawsBothQuotes) {
  side_->OnUpDownDistQuote(DistributionQuote());
  side_->OnUpDownStatQuote(CountsQuote(2160, 310, 1360));
  PumpUntilIdle();
  const std::vector<std::wstring> texts = ChartTexts();
  std::string all;
  for (const auto& t : texts) all += Utf8Of(t) + "|";
  SCOPED_TRACE(all);
  // 620 comes only from the distribution quote and 2160 only from the counts quote, so both must
  // have reached the chart.
  for (const wchar_t* t : {L"上涨", L"2160", L"平家", L"310", L"下跌", L"1360", L"<-10", L">10", L"平", L"620"}) {
    EXPECT_TRUE(Has(texts, t)) << Utf8Of(t);
  }
  // No rising and no falling stocks: the chart empties, legend and bars with it.
  side_->OnUpDownStatQuote(CountsQuote(0, 4000, 0));
  PumpUntilIdle();
  const std::vector<std::wstring> empty = ChartTexts();
  EXPECT_FALSE(Has(empty, L"上涨"));
  EXPECT_FALSE(Has(empty, L"620"));
}

TEST_F(DashboardMarketSideTest, FlashRestsOneSecondAfterTheLastAnswer) {
  side_->OnShAgRank(RankAnswer(8, 1.20));
  // Goes past the first answer's flash period, so the colour read next comes from the rise from
  // 1.20 to 1.25.
  Advance(kRankFlashMs + 50);
  side_->OnShAgRank(RankAnswer(8, 1.25));
  EXPECT_EQ(TileColor(RankList::kShanghaiA, 1), kTileRiseFlashColor);
  Advance(600);
  EXPECT_EQ(TileColor(RankList::kShanghaiA, 1), kTileRiseFlashColor);
  // An answer that fills nothing still restarts the timer.
  side_->OnHotBlockRank(RankAnswer(15, 9.0));
  // Now 1200 ms after the answer that lit the tile but only 600 ms after the latest one. The next
  // 500 ms bring that to 1100, and the tile rests.
  Advance(600);
  EXPECT_EQ(TileColor(RankList::kShanghaiA, 1), kTileRiseFlashColor);
  Advance(500);
  EXPECT_EQ(TileColor(RankList::kShanghaiA, 1), kTileRestColor);
  // A timer with another id is not taken as handled.
  EXPECT_FALSE(side_->OnTimer(kRankFlashTimer + 1));
}

TEST_F(DashboardMarketSideTest, DoubleClickOnATileOpensItsStock) {
  RecordingPageHandler handler;
  RegisterPageTagHandler(win_->GetHWND(), &handler);
  GetZhRank_ans ans = RankAnswer(8, 3.0);
  // Index 2 is the third tile, ShAgOption3, which is double-clicked below.
  ans.vItem[2].sCode = "688999";  // not in the code table
  side_->OnShAgRank(ans);
  auto* tile = Find<CContainerOptionUI>(win_->GetHWND(), L"ShAgOption1");
  ASSERT_NE(tile, nullptr);
  // Selected beforehand, so that the check further down can see the opening clear it.
  tile->Selected(true);
  ASSERT_TRUE(DoubleClick(win_->GetHWND(), L"ShAgOption1"));
  ASSERT_EQ(handler.opened.size(), 1u);
  const global::PageRequest& r = handler.opened[0];
  EXPECT_EQ(r.kind, global::PageKind::kSingleStock);
  EXPECT_EQ(r.setcode, 1);
  EXPECT_EQ(r.code, L"600000");
  EXPECT_EQ(r.name, L"浦发银行");
  EXPECT_EQ(r.enterCommandId, 7);
  EXPECT_EQ(r.option, 18);
  EXPECT_FALSE(relay_->selected_after_open);

  // A single click opens nothing; an unknown code opens nothing.
  ASSERT_TRUE(Click(win_->GetHWND(), L"ShAgOption2"));
  ASSERT_TRUE(DoubleClick(win_->GetHWND(), L"ShAgOption3"));
  EXPECT_EQ(handler.opened.size(), 1u);
  // Still one command, so the unknown code did not get as far as asking for a paging id.
  EXPECT_EQ(handler.commands, 1);
  // The handler is a local of this test, so its registration must end before it goes out of scope.
  UnRegisterPageTagHandler(win_->GetHWND());
}

TEST_F(DashboardMarketSideTest, Picture) {
  if (!std::getenv("QRVL_TEST_PNG_DIR")) GTEST_SKIP() << "QRVL_TEST_PNG_DIR not set";
  platform::gdi::SetBoxFontMode(false);
  side_->OnUpDownDistQuote(DistributionQuote());
  side_->OnUpDownStatQuote(CountsQuote(2160, 310, 1360));
  side_->OnHotBlockRank(RankAnswer(16, 6.1));
  side_->OnShAgRank(RankAnswer(8, 1.20));
  side_->OnSzAgRank(RankAnswer(8, -2.4));
  // A second answer with a higher first value and no clock advance, so the picture shows tile 1 of
  // this list in its flash.
  side_->OnShAgRank(RankAnswer(8, 1.25));
  PumpUntilIdle();
  Repaint(win_->GetHWND());
  SavePng(win_->GetHWND(), "dashboard_market_side");
}

}  // namespace
}  // namespace dashboard
