// The search edit and its drop-down in a panel window, over the process-wide search.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/keyboard_search/search_record_db.h"
#include "ui/search_windows/search_edit_ui.h"
#include "ui/search_windows/tests/search_windows_fixture.h"
#include "shell/tests/test_frame.h"
#include "platform/testing/ui_test.h"

namespace {

// The sizes here enter the position check of the drop-down further down: the left and top insets,
// the edit's height of 28 and its left text padding of 6.
constexpr wchar_t kPanel[] =
    L"<Window size=\"400,300\"><VerticalLayout inset=\"20,10,0,0\">"
    L"<SearchEdit name=\"search\" width=\"180\" height=\"28\" textpadding=\"6,0,0,0\"/>"
    L"<Button name=\"owner_btn\" width=\"100\" height=\"28\"/><Control/></VerticalLayout></Window>";

class SearchEditTest : public search_windows_testing::SearchWindowsFixture {
 protected:
  void SetUp() override {
    SearchWindowsFixture::SetUp();
    // The control class has to be known before the markup is parsed, or the SearchEdit element
    // would not become the CSearchEditUI that Find looks for.
    RegisterSearchEditControl();
    panel_ = std::make_unique<shell_test::MarkupFrame>(kPanel);
    hwnd_ = panel_->Open(400, 300);
    ASSERT_NE(nullptr, hwnd_);
    PumpUntilIdle();
    edit_ = Find<CSearchEditUI>(hwnd_, L"search");
    ASSERT_NE(nullptr, edit_);
    button_ = Find(hwnd_, L"owner_btn");
    edit_->AttachSearchFrame(&panel_->GetPaintManager(), button_);
    spy_.Attach(&panel_->GetPaintManager());
  }
  void TearDown() override {
    // Detached while the panel's paint manager still exists, as the next step destroys it.
    spy_.Attach(nullptr);
    panel_.reset();
    SearchWindowsFixture::TearDown();
  }

  // Focuses the edit (which opens the drop-down for its text) and types |text|.
  void TypeInEdit(const std::wstring& text) {
    ::SetFocus(hwnd_);
    panel_->GetPaintManager().SetFocus(nullptr);  // the edit gains the focus afresh
    panel_->GetPaintManager().SetFocus(edit_);
    PumpUntilIdle();
    Type(text);
  }
  HWND DropDown() const { return edit_->frame()->GetHWND(); }
  bool DropDownShown() const { return ::IsWindowVisible(DropDown()) != FALSE; }
  std::wstring RowLabel(int row, const wchar_t* name) {
    DuiLib::CListUI* list = edit_->frame()->CurrentList();
    return edit_->frame()->GetPaintManager().FindSubControlByName(list->GetItemAt(row), name)->GetText().GetData();
  }
  // Hides the drop-down as well, so that a later DropDownShown tells about the next text and not
  // about the previous one.
  void Clear() {
    edit_->SetText(L"");
    ::ShowWindow(DropDown(), SW_HIDE);
  }

  std::unique_ptr<shell_test::MarkupFrame> panel_;
  HWND hwnd_ = nullptr;
  CSearchEditUI* edit_ = nullptr;
  DuiLib::CControlUI* button_ = nullptr;
  platform::testing::NotifySpy spy_;
};

TEST_F(SearchEditTest, APickWritesTheCodeOrTheNameByTheTypedText) {
  struct Case {
    const wchar_t* typed;
    int fill_mode;
    bool code;  // the pick writes the first row's code (else its name)
  };
  // Mode 2 goes by the typed text: 600000 and a1 write the code, pa and 1 the name. Modes 0 and 1
  // are tried with texts for which mode 2 does the opposite: 0 writes the name for 600000, and 1
  // writes the code for pa.
  const Case cases[] = {
      {L"600000", 2, true}, {L"pa", 2, false}, {L"1", 2, false}, {L"a1", 2, true},
      {L"600000", 0, false}, {L"pa", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.typed) + " mode " + std::to_string(c.fill_mode));
    Clear();
    edit_->SetFillMode(c.fill_mode);
    TypeInEdit(c.typed);
    ASSERT_TRUE(DropDownShown());
    // Read before the pick, because picking changes the edit's text and hides the drop-down.
    const std::wstring expected = RowLabel(0, c.code ? L"code" : L"name");
    if (std::wstring(c.typed) == L"a1") {
      EXPECT_EQ(L"000002", expected) << "万科A1's name holds A1";
    }
    // This list starts with nothing selected, so the first Enter must leave the typed text alone.
    // Down then moves to row 0, whose label was read above, and the second Enter writes it.
    Key(VK_RETURN);
    EXPECT_EQ(c.typed, std::wstring(edit_->GetText().GetData())) << "nothing selected: nothing picked";
    Key(VK_DOWN);
    Key(VK_RETURN);
    EXPECT_EQ(expected, std::wstring(edit_->GetText().GetData()));
    EXPECT_FALSE(DropDownShown());
  }
}

