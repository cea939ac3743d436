// The increase pool page on the page fixture against the local web and quote servers: the
// served day's stocks in its grid as it paints them with the selected row's K-line chart,
// charts and trades; the picker until the day list arrives; the periods and the filter box; the
// menu's actions with the boxes they show; the export button; the page shown again and the main
// window minimised; the grid's feed across a reconnect.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "charts/kline/kline_chart_panel.h"
#include "charts/kline/kline_controls.h"
#include "data_center/datacenter_manager.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/tools/exec/exec_add_position_page.h"
#include "panels/market/tools/exec/exec_pool_charts.h"
#include "panels/market/tools/exec/like_map.h"
#include "panels/market/tools/exec/tests/exec_page_test_support.h"
#include "panels/market/tools/exec/tests/exec_sub_page_fixture.h"
#include "panels/market/tools/tool_tab_items.h"
#include "platform/gdi.h"
#include "platform/respack/string_bundle.h"
#include "shell/ui_signals.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "testing/quote_server/board_subscriptions.h"
#include "testing/quote_server/quote_wire.h"
#include "testing/web_server/exec_stat_files.h"
#include "testing/web_server/file_hosts.h"
#include "testing/web_server/market_replies.h"
#include "ui/controls/chart_pie_ui.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/controls/tests/log_capture.h"
#include "ui/controls/tests/msg_box_recorder.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/menu_hq.h"
#include "ui/grid/controls/tests/grid_fakes.h"
#include "ui/grid/controls/zxg_refusal.h"
#include "ui/grid/grid_data_model.h"
#include "ui/grid_models/tool_pages/exec_models.h"
#include "ui/trade_days/trade_day_mgr.h"
#include "webapi/like_reply_parsers.h"

namespace exec_pages {
namespace {

namespace wire = qrvl_testing::quote;
using qrvl_testing::HttpReply;

constexpr char kTradesKey[] = "IDR_URL_GET_EXEC_LIST";

// The status is a parameter so that a test can let the request itself fail, as with 500, apart
// from a reply whose body reports a refusal.
HttpReply PageReply(std::string body, int status = 200) {
  HttpReply reply;
  reply.status = status;
  reply.headers = {{"Content-Type", "application/json"}};
  reply.body = std::move(body);
  return reply;
}

using qrvl_testing::quote::HoldingBoth;

// The subscribe frames of either board |server| received.
size_t BoardAsks(wire::QuoteServer& server) {
  // Counts board mentions and not frames: one subscribe frame that names both boards adds 2, and a
  // board named twice in the same frame adds 1.
  size_t n = 0;
  for (const wire::ClientMessage& frame : server.Frames()) {
    if (frame.type != wire::kMsgSubscribe) continue;
    for (const char* board : {"100000000=+", "200000000=+"}) n += frame.text.find(board) != std::string::npos;
  }
  return n;
}

// Opens the page in a seeded market window and gives the tests its controls by role. SetUp puts
// the process-wide follow map and day list into a known state and scripts a trade reply that has
// rows; TearDown gives back the watch-list and the page tag handler that a test may have replaced.
class ExecAddPositionPageTest : public exec_test::ExecSubPageFixture<MarketHuShenToolExecAddPositionPanel> {
 protected:
  void SetUp() override {
    SeededMarketPageFixture::SetUp();
    // The chart's control types are registered before a test opens the page, so that its layout
    // can create them.
    RegisterKLineChartControls();
    GetLikeMap().ResetForTesting();
    // The day list belongs to the process; days left by an earlier test would hide a page that
    // failed to load its own.
    TradeDayMgr::GetInstance()->Clear();
    // Remembered because a test may install its own watch-list, which must not stay in place for
    // the next one.
    previous_watch_list_ = GetGridWatchList();
    qrvl_testing::web::PublishExecStatFiles(web_service().files(), Model());
    // The body is an optional; stopping here keeps the line below from reading an empty one.
    ASSERT_TRUE(trades_body_);
    ASSERT_TRUE(web_service().Script(kTradesKey, PageReply(*trades_body_)));
  }
  void TearDown() override {
    // main_handler_ is null unless RecordHandOver ran. The handler goes back while the window
    // still exists, before the base tears it down.
    if (window() && main_handler_) RegisterPageTagHandler(window(), main_handler_);
    SetGridWatchList(previous_watch_list_);
    GetLikeMap().ResetForTesting();
    TradeDayMgr::GetInstance()->Clear();
    SeededMarketPageFixture::TearDown();
  }

