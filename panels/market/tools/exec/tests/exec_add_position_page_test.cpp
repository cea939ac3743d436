// The increase pool page on the page fixture against the local web service: the served day's
// stocks in its grid as it paints them, the periods and the filter box, and the selected row's
// success pie, return-range bars and trade list.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/tools/exec/exec_add_position_page.h"
#include "panels/market/tools/tool_tab_items.h"
#include "platform/gdi.h"
#include "testing/market/market_model.h"
#include "testing/page_fixture/page_fixture.h"
#include "testing/web_server/exec_stat_files.h"
#include "testing/web_server/file_hosts.h"
#include "testing/web_server/market_files.h"
#include "testing/web_server/market_replies.h"
#include "data_center/security_id.h"
#include "panels/market/tools/exec/exec_pool_charts.h"
#include "ui/controls/chart_pie_ui.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/controls/tests/log_capture.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/grid_data_model.h"
#include "ui/grid_models/tool_pages/exec_models.h"

namespace exec_pages {
namespace {

// The executives' container's row, not built yet.
constexpr uint16_t kPageType = 69;

class ExecAddPositionPageTest : public qrvl_testing::PageFixture {
 protected:
  MarketHuShenToolExecAddPositionPanel* Open() {
    return OpenPage(kPageType) ? dynamic_cast<MarketHuShenToolExecAddPositionPanel*>(Page()) : nullptr;
  }
  bool Shown(const std::wstring& text, const std::string& role = "") {
    const std::vector<std::wstring> texts = TextsOf(role);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  void Click(const wchar_t* name) {
    DuiLib::CControlUI* control = Page()->GetManager()->FindControl(name);
    ASSERT_NE(nullptr, control) << WideToAnsi(name);
    control->GetManager()->SendNotify(control, DUI_MSGTYPE_CLICK, 0, 0, false);
  }

  std::shared_ptr<const qrvl_testing::market::MarketModel> model_ =
      qrvl_testing::market::MarketModel::Shared(qrvl_testing::market::MarketOptions{7, 20261217});
  page_kit::ScopedPageRegistration registration_{kPageType,
                                                 page_kit::KitPageCreator<MarketHuShenToolExecAddPositionPanel>()};
};

TEST_F(ExecAddPositionPageTest, ThePoolShowsTheServedDaysStocksAndTheSelectedRowsChartsAndTrades) {
  ImportDataFiles(qrvl_testing::web::MakeWholeMarketFiles(*model_));
  qrvl_testing::web::PublishExecStatFiles(web_service().files(), model_);
  const auto trades = qrvl_testing::web::MarketReplyBody("IDR_URL_GET_EXEC_LIST", "", *model_);
  ASSERT_TRUE(trades);
  qrvl_testing::HttpReply reply;
  reply.headers = {{"Content-Type", "application/json"}};
  reply.body = *trades;
  ASSERT_TRUE(web_service().Script("IDR_URL_GET_EXEC_LIST", reply));
  // Real fonts for the picture: the grid makes its fonts when it is first painted.
  struct RealFonts {
    RealFonts() { platform::gdi::SetBoxFontMode(false); }
    ~RealFonts() { platform::gdi::SetBoxFontMode(true); }
  } real_fonts;

  ui_controls_test::ClientLogCapture logs;
  MarketHuShenToolExecAddPositionPanel* page = Open();
  ASSERT_NE(nullptr, page) << logs.Joined();
  auto* tab = Role<DuiLib::CTabLayoutUI>("tab");
  auto* picker = Role<DuiLib::CDateTimeExUI>("picker");
  ASSERT_TRUE(tab && picker);
  ASSERT_TRUE(RunUntil([&] { return tab->GetCurSel() == market_tools::kTabContent; }))
      << tab->GetCurSel() << " stage " << page->pool().failed_stage();
  EXPECT_TRUE(picker->IsEnabled());
  const int32_t day = page->pool().trade_date();
  EXPECT_EQ(day, picker->GetSelectDate());
  ASSERT_GT(page->model()->GetRowCount(), 0);
  PumpUntilIdle();

  // A served row as the grid paints it: its code, and the pool's day in the date picker.
  const ExecAddPool::Rows& pool = page->pool().pool();
  ASSERT_FALSE(pool.empty());
  std::vector<std::wstring> grid_texts = TextsOf("grid");
  const auto painted = [&](const std::string& code) {
    const std::wstring wide(code.begin(), code.end());
    return std::find(grid_texts.begin(), grid_texts.end(), wide) != grid_texts.end();
  };
  int painted_rows = 0;
  for (const auto& [id, row] : pool) painted_rows += painted(row.stockCode) ? 1 : 0;
  EXPECT_GT(painted_rows, 0);

  // Selecting the first row draws its success pie and return bars and lists its trades.
  auto* grid = Role<CGridCtrlUI>("grid");
  auto* pie = Role<CChartPieUI>("pie");
  ASSERT_TRUE(grid && pie);
  const size_t asked = web_service().RequestsFor("IDR_URL_GET_EXEC_LIST").size();
  grid->SeleteRowFocus(0);
  ASSERT_TRUE(RunUntil([&] { return page->trades_model()->GetRowCount() > 0; }));
  EXPECT_EQ(asked + 1, web_service().RequestsFor("IDR_URL_GET_EXEC_LIST").size());
  const std::shared_ptr<void> data = page->model()->GetRowUserData(0);
  ASSERT_TRUE(data);
  const auto* selected = static_cast<const HQRowIndex*>(data.get());
  auto it = pool.find(data_center::GetSecurityID(selected->market, WideToAnsi(selected->code)));
  ASSERT_NE(pool.end(), it);
  ASSERT_EQ(2u, pie->Items().size());
  EXPECT_DOUBLE_EQ(it->second.incrSuccessRatioMonth6, pie->Items()[0].value);
  PumpUntilIdle();
  const charts::BarChartData bars = ExecReturnRangeBars(it->second.profitReturnRangeMonth6);
  const std::vector<std::wstring> bar_texts = TextsOf("bars");
  for (const charts::BarChartItem& bar : bars.items) {
    EXPECT_NE(bar_texts.end(), std::find(bar_texts.begin(), bar_texts.end(), bar.valueText)) << WideToAnsi(bar.valueText);
  }
  EXPECT_FALSE(TextsOf("trades").empty());

  // A period switch filters the rows already read again, without a download.
  const std::string data_path = "/manage/" + std::to_string(day) + "/TopManagerTrade_Incr.xml.gz";
  const size_t fetched = web_service().files().Count(qrvl_testing::web::FileHost::kSource, data_path);
  auto* thirty = dynamic_cast<DuiLib::COptionUI*>(page->GetManager()->FindControl(L"op_30_days"));
  ASSERT_NE(nullptr, thirty);
  thirty->Selected(true);
  EXPECT_EQ(kDayType30, page->pool().filter().day_type);
  EXPECT_EQ(fetched, web_service().files().Count(qrvl_testing::web::FileHost::kSource, data_path));

  // The filter box: a search by the selected code leaves its row alone.
  Click(L"btn_open_filter");
  auto* edit = dynamic_cast<DuiLib::CEditUI*>(page->GetManager()->FindControl(L"edit_stock"));
  ASSERT_NE(nullptr, edit);
  edit->SetText(selected->code.c_str());
  Click(L"btn_search");
  EXPECT_LE(page->model()->GetRowCount(), 1);
  Click(L"btn_clear_search");
  EXPECT_TRUE(edit->GetText().IsEmpty());
  EXPECT_FALSE(page->pool().filter().AnySet());
  PumpUntilIdle();
  SavePagePng("exec_add_position_page");
}

}  // namespace
}  // namespace exec_pages

