// The sector trend page opened in the main window on the seeded market: its style rows, the
// comment and its countdown, the heat-coloured cells with their legend, the hover window, the
// leading stocks, what an activated row opens and the copy button.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "UIlib.h"
#include "base/text/encoding.h"
#include "charts/common/price_color.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/tools/sector/block_trend_page.h"
#include "panels/market/tools/sector/color_schemes.h"
#include "panels/market/tools/sector/tests/sector_page_fixture.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "ui/controls/container_option_ui.h"
#include "ui/controls/polygon_label_ui.h"
#include "win32/clipboard.h"

namespace {

namespace structs = data_center::structs;
using data_web_signal::BullStockStyleItem;
using data_web_signal::LeadingBlockItem;
using TrendPage = MarketHushenToolBlockTrendPanel;
// The test web service counts and scripts the comment requests under this key, so the same string
// serves Sent() and Script().
constexpr const char* kCommentKey = "IDR_URL_GET_COMMENT";
using sector_page_test::kHotKey;

// Open() drives the page to a known state, and the two helpers below read a cell's child text and
// stand in for the page's one-second timer. The tests then feed replies and quotes straight into
// the page's handlers where they need exact figures.
class BlockTrendPageTest : public sector_page_test::SectorPageTest<TrendPage> {
 protected:
  // The page open with its first comment and the other three replies in.
  TrendPage* Open(bool comment_served = true) {
    TrendPage* page = OpenSectorPage();
    if (!page) return nullptr;
    // Open() returns a pointer, so it uses EXPECT here: gtest's ASSERT macros return without a
    // value and compile only in void functions. A timeout therefore marks the test failed but
    // still hands the page back.
    EXPECT_TRUE(RunUntil([&] { return !page->first_comment_pending(); })) << "no comment reply";
    // After a failed first comment the sector replies are stored but not drawn, so waiting for
    // cell names would time out. This branch waits for the stored industry and concept lists
    // instead, and says nothing about the leading stocks, which may still be empty.
    if (!comment_served) {
      EXPECT_TRUE(RunUntil([&] { return !page->industry_blocks().empty() && !page->concept_blocks().empty(); }));
      return page;
    }
    EXPECT_TRUE(RunUntil([&] {
      auto filled = [&](const wchar_t* cell) { return !Label(page, cell, L"name").empty(); };
      return filled(L"industry_block_info_1") && filled(L"concept_block_info_1") &&
             Find<DuiLib::CListUI>(page, L"single_stock_trend_list")->GetCount() > 0;
    })) << "the sector and style replies did not fill the page";
    return page;
  }
  std::wstring Label(TrendPage* page, const wchar_t* cell, const wchar_t* child) {
    DuiLib::CControlUI* c = Find(page, cell);
    DuiLib::CControlUI* sub = c ? Sub(page, c, child) : nullptr;
    return sub ? sub->GetText().GetData() : L"<none>";
  }
  // The last argument makes the notification synchronous, so the page has handled the tick when
  // this returns and the countdown text can be read at once. The sender and the timer id are the
  // ones the page's own timer is set on.
  void Timer(TrendPage* page) {
    page->GetManager()->SendNotify(Find(page, L"comment_vlayout"), DUI_MSGTYPE_TIMER, TrendPage::kCommentTimer, 0, false);
  }
};

TEST_F(BlockTrendPageTest, StyleRowsShowPriceChangeAndMemberBar) {
  TrendPage* page = Open();
  ASSERT_NE(nullptr, page);
  auto* list = Find<DuiLib::CListUI>(page, L"dapan_trend_list");
  ASSERT_NE(nullptr, list);
  // A row's user data holds the index code. The order checked here also matters below, where row 1
  // is taken to be 000300.
  std::vector<std::wstring> codes, styles;
  for (int i = 0; i < list->GetCount(); ++i) {
    codes.push_back(list->GetItemAt(i)->GetUserData().GetData());
    styles.push_back(Sub(page, list->GetItemAt(i), L"index_name")->GetText().GetData());
  }
  EXPECT_EQ((std::vector<std::wstring>{L"000016", L"000300", L"000905", L"399006", L"399678"}), codes);
  EXPECT_EQ(L"次新股指", styles.back()) << "the fifth index is named from the text bundle";

  // The ratio is already in percent: 0.33 shows as 0.33%, not 33%. A price the page treats as
  // absent, at either extreme, blanks both texts and greys them even though the ratio is 1.5. A
  // ratio of -0.004 rounds to 0.00% without a minus sign but keeps the falling colour.
  struct Case {
    double price, pre_close, ratio;
    const wchar_t* price_text;
    DWORD price_colour;
    const wchar_t* ratio_text;
    DWORD ratio_colour;
  } cases[] = {
      {0.00001, 10, 1.5, L"---", 0xFFBCBFC4, L"---", 0xFFBCBFC4},
      {7654321.0, 10, 1.5, L"---", 0xFFBCBFC4, L"---", 0xFFBCBFC4},
      {10.5, 10.6, -0.004, L"10.50", 0xFF0FBA0F, L"0.00%", 0xFF0FBA0F},
      {10.5, 10.5, 0, L"10.50", 0xFFBCBFC4, L"0.00%", 0xFFBCBFC4},
      {3210.456, 3200, 0.33, L"3210.46", 0xFFEA2827, L"0.33%", 0xFFEA2827},
  };
  // The first count differs in each round, 101 to 105, so a bar left over from the round before
  // cannot pass.
  int counts = 100;
  for (const Case& c : cases) {
    structs::HStockHq quote;
    quote.shtMarket = 1;
    quote.sCode = "000300";
    quote.dNowPrice = c.price;
    quote.dPreClose = c.pre_close;
    quote.dChangePercent = c.ratio;
    quote.hqExt.iCount[3] = ++counts;
    quote.hqExt.iCount[1] = 7;
    quote.hqExt.iCount[4] = 50;
    // A quote for a code without a row comes first in the push; the 000300 quote behind it must
    // still reach its row.
    structs::HStockHq stray = quote;
    stray.sCode = "600000";
    page->OnStyleIndexQuotes({stray, quote});
    DuiLib::CControlUI* row = list->GetItemAt(1);
    auto* price = dynamic_cast<DuiLib::CLabelUI*>(Sub(page, row, L"new_price"));
    auto* ratio = dynamic_cast<DuiLib::CLabelUI*>(Sub(page, row, L"chg_ratio"));
    auto* bar = dynamic_cast<CPolygonMultiLabelUI*>(Sub(page, row, L"up_down_comparison"));
    ASSERT_TRUE(price && ratio && bar);
    SCOPED_TRACE(c.price);
    EXPECT_EQ(c.price_text, std::wstring(price->GetText().GetData()));
    EXPECT_EQ(c.price_colour, price->GetTextColor());
    EXPECT_EQ(c.ratio_text, std::wstring(ratio->GetText().GetData()));
    EXPECT_EQ(c.ratio_colour, ratio->GetTextColor());
    // The bar's parts follow the order iCount[3], iCount[1], iCount[4], not the index order of the
    // array, with red for the first and green for the last.
    ASSERT_EQ(3u, bar->items().size());
    EXPECT_EQ(counts, bar->items()[0].value);
    EXPECT_EQ(0xFFEA2827u, bar->items()[0].color);
    EXPECT_EQ(7, bar->items()[1].value);
    EXPECT_EQ(50, bar->items()[2].value);
    EXPECT_EQ(0xFF61C869u, bar->items()[2].color);
  }
  // A six-digit colour draws opaque.
  PumpUntilIdle();
  // The last round left 3210.46 in the row, so this finds that text as it was painted; it depends
  // on the order of the cases above.
  EXPECT_EQ(RGB(0xEA, 0x28, 0x27), ColourOf("", L"3210.46"));
}

TEST_F(BlockTrendPageTest, CommentCountsDownAndAsksAgainEverySixtyTicks) {
  TrendPage* page = Open();
  ASSERT_NE(nullptr, page);
  EXPECT_TRUE(page->comment_timer_running());
  // The ticks below are the test's own: the page's one-second timer would count as well
  // wherever a loaded machine takes a second between the comment's arrival and the last tick.
  page->GetManager()->KillTimer(Find(page, L"comment_vlayout"), TrendPage::kCommentTimer);
  // Real seconds may have passed since the comment arrived, so the start value is read from the
  // page instead of being taken as 60. At least 2 must be left for the loop below to run once.
  const int left = page->countdown();
  ASSERT_GE(left, 2) << "the countdown starts at 60 when the comment comes in";
  ASSERT_LE(left, 60);
  ASSERT_TRUE(RunUntil([&] { return !Text(page, L"comment_rich_edit").empty(); }));
  EXPECT_NE(std::wstring::npos, Text(page, L"comment_rich_edit").find(L"今日市场震荡"));
  EXPECT_EQ(std::to_wstring(left), Text(page, L"time_num"));
  const size_t asked = Sent(kCommentKey);
  ASSERT_EQ(1u, asked);
  // With 60 left this sends 59 ticks and shows 59 down to 1. The text never reaches 0: the tick
  // after 1 wraps to 60 and sends the next request.
  for (int shown = left - 1; shown >= 1; --shown) {
    Timer(page);
    ASSERT_EQ(std::to_wstring(shown), Text(page, L"time_num"));
  }
  PumpUntilIdle();
  // The queue is drained first, so that a request posted by one of these ticks would have been
  // counted.
  EXPECT_EQ(asked, Sent(kCommentKey)) << "no request before the sixtieth tick";
  Timer(page);
  EXPECT_EQ(L"60", Text(page, L"time_num"));
  EXPECT_TRUE(RunUntil([&] { return Sent(kCommentKey) == asked + 1; }));
  // Another timer's id counts nothing.
  page->GetManager()->SendNotify(Find(page, L"comment_vlayout"), DUI_MSGTYPE_TIMER, 7, 0, false);
  EXPECT_EQ(L"60", Text(page, L"time_num"));

  // Two ticks bring the count to 58, so that the 60 expected after hiding can only come from a
  // reset.
  Timer(page);
  Timer(page);
  EXPECT_EQ(L"58", Text(page, L"time_num"));
  page->SetVisible(false);
  PumpUntilIdle();
  EXPECT_EQ(L"60", Text(page, L"time_num"));
  EXPECT_EQ(60, page->countdown());
  EXPECT_FALSE(page->comment_timer_running());
}

TEST_F(BlockTrendPageTest, FailedFirstCommentLeavesCellsAndStocksEmptyUntilIndicatorOrPush) {
  qrvl_testing::HttpReply down;
  down.status = 500;
  down.body = "down";
  // The failure has to be scripted before the page opens, because opening it sends the first
  // comment request.
  ASSERT_TRUE(web_service().Script(kCommentKey, down));
  TrendPage* page = Open(false);
  ASSERT_NE(nullptr, page);
  PumpUntilIdle();
  // Open(false) has already seen the industry list filled, so the empty name shows that the page
  // holds the data without drawing it.
  EXPECT_EQ(L"", std::wstring(Sub(page, Find(page, L"industry_block_info_1"), L"name")->GetText().GetData()));
  auto* stocks = Find<DuiLib::CListUI>(page, L"single_stock_trend_list");
  EXPECT_EQ(L"60", Text(page, L"time_num"));
  EXPECT_FALSE(page->comment_timer_running()) << "shown before the first reply: the reply did not start it";
  // Shown again after the failed first reply: now it runs.
  page->SetVisible(false);
  page->SetVisible(true);
  PumpUntilIdle();
  EXPECT_TRUE(page->comment_timer_running());

  // Only a full-market push builds the leading stocks (the first answer comes as the page shows).
  ASSERT_TRUE(TickUntil([&] { return stocks->GetCount() > 0; })) << "no push rebuilt the leading stocks";
  // The push builds the stock list and nothing else; the sector cells stay empty until an
  // indicator is chosen.
  EXPECT_EQ(10, stocks->GetCount());
  EXPECT_EQ(L"", std::wstring(Sub(page, Find(page, L"industry_block_info_1"), L"name")->GetText().GetData()));
  // The indicator fills the cells.
  auto* combo = Find<DuiLib::CComboUI>(page, L"zhishu_browse_indicators_combo");
  // The entry is changed from 0 to 1 because selecting the current entry raises no event. The
  // handler then fills the cells from the lists stored earlier, without a new reply.
  combo->SelectItem(1);
  PumpUntilIdle();
  EXPECT_NE(L"", std::wstring(Sub(page, Find(page, L"industry_block_info_1"), L"name")->GetText().GetData()));
}

TEST_F(BlockTrendPageTest, CellsTakeHeatColoursAndTheLegendFollowsTheIndicator) {
  TrendPage* page = Open();
  ASSERT_NE(nullptr, page);
  auto* combo = Find<DuiLib::CComboUI>(page, L"zhishu_browse_indicators_combo");
  auto cell = [&](int n) { return Find<CContainerOptionUI>(page, Numbered(L"industry_block_info_%d", n)); };
  auto value = [&](int n) { return std::wstring(Sub(page, cell(n), L"value")->GetText().GetData()); };
  // The seeded market's reply is in: the first cell is the hottest sector.
  EXPECT_EQ(L"99", value(1));
  EXPECT_FALSE(std::wstring(Sub(page, cell(1), L"name")->GetText().GetData()).empty()) << "named from the code table";
  // A reply that comes after the first comment shows at once; a code the code table lacks
  // leaves the name empty.
  page->OnLeadingBlock(true, Blocks(page->industry_request_id(), {12}));
  EXPECT_EQ(L"12", value(1));
  // The cell had a name a moment ago, so an unknown code must clear the old text, not just skip
  // writing a new one.
  EXPECT_EQ(L"", std::wstring(Sub(page, cell(1), L"name")->GetText().GetData()));
  EXPECT_EQ(BlockTrendHotValColorScheme::GetColor(12), cell(1)->GetBkColor());

  // Cell n takes entry n - 1: cell 1 gets 55, cell 2 gets -3 and cell 20 gets the 30 of entry 19.
  // Entry 24 lies beyond the cells read here.
  std::vector<int> hot(25, 30);
  hot[0] = 55;
  hot[1] = -3;
  hot[24] = 77;
  page->OnLeadingBlock(true, Blocks(page->industry_request_id(), hot));
  // An unknown id changes nothing.
  page->OnLeadingBlock(true, Blocks(page->industry_request_id() + 1000, {5, 5, 5}));
  // Selecting entry 0 again raises no event, so the handler is called directly to redraw the
  // cells.
  combo->SelectItem(0);
  page->OnBrowseIndicatorSelect(0);  // the combo sits on the first entry already
  struct Case {
    int cell;
    const wchar_t* value;
    DWORD colour;
  } heat_cases[] = {{1, L"55", 0xFFEA8183}, {2, L"-3", 0xFFFFFFFF}, {20, L"30", BlockTrendHotValColorScheme::GetColor(30)}};
  for (const Case& c : heat_cases) {
    SCOPED_TRACE(c.cell);
    EXPECT_EQ(c.value, value(c.cell));
    // Normal, selected and hovered backgrounds must agree, otherwise pointing at a cell or
    // clicking it would hide its heat colour.
    EXPECT_EQ(c.colour, cell(c.cell)->GetBkColor());
    EXPECT_EQ(c.colour, cell(c.cell)->GetSelectedBkColor());
    EXPECT_EQ(c.colour, cell(c.cell)->GetHoveredBkColor());
    // The tag carries the market number, 8 for sectors, and the user data carries the code;
    // together they are the key for looking the sector up in the store.
    EXPECT_EQ(8u, cell(c.cell)->GetTag());
  }
  EXPECT_EQ(L"880000", std::wstring(cell(1)->GetUserData().GetData()));
  std::vector<std::wstring> legend;
  for (int n = 0; n < 11; ++n) legend.push_back(Text(page, Numbered(L"limit%d_label", n)));
  // The labels are in text order, not number order: "100" sorts between "10" and "20". That is why
  // limit2_label is the one compared with the legend's colour for 100.
  EXPECT_EQ((std::vector<std::wstring>{L"0", L"10", L"100", L"20", L"30", L"40", L"50", L"60", L"70", L"80", L"90"}), legend);
  const DWORD legend_colour = Find(page, L"limit2_label")->GetBkColor();
  EXPECT_EQ(BlockTrendHotValColorScheme::GetLegend().at(L"100"), legend_colour);

  // Another indicator whitens every cell and keeps the legend.
  combo->SelectItem(1);
  PumpUntilIdle();
  EXPECT_EQ(1, page->browse_index());
  for (int n : {1, 2, 20}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(0xFFFFFFFFu, cell(n)->GetBkColor());
    EXPECT_EQ(0xFFFFFFFFu, cell(n)->GetSelectedBkColor());
    EXPECT_EQ(0xFFFFFFFFu, cell(n)->GetHoveredBkColor());
  }
  // Changing the indicator affects the colours only; the heat values stay in the cells.
  EXPECT_EQ(L"55", value(1));
  EXPECT_EQ(legend_colour, Find(page, L"limit2_label")->GetBkColor());
  combo->SelectItem(0);
  PumpUntilIdle();
  EXPECT_EQ(0xFFEA8183u, cell(1)->GetBkColor());
  EXPECT_EQ(BlockTrendHotValColorScheme::GetColor(30), cell(20)->GetHoveredBkColor());

  // Three entries refill cells 1 to 3; the others keep what they showed.
  page->OnLeadingBlock(true, Blocks(page->industry_request_id(), {12, 13, 14}));
  // Going to entry 1 and back forces two selection events, which a plain SelectItem(0) would not
  // do as the combo already stands there.
  combo->SelectItem(1);
  combo->SelectItem(0);
  PumpUntilIdle();
  EXPECT_EQ(L"14", value(3));
  EXPECT_EQ(BlockTrendHotValColorScheme::GetColor(12), cell(1)->GetBkColor());
  EXPECT_EQ(L"30", value(4));
  EXPECT_EQ(L"880019", std::wstring(cell(20)->GetUserData().GetData()));
  // Cell 4 was whitened by entry 1 and is not covered by the three-entry reply, so it must get its
  // colour back from the value it kept.
  EXPECT_EQ(BlockTrendHotValColorScheme::GetColor(30), cell(4)->GetBkColor());
}

TEST_F(BlockTrendPageTest, HoverAsksOncePerSectorAndPlacesTheWindowBesideTheCell) {
  TrendPage* page = Open();
  ASSERT_NE(nullptr, page);
  RECT owner{};
  ::GetWindowRect(window(), &owner);
  // Two cells of one sector code, and one of another.
  std::vector<int> hot{40, 41, 42};
  // Cells 1 and 2 are given the same code, so that the steps can tell a change of cell from a
  // change of sector.
  auto reply = Blocks(page->industry_request_id(), hot);
  reply.items[1].blockCode = reply.items[0].blockCode;
  page->OnLeadingBlock(true, reply);
  page->OnBrowseIndicatorSelect(0);
  auto* first = Find(page, L"industry_block_info_1");
  auto* twin = Find(page, L"industry_block_info_2");
  auto* other = Find(page, L"industry_block_info_3");
  const POINT outside{2, 2};

  // The request counts are totals since the first step. Moving between cells of one code asks
  // nothing, a new code asks once, and leaving the cells forgets the code, so coming back to the
  // first cell asks a third time.
  struct Step {
    const char* what;
    POINT at;
    size_t requests;
    bool shown;
  } steps[] = {
      {"first cell", Centre(first), 1, true},
      {"same cell again", POINT{Centre(first).x + 3, Centre(first).y}, 1, true},
      {"another cell of the same code", Centre(twin), 1, true},
      {"another code", Centre(other), 2, true},
      {"outside every cell", outside, 2, false},
      {"back on the first", Centre(first), 3, true},
  };
  const size_t before = Sent(kHotKey);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    MouseAt(page, s.at);
    ASSERT_NE(nullptr, page->ranking_frame());
    EXPECT_TRUE(RunUntil([&] { return Sent(kHotKey) == before + s.requests; }));
    EXPECT_EQ(s.shown, page->ranking_frame()->IsShown());
  }
  MarketBlockConstituentStockRankingFrame* frame = page->ranking_frame();
  RECT placed{};
  ::GetWindowRect(frame->GetHWND(), &placed);
  // The last step ended on the first cell, so the window is placed against that one. GetPos is in
  // client coordinates and has to be converted before it is compared with window rectangles.
  POINT cell_corner{first->GetPos().right, first->GetPos().top};
  ::ClientToScreen(window(), &cell_corner);
  // 347 is the window's width of 337 plus a gap of 10. For a cell 100 wide whose right edge is at
  // 1000, an owner ending at 1200 is too narrow (1200 < 1347), so the window starts at 1000 - 100
  // - 347 = 553 and ends at 890, 10 short of the cell. With enough room it starts at 1010.
  const int expected_x = owner.right < cell_corner.x + 347 ? cell_corner.x - (first->GetPos().right - first->GetPos().left) - 347
                                                           : cell_corner.x + 10;
  EXPECT_EQ(expected_x, placed.left);
  // The height is 503, so the window's bottom edge stays 587 - 503 = 84 pixels above the owner's.
  EXPECT_EQ(owner.bottom - 587, placed.top);
  EXPECT_EQ(337, placed.right - placed.left);
  EXPECT_EQ(503, placed.bottom - placed.top);