  MarketHuShenToolExecAddPositionPanel* Open() {
    return OpenSubPage();
  }
  // Opens the page and runs until the served day's rows are in its grid.
  MarketHuShenToolExecAddPositionPanel* OpenLoaded() {
    // Returns null, with the failure already recorded, when the rows do not arrive, so callers
    // have to check the result before using it. The content tab alone is not enough; the model
    // must have rows too.
    MarketHuShenToolExecAddPositionPanel* page = Open();
    if (!page) return nullptr;
    auto* tab = Role<DuiLib::CTabLayoutUI>("tab");
    if (!RunUntil([&] { return tab->GetCurSel() == market_tools::kTabContent; }) || page->model()->GetRowCount() == 0) {
      ADD_FAILURE() << "no rows: tab " << tab->GetCurSel() << " stage " << page->pool().failed_stage();
      return nullptr;
    }
    // Handles what the load left queued, so that a test starts from a settled page.
    PumpUntilIdle();
    return page;
  }
  void Click(const wchar_t* name) {
    // A failed ASSERT leaves just this helper and not the test that called it; the test goes on
    // with the failure recorded.
    DuiLib::CControlUI* control = Page()->GetManager()->FindControl(name);
    ASSERT_NE(nullptr, control) << WideToAnsi(name);
    // Sent synchronously, so the page has handled the click when this returns.
    control->GetManager()->SendNotify(control, DUI_MSGTYPE_CLICK, 0, 0, false);
  }
  // The stock of grid row |row|.
  static const HQRowIndex* RowStock(MarketHuShenToolExecAddPositionPanel* page, int row, std::shared_ptr<void>& keep) {
    // The returned pointer looks into the object that keep owns, so it is valid as long as the
    // caller holds keep and does not reuse it for another row.
    keep = page->model()->GetRowUserData(row);
    return static_cast<const HQRowIndex*>(keep.get());
  }
  static std::wstring ChartCode(CKLineChartPanelUI* chart) {
    int16_t market = -1;
    // Stays empty if the chart has no stock to report, so a comparison with a real code then
    // fails.
    std::wstring code;
    chart->GetStock(&market, &code);
    return code;
  }
  size_t TradeAsks() { return web_service().RequestsFor(kTradesKey).size(); }
  void RecordHandOver() {
    // Saves the current handler before replacing it. A second call in one test would save the
    // recorder instead, and TearDown could no longer restore the window's own handler.
    main_handler_ = FindPageTagHandler(window());
    RegisterPageTagHandler(window(), &handler_);
  }

  // Made with the members, before SetUp scripts it. The tests decode the same text again to learn
  // which trades the page should show.
  const std::optional<std::string> trades_body_ = qrvl_testing::web::MarketReplyBody(kTradesKey, "", *Model());
  IGridWatchList* previous_watch_list_ = nullptr;
  global::IPageTagHandler* main_handler_ = nullptr;
  exec_test::HandOverRecorder handler_;
  ui_controls_test::MsgBoxRecorder boxes_;
};

TEST_F(ExecAddPositionPageTest, AUserSeesTheServedDaysStocksWithTheSelectedRowsChartsAndFirstTrade) {
  // Made before the page opens and kept to the end of the test, so that it covers the saved
  // picture.
  const exec_test::RealFonts real_fonts;  // for the picture
  ui_controls_test::ClientLogCapture logs;
  MarketHuShenToolExecAddPositionPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page) << logs.Joined();
  auto* picker = Role<DuiLib::CDateTimeExUI>("picker");
  ASSERT_NE(nullptr, picker);
  EXPECT_TRUE(picker->IsEnabled());
  EXPECT_EQ(page->pool().trade_date(), picker->GetSelectDate());

