// The famous seats of the top-trader list inside page 50 on the page fixture, against the whole
// seeded market: the hot-money groups with their filter, the selected group's description and
// seats with their follows, the stocks it traded with their sort and watch-list menu.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "panels/market/common/sort_header_item.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/longhubang/longhubang_panel.h"
#include "panels/market/longhubang/tests/sub_page_test.h"
#include "panels/market/longhubang/yztp_panel.h"
#include "platform/testing/modal_action.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "testing/web_server/lhb_replies.h"
#include "ui/controls/list_controls_ui.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid/controls/menu_hq.h"
#include "ui/grid_models/grid_model_yztp.h"

namespace longhubang {
namespace {

namespace web = qrvl_testing::web;

// The watch-list: the codes it holds, and a refusal code for every batch change when set.
class RecordingWatchList : public IGridWatchList {
 public:
  // The lookup goes by code alone; the market is ignored.
  bool IsInZxg(short, const std::wstring& code, int) override { return watched.count(code) > 0; }
  // Changes of a single stock succeed without being counted, so the totals below come from the
  // batch calls alone.
  int AddToZxg(short, const std::wstring&, int) override { return 0; }
  int DelFromZxg(short, const std::wstring&, int) override { return 0; }
  int AddToZxgBatchEx(const std::vector<ZxgStockItem>& items, int) override {
    // The items are counted before the refusal is returned, so the totals stand for what was asked
    // and not for what was accepted.
    adds += items.size();
    return refusal;
  }
  int DelFromZxgBatchEx(const std::vector<ZxgStockItem>& items) override {
    deletes += items.size();
    return refusal;
  }
  // One list with id 0 is offered.
  std::vector<ZxgPlateInfo> GetPlateList() override { return {{0, L"我的自选", 0}}; }
  std::set<std::wstring> watched;
  int refusal = 0;
  size_t adds = 0, deletes = 0;
};

// The page loads three lists, the groups and then the chosen group's seats and stocks, each behind
// a tab of its own. The helpers here wait on those tabs and read the shown rows back from the
// grid's model or from the list controls.
class YztpPanelTest : public longhubang_test::SubPageTest<MarketLongHuBangYztpPanel> {
 protected:
  void SetUp() override {
    SubPageTest::SetUp();
    RegisterSortHeaderItem();
    // The watch-list is installed before a test opens the page, so the first rows drawn can
    // already ask it.
    SetGridWatchList(&watch_list_);
  }
  void TearDown() override {
    // The watch-list is a member of the fixture and is installed by address, so it is taken out
    // here, before the fixture's members are destroyed.
    SetGridWatchList(nullptr);
    SubPageTest::TearDown();
  }
  // The page once the first group's seats and stocks are in.
  MarketLongHuBangYztpPanel* Open() {
    MarketLongHuBangYztpPanel* page = Create();
    // An empty or failed list counts as settled too, so the stocks must also be there before the
    // page is handed out. A timeout gives null.
    if (!page || !TickUntil([&] { return Settled(page) && !page->stocks().empty(); }, 20)) return nullptr;
    return page;
  }
  // Settled means that none of the three tabs shows its loading page. Content, an empty list and a
  // failure all qualify, which lets the failure tests wait on it as well.
  static bool Settled(MarketLongHuBangYztpPanel* page) {
    return TabOf(page, "cap_tab") != MarketLongHuBangYztpPanel::kLoadingPage &&
           TabOf(page, "seat_tab") != MarketLongHuBangYztpPanel::kLoadingPage &&
           TabOf(page, "stock_tab") != MarketLongHuBangYztpPanel::kLoadingPage;
  }
  // The group is part of the condition because the previous group may still stand there settled
  // when the wait begins.
  bool SettleOn(MarketLongHuBangYztpPanel* page, int32_t group) {
    return TickUntil([&] { return Settled(page) && page->current().refCapId == group; }, 20);
  }
  static GridModelYZTP* Groups(MarketLongHuBangYztpPanel* page) {
    return dynamic_cast<GridModelYZTP*>(Of<CGridCtrlUI>(page, "grid")->GetDataModel());
  }
  // The names are read from the model's rows, so a filter on the groups shows in the result, in
  // the order of the grid. Without a model the list is empty.
  static std::vector<std::wstring> ShownGroups(MarketLongHuBangYztpPanel* page) {
    std::vector<std::wstring> out;
    GridModelYZTP* model = Groups(page);
    for (int r = 0; model && r < model->GetRowCount(); ++r)
      out.push_back(std::static_pointer_cast<data_web_signal::Cap>(model->GetRowUserData(r))->refCapName);
    return out;
  }
  static bool ShownFlag(MarketLongHuBangYztpPanel* page, int32_t id) {
    GridModelYZTP* model = Groups(page);
    for (int r = 0; model && r < model->GetRowCount(); ++r) {
      const auto cap = std::static_pointer_cast<data_web_signal::Cap>(model->GetRowUserData(r));
      if (cap->refCapId == id) return cap->followFlag;
    }
    // A missing group is reported as a failure, so the false returned below cannot pass for a
    // group that is shown but not followed.
    ADD_FAILURE() << "group " << id << " not shown";
    return false;
  }
  // The search starts at the row because the rows of a list repeat the same control names; a
  // search of the whole page could find another row's control.
  static DuiLib::CControlUI* Child(DuiLib::CControlUI* row, const wchar_t* name) {
    return row->GetManager()->FindSubControlByName(row, name);
  }
  static DWORD TextColour(DuiLib::CControlUI* c) {
    auto* label = dynamic_cast<DuiLib::CLabelUI*>(c);
    // A control that is no label gives 0, which equals none of the colours the tests expect.
    return label ? label->GetTextColor() : 0;
  }
  // The last argument asks for direct delivery, so the page has handled the notification when this
  // returns. Tests can therefore check the immediate effect before any reply arrives.
  void Send(DuiLib::CControlUI* c, const wchar_t* type) { c->GetManager()->SendNotify(c, type, 0, 0, false); }
  void Select(MarketLongHuBangYztpPanel* page, int row) { Of<CGridCtrlUI>(page, "grid")->SeleteRowFocus(row); }
  void ScriptFailure(const std::string& key) {
    qrvl_testing::HttpReply reply;
    reply.headers = {{"Content-Type", "application/json"}};
    // The reply is well formed and the failure lies in its status of 0, so the page has to read
    // the body to notice it.
    reply.body = "{\"status\":0,\"message\":\"busy\"}";
    ASSERT_TRUE(web_service().Script(key, reply));
  }
  // Runs the loop until idle and reads the body of the message box that opens meanwhile, and
  // closes it; empty when none opens.
  std::wstring BoxWhilePumping() {
    std::wstring body;
    int looks = 0;
    // The lambda is held in a std::function because it has to post itself again, which needs a
    // name it can capture.
    std::function<void()> look = [&] {
      HWND box = FindWindowW(L"MsgBoxWndClass", nullptr);
      if (!box) {
        // The window is looked for at most 2000 times. If no box opens by then, the body stays
        // empty and the caller's comparison fails instead of the test hanging.
        if (++looks < 2000) action_.Post(look);
        return;
      }
      DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(box);
      DuiLib::CControlUI* text = pm ? pm->FindControl(L"body") : nullptr;
      if (text) body = text->GetText().GetData();
      // The close is posted and not sent, so the box handles it after this look has returned.
      PostMessageW(box, WM_CLOSE, 0, 0);
    };
    // The first look is queued before the loop runs, because the box opens during the pumping.
    action_.Post(look);
    PumpUntilIdle();
    return body;
  }

