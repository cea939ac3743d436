// The kit's page base off the window: a layout that does not fit the page's roles fails the
// create with one line naming each missing or mistyped role and leaves nothing behind; a page
// answers the faces its class lists, by type; the registry makes a registered type's page and
// nothing for the rest. (The page-type table asking the registry is the page controller's test.)
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "shell/market_page_faces.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/kit/tests/sample_block_page.h"
#include "platform/testing/test_window.h"
#include "platform/testing/ui_test.h"
#include "ui/controls/tests/log_capture.h"
#include "ui/grid/controls/grid_registration.h"

namespace {

using sample_page::SampleBlockPage;

// Gives each test a fresh window with an empty parent container, into which the pages are created.
class KitPageTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The GridCtrl element must be known before a layout that uses it is parsed.
    RegisterGridControls();
    window_ = std::make_unique<duitest::MarkupWindow>(duitest::InWindow(L"<VerticalLayout name=\"parent\"/>"));
    hwnd_ = window_->Open(0, 0, 400, 300);
    parent_ = Find<DuiLib::CContainerUI>(hwnd_, L"parent");
    ASSERT_NE(nullptr, parent_);
  }
  void TearDown() override {
    // Destroys the control tree, parent_ with it, before the base fixture shuts down.
    window_.reset();
    UiTest::TearDown();
  }
  // The context points at window_'s paint manager, so a page made from it must not be used after
  // the window is gone.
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
  // The third case gives both kinds of fault: sample_title is absent, while sample_web is found
  // but a Button is no CContainerUI. A VerticalLayout passes for that role in the first two
  // because dynamic_cast accepts derived classes. Wanted types are C++ names and found ones come
  // from GetClass, hence CGridCtrlUI against LabelUI.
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
    // A new capture per case, so the count of one below covers this create alone.
    ui_controls_test::ClientLogCapture log;
    auto page = std::make_unique<SampleBlockPage>(Context(), c.layout);
    EXPECT_FALSE(page->CreatePage(parent_, nullptr));
    EXPECT_EQ(0, parent_->GetCount()) << "a failed page stayed in its parent";
    // The first two layouts do have a title, yet the role is null: Bind keeps no control unless
    // the whole table fits.
    EXPECT_EQ(nullptr, page->ControlOfRole("title"));
    // One line even for the last case, where four roles are missing.
    EXPECT_EQ(1u, log.Holding("[PageKit]")) << log.Joined();
    EXPECT_TRUE(log.Contains("[PageKit] SampleBlockPage 布局不符: " + std::string(c.faults))) << log.Joined();
  }
}

// A page whose layout may lack its note.
class NotedPage : public page_kit::KitPageWith<> {
 public:
  NotedPage(const PageCreateContext& context, const wchar_t* layout) : KitPageWith(context, layout) {}
  DuiLib::CLabelUI* note() const { return note_; }

 private:
  std::vector<page_kit::RoleBinding> Roles() override {
    return {page_kit::Role("text", L"text", &text_), page_kit::OptionalRole("note", L"note", &note_)};
  }
  // Accepts at once, so a mismatch in the binding is what makes the create fail here.
  bool OnCreated() override { return true; }
  DuiLib::CLabelUI* text_ = nullptr;
  // Stays null when the note is absent or the bind fails.
  DuiLib::CLabelUI* note_ = nullptr;
};

// Absent and mistyped both leave note() null; the result of CreatePage tells them apart, true for
// the first and false for the second.
TEST_F(KitPageTest, AnOptionalRoleMayBeAbsentButNotOfAnotherType) {
  const struct {
    const char* what;
    const wchar_t* layout;
    bool built;
    bool noted;
  } cases[] = {
      {"present", L"<VerticalLayout><Label name=\"text\"/><Label name=\"note\"/></VerticalLayout>", true, true},
      {"absent", L"<VerticalLayout><Label name=\"text\"/></VerticalLayout>", true, false},
      {"a layout", L"<VerticalLayout><Label name=\"text\"/><HorizontalLayout name=\"note\"/></VerticalLayout>", false,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui_controls_test::ClientLogCapture log;
    auto page = std::make_unique<NotedPage>(Context(), c.layout);
    const bool built = page->CreatePage(parent_, nullptr);
    EXPECT_EQ(c.built, built);
    EXPECT_EQ(c.noted, page->note() != nullptr);
    EXPECT_EQ(c.noted, page->ControlOfRole("note") != nullptr);
    if (!c.built) {
      EXPECT_TRUE(log.Contains("mistyped [note (note): wants CLabelUI, is HorizontalLayoutUI]")) << log.Joined();
    }
    // A created page belongs to the tree, so the unique_ptr lets go before Remove takes it out.
    if (built) parent_->Remove(page.release()->GetPageControl());
  }
}

// A page with one face and a trivial layout.
class FacedPage : public page_kit::KitPageWith<IMarketBlockBoardPanel> {
 public:
  explicit FacedPage(const PageCreateContext& context) : KitPageWith(context, L"<Label name=\"text\"/>") {}
  void SwitchBlock(int32_t kind) override { kind_ = kind; }
  // Starts at a value the test does not pass, so a 3 proves the call arrived.
  int32_t kind_ = -1;

 private:
  std::vector<page_kit::RoleBinding> Roles() override { return {page_kit::Role("text", L"text", &text_)}; }
  bool OnCreated() override { return true; }
  DuiLib::CLabelUI* text_ = nullptr;
};

TEST_F(KitPageTest, ARegisteredTypesPageAnswersTheFacesItsClassListsAndOtherTypesHaveNoPage) {
  constexpr uint16_t kType = 40;
  {
    // Holds the type for the inner block only; the check after the block relies on the destructor.
    page_kit::ScopedPageRegistration registration(kType, page_kit::KitPageCreator<FacedPage>());
    ASSERT_TRUE(registration.registered());
    EXPECT_FALSE(page_kit::RegisterKitPage<SampleBlockPage>(kType));  // taken: the first page stays
    EXPECT_FALSE(page_kit::RegisteredPageCreator(kType + 1));
    MarketPageCreator creator = page_kit::RegisteredPageCreator(kType);
    ASSERT_TRUE(creator);
    std::unique_ptr<IMarketPage> page = creator(Context(kType));
    ASSERT_TRUE(page && page->CreatePage(parent_, nullptr));
    IMarketPage* made = page.release();
    // The page object is itself the control, so the cast also proves that FacedPage was made and
    // the refused SampleBlockPage did not replace it.
    auto* faced = dynamic_cast<FacedPage*>(made->GetPageControl());
    ASSERT_NE(nullptr, faced);
    EXPECT_NE(nullptr, faced->ControlOfRole("text"));
    IMarketBlockBoardPanel* board = FaceOf<IMarketBlockBoardPanel>(made);
    // The cast to the face may shift the address under multiple inheritance, so both sides are
    // compared as the face type.
    ASSERT_EQ(static_cast<IMarketBlockBoardPanel*>(faced), board);
    board->SwitchBlock(3);
    EXPECT_EQ(3, faced->kind_);
    // FacedPage does not list this face, so the answer is null.
    EXPECT_EQ(nullptr, FaceOf<IMarketGlobalPanelHandler>(made));
    parent_->Remove(faced);
  }
  EXPECT_FALSE(page_kit::RegisteredPageCreator(kType)) << "the registration outlived its scope";
}

}  // namespace
