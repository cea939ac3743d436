// The kit's page base off the window: a layout that does not fit the page's roles fails the
// create with one line naming each missing or mistyped role and leaves nothing behind; the
// faces a page is registered with answer by their names; the page-type table makes a
// registered type's page and the placeholder for every other type.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "shell/market_page_faces.h"
#include "app/shell/page_controller/page_type_table.h"
#include "panels/market/kit/tests/sample_block_page.h"
#include "platform/testing/test_window.h"
#include "platform/testing/ui_test.h"
#include "ui/controls/tests/log_capture.h"
#include "ui/grid/controls/grid_registration.h"

namespace {

using sample_page::SampleBlockPage;

class KitPageTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterGridControls();
    window_ = std::make_unique<duitest::MarkupWindow>(duitest::InWindow(L"<VerticalLayout name=\"parent\"/>"));
    hwnd_ = window_->Open(0, 0, 400, 300);
    parent_ = Find<DuiLib::CContainerUI>(hwnd_, L"parent");
    ASSERT_NE(nullptr, parent_);
  }
  void TearDown() override {
    window_.reset();
    UiTest::TearDown();
  }
  PageCreateContext Context(uint16_t type = SampleBlockPage::kType) {
    PageCreateContext context;
    context.type = type;
    context.manager = &window_->pm();
    context.pageClass = "SampleBlockPage";
    return context;
  }
  std::unique_ptr<duitest::MarkupWindow> window_;
  HWND hwnd_ = nullptr;
  DuiLib::CContainerUI* parent_ = nullptr;
};

TEST_F(KitPageTest, ALayoutThatDoesNotFitItsRolesFailsTheCreateWithOneLineNamingThem) {
  struct Case {
    const char* what;
    const wchar_t* layout;
    const char* faults;
  };
  const Case cases[] = {
      {"no grid",
       L"<VerticalLayout><Label name=\"sample_title\"/><Label name=\"sample_price\"/>"
       L"<VerticalLayout name=\"sample_web\"/></VerticalLayout>",
       "missing [grid (sample_grid)]"},
      {"a label named as the grid",
       L"<VerticalLayout><Label name=\"sample_title\"/><Label name=\"sample_price\"/><Label name=\"sample_grid\"/>"
       L"<VerticalLayout name=\"sample_web\"/></VerticalLayout>",
       "mistyped [grid (sample_grid): wants CGridCtrlUI, is LabelUI]"},
      {"no title, and a button as the web area",
       L"<VerticalLayout><Label name=\"sample_price\"/><GridCtrl name=\"sample_grid\"/>"
       L"<Button name=\"sample_web\"/></VerticalLayout>",
       "missing [title (sample_title)], mistyped [web (sample_web): wants CContainerUI, is ButtonUI]"},
      {"nothing at all", L"<VerticalLayout/>",
       "missing [title (sample_title), price (sample_price), grid (sample_grid), web (sample_web)]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui_controls_test::ClientLogCapture log;
    auto page = std::make_unique<SampleBlockPage>(Context(), c.layout);
    EXPECT_FALSE(page->CreatePage(parent_, nullptr));
    EXPECT_EQ(0, parent_->GetCount()) << "a failed page stayed in its parent";
    EXPECT_EQ(nullptr, page->ControlOfRole("title"));
    EXPECT_EQ(1u, log.Holding("[PageKit]")) << log.Joined();
    EXPECT_TRUE(log.Contains("[PageKit] SampleBlockPage 布局不符: " + std::string(c.faults))) << log.Joined();
  }
}

// A page with one face and a trivial layout.
class FacedPage : public page_kit::KitPage, public IMarketBlockBoardPanel {
 public:
  explicit FacedPage(const PageCreateContext& context) : KitPage(context, L"<Label name=\"text\"/>") {}
  void SwitchBlock(int32_t kind) override { kind_ = kind; }
  int32_t kind_ = -1;

 private:
  std::vector<page_kit::RoleBinding> Roles() override { return {page_kit::Role("text", L"text", &text_)}; }
  bool OnCreated() override { return true; }
  DuiLib::CLabelUI* text_ = nullptr;
};

TEST_F(KitPageTest, TheTableMakesARegisteredTypesPageWithItsFacesAndPlaceholdersForTheRest) {
  page_kit::ScopedPageRegistration registration(
      40, page_kit::KitPageCreator<FacedPage>(
              {page_kit::FaceOf<FacedPage, IMarketBlockBoardPanel>(L"MarketHushenHangqingRMBKPanel")}));
  ASSERT_TRUE(registration.registered());
  EXPECT_FALSE(page_kit::RegisterPageCreator(40, page_kit::KitPageCreator<FacedPage>()));  // taken
  for (uint16_t type : {uint16_t{40}, uint16_t{41}}) {
    SCOPED_TRACE(type);
    const PageTypeRow* row = FindPageTypeRow(PageTypeTable(), type);
    ASSERT_NE(nullptr, row);
    std::unique_ptr<IMarketPage> page = row->creator(Context(type));
    ASSERT_TRUE(page && page->CreatePage(parent_, nullptr));
    DuiLib::CControlUI* control = page.release()->GetPageControl();
    auto* faced = dynamic_cast<FacedPage*>(control);
    EXPECT_EQ(type == 40, faced != nullptr);
    if (faced) {
      auto* face = static_cast<IMarketBlockBoardPanel*>(control->GetInterface(L"MarketHushenHangqingRMBKPanel"));
      ASSERT_EQ(static_cast<IMarketBlockBoardPanel*>(faced), face);
      face->SwitchBlock(3);
      EXPECT_EQ(3, faced->kind_);
      EXPECT_EQ(nullptr, control->GetInterface(L"IMarketGlobalPanelHandler"));
      EXPECT_NE(nullptr, faced->ControlOfRole("text"));
    }
    parent_->Remove(control);
  }
}

}  // namespace