  // The first row as the grid paints it: name, latest price and the executives' figures.
  std::shared_ptr<void> keep;
  const HQRowIndex* first = RowStock(page, 0, keep);
  ASSERT_NE(nullptr, first);
  const std::string code = WideToAnsi(first->code);
  const ExecAddPool::Rows& pool = page->pool().pool();
  // The grid row and the pool record are matched by security id, since the filtered grid's row
  // numbers say nothing about positions in the pool.
  const auto it = pool.find(data_center::GetSecurityID(first->market, code));
  ASSERT_NE(pool.end(), it);
  const TopManagerTradeStockStat& record = it->second;
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  std::string name;
  ASSERT_TRUE(store->GetMarketCodeInfo(first->market, code, name));
  // Gives an empty text while the store has no quote for the stock, or has one with the price
  // 7654321.0; otherwise the price with two decimals, so 12.3 becomes "12.30".
  const auto price = [&] {
    data_center::structs::HStockHq quote;
    if (!store->GetCurrStockData(first->market, code, quote) || quote.dNowPrice == 7654321.0) return std::wstring();
    wchar_t text[32];
    swprintf(text, 32, L"%.2f", quote.dNowPrice);
    return std::wstring(text);
  };
  // Compares whole texts: a price that is merely part of a longer text does not count.
  const auto painted = [&](const std::wstring& text) {
    const std::vector<std::wstring> texts = TextsOf("grid");
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  };
  // The price is read again on each try, so a quote that changes while waiting is compared at its
  // newest value. The empty check keeps a missing quote from matching an empty cell.
  ASSERT_TRUE(TickUntil([&] { return !price().empty() && painted(price()); }, 10)) << "no price painted";
  EXPECT_TRUE(painted(first->code));
  EXPECT_TRUE(painted(AnsiToWide(name))) << name;
  wchar_t strength[32];
  swprintf(strength, 32, L"%.2f", record.incrStrength);
  EXPECT_TRUE(painted(strength)) << WideToAnsi(strength);
  // A record without this figure is not checked; with 3 the grid has to show "3天".
  if (record.limitUpProfitDay != TopManagerTradeStockStat::kNoInt) {
    EXPECT_TRUE(painted(std::to_wstring(record.limitUpProfitDay) + L"天"));
  }

  // Selecting the row binds the K-line chart, draws the pie and the bars, lists the trades.
  auto* grid = Role<CGridCtrlUI>("grid");
  auto* pie = Role<CChartPieUI>("pie");
  ASSERT_TRUE(grid && pie && page->kchart());
  // Taken before the row is selected, so the difference below belongs to this selection.
  const size_t asked = TradeAsks();
  grid->SeleteRowFocus(0);
  ASSERT_TRUE(RunUntil([&] { return page->trades_model()->GetRowCount() > 0; }));
  EXPECT_EQ(asked + 1, TradeAsks());
  EXPECT_EQ(first->code, ChartCode(page->kchart()));
  // Of the two slices, the first carries the success ratio; the 180-day figures are expected
  // because no other period has been chosen yet.
  ASSERT_EQ(2u, pie->Items().size());
  EXPECT_DOUBLE_EQ(record.incrSuccessRatioMonth6, pie->Items()[0].value);
  PumpUntilIdle();
  const std::vector<std::wstring> bar_texts = TextsOf("bars");
  // The expected texts come from ExecReturnRangeBars over the pool's record, so the check covers
  // the drawing of the bars and not their calculation.
  for (const charts::BarChartItem& bar : ExecReturnRangeBars(record.profitReturnRangeMonth6).items) {
    EXPECT_NE(bar_texts.end(), std::find(bar_texts.begin(), bar_texts.end(), bar.valueText)) << WideToAnsi(bar.valueText);
  }
  rapidjson::Document served;
  served.Parse(trades_body_->c_str());
  data_web_signal::GetExecListRsp trades;
  // The expected trade is decoded from the very body the service was scripted with, so the check
  // does not depend on fixed names.
  like_replies::DecodeExecList(served, trades);
  // Guards items[0] below, which would be undefined on an empty list.
  ASSERT_FALSE(trades.items.empty());
  const std::vector<std::wstring> trade_texts = TextsOf("trades");
  EXPECT_NE(trade_texts.end(), std::find(trade_texts.begin(), trade_texts.end(), AnsiToWide(trades.items[0].mngName)))
      << trades.items[0].mngName;

