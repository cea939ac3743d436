// The follow menu of the executives' pages over a grid row of the test page, with a watch-list
// that answers as each case needs and the process's map of follows: the items it keeps for each
// membership, what a click hands to the page, a layout without its items, and the map emptied
// on a change of account.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data_center/security_id.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/tools/exec/like_map.h"
#include "panels/market/tools/exec/menu_like.h"
#include "panels/market/tools/exec/tests/exec_sub_page_fixture.h"
#include "panels/market/tools/exec/tests/exec_test_page.h"
#include "platform/gdi.h"
#include "shell/ui_signals.h"
#include "testing/page_fixture/page_fixture.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid_models/tool_pages/exec_models.h"

namespace exec_test {
namespace {

using exec_pages::GetLikeMap;

// Answers membership for one stock as set; records nothing else.
class SetWatchList : public IGridWatchList {
 public:
  // Gives the same answer for whichever stock is asked about, so a test must check |asked| to know
  // that the right one was meant. A question reads market:code:plate, such as 1:600000:-1.
  bool IsInZxg(short market, const std::wstring& code, int plate) override {
    asked.push_back(std::to_wstring(market) + L":" + code + L":" + std::to_wstring(plate));
    return watched;
  }
  // The calls that would change the list do nothing, so membership stays as the test set it while
  // items are clicked.
  int AddToZxg(short, const std::wstring&, int) override { return 0; }
  int DelFromZxg(short, const std::wstring&, int) override { return 0; }
  int AddToZxgBatchEx(const std::vector<ZxgStockItem>&, int) override { return 0; }
  int DelFromZxgBatchEx(const std::vector<ZxgStockItem>&) override { return 0; }
  std::vector<ZxgPlateInfo> GetPlateList() override { return {}; }
  bool watched = false;
  std::vector<std::wstring> asked;
};

// followContent is the key the map of follows files the item under; two items with the same
// content are one entry.
data_web_signal::LikeItem Like(const std::string& content, const std::string& comment = "") {
  data_web_signal::LikeItem item;
  item.moduleCode = "300";
  item.followContent = content;
  item.comment = comment;
  return item;
}

class FollowMenuTest : public exec_test::ExecSubPageFixture<ExecTestPage, qrvl_testing::PageFixture> {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    // The list is handed over by address and is a member of this fixture, so TearDown must take it
    // back before the fixture is destroyed.
    SetGridWatchList(&watch_list_);
    page_ = OpenSubPage();
    ASSERT_NE(nullptr, page_);
  }
  void TearDown() override {
    // Open menus go first, while the page that receives their answers still exists.
    DuiLib::ContextMenuObserver::Get().CloseAll();
    SetGridWatchList(nullptr);
    PageFixture::TearDown();
  }
  // The names of the open menu's items, top to bottom.
  static std::vector<std::wstring> Items(HWND menu) {
    // A window that is missing or has no paint manager gives an empty list, so the comparison
    // fails with a readable message.
    std::vector<std::wstring> names;
    DuiLib::CPaintManagerUI* pm = menu ? DuiLib::CPaintManagerUI::FromWindow(menu) : nullptr;
    auto* root = pm ? static_cast<DuiLib::CMenuUI*>(pm->GetRoot()->GetInterface(L"Menu")) : nullptr;
    for (int i = 0; root && i < root->GetCount(); ++i) names.push_back(root->GetItemAt(i)->GetName().GetData());
    return names;
  }
  // Null when the menu has no item of that name, or when there is no menu window.
  static DuiLib::CControlUI* Item(HWND menu, const std::wstring& name) {
    DuiLib::CPaintManagerUI* pm = menu ? DuiLib::CPaintManagerUI::FromWindow(menu) : nullptr;
    return pm ? pm->FindControl(name.c_str()) : nullptr;
  }

