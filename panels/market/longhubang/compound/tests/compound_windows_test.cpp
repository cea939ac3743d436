// The two windows of the compound-filter page on the application fixture: the followed-seat
// pop-up (its size from the names, its focus loss against the seat button) and the sort
// conditions dialog (defaults, the range of N per kind, its refusals, renumbering).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "platform/gdi.h"
#include "panels/market/longhubang/compound/buy_attention_seat_frame.h"
#include "panels/market/longhubang/compound/seat_name_width.h"
#include "panels/market/longhubang/compound/zxsb_filter_frame.h"
#include "shell/frame_base.h"
#include "testing/app_fixture/app_fixture.h"
#include "win32/input.h"

namespace longhubang {

// Kept in longhubang itself, not in the unnamed namespace, because the comparison inside
// std::vector finds it only through the namespace of ZxsbSortRule. With it, EXPECT_EQ compares
// whole condition lists, order included.
bool operator==(const ZxsbSortRule& a, const ZxsbSortRule& b) {
  return a.column == b.column && a.kind == b.kind && a.count == b.count;
}
// gtest finds this by argument lookup too, and a failed list comparison then prints its rules in
// the order the initializers use: column, kind, count.
void PrintTo(const ZxsbSortRule& r, std::ostream* os) { *os << "{" << r.column << "," << r.kind << "," << r.count << "}"; }

namespace {

class CompoundWindowsTest : public qrvl_testing::AppFixture {
 protected:
  // The base fixture comes up first, and FilterFrameTest inherits the same set-up, so the dialog
  // tests run under this name measure as well.
  void SetUp() override {
    AppFixture::SetUp();
    // Real fonts only for a picture: fontconfig keeps caches the leak checker reports.
    if (std::getenv("QRVL_TEST_PNG_DIR")) platform::gdi::SetBoxFontMode(false);
    // A name "w<n>" is n pixels wide; any other ten a character.
    SetSeatNameMeasure([](const std::wstring& text, int) {
      // "w286" measures 286, read from the second character on. A lone "w" fails the length test
      // and counts as an ordinary character, ten wide.
      if (text.size() > 1 && text[0] == L'w') return static_cast<float>(std::wcstol(text.c_str() + 1, nullptr, 10));
      return 10.0f * static_cast<float>(text.size());
    });
  }
  void TearDown() override {
    // The measure is set through a free function and belongs to no frame, so it has to be taken
    // back here or the lambda would stay in force after this test.
    SetSeatNameMeasure(nullptr);
    // Messages the test left in the queue are dispatched while the application fixture is still
    // up.
    PumpUntilIdle();
    AppFixture::TearDown();
  }
};

// A window holding the seat button the pop-up belongs to, at (100, 50) of its client area.
class AnchorWindow : public duilib_base::FrameBase {
 public:
  AnchorWindow() {
    Create(nullptr, L"anchor", WS_POPUP, 0, 200, 200, 400, 200);
    ::ShowWindow(GetHWND(), SW_SHOWNOACTIVATE);
  }
  // FindControl is not const, hence the cast. The result is null when the layout holds no option
  // of that name, and the button stays owned by this window.
  DuiLib::COptionUI* option() const {
    return dynamic_cast<DuiLib::COptionUI*>(const_cast<DuiLib::CPaintManagerUI&>(m_PaintManager).FindControl(L"seat_op"));
  }