TEST_F(SearchEditTest, FilterModesKeepAShareOrBlockRows) {
  edit_->frame()->SetFilterMode(EditSearchFrame::kAShares);
  TypeInEdit(L"399001");
  EXPECT_FALSE(DropDownShown()) << "an index is not an A share";
  Clear();
  TypeInEdit(L"000001");
  ASSERT_TRUE(DropDownShown());
  // 000001 is the code of the share 平安银行 and also of the index 上证指数. Only the share passes the
  // filter, hence one row.
  EXPECT_EQ(1, edit_->frame()->CurrentList()->GetCount());
  EXPECT_EQ(L"平安银行", RowLabel(0, L"name"));

  Clear();
  edit_->frame()->SetFilterMode(EditSearchFrame::kBlocks);
  TypeInEdit(L"880");
  ASSERT_TRUE(DropDownShown());
  ASSERT_EQ(1, edit_->frame()->CurrentList()->GetCount());
  EXPECT_EQ(L"880301", RowLabel(0, L"code"));

  // Allowed blocks: only those named, and only blocks.
  Clear();
  edit_->frame()->SetFilterMode(EditSearchFrame::kNoFilter);
  // The text 0 occurs in many codes, but the only allowed block is not among the hits, so no row
  // is left and the drop-down stays closed.
  edit_->frame()->SetAllowedBlocks({{"880999", WideToAnsi(L"别的板块")}});
  TypeInEdit(L"0");
  EXPECT_FALSE(DropDownShown());
  Clear();
  edit_->frame()->SetAllowedBlocks({{"880301", WideToAnsi(L"石油化工")}});
  TypeInEdit(L"8803");
  ASSERT_TRUE(DropDownShown());
  EXPECT_EQ(L"石油化工", RowLabel(0, L"name"));
}

TEST_F(SearchEditTest, AnEmptyTextListsThisDropDownsPicksAndTheOwnerButtonIsClicked) {
  edit_->SetOffset(4);
  edit_->SetKeepPadding(false);
  for (const wchar_t* code : {L"600000", L"600004"}) {
    Clear();
    TypeInEdit(code);
    if (std::wstring(code) == L"600000") {
      RECT dropped{};
      ::GetWindowRect(DropDown(), &dropped);
      const RECT pos = edit_->GetPos();
      // The offset of 4 counts on both axes, and the 6 equals the left text padding. By the sizes
      // in the markup the edit starts at 20 and ends at 10 + 28 = 38, which puts the corner at 10,
      // 42 in the client area.
      POINT expected{pos.left - 4 - 6, pos.bottom + 4};
      ::ClientToScreen(hwnd_, &expected);
      EXPECT_EQ(expected.x, dropped.left);
      EXPECT_EQ(expected.y, dropped.top);
      EXPECT_EQ(EditSearchFrame::kWidth, dropped.right - dropped.left);
      SavePng(DropDown(), "search_edit_drop_down");
    }
    Key(VK_DOWN);
    Key(VK_RETURN);
  }
  // The second pick has replaced the text of the first on the owner button, and each pick raised
  // one click, which makes two.
  EXPECT_EQ(L"白云机场", std::wstring(button_->GetText().GetData()));
  EXPECT_EQ(L"zxsb_search_btn", std::wstring(button_->GetName().GetData()));
  EXPECT_EQ(2u, spy_.Count(L"click"));
  EXPECT_EQ(L"click:zxsb_search_btn", spy_.Seen(L"click").back());

  Clear();
  // Typing nothing still gives the edit the focus afresh, and that alone opens the drop-down with
  // its earlier picks.
  TypeInEdit(L"");
  ASSERT_TRUE(DropDownShown());
  ASSERT_EQ(2, edit_->frame()->CurrentList()->GetCount());
  EXPECT_EQ(L"600004", RowLabel(0, L"code")) << "newest first";
  EXPECT_EQ(L"600000", RowLabel(1, L"code"));
  std::vector<SearchHistoryEntry> history;
  LoadSearchHistory(GetSearchRecordDBPath(), UserDataMgr::GetInstance().GetUserName(),
                    *data_center::CPTDBEngine::GetInstance(), history);
  EXPECT_TRUE(history.empty()) << "the drop-down's picks are never written";

  // A click on a row picks it; its control has no text, so the name is written.
  const RECT row = edit_->frame()->CurrentList()->GetItemAt(0)->GetPos();
  ASSERT_TRUE(ClickAt(DropDown(), {(row.left + row.right) / 2, (row.top + row.bottom) / 2}));
  EXPECT_EQ(L"白云机场", std::wstring(edit_->GetText().GetData()));
}

}  // namespace
