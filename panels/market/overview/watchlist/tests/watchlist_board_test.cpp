// The watch-list page in the main window on the page fixture: the container and its two
// sub-pages, the board's monitor web area, its data following visibility and the window's
// state, its grid keys and buttons, the empty-group hint and the page calls' listener chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "base/util/date_number_format.h"
#include "data_center/store/ptdb_engine.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/datacenter_signal.h"
#include "panels/market/overview/watchlist/market_optional_dgtl_panel.h"
#include "panels/market/overview/watchlist/tests/modal_script.h"
#include "panels/market/overview/watchlist/tests/watchlist_page_fixture.h"
#include "platform/testing/modal_action.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "web/cef_web_ui.h"
#include "win32/winuser.h"
#include "testing/another_window.h"

namespace watchlist_test {
namespace {

// Adds the shortcuts these tests need past the mouse and keyboard: grid keys and page calls go
// straight to the code that handles them, while prices and float areas become text that can be
// compared.
class WatchListBoardTest : public WatchListPageFixture {
 protected:
  // A price as the grid shows it, from the store's last merge.
  static std::wstring StoredPrice(int16_t market, const char* code) {
    // Gives "?" when the store holds no quote or its price isn't above zero, so the zero of an
    // empty quote is never taken for a price.
    data_center::structs::HStockHq quote;
    const bool held = data_center::CPTDBEngine::GetInstance()->GetCurrStockData(market, code, quote);
    return held && quote.dNowPrice > 0 ? FormatDecimal(2, quote.dNowPrice) : L"?";
  }
  // Sends the grid's notification |type| for |row|, as the grid sends its keys.
  void GridKey(const wchar_t* type, int row) {
    // The row travels in wParam and the message goes straight to the grid's own handler, so a case
    // needs neither the focus nor a selected row.
    CGridCtrlUI* grid = Board()->grid();
    DuiLib::TNotifyUI msg;
    msg.sType = type;
    msg.pSender = grid;
    msg.wParam = static_cast<WPARAM>(row);
    grid->OnNotify(&msg);
    PumpUntilIdle();
  }
  // Writes left, top, right and bottom with %g, which drops trailing zeros: a data area that gives
  // up its left quarter reads "0.25,0,1,1".
  static std::string Float(DuiLib::CControlUI* control) {
    const DuiLib::TPercentInfo p = control->GetFloatPercent();
    char text[64];
    std::snprintf(text, sizeof text, "%g,%g,%g,%g", p.left, p.top, p.right, p.bottom);
    return text;
  }
  // Delivers |command| from |web| to its listeners, as the page sends it.
  static void Deliver(CCefWebUI* web, cefrel::JSONCMD_TYPE command, const std::string& json) {
    cefrel::JsonInfo info;
    info.cmdline = cefrel::GetJsCommandName(command);
    info.jsoncode = json;
    web->DispatchJsCall(info);
  }
};

// Records the page calls that reach it.
class RecordingListener : public cefrel::IOnjsDialogHandler {
 public:
  // Keeps the command's name alone, in order of arrival; the JSON that came with it is not
  // recorded.
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI*) override { calls.push_back(info.cmdline); }
  std::vector<std::string> calls;
};

TEST_F(WatchListBoardTest, TheContainerMakesTheBoardAtOnceAndTheMultiChartViewOnItsFirstSelection) {
  SetPlates({{0, {Stock(1, L"600000")}}});
  MarketOptionalStockPanel* page = OpenWatchList();
  ASSERT_NE(nullptr, page);
  DuiLib::CTabLayoutUI* tabs = page->tabs();
  ASSERT_NE(nullptr, tabs);
  // One page at this point shows that the multi-chart view waits for its first selection.
  ASSERT_EQ(1, tabs->GetCount());
  MarketMinePanel* board = Board();
  ASSERT_NE(nullptr, board);
  EXPECT_EQ(1u, board->GetTag());
  EXPECT_EQ(0, tabs->GetCurSel());
  EXPECT_TRUE(board->IsVisible());

  // Twice to the multi-chart view: made once; back to the board: nothing made.
  DuiLib::CControlUI* view = nullptr;
  // The second round begins on the multi-chart view, so its first press selects a page that is
  // already open. The count must stay at two through all six presses.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(Press(page, L"op_switch_dgtl"));
    ASSERT_TRUE(Press(page, L"op_switch_zx"));
    ASSERT_TRUE(Press(page, L"op_switch_dgtl"));
    ASSERT_EQ(2, tabs->GetCount());
    // Taken in the first round only, so the second compares against the same pointer and a view
    // made again would show.
    if (!view) view = page->GetPanelByType(MarketOptionalStockPanel::kMultiChartTab);
    EXPECT_EQ(view, tabs->GetItemAt(tabs->GetCurSel()));
  }
  EXPECT_NE(nullptr, dynamic_cast<MarketOptionalDuoGuTongLiePanel*>(view));
  ASSERT_TRUE(Press(page, L"op_switch_zx"));
  EXPECT_EQ(2, tabs->GetCount());
  EXPECT_EQ(board, tabs->GetItemAt(tabs->GetCurSel()));
  EXPECT_FALSE(view->IsVisible());
}