 protected:
  const wchar_t* GetWindowClassName() const override { return L"AnchorWindow"; }
  DuiLib::CDuiString GetSkinFile() override {
    // The inset moves the 60 by 24 button to (100, 50)-(160, 74) of the client area. The empty
    // Control takes the rest of the row, which leaves space that belongs to the host but not to
    // the button.
    return L"<Window size=\"400,200\"><HorizontalLayout inset=\"100,50,0,0\">"
           L"<Option name=\"seat_op\" width=\"60\" height=\"24\" text=\"A\"/><Control/></HorizontalLayout></Window>";
  }
};

int Height(HWND hwnd) {
  RECT rc{};
  ::GetWindowRect(hwnd, &rc);
  return rc.bottom - rc.top;
}
int Width(HWND hwnd) {
  RECT rc{};
  ::GetWindowRect(hwnd, &rc);
  return rc.right - rc.left;
}

TEST_F(CompoundWindowsTest, TheSeatPopUpGivesEachNameItsLines) {
  // A line holds 285 pixels and is 20 high, with a started line counted in full: 285 gives 20, 286
  // gives 40, 571 gives 60. Zero width gives no line at all, which is why a trailing comma costs
  // nothing below.
  const struct {
    int width;
    int height;
  } lines[] = {{0, 0}, {1, 20}, {285, 20}, {286, 40}, {570, 40}, {571, 60}, {855, 60}, {856, 80}};
  for (const auto& l : lines) EXPECT_EQ(l.height, ZxsbBuyAttentionSeatFrame::LineHeight(l.width)) << l.width;

  AnchorWindow host;
  // Declared after the host, so it is destroyed before the window it was made over.
  ZxsbBuyAttentionSeatFrame frame(host.GetHWND());
  ASSERT_NE(nullptr, frame.GetHWND());
  EXPECT_FALSE(::IsWindowVisible(frame.GetHWND())) << "made hidden";
  // The expected heights are those of the whole window: 20 pixels besides the names, plus the
  // lines of each name. Two short names give 20 + 20 + 20 = 60, a name of 286 with a short one 20
  // + 40 + 20 = 80, and one of 855 alone 20 + 60 = 80.
  const struct {
    const char* what;
    std::wstring seats;
    int height;
  } cases[] = {
      {"two short names", L"东财,中信", 60},
      {"a trailing comma adds a line of no height", L"东财,中信,", 60},
      {"a name of 286 pixels takes two lines", L"w286,中信", 80},
      {"a name of 855 pixels takes three", L"w855", 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // One frame serves all the cases, so each call must replace the names and size of the one
    // before, not add to them.
    frame.ShowSeats(POINT{300, 260}, c.seats, host.option());
    PumpUntilIdle();
    EXPECT_TRUE(::IsWindowVisible(frame.GetHWND()));
    EXPECT_EQ(ZxsbBuyAttentionSeatFrame::kWidth, Width(frame.GetHWND()));
    EXPECT_EQ(c.height, Height(frame.GetHWND()));
    EXPECT_EQ(host.option(), frame.anchor());
  }
  // Names of realistic length, for the picture only; no height is checked here.
  frame.ShowSeats(POINT{300, 260}, L"东方财富证券拉萨团结路第二营业部,中信证券上海溧阳路营业部,机构专用", host.option());
  PumpUntilIdle();
  SavePng(frame.GetHWND(), "compound_followed_seats");
}

TEST_F(CompoundWindowsTest, LosingTheFocusDeselectsTheSeatButtonUnlessTheMouseIsOnIt) {
  AnchorWindow host;
  ZxsbBuyAttentionSeatFrame frame(host.GetHWND());
  DuiLib::COptionUI* option = host.option();
  ASSERT_NE(nullptr, option);
  // The button's position is read next, so the pending layout has to run first; the assertion on
  // its width catches a button that was never laid out.
  PumpUntilIdle();
  const RECT rc = option->GetPos();
  ASSERT_GT(rc.right, rc.left);
  // With the button at (100, 50)-(160, 74) the first point is its middle, (130, 62), and the
  // second (200, 114), still inside the 400 by 200 host. The second case thus shows that being
  // over the host window is not enough.
  const struct {
    const char* what;
    POINT client;  // the mouse in the host's client area
    bool still_selected;
  } cases[] = {
      {"over the button", POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}, true},
      {"elsewhere", POINT{rc.right + 40, rc.bottom + 40}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Selected anew in each round, so that a case does not start from the state the previous one
    // left.
    option->Selected(true);
    frame.ShowSeats(POINT{300, 300}, L"东财,中信", option);
    // The cursor is placed in screen coordinates before the message goes out, because the outcome
    // depends on where the mouse is at that moment. The focus loss is sent by hand, so the test
    // does not rely on the desktop granting real focus.
    POINT screen = c.client;
    ::ClientToScreen(host.GetHWND(), &screen);
    ::SetCursorPos(screen.x, screen.y);
    ::SendMessage(frame.GetHWND(), WM_KILLFOCUS, 0, 0);
    PumpUntilIdle();
    // The pop-up hides in both cases; only the button's state depends on the mouse.
    EXPECT_FALSE(::IsWindowVisible(frame.GetHWND()));
    EXPECT_EQ(c.still_selected, option->IsSelected());
  }
}

// Keeps a copy of each list it is handed, so an empty |calls| proves a refusal and its size shows
// how often the owner was told.
class RecordingHandle : public IZxsbFilterHandle {
 public:
  void OnFilterConditions(const std::vector<ZxsbSortRule>& conditions) override { calls.push_back(conditions); }
  std::vector<std::vector<ZxsbSortRule>> calls;
};

class FilterFrameTest : public CompoundWindowsTest {
 protected:
  // The handler and the conditions are given before the window is made. A second call in one test
  // replaces the frame and destroys the earlier one. The assertions end only this helper, not the
  // test that called it.
  void Open(bool own = false, std::vector<ZxsbSortRule> conditions = {}) {
    frame_ = std::make_unique<ZxsbFilterFrame>(own);
    frame_->SetHandler(&handle_);
    frame_->SetOwnConditions(std::move(conditions));
    ASSERT_NE(nullptr, frame_->CreateOver(nullptr));
    ASSERT_TRUE(frame_->list() && frame_->tip());
  }
  DuiLib::CControlUI* Row(int i) const { return frame_->list()->GetItemAt(i); }
  // The rows repeat the same control names, so the search starts at the row and not at the window.
  // The result is null if the row or the control is missing.
  DuiLib::CControlUI* In(int row, const wchar_t* name) const {
    DuiLib::CControlUI* r = Row(row);
    return r ? r->GetManager()->FindSubControlByName(r, name) : nullptr;
  }
  // The notification is delivered before SendNotify returns, since the last argument turns off
  // queuing; the pump then runs whatever the handler posted.
  void Send(DuiLib::CControlUI* c, const wchar_t* type, WPARAM w = 0) {
    ASSERT_NE(nullptr, c);
    c->GetManager()->SendNotify(c, type, w, 0, false);
    PumpUntilIdle();
  }
  // For the buttons that exist once in the dialog; those inside a row are reached through In() and
  // Send().
  void Click(const wchar_t* name) {
    Send(frame_->list()->GetManager()->FindControl(name), DUI_MSGTYPE_CLICK);
  }
  // Types |text| into row |row|'s N.
  void Type(int row, const std::wstring& text) {
    In(row, L"value_edit")->SetText(text.c_str());
    // The change notice is sent explicitly after the text is set, standing in for the one that
    // typing would raise.
    Send(In(row, L"value_edit"), DUI_MSGTYPE_TEXTCHANGED);
  }
  // |kind| is the index of the entry in the row's combo box.
  void PickKind(int row, int kind) {
    auto* combo = dynamic_cast<DuiLib::CComboUI*>(In(row, L"sort_combo"));
    combo->SelectItem(kind);
    PumpUntilIdle();
  }
  std::wstring Tip() const { return frame_->tip()->GetText().str(); }
  bool Enabled(int row, const wchar_t* name) const { return In(row, name)->IsEnabled(); }

  // Declared before the frame that points to it, so it is destroyed after that frame.
  RecordingHandle handle_;
  std::unique_ptr<ZxsbFilterFrame> frame_;
};

TEST_F(FilterFrameTest, OpensOnTheDefaultsOrTheOwnersConditions) {
  Open();
  const std::vector<ZxsbSortRule> defaults = {{1, 0, 50}, {4, 0, 30}, {3, 0, 20}};
  EXPECT_EQ(defaults, frame_->CollectConditions());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(L"第" + std::to_wstring(i + 1) + L"排序", In(i, L"index")->GetText().str());
    EXPECT_FALSE(In(i, L"del_con_btn")->IsVisible());
  }
  // A single rule that differs from the defaults in each field, so falling back to a default would
  // show.
  const std::vector<ZxsbSortRule> own = {{2, 3, 10}};
  Open(true, own);
  EXPECT_EQ(own, frame_->CollectConditions());
  Click(L"default_btn");
  EXPECT_EQ(defaults, frame_->CollectConditions());
  // These last steps only set up the picture: 100 with kind 2 is above that kind's limit of 99, so
  // the dialog is shown with a refusal.
  Type(1, L"100");
  PickKind(1, 2);
  PumpUntilIdle();
  SavePng(frame_->GetHWND(), "compound_sort_dialog");
}

TEST_F(FilterFrameTest, EachNIsHeldAgainstTheRangeOfItsKind) {
  Open();
  // Kinds 0 and 1 take 1 to 9999, kinds 2 and 3 take 1 to 99. A leading zero, a trailing space and
  // an empty text are refused as well. A refused N disables both step buttons, while a valid one
  // at a bound disables only the step that would leave the range.
  const struct {
    const wchar_t* text;
    int kind;
    std::wstring tip;
    bool up, down;
  } cases[] = {
      {L"0", 0, L"*第1排序中,N值请输入1-9999的整数", false, false},
      {L"01", 0, L"*第1排序中,N值请输入1-9999的整数", false, false},
      {L"1 ", 0, L"*第1排序中,N值请输入1-9999的整数", false, false},
      {L"", 0, L"*第1排序中,N值请输入1-9999的整数", false, false},
      {L"1", 0, L"", true, false},
      {L"9999", 0, L"", false, true},
      {L"10000", 1, L"*第1排序中,N值请输入1-9999的整数", false, false},
      {L"100", 2, L"*第1排序中,N值请输入1-99的整数", false, false},
      {L"99", 3, L"", false, true},
      {L"50", 2, L"", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.text));
    // The kind is picked first, so the tip read afterwards is the verdict on the new text under
    // the new kind.
    PickKind(0, c.kind);
    Type(0, c.text);
    EXPECT_EQ(c.tip, Tip());
    EXPECT_EQ(c.up, Enabled(0, L"add_val_btn"));
    EXPECT_EQ(c.down, Enabled(0, L"minus_val_btn"));
  }
  // 500 is fine for the largest N rows, too large as a percentage.
  PickKind(0, 0);
  Type(0, L"500");
  EXPECT_EQ(L"", Tip());
  // Only the kind changes here: the text already in the row must be checked again without any
  // typing.
  PickKind(0, 2);
  EXPECT_EQ(L"*第1排序中,N值请输入1-99的整数", Tip());
  EXPECT_FALSE(Enabled(0, L"add_val_btn"));
  EXPECT_FALSE(Enabled(0, L"minus_val_btn"));
  // Confirming with it refused reaches nobody.
  Click(L"ok_btn");
  EXPECT_TRUE(handle_.calls.empty());
  EXPECT_TRUE(::IsWindow(frame_->GetHWND()));
}

TEST_F(FilterFrameTest, TheStepsMoveNWithinItsBounds) {
  Open();
  // Kind 3 ends at 99, so a single step from 98 reaches the upper bound.
  PickKind(0, 3);
  Type(0, L"98");
  Send(In(0, L"add_val_btn"), DUI_MSGTYPE_CLICK);
  EXPECT_EQ(L"99", In(0, L"value_edit")->GetText().str());
  EXPECT_FALSE(Enabled(0, L"add_val_btn"));
  EXPECT_TRUE(Enabled(0, L"minus_val_btn"));
  Type(0, L"2");
  Send(In(0, L"minus_val_btn"), DUI_MSGTYPE_CLICK);
  EXPECT_EQ(L"1", In(0, L"value_edit")->GetText().str());
  EXPECT_FALSE(Enabled(0, L"minus_val_btn"));
  EXPECT_TRUE(Enabled(0, L"add_val_btn"));
}

TEST_F(FilterFrameTest, AddingDeletingAndConfirmingRefuseWhatTheSortCannotTake) {
  Open();
  Click(L"add_con_btn");
  Click(L"add_con_btn");
  // Three default rows and two added ones make five, the most the dialog takes; the sixth is
  // refused below and the list stays as it is.
  ASSERT_EQ(5, frame_->list()->GetCount());
  EXPECT_EQ(L"第5排序", In(4, L"index")->GetText().str());
  EXPECT_EQ((ZxsbSortRule{0, 0, 50}), frame_->CollectConditions()[4]);
  Click(L"add_con_btn");
  EXPECT_EQ(5, frame_->list()->GetCount());
  EXPECT_EQ(ZxsbFilterFrame::kTooManyText, Tip());

  // Rows 3 and 4 both rank by change (0): the duplicate is refused and nobody is told.
  Click(L"ok_btn");
  EXPECT_EQ(ZxsbFilterFrame::kDuplicateText, Tip());
  EXPECT_TRUE(handle_.calls.empty());

  // Selecting a row shows its delete button only; deleting the second of the rows renumbers.
  Send(frame_->list(), DUI_MSGTYPE_ITEMSELECT, 1);
  EXPECT_TRUE(In(1, L"del_con_btn")->IsVisible());
  EXPECT_FALSE(In(0, L"del_con_btn")->IsVisible());
  Send(In(1, L"del_con_btn"), DUI_MSGTYPE_CLICK);
  ASSERT_EQ(4, frame_->list()->GetCount());
  // The rule {4, 0, 30} is gone and the others keep their order; the two added rows are still
  // duplicates of each other.
  EXPECT_EQ((std::vector<ZxsbSortRule>{{1, 0, 50}, {3, 0, 20}, {0, 0, 50}, {0, 0, 50}}), frame_->CollectConditions());
  EXPECT_EQ(L"第2排序", In(1, L"index")->GetText().str());
  // Deleted from the back, so the indexes of the rows still to go do not shift.
  Send(In(3, L"del_con_btn"), DUI_MSGTYPE_CLICK);
  Send(In(2, L"del_con_btn"), DUI_MSGTYPE_CLICK);
  ASSERT_EQ(2, frame_->list()->GetCount());
  Send(In(1, L"del_con_btn"), DUI_MSGTYPE_CLICK);
  ASSERT_EQ(1, frame_->list()->GetCount());
  Send(In(0, L"del_con_btn"), DUI_MSGTYPE_CLICK);
  EXPECT_EQ(1, frame_->list()->GetCount());
  EXPECT_EQ(ZxsbFilterFrame::kLastOneText, Tip());

  // One valid condition goes to the owner, and the dialog closes.
  Click(L"ok_btn");
  // Exactly one call in the whole test, so the earlier confirmation with duplicates did not reach
  // the owner late either.
  ASSERT_EQ(1u, handle_.calls.size());
  EXPECT_EQ((std::vector<ZxsbSortRule>{{1, 0, 50}}), handle_.calls[0]);
  PumpUntilIdle();
  // The window may be destroyed or merely hidden; either counts as closed.
  EXPECT_FALSE(::IsWindow(frame_->GetHWND()) && ::IsWindowVisible(frame_->GetHWND()));
}

}  // namespace
}  // namespace longhubang
