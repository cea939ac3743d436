// The private-placement map (page 68) in the main window on the page fixture: its sub-pages
// made on first choice and found again by their tag, the pools told to the trends page (here a
// recording stand-in), a missing trends page refused with the failure line, and the handler
// answered by name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "panels/market/kit/kit_page.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/private_equity/sm_map/sm_hook_stock_panel.h"
#include "panels/market/private_equity/sm_map/sm_map_panel.h"
#include "testing/page_fixture/page_fixture.h"
#include "ui/controls/tests/log_capture.h"

namespace private_equity {
namespace {

// The trends page's stand-in: the pools it was told, in order.
class RecordingTrendsPage : public page_kit::KitPageWith<IMarketHushenSmPoolHandler> {
 public:
  // The pools land in a vector the caller owns, here the fixture's, so a test can read them
  // without reaching into the page. The vector must outlive the page.
  RecordingTrendsPage(const PageCreateContext& context, std::vector<int>* pools)
      : KitPageWith(context, L"<VerticalLayout><Label text=\"trends\"/></VerticalLayout>"), pools_(pools) {}
  void SelectPool(int pool) override { pools_->push_back(pool); }

 private:
  std::vector<page_kit::RoleBinding> Roles() override { return {}; }
  bool OnCreated() override { return true; }
  std::vector<int>* pools_;
};

// Opens the map with a sub-page lookup of the test's own: the trends page is the recorder or
// missing, as with_trends_ says, and other types go to SmMapSubPage. The map looks up its first
// sub-page while it opens, so with_trends_ must be set before Open().
class SmMapPanelTest : public qrvl_testing::PageFixture {
 protected:
  MarketHushenToolSmMapPanel* Open() {
    if (!OpenPage(MarketHushenToolSmMapPanel::kType)) return nullptr;
    return dynamic_cast<MarketHushenToolSmMapPanel*>(Page());
  }
  static void Choose(MarketHushenToolSmMapPanel* page, const wchar_t* option) {
    auto* control = dynamic_cast<DuiLib::COptionUI*>(page->GetManager()->FindSubControlByName(page, option));
    // The assertion leaves Choose alone, not the test that called it, which runs on to its next
    // line.
    ASSERT_NE(nullptr, control) << "no option in the layout";
    control->Selected(true);
  }
  // The tag of the shown sub-page; -1 for none.
  static int Shown(MarketHushenToolSmMapPanel* page) {
    DuiLib::CTabLayoutUI* tab = page->tab();
    // A tab without a current item gives null here, which is how an empty map comes to answer -1.
    DuiLib::CControlUI* item = tab ? tab->GetItemAt(tab->GetCurSel()) : nullptr;
    return item ? static_cast<int>(item->GetTag()) : -1;
  }
  static int Tagged(MarketHushenToolSmMapPanel* page, int tag) {
    int n = 0;
    // Each comparison adds 0 or 1, so a result of 1 after repeated choices shows that the sub-page
    // was reused and not made again.
    for (int i = 0; i < page->tab()->GetCount(); ++i) n += static_cast<int>(page->tab()->GetItemAt(i)->GetTag()) == tag;
    return n;
  }

