// The page factory and page switching over the harness page area: which types build a page and
// how the factory wires it, what a second switch does, how tags are titled, what closing a
// market tag does to its page, the placeholder page of a class not built, and the page a type
// registered with the page kit.
#include <gtest/gtest.h>

#include "app/shell/page_controller/tests/controller_harness.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/kit/page_registry.h"

namespace pagectl_test {
namespace {

using Strings = std::vector<std::string>;

// Switching again to a type with a page selects and focuses that page instead of building another.
// A refused type must leave pages, tabs, selection and usage records as they were.
TEST_F(ControllerTest, ASecondSwitchSelectsTheExistingPageAndTypesWithoutAPageChangeNothing) {
  MakeRecordingController();
  ASSERT_TRUE(controller_->SwitchToPage(4, nullptr, nullptr, 0));
  ASSERT_TRUE(controller_->SwitchToPage(5, nullptr, nullptr, 0));
  // Taken before the switch back, so the later comparisons show that the very same object is
  // selected, not a new page of the same type.
  DuiLib::CControlUI* page4 = controller_->GetPagePanelMap().Get(4);
  ASSERT_NE(nullptr, page4);
  ASSERT_TRUE(controller_->SwitchToPage(4, nullptr, nullptr, 0));
  EXPECT_EQ(2u, made_.size());  // built once
  EXPECT_EQ(page4, market_->GetItemAt(market_->GetCurSel()));
  EXPECT_TRUE(page4->IsFocused());
  EXPECT_EQ((Strings{"[" + Text(L"IDR_TEXT_BIZ_MAIN_MARKET_HUANGJIN") + "]", Text(L"IDR_TEXT_BIZ_MAIN_MARKET_GANGGU")}),
            Tabs());
  EXPECT_EQ(0, global_->GetCurSel());
  // Usage is recorded for each successful switch, including the one to a page that already exists,
  // so type 4 appears twice. The four refused types below add nothing.
  EXPECT_EQ((Strings{"2:4", "2:5", "2:4"}), usage_);

  const Strings tabsBefore = Tabs();
  for (uint16_t type : {0, 11, 38, 92}) {
    SCOPED_TRACE(type);
    EXPECT_FALSE(controller_->SwitchToPage(type, nullptr, nullptr, 0));
    EXPECT_FALSE(controller_->HasPage(type));
    EXPECT_EQ(tabsBefore, Tabs());
    EXPECT_EQ(page4, market_->GetItemAt(market_->GetCurSel()));
  }
  EXPECT_EQ(2u, made_.size());
  EXPECT_EQ(3u, usage_.size());
}

// The table is told to fail for type 6. The failure must come before anything is stored, so
// neither a page nor a tag is left behind.
TEST_F(ControllerTest, APageThatDoesNotBuildIsNeitherStoredNorTagged) {
  MainPanelController::Services s;
  s.pageTypes = RecordingTable({6});
  MakeController(std::move(s));
  EXPECT_FALSE(controller_->SwitchToPage(6, nullptr, nullptr, 0));
  EXPECT_FALSE(controller_->HasPage(6));
  EXPECT_EQ(0, market_->GetCount());
  EXPECT_EQ(0, bar_->GetCount());
  // Type 4 would build, but without a container to hold the page the factory refuses.
  EXPECT_FALSE(controller_->CreatePagePanel(4, nullptr, nullptr));
}

TEST_F(ControllerTest, TagTitlesComeFromTheSecondLevelItemOrThePageTitle) {
  struct Case {
    uint16_t type;
    int32_t index;
    std::string title;
  };
  // The index picks the second-level item from 0, but the string names count differently: index 2
  // of type 3 gives HQ_2, while index 4 of type 40 gives BK_5.
  const std::vector<Case> cases = {
      {3, 2, Text(L"IDR_TEXT_BIZ_HQ_2")},
      {3, 7, ""},  // out of range: the page title, empty for type 3
      {3, -1, ""},
      {40, 4, Text(L"IDR_TEXT_BIZ_BK_5")},
      {41, 2, Text(L"IDR_TEXT_BIZ_MARKET_ITEM_ZIXUN")},  // no items: the page title
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.index));
    // Each case starts with an empty page area and a new controller, so its tag is created by its
    // own switch and not taken over from the case before.
    ResetPageArea();
    MakeRecordingController();
    ASSERT_TRUE(controller_->SwitchToPage(c.type, nullptr, nullptr, c.index));
    const pagetag::tagPageTagData* tag = nullptr;
    pagetag::tagPageTagData probe;
    probe.kind = pagetag::kTagMarket;
    probe.market.pageType = c.type;
    // The probe carries only the kind and page type, which is enough to find the tag; its index is
    // then checked separately.
    tag = controller_->GetPageTabMgr().FindPageTag(probe);
    ASSERT_NE(nullptr, tag);
    EXPECT_EQ(c.title, Narrow(tag->tab->GetText().GetData()));
    EXPECT_EQ(c.index, tag->market.index);
    EXPECT_EQ(static_cast<pagetag::INavigateTabActiveHandler*>(mainPanel_), tag->market.handler);
  }
  // The second-level switch refreshes the tag of an existing page only.
  ASSERT_TRUE(controller_->SwitchToPage(3, nullptr, nullptr, 0));
  // The switch above titled the tag with item 0. Selecting item 5 must rename that tag, so the new
  // title is found and the old one is gone.
  controller_->OnItemSelected(3, 0, 5);
  EXPECT_NE(nullptr, TabNamed(StringBundle::GetText(L"IDR_TEXT_BIZ_HQ_5")));
  EXPECT_EQ(nullptr, TabNamed(StringBundle::GetText(L"IDR_TEXT_BIZ_HQ_0")));
  const int tags = bar_->GetCount();
  // The controller still in use is the one made for the last case, type 41, so the page of type 40
  // from an earlier case does not exist in it. The call must not create a tag.
  controller_->OnItemSelected(40, 0, 1);  // no page of type 40 in this controller
  EXPECT_EQ(tags, bar_->GetCount());
}

