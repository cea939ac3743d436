// The staff-holding list on the page fixture against the local web and quote servers: what the
// period, the pager and the retry button ask (the web service's recorded queries are the
// oracle), what a reply shows, and the charts of the selected row.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "charts/kline/kline_chart_panel.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/picking/lists/staff_stock_panel.h"
#include "shell/ui_signals.h"
#include "testing/page_fixture/page_fixture.h"
#include "ui/grid/controls/common_grid_ui.h"

namespace {

// The key under which the local web service both records the page's requests and takes the
// scripted replies.
constexpr const char kListKey[] = "IDR_URL_GET_STAFF_STOCK";

// One plan of a scripted reply. An empty plan_name or stock_source stands for a detail the company
// did not give, which the labels have to replace with a text of their own.
struct Plan {
  int mkt_type;  // 1 Shenzhen, 2 Shanghai
  const char* code;
  const char* plan_name;
  const char* stock_source;
  double cost;
};

// The paging fields of a reply. The defaults describe a single page without neighbours, so a test
// sets only what differs.
struct Pager {
  int pages = 1, page_num = 1, pre_page = 0, next_page = 0;
  bool has_previous = false, has_next = false;
};

// Builds the reply body by joining strings without escaping, so the plans' texts must not hold
// quotes or backslashes. The total is the number of plans and is independent of the page count:
// four plans can claim to be page 3 of 3.
qrvl_testing::HttpReply StaffReply(const std::vector<Plan>& plans, const Pager& pager = {}) {
  std::string list;
  for (const Plan& p : plans) {
    if (!list.empty()) list += ",";
    list += "{\"declareDay\":20261218,\"mktType\":" + std::to_string(p.mkt_type) + ",\"stockCode\":\"" + p.code +
            "\",\"planName\":\"" + p.plan_name + "\",\"stkSrc\":\"" + p.stock_source +
            "\",\"fundSrc\":\"自筹\",\"partyTarg\":\"核心员工\",\"prg\":1,\"objStkNum\":100000,\"objStkPct\":0.5,"
            "\"refCostPrc\":" + std::to_string(p.cost) + "}";
  }
  auto flag = [](bool b) { return b ? "true" : "false"; };
  qrvl_testing::HttpReply reply;
  reply.body = "{\"status\":\"1\",\"message\":\"OK\",\"data\":{\"total\":" + std::to_string(plans.size()) +
               ",\"pages\":" + std::to_string(pager.pages) + ",\"pageNum\":" + std::to_string(pager.page_num) +
               ",\"pageSize\":100,\"size\":" + std::to_string(plans.size()) + ",\"prePage\":" +
               std::to_string(pager.pre_page) + ",\"nextPage\":" + std::to_string(pager.next_page) +
               ",\"isFirstPage\":true,\"isLastPage\":false,\"hasPreviousPage\":" + flag(pager.has_previous) +
               ",\"hasNextPage\":" + flag(pager.has_next) + ",\"list\":[" + list + "]}}";
  return reply;
}

// Four plans that give three rows. 600000 comes twice on purpose: both plans are rows, but the
// labels are expected to show the second, so the order of these two matters.
const std::vector<Plan> kPlans = {
    {2, "600000", "", "二级市场", 7.5},
    {2, "600000", "第二期员工持股计划", "定向增发", 8.25},
    {1, "000001", "", "", 10.5},
    {3, "830799", "北交所计划", "二级市场", 9.0},  // another board: dropped
};

class StaffStockPageTest : public qrvl_testing::PageFixture {
 protected:
  MarketHuShenToolStaffStockPanel* Open() {
    auto* page = dynamic_cast<MarketHuShenToolStaffStockPanel*>(OpenPage(MarketHuShenToolStaffStockPanel::kType));
    if (page) {
      // The page sends its first request by itself, so a test starts with Sent() at 1. EXPECT is
      // used because the ASSERT macros cannot return from a function with a result; callers check
      // for null themselves.
      EXPECT_TRUE(Answered(page, 1)) << "the first request did not come back";
    }
    return page;
  }
  size_t Sent() { return web_service().RequestsFor(kListKey).size(); }
  // Needs at least one recorded request, since back() on an empty list is undefined.
  std::string LastTarget() { return web_service().RequestsFor(kListKey).back().target; }
  // Waits until |count| requests left and the last one was answered.
  bool Answered(MarketHuShenToolStaffStockPanel* page, size_t count) {
    // Both halves are needed: the count alone is reached while the reply is still out, and the tab
    // alone may still show the previous result before the new request has left. Tab 1 is the
    // loading page.
    return RunUntil([&] { return Sent() >= count && page->tab()->GetCurSel() != 1; });
  }
  DuiLib::CControlUI* Control(const wchar_t* name) { return Page()->GetManager()->FindSubControlByName(Page(), name); }
  // The last argument makes the call synchronous, so the page has handled the click on return; a
  // request it causes still needs Answered.
  void Click(const wchar_t* name) { Page()->GetManager()->SendNotify(Control(name), DUI_MSGTYPE_CLICK, 0, 0, false); }
  // Reads the texts from the data model, not from the painted grid, so rows scrolled out of view
  // can be checked too.
  std::vector<std::wstring> Cells(MarketHuShenToolStaffStockPanel* page, int row) {
    std::vector<std::wstring> cells;
    GridListDataModel* model = page->grid()->GetDataModel();
    for (int column = 0; column < model->GetColumnCount(); ++column) {
      std::wstring text;
      COLORREF colour = 0, background = 0;
      UINT format = 0;
      bool rich = false;
      model->GetCellData(row, column, false, text, colour, background, format, rich);
      cells.push_back(text);
    }
    return cells;
  }
  // Column 0 holds the code. The first match wins, so for 600000 this is the upper of its two
  // rows; -1 means no row.
  int RowOf(MarketHuShenToolStaffStockPanel* page, const std::wstring& code) {
    for (int row = 0; row < page->grid()->GetDataModel()->GetRowCount(); ++row)
      if (Cells(page, row)[0] == code) return row;
    return -1;
  }
  // The market is fetched only because GetStock wants a place for it.
  static std::wstring ChartCode(CKLineChartPanelUI* chart) {
    int16_t market = -1;
    std::wstring code;
    chart->GetStock(&market, &code);
    return code;
  }

