// The followed stocks page inside the executives' container on the page fixture against the
// local web and quote servers: the followed map's stocks in the grid with the picked day and
// the selected stock's holding changes; nothing followed; the spans before and after a row; the
// list read anew when shown again; unfollowing from the menu; the menu's items and the
// watch-list refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "charts/kline/kline_chart_panel.h"
#include "charts/kline/kline_controls.h"
#include "data_center/security_id.h"
#include "panels/market/tools/exec/exec_add_pool.h"
#include "panels/market/tools/exec/exec_like_page.h"
#include "panels/market/tools/exec/like_map.h"
#include "panels/market/tools/exec/tests/exec_page_test_support.h"
#include "panels/market/tools/exec/tests/exec_sub_page_fixture.h"
#include "platform/respack/string_bundle.h"
#include "testing/web_server/market_replies.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/controls/msg_box.h"
#include "ui/controls/tests/msg_box_recorder.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid/controls/menu_hq.h"
#include "ui/grid/controls/tests/grid_fakes.h"
#include "ui/grid/controls/zxg_refusal.h"
#include "ui/grid/grid_data_model.h"
#include "ui/grid_models/tool_pages/exec_models.h"
#include "ui/trade_days/trade_day_mgr.h"

namespace exec_pages {
namespace {

// Opens the followed stocks page on a follow map that each test fills itself, then checks the
// grid, the requests, the message boxes and the menu. SetUp scripts the day list and the holding
// changes and leaves the map empty, so a test calls Follow before OpenLoaded to have rows at once,
// or later to see the map read again. A selected row drives both the changes request and the
// chart, while menu commands reach the page as notifications. The follow map, the calendar and the
// grid's watch list are shared state that TearDown resets or puts back.
constexpr char kChangesKey[] = "IDR_URL_GET_EXEC_LIST";
// The only listed day, hence the day expected in the picker, as the page's deadline and in the
// changes requests.
constexpr int32_t kDay = 20261216;

// One stock in the forms the tests need: narrow code for requests, wide name for the drawn texts,
// and content, which is both its key in the follow map and the value sent when it is unfollowed.
struct Followed {
  int16_t market;
  std::string code;
  std::wstring name;
  std::string content;
};

class ExecLikePageTest : public exec_test::ExecSubPageFixture<MarketHuShenToolExecLikePanel> {
 protected:
  void SetUp() override {
    ExecSubPageFixture::SetUp();
    RegisterKLineChartControls();
    GetLikeMap().ResetForTesting();
    TradeDayMgr::GetInstance()->Clear();
    // Kept because one test installs a watch list of its own and the grid must get this one back.
    previous_watch_list_ = GetGridWatchList();
    // Two of the seeded market's listed stocks.
    for (const auto& security : Model()->securities()) {
      if (followed_.size() == 2) break;
      // A stock without a name would be of no use here, since a test looks for the names among the
      // drawn texts.
      if (security.suspended || security.name.empty() || security.code < 600000) continue;
      const std::string code = security.CodeText();
      const int16_t market = static_cast<int16_t>(security.market);
      followed_.push_back({market, code, Utf8ToWide(security.name), LikeContentKey(market, code)});
    }
    // The tests index both entries without checking again.
    ASSERT_EQ(2u, followed_.size());
    ASSERT_TRUE(web_service().Script("IDR_URL_GET_EXEC_DATE_LIST",
                                     exec_test::JsonReply(R"({"status":"1","data":[)" + std::to_string(kDay) + "]}")));
    const auto changes = qrvl_testing::web::MarketReplyBody(kChangesKey, "", *Model());
    ASSERT_TRUE(changes);
    // One fixed body answers whichever stock is asked for, so the tests tell requests apart by
    // their target and not by the rows that come back.
    ASSERT_TRUE(web_service().Script(kChangesKey, exec_test::JsonReply(*changes)));
    // The window's login at its opening empties the map: the window opens on another page first.
    ASSERT_NE(nullptr, OpenPage(47));
    GetLikeMap().Clear();
  }
  void TearDown() override {
    // The menu test's watch list lives on that test's stack and is gone by now, so the grid must
    // stop pointing at it.
    SetGridWatchList(previous_watch_list_);
    GetLikeMap().ResetForTesting();
    TradeDayMgr::GetInstance()->Clear();
    ExecSubPageFixture::TearDown();
  }
  // Writes straight to the map without any web request, as if the follow had been made elsewhere.
  // A page already open does not have to notice it until it is shown again.
  void Follow(const Followed& stock) {
    data_web_signal::LikeItem item;
    item.moduleCode = "300";
    item.followContent = stock.content;
    GetLikeMap().Put(item);
  }
  // Opens the page and runs until the day list has come and the page left its loading item.
  MarketHuShenToolExecLikePanel* OpenLoaded(int tab_item) {
    MarketHuShenToolExecLikePanel* page = OpenSubPage();
    if (!page) return nullptr;
    auto* tab = Role<DuiLib::CTabLayoutUI>("tab");
    // Waits for exactly the item the caller expects, content or nothing followed. A page that
    // settles on another one runs out the wait and reports the tab it stopped at.
    if (!RunUntil([&] { return tab->GetCurSel() == tab_item; })) {
      ADD_FAILURE() << "tab " << tab->GetCurSel();
      return nullptr;
    }
    PumpUntilIdle();
    return page;
  }
  // Gives all the requests recorded so far as a separate list, so a test can take the count before
  // an action and look only at what came after it.
  std::vector<qrvl_testing::RecordedRequest> ChangeAsks() { return web_service().RequestsFor(kChangesKey); }
  static void ExpectAsked(const qrvl_testing::RecordedRequest& request, const std::vector<std::string>& parts) {
    for (const std::string& part : parts) {
      EXPECT_NE(std::string::npos, request.target.find(part)) << request.target << " lacks " << part;
    }
  }
  void Select(const wchar_t* option) {
    // Searches below this page only, because the container holds other sub pages whose controls
    // could share the name.
    auto* control = dynamic_cast<DuiLib::COptionUI*>(Page()->GetManager()->FindSubControlByName(Page(), option));
    ASSERT_NE(nullptr, control);
    control->Selected(true);
    PumpUntilIdle();
  }
  // The stock of grid row |row|, as "code".
  std::string RowCode(int row) {
    const std::shared_ptr<void> data = Page()->like_model()->GetRowUserData(row);
    // A row without data gives an empty code, which fails a comparison instead of crashing the
    // test.
    return data ? WideToAnsi(static_cast<const HQRowIndex*>(data.get())->code) : std::string();
  }
  // Stands in for a click in the menu without opening one. The command is a local passed by
  // address, which works because the notification is delivered directly and is over before this
  // returns.
  void Menu(const Followed& stock, const wchar_t* item) {
    GridMenuCommand command;
    command.market = stock.market;
    command.code = stock.code;
    command.command = item;
    Page()->GetManager()->SendNotify(Page(), L"gridlist_menu", 0, reinterpret_cast<LPARAM>(&command), false);
  }

