// The monitor wall's list side and its wall on the page fixture: the rows that fit and their
// scrolling, what a row shows of its quote, the check boxes, adding, the menu's delete, the
// wall's layouts and paging, and opening a row's stock.
#include "panels/market/tools/monitor/tests/handicap_kill_page_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "charts/indicators/zb_region.h"
#include "panels/market/tools/monitor/monitor_row_cells.h"
#include "shell/tests/null_page_tag_handler.h"
#include "shell/ui_signals.h"
#include "ui/controls/tests/log_capture.h"
#include "ui/grid/controls/detail_paging.h"
#include "ui/grid/controls/menu_hq.h"

namespace monitor_test {
namespace {

Keys GeneratedKeys(int n) {
  Keys keys;
  for (int i = 0; i < n; ++i) keys.push_back(Generated(i));
  return keys;
}

TEST_F(HandicapKillPageTest, TheRowsThatFitAndTheirScrolling) {
  Monitor(GeneratedKeys(20));
  SetPlate0({});
  ASSERT_NE(nullptr, Open());
  auto* container = Control(L"monitor_stock_list_scroll_container");
  ASSERT_NE(nullptr, container);
  const struct {
    int height;
    int rows;
    bool bar;
  } fits[] = {{330, 9, true}, {63, 0, true}, {64, 1, true}};
  for (const auto& f : fits) {
    SCOPED_TRACE(f.height);
    SetListHeight(f.height);
    EXPECT_EQ(f.rows, List()->GetCount());
    EXPECT_EQ(f.bar, container->IsVisible());
  }
  SetListHeight(330);
  ASSERT_EQ(0, page_->first_row());
  EXPECT_EQ(L"1", RowText(0, L"num"));
  EXPECT_EQ(L"002001", RowText(0, L"code"));
  // The wheel (and the arrow keys) move a row at a time, held at the last full page.
  for (int i = 0; i < 15; ++i) page_->GetManager()->SendNotify(List(), L"mousewheel", 0, 0, false);
  EXPECT_EQ(11, page_->first_row());
  EXPECT_EQ(L"12", RowText(0, L"num"));
  EXPECT_EQ(L"002020", RowText(8, L"code"));
  page_->GetManager()->SendNotify(List(), L"mousewheel", 1, 0, false);
  EXPECT_EQ(10, page_->first_row());
  page_->GetManager()->SendNotify(List(), L"mousewheel", 7, 0, false);
  EXPECT_EQ(10, page_->first_row()) << "other directions move nothing";
  auto* bar = ControlAs<DuiLib::CScrollBarUI>(L"scrollbar_for_monitor_stock_list");
  ASSERT_NE(nullptr, bar);
  EXPECT_EQ(10, bar->GetScrollPos());
  bar->SetScrollPos(3);
  PumpUntilIdle();
  EXPECT_EQ(3, page_->first_row());
  EXPECT_EQ(L"002004", RowText(0, L"code"));
}

TEST_F(HandicapKillPageTest, AListThatFitsHidesTheScrollBar) {
  Monitor({L"1:600519", L"0:000001", L"0:000002"});
  SetPlate0({});
  ASSERT_NE(nullptr, Open());
  SetListHeight(330);
  EXPECT_EQ((Keys{L"600519", L"000001", L"000002"}), RowCodes());
  EXPECT_EQ(L"贵州茅台", RowText(0, L"name"));
  EXPECT_EQ(L"3", RowText(2, L"num"));
  EXPECT_FALSE(Control(L"monitor_stock_list_scroll_container")->IsVisible());
}

// A generated stock has no quote at the server: both cells show "---" in grey as drawn.
TEST_F(HandicapKillPageTest, AStockWithoutAQuoteShowsDashesInGrey) {
  Monitor({Generated(0)});
  SetPlate0({});
  ASSERT_NE(nullptr, Open());
  SetListHeight(330);
  ASSERT_EQ(Keys{L"002001"}, RowCodes());
  EXPECT_EQ(L"---", RowText(0, L"now_price"));
  EXPECT_EQ(L"---", RowText(0, L"chg_ratio"));
  EXPECT_EQ(DrawnColour(monitor_wall::kNoValueColour), ColourOf("list", L"---"));
}

TEST_F(HandicapKillPageTest, CheckingRowsPutsTheirStocksOnTheWall) {
  Monitor({L"1:600519", L"0:000001"});
  SetPlate0({L"1:600000"});
  ASSERT_NE(nullptr, Open());
  SetListHeight(330);
  // The page opens with the watch-list stocks and every row checked.
  ASSERT_EQ((Keys{L"600519", L"000001", L"600000"}), RowCodes());
  EXPECT_EQ((Keys{L"1:600519", L"0:000001", L"1:600000"}), KeysOf(page_->wall_list()));
  EXPECT_EQ((Keys{L"1:600519", L"0:000001", L"1:600000", L"", L"", L""}), ChartStocks());
  EXPECT_TRUE(Control(L"kline_layout")->IsVisible());
  EXPECT_FALSE(Control(L"tip_layout")->IsVisible());

  // Unchecking a row takes its stock off the wall at once (the change is sent synchronously,
  // and nothing runs in between that a push could redraw in); the rows stay as drawn.
  page_->GetManager()->FindSubControlByName(Row(1), L"num")->SetText(L"marked");
  RowCheck(1)->Selected(false);
  EXPECT_EQ(L"marked", RowText(1, L"num")) << "the rows were built again";
  EXPECT_EQ((Keys{L"1:600519", L"1:600000", L"", L"", L"", L""}), ChartStocks());

  // Select all off empties the wall, on fills it again.
  auto* all = ControlAs<DuiLib::COptionUI>(L"is_all_select_op");
  ASSERT_NE(nullptr, all);
  all->Selected(false);
  PumpUntilIdle();
  EXPECT_TRUE(page_->wall_list().empty());
  EXPECT_TRUE(Control(L"tip_layout")->IsVisible());
  EXPECT_FALSE(RowCheck(0)->IsSelected());
  all->Selected(true);
  PumpUntilIdle();
  EXPECT_EQ(3u, page_->wall_list().size());
  EXPECT_TRUE(RowCheck(1)->IsSelected());

  // The option off: the watch-list stock leaves the list; back on, it returns still checked.
  auto* option = ControlAs<DuiLib::COptionUI>(L"jkzx_check");
  option->Selected(false);
  PumpUntilIdle();
  EXPECT_EQ((Keys{L"600519", L"000001"}), RowCodes());
  EXPECT_EQ((Keys{L"1:600519", L"0:000001"}), KeysOf(page_->wall_list()));
  option->Selected(true);
  PumpUntilIdle();
  EXPECT_EQ((Keys{L"1:600519", L"0:000001", L"1:600000"}), KeysOf(page_->wall_list()));
}

// The menu's delete on a stock only on the watch-list deletes nothing and forgets its check;
// on a monitored one it deletes it.
TEST_F(HandicapKillPageTest, TheMenusDelete) {
  Monitor({L"1:600519"});
  SetPlate0({L"1:600000"});
  ASSERT_NE(nullptr, Open());
  SetListHeight(330);
  ASSERT_EQ((Keys{L"600519", L"600000"}), RowCodes());
  std::vector<std::wstring> shown;
  page_->SetMenuShower([&](int16_t market, const std::wstring& code, POINT) {
    shown.push_back(std::to_wstring(market) + L":" + code);
  });
  page_->GetManager()->SendNotify(Row(1), L"itemrclick", 0, 0, false);
  EXPECT_EQ(Keys{L"1:600000"}, shown);
  auto menu_delete = [&](int16_t market, const std::wstring& code) {
    std::vector<HQRowIndex> rows{HQRowIndex{market, code, L""}};
    GridMenuCommand command;
    command.market = market;
    command.code = WideToAnsi(code);
    command.command = L"menu_delete";
    page_->GetManager()->SendNotify(page_, L"gridlist_menu", reinterpret_cast<WPARAM>(&rows),
                                    reinterpret_cast<LPARAM>(&command), false);
    PumpUntilIdle();
  };
  menu_delete(1, L"600000");
  EXPECT_EQ((Keys{L"600519", L"600000"}), RowCodes()) << "a watch-list stock is not the store's to delete";
  // Nothing changed in the list, so nothing redrew it; the next redraw shows the check gone.
  page_->RefreshMonitorList(page_->first_row(), false);
  EXPECT_FALSE(RowCheck(1)->IsSelected()) << "its check is forgotten";
  EXPECT_EQ((Keys{L"1:600519", L"1:600000"}), KeysOf(page_->wall_list()))
      << "the wall follows at its next rebuild, not before";
  menu_delete(1, L"600519");
  EXPECT_EQ((Keys{L"600000"}), RowCodes());
  EXPECT_TRUE(page_->wall_list().empty()) << "the delete rebuilt the wall, and 600000's check was forgotten";
  EXPECT_EQ(0, page_->controller().IsMonitored(1, L"600519"));
}

// The menu itself, from a right click on a row: it offers the delete (not the add) and its click
// takes the stock off the list.
TEST_F(HandicapKillPageTest, TheRowsMenuDeletesItsStock) {
  Monitor({L"1:600519", L"0:000001"});
  SetPlate0({});
  ASSERT_NE(nullptr, Open());
  SetListHeight(330);
  ASSERT_EQ((Keys{L"600519", L"000001"}), RowCodes());
  page_->GetManager()->SendNotify(Row(0), L"itemrclick", 0, 0, false);
  PumpUntilIdle();
  HWND menu = FindWindowW(L"QrvlMenuWnd", nullptr);
  ASSERT_NE(nullptr, menu);
  DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(menu);
  ASSERT_NE(nullptr, pm);
  EXPECT_EQ(nullptr, pm->FindControl(L"menu_add"));
  ASSERT_NE(nullptr, pm->FindControl(L"menu_delete"));
  ASSERT_TRUE(Click(menu, L"menu_delete"));
  PumpUntilIdle();
  EXPECT_EQ(Keys{L"000001"}, RowCodes());
  EXPECT_EQ(0, page_->controller().IsMonitored(1, L"600519"));
}

// With the option off, a checked watch-list stock stays off the wall unless monitored.
TEST_F(HandicapKillPageTest, WithTheOptionOffACheckedWatchListStockStaysOffTheWall) {
  Monitor({L"1:600519"});
  SetPlate0({L"1:600000"});
  ASSERT_NE(nullptr, Open());
  SetListHeight(330);
  ControlAs<DuiLib::COptionUI>(L"jkzx_check")->Selected(false, false);
  // A check of a row while the option's box is off and the list still holds the stock.
  RowCheck(0)->Selected(false);
  RowCheck(0)->Selected(true);
  PumpUntilIdle();
  EXPECT_EQ(Keys{L"1:600519"}, KeysOf(page_->wall_list()));
}

TEST_F(HandicapKillPageTest, AddingACode) {
  Monitor({});
  SetPlate0({});
  ASSERT_NE(nullptr, Open());
  SetListHeight(330);
  auto* edit = ControlAs<DuiLib::CEditUI>(L"stock_code_edit");
  auto* add = ControlAs<DuiLib::CButtonUI>(L"add_monitor_stock_btn");
  ASSERT_NE(nullptr, edit);
  ASSERT_NE(nullptr, add);
  const struct {
    const wchar_t* text;
    Keys rows;
  } cases[] = {
      {L"123456", {}},                                          // in neither market
      {L"000001", {L"000001", L"000001"}},                      // in both: once per market
      {L"600519", {L"000001", L"000001", L"600519"}},
      {L"600519", {L"000001", L"000001", L"600519"}},           // already there
      {L" 600036", {L"000001", L"000001", L"600519"}},          // taken as typed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.text));
    edit->SetText(c.text);
    page_->GetManager()->SendNotify(add, L"click", 0, 0, false);
    PumpUntilIdle();
    EXPECT_EQ(c.rows, RowCodes());
  }
  EXPECT_EQ(L"上证指数", RowText(0, L"name"));
  EXPECT_EQ(L"平安银行", RowText(1, L"name"));
}

TEST_F(HandicapKillPageTest, TheWallsLayoutsAndPaging) {
  Monitor(GeneratedKeys(7));
  SetPlate0({});
  ASSERT_NE(nullptr, Open());
  SetListHeight(330);
  ASSERT_EQ(3, page_->layout());
  ASSERT_EQ(7u, page_->wall_list().size());
  const Keys first_page = {Generated(0), Generated(1), Generated(2), Generated(3), Generated(4), Generated(5)};
  EXPECT_EQ(first_page, ChartStocks());
  Wheel(1);
  EXPECT_EQ(6, page_->first_wall_index());
  EXPECT_EQ((Keys{Generated(6), L"", L"", L"", L"", L""}), ChartStocks());
  Wheel(1);
  EXPECT_EQ(6, page_->first_wall_index()) << "past the last page nothing moves";
  Wheel(0);
  EXPECT_EQ(first_page, ChartStocks());
  Wheel(1);
  Wheel(0);

  const struct {
    const wchar_t* rows;
    const wchar_t* columns;
    int layout;
    int charts;
  } choices[] = {{L"1", L"2", 0, 2}, {L"1", L"3", 1, 3}, {L"2", L"2", 2, 4}, {L"2", L"3", 3, 6}};
  const wchar_t* names[] = {L"pks_1_2", L"pks_1_3", L"pks_2_2", L"pks_2_3"};
  for (const auto& c : choices) {
    SCOPED_TRACE(c.layout);
    ChooseWall(c.rows, c.columns);
    EXPECT_EQ(c.layout, page_->layout());
    EXPECT_EQ(c.charts, page_->charts_per_page());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(i == c.layout, Control(names[i])->IsVisible()) << i;
    for (int i = 0; i < c.charts; ++i) {
      CKLineChartPanelUI* chart = page_->chart(i);
      ASSERT_NE(nullptr, chart) << i;
      ASSERT_NE(nullptr, chart->RegionList());
      std::vector<std::wstring> zbs;
      chart->RegionList()->GetAllZBNames(zbs);
      for (const wchar_t* zb : {L"Trevanor2", L"Frostel", L"Bivorn"}) {
        EXPECT_EQ(1, std::count(zbs.begin(), zbs.end(), zb)) << "chart " << i << " " << WideToUtf8(zb);
      }
      for (const wchar_t* bar : {L"zbtab_kline", L"zbtab_tline"}) {
        DuiLib::CControlUI* tabs = page_->GetManager()->FindSubControlByName(chart, bar);
        EXPECT_TRUE(!tabs || !tabs->IsVisible()) << "chart " << i << " shows " << WideToUtf8(bar);
      }
    }
  }
  // (The last choice set 2x3 a second time: its charts still show each indicator once.)

  // Six charts at index 4 (the wall paged by two first), then two: index 4 stays.
  ChooseWall(L"1", L"2");
  Wheel(1);
  Wheel(1);
  ASSERT_EQ(4, page_->first_wall_index());
  ChooseWall(L"2", L"3");
  EXPECT_EQ(4, page_->first_wall_index());
  ChooseWall(L"1", L"2");
  EXPECT_EQ(4, page_->first_wall_index());
  EXPECT_EQ((Keys{Generated(4), Generated(5)}), ChartStocks());
}

// Records the opening calls of the page's window.
class RecordingHandler : public shell_test::NullPageTagHandler {
 public:
  int32_t UpdateShowSingleDetailEnterInfo(std::unique_ptr<SingleDetailPanelEnterBase> command) override {
    auto* list = dynamic_cast<SingleDetailPanelListEnter*>(command.get());
    heard.push_back(list ? "paging list@" + std::to_string(list->Index()) : "paging other");
    return 40;
  }
  void ShowSingleStock(int16_t market, const std::wstring& code, const std::wstring&, int32_t id, int,
                       uint16_t source, global::ZBConfigs) override {
    heard.push_back("single " + std::to_string(market) + ":" + WideToUtf8(code) + " #" + std::to_string(id) +
                    " from " + std::to_string(source));
  }
  void ShowIndexStock(int16_t, const std::wstring&, const std::wstring&, int32_t, int, int, global::ZBConfigs) override {
    heard.push_back("index");
  }
  std::vector<std::string> heard;
};

TEST_F(HandicapKillPageTest, OpeningARowsStock) {
  // Searchable codes of every kind: shares, indexes and a block.
  Monitor({L"1:600519", L"0:200002", L"1:900901", L"0:000001", L"0:399001", L"1:000001", L"8:880001"});
  SetPlate0({});
  ASSERT_NE(nullptr, Open());
  SetListHeight(330);
  RecordingHandler recorder;
  global::IPageTagHandler* panel = FindPageTagHandler(window());
  RegisterPageTagHandler(window(), &recorder);
  const struct {
    const wchar_t* code;
    int row;
    std::vector<std::string> heard;
    bool warned;
  } cases[] = {
      {L"600519", 0, {"paging list@0", "single 1:600519 #40 from 18"}, false},
      {L"200002", 1, {"paging list@1", "single 0:200002 #40 from 18"}, false},  // a B share
      {L"900901", 2, {"paging list@2", "single 1:900901 #40 from 18"}, false},
      {L"399001", 4, {}, true},                                                    // an index
      {L"000001", 5, {}, true},                                                    // Shanghai's index
      {L"880001", 6, {}, true},                                                    // a block
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.code));
    ASSERT_EQ(c.code, RowText(c.row, L"code"));
    recorder.heard.clear();
    ui_controls_test::ClientLogCapture log;
    page_->GetManager()->SendNotify(Row(c.row), L"itemactivate", 0, 0, false);
    EXPECT_EQ(c.heard, recorder.heard);
    EXPECT_EQ(c.warned ? 1u : 0u,
              log.Holding("[MarketHuShenToolHandicapKillPanel] OnJPJLSearchReturnNotify 无法打开不支持的股票类型..."))
        << log.Joined();
    if (!c.warned) {
      EXPECT_EQ(1u, log.Holding("[MarketHuShenToolHandicapKillPanel] OnNotifyThis ShowSingleStock[40]..."))
          << log.Joined();
    }
  }
  RegisterPageTagHandler(window(), panel);
}

}  // namespace
}  // namespace monitor_test