TEST_F(WatchListBoardTest, TheMonitorWebAreaStartsHiddenAndFoldsToItsStrip) {
  SetPlates({{0, {Stock(1, L"600000")}}});
  ASSERT_NE(nullptr, OpenWatchList());
  MarketMinePanel* board = Board();
  ASSERT_NE(nullptr, board);
  auto* web = In(board, L"web_unfold_layout");
  auto* strip = In(board, L"web_fold_layout");
  auto* data = In(board, L"mine_data_layout");
  ASSERT_TRUE(web && strip && data);
  EXPECT_FALSE(web->IsVisible());
  EXPECT_FALSE(strip->IsVisible()) << "a new board shows no strip either";
  EXPECT_EQ("0,0,1,1", Float(data));
  // The monitor page loaded all the same, with the user's id.
  ASSERT_NE(nullptr, board->monitor_web());
  // Checks the path and the parameter's name but not the id behind it.
  EXPECT_NE(std::wstring::npos, board->monitor_web()->page_url().find(L"/mine/monitor?userid="))
      << WideToUtf8(board->monitor_web()->page_url());

  // The steps run in order. The strip appears only after a fold, which is why a new board has
  // none, and the third step repeats the first to show that unfolding from the strip ends in the
  // same state as unfolding from the start.
  const struct {
    const wchar_t* button;
    bool web_shown;
    const char* web_float;
    const char* data_float;
    bool strip_shown;
  } steps[] = {
      {L"unfold_web_btn", true, "0,0,0.25,1", "0.25,0,1,1", false},
      {L"fold_web_btn", false, "0,0,0,1", "0,0,1,1", true},
      {L"unfold_web_btn", true, "0,0,0.25,1", "0.25,0,1,1", false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(WideToUtf8(s.button));
    // The strip's button is inside the strip: shown or not, its click is what the user made.
    DuiLib::TNotifyUI msg;
    msg.sType = DUI_MSGTYPE_CLICK;
    msg.pSender = In(board, s.button);
    ASSERT_NE(nullptr, msg.pSender);
    // Handed to the board directly, so the click arrives even in the steps where the button's own
    // container is hidden.
    board->NotifyPump(msg);
    PumpUntilIdle();
    EXPECT_EQ(s.web_shown, web->IsVisible());
    EXPECT_EQ(s.web_float, Float(web));
    EXPECT_EQ(s.data_float, Float(data));
    EXPECT_EQ(s.strip_shown, strip->IsVisible());
  }
  // The data area gives up the left quarter.
  const RECT& area = data->GetPos();
  const RECT& whole = In(board, L"market_mine_root")->GetPos();
  // With a root 1200 wide the data area starts 300 in; the one pixel allowed covers rounding in
  // the layout.
  EXPECT_NEAR((whole.right - whole.left) / 4, area.left - whole.left, 1);
}

TEST_F(WatchListBoardTest, HidingAndShowingTheBoardMovesTheManagersCurrentPlate) {
  // The second group is chosen below because the manager's plate falls back to 0 when the board
  // hides: with group 0 selected, hiding and showing would look the same.
  SetPlates({{0, {Stock(1, L"600000")}}, {1, {Stock(0, L"000001")}}});
  MarketOptionalStockPanel* page = OpenWatchList();
  ASSERT_NE(nullptr, page);
  MarketMinePanel* board = Board();
  board->SelectGroup(1);
  PumpUntilIdle();
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  EXPECT_EQ(1, center->current_plate());
  // The feed may start some turns of the loop after the selection, so this waits for it; otherwise
  // the check that hiding stops it could pass on a feed that never ran.
  ASSERT_TRUE(RunUntil([&] { return board->model()->feeding(); }));

  ASSERT_TRUE(Press(page, L"op_switch_dgtl"));
  EXPECT_FALSE(board->shown());
  // Hiding resets the manager's plate, but the board keeps its own group, which is how 1 comes
  // back when it is shown again.
  EXPECT_EQ(0, center->current_plate());
  EXPECT_FALSE(board->model()->feeding());

  ASSERT_TRUE(Press(page, L"op_switch_zx"));
  EXPECT_TRUE(board->shown());
  EXPECT_EQ(1, center->current_plate());
  EXPECT_TRUE(board->model()->feeding());
  // The shown board's grid takes the keys.
  EXPECT_EQ(board->grid(), board->GetManager()->GetFocus());
}

TEST_F(WatchListBoardTest, TheWindowsStatesStartAndStopTheModelOfAShownBoardOnly) {
  SetPlates({{0, {Stock(1, L"600000"), Stock(0, L"000001")}}});
  MarketOptionalStockPanel* page = OpenWatchList();
  ASSERT_NE(nullptr, page);
  MarketMinePanel* board = Board();
  ZiXuanGuDataModel* model = board->model();
  // The first state below is a stop, so the model has to be feeding before it.
  ASSERT_TRUE(RunUntil([&] { return model->feeding(); }));
  // Minimised and hidden stop it; restored, shown, moved and resized count as shown.
  const struct {
    int state;
    bool feeding;
  } states[] = {{0, false}, {1, true}, {3, false}, {2, true}, {0, false}, {4, true}, {3, false}, {5, true}};
  // The expected values alternate, so each state must change what the one before it left. A state
  // the board ignored would fail its own row.
  for (const auto& s : states) {
    SCOPED_TRACE(s.state);
    GetMainWndStateSignal()(s.state, window());
    PumpUntilIdle();
    EXPECT_EQ(s.feeding, model->feeding());
    EXPECT_EQ(s.feeding, model->show_flag());
  }
  // Another window's state is not this board's.
  GetMainWndStateSignal()(0, qrvl_testing::AnotherWindow());
  PumpUntilIdle();
  EXPECT_TRUE(model->feeding());
  // A board that is not shown stays stopped whatever the window does.
  ASSERT_TRUE(Press(page, L"op_switch_dgtl"));
  ASSERT_FALSE(model->feeding());
  // State 5 started the feed while the board was shown; here the same state must leave it stopped.
  GetMainWndStateSignal()(5, window());
  PumpUntilIdle();
  EXPECT_FALSE(model->feeding());
}

TEST_F(WatchListBoardTest, TheGridsKeysOpenStocksWithPagingOverTheRowsAndNeverAnIndexByF10OrF1) {
  // Rows: 600000, the Shanghai composite, 000001 (a share), 600519.
  SetPlates({{0, {Stock(1, L"600000"), Stock(1, L"000001"), Stock(0, L"000001"), Stock(1, L"600519")}}});
  ASSERT_NE(nullptr, OpenWatchList());
  RecordingTags& tags = Tags();
  // The paging text is the row's index from 0, then the codes of all the rows in grid order, the
  // index among them. Both 000001 rows look alike there, so the opened text also carries the
  // market: "0:000001" is the share and "1:000001" the composite.
  const struct {
    const wchar_t* key;
    int row;
    const char* opened;  // null: nothing opens
    const char* paging;
  } cases[] = {
      {L"notify_grid_vk_f10", 1, nullptr, nullptr},
      {L"notify_grid_vk_f1", 1, nullptr, nullptr},
      {L"notify_grid_vk_f10", 2, "f10 0:000001", "2 of 600000 000001 000001 600519"},
      {L"notify_grid_vk_f1", 3, "f1 1:600519", "3 of 600000 000001 000001 600519"},
      {L"notify_grid_vk_return", 0, "stock 1:600000", "0 of 600000 000001 000001 600519"},
      {L"notify_grid_vk_return", 1, "index 1:000001", "1 of 600000 000001 000001 600519"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.key) + " row " + std::to_string(c.row));
    // The tags gather over the whole test, so without this a case would also see what earlier ones
    // opened.
    tags.opened.clear();
    tags.paging.clear();
    GridKey(c.key, c.row);
    if (!c.opened) {
      EXPECT_TRUE(tags.opened.empty());
      EXPECT_TRUE(tags.paging.empty());
      continue;
    }
    EXPECT_EQ(std::vector<std::string>{c.opened}, tags.opened);
    EXPECT_EQ(std::vector<std::string>{c.paging}, tags.paging);
  }
}

