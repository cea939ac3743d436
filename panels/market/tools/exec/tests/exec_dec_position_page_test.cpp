// The decrease pool page on the page fixture against the local web service: a stock the day's
// file lists twice in the grid twice, filtered per row and exported twice; the filter box
// without the increase pool's thresholds; the selected stock's sales in the decrease-change list.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/text/encoding.h"
#include "charts/kline/kline_chart_panel.h"
#include "charts/kline/kline_controls.h"
#include "data_center/security_id.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/tools/exec/exec_dec_position_page.h"
#include "panels/market/tools/exec/like_map.h"
#include "panels/market/tools/exec/tests/exec_page_test_support.h"
#include "panels/market/tools/exec/tests/exec_sub_page_fixture.h"
#include "panels/market/tools/tool_tab_items.h"
#include "platform/gdi.h"
#include "shell/ui_signals.h"
#include "testing/data_files/data_file_writer.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "testing/web_server/exec_stat_files.h"
#include "testing/web_server/file_hosts.h"
#include "testing/web_server/market_replies.h"
#include "testing/web_server/stat_files.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/grid_data_model.h"
#include "ui/grid_models/tool_pages/exec_models.h"
#include "ui/trade_days/trade_day_mgr.h"

namespace exec_pages {
namespace {

// Runs the decrease pool page on a one-day file of three rows that SetUp publishes itself, two of
// them for the same stock with different volumes. The file and the day list reply must be in place
// before OpenLoaded opens the page, which loads from both. The tests then press the page's
// controls by name and compare the model's rows, the drawn texts, the stocks handed over by the
// export and the recorded requests. The day below ties these together: it names the folder, is the
// one listed day and is the deadline expected in the sales request.
constexpr int32_t kDecDay = 20261217;

class ExecDecPositionPageTest : public exec_test::ExecSubPageFixture<MarketHuShenToolExecDecPositionPanel> {
 protected:
  void SetUp() override {
    SeededMarketPageFixture::SetUp();
    RegisterKLineChartControls();
    // The follow map and the trade day calendar are shared by the whole process, so both are
    // emptied here and again in TearDown to keep one test's state out of the next.
    GetLikeMap().ResetForTesting();
    TradeDayMgr::GetInstance()->Clear();
    // The seeded decrease file's first two stocks, the first listed again with other figures.
    const std::vector<qrvl_testing::web::StatExecStock> seeded =
        qrvl_testing::web::ExecStatRows(*Model(), qrvl_testing::web::ExecStatDays(*Model()).back(), 1);
    // The two rows are indexed right below, so a shorter seed has to stop the setup here.
    ASSERT_GE(seeded.size(), 2u);
    first_ = seeded[0];
    // The volumes are set around the filter test's threshold of 1000: the 90000 rows are expected
    // to stay and the 300 row to go.
    first_.chng_vol[3] = 90000;
    other_ = seeded[1];
    other_.chng_vol[3] = 90000;
    again_ = seeded[0];
    // The copy would otherwise carry the first listing's id as well as its code.
    again_.id = 99;
    again_.chng_vol[3] = 300;
    // With one percentage for all three rows, this figure cannot be what separates them in the
    // filter test.
    for (auto* row : {&first_, &other_, &again_}) row->chng_pct[3] = 1.5;
    const std::string folder = "/manage/" + std::to_string(kDecDay) + "/";
    web_service().files().Publish(folder + qrvl_testing::web::kExecStatTimeFile,
                                  qrvl_testing::web::StatTimeFileText(std::to_string(kDecDay), "d1"));
    // The order first, other, again is the one the grid and the export are both expected to keep.
    web_service().files().Publish(folder + "TopManagerTrade_Decr.xml.gz",
                                  qrvl_testing::data_files::Gzip(qrvl_testing::web::ExecStatFileText({first_, other_, again_})));
    ASSERT_TRUE(web_service().Script("IDR_URL_GET_EXEC_DATE_LIST",
                                     exec_test::JsonReply(R"({"status":"1","data":[)" + std::to_string(kDecDay) + "]}")));
  }
  void TearDown() override {
    // Only the export test sets main_handler_. Its recorder is a member of this fixture, so the
    // window must not keep pointing at it once the fixture is gone.
    if (window() && main_handler_) RegisterPageTagHandler(window(), main_handler_);
    GetLikeMap().ResetForTesting();
    TradeDayMgr::GetInstance()->Clear();
    SeededMarketPageFixture::TearDown();
  }