  // A period switch filters the rows already read again, without a download.
  const std::string data_path = "/manage/" + std::to_string(page->pool().trade_date()) + "/TopManagerTrade_Incr.xml.gz";
  // The count before the switch; an unchanged count afterwards means that the file was not fetched
  // again.
  const size_t fetched = web_service().files().Count(qrvl_testing::web::FileHost::kSource, data_path);
  auto* thirty = dynamic_cast<DuiLib::COptionUI*>(page->GetManager()->FindControl(L"op_30_days"));
  ASSERT_NE(nullptr, thirty);
  // Goes through the option control, as a user would, so the link from the button to the pool's
  // filter is tested as well.
  thirty->Selected(true);
  EXPECT_EQ(kDayType30, page->pool().filter().day_type);
  EXPECT_EQ(fetched, web_service().files().Count(qrvl_testing::web::FileHost::kSource, data_path));

  // The filter box: a search by the selected code leaves its row alone.
  Click(L"btn_open_filter");
  auto* edit = dynamic_cast<DuiLib::CEditUI*>(page->GetManager()->FindControl(L"edit_stock"));
  ASSERT_NE(nullptr, edit);
  edit->SetText(first->code.c_str());
  Click(L"btn_search");
  // Zero rows are accepted too: the 30-day period chosen above still applies and may leave this
  // stock out by itself.
  EXPECT_LE(page->model()->GetRowCount(), 1);
  Click(L"btn_clear_search");
  // Clearing has to empty both the edit the user sees and the condition held by the pool; one
  // without the other would leave them in disagreement.
  EXPECT_TRUE(edit->GetText().IsEmpty());
  EXPECT_FALSE(page->pool().filter().AnySet());
  PumpUntilIdle();
  SavePagePng("exec_add_position_page");
}

TEST_F(ExecAddPositionPageTest, AStockWithoutTradesEmptiesTheTradeList) {
  MarketHuShenToolExecAddPositionPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  // The test moves from row 0 to row 1, so it needs at least two.
  ASSERT_GT(page->model()->GetRowCount(), 1);
  auto* grid = Role<CGridCtrlUI>("grid");
  ASSERT_NE(nullptr, grid);
  grid->SeleteRowFocus(0);
  // The list must hold trades first; otherwise the empty list at the end would prove nothing.
  ASSERT_TRUE(RunUntil([&] { return page->trades_model()->GetRowCount() > 0; }));
  PumpUntilIdle();
  ASSERT_FALSE(TextsOf("trades").empty());

  // An accepted reply with no trades, as opposed to a refused one. It replaces the reply that
  // SetUp scripted.
  ASSERT_TRUE(web_service().Script(kTradesKey, PageReply(R"({"status":"1","data":{"total":0,"list":[]}})")));
  const size_t asked = TradeAsks();
  // Taking a reply gives the page another trades model, so a changed pointer marks its arrival.
  // The row count could not tell a late reply from an empty one as clearly.
  const auto* before = page->trades_model();
  grid->SeleteRowFocus(1);
  ASSERT_TRUE(RunUntil([&] { return page->trades_model() != before; })) << "no reply taken";
  EXPECT_EQ(asked + 1, TradeAsks());
  EXPECT_EQ(0, page->trades_model()->GetRowCount());
  PumpUntilIdle();
  const std::vector<std::wstring> names = TextsOf("trades");
  rapidjson::Document served;
  served.Parse(trades_body_->c_str());
  data_web_signal::GetExecListRsp trades;
  like_replies::DecodeExecList(served, trades);
  // An empty model is not enough: the names painted for the first stock must be gone from the
  // screen as well.
  for (const data_web_signal::ExecTradeItem& trade : trades.items) {
    EXPECT_EQ(names.end(), std::find(names.begin(), names.end(), AnsiToWide(trade.mngName))) << trade.mngName;
  }
}

TEST_F(ExecAddPositionPageTest, ThePickerStaysDisabledUntilADayListArrivesAndRetryAsksAgain) {
  // Scripted before the page opens, because opening it already asks for the day list.
  ASSERT_TRUE(web_service().Script("IDR_URL_GET_EXEC_DATE_LIST", PageReply("{}", 500)));
  MarketHuShenToolExecAddPositionPanel* page = Open();
  ASSERT_NE(nullptr, page);
  auto* tab = Role<DuiLib::CTabLayoutUI>("tab");
  auto* picker = Role<DuiLib::CDateTimeExUI>("picker");
  ASSERT_TRUE(tab && picker);
  ASSERT_TRUE(RunUntil([&] { return tab->GetCurSel() == market_tools::kTabFailed; }));
  EXPECT_EQ(1, page->pool().failed_stage());
  // Without a day list there is nothing to choose from, so the picker stays off.
  EXPECT_FALSE(picker->IsEnabled());

  web_service().ClearScripts();
  // ClearScripts also dropped the trade reply that SetUp scripted, so it is put back before the
  // rows load.
  ASSERT_TRUE(web_service().Script(kTradesKey, PageReply(*trades_body_)));
  const size_t asked = web_service().RequestsFor("IDR_URL_GET_EXEC_DATE_LIST").size();
  Click(L"retry_load");
  ASSERT_TRUE(RunUntil([&] { return tab->GetCurSel() == market_tools::kTabContent; }));
  // The button sends one new request for the day list, and the picker then comes on with the last
  // day selected.
  EXPECT_EQ(asked + 1, web_service().RequestsFor("IDR_URL_GET_EXEC_DATE_LIST").size());
  EXPECT_TRUE(picker->IsEnabled());
  EXPECT_EQ(TradeDayMgr::GetInstance()->m_dayList.back(), picker->GetSelectDate());
}

TEST_F(ExecAddPositionPageTest, MenuActionsReachTheWatchListAndTheWebServiceAndShowTheirBoxes) {
  grid_ui_test::FakeWatchList watch_list;
  // Installed before the page opens, so the page works with the fake from its first use of the
  // watch-list.
  SetGridWatchList(&watch_list);
  MarketHuShenToolExecAddPositionPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  std::shared_ptr<void> keep;
  const HQRowIndex* stock = RowStock(page, 0, keep);
  ASSERT_NE(nullptr, stock);
  const std::string code = WideToAnsi(stock->code);
  const std::string content = std::to_string(data_center::GetSecurityID(stock->market, code));
  // The form in which the fake records a change, market, code and a final 0: "(1,600000,0)" for
  // 600000 in market 1.
  const std::string zx = "(" + std::to_string(stock->market) + "," + code + ",0)";
  const std::string followed = R"({"status":"1","data":{"followContent":")" + content + R"("}})";
  const std::string refused = R"({"status":"0","message":"no","data":{}})";
  // One menu command with the answers it meets and what must follow: the watch-list's result code,
  // the service's reply, the recorded changes, the boxes in order, and whether the stock is
  // followed afterwards.
  struct Case {
    const wchar_t* item;
    int watch_list_result;
    std::string like_reply;  // empty: no follow request
    std::vector<std::string> changes;
    std::vector<std::pair<std::wstring, int>> boxes;
    bool followed_after;
  };
  // The cases run in order on one stock and followed_after carries over: the combined item turns
  // it on, the refused unfollow keeps it, the accepted one turns it off and the last follow turns
  // it on. In the combined case the watch-list's refusal does not stop the follow, so two boxes
  // appear, the refusal first.
  const Case cases[] = {
      {L"menu_add_zx", 0, "", {"AddToZxg" + zx}, {}, false},
      // A refused addition stays silent.
      {L"menu_add_zx", 4, "", {"AddToZxg" + zx}, {}, false},
      {L"menu_delete_zx", 0, "", {"DelFromZxg" + zx}, {}, false},
      {L"menu_delete_zx", 4, "", {"DelFromZxg" + zx}, {{ZxgRefusalText(4), kBoxIconWarning}}, false},
      {L"menu_delete_zx", 5, "", {"DelFromZxg" + zx}, {{ZxgRefusalText(5), kBoxIconWarning}}, false},
      {L"menu_delete_zx", 7, "", {"DelFromZxg" + zx}, {{ZxgRefusalText(7), kBoxIconWarning}}, false},
      {L"menu_add_like", 0, refused, {}, {{L"关注失败，请重试", kBoxIconError}}, false},
      {L"menu_add_zx_and_like", 6, followed, {"AddToZxg" + zx},
       {{ZxgRefusalText(6), kBoxIconWarning}, {L"关注成功", kBoxIconOk}}, true},
      {L"menu_delete_like", 0, refused, {}, {{L"取消关注失败，请重试", kBoxIconError}}, true},
      {L"menu_delete_like", 0, followed, {}, {{L"取消关注成功", kBoxIconOk}}, false},
      {L"menu_add_like", 0, followed, {}, {{L"关注成功", kBoxIconOk}}, true},
  };
  const std::wstring caption = StringBundle::GetText(L"IDR_MSGBOX_CATION_STR");
  // The page takes the user id from UserDataMgr, so the expected body is built from there and not
  // from a fixed number.
  const std::string body = "userId=" + std::to_string(UserDataMgr::GetInstance().user_id) + "&content=" + content +
                           "&moduleCode=300";
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToAnsi(c.item) + " " + std::to_string(c.watch_list_result) + " " + c.like_reply);
    watch_list.calls.clear();
    // Both results are set, as a case uses either the addition or the removal.
    watch_list.add_result = watch_list.delete_result = c.watch_list_result;
    boxes_.boxes.clear();
    // The item's name decides which request to watch: "menu_add_zx_and_like" contains "add", while
    // "menu_delete_like" does not.
    const bool adds = std::wstring(c.item).find(L"add") != std::wstring::npos;
    const char* like_key = adds ? "IDR_URL_ADD_LIKE" : "IDR_URL_DEL_LIKE";
    if (!c.like_reply.empty()) {
      ASSERT_TRUE(web_service().Script(like_key, PageReply(c.like_reply)));
    }
    // Counted before the command is sent, since the same key serves several cases.
    const size_t likes = web_service().RequestsFor(like_key).size();