  RecordingWatchList watch_list_;
  platform::testing::ModalAction action_;
};

TEST_F(YztpPanelTest, TheFirstGroupsSeatsAndStocksShowAsTheUserReadsThem) {
  const std::vector<web::SimHotMoneyGroup> groups = web::HotMoneyGroups();
  const auto published = web::HotMoneyStocks(*Model(), groups[0].id, 1);
  ASSERT_GT(published.size(), 3u);
  // The second stock is put on the watch-list before the page opens, so its colour must be right
  // from the first drawing. The first stock stays off the list for comparison.
  watch_list_.watched.insert(Utf8ToWide(published[1].security->CodeText()));
  MarketLongHuBangYztpPanel* page = Open();
  ASSERT_NE(nullptr, page);
  std::vector<std::wstring> names;
  for (const auto& g : groups) names.push_back(Utf8ToWide(g.name));
  EXPECT_EQ(names, ShownGroups(page));
  // Nothing was clicked, so the first group must have been selected by the page itself.
  EXPECT_EQ(groups[0].id, page->current().refCapId);
  EXPECT_EQ(Utf8ToWide(groups[0].name), std::wstring(Of(page, "name")->GetText().GetData()));
  // Three lines of description become two ending in dots.
  EXPECT_EQ(L"赵老哥，一线游资。\n擅长龙头接力，出手果断...", std::wstring(Of(page, "description")->GetText().GetData()));

  // The seats: types and strengths in their colours; the seat without figures shows placeholders.
  auto* seats = Of<DuiLib::CListUI>(page, "seats");
  ASSERT_EQ(static_cast<int>(groups[0].seats.size()), seats->GetCount());
  for (DuiLib::CListUI* list : {seats, Of<DuiLib::CListUI>(page, "stocks")}) {
    ASSERT_NE(nullptr, list->GetList()->GetVerticalScrollBar());
    EXPECT_STREQ(L"util/bk_scroll.png", list->GetList()->GetVerticalScrollBar()->GetBkImage());
  }
  EXPECT_EQ(L"营业部(" + std::to_wstring(groups[0].seats.size()) + L")", std::wstring(Of(page, "seat_title")->GetText().GetData()));
  // Colours are written as ARGB, with FF in the top byte for opaque.
  const struct {
    const char* type;
    DWORD colour;
  } kTypes[] = {{"龙头席位", 0xFFF24E36}, {"机构", 0xFF4883F1}, {"特殊席位", 0xFFAF329D},
                {"新股专家", 0xFFF9983D}, {"敢死队", 0xFF3CCAE1}, {"普通席位", 0xFF485562}};
  const struct {
    const char* strength;
    DWORD colour;
  } kStrengths[] = {{"实力雄厚", 0xFFEA2827}, {"实力中等", 0xFFFF8D27}, {"实力较弱", 0xFF57B4F5}};
  // This counts the seats whose type was found in the table. A type missing from the table is
  // skipped in silence, so without the count the loop could pass having compared no colours.
  int coloured = 0;
  for (int i = 0; i < seats->GetCount(); ++i) {
    SCOPED_TRACE(i);
    const web::SimHotMoneySeat& seat = groups[0].seats[static_cast<size_t>(i)];
    DuiLib::CControlUI* row = seats->GetItemAt(i);
    // A negative code marks the seat without figures. It has nothing to follow, so both follow
    // buttons are hidden and a default control takes their place.
    if (seat.code < 0) {
      EXPECT_FALSE(Child(row, L"seat_type")->IsVisible());
      EXPECT_TRUE(Child(row, L"seat_def")->IsVisible());
      for (const wchar_t* grey : {L"sb_times", L"money"}) {
        EXPECT_EQ(L"--", std::wstring(Child(row, grey)->GetText().GetData()));
        EXPECT_EQ(0xFF999999u, TextColour(Child(row, grey)));
      }
      EXPECT_FALSE(Child(row, L"btn_add_seat_like")->IsVisible());
      EXPECT_FALSE(Child(row, L"btn_del_seat_like")->IsVisible());
      EXPECT_TRUE(Child(row, L"ctl_def")->IsVisible());
      continue;
    }
    EXPECT_EQ(Utf8ToWide(seat.seat_type), std::wstring(Child(row, L"seat_type")->GetText().GetData()));
    for (const auto& t : kTypes) {
      if (seat.seat_type != t.type) continue;
      EXPECT_EQ(t.colour, Child(row, L"seat_type")->GetBkColor());
      ++coloured;
    }
    for (const auto& s : kStrengths) {
      if (seat.strength == s.strength) {
        EXPECT_EQ(s.colour, TextColour(Child(row, L"money")));
      }
    }
    // Exactly one of the two buttons shows, according to the follow flag.
    EXPECT_EQ(!seat.followed, Child(row, L"btn_add_seat_like")->IsVisible());
    EXPECT_EQ(seat.followed, Child(row, L"btn_del_seat_like")->IsVisible());
  }
  EXPECT_GT(coloured, 2);

  // The stocks: a flat day in green, a watched code in cyan.
  auto* stocks = Of<DuiLib::CListUI>(page, "stocks");
  ASSERT_EQ(static_cast<int>(published.size()), stocks->GetCount());
  // The first stock is the flat day and is not watched, so its code keeps the ordinary colour,
  // while the watched row below changes both code and name.
  DuiLib::CControlUI* flat = stocks->GetItemAt(0);
  EXPECT_EQ(L"0.00%", std::wstring(Child(flat, L"day_zf")->GetText().GetData()));
  EXPECT_EQ(0xFF31ED24u, TextColour(Child(flat, L"day_zf")));
  EXPECT_EQ(0xFFF4F636u, TextColour(Child(flat, L"code")));
  DuiLib::CControlUI* watched = stocks->GetItemAt(1);
  EXPECT_EQ(Utf8ToWide(published[1].security->CodeText()), std::wstring(Child(watched, L"code")->GetText().GetData()));
  EXPECT_EQ(0xFF02E2F4u, TextColour(Child(watched, L"code")));
  EXPECT_EQ(0xFF02E2F4u, TextColour(Child(watched, L"name")));
  const std::vector<std::wstring> drawn = TextsOf("");
  EXPECT_NE(drawn.end(), std::find(drawn.begin(), drawn.end(), Utf8ToWide(groups[1].name)));
  EXPECT_NE(drawn.end(), std::find(drawn.begin(), drawn.end(), std::wstring(Child(watched, L"day_zf")->GetText().GetData())));
  SavePagePng("longhubang_famous_seats");
}

TEST_F(YztpPanelTest, ADescriptionWhoseSecondLineIsEmptyShowsTheFirstAndDots) {
  MarketLongHuBangYztpPanel* page = Open();
  ASSERT_NE(nullptr, page);
  Select(page, 1);
  // Row 1 of the grid is the group with id 102, and the wait ends when that group's own lists are
  // in.
  ASSERT_TRUE(SettleOn(page, 102));
  // The first line is kept, and the dots stand alone where the empty second line was.
  EXPECT_EQ(L"章盟主，老牌游资。\n...", std::wstring(Of(page, "description")->GetText().GetData()));
}

TEST_F(YztpPanelTest, AnEmptyGroupListAsksNoSeatsOrStocks) {
  qrvl_testing::HttpReply reply;
  reply.headers = {{"Content-Type", "application/json"}};
  reply.body = "{\"status\":1,\"data\":[]}";
  // The reply is scripted before the page is created, because the page asks for the groups as it
  // opens.
  ASSERT_TRUE(web_service().Script("IDR_URL_CAP_INFO_LIST", reply));
  MarketLongHuBangYztpPanel* page = Create();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(TickUntil([&] { return TabOf(page, "cap_tab") == MarketLongHuBangYztpPanel::kEmptyPage; }, 20));
  // The empty tab alone does not prove that nothing was asked. Pumping until idle lets a stray
  // request reach the service before the checks for none.
  PumpUntilIdle();
  EXPECT_TRUE(web_service().RequestsFor("IDR_URL_CAP_SEAT_LIST").empty());
  EXPECT_TRUE(web_service().RequestsFor("IDR_URL_CAP_STOCK_LIST").empty());
  EXPECT_EQ(MarketLongHuBangYztpPanel::kEmptyPage, TabOf(page, "seat_tab"));
}

TEST_F(YztpPanelTest, TheNameFilterMatchesWithoutBlanksAndCaseSensitively) {
  MarketLongHuBangYztpPanel* page = Open();
  ASSERT_NE(nullptr, page);
  // Blanks are removed from the typed text before it is matched as part of a name: the second case
  // searches for 赵老 and finds 赵老哥. Asking游资 and asking二号 differ in the case of their first letter,
  // so each of the two searches must find just one of them.
  const struct {
    const char* what;
    std::wstring text;
    std::vector<std::wstring> shown;  // empty: every group
    // An empty list of names stands for every group, so a search that finds nothing needs a flag
    // of its own.
    bool none;
  } kCases[] = {
      {"blanks only restore all", L"   ", {}, false},
      {"inner blanks are dropped", L" 赵 老", {L"赵老哥"}, false},
      {"lower case", L"asking", {L"asking二号"}, false},
      {"upper case", L"Ask", {L"Asking游资"}, false},
      {"no match", L"不存在", {}, true},
  };
  // The full list is taken before the first search, as the reference for the blank search and the
  // reset.
  const std::vector<std::wstring> all = ShownGroups(page);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Of(page, "search_edit")->SetText(c.text.c_str());
    Click(page, L"zxsb_search_btn");
    ASSERT_TRUE(TickUntil([&] { return Settled(page); }, 20));
    // The expectation is no group for a failed search, every group when no names are given, and
    // otherwise the names of the case.
    EXPECT_EQ(c.none ? std::vector<std::wstring>{} : c.shown.empty() ? all : c.shown, ShownGroups(page));
    // Following and choosing a period both need a current group, so these controls are disabled
    // when none is left.
    EXPECT_EQ(!c.none, Of(page, "add_like")->IsEnabled());
    EXPECT_EQ(!c.none, Of(page, "period_10day")->IsEnabled());
    if (c.none) {
      // An id of -1 stands for no current group.
      EXPECT_EQ(-1, page->current().refCapId);
      EXPECT_EQ(MarketLongHuBangYztpPanel::kEmptyPage, TabOf(page, "seat_tab"));
      EXPECT_EQ(MarketLongHuBangYztpPanel::kEmptyPage, TabOf(page, "stock_tab"));
    } else {
      // After a search the first group shown becomes the current one, whichever was selected
      // before.
      EXPECT_EQ(c.shown.empty() ? all[0] : c.shown[0], page->current().refCapName);
    }
  }
  // The last case left the grid empty, so the reset has to restore the groups from nothing. They
  // must be back as soon as the click returns, since the loop is not run here.
  Click(page, L"zxsb_reset_filter_btn");
  EXPECT_EQ(all, ShownGroups(page));
  EXPECT_EQ(L"", std::wstring(Of(page, "search_edit")->GetText().GetData()));
}

TEST_F(YztpPanelTest, TheStockHeadersSortDescendingFirstAndFlipAndRenumber) {
  MarketLongHuBangYztpPanel* page = Open();
  ASSERT_NE(nullptr, page);
  auto* stocks = Of<DuiLib::CListUI>(page, "stocks");
  DuiLib::CContainerUI* header = stocks->GetHeader();
  ASSERT_NE(nullptr, header);
  // The numbers are read from the labels the user sees. Parsing stops at the percent sign, so
  // 3.25% gives 3.25.
  const auto changes = [&] {
    std::vector<double> out;
    for (int i = 0; i < stocks->GetCount(); ++i)
      out.push_back(std::wcstod(Child(stocks->GetItemAt(i), L"day_zf")->GetText().GetData(), nullptr));
    return out;
  };
  // The first column must read 1, 2, 3 and so on from the top after a sort; numbers that moved
  // along with their rows would fail here.
  const auto numbers_run = [&] {
    for (int i = 0; i < stocks->GetCount(); ++i)
      if (std::wstring(Child(stocks->GetItemAt(i), L"index")->GetText().GetData()) != std::to_wstring(i + 1)) return false;
    return true;
  };
  const std::vector<double> before = changes();
  // Header 0 belongs to the running number, and a click on it must leave the order alone.
  Send(header->GetItemAt(0), DUI_MSGTYPE_HEADERCLICK);
  EXPECT_EQ(before, changes()) << "the number header sorted";
  const struct {
    const char* what;
    bool descending;
  } kClicks[] = {{"first click", true}, {"second click", false}, {"third click", true}};
  for (const auto& c : kClicks) {
    SCOPED_TRACE(c.what);
    Send(header->GetItemAt(4), DUI_MSGTYPE_HEADERCLICK);
    const std::vector<double> now = changes();
    // The shown values are compared with a sorted copy of themselves, so stocks with equal changes
    // may stand in either order.
    std::vector<double> sorted = now;
    std::sort(sorted.begin(), sorted.end());
    if (c.descending) std::reverse(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, now);
    EXPECT_TRUE(numbers_run());
  }
  // The sort holds when the period brings new rows.
  Send(Of(page, "period_3month"), DUI_MSGTYPE_SELECTCHANGED);
  static_cast<DuiLib::COptionUI*>(Of(page, "period_3month"))->Selected(true);
  ASSERT_TRUE(TickUntil([&] { return Settled(page); }, 20));
  std::vector<double> sorted = changes();
  std::sort(sorted.begin(), sorted.end(), std::greater<double>());
  EXPECT_EQ(sorted, changes());
}

TEST_F(YztpPanelTest, EachWatchListRefusalShowsItsMessage) {
  MarketLongHuBangYztpPanel* page = Open();
  ASSERT_NE(nullptr, page);
  auto* stocks = Of<DuiLib::CListUI>(page, "stocks");
  // Codes 4 and 5 share one message. The first three cases add a stock and the last one deletes,
  // so each limit is met through the menu entry it belongs to.
  const struct {
    int code;
    bool watched;
    std::wstring message;
  } kCases[] = {{4, false, L"自选股数量已达上限"},
                {5, false, L"自选股数量已达上限"},
                {6, false, L"单次最多添加10只股票"},
                {7, true, L"单次最多删除50只股票"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.code);
    watch_list_.refusal = c.code;
    DuiLib::CControlUI* row = stocks->GetItemAt(0);
    const std::wstring code = Child(row, L"code")->GetText().GetData();
    // Whether the code is watched decides which entry the menu is asked for below: delete for a
    // watched stock, add for any other.
    if (c.watched) watch_list_.watched.insert(code);
    else watch_list_.watched.erase(code);
    // The last case's menu is gone before this one opens.
    ASSERT_TRUE(RunUntil([] { return FindWindowW(L"QrvlMenuWnd", nullptr) == nullptr; }));
    // The menu must exist as soon as the right click has been handled, since its window is looked
    // up with no pumping in between.
    page->GetManager()->SendNotify(row, DUI_MSGTYPE_ITEMRCLICK);
    HWND menu = FindWindowW(L"QrvlMenuWnd", nullptr);
    ASSERT_NE(nullptr, menu) << "no menu";
    DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(menu);
    DuiLib::CControlUI* item = pm ? pm->FindControl(c.watched ? L"menu_delete" : L"menu_add") : nullptr;
    ASSERT_NE(nullptr, item);
    page->GetManager()->SendNotify(item, DUI_MSGTYPE_ITEMCLICK);
    DuiLib::ContextMenuObserver::Get().CloseAll();
    // The box is awaited after the menus are closed, and its text must match the code the
    // watch-list returned.
    EXPECT_EQ(c.message, BoxWhilePumping());
  }
  // Each case sends one stock, which makes three added and one deleted although all four were
  // refused.
  EXPECT_EQ(3u, watch_list_.adds);
  EXPECT_EQ(1u, watch_list_.deletes);
}

TEST_F(YztpPanelTest, ASeatFollowedThenUnfollowedSendsTheNewFollowId) {
  MarketLongHuBangYztpPanel* page = Open();
  ASSERT_NE(nullptr, page);
  auto* seats = Of<DuiLib::CListUI>(page, "seats");
  DuiLib::CControlUI* row = seats->GetItemAt(0);
  // The test starts from a seat not yet followed; otherwise the add button would not be the one
  // showing.
  ASSERT_FALSE(page->seats()[0].followFlag);
  Send(Child(row, L"btn_add_seat_like"), DUI_MSGTYPE_CLICK);
  // The buttons change places at once, before the service has answered.
  EXPECT_FALSE(Child(row, L"btn_add_seat_like")->IsVisible());
  EXPECT_TRUE(Child(row, L"btn_del_seat_like")->IsVisible());
  // The simulated service answers the new follow's id 5.
  ASSERT_TRUE(TickUntil([&] { return page->seats()[0].followId == 5; }, 20));
  const std::string follow = web_service().RequestsFor("IDR_URL_UPDATE_FOLLOW_CAP_SEAT").back().body;
  EXPECT_NE(std::string::npos, follow.find("branchCode=" + std::to_string(web::HotMoneyGroups()[0].seats[0].code)))
      << follow;
  // The wait above matters here: the unfollow names the follow by the id from the service's
  // answer, so it can go out correctly only once that id is in.
  Send(Child(row, L"btn_del_seat_like"), DUI_MSGTYPE_CLICK);
  ASSERT_TRUE(TickUntil([&] { return web_service().RequestsFor("IDR_URL_UPDATE_FOLLOW_CAP_SEAT").size() == 2; }, 20));
  const std::string unfollow = web_service().RequestsFor("IDR_URL_UPDATE_FOLLOW_CAP_SEAT").back().body;
  // Position 0 means the body begins with the follow's id and the mark for its removal.
  EXPECT_EQ(0u, unfollow.find("id=5&dr=1")) << unfollow;
  EXPECT_TRUE(Child(row, L"btn_add_seat_like")->IsVisible());
}

TEST_F(YztpPanelTest, AGroupFollowedUnderAFilterStaysFollowedWithEveryGroupAfterTheReset) {
  MarketLongHuBangYztpPanel* page = Open();
  ASSERT_NE(nullptr, page);
  const std::vector<std::wstring> all = ShownGroups(page);
  Of(page, "search_edit")->SetText(L"小鳄");
  Click(page, L"zxsb_search_btn");
  // The search leaves group 107, which then becomes the current group and the one the follow
  // button acts on.
  ASSERT_TRUE(SettleOn(page, 107));
  Click(page, L"btn_add_like");
  // The flag shows at once in the filtered grid, ahead of the service's answer.
  EXPECT_TRUE(ShownFlag(page, 107));
  EXPECT_TRUE(Of(page, "del_like")->IsVisible());
  ASSERT_TRUE(TickUntil([&] { return !web_service().RequestsFor("IDR_URL_ADD_FOLLOW_CAP").empty(); }, 20));
  // The follow is answered before the filter is lifted, so the checks below see the final state
  // and not one still under way.
  PumpUntilIdle();
  Click(page, L"zxsb_reset_filter_btn");
  EXPECT_EQ(all, ShownGroups(page));
  // The reset shows every group again, so the flag must also have been kept outside the filtered
  // rows.
  EXPECT_TRUE(ShownFlag(page, 107));
  EXPECT_TRUE(ShownFlag(page, 102)) << "another group's flag changed";
}

TEST_F(YztpPanelTest, AFailedGroupFollowUndoesOnlyItsOwnGroup) {
  MarketLongHuBangYztpPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ScriptFailure("IDR_URL_ADD_FOLLOW_CAP");
  Click(page, L"btn_add_like");
  // Group 101 shows as followed before the refusal arrives, which is the state that has to be
  // undone.
  EXPECT_TRUE(ShownFlag(page, 101));
  // Another group is picked before the refusal comes back.
  Select(page, 1);
  EXPECT_EQ(102, page->current().refCapId);
  // The loop has not run since the click, so the refusal can come in only during this wait, with
  // group 102 already current.
  ASSERT_TRUE(TickUntil([&] { return !ShownFlag(page, 101); }, 20));
  // Group 102 is followed from the start. An undo applied to the current group in place of the one
  // that failed would clear its flag here.
  EXPECT_TRUE(ShownFlag(page, 102));
  EXPECT_TRUE(page->current().followFlag);
  EXPECT_TRUE(Of(page, "del_like")->IsVisible());
}

TEST_F(YztpPanelTest, RetryReloadsTheFirstListThatFailed) {
  // The first request for the groups already fails, so no seats or stocks can be loaded for a
  // group yet.
  ScriptFailure("IDR_URL_CAP_INFO_LIST");
  MarketLongHuBangYztpPanel* page = Create();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(TickUntil([&] { return TabOf(page, "cap_tab") == MarketLongHuBangYztpPanel::kFailedPage; }, 20));
  // The groups may now succeed, while the seats and the stocks are set to fail. The first retry
  // therefore mends one list and uncovers two new failures.
  web_service().ClearScripts();
  ScriptFailure("IDR_URL_CAP_SEAT_LIST");
  ScriptFailure("IDR_URL_CAP_STOCK_LIST");
  const struct {
    const char* what;
    const char* key;
    const char* tab;
  } kSteps[] = {{"groups", "IDR_URL_CAP_INFO_LIST", "cap_tab"},
                {"seats", "IDR_URL_CAP_SEAT_LIST", "seat_tab"},
                {"stocks", "IDR_URL_CAP_STOCK_LIST", "stock_tab"}};
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.what);
    ASSERT_TRUE(TickUntil([&] { return Settled(page); }, 20));
    if (std::string(step.what) != "groups") {
      EXPECT_EQ(MarketLongHuBangYztpPanel::kFailedPage, TabOf(page, step.tab));
      web_service().ClearScripts();
      // Clearing the scripts dropped the failure for the stocks too. It is set again so that the
      // stocks cannot recover while the seats are retried.
      if (std::string(step.what) == "seats") ScriptFailure("IDR_URL_CAP_STOCK_LIST");
    }
    // The count is taken just before the click, so the wait below requires exactly one new request
    // for the list of this step.
    const size_t asked = web_service().RequestsFor(step.key).size();
    Click(page, L"retry_load");
    ASSERT_TRUE(TickUntil([&] { return web_service().RequestsFor(step.key).size() == asked + 1 && Settled(page); }, 20));
    // The list of this step must now show its content; the lists after it get their turn in the
    // next rounds.
    EXPECT_EQ(MarketLongHuBangYztpPanel::kContentPage, TabOf(page, step.tab));
  }
  // After three retries the last list is in as well, with rows and not merely with its content tab
  // showing.
  EXPECT_FALSE(page->stocks().empty());
}

}  // namespace
}  // namespace longhubang
