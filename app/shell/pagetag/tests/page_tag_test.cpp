// The page-tag bar in a headless window: which requests share a tag, where new tabs land, the
// home tab, closing by button, double-click and menu, going back, and closing all tags.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/pagetag/global_page_tab_mgr.h"
#include "shell/shortcut_mgr.h"
#include "shell/tests/null_page_tag_handler.h"
#include "app/shell/pagetag/tests/tab_texts.h"
#include "shell/tests/test_frame.h"
#include "shell/ui_signals.h"
#include "platform/input.h"
#include "platform/testing/ui_test.h"
#include "ui/controls/close_tab_ui.h"
#include "ui/controls/control_registration.h"
#include "ui/controls/tag_tab_layout_ui.h"

namespace {

using pagetag::tagPageTagData;

std::string Narrow(const std::wstring& w) { return DuiLib::WideToUtf8(w.c_str()); }

// Hears every kind handler and writes what it heard, in order.
class RecordingTagOwner : public pagetag::INavigateTabActiveHandler,
                          public pagetag::ISingleStockTagActiveHandler,
                          public pagetag::IBlockStockTagActiveHandler,
                          public pagetag::IIndexStockTagActiveHandler,
                          public pagetag::IWeblayoutTagActiveHandler {
 public:
  std::vector<std::string> heard;
  void OnTagActive(int16_t index, uint16_t type) override { Add("active page " + std::to_string(type), index); }
  void OnTagNavigateClose(int16_t index, uint16_t type) override { Add("close page " + std::to_string(type), index); }
  // One override serves the stock, block and index interfaces, whose signatures are identical, so
  // an entry does not tell which of them was called.
  void OnTagActive(int32_t market, const std::wstring& code) override { Add("active stock " + Narrow(code), market); }
  void OnTagHide(int32_t market, const std::wstring& code) override { Add("hide stock " + Narrow(code), market); }
  void OnTagActive(int16_t id, const std::wstring& url, uint16_t) override { Add("active web " + Narrow(url), id); }
  void OnTagClosed(int16_t id, const std::wstring& url, uint16_t) override { Add("close web " + Narrow(url), id); }

 private:
  void Add(const std::string& what, int n) { heard.push_back(what + "/" + std::to_string(n)); }
};

// Counts the requests without closing anything, so the tabs must still be there after a close-all.
class CloseAllRecorder : public shell_test::NullPageTagHandler {
 public:
  int closeAll = 0;
  void CloseAllPageTags() override { ++closeAll; }
};

// Each test gets a real strip in its own window, a manager attached to it and an owner that
// records calls. The owner never answers by showing a page; tests that need this call ShowPageTag
// themselves.
class PageTagTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterCommonControls();
    // BuildTab recognises the home tab by a text looked up by id, so the bundle is loaded before
    // any tab is built.
    std::ifstream in(SourceDir() + "/res/skin/i18n/string_bundle.xml");
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(DuiLib::Utf8ToWide(text.str()).c_str()));
    frame_ = std::make_unique<shell_test::MarkupFrame>(
        L"<Window size=\"1000,60\"><VerticalLayout bkcolor=\"#FF101014\">"
        L"<TagTabLayout name=\"tags\" height=\"30\" width=\"1000\" itemMinWidth=\"60\"/><Control/>"
        L"</VerticalLayout></Window>");
    hwnd_ = frame_->Open(1000, 60);
    ASSERT_NE(nullptr, hwnd_);
    bar_ = Find<CTagTabLayoutUI>(hwnd_, L"tags");
    ASSERT_NE(nullptr, bar_);
    // Wide enough for the few tabs most tests open; the hidden-tab test narrows it to 400.
    bar_->SetAvailableWidth(1000);
    mgr_ = std::make_unique<pagetag::GlobalPageTabMgr>();
    mgr_->SetTagBar(bar_);
    PumpUntilIdle();
  }
  void TearDown() override {
    // The handler is unregistered while the window still exists, and the manager goes before the
    // window that owns its bar. Pumping then lets posted messages run before the frame object is
    // freed.
    UnRegisterPageTagHandler(hwnd_);
    mgr_.reset();
    frame_->Close();
    PumpUntilIdle();
    frame_.reset();
    UiTest::TearDown();
  }

  tagPageTagData Market(uint16_t type, const std::wstring& title, int16_t index = 0) {
    tagPageTagData d;
    d.kind = pagetag::kTagMarket;
    d.title = title;
    d.market.pageType = type;
    d.market.index = index;
    d.market.handler = &owner_;
    return d;
  }
  // All three handlers are set whatever the kind, so a descriptor can be reused for a tag that
  // changes from stock to index.
  tagPageTagData Stock(uint16_t kind, const std::wstring& code, const std::wstring& title) {
    tagPageTagData d;
    d.kind = kind;
    d.title = title;
    d.stock.market = 1;
    d.SetCode(code);
    d.stock.singleHandler = &owner_;
    d.stock.blockHandler = &owner_;
    d.stock.indexHandler = &owner_;
    return d;
  }
  tagPageTagData Web(int16_t layout, const std::wstring& url, const std::wstring& title) {
    tagPageTagData d;
    d.kind = pagetag::kTagWeb;
    d.title = title;
    d.web.layoutId = layout;
    d.SetUrl(url);
    d.web.flag = 1;
    d.web.handler = &owner_;
    return d;
  }

  // The tab texts in strip order; the current one in brackets.
  std::vector<std::string> Tabs() { return pagetag_test::TabTexts(bar_); }
  // The cast is unchecked, so the index must be that of an existing tab.
  CCloseTabUI* Tab(int i) { return static_cast<CCloseTabUI*>(bar_->GetItemAt(i)); }
  // A left click on the close button of tab `i`, as the user does it.
  void ClickClose(int i) {
    // Repainting first brings the close button's rectangle up to date. An empty rectangle, as on
    // the home tab, fails the test instead of clicking on nothing.
    Repaint(hwnd_);
    const RECT& rc = Tab(i)->GetCloseBtnRect();
    ASSERT_LT(rc.left, rc.right) << "tab " << i << " shows no close button";
    ClickAt(hwnd_, POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
  }

  std::unique_ptr<shell_test::MarkupFrame> frame_;
  HWND hwnd_ = nullptr;
  CTagTabLayoutUI* bar_ = nullptr;
  std::unique_ptr<pagetag::GlobalPageTabMgr> mgr_;
  // Descriptors hold raw pointers to this recorder. TearDown destroys the manager before the
  // fixture's members go, so the manager never outlives it.
  RecordingTagOwner owner_;
};