    GridMenuCommand command;
    command.market = stock->market;
    command.code = code;
    command.command = c.item;
    // Stands in for the menu's own notification. It is synchronous, so the address of the local
    // command stays valid for as long as the page reads it.
    page->GetManager()->SendNotify(page, L"gridlist_menu", 0, reinterpret_cast<LPARAM>(&command), false);
    if (!c.like_reply.empty()) {
      // The follow box comes with the reply, so the wait is for the number of boxes. The combined
      // item needs both, as the watch-list's box alone would end a shorter wait too early.
      ASSERT_TRUE(RunUntil([&] { return boxes_.boxes.size() >= c.boxes.size(); }));
      const auto sent = web_service().RequestsFor(like_key);
      ASSERT_EQ(likes + 1, sent.size());
      EXPECT_EQ(body, sent.back().body);
    }
    // Lets queued work finish first, so that a box too many would be seen by the comparison below.
    PumpUntilIdle();
    EXPECT_EQ(c.changes, watch_list.Changes());
    std::vector<std::pair<std::wstring, int>> shown;
    // Whatever the message, the boxes share the caption, have no cancel button and belong to the
    // main window.
    for (const MsgBoxShown& box : boxes_.boxes) {
      shown.emplace_back(box.body, box.icon_kind);
      EXPECT_EQ(caption, box.title);
      EXPECT_EQ(0, box.show_cancel);
      EXPECT_EQ(window(), box.parent);
    }
    // Compares texts, icons and order at once, so an unexpected box fails even where the case
    // expects none.
    EXPECT_EQ(c.boxes, shown);
    EXPECT_EQ(c.followed_after, GetLikeMap().Contains(content));
  }
}

