/*
 * Types into multi-line edit controls through simulated input and checks the text, line count,
 * caret and scroll position that result. The fixture opens two controls that differ in their
 * character limit and attaches a notification spy once the window has settled, so its counts start
 * with the test's own actions. Each test clicks a control before typing, except the last, which
 * opens a window of its own and only looks at the first layout and repaint.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/ui_test.h"
#include "platform/testing/test_window.h"

using namespace DuiLib;

namespace {

class RichEditTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    w_ = std::make_unique<duitest::MarkupWindow>(duitest::InWindow(
        L"<VerticalLayout><RichEdit name=\"note\" height=\"120\" maxchar=\"100000\"/>"
        L"<RichEdit name=\"short\" height=\"40\" maxchar=\"5\"/><Control/></VerticalLayout>"));
    hwnd_ = w_->Open(0, 0, 400, 300);
    PumpUntilIdle();
    spy_.Attach(&w_->pm());
    note_ = Find<CRichEditUI>(hwnd_, L"note");
    ASSERT_NE(note_, nullptr);
  }
  void TearDown() override {
    // The spy is detached while the paint manager it listens to still exists; the next line
    // destroys that along with the window.
    spy_.Attach(nullptr);
    w_.reset();
    PumpUntilIdle();
    UiTest::TearDown();
  }
  std::unique_ptr<duitest::MarkupWindow> w_;
  HWND hwnd_ = nullptr;
  CRichEditUI* note_ = nullptr;
  platform::testing::NotifySpy spy_;
};

TEST_F(RichEditTest, TypingAndEnterMakeLines) {
  ASSERT_TRUE(Click(hwnd_, L"note"));
  EXPECT_EQ(CursorName(), "ibeam");
  Type(L"ab");
  Key(VK_RETURN);
  Type(L"cd");
  Key(VK_RETURN);
  EXPECT_EQ(note_->GetText(), L"ab\ncd\n");
  // One notification for each of the four letters and the two line breaks.
  EXPECT_EQ(spy_.Count(DUI_MSGTYPE_TEXTCHANGED), 6u);
  EXPECT_EQ(spy_.Count(DUI_MSGTYPE_RETURN), 0u) << "Enter is a line break, not a submit";
  // The trailing break opens a third, empty line.
  EXPECT_EQ(note_->GetLineCount(), 3);
  EXPECT_EQ(note_->GetLine(0), L"ab");
  EXPECT_EQ(note_->GetLine(1), L"cd");
  EXPECT_EQ(note_->GetLine(2), L"");
  // The second argument limits how many characters are returned.
  EXPECT_EQ(note_->GetLine(1, 1), L"c");
  EXPECT_EQ(note_->GetLine(3), L"") << "past the last line";
  EXPECT_EQ(note_->GetLine(-1), L"");
  // Up lands on the same column of the line above, Delete and Backspace join lines.
  Key(VK_UP);
  // The caret came up from the empty last line to the start of "cd". End takes it behind the "d",
  // so Delete removes the final break; Home and Backspace then remove the one before "cd".
  Key(VK_END);
  Key(VK_DELETE);
  EXPECT_EQ(note_->GetText(), L"ab\ncd");
  Key(VK_HOME);
  Key(VK_BACK);
  EXPECT_EQ(note_->GetText(), L"abcd");
  EXPECT_EQ(note_->GetLineCount(), 1);
}

TEST_F(RichEditTest, MaxCharCountsLineBreaks) {
  auto* s = Find<CRichEditUI>(hwnd_, L"short");
  ASSERT_TRUE(Click(hwnd_, L"short"));
  Type(L"ab");
  Key(VK_RETURN);
  Type(L"cdef");
  // Two letters, a break and two letters make 5, so "e" and "f" are dropped. SetText is cut at the
  // same limit.
  EXPECT_EQ(s->GetText(), L"ab\ncd");
  s->SetText(L"123456789");
  EXPECT_EQ(s->GetText(), L"12345");
}

TEST_F(RichEditTest, TheCaretStaysInViewAtLine500) {
  std::wstring text;
  for (int i = 0; i < 499; ++i) text += L"row " + std::to_wstring(i) + L"\n";
  note_->SetText(text.c_str());
  note_->SetCaret(0);
  ASSERT_TRUE(Click(hwnd_, L"note"));
  // Set after the click, so it does not matter where the click left the caret.
  note_->SetCaret(note_->GetTextLength());
  Type(L"last");
  EXPECT_EQ(note_->GetLineCount(), 500);
  EXPECT_EQ(note_->GetCaretLine(), 499);
  const RECT view = note_->GetPos();
  RECT caret = note_->GetCaretRect();
  EXPECT_GE(caret.top, view.top);
  EXPECT_LE(caret.bottom, view.bottom);
  EXPECT_GT(note_->GetFirstVisibleLine(), 400);
  // The caret's line is what the repaint draws last.
  auto texts = Repaint(hwnd_).In("note").Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), L"last");
  // Going back up scrolls back.
  for (int i = 0; i < 499; ++i) Key(VK_UP);
  caret = note_->GetCaretRect();
  EXPECT_EQ(note_->GetFirstVisibleLine(), 0);
  EXPECT_GE(caret.top, view.top);
}

// Markup sets the text before the control has a height: once laid out, every line that fits
// shows from the first, not from the caret's.
TEST_F(RichEditTest, TextFromMarkupShowsFromTheFirstLineWhenItFits) {
  duitest::MarkupWindow w(duitest::InWindow(
      L"<VerticalLayout><RichEdit name=\"r\" height=\"120\" text=\"one&#10;two&#10;three\"/><Control/></VerticalLayout>"));
  HWND hwnd = w.Open(0, 0, 400, 300);
  PumpUntilIdle();
  auto* r = Find<CRichEditUI>(hwnd, L"r");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetFirstVisibleLine(), 0);
  const std::vector<std::wstring> drawn = Repaint(hwnd).In("r").Texts();
  EXPECT_EQ(drawn, (std::vector<std::wstring>{L"one", L"two", L"three"}));
}

}  // namespace
