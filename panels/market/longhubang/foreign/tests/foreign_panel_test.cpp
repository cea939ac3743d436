// The foreign-capital container in the main window on the page fixture, with stand-in
// sub-pages of its own: the organisation list shown whole at the open, the followed-only flag
// switched by the options and by the handler interface, the list rebuilt only when the flag
// changes, sub-pages made once and kept.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/longhubang/foreign/followed_switch.h"
#include "panels/market/longhubang/foreign/foreign_panel.h"
#include "shell/market_page_faces.h"
#include "testing/page_fixture/page_fixture.h"
#include "ui/controls/tests/log_capture.h"

namespace longhubang_foreign {
namespace {

// The organisation list's stand-in: it keeps the flag and counts its rebuilds.
class StandInBranches : public page_kit::KitPageWith<>, public ForeignFollowedSwitch {
 public:
  // Being both a kit page and the followed switch, this one object lets the container reach the
  // flag through the interface and lets the tests read the same flag back.
  explicit StandInBranches(const PageCreateContext& context)
      : KitPageWith(context, L"<VerticalLayout><Label name=\"stand_in\" text=\"branches\"/></VerticalLayout>") {}

  // Starts false, so a freshly made list stands for the whole list before anything has switched
  // it.
  bool only_liked() const override { return only_liked_; }
  // Stores the flag without counting, so a flag written without a rebuild, or a rebuild without a
  // changed flag, shows up in the tests as a mismatch.
  void SetOnlyLiked(bool only_liked) override { only_liked_ = only_liked; }
  // Counts calls instead of building rows; the number is the tests' only evidence that the
  // container asked for a new list.
  void ShowHolderList() override { ++rebuilds; }
  int rebuilds = 0;

 private:
  std::vector<page_kit::RoleBinding> Roles() override { return {}; }
  bool OnCreated() override { return true; }
  bool only_liked_ = false;
};

// Has no followed switch on purpose: while this page is shown, the flag can live only in the
// organisation list.
class StandInPool : public page_kit::KitPageWith<> {
 public:
  explicit StandInPool(const PageCreateContext& context)
      : KitPageWith(context, L"<VerticalLayout><Label name=\"stand_in\" text=\"pool\"/></VerticalLayout>") {}

 private:
  std::vector<page_kit::RoleBinding> Roles() override { return {}; }
  bool OnCreated() override { return true; }
};

class ForeignPanelTest : public qrvl_testing::PageFixture {
 protected:
  // Null both when the page does not open and when another kind of page comes up, so callers
  // assert once before using it.
  MarketHushenToolForeignPanel* Open() {
    if (!OpenPage(MarketHushenToolForeignPanel::kType)) return nullptr;
    return dynamic_cast<MarketHushenToolForeignPanel*>(Page());
  }
  // What the option reports when the user picks it, whether or not it was selected before.
  void Pick(MarketHushenToolForeignPanel* page, const wchar_t* option) {
    // The notification is sent by hand and synchronously, so the container has dealt with it on
    // return. The option itself is not selected here, which is how picking the same one twice
    // still reports twice. A failed assertion leaves only this helper, not the test that called
    // it.
    DuiLib::CControlUI* control = page->GetManager()->FindSubControlByName(page, option);
    ASSERT_NE(nullptr, control) << "no option " << WideToUtf8(option) << " in the layout";
    control->GetManager()->SendNotify(control, DUI_MSGTYPE_SELECTCHANGED, 1, 0, false);
  }
  // Reads the tag of the current tab item rather than its position, because sub-pages are added
  // when first needed and the position depends on that order. The organisation list gives 0 and
  // the pool 1; -1 means that there is no tab or no current item.
  static int Shown(MarketHushenToolForeignPanel* page) {
    DuiLib::CTabLayoutUI* tab = page->tab();
    DuiLib::CControlUI* item = tab ? tab->GetItemAt(tab->GetCurSel()) : nullptr;
    return item ? static_cast<int>(item->GetTag()) : -1;
  }
  static StandInBranches* Branches(MarketHushenToolForeignPanel* page) {
    return dynamic_cast<StandInBranches*>(page->GetPanelByType(MarketHushenToolForeignPanel::kBranchListType));
  }
  static bool Selected(MarketHushenToolForeignPanel* page, const wchar_t* option) {
    auto* control = dynamic_cast<DuiLib::COptionUI*>(page->GetManager()->FindSubControlByName(page, option));
    return control && control->IsSelected();
  }