  std::vector<Followed> followed_;
  IGridWatchList* previous_watch_list_ = nullptr;
};

TEST_F(ExecLikePageTest, AUserSeesTheFollowedStocksWithTheSelectedStocksHoldingChanges) {
  const exec_test::RealFonts real_fonts;  // for the picture
  for (const Followed& stock : followed_) Follow(stock);
  MarketHuShenToolExecLikePanel* page = OpenLoaded(MarketHuShenToolExecLikePanel::kTabContent);
  ASSERT_NE(nullptr, page);
  ASSERT_EQ(2, page->like_model()->GetRowCount());
  // The one listed day is the picker's, and the deadline of what is asked.
  auto* picker = Role<DuiLib::CDateTimeExUI>("picker");
  ASSERT_NE(nullptr, picker);
  EXPECT_TRUE(picker->IsEnabled());
  EXPECT_EQ(kDay, picker->GetSelectDate());
  EXPECT_EQ(kDay, page->deadline());
  // The page also hands its days to the shared calendar, so the list there must be exactly this
  // one day.
  EXPECT_EQ(std::vector<int>{kDay}, TradeDayMgr::GetInstance()->m_dayList);
  // Two rows in the model do not yet mean their names are painted, so the drawing is repeated
  // until both names are among its texts.
  ASSERT_TRUE(TickUntil([&] {
    const std::vector<std::wstring> texts = TextsOf("grid");
    return std::all_of(followed_.begin(), followed_.end(), [&](const Followed& stock) {
      return std::find(texts.begin(), texts.end(), stock.name) != texts.end();
    });
  }, 5)) << "the followed stocks' names are not drawn";

  auto* grid = Role<CGridCtrlUI>("grid");
  ASSERT_NE(nullptr, grid);
  // Shown, the page selected its current row; then the user selects the other one.
  ASSERT_TRUE(RunUntil([&] { return !ChangeAsks().empty() && page->changes_model()->GetRowCount() > 0; }));
  const size_t asked = ChangeAsks().size();
  // The old model already has rows, so a row count alone would pass too early. Waiting for a
  // different model object proves that the list belongs to a later request.
  const GridModelExecPositionChg* shown = page->changes_model();
  grid->SeleteRowFocus(1);
  // Read from the row itself, since the grid's order need not be the order in which the stocks
  // were followed.
  const std::string code = RowCode(1);
  ASSERT_TRUE(RunUntil([&] { return page->changes_model() != shown && page->changes_model()->GetRowCount() > 0; }));
  // The grid re-sorts on live quotes and may pick its first row again, which asks again: the
  // selected row's ask is among those sent since, not necessarily the only one.
  const auto sent = ChangeAsks();
  std::string targets;
  // Points into the list copied above, which has to stay unchanged while this is used.
  const qrvl_testing::RecordedRequest* selected = nullptr;
  for (size_t i = 0; i < sent.size(); ++i) {
    targets += sent[i].target + "\n";
    // Requests made before the selection are skipped by their index; of several later ones for
    // this code the last is kept.
    if (i >= asked && sent[i].target.find("code=" + code) != std::string::npos) selected = &sent[i];
  }
  ASSERT_NE(nullptr, selected) << "no ask for " << code << " after the first " << asked << " of:\n" << targets;
  // No span option was touched in this test, so daytype=7 is what the page asks with on its own.
  ExpectAsked(*selected, {"code=" + code, "deadline=" + std::to_string(kDay), "daytype=7", "pageno=1", "pagesize=100"});
  EXPECT_EQ(std::string::npos, selected->target.find("stattype=2")) << selected->target;
  ASSERT_NE(nullptr, page->kchart());
  int16_t market = -1;
  std::wstring chart_code;
  page->kchart()->GetStock(&market, &chart_code);
  EXPECT_EQ(AnsiToWide(code.c_str()), chart_code);
  PumpUntilIdle();
  SavePagePng("exec_like_page");
}

TEST_F(ExecLikePageTest, NothingFollowedAsksNothingASpanWaitsForARowAndAShowReadsTheMapAnew) {
  MarketHuShenToolExecLikePanel* page = OpenLoaded(MarketHuShenToolExecLikePanel::kTabNothingFollowed);
  ASSERT_NE(nullptr, page);
  EXPECT_EQ(0, page->like_model()->GetRowCount());
  Select(L"op_90_days");
  // The span is taken over even though there is no row to ask for; the last check of this test
  // relies on it being kept.
  EXPECT_EQ(4, page->day_type());
  // Covers everything since the page opened, so neither the empty list nor the span change may
  // have asked.
  EXPECT_TRUE(ChangeAsks().empty());

  // A follow made elsewhere shows when the page is shown again.
  Follow(followed_[0]);
  Container()->SelectSubPage(0);
  PumpUntilIdle();
  // The page must really have been hidden, or selecting it again would not count as showing it.
  EXPECT_FALSE(page->IsVisible());
  Container()->SelectSubPage(MarketHuShenToolExecLikePanel::kSubPageType);
  PumpUntilIdle();
  ASSERT_EQ(MarketHuShenToolExecLikePanel::kTabContent, Role<DuiLib::CTabLayoutUI>("tab")->GetCurSel());
  ASSERT_EQ(1, page->like_model()->GetRowCount());
  EXPECT_EQ(followed_[0].code, RowCode(0));

  // The row asks with the span chosen before.
  Role<CGridCtrlUI>("grid")->SeleteRowFocus(0);
  ASSERT_TRUE(RunUntil([&] { return !ChangeAsks().empty(); }));
  // daytype=4 is the span picked while the list was empty, so it has outlasted both the reload and
  // the hiding of the page.
  ExpectAsked(ChangeAsks().back(), {"code=" + followed_[0].code, "daytype=4", "deadline=" + std::to_string(kDay)});
}

TEST_F(ExecLikePageTest, UnfollowingEmptiesTheListBeforeItsBoxAndAFailureKeepsTheMap) {
  Follow(followed_[0]);
  MarketHuShenToolExecLikePanel* page = OpenLoaded(MarketHuShenToolExecLikePanel::kTabContent);
  ASSERT_NE(nullptr, page);
  auto* tab = Role<DuiLib::CTabLayoutUI>("tab");
  // What the user would see at the moment a box comes up, including the tab behind it.
  struct Box {
    std::wstring body;
    int icon;
    int tab_item;
  };
  std::vector<Box> boxes;
  // Runs in place of the real box, so nothing blocks and the tab is read exactly when the box
  // would show. The earlier presenter is kept to be put back at the end.
  MsgBoxPresenter previous = SetMsgBoxPresenter([&](const MsgBoxShown& box) {
    boxes.push_back({box.body, box.icon_kind, tab->GetCurSel()});
    return 1;
  });
  // The whole body is compared, so the order of the three fields counts too.
  const std::string body = "userId=" + std::to_string(UserDataMgr::GetInstance().user_id) + "&content=" +
                           followed_[0].content + "&moduleCode=300";
  struct Case {
    std::string reply;
    Box box;
    bool followed_after;
  };
  // The failure has to come first: it leaves the stock followed, which gives the success case
  // something to remove.
  const Case cases[] = {
      {R"({"status":"0","message":"no","data":{}})", {L"取消关注失败，请重试", kBoxIconError, 0}, true},
      {R"({"status":"1","data":{"followContent":")" + followed_[0].content + R"("}})",
       {L"取消关注成功", kBoxIconOk, MarketHuShenToolExecLikePanel::kTabNothingFollowed}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    boxes.clear();
    // Replaces the reply of the case before, as both cases use the same key.
    ASSERT_TRUE(web_service().Script("IDR_URL_DEL_LIKE", exec_test::JsonReply(c.reply)));
    Menu(followed_[0], L"menu_delete_like");
    ASSERT_TRUE(RunUntil([&] { return !boxes.empty(); }));
    EXPECT_EQ(body, web_service().RequestsFor("IDR_URL_DEL_LIKE").back().body);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(c.box.body, boxes[0].body);
    EXPECT_EQ(c.box.icon, boxes[0].icon);
    // The tab was noted inside the box, so in the success case this proves that the page had
    // already switched to nothing followed before the message appeared.
    EXPECT_EQ(c.box.tab_item, boxes[0].tab_item);
    EXPECT_EQ(c.followed_after, GetLikeMap().Contains(followed_[0].content));
  }
  // The presenter refers to locals of this test, so it must not stay installed after them.
  SetMsgBoxPresenter(std::move(previous));
}

TEST_F(ExecLikePageTest, TheMenuNeverOffersFollowingAndWatchListRefusalsShowTheirMessages) {
  grid_ui_test::FakeWatchList watch_list;
  SetGridWatchList(&watch_list);
  Follow(followed_[0]);
  MarketHuShenToolExecLikePanel* page = OpenLoaded(MarketHuShenToolExecLikePanel::kTabContent);
  ASSERT_NE(nullptr, page);
  auto* grid = Role<CGridCtrlUI>("grid");
  ASSERT_NE(nullptr, grid);
  for (bool watched : {false, true}) {
    SCOPED_TRACE(watched ? "watched" : "not watched");
    watch_list.held.clear();
    // The watch list holds wide codes, so the key is converted to match the entry the menu looks
    // for.
    if (watched) watch_list.held.insert({followed_[0].market, AnsiToWide(followed_[0].code.c_str())});
    POINT at{40, 60};
    // Delivered directly, so the point on the stack is still there when it is read and the menu
    // window can be looked up right after.
    page->GetManager()->SendNotify(grid, L"notify_grid_right_click", 0, reinterpret_cast<LPARAM>(&at), false);
    HWND menu = FindWindowW(L"QrvlMenuWnd", nullptr);
    ASSERT_NE(nullptr, menu);
    DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(menu);
    ASSERT_NE(nullptr, pm);
    EXPECT_EQ(nullptr, pm->FindControl(L"menu_add_like"));
    EXPECT_EQ(nullptr, pm->FindControl(L"menu_add_zx_and_like"));
    EXPECT_NE(nullptr, pm->FindControl(L"menu_delete_like"));
    // The stock's state decides the item: removal when it is already on the watch list, adding
    // when it is not.
    EXPECT_NE(nullptr, pm->FindControl(watched ? L"menu_delete_zx" : L"menu_add_zx"));
    // The next round finds its menu by window class alone, so this one must be gone by then.
    DuiLib::ContextMenuObserver::Get().CloseAll();
    PumpUntilIdle();
  }

  ui_controls_test::MsgBoxRecorder boxes;
  // The argument part of the calls as the fake writes them down; the expected entry below puts the
  // method's name in front of it.
  const std::string zx = "(" + std::to_string(followed_[0].market) + "," + followed_[0].code + ",0)";
  struct Case {
    const wchar_t* item;
    int result;
    std::vector<std::wstring> shown;
  };
  // Results 4 and 6 on adding and 5 and 7 on deleting bring up their refusal text, while 0 and 3
  // stay silent. The last case shows that a follow command reaches neither the watch list nor the
  // web service.
  const Case cases[] = {
      {L"menu_add_zx", 0, {}},
      {L"menu_add_zx", 4, {ZxgRefusalText(4)}},
      {L"menu_add_zx", 6, {ZxgRefusalText(6)}},
      {L"menu_delete_zx", 5, {ZxgRefusalText(5)}},
      {L"menu_delete_zx", 7, {ZxgRefusalText(7)}},
      {L"menu_delete_zx", 3, {}},
      // Following is not this page's: nothing is asked.
      {L"menu_add_like", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToAnsi(c.item) + " " + std::to_string(c.result));
    watch_list.calls.clear();
    // Both results get the same value because each case reaches at most one of the two calls.
    watch_list.add_result = watch_list.delete_result = c.result;
    boxes.boxes.clear();
    const size_t likes = web_service().RequestsFor("IDR_URL_ADD_LIKE").size();
    Menu(followed_[0], c.item);
    // The refusal is posted: it shows once the menu's click is over.
    EXPECT_TRUE(boxes.boxes.empty());
    PumpUntilIdle();
    std::vector<std::wstring> shown;
    for (const MsgBoxShown& box : boxes.boxes) {
      shown.push_back(box.body);
      EXPECT_EQ(kBoxIconWarning, box.icon_kind);
    }
    EXPECT_EQ(c.shown, shown);
    const bool adds = std::wstring(c.item) == L"menu_add_zx";
    // Tells the watch list commands from the follow one. For menu_delete_zx this is true and adds
    // is false, so exactly one DelFromZxg entry is expected; for menu_add_like the list of changes
    // must be empty.
    const bool watch = std::wstring(c.item).find(L"_zx") != std::wstring::npos;
    EXPECT_EQ(watch ? std::vector<std::string>{(adds ? "AddToZxg" : "DelFromZxg") + zx} : std::vector<std::string>{},
              watch_list.Changes());
    EXPECT_EQ(likes, web_service().RequestsFor("IDR_URL_ADD_LIKE").size());
  }
}

}  // namespace
}  // namespace exec_pages
