// The monthly statistics page on the page fixture against the local web service: the served
// months as the two charts draw them, a failure and its retry, a reply to another request, and
// a layout without the decrease chart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "panels/market/kit/page_registry.h"
#include "panels/market/tools/exec/exec_position_per_month_page.h"
#include "panels/market/tools/exec/tests/exec_page_test_support.h"
#include "panels/market/tools/exec/tests/exec_sub_page_fixture.h"
#include "shell/ui_data/web_kinds.h"
#include "testing/page_fixture/page_fixture.h"
#include "ui/controls/line_chart_ui.h"

namespace exec_pages {
namespace {

// Opens the monthly statistics page against scripted web replies and checks what reaches its tab
// and its two charts. Each test scripts the reply under this key before it opens the page, because
// opening sends the request. It then runs the message loop until the tab leaves its loading item,
// and reads the painted texts, the page's months or the number of requests received.
constexpr char kMonthsKey[] = "IDR_URL_GET_EXEC_PER_MONTH_POSITION_LIST";
// The months come newest first, so the page has to turn them round. The largest counts, 9 and 4,
// differ between the two series, which lets a test tell their scales apart.
const char kThreeMonths[] =
    R"({"status":"1","data":[{"incrNum":5,"decrNum":2,"incrRatio":0.7,"decrRatio":0.3,"lastTradeDay":20230331},)"
    R"({"incrNum":7,"decrNum":3,"incrRatio":0.7,"decrRatio":0.3,"lastTradeDay":20230228},)"
    R"({"incrNum":9,"decrNum":4,"incrRatio":0.7,"decrRatio":0.3,"lastTradeDay":20230131}]})";

// A status such as 500 makes the request fail whatever the body holds.
qrvl_testing::HttpReply MonthsReply(std::string body, int status = 200) {
  qrvl_testing::HttpReply reply;
  reply.status = status;
  reply.headers = {{"Content-Type", "application/json"}};
  reply.body = std::move(body);
  return reply;
}

// The page over a layout that has no decrease chart.
class IncreaseOnlyPage : public MarketHuShenToolExecPositionPerMonthPanel {
 public:
  // A tab layout selects its children by position, so their order here matters: the chart comes
  // first and the item with the retry button last.
  explicit IncreaseOnlyPage(const PageCreateContext& context)
      : MarketHuShenToolExecPositionPerMonthPanel(
            context,
            L"<VerticalLayout bkcolor=\"#FF16181D\"><TabLayout name=\"tab_main\">"
            L"<LineChart name=\"linechart_add\"/><Label/><Label/>"
            L"<VerticalLayout><Button name=\"retry_load\" height=\"30\"/></VerticalLayout>"
            L"</TabLayout></VerticalLayout>",
            nullptr) {}
};

class ExecPositionPerMonthPageTest
    : public exec_test::ExecSubPageFixture<MarketHuShenToolExecPositionPerMonthPanel, qrvl_testing::PageFixture> {
 protected:
  // Lets a test open a class derived from the page, such as the one with its own layout.
  template <class T>
  T* OpenAs() {
    return OpenSubPage<T>();
  }
  // Looks for a whole painted text, not a part of one.
  bool Painted(const std::string& role, const std::wstring& text) {
    const std::vector<std::wstring> texts = TextsOf(role);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // Counts the requests since the test began, so a retry raises it from 1 to 2.
  size_t Asked() { return web_service().RequestsFor(kMonthsKey).size(); }
};

TEST_F(ExecPositionPerMonthPageTest, AUserSeesTheMonthsFromTheOldestOnTheLeftInBothCharts) {
  ASSERT_TRUE(web_service().Script(kMonthsKey, MonthsReply(kThreeMonths)));
  const exec_test::RealFonts real_fonts;  // for the picture
  auto* page = OpenAs<MarketHuShenToolExecPositionPerMonthPanel>();
  ASSERT_NE(nullptr, page);
  auto* tab = Role<DuiLib::CTabLayoutUI>("tab");
  auto* increase = Role<CLineChartUI>("increase");
  auto* decrease = Role<CLineChartUI>("decrease");
  ASSERT_TRUE(tab && increase && decrease);
  ASSERT_TRUE(RunUntil([&] { return tab->GetCurSel() == MarketHuShenToolExecPositionPerMonthPanel::kTabCharts; }));
  EXPECT_EQ(1u, Asked());
  PumpUntilIdle();
  // Every month under its point, left to right from the oldest.
  for (const char* role : {"increase", "decrease"}) {
    // The texts come in the order they were painted, so rising positions of the three labels mean
    // the oldest month was drawn first.
    const std::vector<std::wstring> texts = TextsOf(role);
    std::vector<size_t> at;
    for (const wchar_t* label : {L"20230131", L"20230228", L"20230331"}) {
      const auto it = std::find(texts.begin(), texts.end(), label);
      ASSERT_NE(texts.end(), it) << role;
      at.push_back(static_cast<size_t>(it - texts.begin()));
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << role;
  }
  // Each chart scaled to its own series' largest count.
  EXPECT_DOUBLE_EQ(std::ceil(9.0) * 1.1, increase->maxValue());
  // The largest decrease, 4, gives 4.4, while the increase chart's 9 gives 9.9; a shared scale
  // would fail one of the two checks.
  EXPECT_DOUBLE_EQ(std::ceil(4.0) * 1.1, decrease->maxValue());
  // Shown again, nothing is asked.
  page->SetVisible(false);
  page->SetVisible(true);
  // Lets a request the page might have sent reach the service before the count is read.
  PumpUntilIdle();
  EXPECT_EQ(1u, Asked());
  SavePagePng("exec_position_per_month_page");
}

TEST_F(ExecPositionPerMonthPageTest, AFailureShowsItsItemRetryAsksAgainAndOtherRepliesAreIgnored) {
  ASSERT_TRUE(web_service().Script(kMonthsKey, MonthsReply("{}", 500)));
  auto* page = OpenAs<MarketHuShenToolExecPositionPerMonthPanel>();
  ASSERT_NE(nullptr, page);
  auto* tab = Role<DuiLib::CTabLayoutUI>("tab");
  ASSERT_NE(nullptr, tab);
  ASSERT_TRUE(RunUntil([&] { return tab->GetCurSel() == MarketHuShenToolExecPositionPerMonthPanel::kTabFailed; }));
  EXPECT_TRUE(page->months().empty());

  // The good reply has to be in place before the click, which sends the second request.
  ASSERT_TRUE(web_service().Script(kMonthsKey, MonthsReply(kThreeMonths)));
  DuiLib::CControlUI* retry = page->GetManager()->FindControl(L"retry_load");
  ASSERT_NE(nullptr, retry);
  // The last argument makes the notification synchronous, so the loading item can be checked on
  // the very next line, before any reply is handled.
  retry->GetManager()->SendNotify(retry, DUI_MSGTYPE_CLICK, 0, 0, false);
  EXPECT_EQ(MarketHuShenToolExecPositionPerMonthPanel::kTabLoading, tab->GetCurSel());
  ASSERT_TRUE(RunUntil([&] { return tab->GetCurSel() == MarketHuShenToolExecPositionPerMonthPanel::kTabCharts; }));
  EXPECT_EQ(2u, Asked());
  ASSERT_EQ(3u, page->months().size());

  // A reply to a request the page did not send, or one it replaced, changes nothing.
  data_web_signal::GetExecPerMonthPositionRsp other;
  // An id well away from the page's current one. The reply is given no months, so accepting it
  // would show as a changed tab or an emptied list.
  other.id = page->request_id() + 1000;
  ui_data::AnnounceWeb<ui_data::web_answers::GetExecPerMonthPosition>(0, other);
  PumpUntilIdle();
  EXPECT_EQ(MarketHuShenToolExecPositionPerMonthPanel::kTabCharts, tab->GetCurSel());
  EXPECT_EQ(3u, page->months().size());
}

TEST_F(ExecPositionPerMonthPageTest, WithoutTheDecreaseChartTheIncreaseChartStillDraws) {
  ASSERT_TRUE(web_service().Script(kMonthsKey, MonthsReply(kThreeMonths)));
  auto* page = OpenAs<IncreaseOnlyPage>();
  ASSERT_NE(nullptr, page);
  auto* tab = Role<DuiLib::CTabLayoutUI>("tab");
  ASSERT_TRUE(tab && Role<CLineChartUI>("increase"));
  // Makes sure the layout really lacks the chart, or the test would prove nothing about the
  // missing control.
  EXPECT_EQ(nullptr, Role<CLineChartUI>("decrease"));
  ASSERT_TRUE(RunUntil([&] { return tab->GetCurSel() == MarketHuShenToolExecPositionPerMonthPanel::kTabCharts; }));
  PumpUntilIdle();
  // The oldest and the newest month together show that the series was drawn from end to end.
  EXPECT_TRUE(Painted("increase", L"20230131"));
  EXPECT_TRUE(Painted("increase", L"20230331"));
}

}  // namespace
}  // namespace exec_pages