  // Counts the sub-pages made, by type. Reading a type that was never made inserts 0, so a check
  // such as made_[1] against 0 works without a lookup first.
  std::map<uint16_t, int> made_;
  // Read each time the container asks for a creator, so a test may clear it after construction as
  // long as it does so before the pool is first wanted.
  bool with_pool_ = true;
  // Declared after the members its lambdas use through this, so the registration is taken back
  // before they are destroyed.
  page_kit::ScopedPageRegistration page_{
      MarketHushenToolForeignPanel::kType, [this](const PageCreateContext& context) -> std::unique_ptr<IMarketPage> {
        return std::make_unique<MarketHushenToolForeignPanel>(context, [this](uint16_t type) -> MarketPageCreator {
          // An empty creator is how the fixture says that a sub-page cannot be made.
          if (type == MarketHushenToolForeignPanel::kStockPoolType && !with_pool_) return nullptr;
          return [this, type](const PageCreateContext& sub) -> std::unique_ptr<IMarketPage> {
            // Counted inside the creator and not in the lookup, so asking for a creator without
            // using it does not count as a page made.
            ++made_[type];
            if (type == MarketHushenToolForeignPanel::kBranchListType) return std::make_unique<StandInBranches>(sub);
            return std::make_unique<StandInPool>(sub);
          };
        });
      }};
};

TEST_F(ForeignPanelTest, OpensOnTheWholeOrganisationListAndAnswersItsHandlerByName) {
  MarketHushenToolForeignPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_NE(nullptr, page->tab());
  // One item only: the pool is not made until somebody asks for it.
  EXPECT_EQ(1, page->tab()->GetCount());
  EXPECT_EQ(0, Shown(page));
  StandInBranches* branches = Branches(page);
  ASSERT_NE(nullptr, branches);
  EXPECT_FALSE(branches->only_liked());
  // The list starts in the whole view, so opening must not switch the flag and cost a second
  // build.
  EXPECT_EQ(0, branches->rebuilds);
  EXPECT_TRUE(Selected(page, L"option_waizi_jigoubang"));
  // The page is cast to the interface first because a class with several bases can hold each at a
  // different address; the plain page pointer might not equal what the lookup by name returns.
  EXPECT_EQ(static_cast<IMarketHushenForeignPanelHandler*>(page),
            page->GetInterface(L"IMarketHushenForeignPanelHandler"));
}

// Each row: the options picked in turn on a fresh page, then the sub-page shown, the
// followed-only flag and the organisation list's rebuilds.
struct PickCase {
  const char* name;
  std::vector<const wchar_t*> picks;
  int shown;
  bool only_liked;
  int rebuilds;
};
// In FollowedTwiceThenAll the first pick turns the flag on (1 rebuild), the second finds it on
// already (still 1) and the last turns it off (2). In the pool rows, going to the pool leaves the
// flag alone, so coming back to the followed view needs no rebuild, while coming back to the whole
// list needs one.
const PickCase kPickCases[] = {
    {"FollowedTwice", {L"option_waizi_like", L"option_waizi_like"}, 0, true, 1},
    {"FollowedTwiceThenAll", {L"option_waizi_like", L"option_waizi_like", L"option_waizi_jigoubang"}, 0, false, 2},
    {"AllOnAFreshPage", {L"option_waizi_jigoubang"}, 0, false, 0},
    {"PoolKeepsTheFlag", {L"option_waizi_like", L"option_waizi_stock_pool"}, 1, true, 1},
    {"FollowedAgainAfterThePool", {L"option_waizi_like", L"option_waizi_stock_pool", L"option_waizi_like"}, 0, true,
     1},
    {"AllAfterThePool", {L"option_waizi_like", L"option_waizi_stock_pool", L"option_waizi_jigoubang"}, 0, false, 2},
};

// Takes the whole fixture over, so each row runs on its own page with its own counters.
class ForeignPickTest : public ForeignPanelTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(ForeignPickTest, TheListIsRebuiltOnlyWhenTheFollowedOnlyFlagChanges) {
  const PickCase& c = GetParam();
  MarketHushenToolForeignPanel* page = Open();
  ASSERT_NE(nullptr, page);
  for (const wchar_t* option : c.picks) Pick(page, option);
  EXPECT_EQ(c.shown, Shown(page));
  StandInBranches* branches = Branches(page);
  ASSERT_NE(nullptr, branches);
  EXPECT_EQ(c.only_liked, branches->only_liked());
  EXPECT_EQ(c.rebuilds, branches->rebuilds);
  // Each sub-page is made once, however often it is shown.
  EXPECT_EQ(1, made_[0]);
  // At most one, not exactly one, since the rows that never pick the pool leave it at 0.
  EXPECT_LE(made_[1], 1);
}

// The row's name becomes part of the test's name, so names must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Picks, ForeignPickTest, ::testing::ValuesIn(kPickCases),
                         [](const ::testing::TestParamInfo<PickCase>& info) { return std::string(info.param.name); });

// The handler's numbers are views, not sub-page types: 0 is the whole list, 1 the pool and 2 the
// list again with the flag on.
TEST_F(ForeignPanelTest, TheHandlerSelectsTheViewsOptionAndIgnoresOtherNumbers) {
  MarketHushenToolForeignPanel* page = Open();
  ASSERT_NE(nullptr, page);
  // One number above the known views and one below; neither may move the selection, touch the flag
  // or make the pool.
  for (int32_t option : {3, -1}) {
    page->SelectForeignOption(option);
    EXPECT_EQ(0, Shown(page));
    EXPECT_TRUE(Selected(page, L"option_waizi_jigoubang"));
    EXPECT_FALSE(Branches(page)->only_liked());
    EXPECT_EQ(0, Branches(page)->rebuilds);
    EXPECT_EQ(0, made_[1]);
  }
  page->SelectForeignOption(2);
  EXPECT_TRUE(Selected(page, L"option_waizi_like"));
  EXPECT_TRUE(Branches(page)->only_liked());
  EXPECT_EQ(1, Branches(page)->rebuilds);
  // The flag stays on behind the pool, which is why view 0 below brings the second rebuild.
  page->SelectForeignOption(1);
  EXPECT_TRUE(Selected(page, L"option_waizi_stock_pool"));
  EXPECT_EQ(1, Shown(page));
  page->SelectForeignOption(0);
  EXPECT_EQ(0, Shown(page));
  EXPECT_FALSE(Branches(page)->only_liked());
  EXPECT_EQ(2, Branches(page)->rebuilds);
}

TEST_F(ForeignPanelTest, TheNavigationItemOpensTheWholeListAndTheControllerTheFollowedOne) {
  // Another page is opened first, so the menu item has to bring the container up itself.
  ASSERT_NE(nullptr, OpenPage(47));
  panel()->OnMenuItem(L"menu_gspt_wzjy", L"");
  Settle();
  ASSERT_EQ(MarketHushenToolForeignPanel::kType, CurrentPage());
  auto* page = dynamic_cast<MarketHushenToolForeignPanel*>(Page());
  ASSERT_NE(nullptr, page);
  ASSERT_NE(nullptr, Branches(page));
  EXPECT_FALSE(Branches(page)->only_liked());

  // Leaves the container before the second route, so that the controller too has to switch pages.
  ASSERT_NE(nullptr, OpenPage(47));
  panel()->controller()->ShowForeignFollowed(nullptr);
  Settle();
  ASSERT_EQ(MarketHushenToolForeignPanel::kType, CurrentPage());
  // The same object comes back, so the flag and the rebuild count carry over from the first visit;
  // the single rebuild below belongs to the controller's call.
  EXPECT_EQ(page, dynamic_cast<MarketHushenToolForeignPanel*>(Page()));
  EXPECT_EQ(0, Shown(page));
  EXPECT_TRUE(Selected(page, L"option_waizi_like"));
  EXPECT_TRUE(Branches(page)->only_liked());
  EXPECT_EQ(1, Branches(page)->rebuilds);
  SavePagePng("foreign_container_followed");
}

TEST_F(ForeignPanelTest, ASubPageThatCannotBeMadeIsLoggedAndTheListStaysShown) {
  // Must come before Open, so that no lookup can see the pool as available.
  with_pool_ = false;
  MarketHushenToolForeignPanel* page = Open();
  ASSERT_NE(nullptr, page);
  // Type 1 is the pool, whose creator is empty here. Type 2 is neither sub-page, yet the fixture's
  // lookup would return a creator for it, so that refusal has to come from the container.
  for (uint16_t type : {1, 2}) {
    // A new capture for each type, so the count of one cannot include the line logged for the
    // other.
    ui_controls_test::ClientLogCapture log;
    page->SwitchToType(type);
    EXPECT_EQ(1u, log.HoldingAt(40000, "MarketHushenToolForeignPanel::SwitchToPanelCreatePanel Failed, type:" +
                                           std::to_string(type)));
    EXPECT_EQ(1, page->tab()->GetCount());
    EXPECT_EQ(0, Shown(page));
  }
  // The same failure reached through the option: the tab stays on the list and nothing is made.
  Pick(page, L"option_waizi_stock_pool");
  EXPECT_EQ(0, Shown(page));
  EXPECT_EQ(0, made_[1]);
}

}  // namespace
}  // namespace longhubang_foreign