  // The seeded reply fills the rows: 472 pixels hold 8, and one more shows.
  ASSERT_TRUE(RunUntil([&] { return frame->list()->GetCount() > 0; }));
  EXPECT_EQ(0, frame->tab()->GetCurSel());
  data_web_signal::GetBlockConstituentStockHotRsp twenty;
  // The frame matches replies by request id, so a hand-made reply needs the current one to be
  // taken.
  twenty.id = frame->request_id();
  for (int i = 0; i < 20; ++i) twenty.blocks.push_back({1, "600000", "--", 90 - i});
  frame->OnConstituentStockHot(true, twenty);
  EXPECT_EQ(9, frame->list()->GetCount());
  EXPECT_EQ(L"90", std::wstring(frame->GetPaintManager().FindSubControlByName(frame->list()->GetItemAt(0), L"hotVal")->GetText().GetData()));
  // An older reply is ignored; a failure shows the failure page and keeps the rows.
  data_web_signal::GetBlockConstituentStockHotRsp older;
  older.id = frame->request_id() - 1;
  frame->OnConstituentStockHot(true, older);
  EXPECT_EQ(9, frame->list()->GetCount());
  // This failure carries the current id and no members, so the rows that remain prove that a
  // failed reply does not clear the list.
  twenty.blocks.clear();
  frame->OnConstituentStockHot(false, twenty);
  EXPECT_EQ(2, frame->tab()->GetCurSel());
  EXPECT_EQ(9, frame->list()->GetCount());

