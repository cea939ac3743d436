// The detail, trade-outcome and joint-stock frames over a test page's trade area, against the
// local web and quote servers: what each shows, what it asks for, and what it hands back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "panels/market/common/row_cells.h"
#include "panels/market/common/sort_header_item.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/private_equity/common/detail_frame.h"
#include "panels/market/private_equity/common/invest_detail_frame.h"
#include "panels/market/private_equity/common/reward_frame.h"
#include "panels/market/private_equity/common/tests/trade_test_page.h"
#include "panels/market/private_equity/common/tests/trade_test_reading.h"
#include "platform/gdi.h"
#include "shell/tests/null_page_tag_handler.h"
#include "shell/ui_signals.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "ui/controls/chart_registration.h"
#include "ui/controls/list_controls_ui.h"

namespace {

using namespace trade_area_test;

using qrvl_testing::HttpReply;
using trade_area_test::TradeTestPage;
namespace wire = qrvl_testing::quote;

// The key under which the local web server scripts and counts the trade-outcome requests.
constexpr const char* kOutcomeKey = "IDR_URL_GET_CIR_HOLDER_RETURN_INVEST_LIST";
// The same style ShowInvestDetail gives its window.
constexpr DWORD kDetailStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;

// Opens the test page with its trades and puts frames over it. The page type is registered through
// a member, so the registration lasts exactly as long as one test's fixture.
class FundFramesTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  void SetUp() override {
    SeededMarketPageFixture::SetUp();
    // Layouts that name chart controls or sortable header items can only be built once these are
    // registered, so both calls come before a page or frame opens.
    RegisterChartControls();
    RegisterSortHeaderItem();
  }
  // Returns only after one trade reply and one joint reply, because the tests hand the page's
  // records on to the frames. Null when the page did not open or is of another class, so callers
  // assert it first.
  TradeTestPage* OpenTrades() {
    if (!OpenPage(TradeTestPage::kType)) return nullptr;
    auto* page = dynamic_cast<TradeTestPage*>(Page());
    if (page) {
      EXPECT_TRUE(RunUntil([&] { return page->trade_replies() == 1 && page->joint_replies() == 1; }));
    }
    return page;
  }
  std::unique_ptr<private_equity::PEDetailFrame> OpenDetail() {
    auto frame = std::make_unique<private_equity::PEDetailFrame>();
    // EXPECT, because ASSERT returns without a value and so cannot be used in a function that
    // returns one.
    EXPECT_TRUE(frame->Create(window(), L"交易记录", kDetailStyle, 0, 0, 0, 1200, 750));
    return frame;
  }
  page_kit::ScopedPageRegistration page_{TradeTestPage::kType, [](const PageCreateContext& context) {
                                           return std::make_unique<TradeTestPage>(context);
                                         }};
};

// Fills the frame with type 1 records, checks prices, profit cells and the follow click, then
// refreshes the same type and expects row 2 to stay selected with its follow button changed.
TEST_F(FundFramesTest, TheDetailFrameKeepsTheSelectedRowAcrossAFollowRefresh) {
  TradeTestPage* page = OpenTrades();
  ASSERT_TRUE(page);
  auto frame = OpenDetail();
  frame->SetTradeRecords(1, L"新进增持", page->area().records(1));
  DuiLib::CListUI* list = frame->current_list();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->GetCount(), 5);
  EXPECT_EQ(frame->area().shown_type(), 1);
  EXPECT_TRUE(frame->area().feed().started());
  // Its own feed refills the prices with the next answer.
  EXPECT_TRUE(TickUntil([&] { return TextIn(RowOf(list, 0), L"new_price") != L"---"; }, 10));
  // Switched off for the picture only and back on at once, so the remaining checks run in the mode
  // they started in.
  platform::gdi::SetBoxFontMode(false);
  SaveWindowPng(frame->GetHWND(), "pe_detail_frame_trades");
  platform::gdi::SetBoxFontMode(true);

  // The enlarged rows show the product and the floating profit a second time, by status.
  CListContainerElementExUI* row = RowOf(list, 0);
  EXPECT_TRUE(In(row, L"sm_name")->IsVisible());
  // This row's profit stands in float_yk and leaves realrtn at "---"; the sold-out row in the next
  // test has it the other way round.
  EXPECT_EQ(TextIn(row, L"float_yk"), TextIn(row, L"pay_back"));
  EXPECT_EQ(TextIn(row, L"realrtn"), L"---");

  // Follow clicks carry the button's tag.
  std::vector<WPARAM> follows;
  frame->OnAddAttention().Add(this, [&](void* param) {
    follows.push_back(static_cast<DuiLib::TNotifyUI*>(param)->wParam);
    return true;
  });
  // Row 2 is selected, but the click by name lands on row 0's button. The tag expected below is
  // row 0's, so it has to come from the button and not from the selection.
  list->SelectItem(2);
  ASSERT_TRUE(Click(frame->GetHWND(), L"btn_listitem_add_attention"));
  ASSERT_EQ(follows.size(), 1u);
  EXPECT_EQ(follows[0], In(RowOf(list, 0), L"btn_listitem_add_attention")->GetTag());

  // The page's follow of row 2's stock, then the page's refresh of the frame.
  list->SelectItem(2);
  const int32_t stock = private_equity::RowStock(RowOf(list, 2));
  // 5150 is an arbitrary attention id; it must come back below as the tag of row 2's remove
  // button.
  page->area().SetStockAttention(stock, 5150);
  frame->SetTradeRecords(1, L"", page->area().records(1));
  EXPECT_EQ(list->GetCurSel(), 2);
  EXPECT_FALSE(In(RowOf(list, 2), L"btn_listitem_add_attention")->IsVisible());
  EXPECT_EQ(In(RowOf(list, 2), L"btn_listitem_del_attention")->GetTag(), 5150u);
}