TEST_F(WatchListBoardTest, TheAddButtonOpensTheKeyboardSearchAndRefreshAsksTheServerForTheGroups) {
  SetPlates({{0, {Stock(1, L"600000")}}});
  ASSERT_NE(nullptr, OpenWatchList());
  MarketMinePanel* board = Board();
  // The window's key-downs, seen before the window's own procedure takes them.
  static std::vector<std::pair<WPARAM, LPARAM>> keys;
  static WNDPROC previous = nullptr;
  keys.clear();
  // Read before the new procedure goes in, since that one forwards to it from its first message
  // on.
  previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window(), GWLP_WNDPROC));
  SetWindowLongPtrW(window(), GWLP_WNDPROC,
                    reinterpret_cast<LONG_PTR>(+[](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
                      // Notes the key and still passes every message on, so the window behaves as
                      // usual meanwhile.
                      if (msg == WM_KEYDOWN) keys.emplace_back(wp, lp);
                      return CallWindowProcW(previous, hwnd, msg, wp, lp);
                    }));
  // The result is kept and checked only after the old procedure is back: an assertion here would
  // leave the test with the window still on the lambda.
  const bool pressed = Press(board, L"bt_add_zxg");
  SetWindowLongPtrW(window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  ASSERT_TRUE(pressed);
  // Exactly one key-down with an lParam of 0; a second one would fail as well.
  EXPECT_EQ((std::vector<std::pair<WPARAM, LPARAM>>{{0xE5, 0}}), keys);

  ZxgMgrCenter::GetInstance()->SetWebClient(&web_client());
  // The count is taken first because opening the page may have asked already; the press must add
  // exactly one request, and the wait allows for its arrival later.
  const size_t before = web_service().RequestsFor("IDR_URL_GET_ZXG_GROUP").size();
  ASSERT_TRUE(Press(board, L"refresh_btn"));
  EXPECT_TRUE(RunUntil([&] { return web_service().RequestsFor("IDR_URL_GET_ZXG_GROUP").size() == before + 1; }));
}

