// The mini watch-list page in the real mini window against the local servers: the groups in
// plate order with their heights, subscriptions by expansion and window state, one selection
// across groups, the watch-list's plate changes, the fixed header while scrolled, and a
// picture of the window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "shell/ui_signals.h"
#include "app/windows/mini/mini_wnd_frame.h"
#include "app/windows/mini/mini_wnd_holder.h"
#include "app/windows/mini/mini_wnd_panel_creator.h"
#include "app/windows/mini/panel/mini_wnd_panel.h"
#include "app/windows/mini/watch/mini_mine_zx_panel.h"
#include "app/windows/mini/watch/tests/mini_watch_fixture.h"
#include "ui/grid/controls/mini_grid_ctrl_ui.h"

namespace mini_watch_test {
namespace {

// Runs the real page inside the mini window. SetUp installs the panel and page creators and waits
// for the quote link; each test then sets its plates and calls Show, which opens the window and
// finds the page. The tests drive the page through option clicks, row selections and signals, and
// pump messages before checking layout, because that work finishes asynchronously.
class MiniMineZXPanelTest : public MiniWatchFixture {
 protected:
  void SetUp() override {
    MiniWatchFixture::SetUp();
    ASSERT_TRUE(DuiLib::CPaintManagerUI::LoadResourceIndex(L"index.xml"));
    // The creators are process-wide, so the previous ones are kept here for TearDown to put back
    // for later tests.
    previous_panel_ = mini_wnd::GetPanelCreator();
    previous_page_ = mini_wnd::GetWatchPageCreator();
    mini_wnd::InstallMiniWndPanel();
    mini_wnd::InstallMiniWatchPage();
    ASSERT_TRUE(WaitForLinkUp(1));
  }
  void TearDown() override {
    // The window goes first and its remaining messages are pumped, so nothing of the page is alive
    // when the creators are restored and the fixture clears the plates.
    MiniWndHolder::FreeInstance();
    PumpUntilIdle();
    mini_wnd::SetPanelCreator(previous_panel_);
    mini_wnd::SetWatchPageCreator(previous_page_);
    MiniWatchFixture::TearDown();
  }
  static HWND Hwnd() { return MiniWndHolder::GetInstance()->frame()->GetHWND(); }
  // Shows the window; the page of the plates set before.
  MiniMineZXPanel* Show() {
    MiniWndHolder::GetInstance()->ShowMiniWnd();
    PumpUntilIdle();
    auto* list = Find<DuiLib::CContainerUI>(Hwnd(), L"zx_list_zixun_layout");
    // Walks up from the list layout to the page that contains it; if the layout is not found the
    // loop never runs and the result is null.
    for (DuiLib::CControlUI* c = list; c; c = c->GetParent())
      if (auto* page = dynamic_cast<MiniMineZXPanel*>(c)) return page;
    return nullptr;
  }
  static int Height(CMiniZXGListGroupUI* group) { return group->GetPos().bottom - group->GetPos().top; }
  std::wstring Text(const wchar_t* name) {
    DuiLib::CControlUI* control = Find<DuiLib::CControlUI>(Hwnd(), name);
    // The question mark tells a missing control apart from one whose text is empty.
    return control ? control->GetText().GetData() : L"?";
  }
  bool FixedShown() {
    DuiLib::CControlUI* option = Find<DuiLib::CControlUI>(Hwnd(), L"zxg_group_fix_option");
    return option && option->IsVisible();
  }

  mini_wnd::PanelCreator previous_panel_;
  mini_wnd::WatchPageCreator previous_page_;
};

// Checks the initial layout first, then subscriptions as groups expand, and last how a pause and
// resume of the window treats expanded and collapsed groups.
TEST_F(MiniMineZXPanelTest, GroupsInPlateOrderWithTheirHeightsAndSubscriptions) {
  // Plate 1's stocks are ones the window's own current stock never is.
  SetPlates({{0, Generated(12)}, {1, Generated(2, 20)}, {2, {}}});
  MiniMineZXPanel* page = Show();
  ASSERT_NE(nullptr, page);
  const std::vector<CMiniZXGListGroupUI*>& groups = page->groups();
  ASSERT_EQ(3u, groups.size());
  EXPECT_EQ(MiniMineZXPanel::kListTop, page->list()->GetPos().top);

  const struct {
    int plate;
    const wchar_t* header;
    int height;
    // Only plate 0 starts expanded: 12 rows give 12 * 35 + 30 = 450, while the other two show just
    // their 30 px header.
    bool grid_shown;
  } cases[] = {{0, L"默认(12)", 12 * 35 + 30, true}, {1, L"分组1(2)", 30, false}, {2, L"分组2(0)", 30, false}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cases[i].plate, groups[i]->plate_id());
    EXPECT_EQ(cases[i].header, std::wstring(groups[i]->header_option()->GetText().GetData()));
    EXPECT_EQ(cases[i].height, Height(groups[i]));
    EXPECT_EQ(cases[i].grid_shown, groups[i]->grid()->IsVisible());
    // Each grid paints only within the list.
    const RECT& list = page->list()->GetPos();
    EXPECT_EQ(list.bottom - list.top + MiniMineZXPanel::kPaintLimitOffset, groups[i]->paint_limit());
  }
  // Generated(12) yields 002001 to 002012, so waiting for the first and the last covers both ends
  // of the plate. Generated(2, 20) yields 002021 and 002022, which must not be subscribed while
  // plate 1 is collapsed.
  ASSERT_TRUE(RunUntil([&] { return Subscribed(0, "002001") && Subscribed(0, "002012"); }));
  EXPECT_FALSE(Subscribed(0, "002021"));