// Covers both ends of a frame's quote feed: a type without rows never starts it, and a frame that
// had rows gives its boards back when it is destroyed.
TEST_F(FundFramesTest, AnEmptyTypeAsksForNothingAndAFrameReleasesItsBoardsWhenItGoes) {
  TradeTestPage* page = OpenTrades();
  ASSERT_TRUE(page);
  // A copy, because the page that owns the records is replaced on the next line.
  const std::vector<private_equity::TradeRecord> sold = page->area().records(3);
  ASSERT_TRUE(OpenPage(1));  // the page's own boards go, both of them, before the frames ask
  // Begins from zero holders, so that the count of 1 further down can only come from the frame.
  ASSERT_TRUE(RunUntil([&] { return HoldingEither(quote_server()) == 0; }));

  auto empty = OpenDetail();
  empty->SetTradeRecords(2, L"持股不动", {});
  // An empty type is expected to turn its own tab to index 2, the same index the joint tab shows
  // when there are no operations.
  auto* page_tab = dynamic_cast<DuiLib::CTabLayoutUI*>(empty->area().trade_tab()->GetItemAt(2));
  EXPECT_EQ(page_tab->GetCurSel(), 2);
  EXPECT_FALSE(empty->area().feed().started());

  auto frame = OpenDetail();
  frame->SetTradeRecords(3, L"减仓退出", sold);
  ASSERT_TRUE(RunUntil([&] { return HoldingBoth(quote_server()) == 1; }));
  // The sold-out rows show their profit as realised.
  CListContainerElementExUI* out = nullptr;
  // Finds the row by its text, so the test does not depend on the order of the records. The ASSERT
  // after the loop catches records without a sold-out row.
  for (int i = 0; i < frame->current_list()->GetCount(); ++i)
    if (TextIn(RowOf(frame->current_list(), i), L"holderorient") == L"退出") out = RowOf(frame->current_list(), i);
  ASSERT_TRUE(out);
  EXPECT_EQ(TextIn(out, L"realrtn"), TextIn(out, L"pay_back"));
  EXPECT_EQ(TextIn(out, L"float_yk"), L"---");

  // Destroying the frame has to bring the count from 1 back to 0; nothing else releases the boards
  // here.
  frame.reset();
  ASSERT_TRUE(RunUntil([&] { return HoldingBoth(quote_server()) == 0; }));
}

// Checks that a joint row's button leads to the stocks of that very row, and that a call without
// operations shows the empty page.
TEST_F(FundFramesTest, TheJointViewOpensTheStocksOfTheRowsOperation) {
  TradeTestPage* page = OpenTrades();
  ASSERT_TRUE(page);
  auto frame = OpenDetail();
  std::vector<std::vector<data_web_signal::CirHolderJointStockItem>> opened;
  // Takes the place of the modal window, which would block the test until somebody closed it; the
  // stocks are recorded instead.
  frame->SetStocksOpener([&](HWND, const std::vector<data_web_signal::CirHolderJointStockItem>& stocks) {
    opened.push_back(stocks);
  });
  frame->SetJointRecords(L"联合作战记录", page->area().joint_operations());
  DuiLib::CListUI* joint = frame->area().joint_list();
  ASSERT_EQ(joint->GetCount(), 2);
  EXPECT_EQ(TextIn(RowOf(joint, 1), L"name"), L"淡水泉投资");
  // The second row's button names the second operation, whatever the rows' order.
  PumpUntilIdle();
  const RECT button = In(RowOf(joint, 1), L"investment_detail_btn")->GetPos();
  // Clicked by position, because a search by name would find the first row's button.
  ASSERT_TRUE(ClickAt(frame->GetHWND(), POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2}));
  ASSERT_EQ(opened.size(), 1u);
  ASSERT_EQ(opened[0].size(), 1u);
  EXPECT_EQ(opened[0][0].stockName, L"招商银行");

  frame->SetJointRecords(L"", {});
  EXPECT_EQ(frame->area().joint_tab()->GetCurSel(), 2);
}