  // Returns null after recording a failure when the content item never comes up; the message
  // carries the tab reached and the pool's failed stage. Callers must check the result before
  // using the page.
  MarketHuShenToolExecDecPositionPanel* OpenLoaded() {
    MarketHuShenToolExecDecPositionPanel* page = OpenSubPage();
    if (!page) return nullptr;
    auto* tab = Role<DuiLib::CTabLayoutUI>("tab");
    if (!RunUntil([&] { return tab->GetCurSel() == market_tools::kTabContent; })) {
      ADD_FAILURE() << "no rows: tab " << tab->GetCurSel() << " stage " << page->pool().failed_stage();
      return nullptr;
    }
    PumpUntilIdle();
    return page;
  }
  // "code:volume" of each grid row, the volume as the row's cell shows it.
  std::vector<std::string> Rows(MarketHuShenToolExecDecPositionPanel* page) {
    std::vector<std::string> rows;
    for (int row = 0; row < page->model()->GetRowCount(); ++row) {
      const std::shared_ptr<void> data = page->model()->GetRowUserData(row);
      std::wstring volume;
      COLORREF colour = 0, background = 0;
      UINT format = 0;
      bool rich = false;
      page->model()->GetCellData(row, 3, false, volume, colour, background, format, rich);
      // The row's user data comes back untyped and is read as HQRowIndex, so this helper fits only
      // models that store that type.
      rows.push_back(WideToAnsi(static_cast<const HQRowIndex*>(data.get())->code) + ":" + WideToUtf8(volume));
    }
    return rows;
  }
  // Notifies through the control's own manager instead of moving a mouse. The last argument asks
  // for direct delivery, so the handler has run on return. A failed ASSERT leaves only this
  // helper, not the test calling it.
  void Click(const wchar_t* name) {
    DuiLib::CControlUI* control = Page()->GetManager()->FindControl(name);
    ASSERT_NE(nullptr, control) << WideToAnsi(name);
    control->GetManager()->SendNotify(control, DUI_MSGTYPE_CLICK, 0, 0, false);
  }
  // Replaces the edit's whole text; the tests click the search button afterwards to apply it.
  void Type(const wchar_t* edit, const wchar_t* text) {
    auto* control = dynamic_cast<DuiLib::CEditUI*>(Page()->GetManager()->FindControl(edit));
    ASSERT_NE(nullptr, control) << WideToAnsi(edit);
    control->SetText(text);
  }