TEST_F(WatchListBoardTest, TheGuestIsOfferedNoGroupToAddAndAnotherAccountIsAgain) {
  SetPlates({{0, {Stock(1, L"600000")}}});
  ASSERT_NE(nullptr, OpenWatchList());
  DuiLib::CControlUI* add = In(Board(), L"addzxggroupbtn");
  ASSERT_NE(nullptr, add);
  UserDataMgr& user = UserDataMgr::GetInstance();
  // The user data is one object for the whole process, so the account is saved here and put back
  // before the results are judged.
  const std::wstring account = user.current_account_id;
  user.current_account_id = UserDataMgr::kGuestId;
  SetPlates({{0, {Stock(1, L"600000")}}});  // the guest's plates load
  PumpUntilIdle();
  const bool guest_sees_it = add->IsVisible();
  user.current_account_id = L"10001";
  SetPlates({{0, {Stock(1, L"600000")}}});  // another account's plates load
  PumpUntilIdle();
  const bool user_sees_it = add->IsVisible();
  user.current_account_id = account;
  EXPECT_FALSE(guest_sees_it);
  EXPECT_TRUE(user_sees_it);
}

TEST_F(WatchListBoardTest, ALongGroupNameKeepsItsTextUntilItsCountChangesAndItsTooltipAlways) {
  // Fills the manager directly because the test needs its own group name: five characters of two
  // GBK bytes each. The argument gives the second group's stocks and so the count in its title.
  const auto load = [](const std::vector<ZxgStockInfo>& second) {
    std::vector<ZxgPlateRecord> records(2);
    records[0].name = L"自选股";
    records[0].position_key = L"0000";
    records[1].plate_id = 1;
    records[1].name = L"一二三四五";  // ten GBK bytes
    records[1].position_key = L"0001";
    records[1].type = 1;
    ZxgMgrCenter::GetInstance()->SetLocalCopy(records, {{0, {Stock(1, L"600000")}}, {1, second}});
  };
  ASSERT_NE(nullptr, OpenWatchList());
  load({Stock(1, L"600000")});
  PumpUntilIdle();
  auto* row = In<DuiLib::CContainerUI>(Board(), L"userzxggrouplayout");
  ASSERT_NE(nullptr, row);
  // Joins each tab's text and tooltip with a bar, so "自选股(1)|" is a tab without a tooltip. Items
  // in the row that aren't group tabs are passed over.
  const auto titles = [row] {
    std::vector<std::wstring> texts;
    for (int i = 0; i < row->GetCount(); ++i) {
      if (auto* tab = dynamic_cast<CContainerzxgExUI*>(row->GetItemAt(i))) {
        texts.push_back(std::wstring(tab->option()->GetText().GetData()) + L"|" +
                        tab->option()->GetToolTip().GetData());
      }
    }
    return texts;
  };
  EXPECT_EQ(titles(), (std::vector<std::wstring>{L"自选股(1)|", L"一二三四五(1)|一二三四五"}));
  // A stock joins the group (the manager's own stock change, not a reload of the groups).
  GetZxgPlate(1)->SetStocks({Stock(1, L"600000"), Stock(0, L"000001")});
  GetZxgStockChangedSignal().emit(0, 0, 1);
  PumpUntilIdle();
  // With the count now 2 the title keeps four of the five characters, while the tooltip still has
  // the full name. The first group, whose count didn't change, keeps its title.
  EXPECT_EQ(titles(), (std::vector<std::wstring>{L"自选股(1)|", L"一二三四(2)|一二三四五"}));
  SaveWindowPng(window(), "watchlist_group_tabs");
}