// Covers SetStocks with no stocks, which adds nothing, and with two, which gives rows numbered 1
// and 2 and selects row 0.
TEST_F(FundFramesTest, TheStocksOfAnOperationAreNumberedFromOne) {
  private_equity::PEInvestDetailFrame frame;
  ASSERT_TRUE(frame.Create(window(), L"交易记录", kDetailStyle, 0, 0, 0, 0, 0));
  // Called after Create, so the count of 0 comes from the empty input and not from a missing list;
  // the ASSERT below confirms the list is there.
  frame.SetStocks({});
  ASSERT_TRUE(frame.list());
  EXPECT_EQ(frame.list()->GetCount(), 0);
  frame.SetStocks({{L"600519", L"贵州茅台", L"2026-10-30"}, {L"000858", L"五粮液", L"2026-08-28"}});
  ASSERT_EQ(frame.list()->GetCount(), 2);
  // The second row tells more than the first: its number shows that counting goes on, and its
  // cells that each row gets its own stock.
  auto* second = dynamic_cast<DuiLib::CContainerUI*>(frame.list()->GetItemAt(1));
  EXPECT_EQ(TextIn(second, L"num"), L"2");
  EXPECT_EQ(TextIn(second, L"code"), L"000858");
  EXPECT_EQ(TextIn(second, L"name"), L"五粮液");
  EXPECT_EQ(TextIn(second, L"date"), L"2026-08-28");
  EXPECT_EQ(frame.list()->GetCurSel(), 0);
}

// Records the single-stock pages asked for.
class StockPages : public shell_test::NullPageTagHandler {
 public:
  void ShowSingleStock(int16_t market, const std::wstring& code, const std::wstring&, int32_t, int, uint16_t,
                       global::ZBConfigs) override {
    // Market and code are joined into one text, such as "1:600000", so one comparison checks both.
    shown.push_back(std::to_wstring(market) + L":" + code);
  }
  std::vector<std::wstring> shown;
};

// The same activation notice goes to a row of the page and to a row of the frame. Only the page
// may open the stock.
TEST_F(FundFramesTest, ADoubleClickOpensTheStockFromThePageButNotFromTheFrame) {
  TradeTestPage* page = OpenTrades();
  ASSERT_TRUE(page);
  // After the window's own handler.
  StockPages pages;
  // Puts the previous handler back however the test ends, also when an ASSERT returns early. It
  // reads that handler before the new one is set, and being declared after pages it is destroyed
  // first, so the global pointer never outlives the object.
  struct Restore {
    global::IPageTagHandler* previous = GetDefaultPageTagHandler();
    ~Restore() { SetDefaultPageTagHandler(previous); }
  } restore;
  SetDefaultPageTagHandler(&pages);
  DuiLib::CListUI* all = page->area().trade_list(0);
  // Sent straight to the manager in place of a real double click.
  page->GetManager()->SendNotify(RowOf(all, 1), DUI_MSGTYPE_ITEMACTIVATE);
  EXPECT_EQ(pages.shown, std::vector<std::wstring>{L"1:600000"});

  auto frame = OpenDetail();
  frame->SetTradeRecords(0, L"全部作战记录", page->area().records(0));
  frame->GetPaintManager().SendNotify(RowOf(frame->current_list(), 1), DUI_MSGTYPE_ITEMACTIVATE);
  // Still the one entry from the page; a second would mean the frame opened the stock too.
  EXPECT_EQ(pages.shown.size(), 1u);
}