// Switching depends on SetContainers, and a refused switch neither builds a page nor records
// usage. Once the containers and the tag bar are handed over, the same switch succeeds.
TEST_F(ControllerTest, ASwitchBeforeTheContainersAreSetFails) {
  MainPanelController::Services s;
  s.pageTypes = RecordingTable();
  MakeController(std::move(s), false);
  EXPECT_FALSE(controller_->SwitchToPage(4, nullptr, nullptr, 0));
  EXPECT_TRUE(made_.empty());
  EXPECT_TRUE(usage_.empty());
  // A page built before the market area was handed over is not shown either.
  ASSERT_TRUE(controller_->CreatePagePanel(5, market_, nullptr));
  EXPECT_FALSE(controller_->SwitchToPage(5, nullptr, nullptr, 0));
  controller_->SetContainers(global_, market_);
  controller_->SetPageTagBar(bar_);
  EXPECT_TRUE(controller_->SwitchToPage(5, nullptr, nullptr, 0));
  // The page built before the containers were set is the one shown; the late switch does not build
  // a second.
  EXPECT_EQ(1u, made_.size());
}

TEST_F(ControllerTest, ClosingTheMessageCentresTagKeepsItsPageOthersAreRebuilt) {
  MakeRecordingController();
  ASSERT_TRUE(controller_->SwitchToPage(4, nullptr, nullptr, 0));
  ASSERT_TRUE(controller_->SwitchToPage(44, nullptr, nullptr, 0));
  ASSERT_TRUE(controller_->SwitchToPage(5, nullptr, nullptr, 0));
  DuiLib::CControlUI* centre = controller_->GetPagePanelMap().Get(44);
  // Drops what the three switches reported, so the list checked below holds only what the two
  // closings cause.
  mainPanel_->heard.clear();
  // A double click on a tab's text closes its tag.
  ASSERT_TRUE(DoubleClick(hwnd_, StringBundle::GetText(L"IDR_TEXT_BIZ_MAIN_MARKET_ITEM_ZSTG").c_str()));
  ASSERT_TRUE(DoubleClick(hwnd_, StringBundle::GetText(L"IDR_TEXT_BIZ_MAIN_MARKET_GANGGU").c_str()));
  PumpUntilIdle();
  EXPECT_EQ(centre, controller_->GetPagePanelMap().Get(44));
  EXPECT_GE(market_->GetItemIndex(centre), 0);
  EXPECT_FALSE(controller_->HasPage(5));
  // The pages of types 4 and 44 remain: 44 has lost its tag but keeps its place in the market
  // area, while 5 was removed with its tag.
  EXPECT_EQ(2, market_->GetCount());
  // Each closing reports three steps: the click first goes to the tab's own page, then type 4 is
  // selected in its place, and only then is the tag reported closed.
  EXPECT_EQ((Strings{"nav 44/0", "nav 4/0", "closed 44", "nav 5/0", "nav 4/0", "closed 5"}), mainPanel_->heard);
  EXPECT_EQ((Strings{Text(L"IDR_TEXT_BIZ_MAIN_MARKET_HUANGJIN")}), Tabs());
  const size_t built = made_.size();
  ASSERT_TRUE(controller_->SwitchToPage(5, nullptr, nullptr, 0));
  ASSERT_TRUE(controller_->SwitchToPage(44, nullptr, nullptr, 0));
  EXPECT_EQ(built + 1, made_.size());  // 5 again, 44 reused
}

