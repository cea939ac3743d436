// The sector index page opened in the main window on the seeded market: its boards and their
// indicator, the five-row live lists, the styles, pushes, hiding, hovering and what an activated
// row opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIlib.h"
#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/tools/sector/block_zhishu_page.h"
#include "panels/market/tools/sector/color_schemes.h"
#include "panels/market/tools/sector/tests/sector_page_fixture.h"

namespace {

namespace structs = data_center::structs;
using IndexPage = MarketHuShenToolBlockZhishuPanel;
using sector_page_test::kHotKey;

// Opens the page on the seeded replies, then feeds it hand-made ones through its own callbacks, so
// a test sets the exact values while names and quotes still come from the store.
class BlockZhishuPageTest : public sector_page_test::SectorPageTest<IndexPage> {
 protected:
  // The page open with both families and the styles in.
  IndexPage* Open() {
    IndexPage* page = OpenSectorPage();
    if (page) {
      // The two families have separate requests, so the wait covers the first label of both as
      // well as the styles. The check is non-fatal because gtest's fatal ones need a void
      // function; callers test the returned page for null.
      EXPECT_TRUE(RunUntil([&] {
        return !Label(page, L"industry_block_info_1", L"name").empty() && !Label(page, L"concept_block_info_1", L"name").empty() &&
               Find<DuiLib::CListUI>(page, L"bull_stock_style_list")->GetCount() > 0;
      })) << "the replies did not fill the page";
    }
    return page;
  }
  std::wstring Label(IndexPage* page, const std::wstring& cell, const wchar_t* child) {
    DuiLib::CControlUI* c = Find(page, cell);
    DuiLib::CControlUI* sub = c ? Sub(page, c, child) : nullptr;
    return sub ? sub->GetText().GetData() : L"<none>";
  }
  DuiLib::CListUI* List(IndexPage* page, const wchar_t* name) { return Find<DuiLib::CListUI>(page, name); }
  // Nothing is checked for null here: the row must exist and hold the child.
  std::wstring Row(IndexPage* page, const wchar_t* list, int row, const wchar_t* child) {
    return Sub(page, List(page, list)->GetItemAt(row), child)->GetText().GetData();
  }
};

TEST_F(BlockZhishuPageTest, BoardsFillTwentyLabelsAndTheIndicatorHidesConceptValues) {
  IndexPage* page = Open();
  ASSERT_NE(nullptr, page);
  // The seeded hottest industry: named from the code table and coloured by its heat.
  DuiLib::CControlUI* first = Find(page, L"industry_block_info_1");
  // A label keeps its sector's code in its user data. The expected name is looked up from that
  // code under market 8, so the check holds whichever sector the seed puts first.
  structs::MarketCodeInfo info;
  ASSERT_TRUE(data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(8, WideToAnsi(first->GetUserData().GetData()), info));
  EXPECT_EQ(AnsiToWide(info.sName), Label(page, L"industry_block_info_1", L"name"));
  EXPECT_EQ(BlockZhishuHotValColorScheme::GetColor(99), first->GetBkColor());
  EXPECT_EQ(L"0", Text(page, L"limit0_label"));
  ASSERT_EQ(5, List(page, L"industry_block_list")->GetCount());
  EXPECT_EQ(AnsiToWide(info.sName), Row(page, L"industry_block_list", 0, L"name"));
  EXPECT_EQ(L"99", Row(page, L"industry_block_list", 0, L"hot"));

  // Labels count from 1 and entries from 0: the 61 at index 19 belongs to label 20, whose code
  // ends in the same 19. The 25 entries also exceed the twenty labels, so the page has to cope
  // with a surplus.
  std::vector<int> hot(25, 20);
  hot[19] = 61;
  page->OnGetLeadingBlock(true, Blocks(page->industry_request_id(), hot));
  EXPECT_EQ(L"61", Label(page, L"industry_block_info_20", L"value"));
  EXPECT_EQ(L"880019", std::wstring(Find(page, L"industry_block_info_20")->GetUserData().GetData()));
  // Three concept entries leave labels 4 to 20 as they were.
  const std::wstring fourth = Label(page, L"concept_block_info_4", L"value");
  page->OnGetLeadingBlock(true, Blocks(page->concept_request_id(), {31, 32, 33}));
  EXPECT_EQ(L"33", Label(page, L"concept_block_info_3", L"value"));
  EXPECT_EQ(fourth, Label(page, L"concept_block_info_4", L"value"));
  // A reply for another request changes nothing.
  page->OnGetLeadingBlock(true, Blocks(page->concept_request_id() + 1000, {1, 1, 1}));
  EXPECT_EQ(L"31", Label(page, L"concept_block_info_1", L"value"));

  auto* combo = Find<DuiLib::CComboUI>(page, L"zhishu_browse_indicators_combo");
  // Item 1 is another indicator: it blanks the concept values and turns the industry label white,
  // though its 20 from the reply above stays.
  combo->SelectItem(1);
  PumpUntilIdle();
  EXPECT_EQ(L"", Label(page, L"concept_block_info_1", L"value"));
  EXPECT_EQ(L"20", Label(page, L"industry_block_info_1", L"value")) << "industry values stay";
  EXPECT_EQ(0xFFFFFFFFu, Find(page, L"industry_block_info_1")->GetBkColor());
  // Going back restores 31 and its colour although the test feeds no new reply, so blanking the
  // text must not lose the value.
  combo->SelectItem(0);
  PumpUntilIdle();
  EXPECT_EQ(L"31", Label(page, L"concept_block_info_1", L"value"));
  EXPECT_EQ(BlockZhishuHotValColorScheme::GetColor(31), Find(page, L"concept_block_info_1")->GetBkColor());
}

TEST_F(BlockZhishuPageTest, ListsShowLiveChangeMissingQuotesAndStyleBars) {
  IndexPage* page = Open();
  ASSERT_NE(nullptr, page);
  // A sector the store has no quote for.
  page->OnGetLeadingBlock(true, Blocks(page->industry_request_id(), {50, 40}, "889999"));
  auto* ratio = dynamic_cast<DuiLib::CLabelUI*>(Sub(page, List(page, L"industry_block_list")->GetItemAt(0), L"chg_ratio"));
  ASSERT_NE(nullptr, ratio);
  EXPECT_EQ(L"---", std::wstring(ratio->GetText().GetData()));
  EXPECT_EQ(0xFF999999u, ratio->GetTextColor());

  // The seeded concepts' change follows the pushes.
  DuiLib::CListUI* concepts = List(page, L"concept_block_list");
  ASSERT_TRUE(TickUntil([&] { return Row(page, L"concept_block_list", 0, L"chg_ratio") != L"---"; })) << "no push refreshed the list";
  structs::HStockHq hq;
  // The store is read for the sector in row 0, so the colour and sign expected below follow the
  // market's own direction instead of a fixed number.
  data_center::CPTDBEngine::GetInstance()->GetCurrStockData(8, WideToAnsi(concepts->GetItemAt(0)->GetUserData().GetData()), hq);
  auto* live = dynamic_cast<DuiLib::CLabelUI*>(Sub(page, concepts->GetItemAt(0), L"chg_ratio"));
  // Red is a rise, green a fall and grey no change. The colour goes by the change itself, the sign
  // below by its percentage.
  EXPECT_EQ(hq.dChange > 0 ? 0xFFEA2827u : hq.dChange < 0 ? 0xFF31ED24u : 0xFF999999u, live->GetTextColor());
  EXPECT_EQ(hq.dChangePercent > 0, std::wstring(live->GetText().GetData())[0] == L'+');

  // Styles all at 0: zero widths and the text 0.
  data_web_signal::GetBullStockStyleRsp styles;
  // Twelve styles go in, but the list is expected to stop at ten rows.
  styles.items.resize(12);
  page->OnGetBullStockStyle(true, styles);
  DuiLib::CListUI* list = List(page, L"bull_stock_style_list");
  ASSERT_EQ(10, list->GetCount());
  for (int i = 0; i < list->GetCount(); ++i) {
    DuiLib::CControlUI* bar = Sub(page, list->GetItemAt(i), L"style_val");
    // With all values 0 the largest is 0 too, and a plain share of it would be zero divided by
    // zero; the width has to come out as 0.
    EXPECT_EQ(0, bar->GetFloatPercent().right) << i;
    EXPECT_EQ(L"0", std::wstring(bar->GetText().GetData())) << i;
  }
  // Widths are shares of the largest value: 0.1 / 0.4 = 0.25 and 0.4 / 0.4 = 1. The rows keep the
  // reply's order, so the smaller value stays in row 0.
  styles.items[0].styleValue = 0.1;
  styles.items[1].styleValue = 0.4;
  page->OnGetBullStockStyle(true, styles);
  EXPECT_DOUBLE_EQ(0.25, Sub(page, list->GetItemAt(0), L"style_val")->GetFloatPercent().right);
  EXPECT_DOUBLE_EQ(1.0, Sub(page, list->GetItemAt(1), L"style_val")->GetFloatPercent().right);
}

TEST_F(BlockZhishuPageTest, HoverShowsTheWindowAndHidingStopsQuotesAndWindow) {
  IndexPage* page = Open();
  ASSERT_NE(nullptr, page);
  SavePagePng("block_zhishu_page");
  const size_t before = Sent(kHotKey);
  DuiLib::CControlUI* label = Find(page, L"concept_block_info_2");
  MouseAt(page, Centre(label));
  // A second move inside the same label must not send another request.
  MouseAt(page, POINT{Centre(label).x + 2, Centre(label).y + 1});
  MarketBlockConstituentStockRankingFrame* frame = page->ranking_frame();
  ASSERT_NE(nullptr, frame);
  ASSERT_TRUE(RunUntil([&] { return frame->list()->GetCount() > 0; }));
  EXPECT_EQ(before + 1, Sent(kHotKey)) << "one request for one label";
  EXPECT_TRUE(frame->IsShown());
  // A push refreshes the shown window's rows from the store.
  DuiLib::CControlUI* row = frame->list()->GetItemAt(0);
  // A rebuild puts new controls in the list, so a changed address at row 0 shows it. The old
  // pointer is only compared, not followed, since its control may be gone by then.
  ASSERT_TRUE(TickUntil([&] { return frame->list()->GetItemAt(0) != row; })) << "no push rebuilt the rows";
  EXPECT_TRUE(page->controller().registered(30));

  page->SetVisible(false);
  PumpUntilIdle();
  EXPECT_FALSE(frame->IsShown());
  EXPECT_FALSE(page->controller().registered(30));
}

TEST_F(BlockZhishuPageTest, ActivatedRowsOfItsListsOpenTheirSecurity) {
  IndexPage* page = Open();
  ASSERT_NE(nullptr, page);
  RecordOpenings();
  auto activate = [&](DuiLib::CControlUI* item) {
    page->GetManager()->SendNotify(item, DUI_MSGTYPE_ITEMACTIVATE, 0, 0, false);
    PumpUntilIdle();
  };
  DuiLib::CControlUI* sector = List(page, L"industry_block_list")->GetItemAt(0);
  activate(sector);
  // One activation leaves two calls, and the second is the one that shows the security, hence
  // index 1 here and 3 below.
  ASSERT_EQ(2u, handler_.calls.size());
  // rfind with position 0 can match only at the start, so a result of 0 means the call begins with
  // this text.
  EXPECT_EQ(0u, handler_.calls[1].rfind(L"block " + std::wstring(sector->GetUserData().GetData()), 0)) << handler_.calls[1];
  activate(List(page, L"bull_stock_style_list")->GetItemAt(0));
  ASSERT_EQ(4u, handler_.calls.size());
  EXPECT_EQ(0u, handler_.calls[3].rfind(L"single ", 0)) << handler_.calls[3];
  activate(Find(page, L"zhishu_browse_indicators_combo"));
  EXPECT_EQ(4u, handler_.calls.size()) << "nothing outside the three lists";
}

}  // namespace