// Keeps one pop-up over an open page and feeds it scripted web replies. The pop-up owns itself, so
// the fixture holds only a plain pointer to it.
class RewardFrameTest : public qrvl_testing::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    RegisterChartControls();
    ASSERT_TRUE(OpenPage(1));
    frame_ = new private_equity::PERewardFrame(window());  // deletes itself with its window
    ASSERT_TRUE(IsWindow(frame_->GetHWND()));
  }
  void TearDown() override {
    // Destroying the window is what frees the frame, through OnFinalMessage, so no delete follows.
    if (frame_ && IsWindow(frame_->GetHWND())) DestroyWindow(frame_->GetHWND());
    PageFixture::TearDown();
  }
  std::wstring Text(const wchar_t* name) {
    DuiLib::CControlUI* c = frame_->GetPaintManager().FindControl(name);
    // A missing control gives a text that matches no expected value, so the test fails with a
    // readable message instead of crashing on null.
    return c ? c->GetText().str() : L"<none>";
  }
  bool ResultShown() { return frame_->GetPaintManager().FindControl(L"vlayout_rewardframe")->IsVisible(); }
  // Loads a fund against |reply| and waits for it.
  void LoadWith(const std::string& reply) {
    // Scripted before Load, so that the answer is ready when the request arrives.
    ASSERT_TRUE(web_service().Script(kOutcomeKey, HttpReply::Text(reply)));
    // The server keeps earlier requests, so a new one is recognised by the count growing by one.
    const size_t before = web_service().RequestsFor(kOutcomeKey).size();
    frame_->SetFund(80010003, 26670001, 80010010, 0);
    frame_->Reset();
    frame_->Load();
    ASSERT_TRUE(RunUntil([&] { return web_service().RequestsFor(kOutcomeKey).size() == before + 1; }));
    PumpUntilIdle();
    // A request seen by the server does not yet mean a reply handled by the frame, and a reply
    // that shows nothing gives no sign to wait for. The condition is never true, so this runs its
    // full time, and its result is ignored.
    RunUntil([] { return false; }, 50);
  }
  private_equity::PERewardFrame* frame_ = nullptr;
};

// Takes the counts in the chart's order, from the worst loss to the best profit, and writes them
// under the reply's field names: l20_50 becomes loss50 and p20_50 becomes profit50. The reply's
// own profit and loss stay 0, so the totals on screen can only come from adding up the buckets.
std::string Outcome(int l50, int l20_50, int l20, int p20, int p20_50, int p50) {
  return "{\"updateTime\":\"2026-10-31\",\"profit\":0,\"loss\":0,\"profit20\":" + std::to_string(p20) +
         ",\"profit50\":" + std::to_string(p20_50) + ",\"profitBeyond50\":" + std::to_string(p50) +
         ",\"loss20\":" + std::to_string(l20) + ",\"loss50\":" + std::to_string(l20_50) +
         ",\"lossBeyond50\":" + std::to_string(l50) + "}";
}

// Each entry sets exactly one of the four ids to -1, so every id's check is tested by itself. The
// 0 used for links elsewhere is a valid value.
TEST_F(RewardFrameTest, AFundWithAMissingIdAsksForNothing) {
  const struct {
    int32_t holder, company, products, links;
  } funds[] = {{-1, 1, 2, 0}, {5, -1, 2, 0}, {5, 1, -1, 0}, {5, 1, 2, -1}};
  for (const auto& f : funds) {
    frame_->SetFund(f.holder, f.company, f.products, f.links);
    frame_->Load();
  }
  // Load returned before it sent anything, so the id keeps its starting value.
  EXPECT_EQ(frame_->request_id(), 0);
  PumpUntilIdle();
  EXPECT_TRUE(web_service().RequestsFor(kOutcomeKey).empty());
  EXPECT_FALSE(ResultShown());
  EXPECT_EQ(Text(L"lbl_date"), L"0000-00-00");
  // The scale of an empty chart. The test never calls Reset, so it comes from the one InitWindow
  // makes.
  EXPECT_EQ(frame_->chart_data().maxValue, 11);
}

