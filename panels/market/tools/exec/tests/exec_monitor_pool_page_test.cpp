// The monitoring pool page on the page fixture against the local web service: the last listed
// day's short-term rows in the hold-stock grid, the day step buttons at and away from the end of
// the list, and the long term's own files for the same day.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charts/kline/kline_controls.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/tools/exec/exec_monitor_pool_page.h"
#include "panels/market/tools/exec/like_map.h"
#include "panels/market/tools/exec/tests/exec_page_test_support.h"
#include "panels/market/tools/exec/tests/exec_sub_page_fixture.h"
#include "panels/market/tools/tool_tab_items.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "testing/web_server/exec_stat_files.h"
#include "testing/web_server/file_hosts.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/grid_models/tool_pages/exec_models.h"
#include "ui/trade_days/trade_day_mgr.h"

namespace exec_pages {
namespace {

class ExecMonitorPoolPageTest : public exec_test::ExecSubPageFixture<MarketHuShenToolExecMonitorPoolPanel> {
 protected:
  void SetUp() override {
    SeededMarketPageFixture::SetUp();
    RegisterKLineChartControls();
    GetLikeMap().ResetForTesting();
    TradeDayMgr::GetInstance()->Clear();
    qrvl_testing::web::PublishExecStatFiles(web_service().files(), Model());
    // The days the file hosts publish the statistics files of.
    std::string list;
    for (int32_t day : qrvl_testing::web::ExecStatDays(*Model())) list += (list.empty() ? "" : ",") + std::to_string(day);
    ASSERT_TRUE(web_service().Script("IDR_URL_GET_EXEC_DATE_LIST",
                                     exec_test::JsonReply(R"({"status":"1","data":[)" + list + "]}")));
  }
  void TearDown() override {
    GetLikeMap().ResetForTesting();
    TradeDayMgr::GetInstance()->Clear();
    SeededMarketPageFixture::TearDown();
  }
  bool Loaded(MarketHuShenToolExecMonitorPoolPanel* page) {
    auto* tab = Role<DuiLib::CTabLayoutUI>("tab");
    if (!RunUntil([&] { return tab->GetCurSel() != market_tools::kTabLoading; }) ||
        tab->GetCurSel() != market_tools::kTabContent) {
      ADD_FAILURE() << "no rows: tab " << tab->GetCurSel() << " stage " << page->pool().failed_stage();
      return false;
    }
    PumpUntilIdle();
    return true;
  }
  void Click(const wchar_t* name) {
    DuiLib::CControlUI* control = Page()->GetManager()->FindControl(name);
    ASSERT_NE(nullptr, control);
    control->GetManager()->SendNotify(control, DUI_MSGTYPE_CLICK, 0, 0, false);
  }
  size_t TimeFileFetches(int32_t day) {
    return web_service().files().Count(qrvl_testing::web::FileHost::kSource,
                                       "/manage/" + std::to_string(day) + "/" + qrvl_testing::web::kExecStatTimeFile);
  }
};

TEST_F(ExecMonitorPoolPageTest, StepsDaysFromTheLastListedOneAndSwitchesTerms) {
  const exec_test::RealFonts real_fonts;  // for the picture
  MarketHuShenToolExecMonitorPoolPanel* page = OpenSubPage();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(Loaded(page));
  const std::vector<int32_t> days = qrvl_testing::web::ExecStatDays(*Model());
  ASSERT_GE(days.size(), 2u);
  EXPECT_EQ(days.back(), page->pool().trade_date());
  EXPECT_NE(nullptr, dynamic_cast<GridModelExecHoldStock*>(page->model()));
  EXPECT_GT(page->model()->GetRowCount(), 0);
  SavePagePng("exec_monitor_pool_page");

  // At the end of the list the next day's button does nothing.
  const size_t last_fetched = TimeFileFetches(days.back());
  Click(L"btn_next_day");
  PumpUntilIdle();
  EXPECT_EQ(days.back(), page->pool().trade_date());
  EXPECT_EQ(last_fetched, TimeFileFetches(days.back()));

  // The previous day's button steps one listed day back, on the picker too.
  const int32_t before = days[days.size() - 2];
  Click(L"btn_pre_day");
  EXPECT_EQ(before, page->pool().trade_date());
  auto* picker = Role<DuiLib::CDateTimeExUI>("picker");
  ASSERT_NE(nullptr, picker);
  EXPECT_EQ(before, picker->GetSelectDate());
  ASSERT_TRUE(Loaded(page));
  EXPECT_EQ(1u, TimeFileFetches(before));

  // The long term reads its own files for the same day.
  auto* long_term = dynamic_cast<DuiLib::COptionUI*>(Page()->GetManager()->FindControl(L"op_long_term"));
  ASSERT_NE(nullptr, long_term);
  long_term->Selected(true);
  PumpUntilIdle();
  EXPECT_EQ(1, page->pool().term());
  EXPECT_EQ(before, page->pool().trade_date());
  ASSERT_TRUE(Loaded(page));
  EXPECT_EQ(2u, TimeFileFetches(before));
  EXPECT_EQ(1u, web_service().files().Count(qrvl_testing::web::FileHost::kSource,
                                            "/manage/" + std::to_string(before) + "/TopManagerTrade_Long.xml.gz"));
}

}  // namespace
}  // namespace exec_pages