using Strings = std::vector<std::string>;

// Each case shows its descriptors in order and compares the strip. In the first, type 5 is asked
// for twice, with index 0 and then 3, and stays one tag; type 6 adds the second. The empty title
// in the repeated request leaves the old text in place.
TEST_F(PageTagTest, WhichRequestsShareATag) {
  struct Case {
    const char* what;
    std::vector<tagPageTagData> shown;
    Strings tabs;
  };
  const std::vector<Case> cases = {
      {"market pages: one tag per type, the index ignored",
       {Market(5, L"行情"), Market(5, L"", 3), Market(6, L"板块")},
       {"行情", "[板块]"}},
      {"web pages: one tag per layout id, the URL ignored",
       {Web(1, L"https://a.example/", L"甲"), Web(1, L"https://b.example/", L"乙"), Web(2, L"https://c.example/", L"丙")},
       {"乙", "[丙]"}},
      {"a stock and an index share the detail tag",
       {Stock(pagetag::kTagSingleStock, L"600000", L"浦发银行"), Stock(pagetag::kTagIndex, L"399001", L"深证成指")},
       {"[深证成指]"}},
      {"a block detail has a tag of its own",
       {Stock(pagetag::kTagSingleStock, L"600000", L"浦发银行"), Stock(pagetag::kTagBlock, L"880001", L"银行"),
        Stock(pagetag::kTagBlock, L"880002", L"券商")},
       {"浦发银行", "[券商]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new manager, an empty strip and current index 0 keep tags of the previous case from
    // matching a request of this one.
    mgr_ = std::make_unique<pagetag::GlobalPageTabMgr>();
    bar_->RemoveAll();
    bar_->SetTag(0);
    mgr_->SetTagBar(bar_);
    for (const tagPageTagData& d : c.shown) EXPECT_TRUE(mgr_->ShowPageTag(d));
    EXPECT_EQ(c.tabs, Tabs());
    EXPECT_EQ(c.tabs.size(), mgr_->TagCount());
  }
  // The detail tag turned into an index tag and carries the new code for the strip's lookup.
  mgr_ = std::make_unique<pagetag::GlobalPageTabMgr>();
  bar_->RemoveAll();
  mgr_->SetTagBar(bar_);
  ASSERT_TRUE(mgr_->ShowPageTag(Stock(pagetag::kTagSingleStock, L"600000", L"浦发银行")));
  ASSERT_TRUE(mgr_->ShowPageTag(Stock(pagetag::kTagIndex, L"399001", L"深证成指")));
  // Asks with the stock kind and no code, yet finds the index tag, since SingleDetailTag::IsSame
  // accepts both kinds and compares no code. The stored kind shows that the second request
  // replaced the descriptor's contents.
  const tagPageTagData* stored = mgr_->FindPageTag(Stock(pagetag::kTagSingleStock, L"", L""));
  ASSERT_NE(nullptr, stored);
  EXPECT_EQ(pagetag::kTagIndex, stored->kind);
  EXPECT_EQ(L"399001", stored->stock.code);
  EXPECT_EQ(L"399001", std::wstring(Tab(0)->GetUserData().GetData()));
  EXPECT_TRUE(mgr_->IsCurrentTagDetail());
  // The web tag keeps the newest address.
  ASSERT_TRUE(mgr_->ShowPageTag(Web(1, L"https://a.example/", L"甲")));
  ASSERT_TRUE(mgr_->ShowPageTag(Web(1, L"https://b.example/", L"")));
  EXPECT_EQ(L"https://b.example/", mgr_->FindPageTag(Web(1, L"", L""))->web.url);
  EXPECT_FALSE(mgr_->IsCurrentTagDetail());
}

TEST_F(PageTagTest, AnUnknownKindStoresNothing) {
  tagPageTagData d = Market(1, L"未知");
  // The known kinds run from 0 to 4. A refused request must leave no trace in the tag list, the
  // strip or the history.
  d.kind = 9;
  EXPECT_FALSE(mgr_->ShowPageTag(d));
  EXPECT_EQ(0u, mgr_->TagCount());
  EXPECT_EQ(0, bar_->GetCount());
  EXPECT_TRUE(mgr_->History().empty());
}

TEST_F(PageTagTest, ANewTagLandsAfterTheCurrentOneAndTabsFormTheManagersGroup) {
  for (uint16_t t : {1, 2, 3}) ASSERT_TRUE(mgr_->ShowPageTag(Market(t, L"页" + std::to_wstring(t))));
  // Showing type 1 again adds no tab but makes index 0 current, so the next new tab goes to 0 + 1
  // = 1, between the first two.
  ASSERT_TRUE(mgr_->ShowPageTag(Market(1, L"")));
  EXPECT_EQ((Strings{"[页1]", "页2", "页3"}), Tabs());
  ASSERT_TRUE(mgr_->ShowPageTag(Market(4, L"页4")));
  EXPECT_EQ((Strings{"页1", "[页4]", "页2", "页3"}), Tabs());
  // The descriptors leave their suffix empty, so the manager's id forms the second half of the
  // group.
  EXPECT_EQ(L"global_page_tag_" + mgr_->GetGroupId(), std::wstring(Tab(0)->GetGroup()));
  // Two managers never share a group.
  pagetag::GlobalPageTabMgr other;
  EXPECT_NE(mgr_->GetGroupId(), other.GetGroupId());

  // Selecting a tab by mouse makes it current and tells its owner.
  owner_.heard.clear();
  ASSERT_TRUE(Click(hwnd_, L"页3"));
  EXPECT_EQ((Strings{"页1", "页4", "页2", "[页3]"}), Tabs());
  EXPECT_EQ((Strings{"active page 3/0"}), owner_.heard);
}

TEST_F(PageTagTest, TheHomeTabCannotBeClosedOthersCloseByButtonOrDoubleClick) {
  ASSERT_TRUE(mgr_->ShowPageTag(Market(2, L"首页")));
  ASSERT_TRUE(mgr_->ShowPageTag(Market(7, L"自选股")));
  ASSERT_TRUE(mgr_->ShowPageTag(Stock(pagetag::kTagSingleStock, L"600000", L"浦发银行")));
  Repaint(hwnd_);
  SavePng(hwnd_, "page_tags");
  // Type 0 comes from the home template; it shows that the title was recognised as home.
  EXPECT_EQ(0, Tab(0)->GetTabType());
  const RECT& homeClose = Tab(0)->GetCloseBtnRect();
  EXPECT_EQ(homeClose.left, homeClose.right);  // no close button is drawn
  // The home tab has no double-click handler, so the strip and the manager must both still count
  // three after pumping.
  ASSERT_TRUE(DoubleClick(hwnd_, L"首页"));
  PumpUntilIdle();
  EXPECT_EQ(3, bar_->GetCount());
  EXPECT_EQ(3u, mgr_->TagCount());

  // Closes index 1 while index 2 is current, so the detail tab stays current and moves to index 1.
  ASSERT_TRUE(DoubleClick(hwnd_, L"自选股"));
  PumpUntilIdle();
  EXPECT_EQ((Strings{"首页", "[浦发银行]"}), Tabs());
  owner_.heard.clear();
  ClickClose(1);
  PumpUntilIdle();
  // The closed tab was current at index 1, so its left neighbour at 0 is activated before the
  // close is reported.
  EXPECT_EQ((Strings{"active page 2/0", "hide stock 600000/1"}), owner_.heard);
  ASSERT_TRUE(mgr_->ShowPageTag(Market(2, L"")));  // as the owner does when it hears that
  EXPECT_EQ((Strings{"[首页]"}), Tabs());
  EXPECT_EQ(1u, mgr_->TagCount());
  EXPECT_TRUE(IsWindow(hwnd_));  // a bar with tabs left never closes its window
}

TEST_F(PageTagTest, ClosingTheCurrentTabActivatesItsLeftNeighbourClosingAnotherKeepsTheCurrent) {
  ASSERT_TRUE(mgr_->ShowPageTag(Market(7, L"自选股")));
  ASSERT_TRUE(mgr_->ShowPageTag(Web(3, L"https://a.example/", L"资讯")));
  ASSERT_TRUE(mgr_->ShowPageTag(Stock(pagetag::kTagSingleStock, L"600000", L"浦发银行")));
  owner_.heard.clear();
  ClickClose(2);
  // Checked before pumping: CloseTab calls the handlers directly, and only the tab's removal from
  // the strip is posted.
  EXPECT_EQ((Strings{"active web https://a.example//3", "hide stock 600000/1"}), owner_.heard);
  // The owner shows the neighbour's page, which selects its tag.
  ASSERT_TRUE(mgr_->ShowPageTag(Web(3, L"https://a.example/", L"")));
  PumpUntilIdle();
  EXPECT_EQ((Strings{"自选股", "[资讯]"}), Tabs());

  // The owner hears its current page is still the active one.
  owner_.heard.clear();
  // Closes index 0 while index 1 is current. The current tab counts as the neighbour and is
  // activated again, and its index drops to 0.
  ClickClose(0);
  PumpUntilIdle();
  EXPECT_EQ((Strings{"active web https://a.example//3", "close page 7/0"}), owner_.heard);
  EXPECT_EQ((Strings{"[资讯]"}), Tabs());
  // The closed tags must have left the history too, which leaves the web page alone.
  EXPECT_EQ(1u, mgr_->History().size());
}

TEST_F(PageTagTest, GoBackClosesTheCurrentTagAndShowsTheOneBefore) {
  ASSERT_TRUE(mgr_->ShowPageTag(Market(7, L"自选股")));
  // With a single tag there is nothing to go back to or move on to; the calls return false and the
  // tab stays.
  EXPECT_FALSE(mgr_->GoBack());  // one history entry
  EXPECT_FALSE(mgr_->SelectNextTag());
  EXPECT_FALSE(mgr_->ActivateCurrentTag());
  EXPECT_EQ(1, bar_->GetCount());

  ASSERT_TRUE(mgr_->ShowPageTag(Market(8, L"排行")));
  ASSERT_TRUE(mgr_->ShowPageTag(Web(3, L"https://a.example/", L"资讯")));
  owner_.heard.clear();
  // The web tab at index 2 of three is current, so the next index wraps to 0.
  EXPECT_TRUE(mgr_->SelectNextTag());  // the last tab wraps to the first
  EXPECT_EQ((Strings{"active page 7/0"}), owner_.heard);

  owner_.heard.clear();
  // The owner did not show page 7 when it heard of it, so the web tag is still the current one.
  // Going back closes that tag and activates type 8, the entry before it in the history.
  EXPECT_TRUE(mgr_->GoBack());
  EXPECT_EQ((Strings{"active page 8/0", "close web https://a.example//3"}), owner_.heard);
  // There is no pumping in between, so GoBack must have taken the tab out of the strip by the time
  // it returns.
  EXPECT_EQ(2, bar_->GetCount());
  EXPECT_EQ(2u, mgr_->TagCount());
  ASSERT_TRUE(mgr_->ShowPageTag(Market(8, L"")));
  EXPECT_EQ((Strings{"自选股", "[排行]"}), Tabs());
}

TEST_F(PageTagTest, CloseAllKeepsOnlyTheMarketPageOfType2) {
  ASSERT_TRUE(mgr_->ShowPageTag(Market(2, L"首页")));
  ASSERT_TRUE(mgr_->ShowPageTag(Market(7, L"自选股")));
  ASSERT_TRUE(mgr_->ShowPageTag(Stock(pagetag::kTagBlock, L"880001", L"银行")));
  ASSERT_TRUE(mgr_->ShowPageTag(Web(3, L"https://a.example/", L"资讯")));
  owner_.heard.clear();
  EXPECT_TRUE(mgr_->CloseAllTags());
  // The page that stays is activated first; the others are then reported closed in strip order,
  // which here is also the order they were opened in.
  EXPECT_EQ((Strings{"active page 2/0", "close page 7/0", "hide stock 880001/1", "close web https://a.example//3"}),
            owner_.heard);
  EXPECT_EQ(1, bar_->GetCount());
  EXPECT_EQ(1u, mgr_->TagCount());
  EXPECT_EQ(L"首页", std::wstring(Tab(0)->GetText().GetData()));
  EXPECT_EQ(1u, mgr_->History().size());
}

TEST_F(PageTagTest, TheTagMenuClosesOneTagOrAsksTheWindowToCloseAll) {
  CloseAllRecorder window;
  // The close-all entry finds its handler through the window handle, so the recorder has to be
  // registered for this window before the entry is picked.
  RegisterPageTagHandler(hwnd_, &window);
  ASSERT_TRUE(mgr_->ShowPageTag(Market(7, L"自选股")));
  ASSERT_TRUE(mgr_->ShowPageTag(Market(8, L"排行")));

  // Opens the menu of tab `name` and clicks entry `entry` (0 or 1).
  auto pick = [&](const wchar_t* name, int entry) {
    ASSERT_TRUE(RightClick(hwnd_, name));
    ASSERT_EQ(1u, DuiLib::ContextMenuObserver::Get().OpenCount());
    const RECT& rc = Find<DuiLib::CControlUI>(hwnd_, name)->GetPos();
    POINT corner{rc.left, rc.bottom};
    ClientToScreen(hwnd_, &corner);
    // ShowTagMenu places the menu at the tab's lower left corner, so a point slightly inside from
    // there must belong to a window other than the frame.
    HWND menu = WindowFromPoint(POINT{corner.x + 20, corner.y + 5});
    ASSERT_NE(hwnd_, menu);
    std::vector<std::wstring> texts;
    for (const auto& t : Repaint(menu).Texts()) texts.push_back(t);
    EXPECT_EQ((std::vector<std::wstring>{pagetag::kTagMenuCloseCurrent, pagetag::kTagMenuCloseAll}), texts);
    SavePng(menu, "page_tag_menu");
    // Entries are 110 wide and 25 high. An x of 50 is inside both, and y is 12 for the first entry
    // and 12 + 25 = 37 for the second, close to the middle of each.
    POINT at{corner.x + 50, corner.y + 12 + 25 * entry};
    platform::input::Reset();
    platform::input::Move(at.x, at.y);
    platform::input::Click(at.x, at.y);
    PumpUntilIdle();
    EXPECT_EQ(0u, DuiLib::ContextMenuObserver::Get().OpenCount());
  };
  // Close-all goes to the window's handler, which only counts here, so both tabs remain.
  pick(L"自选股", 1);
  EXPECT_EQ(1, window.closeAll);
  EXPECT_EQ(2, bar_->GetCount());

  // Closes index 0 while index 1 is current; the current tab is kept and ends up alone.
  pick(L"自选股", 0);
  EXPECT_EQ(1, window.closeAll);
  EXPECT_EQ((Strings{"[排行]"}), Tabs());
  EXPECT_EQ(1u, mgr_->TagCount());
}

TEST_F(PageTagTest, AHiddenDetailTabBroughtBackByItsCodeBecomesCurrent) {
  bar_->SetAvailableWidth(400);
  // Twelve market tabs and the detail tab, at a minimum width of 60, need at least 13 × 60 = 780,
  // far more than the 400 available.
  for (uint16_t t = 1; t <= 12; ++t) ASSERT_TRUE(mgr_->ShowPageTag(Market(t, L"页" + std::to_wstring(t))));
  ASSERT_TRUE(mgr_->ShowPageTag(Stock(pagetag::kTagSingleStock, L"600000", L"浦发银行")));
  // Makes the first tab current again, so that the detail tab at the far end is among the hidden
  // ones, which is checked before it is brought back.
  ASSERT_TRUE(mgr_->ShowPageTag(Market(1, L"")));
  Repaint(hwnd_);
  ASSERT_TRUE(bar_->IsOverflow());
  std::vector<DuiLib::CControlUI*> hidden = bar_->GetHiddenItems();
  CCloseTabUI* detail = mgr_->FindPageTag(Stock(pagetag::kTagSingleStock, L"", L""))->tab;
  ASSERT_NE(hidden.end(), std::find(hidden.begin(), hidden.end(), detail));

  owner_.heard.clear();
  // Name and code have to match what BuildTab stored on the tab as its name and user data.
  bar_->ShowHiddenItem(L"浦发银行", L"600000");
  EXPECT_EQ((Strings{"active stock 600000/1"}), owner_.heard);
  // Compares with the tab's present index instead of a fixed number, so the check holds wherever
  // the strip puts the tab.
  EXPECT_EQ(bar_->GetItemIndex(detail), static_cast<int>(bar_->GetTag()));
  EXPECT_TRUE(detail->IsSelected());
}

// Runs the same steps twice, changing only whether the window is registered as the main one. The
// main window must keep its title and survive an empty strip, while the other takes the tag's
// title and closes.
TEST_F(PageTagTest, ASecondaryWindowTakesTheTitleAndClosesWithItsLastTag) {
  struct Case {
    const char* what;
    bool isMain;
  };
  for (const Case c : {Case{"secondary window", false}, Case{"main window", true}}) {
    SCOPED_TRACE(c.what);
    shell_test::MarkupFrame frame(L"<Window size=\"600,40\"><HorizontalLayout><TagTabLayout name=\"tags\"/>"
                                  L"</HorizontalLayout></Window>");
    HWND hwnd = frame.Open(600, 40);
    ASSERT_NE(nullptr, hwnd);
    SetWindowTextW(hwnd, L"原标题");
    ShortcutMgr::GetInstance()->SetMainWnd(c.isMain ? hwnd : nullptr);
    {
      // The inner scope ends the manager's life before the frame is closed below.
      pagetag::GlobalPageTabMgr mgr;
      mgr.SetTagBar(Find<CTagTabLayoutUI>(hwnd, L"tags"));
      ASSERT_TRUE(mgr.ShowPageTag(Market(7, L"自选股")));
      wchar_t title[32] = {};
      GetWindowTextW(hwnd, title, 32);
      EXPECT_EQ(c.isMain ? L"原标题" : L"自选股", std::wstring(title));
      ASSERT_TRUE(DoubleClick(hwnd, L"自选股"));
      PumpUntilIdle();
      EXPECT_EQ(0, mgr.GetTagBar()->GetCount());
      EXPECT_EQ(c.isMain, IsWindow(hwnd) != FALSE);
      if (!IsWindow(hwnd)) mgr.SetTagBar(nullptr);  // the bar went with its window
    }
    // The shortcut manager is shared by the whole process, so the window is taken out again before
    // the next round or test.
    ShortcutMgr::GetInstance()->SetMainWnd(nullptr);
    if (IsWindow(hwnd)) frame.Close();
    PumpUntilIdle();
  }
}

TEST_F(PageTagTest, TabsLeftBehindByTheManagerOrItsBarDoNothing) {
  ASSERT_TRUE(mgr_->ShowPageTag(Market(7, L"自选股")));
  ASSERT_TRUE(mgr_->ShowPageTag(Market(8, L"排行")));
  // A bar handed back: the manager no longer hears its selections.
  mgr_->SetTagBar(nullptr);
  owner_.heard.clear();
  ASSERT_TRUE(Click(hwnd_, L"自选股"));
  EXPECT_TRUE(owner_.heard.empty());
  // The manager gone, its tabs stay but close nothing and call nobody.
  mgr_->SetTagBar(bar_);
  mgr_.reset();
  // Double-click, close button and right-click each reach a callback that looks up the item
  // through FromTab. With no item left they do nothing, so both tabs stay and no menu opens.
  ASSERT_TRUE(DoubleClick(hwnd_, L"排行"));
  ClickClose(0);
  ASSERT_TRUE(RightClick(hwnd_, L"排行"));
  PumpUntilIdle();
  EXPECT_EQ(2, bar_->GetCount());
  EXPECT_EQ(0u, DuiLib::ContextMenuObserver::Get().OpenCount());
  EXPECT_TRUE(owner_.heard.empty());
}

}  // namespace