TEST_F(ExecAddPositionPageTest, ExportHandsTheWholePoolOnOrShowsTheErrorBoxForAnEmptyOne) {
  // No day yet: nothing read, the error box and no hand-over.
  ASSERT_TRUE(web_service().Script("IDR_URL_GET_EXEC_DATE_LIST", PageReply("{}", 500)));
  MarketHuShenToolExecAddPositionPanel* page = Open();
  ASSERT_NE(nullptr, page);
  // Called after the page is open, as the handler is looked up and replaced by window.
  RecordHandOver();
  // Waits for the failure to arrive, so the export is tried on a page that has finished loading
  // without a pool.
  ASSERT_TRUE(RunUntil([&] { return page->pool().failed_stage() == 1; }));
  Click(L"btn_export");
  ASSERT_EQ(1u, boxes_.boxes.size());
  EXPECT_EQ(L"没有符合条件的股票可以导入到可视化选股", boxes_.boxes[0].body);
  EXPECT_EQ(kBoxIconError, boxes_.boxes[0].icon_kind);
  EXPECT_TRUE(handler_.handed.empty());

  web_service().ClearScripts();
  Click(L"retry_load");
  auto* tab = Role<DuiLib::CTabLayoutUI>("tab");
  ASSERT_TRUE(RunUntil([&] { return tab->GetCurSel() == market_tools::kTabContent; }));
  // Only the watch-list's stocks pass, and there are none: the whole pool goes all the same.
  auto* watch_only = dynamic_cast<DuiLib::COptionUI*>(page->GetManager()->FindControl(L"op_optional_stock"));
  ASSERT_NE(nullptr, watch_only);
  // The fixture's watch-list holds none of the stocks, so this option filters out the whole grid,
  // which the empty tab confirms.
  watch_only->Selected(true);
  EXPECT_EQ(market_tools::kTabEmpty, tab->GetCurSel());
  Click(L"btn_export");
  ASSERT_EQ(1u, handler_.handed.size());
  EXPECT_EQ("", handler_.texts[0]);
  const ExecAddPool::Rows& pool = page->pool().pool();
  // The sizes are compared before the loop, which steps through the pool in parallel and would
  // otherwise run past its end.
  ASSERT_EQ(pool.size(), handler_.handed[0].size());
  auto it = pool.begin();
  for (const data_center::structs::StkInfo& stock : handler_.handed[0]) {
    EXPECT_EQ(it->first, data_center::ToSecurityID(stock.code, stock.market));
    ++it;
  }
  // The one box is from the failed export above; the successful one adds none.
  EXPECT_EQ(1u, boxes_.boxes.size());
}

