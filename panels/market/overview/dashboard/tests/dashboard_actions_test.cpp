// What the dashboard does with the user's clicks and keys: the index buttons, the period options
// and the focused chart, opening from the charts and the tick-detail button, the grid's
// selection, F10 and Delete keys, and the menu's watch-list changes with their refusals.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "charts/kline/kline_chart_panel.h"
#include "panels/market/overview/dashboard/rank_tiles.h"
#include "panels/market/overview/dashboard/tests/dashboard_page_fixture.h"
#include "platform/respack/string_bundle.h"
#include "shell/tests/null_page_tag_handler.h"
#include "shell/ui_signals.h"
#include "ui/controls/msg_box.h"
#include "ui/grid/controls/detail_paging.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid/controls/menu_hq.h"

namespace dashboard_test {
namespace {

// What reached the window's page-tag handler: "<kind> <market>:<code> <source>" per opening,
// and "<start> of <code> ..." per paging command.
class RecordingTags : public shell_test::NullPageTagHandler {
 public:
  // Only the market, code and source are kept. The unnamed arguments are dropped, so no case here
  // checks them.
  void ShowSingleStock(int16_t market, const std::wstring& code, const std::wstring&, int32_t, int, uint16_t source,
                       global::ZBConfigs) override {
    Opened("stock", market, code, source);
  }
  void ShowIndexStock(int16_t market, const std::wstring& code, const std::wstring&, int32_t, int, int source,
                      global::ZBConfigs) override {
    Opened("index", market, code, source);
  }
  // This call carries no source, so 0 is written to keep the text in the same form as the other
  // openings.
  void OpenStockByCategory(int32_t market, const std::wstring& code, const std::wstring&, int32_t) override {
    Opened("f10", static_cast<int16_t>(market), code, 0);
  }
  // The command is owned here and destroyed on return, so its content is turned into text at once.
  // A list command gives its start and codes, as in "0 of A B"; any other kind, or none, is noted
  // as "code table". The answer is the number of commands so far, 1 for the first.
  int32_t UpdateShowSingleDetailEnterInfo(std::unique_ptr<SingleDetailPanelEnterBase> command) override {
    auto* list = dynamic_cast<SingleDetailPanelListEnter*>(command.get());
    std::string text = list ? std::to_string(list->Index()) + " of" : "code table";
    if (list) {
      for (const StockCodeItem& item : list->List()) text += " " + WideToUtf8(item.code);
    }
    paging.push_back(text);
    return static_cast<int32_t>(paging.size());
  }
  // Both lists grow in call order through a whole case and are not cleared between steps, so the
  // cases check the size as well as the last entry.
  std::vector<std::string> opened;
  std::vector<std::string> paging;

