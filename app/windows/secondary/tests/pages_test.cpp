// A secondary window's market pages over the harness layout: one page and one tag per type, the
// navigation kept hidden and empty, the tag titles, the page commands' handler for the web
// pages, the steering of the watch-list, quote and global pages, and the picture of a window
// with its pages and tags.
#include <gtest/gtest.h>

#include "app/windows/secondary/tests/sub_controller_harness.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/kit/page_registry.h"

namespace subwnd_test {
namespace {

// A page built on the kit: one label.
class LabelKitPage : public page_kit::KitPageWith<> {
 public:
  explicit LabelKitPage(const PageCreateContext& context) : KitPageWith(context, L"<Label name=\"kit_text\"/>") {}

 private:
  std::vector<page_kit::RoleBinding> Roles() override { return {page_kit::Role("text", L"kit_text", &text_)}; }
  bool OnCreated() override { return true; }
  DuiLib::CLabelUI* text_ = nullptr;
};

TEST_F(SubControllerTest, AKitPageIsTheWindowsPageOfItsTypeAndTheOtherTypesKeepThePlaceholder) {
  page_kit::ScopedPageRegistration registration(3, page_kit::KitPageCreator<LabelKitPage>());
  SubMainPanelController::Services s = RecordingServices();
  s.pageTypes.clear();  // the window's own table
  MakeController(std::move(s));
  const struct {
    uint16_t type;
    bool built;
  } cases[] = {{3, true}, {4, false}, {42, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    ASSERT_TRUE(controller_->SwitchToPage(c.type, nullptr));
    ASSERT_NE(nullptr, controller_->GetPage(c.type));
    EXPECT_EQ(c.built, dynamic_cast<LabelKitPage*>(controller_->GetPage(c.type)) != nullptr);
  }
}

TEST_F(SubControllerTest, EveryTypeSwitchesWithItsTitleAndKeepsTheNavigationHiddenAndEmpty) {
  MakeRecordingController();
  const std::string hushen = Text(L"IDR_TEXT_BIZ_MAIN_MARKET_HUSHEN");
  ASSERT_FALSE(hushen.empty());
  struct Case {
    uint16_t type;
    bool shown;
    std::string title;
  };
  const std::vector<Case> cases = {
      {2, true, Text(L"IDR_TEXT_BIZ_MAIN_MARKET_MINE") + Text(L"IDR_TEXT_BIZ_MARKET_ITEM_ZIXUAN")},
      {3, true, hushen + Text(L"IDR_TEXT_BIZ_MARKET_ITEM_HANGQING")},
      {4, true, Text(L"IDR_TEXT_BIZ_MAIN_MARKET_HUANGJIN")},
      {42, true, Text(L"IDR_TEXT_BIZ_MARKET_ITEM_XUANGU")},
      {44, true, Text(L"IDR_TEXT_BIZ_MAIN_MARKET_ZSTG")},
      {15, false, ""},
      {40, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    navArea_->SetVisible(true);
    navigate_->InitItems(2, 0);  // something for the switch to clear
    EXPECT_EQ(c.shown, controller_->SwitchToPage(c.type, nullptr));
    EXPECT_FALSE(navArea_->IsVisible());
    EXPECT_EQ(0, navigate_->GetCount());
    EXPECT_FALSE(SubMainPanelController::GetPageNavFlag(c.type));
    if (!c.shown) {
      EXPECT_EQ(nullptr, controller_->GetPage(c.type));
      continue;
    }
    ASSERT_NE(nullptr, controller_->GetPage(c.type));
    EXPECT_EQ(controller_->GetPage(c.type), market_->GetItemAt(market_->GetCurSel()));
    EXPECT_EQ(0, pageArea_->GetCurSel());
    EXPECT_EQ(c.title, Tabs().back().substr(1, Tabs().back().size() - 2));
  }
  EXPECT_EQ(5, market_->GetCount());
  EXPECT_EQ(5, bar_->GetCount());

  // The second switch to a type reuses its page and its tag.
  ASSERT_TRUE(controller_->SwitchToPage(3, nullptr));
  EXPECT_EQ(5, market_->GetCount());
  EXPECT_EQ(5, bar_->GetCount());
  EXPECT_EQ("[" + hushen + Text(L"IDR_TEXT_BIZ_MARKET_ITEM_HANGQING") + "]", Tabs()[1]);
  EXPECT_EQ((Strings{"2 created", "3 created", "4 created", "42 created", "44 created"}), log_);
}

TEST_F(SubControllerTest, OnlyTheNewsLiveAndMessagePagesSendTheirCommandsToTheController) {
  MakeRecordingController();
  const cefrel::IOnjsDialogHandler* self = controller_.get();
  for (uint16_t type : {2, 3, 14, 41, 42, 43, 44}) {
    SCOPED_TRACE(type);
    ASSERT_TRUE(controller_->SwitchToPage(type, nullptr));
    const bool wired = type == 41 || type == 43 || type == 44;
    EXPECT_EQ(wired ? self : nullptr, pages_[type]->listener);
  }
}

TEST_F(SubControllerTest, APageThatDoesNotBuildIsNotKeptAndAMissingMarketTabFailsTheSwitch) {
  SubMainPanelController::Services s = RecordingServices();
  s.pageTypes = RecordingTable({5});
  MakeController(std::move(s));
  EXPECT_FALSE(controller_->SwitchToPage(5, nullptr));
  EXPECT_EQ(nullptr, controller_->GetPage(5));
  EXPECT_EQ(0, market_->GetCount());
  EXPECT_EQ(0, bar_->GetCount());

  SubMainPanelController::Controls without;
  without.pageArea = pageArea_;
  controller_->SetControls(without);
  EXPECT_FALSE(controller_->SwitchToPage(4, nullptr));
  EXPECT_EQ(0, bar_->GetCount());
}

TEST_F(SubControllerTest, TheEntryOperationsReachTheirPagesFaces) {
  MakeRecordingController();
  controller_->ShowZixuanPanel(nullptr);
  controller_->ShowHushenBaojia(4, nullptr);
  controller_->ShowHushenBaojia(6, nullptr);
  controller_->ShowGlobalJijin(static_cast<global::GlobalJijinType>(3), nullptr);
  EXPECT_EQ((Strings{"2 created", "3 created", "3 category 4", "3 category 6", "14 created", "14 fund 3"}), log_);
  EXPECT_EQ(controller_->GetPage(14), market_->GetItemAt(market_->GetCurSel()));
}

// The default creators make the real single-stock page, which asks the web service; its answers
// come on the service's threads, so the loops are published as in the running program.
using SubDefaultCreatorsTest = SubLoopsTest;

TEST_F(SubDefaultCreatorsTest, TheDefaultCreatorsShowPlaceholderPagesAndDetailsUnderTheirTags) {
  MakeController(SubMainPanelController::Services());
  ASSERT_TRUE(controller_->SwitchToPage(4, nullptr));
  ASSERT_TRUE(controller_->ShowSingleStock(1, L"600000", L"", 0, false, 0, nullptr));
  ASSERT_TRUE(controller_->SwitchToPage(3, nullptr));
  const std::string hushen = Text(L"IDR_TEXT_BIZ_MAIN_MARKET_HUSHEN") + Text(L"IDR_TEXT_BIZ_MARKET_ITEM_HANGQING");
  EXPECT_EQ((Strings{Text(L"IDR_TEXT_BIZ_MAIN_MARKET_HUANGJIN"), "浦发银行", "[" + hushen + "]"}), Tabs());
  EXPECT_EQ(0, pageArea_->GetCurSel());
  ASSERT_NE(nullptr, controller_->GetDetailPanel(kDetailSingleStock));
  EXPECT_EQ(L"600000", controller_->GetDetailPanel(kDetailSingleStock)->GetStockCode());
  PumpUntilIdle();
  SavePng(hwnd_, "secondary_window_pages");
  ASSERT_TRUE(Click(hwnd_, L"浦发银行"));
  PumpUntilIdle();
  EXPECT_EQ(2, pageArea_->GetCurSel());
  SavePng(hwnd_, "secondary_window_detail");
}

}  // namespace
}  // namespace subwnd_test