  SetWatchList watch_list_;
  ExecTestPage* page_ = nullptr;
};

// Runs all four combinations of watched and followed. The combined item menu_add_zx_and_like stays
// only when the stock is in neither; otherwise each list offers just its add or its delete item.
TEST_F(FollowMenuTest, EachMembershipKeepsItsItemsAndAClickHandsTheItemToThePageAtOnce) {
  const struct Case {
    const char* what;
    bool watched;
    bool followed;
    std::vector<std::wstring> items;
  } cases[] = {
      {"neither", false, false, {L"menu_add_zx", L"menu_add_like", L"menu_add_zx_and_like"}},
      {"watched only", true, false, {L"menu_delete_zx", L"menu_add_like"}},
      {"followed only", false, true, {L"menu_add_zx", L"menu_delete_like"}},
      {"both", true, true, {L"menu_delete_zx", L"menu_delete_like"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Membership is set before the menu opens, as the items are chosen at that time.
    watch_list_.watched = c.watched;
    watch_list_.asked.clear();
    GetLikeMap().Clear();
    // Another stock's follow must not count for this one.
    GetLikeMap().Put(Like(exec_pages::LikeContentKey(1, "600001")));
    // The key is the security id of 600000 in market 1, written out; the neighbour put above has
    // 100600001.
    if (c.followed) GetLikeMap().Put(Like("100600000"));
    exec_pages::ShowLikeMenu(page_, 1, "600000", 40, 60);
    // The window is found by its class alone, so no menu of an earlier case may still be open
    // here.
    HWND menu = FindWindowW(L"QrvlMenuWnd", nullptr);
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(c.items, Items(menu));
    // Exactly one question per opening, for the stock of the row and with plate -1.
    EXPECT_EQ(std::vector<std::wstring>{L"1:600000:-1"}, watch_list_.asked);
    for (const std::wstring& name : c.items) {
      SCOPED_TRACE(WideToUtf8(name));
      const size_t before = page_->answers().size();
      // Sent as a notification and not as a mouse click, so one open menu serves for trying each
      // of its items in turn.
      page_->GetManager()->SendNotify(Item(menu, name), DUI_MSGTYPE_ITEMCLICK);
      // Must be an ASSERT, since back() below needs an answer to exist.
      ASSERT_EQ(before + 1, page_->answers().size()) << "not handed on during the click";
      const ExecTestPage::Answer& answer = page_->answers().back();
      EXPECT_EQ(1, answer.command.market);
      EXPECT_EQ("600000", answer.command.code);
      EXPECT_EQ("", answer.command.name);
      EXPECT_EQ(name, answer.command.command);
      EXPECT_EQ(0u, answer.wparam);
      // Other events of an item hand nothing on.
      page_->GetManager()->SendNotify(Item(menu, name), DUI_MSGTYPE_CLICK);
      EXPECT_EQ(before + 1, page_->answers().size());
    }
    DuiLib::ContextMenuObserver::Get().CloseAll();
    // Lets the closed window go before the next case looks for one of its class.
    PumpUntilIdle();
  }
}

// The layout lacks menu_add_zx_and_like. The menu then keeps all four items as they are, though no
// membership would show an add and a delete item of the same list together.
TEST_F(FollowMenuTest, ALayoutWithoutOneOfItsItemsAttachesNothingAndRemovesNothing) {
  const wchar_t kFour[] =
      L"<Window><Menu><MenuElement name=\"menu_add_zx\" text=\"a\" height=\"26\"/>"
      L"<MenuElement name=\"menu_delete_zx\" text=\"b\" height=\"26\"/>"
      L"<MenuElement name=\"menu_add_like\" text=\"c\" height=\"26\"/>"
      L"<MenuElement name=\"menu_delete_like\" text=\"d\" height=\"26\"/></Menu></Window>";
  // Built directly and not through ShowLikeMenu, so that Init can be given the layout above.
  auto* menu = new exec_pages::CMenuLike(1, "600000", "", page_, true, true);
  POINT at{100, 100};
  menu->Init(nullptr, kFour, at, page_->GetManager());
  HWND window = FindWindowW(L"QrvlMenuWnd", nullptr);
  ASSERT_NE(nullptr, window);
  EXPECT_EQ((std::vector<std::wstring>{L"menu_add_zx", L"menu_delete_zx", L"menu_add_like", L"menu_delete_like"}),
            Items(window));
  // The item is there, as the list above shows, so the lack of an answer means that nothing
  // listens to it.
  page_->GetManager()->SendNotify(Item(window, L"menu_add_zx"), DUI_MSGTYPE_ITEMCLICK);
  EXPECT_TRUE(page_->answers().empty());
}

// Goes the whole way from the grid's notification through the page's OnGridNotify to the open
// menu, where the first test calls ShowLikeMenu itself.
TEST_F(FollowMenuTest, TheMenuOverAGridRowOfServedRowsShowsItsItems) {
  // The increase pool's rows of the local servers in the page's grid.
  GridModelExecAddStock* model = page_->model();
  std::map<int32_t, TopManagerTradeStockStat> rows;
  TopManagerTradeStockStat row;
  row.market = 1;
  row.stockCode = "600000";
  row.incrCostYear = 9.5;
  // The map is keyed by security id, so 600000 comes first and 600036 second: grid rows 0 and 1.
  // The same |row| is copied in twice with only its code changed.
  rows[data_center::ToSecurityID("600000", 1)] = row;
  row.stockCode = "600036";
  rows[data_center::ToSecurityID("600036", 1)] = row;
  int period = 2;
  model->SetData(rows, period);
  // Brings the grid forward, whichever item the page's files last selected.
  page_->tab()->SelectItem(0);
  PumpUntilIdle();
  ASSERT_EQ(2, model->GetRowCount());
  // Only the second row's stock is followed. If the click were taken for row 0, the menu would
  // show menu_add_like and the comparison below would fail.
  GetLikeMap().Put(Like(exec_pages::LikeContentKey(1, "600036")));
  watch_list_.watched = false;
  // Real fonts for the picture: the menu makes its fonts with its window.
  struct RealFonts {
    RealFonts() { platform::gdi::SetBoxFontMode(false); }
    // A destructor puts the box fonts back even when an ASSERT leaves the test early, so later
    // tests are not drawn with real fonts.
    ~RealFonts() { platform::gdi::SetBoxFontMode(true); }
  } real_fonts;
  POINT at{60, 110};
  // wParam 1 is the second row. The last argument asks for a synchronous call, which matters
  // because lParam is the address of a local.
  page_->GetManager()->SendNotify(page_->grid(), L"notify_grid_right_click", 1, reinterpret_cast<LPARAM>(&at), false);
  HWND menu = FindWindowW(L"QrvlMenuWnd", nullptr);
  ASSERT_NE(nullptr, menu);
  EXPECT_EQ((std::vector<std::wstring>{L"menu_add_zx", L"menu_delete_like"}), Items(menu));
  RECT page_rect{}, menu_rect{};
  ::GetWindowRect(window(), &page_rect);
  ::GetWindowRect(menu, &menu_rect);
  // At the click point of the page's window, top-left corner there.
  POINT screen = at;
  ::ClientToScreen(window(), &screen);
  EXPECT_EQ(screen.x, menu_rect.left);
  EXPECT_EQ(screen.y, menu_rect.top);
  SaveWindowPng(menu, "exec_follow_menu");
}

// Raises the login signal with each state from 0 to 8 on a freshly filled map; only 5 and 7 may
// empty it. The size is checked right after the signal, so the map must react during the call.
TEST(LikeMapAccounts, AChangeOfAccountEmptiesTheFollowsAndNoOtherStateDoes) {
  for (int state = 0; state <= 8; ++state) {
    SCOPED_TRACE(state);
    GetLikeMap().Clear();
    GetLikeMap().Put(Like("100600000", "first"));
    GetLikeMap().Put(Like("100600000", "second"));  // a later item of one content replaces it
    GetLikeMap().Put(Like("200000001"));
    GetUserLoginSignal()(state);
    const bool emptied = state == 5 || state == 7;
    // Three puts leave two entries, because two of them share one content.
    EXPECT_EQ(emptied ? 0u : 2u, GetLikeMap().items().size());
    // at() throws for a missing key, so the entry is read only where the map should have kept it.
    if (!emptied) {
      EXPECT_EQ("second", GetLikeMap().items().at("100600000").comment);
    }
  }
  // State 8, the last of the loop, keeps the follows, so this entry is present and Erase has
  // something to remove.
  GetLikeMap().Erase("200000001");
  EXPECT_FALSE(GetLikeMap().Contains("200000001"));
  // The map belongs to the whole process and outlives this test, so it is reset for those that
  // follow.
  GetLikeMap().ResetForTesting();
}

// Market 1 puts 100000000 before the code's number and market 0 puts 200000000, so 000001 in
// market 0 gives 200000001. A market it does not know, such as 42, gives "0" whatever the code.
TEST(LikeMapAccounts, TheContentOfAStockIsItsSecurityIdInDecimal) {
  EXPECT_EQ("100600000", exec_pages::LikeContentKey(1, "600000"));
  EXPECT_EQ("200000001", exec_pages::LikeContentKey(0, "000001"));
  EXPECT_EQ("0", exec_pages::LikeContentKey(42, "600000"));
}

}  // namespace
}  // namespace exec_test