TEST_F(ExecAddPositionPageTest, ShownAgainTheGridReselectsItsRowAndTheChartFollowsTheMainWindow) {
  MarketHuShenToolExecAddPositionPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  auto* grid = Role<CGridCtrlUI>("grid");
  auto* pie = Role<CChartPieUI>("pie");
  CKLineChartPanelUI* kchart = page->kchart();
  ASSERT_TRUE(grid && pie && kchart);
  // Prefers the second row, so that a page falling back to row 0 when shown again would be
  // noticed; with a single row it has to use that one.
  const int row = page->model()->GetRowCount() > 1 ? 1 : 0;
  std::shared_ptr<void> keep;
  const HQRowIndex* stock = RowStock(page, row, keep);
  ASSERT_NE(nullptr, stock);
  grid->SeleteRowFocus(row);
  // The first trade reply must be in before the count below is taken, so that it cannot be
  // mistaken for the one sent on showing the page.
  ASSERT_TRUE(RunUntil([&] { return page->trades_model()->GetRowCount() > 0; }));
  EXPECT_EQ(stock->code, ChartCode(kchart));
  EXPECT_TRUE(kchart->GetVisible());

  page->SetVisible(false);
  // The chart follows the page when it is hidden, not just the main window's states.
  EXPECT_FALSE(kchart->GetVisible());
  // The slices are cleared and the focus is dropped on purpose: whatever is there after the page
  // is shown again must have been set by showing it.
  pie->ClearItems();
  page->GetManager()->SetFocus(nullptr);
  const size_t asked = TradeAsks();

  page->SetVisible(true);
  EXPECT_TRUE(kchart->GetVisible());
  // The pie fills from the page's own rows at once; the trade ask reaches the server after it.
  ASSERT_TRUE(RunUntil([&] { return pie->Items().size() == 2 && TradeAsks() > asked; }));
  // Showing the page selects the row once. A second request would mean that it was selected twice.
  EXPECT_EQ(asked + 1, TradeAsks());
  const std::string target = web_service().RequestsFor(kTradesKey).back().target;
  EXPECT_NE(std::string::npos, target.find("code=" + WideToAnsi(stock->code))) << target;
  // The row from before hiding is current again and the grid has the keyboard focus, which was
  // taken away above.
  EXPECT_EQ(row, grid->GetCurRow());
  EXPECT_EQ(grid, page->GetManager()->GetFocus());
  EXPECT_EQ(stock->code, ChartCode(kchart));

  // The main window's states, only its own, and only while the page is shown.
  const struct {
    int state;
    HWND window;
    bool page_shown;
    bool chart_on;
  } steps[] = {
      {0, window(), true, false},  {1, window(), true, true},   {3, window(), true, false},
      {2, window(), true, true},   {0, nullptr, true, true},    {1, window(), false, false},
      {1, window(), true, true},
  };
  // The steps build on each other. States 0 and 3 switch the chart off, 1 and 2 on. In the fifth
  // step state 0 comes with a null window and is ignored, so the chart stays on; in the sixth the
  // page is hidden and state 1 does not bring the chart back; the last shows the page again.
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << "state " << step.state << (step.page_shown ? "" : " hidden page"));
    // Changes the visibility just where a step differs from the present state, so the other steps
    // test the signal alone.
    if (step.page_shown != page->IsVisible()) page->SetVisible(step.page_shown);
    GetMainWndStateSignal().emit(step.state, step.window);
    EXPECT_EQ(step.chart_on, kchart->GetVisible());
  }
}