TEST_F(WatchListBoardTest, AtTenGroupsTheAddGroupButtonSaysTheLimitIsReachedAndBelowItOpensTheNameDialog) {
  // Nine is the last number that still allows another group and ten the first that doesn't. The
  // page is opened in the first round only and used again in the second.
  for (int plates : {9, 10}) {
    SetPlates({{0, {Stock(1, L"600000")}}}, plates);
    if (!Board()) {
      ASSERT_NE(nullptr, OpenWatchList());
    }
    // Stays as it is if the expected window never comes, so the comparison below fails with a
    // readable text.
    std::wstring seen = L"(nothing)";
    ModalScript script;
    const wchar_t* window_class = plates == 10 ? kMsgBoxClass : kNameDialogClass;
    const wchar_t* title = plates == 10 ? nullptr : kNameDialogTitle;
    // The step answers false while it has no window and true once it has read the window and asked
    // it to close. The message is posted, not sent, so the step returns before the close is
    // handled.
    script.Run({{window_class, title, [&](HWND w) {
                   if (!w) return false;
                   seen = plates == 10 ? ModalScript::TextOf(w, L"body") : L"dialog";
                   PostMessageW(w, WM_CLOSE, 2, 0);
                   return true;
                 }}});
    // A modal window holds up the call that opened it until it closes, so the script has to be
    // running before the press.
    ASSERT_TRUE(InUiLoop([&] { Press(Board(), L"addzxggroupbtn"); }));
    EXPECT_EQ(seen, plates == 10 ? L"自选股分组数量已达上限" : L"dialog") << plates;
  }
}

TEST_F(WatchListBoardTest, AnEmptyGroupShowsTheHintPageUntilAStockIsAdded) {
  SetPlates({{0, {}}});
  ASSERT_NE(nullptr, OpenWatchList());
  auto* status = In<DuiLib::CTabLayoutUI>(Board(), L"zxg_status_tab");
  ASSERT_NE(nullptr, status);
  // Page 1 is the hint and page 0 the one shown when the group has rows.
  EXPECT_EQ(1, status->GetCurSel());
  SetPlates({{0, {Stock(1, L"600000")}}});
  PumpUntilIdle();
  EXPECT_EQ(0, status->GetCurSel());
  // Emptied again, to show that the hint also returns after rows have been there and isn't just
  // the starting page.
  SetPlates({{0, {}}});
  PumpUntilIdle();
  EXPECT_EQ(1, status->GetCurSel());
}