 private:
  void Opened(const char* kind, int16_t market, const std::wstring& code, int source) {
    opened.push_back(std::string(kind) + " " + std::to_string(market) + ":" + WideToUtf8(code) + " " +
                     std::to_string(source));
  }
};

class DashboardActionsTest : public DashboardPageFixture {
 protected:
  void SetUp() override {
    DashboardPageFixture::SetUp();
    SetGridDetailPaging(&paging_);
    // The watch-list's changes go to the local web service, which records them.
    ZxgMgrCenter::GetInstance()->SetWebClient(&web_client());
    // The presenter notes the message and answers 1 straight away, so a case never waits for
    // somebody to close a box. The one it replaces is kept for TearDown.
    previous_box_ = SetMsgBoxPresenter([this](const MsgBoxShown& box) {
      boxes_.push_back(box);
      return 1;
    });
  }
  // The presenter captures this fixture and the window holds a pointer to tags_, so both are
  // undone before the base takes the page down. The window may be null when a case failed to open
  // the page. The grid's paging stays set until the base is done, as it points to a member that
  // lives longer than that call.
  void TearDown() override {
    SetMsgBoxPresenter(previous_box_);
    if (window()) UnRegisterPageTagHandler(window());
    ZxgMgrCenter::GetInstance()->SetWebClient(nullptr);
    DashboardPageFixture::TearDown();
    SetGridDetailPaging(nullptr);
  }
  // The watch list is set before the page opens so that the page starts with it. The tag handler
  // needs the window and so comes after; the answer is null if the page did not open, which
  // callers must check.
  MarketZongHeKanPanPanel* OpenWith(const std::vector<ZxgStockInfo>& stocks) {
    SetWatchList(stocks);
    MarketZongHeKanPanPanel* page = Open();
    if (page) RegisterPageTagHandler(window(), &tags_);
    return page;
  }
  // False means the control is missing or refused the activation. The pump afterwards lets posted
  // work finish, so that callers can check the result at once.
  bool Press(DuiLib::CControlUI* under, const wchar_t* name) {
    DuiLib::CControlUI* control = In(under, name);
    if (!control || !control->Activate()) return false;
    PumpUntilIdle();
    return true;
  }
  static std::string StockOf(CKLineChartPanelUI* chart) {
    // The market starts at -1, so a chart that fills in nothing reads "-1:" and cannot pass for a
    // Shenzhen stock, whose market is 0.
    int16_t market = -1;
    std::wstring code;
    chart->GetStock(&market, &code);
    return std::to_string(market) + ":" + WideToUtf8(code);
  }
  // The grid's notice |type| for |row|, as the grid sends its keys.
  bool GridNotice(MarketZongHeKanPanPanel* page, const wchar_t* type, int row) {
    DuiLib::TNotifyUI msg;
    msg.sType = type;
    msg.pSender = page->grid();
    msg.wParam = static_cast<WPARAM>(row);
    // The grid is called directly, so its answer is taken at once; what the key sets off later is
    // handled by the pump that follows.
    const bool answer = page->grid()->OnNotify(&msg);
    PumpUntilIdle();
    return answer;
  }
  // The menu's answer for |item| over |rows|, as CMenuZXG sends it.
  bool MenuAnswer(MarketZongHeKanPanPanel* page, const wchar_t* item, int plate, const std::vector<HQRowIndex>& rows) {
    GridMenuCommand command;
    // The command names the first of the rows as its own security; without rows it gets market 0
    // and an empty code.
    command.market = rows.empty() ? 0 : rows[0].market;
    command.code = rows.empty() ? "" : WideToAnsi(rows[0].code);
    command.command = item;
    command.plate_id = plate;
    DuiLib::TNotifyUI msg;
    msg.sType = L"gridlist_menu";
    msg.pSender = page;
    // The notice carries bare pointers to the caller's rows and to a local command. They are good
    // only until this method returns, so the notice goes to the page by a direct call and is not
    // posted.
    msg.wParam = reinterpret_cast<WPARAM>(&rows);
    msg.lParam = reinterpret_cast<LPARAM>(&command);
    const bool answer = page->OnNotify(&msg);
    PumpUntilIdle();
    return answer;
  }
  // The codes run up from 600000, so 51 rows end at 600050. They are made up for the menu and need
  // not be in the watch list.
  static std::vector<HQRowIndex> Rows(size_t n) {
    std::vector<HQRowIndex> rows;
    for (size_t i = 0; i < n; ++i) {
      HQRowIndex row;
      row.market = 1;
      row.code = AnsiToWide(std::to_string(600000 + i));
      rows.push_back(row);
    }
    return rows;
  }

  // The deletions recorded once the web client has sent what it was given.
  size_t CaughtUpDeletes() {
    PumpUntilIdle();
    return Deletes();
  }
  // The service keeps its requests for the whole case, so this number only grows and is compared
  // with one taken earlier.
  size_t Deletes() { return web_service().RequestsFor("IDR_URL_DELETE_ZXG").size(); }

  // The window is given the address of this member, which is why TearDown unregisters it.
  RecordingTags tags_;
  std::vector<MsgBoxShown> boxes_;