TEST_F(ControllerTest, TheFactoryWiresPagesByTheirRow) {
  MakeRecordingController();
  struct Case {
    uint16_t type;
    bool toldType;
    bool js;
  };
  // The two flags are independent, and the rows cover all four combinations: type 15 is only told
  // its type, type 1 only gets the JavaScript listener, type 28 gets both and type 4 neither.
  const std::vector<Case> cases = {{1, false, true},  {2, false, true},  {4, false, false}, {15, true, false},
                                   {28, true, true},  {44, false, true}, {82, true, false}, {86, true, true},
                                   {91, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Calls the factory directly, without a switch, so only the wiring of the new page is tested.
    // The page just built is the last entry of made_.
    ASSERT_TRUE(controller_->CreatePagePanel(c.type, market_, nullptr));
    const PageRecord& r = *made_.back();
    EXPECT_EQ(c.type, r.type);
    // The record holds -1 for a page that was never told its type.
    EXPECT_EQ(c.toldType ? c.type : -1, r.toldType);
    EXPECT_EQ(c.js ? static_cast<cefrel::IOnjsDialogHandler*>(controller_.get()) : nullptr, r.listener);
    EXPECT_EQ(c.type == 2 ? r.listener : nullptr, r.subListener);  // the watch-list sub-page
  }
  ASSERT_TRUE(controller_->CreatePagePanel(40, market_, nullptr));
  // The factory also leaves the page type in the control's tag.
  EXPECT_EQ(40u, controller_->GetPagePanelMap().Get(40)->GetTag());
}

// Services without a page table leave the types to the controller's default creators, which give
// type 48 a placeholder. Going to type 3 and back also checks that the placeholder is shown again
// and not doubled.
TEST_F(ControllerTest, APageWhoseClassIsNotBuiltShowsItsTitle) {
  MakeController(MainPanelController::Services());
  ASSERT_TRUE(controller_->SwitchToPage(48, nullptr, nullptr, 0));
  ASSERT_TRUE(controller_->SwitchToPage(3, nullptr, nullptr, 1));
  ASSERT_TRUE(controller_->SwitchToPage(48, nullptr, nullptr, 0));
  Repaint(hwnd_);
  SavePng(hwnd_, "page_controller_placeholder");
  std::vector<std::wstring> texts;
  for (const auto& t : Repaint(hwnd_).Texts()) texts.push_back(t);
  const std::wstring title = StringBundle::GetText(L"IDR_TEXT_BIZ_MARKET_ITEM_RZRQ");
  // A count of 1 would mean that the tag or the page lacks the title; 3 would mean that the second
  // switch added another.
  EXPECT_EQ(2, std::count(texts.begin(), texts.end(), title));  // its tag and its page
  EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), StringBundle::GetText(L"IDR_TEXT_PAGE_NOT_BUILT")));
  EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), StringBundle::GetText(L"IDR_TEXT_BIZ_HQ_1")));
}