TEST_F(ExecAddPositionPageTest, TheGridsFeedComesBackOnceOnASecondServerAndNotWhileHidden) {
  MarketHuShenToolExecAddPositionPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  // The feed has to be running on the first server before it is stopped; what the second receives
  // is then a renewed subscription and not the first one.
  ASSERT_TRUE(RunUntil([&] { return HoldingBoth(quote_server()) == 1; }));

  wire::QuoteServer second;
  ASSERT_TRUE(second.Start());
  // The new address is set before the old server stops, so the client finds it as soon as it looks
  // for another connection.
  ASSERT_TRUE(data_center::DataCenterManager::GetInstance()->SetReconnectAddrList({{"127.0.0.1", second.port(), "B", 1}},
                                                                                  {}));
  // Read before the stop, so that a quick reconnect cannot slip in uncounted.
  int ups = link_ups();
  quote_server().Stop();
  ASSERT_TRUE(WaitForLinkUp(ups + 1));
  ASSERT_TRUE(RunUntil([&] { return HoldingBoth(second) == 1; }));
  // The server has to have read what was sent to it before the frames are counted; otherwise a
  // late second subscription would go unnoticed.
  ASSERT_TRUE(WaitForServerToCatchUp(second));
  // Two mentions, one for each board, mean that the page subscribed once; a doubled subscription
  // would give 4.
  EXPECT_EQ(2u, BoardAsks(second));

  // Hidden, the page lets go, and the next server is asked for nothing of it.
  page->SetVisible(false);
  ASSERT_TRUE(WaitForServerToCatchUp(second));
  // Hiding the page gives up both boards while the connection itself stays up.
  EXPECT_EQ(0u, HoldingBoth(second));
  wire::QuoteServer third;
  ASSERT_TRUE(third.Start());
  ASSERT_TRUE(data_center::DataCenterManager::GetInstance()->SetReconnectAddrList({{"127.0.0.1", third.port(), "C", 1}},
                                                                                  {}));
  // The counter is read afresh, since the first reconnect has already raised it.
  ups = link_ups();
  second.Stop();
  ASSERT_TRUE(WaitForLinkUp(ups + 1));
  // Checking for nothing needs this wait most of all: without it the count could be 0 simply
  // because a subscription had not arrived yet.
  ASSERT_TRUE(WaitForServerToCatchUp(third));
  // The page is still hidden, so the reconnect must not renew its subscriptions.
  EXPECT_EQ(0u, BoardAsks(third));
}

}  // namespace
}  // namespace exec_pages