TEST_F(WatchListBoardTest, OpenWebFromTheMonitorPageReachesTheWindowsListenerOnlyInTheMainWindow) {
  SetPlates({{0, {Stock(1, L"600000")}}});
  MarketOptionalStockPanel* page = OpenWatchList();
  ASSERT_NE(nullptr, page);
  MarketMinePanel* board = Board();
  // The window's page factory gave the page its listener, and the page gave it to its board.
  ASSERT_NE(nullptr, board->js_listener());
  RecordingListener outer;
  // Set on the page, not on the board: the check after it shows that the page hands a later
  // listener on to a board that already exists.
  page->SetJsListener(&outer);
  ASSERT_EQ(&outer, board->js_listener());
  Deliver(board->monitor_web(), cefrel::JSONCMD_TYPE_OPEN_WEB, R"({"url":"https://example.com/a","title":"t"})");
  EXPECT_EQ(std::vector<std::string>{"open.web"}, outer.calls);

  // A board as a secondary window makes it, by its class: no listener, so the call opens nothing.
  RecordingTags& tags = Tags();
  // The creator is registered, fetched and taken out again before anything is checked, so a
  // failure can't leave the class registered for other tests. The fetched copy still works
  // afterwards.
  page_kit::RegisterClassCreator("MarketMinePanel", page_kit::KitPageCreator<MarketMinePanel>());
  MarketPageCreator creator = page_kit::RegisteredClassCreator("MarketMinePanel");
  page_kit::UnregisterClassCreator("MarketMinePanel");
  ASSERT_TRUE(creator);
  std::unique_ptr<IMarketPage> made = creator(PageCreateContext{2, board->GetManager(), L"", "MarketMinePanel"});
  auto* second = dynamic_cast<MarketMinePanel*>(made.get());
  ASSERT_NE(nullptr, second);
  ASSERT_TRUE(made->CreatePage(page->tabs(), nullptr));
  // The board must stay alive after this pointer goes, so ownership ends here; the cast pointer
  // from above remains the way to reach it.
  made.release();
  EXPECT_EQ(nullptr, second->js_listener());
  Deliver(second->monitor_web(), cefrel::JSONCMD_TYPE_OPEN_WEB, R"({"url":"https://example.com/a","title":"t"})");
  PumpUntilIdle();
  // The one call is the first board's from above. A second would mean that the new board had found
  // the listener by another way.
  EXPECT_EQ(1u, outer.calls.size());
  EXPECT_TRUE(tags.opened.empty());
  EXPECT_TRUE(tags.popup.shown.empty());
}

TEST_F(WatchListBoardTest, TheCannedWatchListShowsItsGroupItsRowsWithThePushedPricesAndTheFirstStocksChart) {
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  center->Clear();
  center->SetWebClient(&web_client());
  ASSERT_NE(nullptr, OpenWatchList());
  // Loaded only now that the page is open, so the rows reach a board that is already showing.
  center->Load();
  // Reads the texts that were drawn inside the control, not the data behind it, so a value that
  // was stored but never painted doesn't count.
  auto texts_in = [&](const char* control) { return Drawn().In(control).Of("text").Texts(); };
  auto grid_shows = [&](const std::wstring& text) {
    const std::vector<std::wstring> texts = texts_in("zxg_grid");
    // A cell's text must match in full; a price that is only part of a longer text isn't found.
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  };
  // Waits for the drawn names as well, since the manager can be settled before the grid has
  // painted its rows.
  ASSERT_TRUE(RunUntil([&] { return center->Settled() && grid_shows(L"浦发银行") && grid_shows(L"平安银行"); }));
  // The group with the count of its two stocks.
  EXPECT_EQ(std::vector<std::wstring>{L"自选股(2)"}, texts_in("userzxggrouplayout"));
  // The stored price is read again on every try because it keeps moving; a value read once could
  // be out of date before the grid drew it.
  ASSERT_TRUE(RunUntil([&] { return grid_shows(StoredPrice(1, "600000")) && grid_shows(StoredPrice(0, "000001")); }))
      << "no live prices";
  const std::wstring before = StoredPrice(1, "600000");
  // First the store must move, then the grid must follow. The two waits keep a still market apart
  // from a cell that isn't redrawn.
  ASSERT_TRUE(TickUntil([&] { return StoredPrice(1, "600000") != before; })) << "the market did not move";
  ASSERT_TRUE(RunUntil([&] { return grid_shows(StoredPrice(1, "600000")); })) << "the cell kept its price";
  // The first row is current: its K-line and intraday charts.
  auto* kchart = In<CKLineChartPanelUI>(Board(), L"kchart");
  auto* fchart = In<CKLineChartPanelUI>(Board(), L"fchart");
  ASSERT_TRUE(kchart && fchart);
  EXPECT_EQ(1, kchart->Market());
  EXPECT_EQ("600000", kchart->NarrowCode());
  // The period tells the two charts apart, since both hold the same stock: 0 for the K-line chart
  // and 100 for the intraday one.
  EXPECT_EQ(0, kchart->Bars().Period());
  EXPECT_EQ("600000", fchart->NarrowCode());
  EXPECT_EQ(100, fchart->Bars().Period());
  SavePagePng("watchlist_board");
}

}  // namespace
}  // namespace watchlist_test