  // A member, so the page type is registered before each test body runs and released with the
  // fixture.
  page_kit::ScopedPageRegistration staff_{MarketHuShenToolStaffStockPanel::kType,
                                          page_kit::KitPageCreator<MarketHuShenToolStaffStockPanel>()};
};

TEST_F(StaffStockPageTest, ThePeriodChoosesTheDayTypeAndTheSamePeriodAsksNothing) {
  MarketHuShenToolStaffStockPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_EQ(1u, Sent());
  EXPECT_NE(std::string::npos, LastTarget().find("daytype=8&pagesize=100&pageno=1")) << LastTarget();
  auto* period = dynamic_cast<DuiLib::CComboUI*>(Control(L"com_period"));
  ASSERT_NE(nullptr, period);
  // The day type is 2 to the power of the item's index: item 0 gives 1, item 3 gives 8. The page
  // opens on item 3, so starting with 0 makes each selection a real change.
  struct Case {
    int item;
    const char* day_type;
  } cases[] = {{0, "daytype=1&"}, {1, "daytype=2&"}, {2, "daytype=4&"}, {3, "daytype=8&"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day_type);
    const size_t before = Sent();
    period->SelectItem(c.item);
    ASSERT_TRUE(Answered(page, before + 1));
    EXPECT_NE(std::string::npos, LastTarget().find(c.day_type)) << LastTarget();
    EXPECT_NE(std::string::npos, LastTarget().find("pageno=1")) << LastTarget();
  }
  const size_t before = Sent();
  // The loop ended on item 3, so this selects the current period again. Settle gives an unwanted
  // request time to show up before the count is compared.
  period->SelectItem(3);
  Settle();
  EXPECT_EQ(before, Sent());
}

TEST_F(StaffStockPageTest, ThePagerFollowsTheReplyAndAFailureOrAnEmptyReplyKeepsTheRows) {
  // The reply calls itself page 3 of 3 although page 1 was asked, which shows that the label and
  // buttons follow the reply and not the request.
  Pager last_page;
  last_page.pages = 3;
  last_page.page_num = 3;
  last_page.pre_page = 2;
  last_page.has_previous = true;
  ASSERT_TRUE(web_service().Script(kListKey, StaffReply(kPlans, last_page)));
  MarketHuShenToolStaffStockPanel* page = Open();
  ASSERT_NE(nullptr, page);
  EXPECT_EQ(L"第3/3页", std::wstring(Control(L"page_info_label")->GetText().GetData()));
  EXPECT_FALSE(Control(L"page_down_btn")->IsEnabled());
  EXPECT_TRUE(Control(L"page_up_btn")->IsEnabled());
  // The notification is sent straight to the manager, so it goes out although the button is
  // disabled; the page itself has to refuse to turn.
  Click(L"page_down_btn");
  Settle();
  ASSERT_EQ(1u, Sent()) << "no next page to ask for";

  // Page 2 of 4 in answer to a request for page 1. The click below must then ask for page 3, the
  // reply's nextPage; counting on from the requested page would give 2.
  Pager middle;
  middle.pages = 4;
  middle.page_num = 2;
  middle.next_page = 3;
  middle.has_next = true;
  ASSERT_TRUE(web_service().Script(kListKey, StaffReply(kPlans, middle)));
  Click(L"retry_load");
  ASSERT_TRUE(Answered(page, 2));
  EXPECT_NE(std::string::npos, LastTarget().find("pageno=1"));
  Click(L"page_down_btn");
  ASSERT_TRUE(Answered(page, 3));
  EXPECT_NE(std::string::npos, LastTarget().find("daytype=8&pagesize=100&pageno=3")) << LastTarget();
  EXPECT_EQ(3, page->grid()->GetDataModel()->GetRowCount()) << "the plan of another board is shown";

  // The order matters: the failure must leave the pager showing, and the empty reply after it
  // hides the pager. In both cases the three rows of the earlier reply stay in the grid behind the
  // tab.
  struct Case {
    const char* name;
    qrvl_testing::HttpReply reply;
    int tab;
    bool pager_shown;
  } cases[] = {
      {"a failure", [] {
         qrvl_testing::HttpReply r;
         r.status = 500;
         r.body = "{}";
         return r;
       }(), 3, true},
      {"an empty page with no pages", StaffReply({}, Pager{0, 0, 0, 0, false, false}), 2, false},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(web_service().Script(kListKey, c.reply));
    const size_t before = Sent();
    Click(L"retry_load");
    ASSERT_TRUE(Answered(page, before + 1));
    EXPECT_EQ(c.tab, page->tab()->GetCurSel());
    EXPECT_EQ(3, page->grid()->GetDataModel()->GetRowCount());
    EXPECT_EQ(c.pager_shown, Control(L"pageinfolayout")->IsVisible());
  }
}

TEST_F(StaffStockPageTest, ASelectedRowGoesToBothChartsAndItsLaterPlanToTheLabels) {
  ASSERT_TRUE(web_service().Script(kListKey, StaffReply(kPlans)));
  MarketHuShenToolStaffStockPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_EQ(0, page->tab()->GetCurSel());
  ASSERT_NE(nullptr, page->daily_chart());
  ASSERT_NE(nullptr, page->intraday_chart());
  int shown = 0;
  for (int row = 0; row < page->grid()->GetDataModel()->GetRowCount(); ++row) shown += Cells(page, row)[0] == L"600000";
  EXPECT_EQ(2, shown) << "both plans of 600000 are rows";

  // 000001 has neither a plan name nor a stock source and gets the fallback text in both labels.
  // For 600000 the upper row is selected, yet its second plan is expected: the labels go by
  // security and not by row.
  struct Case {
    const wchar_t* code;
    const wchar_t* plan_name;
    const wchar_t* stock_source;
  } cases[] = {
      {L"000001", L"未公布", L"未公布"},
      {L"600000", L"第二期员工持股计划", L"定向增发"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.code));
    const int row = RowOf(page, c.code);
    ASSERT_GE(row, 0);
    page->grid()->SelectRow(row);
    // Only the daily chart is waited for; the intraday chart is then checked at once, so both have
    // to receive the stock in the same step.
    ASSERT_TRUE(RunUntil([&] { return ChartCode(page->daily_chart()) == c.code; })) << "the daily chart did not follow";
    EXPECT_EQ(c.code, ChartCode(page->intraday_chart()));
    EXPECT_EQ(c.plan_name, std::wstring(Control(L"label_plan_name")->GetText().GetData()));
    EXPECT_EQ(c.stock_source, std::wstring(Control(L"label_stock_src")->GetText().GetData()));
    EXPECT_EQ(L"核心员工", std::wstring(Control(L"label_staff_part")->GetText().GetData()));
  }