 private:
  DetailPaging paging_;
  MsgBoxPresenter previous_box_;
};

TEST_F(DashboardActionsTest, IndexButtonsPeriodOptionsAndTheFocusedChartKeepTheChartsAndOptionsInStep) {
  MarketZongHeKanPanPanel* page = OpenWith(ShanghaiStocks(2));
  ASSERT_NE(nullptr, page);
  auto* left = In<CKLineChartPanelUI>(page, L"fchart_zhishu1");
  auto* right = In<CKLineChartPanelUI>(page, L"fchart_zhishu2");
  auto* kchart = In<CKLineChartPanelUI>(page, L"kchart");
  ASSERT_TRUE(left && right && kchart);
  // These are the indexes shown before any button is pressed; the order of the button table below
  // relies on them.
  EXPECT_EQ("1:000001", StockOf(left));
  EXPECT_EQ("0:399001", StockOf(right));
  // The dashboard's three charts carry the line flag 0 (a chart starts with 1).
  for (CKLineChartPanelUI* chart : {left, right, kchart}) EXPECT_EQ(0, chart->GetLineFlag());
  // The button of the index a chart already shows comes last in its group. Pressed first, op_szzs
  // would leave 000001 on the left chart and prove nothing.
  const struct {
    const wchar_t* button;
    CKLineChartPanelUI* chart;
    const char* stock;
  } buttons[] = {
      {L"op_sz50", left, "1:000016"},  {L"op_hs300", left, "1:000300"}, {L"op_szzs", left, "1:000001"},
      {L"op_cybz", right, "0:399006"}, {L"op_zxbz", right, "0:399005"}, {L"op_szcz", right, "0:399001"},
  };
  for (const auto& b : buttons) {
    SCOPED_TRACE(WideToUtf8(b.button));
    ASSERT_TRUE(Press(page, b.button));
    EXPECT_EQ(b.stock, StockOf(b.chart));
  }
  // The intraday option comes last, so that the focus steps below start with it selected.
  const struct {
    const wchar_t* option;
    int period;
  } periods[] = {{L"kline5", 2}, {L"kline1week", 7}, {L"klineday", 0}, {L"kline60", 5}, {L"timeline", 100}};
  for (const auto& p : periods) {
    SCOPED_TRACE(WideToUtf8(p.option));
    ASSERT_TRUE(Press(page, p.option));
    EXPECT_EQ(p.period, kchart->Bars().Period());
  }
  // The chart's own switch selects its option only while it has the focus, and only for the
  // intraday and day periods.
  auto* timeline = In<DuiLib::COptionUI>(page, L"timeline");
  auto* day = In<DuiLib::COptionUI>(page, L"klineday");
  ASSERT_TRUE(timeline && day && timeline->IsSelected());
  // With the focus on the grid, a change to the day period must leave the options alone. The same
  // call is repeated below with the focus on the chart and then does select the day option.
  page->GetManager()->SetFocus(page->grid());
  page->OnChartPeriodChanged(0);
  EXPECT_TRUE(timeline->IsSelected()) << "the grid had the focus";
  page->GetManager()->SetFocus(kchart);
  page->OnChartPeriodChanged(5);
  EXPECT_TRUE(timeline->IsSelected()) << "60 minutes has no option to follow";
  page->OnChartPeriodChanged(0);
  EXPECT_TRUE(day->IsSelected());
  page->OnChartPeriodChanged(100);
  EXPECT_TRUE(timeline->IsSelected());
}

TEST_F(DashboardActionsTest, ChartsAndTheTickDetailButtonOpenTheirSecurityWithItsPaging) {
  const std::vector<ZxgStockInfo> stocks = ShanghaiStocks(2);
  MarketZongHeKanPanPanel* page = OpenWith(stocks);
  ASSERT_NE(nullptr, page);
  auto* left = In<CKLineChartPanelUI>(page, L"fchart_zhishu1");
  auto* kchart = In<CKLineChartPanelUI>(page, L"kchart");
  // The left chart is moved off its first index, so that the opening must follow what the chart
  // shows now.
  ASSERT_TRUE(Press(page, L"op_hs300"));
  DuiLib::TEventUI dbl;
  dbl.Type = DuiLib::UIEVENT_DBLCLICK;
  // The event goes straight to the page, and the sender is what tells it which chart was
  // double-clicked.
  dbl.pSender = left;
  page->DoEvent(dbl);
  ASSERT_EQ(1u, tags_.opened.size());
  EXPECT_EQ("index 1:000300 18", tags_.opened.back());
  // An index pages over a fixed list of seven, and the start counts from 0: 000300 is the fifth
  // code, so it starts at 4.
  EXPECT_EQ("4 of 000001 000016 000905 399001 000300 399005 399006", tags_.paging.back());

  // The tick details: a stock opens on them (source 12) paging over the grid, an index as any
  // other opening does.
  ASSERT_EQ("1:" + WideToUtf8(stocks[0].code), StockOf(kchart));
  ASSERT_TRUE(Press(page, L"bt_tick_detail"));
  ASSERT_EQ(2u, tags_.opened.size());
  EXPECT_EQ("stock 1:" + WideToUtf8(stocks[0].code) + " 12", tags_.opened.back());
  EXPECT_EQ("0 of " + WideToUtf8(stocks[0].code) + " " + WideToUtf8(stocks[1].code), tags_.paging.back());
  // The index is put on the chart directly, without a row of the grid. The same button then opens
  // it with source 18 and not 12.
  kchart->SetStock(1, L"000001", true, INT_MAX, 0);
  ASSERT_TRUE(Press(page, L"bt_tick_detail"));
  ASSERT_EQ(3u, tags_.opened.size());
  EXPECT_EQ("index 1:000001 18", tags_.opened.back());
}

TEST_F(DashboardActionsTest, ADoubleClickOnARankingTileOpensItsStockInCodeTableOrder) {
  const std::vector<ZxgStockInfo> stocks = ShanghaiStocks(8);
  // Only the first stock is in the watch list, so the stock on the third tile is not in the grid.
  MarketZongHeKanPanPanel* page = OpenWith({stocks[0]});
  ASSERT_NE(nullptr, page);
  data_center::structs::GetZhRank_ans ranks;
  // The list takes an answer only with its full number of entries, eight for Shanghai. With fewer
  // the tiles would stay without a security and the double click would have nothing to open.
  for (const ZxgStockInfo& s : stocks) {
    data_center::structs::ZhRankItem item;
    item.shtMarket = s.market;
    item.sCode = WideToAnsi(s.code);
    item.dValue = 2.5;
    ranks.vItem.push_back(item);
  }
  page->OnShAgRank(ranks);
  // Tile names count from 1 and the stocks from 0, so tile 3 holds stocks[2].
  DuiLib::CControlUI* tile = In(page, dashboard::RankTileName(dashboard::RankList::kShanghaiA, 3));
  ASSERT_NE(nullptr, tile);
  DuiLib::TNotifyUI msg;
  msg.sType = DUI_MSGTYPE_DBCLICK;
  msg.pSender = tile;
  tile->OnNotify(&msg);
  ASSERT_EQ(1u, tags_.opened.size());
  EXPECT_EQ("stock 1:" + WideToUtf8(stocks[2].code) + " 18", tags_.opened.back());
  EXPECT_EQ("code table", tags_.paging.back());
}

TEST_F(DashboardActionsTest, GridSelectionMovesTheControllersStockF10SkipsIndexesDeleteSendsTheDeletion) {
  std::vector<ZxgStockInfo> stocks = ShanghaiStocks(2);
  // An index joins the two stocks, so that F10 can be tried on both kinds in one grid.
  stocks.push_back(Stock(1, L"000001"));
  MarketZongHeKanPanPanel* page = OpenWith(stocks);
  ASSERT_NE(nullptr, page);
  ASSERT_EQ(3, page->grid()->GetDataModel()->GetRowCount());
  // Finds a row by the code in its user data, as the grid's order need not be that of the watch
  // list. The answer is -1 if no row has the code.
  const auto row_of = [&](const std::wstring& code) {
    for (int row = 0; row < 3; ++row) {
      auto index = std::static_pointer_cast<HQRowIndex>(page->grid()->GetRowUserData(row));
      if (index && index->code == code) return row;
    }
    return -1;
  };
  const int second = row_of(stocks[1].code);
  const int index = row_of(L"000001");
  ASSERT_TRUE(second >= 0 && index >= 0);

  // Selecting a row makes its stock the controller's. The code changes once the messages are
  // handled, but the registration waits for the server and is polled for.
  page->grid()->GetGrid()->SelectRow(second, -1, true);
  PumpUntilIdle();
  EXPECT_EQ(WideToAnsi(stocks[1].code), page->controller()->code());
  ASSERT_TRUE(RunUntil([&] { return page->controller()->stock_registered(); }));

  // The index goes first, while nothing has been opened yet. One opening after the second key then
  // belongs to the stock alone.
  GridNotice(page, L"notify_grid_vk_f10", index);
  EXPECT_TRUE(tags_.opened.empty()) << "F10 opened an index";
  GridNotice(page, L"notify_grid_vk_f10", second);
  ASSERT_EQ(1u, tags_.opened.size());
  EXPECT_EQ("f10 1:" + WideToUtf8(stocks[1].code) + " 0", tags_.opened.back());

  // The grid answers the key at once, while the deletion reaches the web service later, hence the
  // wait.
  EXPECT_TRUE(GridNotice(page, L"notify_grid_vk_delete", second));
  ASSERT_TRUE(RunUntil([&] { return Deletes() == 1; })) << "the Delete key sent no deletion";
}

// The groups are worked out from the plates alone, so this needs no page. Plate 0 is left out even
// when its last field marks it as a user's, and the others keep their order: 5 stays before 2.
TEST(DashboardMenuGroups, OffersTheUsersOwnPlatesOnly) {
  const struct {
    const char* what;
    std::vector<ZxgPlateInfo> plates;
    std::vector<int> offered;
  } cases[] = {
      {"only the default plate", {{0, L"默认", 0}}, {}},
      {"user plates in order", {{0, L"默认", 0}, {5, L"科技", 1}, {2, L"银行", 1}}, {5, 2}},
      {"a plate 0 marked as a user's", {{0, L"默认", 1}, {3, L"医药", 1}}, {3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> offered;
    for (const GridMenuPlate& g : dashboard::DashboardMenuGroups(c.plates)) offered.push_back(g.plate_id);
    EXPECT_EQ(c.offered, offered);
  }
}

TEST_F(DashboardActionsTest, MenuChangesAreRefusedOrSentByTheirRules) {
  MarketZongHeKanPanPanel* page = OpenWith(ShanghaiStocks(2));
  ASSERT_NE(nullptr, page);
  // Each limit is passed by just one row: 51 for the removal, kStockLimit + 1 for additions and
  // moves. The deletion takes the same 51 rows and goes through, so the limit of 50 is not applied
  // to it. A false answer with an empty box is a refusal without any message.
  const struct {
    const char* what;
    const wchar_t* item;
    int plate;
    size_t rows;
    bool answer;
    std::wstring box;  // a text the message shows; empty for none
    size_t deletes;    // deletions sent
  } cases[] = {
      {"a move to the menu's own plate", L"menu_move", 0, 1, false, L"", 0},
      {"a removal of 51", L"menu_remove", 0, 51, false, L"50", 0},
      {"an addition over the limit", L"menu_add", 1, ZxgMgrCenter::kStockLimit + 1, false,
       StringBundle::GetText(L"IDR_TIP_ZXG_NUM_MAX"), 0},
      {"a move over the limit", L"menu_move", 1, ZxgMgrCenter::kStockLimit + 1, false,
       StringBundle::GetText(L"IDR_TIP_ZXG_NUM_MAX"), 0},
      {"an unknown item", L"menu_nothing", 0, 1, true, L"", 0},
      // Last: once the server has taken the deletion the plate is empty and the grid gives way
      // to its empty-list hint, where no change is offered.
      {"a deletion of 51", L"menu_delete", 0, 51, true, L"", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    boxes_.clear();
    // Taken before the menu answers, so that only this case's deletions are counted.
    const size_t deletes = Deletes();
    EXPECT_EQ(c.answer, MenuAnswer(page, c.item, c.plate, Rows(c.rows)));
    // An expected deletion is waited for. For none there is nothing to wait for, so the queue is
    // emptied first and then counted; otherwise a request still on its way would be missed.
    if (c.deletes) {
      EXPECT_TRUE(RunUntil([&] { return Deletes() == deletes + c.deletes; }));
    } else {
      EXPECT_EQ(deletes, CaughtUpDeletes());
    }
    if (c.box.empty()) {
      EXPECT_TRUE(boxes_.empty()) << WideToUtf8(boxes_.empty() ? L"" : boxes_[0].body);
      continue;
    }
    // This must stop the case when it fails, since the lines below read the first box.
    ASSERT_EQ(1u, boxes_.size());
    // Only a part of the message is looked for, such as the "50" in the removal's text, so its
    // wording may change around it.
    EXPECT_NE(std::wstring::npos, boxes_[0].body.find(c.box)) << WideToUtf8(boxes_[0].body);
    EXPECT_EQ(3, boxes_[0].icon_kind);
    // A refusal only informs the user, so the box offers no cancel button.
    EXPECT_EQ(0, boxes_[0].show_cancel);
  }
}

}  // namespace
}  // namespace dashboard_test