  // An empty plate expanded stays a header and subscribes nothing.
  groups[2]->header_option()->Selected(true);
  PumpUntilIdle();
  EXPECT_EQ(30, Height(groups[2]));
  EXPECT_TRUE(groups[2]->model()->registered().empty());
  // Expanding plate 1 subscribes its rows.
  groups[1]->header_option()->Selected(true);
  ASSERT_TRUE(RunUntil([&] { return Subscribed(0, "002021") && Subscribed(0, "002022"); }));
  PumpUntilIdle();
  EXPECT_EQ(2 * 35 + 30, Height(groups[1]));

  // Window states stop and resume only the expanded groups.
  GetMiniWndStateSignal()(3);
  // State 3 must release both expanded groups. Plate 1 is then collapsed during the pause, so
  // state 2 may bring back plate 0 alone.
  ASSERT_TRUE(RunUntil([&] { return !Subscribed(0, "002001") && !Subscribed(0, "002021"); }));
  groups[1]->header_option()->Selected(false);
  PumpUntilIdle();
  GetMiniWndStateSignal()(2);
  ASSERT_TRUE(RunUntil([&] { return Subscribed(0, "002001"); }));
  PumpUntilIdle();
  EXPECT_FALSE(Subscribed(0, "002021"));
}

// A selection in one group must clear the selection in the other, and the window's header must
// follow the newest one.
TEST_F(MiniMineZXPanelTest, OneSelectionAcrossGroupsShownInTheHeader) {
  SetPlates({{0, {Stock(0, L"000001"), Stock(0, L"002001")}}, {1, {Stock(1, L"600000")}}});
  MiniMineZXPanel* page = Show();
  ASSERT_NE(nullptr, page);
  CMiniZXGListGroupUI* first = page->GroupOf(0);
  CMiniZXGListGroupUI* second = page->GroupOf(1);
  ASSERT_TRUE(first && second);
  // Row 1 of plate 0 is 002001; it gives the first group a selection that the second group's must
  // later remove.
  first->grid()->GetMiniGrid()->SelectRow(1, -1, true);
  EXPECT_EQ(1, first->grid()->GetMiniGrid()->GetCurrentRow());
  second->header_option()->Selected(true);
  PumpUntilIdle();
  second->grid()->GetMiniGrid()->SelectRow(0, -1, true);
  PumpUntilIdle();
  // A current row of -1 means that no row is selected.
  EXPECT_EQ(-1, first->grid()->GetMiniGrid()->GetCurrentRow());
  EXPECT_EQ(1, page->current_plate());
  EXPECT_EQ(L"浦发银行", Text(L"mini_cur_stock_name_lab"));
}

// Sends plate changes by signal and through new local copies, and checks the groups after each.
// Later steps build on the plates left by earlier ones, so their order matters.
TEST_F(MiniMineZXPanelTest, PlateChangesRenameAddDeleteAndRebuild) {
  SetPlates({{0, {Stock(0, L"000001")}}, {1, {Stock(1, L"600000")}}}, 2);
  MiniMineZXPanel* page = Show();
  ASSERT_NE(nullptr, page);
  ASSERT_EQ(2u, page->groups().size());
  CMiniZXGListGroupUI* second = page->GroupOf(1);
  second->header_option()->Selected(true);
  PumpUntilIdle();
  second->grid()->GetMiniGrid()->SelectRow(0, -1, true);
  ASSERT_EQ(1, page->current_plate());

  // Plate 1 deleted while it holds the selection.
  GetZxgPlateChangedSignal()(6, 0, 1);
  ASSERT_EQ(1u, page->groups().size());
  EXPECT_EQ(0, page->groups()[0]->grid()->GetMiniGrid()->GetCurrentRow());
  EXPECT_EQ(L"平安银行", Text(L"mini_cur_stock_name_lab"));

  // A plate with an id above 14 added: collapsed, count 0.
  std::vector<ZxgPlateRecord> plates = ZxgMgrCenter::GetInstance()->GetPlateRecords();
  plates.push_back({20, L"新分组", L"0020", 0, 1});
  plates[0].name = L"改名";
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  center->SetLocalCopy(plates, {{0, {Stock(0, L"000001")}}});  // a rebuild (kind 3) of plates 0 and 1
  // The page is looked up again after each new local copy, so no pointer from before the rebuild
  // is used.
  page = Show();
  ASSERT_EQ(2u, page->groups().size());  // plate 20 is past a build's range
  EXPECT_EQ(L"改名(1)", std::wstring(page->GroupOf(0)->header_option()->GetText().GetData()));
  // Kind 5 adds plate 20 to the end of the groups. The local copy holds no stock list for it,
  // hence the count of 0.
  GetZxgPlateChangedSignal()(5, 0, 20);
  ASSERT_EQ(3u, page->groups().size());
  CMiniZXGListGroupUI* added = page->groups().back();
  EXPECT_EQ(20, added->plate_id());
  EXPECT_EQ(L"新分组(0)", std::wstring(added->header_option()->GetText().GetData()));
  EXPECT_FALSE(added->grid()->IsVisible());
  PumpUntilIdle();
  EXPECT_EQ(30, Height(added));

  // A rename shows at once.
  plates[1].name = L"又改";
  center->SetLocalCopy(plates, {{0, {Stock(0, L"000001")}}});
  page = Show();
  // Kind 4 renames plate 1. This copy lists stocks for plate 0 only, so the new header reads 0
  // until the next copy gives plate 1 a stock.
  GetZxgPlateChangedSignal()(4, 0, 1);
  EXPECT_EQ(L"又改(0)", std::wstring(page->GroupOf(1)->header_option()->GetText().GetData()));
  // A stock added shows in the count.
  center->SetLocalCopy(plates, {{0, {Stock(0, L"000001")}}, {1, {Stock(1, L"600000")}}});
  page = Show();
  EXPECT_EQ(L"又改(1)", std::wstring(page->GroupOf(1)->header_option()->GetText().GetData()));
}

// The fixed header stands in for a group's own header once that has scrolled out of the list, and
// a click on it must collapse the group and release its quotes.
TEST_F(MiniMineZXPanelTest, TheFixedHeaderNamesTheGroupUnderTheTopAndCollapsesIt) {
  SetPlates({{0, Generated(30)}, {1, {Stock(1, L"600000")}}});
  MiniMineZXPanel* page = Show();
  ASSERT_NE(nullptr, page);
  EXPECT_FALSE(FixedShown());
  // Plate 0 is 30 * 35 + 30 = 1080 px high, so a scroll of 200 puts the list's top edge inside its
  // grid. Back at 0 the group's own header is in view and the fixed one must go.
  page->list()->SetScrollPos(SIZE{0, 200}, true);
  PumpUntilIdle();
  ASSERT_TRUE(FixedShown());
  EXPECT_EQ(L"默认(30)", Text(L"zxg_group_fix_option"));
  page->list()->SetScrollPos(SIZE{0, 0}, true);
  PumpUntilIdle();
  EXPECT_FALSE(FixedShown());

  page->list()->SetScrollPos(SIZE{0, 200}, true);
  PumpUntilIdle();
  ASSERT_TRUE(FixedShown());
  ASSERT_TRUE(Click(Hwnd(), L"zxg_group_fix_option"));
  PumpUntilIdle();
  // The collapse must have the same effect as one from the group's own header: grid hidden, height
  // back to 30 and subscriptions dropped.
  EXPECT_FALSE(page->GroupOf(0)->grid()->IsVisible());
  EXPECT_EQ(30, Height(page->GroupOf(0)));
  ASSERT_TRUE(RunUntil([&] { return !Subscribed(0, "002001"); }));
}

TEST_F(MiniMineZXPanelTest, PictureOfTheGroups) {
  // The test writes an image for a person to look at, so it is skipped unless a target directory
  // is set.
  if (!std::getenv("QRVL_TEST_PNG_DIR")) GTEST_SKIP() << "QRVL_TEST_PNG_DIR not set";
  // Code 000001 appears under both markets, 1 and 0, where the seeded tables give it different
  // names, so the picture shows that rows are told apart by market. The empty plate 2 adds a bare
  // header.
  SetPlates({{0, {Stock(1, L"600000"), Stock(0, L"000001"), Stock(1, L"000001"), Stock(0, L"002001"),
                  Stock(0, L"002002")}},
             {1, {Stock(0, L"002003")}},
             {2, {}}});
  MiniMineZXPanel* page = Show();
  ASSERT_NE(nullptr, page);
  // Each round makes the server send another tick, until the store holds a quote for 600000 with a
  // price other than 7654321.0; only then is the picture taken.
  ASSERT_TRUE(RunUntil([&] {
    quote_server().Tick();
    data_center::structs::HStockHq quote;
    return data_center::CPTDBEngine::GetInstance()->GetCurrStockData(1, "600000", quote) && quote.dNowPrice != 7654321.0;
  }));
  page->GroupOf(0)->grid()->GetMiniGrid()->SelectRow(0, -1, true);
  PumpUntilIdle();
  SavePng(Hwnd(), "mini_watch_groups");
}

}  // namespace
}  // namespace mini_watch_test