  qrvl_testing::web::StatExecStock first_, other_, again_;
  global::IPageTagHandler* main_handler_ = nullptr;
  exec_test::HandOverRecorder handler_;
};

TEST_F(ExecDecPositionPageTest, AStockListedTwiceShowsTwiceIsFilteredPerRowAndExportedTwice) {
  const exec_test::RealFonts real_fonts;  // for the picture
  MarketHuShenToolExecDecPositionPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  ASSERT_EQ(3, page->model()->GetRowCount());
  const std::vector<std::string> all = Rows(page);
  ASSERT_EQ(3u, all.size());
  // The colon closes the code, so the prefix checks below cannot accept a longer code that merely
  // begins the same way.
  const std::string a = first_.code + ":", b = other_.code + ":";
  EXPECT_EQ(0u, all[0].rfind(a, 0)) << all[0];
  EXPECT_EQ(0u, all[1].rfind(b, 0)) << all[1];
  EXPECT_EQ(0u, all[2].rfind(a, 0)) << all[2];
  // Rows looked up by stock code alone would show equal figures here, since both listings share
  // the code.
  EXPECT_NE(all[0], all[2]) << "the second listing shows the first one's figures";
  // The grid paints both listings' own volumes.
  const std::vector<std::wstring> painted = TextsOf("grid");
  // Checks only that both volumes are somewhere among the painted texts, not in which row.
  for (const std::string& row : {all[0], all[2]}) {
    const std::wstring volume = Utf8ToWide(row.substr(row.find(':') + 1));
    EXPECT_NE(painted.end(), std::find(painted.begin(), painted.end(), volume)) << row;
  }
  // The filter box has no limit-up or strength edit, and the page neither pie nor bars.
  EXPECT_EQ(nullptr, page->GetManager()->FindControl(L"edit_limitup_profit_day"));
  EXPECT_EQ(nullptr, page->GetManager()->FindControl(L"edit_incr_strength"));
  EXPECT_EQ(nullptr, Role("pie"));
  EXPECT_EQ(nullptr, Role("bars"));
  SavePagePng("exec_dec_position_page");

  // A volume threshold judges each listing on its own.
  Click(L"btn_open_filter");
  Type(L"edit_chng_vol", L"1000");
  Click(L"btn_search");
  // Of the volumes 90000, 90000 and 300, the first two pass 1000. The first stock therefore stays
  // once, through its first listing only.
  EXPECT_EQ((std::vector<std::string>{all[0], all[1]}), Rows(page));
  // The stock edit alone filters by text.
  Click(L"btn_clear_search");
  EXPECT_EQ(all, Rows(page));
  Type(L"edit_stock", AnsiToWide(first_.code.c_str()).c_str());
  Click(L"btn_search");
  // The 300 listing is back although nothing retyped the volume edit, which shows that clearing
  // also lifted the threshold of 1000.
  EXPECT_EQ((std::vector<std::string>{all[0], all[2]}), Rows(page));

  // The export hands on the file's rows in file order, the stock twice.
  main_handler_ = FindPageTagHandler(window());
  RegisterPageTagHandler(window(), &handler_);
  Click(L"btn_export");
  ASSERT_EQ(1u, handler_.handed.size());
  std::vector<std::string> handed;
  for (const auto& stock : handler_.handed[0]) handed.push_back(stock.code);
  // The stock filter is still on and the grid shows two rows, yet three stocks are expected, the
  // filtered-out one among them: the export does not follow the filter.
  EXPECT_EQ((std::vector<std::string>{first_.code, other_.code, first_.code}), handed);
}

TEST_F(ExecDecPositionPageTest, TheSelectedStocksSalesAreAskedAndShownAsDecreaseChanges) {
  const auto trades = qrvl_testing::web::MarketReplyBody("IDR_URL_GET_EXEC_LIST", "", *Model());
  // The body is optional and is dereferenced on the next line, so a missing one ends the test
  // first.
  ASSERT_TRUE(trades);
  ASSERT_TRUE(web_service().Script("IDR_URL_GET_EXEC_LIST", exec_test::JsonReply(*trades)));
  MarketHuShenToolExecDecPositionPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  auto* grid = Role<CGridCtrlUI>("grid");
  ASSERT_TRUE(grid && page->kchart());
  // Opening the page may already have asked for a row, so the requests are counted before the
  // selection and compared with the count after it.
  const size_t asked = web_service().RequestsFor("IDR_URL_GET_EXEC_LIST").size();
  // Row 1 is the stock listed only once, so its code identifies the row without doubt.
  grid->SeleteRowFocus(1);
  ASSERT_TRUE(RunUntil([&] { return page->trades_model()->GetRowCount() > 0; }));
  const auto sent = web_service().RequestsFor("IDR_URL_GET_EXEC_LIST");
  ASSERT_EQ(asked + 1, sent.size());
  for (const std::string& want : {std::string("stattype=3"), std::string("daytype=7"), "code=" + other_.code,
                                  "deadline=" + std::to_string(kDecDay)}) {
    EXPECT_NE(std::string::npos, sent.back().target.find(want)) << sent.back().target << " lacks " << want;
  }
  // The list's model type is checked as well, because rows alone would not show that the sales are
  // presented as decrease changes.
  EXPECT_NE(nullptr, dynamic_cast<GridModelExecDecPositionChg*>(page->trades_model()));
  int16_t market = -1;
  std::wstring code;
  page->kchart()->GetStock(&market, &code);
  // The chart has to follow the same selection as the list; only the code is compared, not the
  // market.
  EXPECT_EQ(AnsiToWide(other_.code.c_str()), code);
}

}  // namespace
}  // namespace exec_pages