// Runs four replies through one frame, so the last two cases also prove that Reset cleared the
// figures of the case before.
TEST_F(RewardFrameTest, OneRecordFillsTheCountsTheDateAndTheChart) {
  // In the first case 1.5 * 3 = 4.5 is raised to 10. In the second the losses are 1 + 2 + 3 = 6,
  // the profits 20 + 5 + 4 = 29 and the scale 1.5 * 20 = 30. Two records or none leave what Reset
  // set: zeros, a hidden result and a scale of 11.
  const struct {
    const char* what;
    std::string data;
    bool shown;
    const wchar_t *loss, *profit;
    double max;
    std::vector<std::wstring> values;
  } cases[] = {
      {"small counts: the least maximum", "[" + Outcome(3, 0, 0, 1, 0, 2) + "]", true, L"3", L"3", 10,
       {L"3", L"0", L"0", L"1", L"0", L"2"}},
      {"a largest count of 20", "[" + Outcome(1, 2, 3, 20, 5, 4) + "]", true, L"6", L"29", 30,
       {L"1", L"2", L"3", L"20", L"5", L"4"}},
      {"two records", "[" + Outcome(1, 1, 1, 1, 1, 1) + "," + Outcome(2, 2, 2, 2, 2, 2) + "]", false, L"0", L"0", 11,
       {L"0", L"0", L"0", L"0", L"0", L"0"}},
      {"none", "[]", false, L"0", L"0", 11, {L"0", L"0", L"0", L"0", L"0", L"0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoadWith("{\"status\":1,\"data\":" + c.data + "}");
    EXPECT_EQ(ResultShown(), c.shown);
    EXPECT_EQ(Text(L"lbl_loss"), c.loss);
    EXPECT_EQ(Text(L"lbl_profit"), c.profit);
    EXPECT_EQ(Text(L"lbl_date"), c.shown ? L"2026-10-31" : L"0000-00-00");
    EXPECT_EQ(frame_->chart_data().maxValue, c.max);
    std::vector<std::wstring> values, legends;
    for (const auto& item : frame_->chart_data().items) {
      values.push_back(item.valueText);
      legends.push_back(item.label);
    }
    EXPECT_EQ(values, c.values);
    // Loss and profit bars share two of the legends, so the order is what tells them apart.
    EXPECT_EQ(legends, (std::vector<std::wstring>{L"<-50%", L"20-50%", L"0-20%", L"0-20%", L"20-50%", L">50%"}));
    // Stops here on a wrong count, because the next lines index the items directly.
    ASSERT_EQ(frame_->chart_data().items.size(), 6u);
    // The first bar is a loss and the last a profit, so these two checks touch both colour pairs,
    // the fill colour of one and the end colour of the other.
    EXPECT_EQ(frame_->chart_data().items[0].segments.begin()->second.fillColor, 0xFF59EC59u);
    EXPECT_EQ(frame_->chart_data().items[5].segments.begin()->second.endColor, 0xFF920011u);
  }
}

// Follows one frame through two funds: shown, hidden by losing activation, reset, then filled with
// the second fund's figures.
TEST_F(RewardFrameTest, LosingActivationHidesItAndTheNextFundStartsFromItsReset) {
  LoadWith("{\"status\":1,\"data\":[" + Outcome(3, 0, 0, 1, 0, 2) + "]}");
  // The frame is created without WS_VISIBLE, so it has to be shown before it can be seen to hide.
  ShowWindow(frame_->GetHWND(), SW_SHOW);
  ASSERT_TRUE(ResultShown());
  platform::gdi::SetBoxFontMode(false);
  SaveWindowPng(frame_->GetHWND(), "pe_reward_frame");
  platform::gdi::SetBoxFontMode(true);
  // SendMessageW returns after the frame has handled the message, so visibility can be checked at
  // once.
  SendMessageW(frame_->GetHWND(), WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_FALSE(IsWindowVisible(frame_->GetHWND()));

  // The next fund: reset at once, its own figures once they come.
  ASSERT_TRUE(web_service().Script(kOutcomeKey, HttpReply::Text("{\"status\":1,\"data\":[" + Outcome(0, 0, 4, 0, 0, 9) + "]}")));
  frame_->SetFund(80010004, 26670001, 80010011, 0);
  frame_->Reset();
  // Checked before Load, so the blank state can only be the work of Reset.
  EXPECT_FALSE(ResultShown());
  EXPECT_EQ(Text(L"lbl_loss"), L"0");
  frame_->Load();
  // This reply holds one record, so the result becoming visible is a sure sign that it was
  // handled.
  ASSERT_TRUE(RunUntil([&] { return ResultShown(); }));
  EXPECT_EQ(Text(L"lbl_profit"), L"9");
  EXPECT_EQ(Text(L"lbl_loss"), L"4");
  const auto requests = web_service().RequestsFor(kOutcomeKey);
  // One request from LoadWith and one from the Load above; hiding the window sent none.
  ASSERT_EQ(requests.size(), 2u);
  // The second request has to carry the new holder id, not the one stored for the first fund.
  EXPECT_NE(requests[1].target.find("holderid=80010004"), std::string::npos) << requests[1].target;
}

}  // namespace
