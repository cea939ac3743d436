// The top-trader container in the main window on the page fixture, with stand-in sub-pages of
// its own: the latest list shown at the open, sub-pages made once and kept with their state,
// types without a sub-page refused with the failure line.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "base/text/encoding.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/longhubang/longhubang_panel.h"
#include "testing/page_fixture/page_fixture.h"
#include "ui/controls/tests/log_capture.h"

namespace longhubang {
namespace {

// A sub-page that holds nothing but a label; the test marks it to see that it is kept.
class StandInPage : public page_kit::KitPageWith<> {
 public:
  explicit StandInPage(const PageCreateContext& context)
      : KitPageWith(context, L"<VerticalLayout><Label name=\"stand_in\" text=\"stand-in\"/></VerticalLayout>") {}

 private:
  std::vector<page_kit::RoleBinding> Roles() override { return {}; }
  bool OnCreated() override { return true; }
};

class LongHuBangPanelTest : public qrvl_testing::PageFixture {
 protected:
  MarketLongHuBangPanel* Open() {
    // Null comes back both when opening fails and when the page in front is of another class.
    if (!OpenPage(MarketLongHuBangPanel::kType)) return nullptr;
    return dynamic_cast<MarketLongHuBangPanel*>(Page());
  }
  void Choose(MarketLongHuBangPanel* page, const wchar_t* option) {
    auto* control = dynamic_cast<DuiLib::COptionUI*>(page->GetManager()->FindSubControlByName(page, option));
    ASSERT_NE(nullptr, control) << "no option in the layout";
    // Selecting the option takes the same path as a user's choice, so the link from option to type
    // is tested too.
    control->Selected(true);
  }
  uint16_t Shown(MarketLongHuBangPanel* page) {
    DuiLib::CTabLayoutUI* tab = page->tab();
    DuiLib::CControlUI* item = tab ? tab->GetItemAt(tab->GetCurSel()) : nullptr;
    return item ? static_cast<uint16_t>(item->GetTag()) : 0;
  }

  // Stand-ins for the types 1 to 5, counted as they are made.
  std::map<uint16_t, int> made_;
  page_kit::ScopedPageRegistration page_{
      MarketLongHuBangPanel::kType, [this](const PageCreateContext& context) -> std::unique_ptr<IMarketPage> {
        return std::make_unique<MarketLongHuBangPanel>(context, [this](uint16_t type) -> MarketPageCreator {
          // An empty creator tells the container that the type has no sub-page, which leads to the
          // refusal tested below.
          if (type < 1 || type > 5) return nullptr;
          return [this, type](const PageCreateContext& sub) -> std::unique_ptr<IMarketPage> {
            // Counted when a page is built and not when its creator is asked for, so showing a
            // kept page again leaves the number unchanged.
            ++made_[type];
            return std::make_unique<StandInPage>(sub);
          };
        });
      }};
};

TEST_F(LongHuBangPanelTest, OpensOnTheLatestListWithTheFamousSeatOptionHidden) {
  MarketLongHuBangPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_NE(nullptr, page->tab());
  // A single tab item shows that the other sub-pages are not built ahead of their first choice.
  EXPECT_EQ(1, page->tab()->GetCount());
  EXPECT_EQ(MarketLongHuBangPanel::kLatestType, Shown(page));
  DuiLib::CControlUI* yztp = page->GetManager()->FindSubControlByName(page, L"opyztp");
  ASSERT_NE(nullptr, yztp);
  EXPECT_FALSE(yztp->IsVisible());
  EXPECT_EQ(1, made_[1]);
}

TEST_F(LongHuBangPanelTest, ASecondChoiceShowsTheSubPageMadeFirstWithItsState) {
  MarketLongHuBangPanel* page = Open();
  ASSERT_NE(nullptr, page);
  Choose(page, L"opxwjj");
  ASSERT_EQ(3, Shown(page));
  DuiLib::CControlUI* branches = page->GetPanelByType(3);
  ASSERT_NE(nullptr, branches);
  // The mark lives on the page object itself, so a page built anew for type 3 would come without
  // it.
  branches->SetUserData(L"kept");
  Choose(page, L"opzxsbfilter");
  EXPECT_EQ(1, Shown(page));
  Choose(page, L"opxwjj");
  EXPECT_EQ(3, Shown(page));
  // Types 1 and 3 have one item each; choosing them again adds no third.
  EXPECT_EQ(2, page->tab()->GetCount());
  EXPECT_EQ(branches, page->GetPanelByType(3));
  EXPECT_EQ(L"kept", std::wstring(page->GetPanelByType(3)->GetUserData().GetData()));
  EXPECT_EQ(1, made_[3]);
  EXPECT_EQ(1, made_[1]);
}

TEST_F(LongHuBangPanelTest, TypesWithoutASubPageAreRefusedAndTheCompoundListIsMadeOnlyWhenAsked) {
  MarketLongHuBangPanel* page = Open();
  ASSERT_NE(nullptr, page);
  for (uint16_t type : {0, 6}) {
    // A new capture for each type keeps the first refusal's line out of the second count.
    ui_controls_test::ClientLogCapture log;
    page->SwitchToType(type);
    EXPECT_EQ(1u, log.HoldingAt(40000, "MarketLongHuBangPanel::SwitchToPanelCreatePanel Failed, type:" +
                                           std::to_string(type)));
    EXPECT_EQ(1, page->tab()->GetCount());
    // A refused type leaves the page that was in front where it is.
    EXPECT_EQ(1, Shown(page));
  }
  // No option shows the compound-filter list.
  for (const wchar_t* option : {L"opxwjj", L"opggts", L"opzxsbfilter"}) Choose(page, option);
  EXPECT_EQ(0, made_[2]);
  // Asking for the panel only looks it up; it must not build one.
  EXPECT_EQ(nullptr, page->GetPanelByType(2));
  page->SwitchToType(2);
  EXPECT_EQ(1, made_[2]);
  EXPECT_EQ(2, Shown(page));
}

TEST_F(LongHuBangPanelTest, BothNavigationItemsOpenTheContainer) {
  ASSERT_NE(nullptr, Open());
  // Each round has to start from a different page, otherwise the container would still be in front
  // from the open or the round before and the menu item would prove nothing.
  for (const wchar_t* item : {L"menu_sjjk_lhxw", L"menu_gspt_lhjj"}) {
    SCOPED_TRACE(WideToUtf8(item));
    ASSERT_NE(nullptr, OpenPage(47));  // another page in front first
    panel()->OnMenuItem(item, L"");
    Settle();
    EXPECT_EQ(MarketLongHuBangPanel::kType, CurrentPage());
    EXPECT_NE(nullptr, dynamic_cast<MarketLongHuBangPanel*>(Page()));
  }
}

}  // namespace
}  // namespace longhubang