// A kit page of the block board's type, listing its face.
class BoardKitPage : public page_kit::KitPageWith<IMarketBlockBoardPanel> {
 public:
  explicit BoardKitPage(const PageCreateContext& context) : KitPageWith(context, L"<Label name=\"text\"/>") {}
  // Keeps the kinds in order of arrival, so a test can see both that the page was steered and how
  // often.
  void SwitchBlock(int32_t kind) override { kinds.push_back(kind); }
  std::vector<int32_t> kinds;

 private:
  // Binds text_ to the label that the constructor's markup names text, so the two names must stay
  // the same.
  std::vector<page_kit::RoleBinding> Roles() override { return {page_kit::Role("text", L"text", &text_)}; }
  bool OnCreated() override { return true; }
  DuiLib::CLabelUI* text_ = nullptr;
};

TEST_F(ControllerTest, TheTableMakesTheKitPageOfARegisteredTypeSteeredByItsFaceAndPlaceholdersForTheRest) {
  // Registered before the controller is made and held until the end of the test, so type 40 has
  // this page for this test alone.
  page_kit::ScopedPageRegistration registration(40, page_kit::KitPageCreator<BoardKitPage>());
  ASSERT_TRUE(registration.registered());
  MakeController(MainPanelController::Services());
  // One call does two things: it switches to the page of type 40, building it if needed, and
  // passes 3 on to it through its face.
  controller_->ShowHushenBlock(3, nullptr);
  auto* board = dynamic_cast<BoardKitPage*>(controller_->GetPagePanelMap().Get(40));
  ASSERT_NE(nullptr, board) << "type 40 is not the registered page";
  EXPECT_EQ(board, market_->GetItemAt(market_->GetCurSel()));
  EXPECT_EQ(std::vector<int32_t>{3}, board->kinds);
  ASSERT_TRUE(controller_->SwitchToPage(41, nullptr, nullptr, 0));
  IMarketPage* other = controller_->GetPagePanelMap().GetPage(41);
  ASSERT_NE(nullptr, other);
  // Registering type 40 must not affect its neighbour: the page of type 41 is no kit page and has
  // no block board face to steer.
  EXPECT_EQ(nullptr, dynamic_cast<page_kit::KitPage*>(other->GetPageControl()));
  EXPECT_EQ(nullptr, FaceOf<IMarketBlockBoardPanel>(other));
}

TEST_F(ControllerTest, EveryTypeButTwoHasATitleAndOnlyTheSecondLevelTypesAnEmptyOne) {
  MakeController(MainPanelController::Services());
  for (uint16_t type = kFirstPageType; type <= kLastPageType; ++type) {
    SCOPED_TRACE(type);
    // Starts as x, so an empty title for types 3 and 40 shows that the function wrote it and did
    // not just leave the string alone.
    std::wstring title = L"x";
    const bool has = GetPageTitle(type, title);
    EXPECT_EQ(type != 38, has);
    if (has) {
      // These are the types whose tags take their text from the second-level item, so an index
      // without an item leaves the tag blank.
      EXPECT_EQ(type == 3 || type == 40, title.empty());
    }
  }
}

}  // namespace
}  // namespace pagectl_test