  // Escape hides on release only.
  ::SendMessageW(frame->GetHWND(), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(frame->IsShown());
  ::SendMessageW(frame->GetHWND(), WM_KEYUP, VK_ESCAPE, 0);
  EXPECT_FALSE(frame->IsShown());
}

TEST_F(BlockTrendPageTest, HoveredCodeFromTheReplyIsEncodedInTheQuery) {
  TrendPage* page = Open();
  ASSERT_NE(nullptr, page);
  struct Case {
    const char* code;
    // In a query a raw & would start another parameter and a raw # would end the query, so they
    // must be sent as %26 and %23.
    const char* query;
  } cases[] = {{"880301", "blockcode=880301&limit=20"}, {"88&1#2", "blockcode=88%261%232&limit=20"}};
  for (const Case& c : cases) {
    page->OnLeadingBlock(true, Blocks(page->industry_request_id(), {40}, c.code));
    page->OnBrowseIndicatorSelect(0);
    // Moving off the cells first makes the page forget the hovered code, so the next move counts
    // as a fresh hover and sends exactly one request.
    MouseAt(page, POINT{2, 2});
    const size_t before = Sent(kHotKey);
    MouseAt(page, Centre(Find(page, L"industry_block_info_1")));
    ASSERT_TRUE(RunUntil([&] { return Sent(kHotKey) == before + 1; })) << c.code;
    const std::string target = web_service().RequestsFor(kHotKey).back().target;
    EXPECT_NE(std::string::npos, target.find(c.query)) << target;
  }
}

TEST_F(BlockTrendPageTest, LeadingStocksShowTheFirstTenWithBarsAgainstTheirLargest) {
  TrendPage* page = Open();
  ASSERT_NE(nullptr, page);
  auto* list = Find<DuiLib::CListUI>(page, L"single_stock_trend_list");
  ASSERT_NE(nullptr, list);
  // The seeded leaders, with prices as the store holds them.
  ASSERT_EQ(10, list->GetCount());
  structs::HStockHq hq;
  DuiLib::CControlUI* row = list->GetItemAt(0);
  const std::string code = WideToAnsi(row->GetUserData().GetData());
  // A market push rebuilds the list, so row 0 is fetched again in each check instead of using the
  // pointer taken above. The wait ends when the store has a real price and the row no longer shows
  // the placeholder.
  ASSERT_TRUE(TickUntil([&] {
    data_center::CPTDBEngine::GetInstance()->GetCurrStockData(static_cast<int16_t>(list->GetItemAt(0)->GetTag()), code, hq);
    return hq.dNowPrice > 0.00001 && hq.dNowPrice != structs::kInvalidDouble &&
           std::wstring(Sub(page, list->GetItemAt(0), L"now_price")->GetText().GetData()) != L"---";
  }));
  row = list->GetItemAt(0);
  auto* price = dynamic_cast<DuiLib::CLabelUI*>(Sub(page, row, L"now_price"));
  wchar_t shown[32];
  std::swprintf(shown, 32, L"%.2f", hq.dNowPrice);
  EXPECT_EQ(shown, std::wstring(price->GetText().GetData()));
  const double change = hq.dNowPrice - hq.dPreClose;
  // The colour compares the price with the previous close. This list has its own green and neutral
  // shades, different from those of the style rows.
  EXPECT_EQ(change > 0 ? 0xFFEA2827u : change < 0 ? 0xFF31ED24u : 0xFFE6E6E6u, price->GetTextColor());

  // Eleven entries, one more than the list shows, so that the scale can be checked against an
  // entry that is not visible.
  std::vector<BullStockStyleItem> styles(11);
  for (size_t i = 0; i < styles.size(); ++i) {
    styles[i].market = row->GetTag();
    styles[i].stockCode = code;
    styles[i].styleValue = 0.10;
  }
  styles[0].styleValue = 0.15;
  styles[3].styleValue = 0.30;
  styles[10].styleValue = 0.90;  // past the ten shown: not the largest
  data_web_signal::GetBullStockStyleRsp reply;
  reply.items = styles;
  page->OnBullStockStyle(true, reply);
  // The style reply is only stored; the rows are rebuilt from it on the full-market push, so both
  // calls are needed, in this order.
  page->OnAllMarketQuote();
  ASSERT_EQ(10, list->GetCount());
  DuiLib::CControlUI* bar = Sub(page, list->GetItemAt(0), L"style_val");
  EXPECT_EQ(L"15", std::wstring(bar->GetText().GetData()));
  // The largest of the ten shown is 0.30 and fills 0.9 of the width, so 0.15 gives 0.15 / 0.30 *
  // 0.9 = 0.45. Scaling by the hidden 0.90 would give 0.15 instead.
  EXPECT_DOUBLE_EQ(0.45, bar->GetFloatPercent().right);
  EXPECT_DOUBLE_EQ(0.2, bar->GetFloatPercent().top);
  EXPECT_DOUBLE_EQ(0.9, Sub(page, list->GetItemAt(3), L"style_val")->GetFloatPercent().right);

  // Now the largest value is 0, which cannot serve as a divisor, and the others are negative;
  // every bar must come out with zero width.
  for (BullStockStyleItem& s : reply.items) s.styleValue = -0.2;
  reply.items[2].styleValue = 0;
  page->OnBullStockStyle(true, reply);
  page->OnAllMarketQuote();
  for (int i = 0; i < list->GetCount(); ++i) EXPECT_EQ(0, Sub(page, list->GetItemAt(i), L"style_val")->GetFloatPercent().right) << i;
}

TEST_F(BlockTrendPageTest, SeededMarketShowsStylesCellsCommentLeadersAndMembers) {
  TrendPage* page = Open();
  ASSERT_NE(nullptr, page);
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  auto* styles = Find<DuiLib::CListUI>(page, L"dapan_trend_list");
  DuiLib::CControlUI* hs300 = styles->GetItemAt(1);
  auto* price = dynamic_cast<DuiLib::CLabelUI*>(Sub(page, hs300, L"new_price"));
  // The placeholder stays until the first quote for the row arrives, so the store is read only
  // after the row shows a price.
  ASSERT_TRUE(TickUntil([&] { return std::wstring(price->GetText().GetData()) != L"---"; })) << "no style quote came";
  structs::HStockHq hq;
  store->GetCurrStockData(1, "000300", hq);
  wchar_t text[32];
  std::swprintf(text, 32, L"%0.2f", hq.dNowPrice);
  EXPECT_EQ(text, std::wstring(price->GetText().GetData()));
  // The expected colour comes from the same helper the charts use, turned from its string into a
  // number, because whether the seeded price is up or down is not fixed here.
  DWORD colour = 0;
  ASSERT_TRUE(DuiLib::ParseColor(GetPriceColorStr(hq.dNowPrice, hq.dPreClose), &colour));
  EXPECT_EQ(colour, price->GetTextColor());

  auto* cell = Find(page, L"concept_block_info_1");
  structs::MarketCodeInfo info;
  ASSERT_TRUE(store->GetMarketCodeInfo(8, WideToAnsi(cell->GetUserData().GetData()), info));
  // The store keeps names in ANSI, while the controls hold wide text.
  EXPECT_EQ(AnsiToWide(info.sName), std::wstring(Sub(page, cell, L"name")->GetText().GetData()));
  EXPECT_EQ(L"99", std::wstring(Sub(page, cell, L"value")->GetText().GetData()));
  EXPECT_EQ(BlockTrendHotValColorScheme::GetColor(99), cell->GetBkColor());
  EXPECT_NE(std::wstring::npos, Text(page, L"comment_rich_edit").find(L"领涨"));
  EXPECT_EQ(L"0", Text(page, L"limit0_label")) << "the legend is there from the start";

  auto* leaders = Find<DuiLib::CListUI>(page, L"single_stock_trend_list");
  ASSERT_EQ(10, leaders->GetCount());
  DuiLib::CControlUI* first = leaders->GetItemAt(0);
  ASSERT_TRUE(store->GetMarketCodeInfo(static_cast<int16_t>(first->GetTag()), WideToAnsi(first->GetUserData().GetData()), info));
  EXPECT_EQ(AnsiToWide(info.sName), std::wstring(Sub(page, first, L"stock_name")->GetText().GetData()));
  EXPECT_EQ(L"30", std::wstring(Sub(page, first, L"style_val")->GetText().GetData()));
  SavePagePng("block_trend_page");

  // The hovered sector's members.
  MouseAt(page, Centre(Find(page, L"industry_block_info_1")));
  MarketBlockConstituentStockRankingFrame* frame = page->ranking_frame();
  ASSERT_NE(nullptr, frame);
  ASSERT_TRUE(RunUntil([&] { return frame->list()->GetCount() > 0; }));
  DuiLib::CControlUI* member = frame->list()->GetItemAt(0);
  // The hover window has its own paint manager, so its controls must be looked up there and not
  // through the page's manager.
  EXPECT_NE(L"", std::wstring(frame->GetPaintManager().FindSubControlByName(member, L"name")->GetText().GetData()));
  EXPECT_NE(L"", std::wstring(frame->GetPaintManager().FindControl(L"label_block_name")->GetText().GetData()));
  SaveWindowPng(frame->GetHWND(), "block_trend_hot_ranking");
}

TEST_F(BlockTrendPageTest, ActivatedRowsOpenByTheirListAndDoubleClickedCellsOpenOnce) {
  TrendPage* page = Open();
  ASSERT_NE(nullptr, page);
  RecordOpenings();
  // The notification itself is synchronous, but the queue is pumped as well so that an opening
  // posted by the handler is recorded before the calls are counted.
  auto activate = [&](DuiLib::CControlUI* item) {
    page->GetManager()->SendNotify(item, DUI_MSGTYPE_ITEMACTIVATE, 0, 0, false);
    PumpUntilIdle();
  };
  activate(Find<DuiLib::CListUI>(page, L"dapan_trend_list")->GetItemAt(0));
  // Each opening records two calls, the code order first and then the page opened, so the totals
  // in this test go 2, 4, 6.
  ASSERT_EQ(2u, handler_.calls.size());
  EXPECT_EQ(L"code order", handler_.calls[0]);
  EXPECT_EQ(L"index 1:000016 #1 18", handler_.calls[1]);
  activate(Find<DuiLib::CListUI>(page, L"single_stock_trend_list")->GetItemAt(0));
  ASSERT_EQ(4u, handler_.calls.size());
  // rfind with position 0 tests only the beginning of the string, so a result of 0 means the call
  // starts with this prefix.
  EXPECT_EQ(0u, handler_.calls[3].rfind(L"single ", 0)) << handler_.calls[3];
  // An activation outside the two lists opens nothing.
  activate(Find(page, L"zhishu_browse_indicators_combo"));
  EXPECT_EQ(4u, handler_.calls.size());

  // Refilling the cells leaves one delegate: a double click opens one page.
  page->OnBrowseIndicatorSelect(0);
  page->OnBrowseIndicatorSelect(0);
  DuiLib::CControlUI* cell = Find(page, L"industry_block_info_1");
  page->GetManager()->SendNotify(cell, DUI_MSGTYPE_DBCLICK, 0, 0, false);
  PumpUntilIdle();
  // One double click adds exactly two calls to the four before. Had each refill added another
  // delegate, the page would open more than once and the count would be higher.
  ASSERT_EQ(6u, handler_.calls.size());
  EXPECT_EQ(0u, handler_.calls[5].rfind(L"block " + std::wstring(cell->GetUserData().GetData()), 0)) << handler_.calls[5];
  page->GetManager()->SendNotify(cell, DUI_MSGTYPE_MOUSEENTER, 0, 0, false);
  // The highlight under the pointer is a border, so the heat colour of the cell stays visible;
  // leaving sets the width back to 0.
  EXPECT_EQ(0xFFF4F636u, cell->GetBorderColor());
  EXPECT_EQ(1, cell->GetBorderSize());
  page->GetManager()->SendNotify(cell, DUI_MSGTYPE_MOUSELEAVE, 0, 0, false);
  EXPECT_EQ(0, cell->GetBorderSize());
}

TEST_F(BlockTrendPageTest, CopyButtonPutsTheCommentOnTheClipboardInGbk) {
  TrendPage* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return !Text(page, L"comment_rich_edit").empty(); }));
  page->GetManager()->SendNotify(Find(page, L"copy_btn"), DUI_MSGTYPE_CLICK, 0, 0, false);
  PumpUntilIdle();
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE data = GetClipboardData(CF_TEXT);
  // The clipboard owns this memory, so the text is copied into a string before the handle is
  // unlocked and the clipboard closed, and the handle is not freed.
  std::string copied = data ? static_cast<const char*>(GlobalLock(data)) : "";
  if (data) GlobalUnlock(data);
  CloseClipboard();
  EXPECT_EQ(WideToAnsi(Text(page, L"comment_rich_edit")), copied);
  // The comment contains Chinese text, whose GBK and UTF-8 bytes differ; with plain ASCII this
  // check could not tell the two encodings apart.
  EXPECT_NE(WideToUtf8(Text(page, L"comment_rich_edit")), copied) << "ANSI bytes, not UTF-8";
}

}  // namespace