  // The charts follow the window's state while the page is shown.
  struct State {
    int state;
    bool active;
  } states[] = {{0, false}, {1, true}, {3, false}, {2, true}};
  for (const State& s : states) {
    SCOPED_TRACE(s.state);
    // The charts are checked right after the signal with no wait, so the page has to act on it
    // within the emit.
    GetMainWndStateSignal().emit(s.state, window());
    EXPECT_EQ(s.active, page->daily_chart()->GetVisible());
    EXPECT_EQ(s.active, page->intraday_chart()->GetVisible());
  }
  page->SetVisible(false);
  EXPECT_FALSE(page->daily_chart()->GetVisible());
  EXPECT_FALSE(page->intraday_chart()->GetVisible());
  // State 1 woke the charts in the loop above; with the page hidden it must not. Showing the page
  // again then has to wake them without a further signal.
  GetMainWndStateSignal().emit(1, window());
  EXPECT_FALSE(page->daily_chart()->GetVisible()) << "a hidden page's charts woke with the window";
  page->SetVisible(true);
  EXPECT_TRUE(page->daily_chart()->GetVisible());
}

TEST_F(StaffStockPageTest, TheUserSeesThePlansWithTheirPricesAndTheSelectedStocksCharts) {
  ASSERT_TRUE(web_service().Script(kListKey, StaffReply(kPlans)));
  MarketHuShenToolStaffStockPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_EQ(0, page->tab()->GetCurSel());
  // The names and the latest prices fill in from the live quotes beside the plans' cost prices.
  ASSERT_TRUE(TickUntil([&] {
    // The row is looked up again on each try, because it may not be there yet or may have moved as
    // the quotes come in.
    const int row = RowOf(page, L"000001");
    if (row < 0) return false;
    const std::vector<std::wstring> cells = Cells(page, row);
    // The size is tested first, as column 5 is read below. The cost price 10.5 must read 10.50 in
    // column 3, while the latest price in column 5 comes from the quotes, so it only has to be
    // filled in.
    return cells.size() > 5 && cells[1] == L"平安银行" && cells[3] == L"10.50" && !cells[5].empty() &&
           cells[5] != L"--";
  })) << "the row of 000001 is not filled in";
  const int row = RowOf(page, L"000001");
  page->grid()->SelectRow(row);
  ASSERT_TRUE(RunUntil([&] { return ChartCode(page->daily_chart()) == L"000001"; }));
  EXPECT_EQ(L"000001", ChartCode(page->intraday_chart()));
  EXPECT_EQ(L"未公布", std::wstring(Control(L"label_plan_name")->GetText().GetData()));
  EXPECT_EQ(L"自筹", std::wstring(Control(L"label_fund_src")->GetText().GetData()));
  const std::vector<std::wstring> texts = TextsOf("grid");
  EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), L"员工持股价"));
  const std::vector<std::wstring> period = TextsOf("period");
  EXPECT_NE(period.end(), std::find(period.begin(), period.end(), L"近一年"));
  // Waiting for bars also makes sure the picture saved next shows a drawn chart and not an empty
  // frame.
  ASSERT_TRUE(TickUntil([&] { return page->daily_chart()->ShowBarCount() > 0; }, 20)) << "the daily chart drew no bar";
  SavePagePng("staff_stock");
}

}  // namespace