  bool with_trends_ = false;
  int trends_made_ = 0;
  std::vector<int> pools_;
  page_kit::ScopedPageRegistration page_{
      MarketHushenToolSmMapPanel::kType, [this](const PageCreateContext& context) -> std::unique_ptr<IMarketPage> {
        return std::make_unique<MarketHushenToolSmMapPanel>(context, [this](uint16_t type) -> MarketPageCreator {
          if (type != MarketHushenToolSmMapPanel::kTrendsType) return SmMapSubPage(type);
          // A null creator is how the lookup says that there is no such page.
          if (!with_trends_) return nullptr;
          return [this](const PageCreateContext& sub) -> std::unique_ptr<IMarketPage> {
            // Counted when the page is made, not when the lookup runs.
            ++trends_made_;
            return std::make_unique<RecordingTrendsPage>(sub, &pools_);
          };
        });
      }};
};

// The map opens on the trends page, so the failure comes up before any option is chosen. It must
// leave the map usable: no empty tab item behind, and the hook page still made on request.
TEST_F(SmMapPanelTest, WithoutTheTrendsPageTheFailureIsLoggedAndTheHookPageIsMadeOnce) {
  ui_controls_test::ClientLogCapture logs;
  MarketHushenToolSmMapPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_NE(nullptr, page->tab());
  EXPECT_TRUE(logs.Contains("MarketHushenToolSmMapPanel::SwitchToPanelCreatePanel Failed, type:0")) << logs.Joined();
  EXPECT_EQ(0, page->tab()->GetCount());
  // No trends page means nobody to tell the pools to.
  EXPECT_EQ(nullptr, page->pool_selector());

  Choose(page, L"option_sm_hook_pool");
  EXPECT_EQ(1, page->tab()->GetCount());
  EXPECT_EQ(1, Shown(page));
  EXPECT_NE(nullptr, dynamic_cast<MarketSmHookStockPanel*>(page->GetPanelByType(1)));
  // The trends option fails again and keeps the hooked stocks in front.
  Choose(page, L"option_sm_jc_pool");
  EXPECT_EQ(1, Shown(page));
  Choose(page, L"option_sm_hook_pool");
  // The hook option was chosen twice with a failed choice between; the second time finds the item
  // by its tag.
  EXPECT_EQ(1, Tagged(page, 1));
  EXPECT_EQ(1, page->tab()->GetCount());
}

// Opening tells pool 0, the two trends options tell 1 and 2, and the hook option between them
// tells none.
TEST_F(SmMapPanelTest, EachOptionShowsItsSubPageAndTellsTheTrendsPageItsPool) {
  with_trends_ = true;
  MarketHushenToolSmMapPanel* page = Open();
  ASSERT_NE(nullptr, page);
  EXPECT_EQ(0, Shown(page));
  EXPECT_EQ((std::vector<int>{0}), pools_);
  ASSERT_NE(nullptr, page->pool_selector());

  Choose(page, L"option_sm_hook_pool");
  EXPECT_EQ(1, Shown(page));
  EXPECT_EQ((std::vector<int>{0}), pools_) << "the hook option told a pool";
  Choose(page, L"option_sm_jc_pool");
  EXPECT_EQ(0, Shown(page));
  Choose(page, L"option_sm_rc_pool");
  EXPECT_EQ((std::vector<int>{0, 1, 2}), pools_);
  // The trends page was in front for three pools, yet it was made a single time.
  EXPECT_EQ(1, trends_made_);
  EXPECT_EQ(1, Tagged(page, 0));
  EXPECT_EQ(1, Tagged(page, 1));
}

TEST_F(SmMapPanelTest, TheHandlerIsAnsweredByNameInAnyCaseAndSelectsItsTwoOptions) {
  with_trends_ = true;
  MarketHushenToolSmMapPanel* page = Open();
  ASSERT_NE(nullptr, page);
  auto* handler = static_cast<IMarketHushenToolSmMapPanelHandler*>(
      page->GetInterface(L"imarkethushentoolprivateplacementlistpanelhandler"));
  // The page has several bases, so the interface may lie at another address than the page itself;
  // the cast makes both sides the same kind of pointer.
  ASSERT_EQ(static_cast<IMarketHushenToolSmMapPanelHandler*>(page), handler);
  // The handler's own type name is not the name it is answered under.
  EXPECT_EQ(nullptr, page->GetInterface(L"IMarketHushenToolSmMapPanelHandler"));

  handler->SelectPanelOption(1);
  EXPECT_EQ(1, Shown(page));
  // Options 2 and -1 lie outside the two that exist and must change neither the shown page nor the
  // recorded pools.
  handler->SelectPanelOption(2);
  handler->SelectPanelOption(-1);
  EXPECT_EQ(1, Shown(page));
  EXPECT_EQ(2, page->tab()->GetCount());
  handler->SelectPanelOption(0);
  EXPECT_EQ(0, Shown(page));
  // The first 0 comes from opening the map, the second from SelectPanelOption(0).
  EXPECT_EQ((std::vector<int>{0, 0}), pools_);
}

}  // namespace
}  // namespace private_equity
