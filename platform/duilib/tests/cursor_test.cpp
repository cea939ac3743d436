/*
 * Moves a simulated pointer over controls in an open window and checks which cursor results and
 * which control counts as hovered. One test compares links, edits, buttons and the cursor
 * attribute; another holds the left button down to show that the pressed control keeps its cursor
 * until release. The last changes the control tree between a pointer move and its handling. Moves
 * travel through the message queue, so hover and capture are checked after the queue has been
 * drained.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/input.h"
#include "platform/testing/ui_test.h"
#include "platform/testing/test_window.h"

using namespace DuiLib;

namespace {

class CursorTest : public platform::testing::UiTest {};

TEST_F(CursorTest, TheControlUnderThePointerPicksTheCursor) {
  duitest::MarkupWindow w(duitest::InWindow(
      L"<VerticalLayout>"
      L"<Text name=\"t\" height=\"30\" text=\"{a go}link{/a} and plain words after it\"/>"
      L"<Edit name=\"e\" height=\"30\"/>"
      L"<Edit name=\"e_hand\" height=\"30\" cursor=\"hand\"/>"
      L"<Control name=\"splitter\" height=\"10\" cursor=\"sizewe\"/>"
      L"<Control name=\"unknown\" height=\"10\" cursor=\"pointer\"/>"
      L"<Button name=\"b\" height=\"30\" text=\"ok\"/>"
      L"<Control name=\"plain\"/>"
      L"</VerticalLayout>"));
  HWND hwnd = w.Open(100, 100, 400, 300);
  // The text control works out its link rectangles while painting, so a paint has to come before
  // they are read.
  Repaint(hwnd);
  auto* t = Find<CTextUI>(hwnd, L"t");
  ASSERT_EQ(t->GetLinkCount(), 1);
  const RECT link = t->GetLinkRect(0);
  const RECT text = t->GetPos();
  struct Case {
    const char* what;
    POINT at;
    const char* want;
  } cases[] = {
      {"a link rectangle gives the hand", {(link.left + link.right) / 2, (link.top + link.bottom) / 2}, "hand"},
      {"the rest of the text gives the arrow", {text.right - 20, (text.top + text.bottom) / 2}, "arrow"},
  };
  for (const Case& c : cases) {
    // Starts from the wait cursor, which no case expects, so a move that sets no cursor cannot
    // pass on the result of the case before.
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    MoveTo(hwnd, c.at);
    EXPECT_EQ(CursorName(), c.want) << c.what;
  }
  struct Named {
    const wchar_t* name;
    const char* want;
    const char* why;
  } named[] = {
      {L"e", "ibeam", "an edit shows the text cursor"},
      {L"e_hand", "ibeam", "a control answering set-cursor beats its attribute"},
      {L"splitter", "sizewe", "the cursor attribute of a plain control"},
      {L"unknown", "arrow", "an unknown cursor name falls back to the class cursor"},
      {L"b", "hand", "buttons show the hand"},
      {L"plain", "arrow", "no rule at all leaves the class cursor"},
  };
  for (const Named& n : named) {
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    ASSERT_TRUE(MoveTo(hwnd, n.name));
    EXPECT_EQ(CursorName(), n.want) << n.why;
  }
}

TEST_F(CursorTest, ACapturingControlKeepsItsCursorWhileDragging) {
  duitest::MarkupWindow w(duitest::InWindow(
      L"<VerticalLayout><Control name=\"splitter\" height=\"20\" cursor=\"sizens\"/><Edit name=\"e\"/></VerticalLayout>"));
  HWND hwnd = w.Open(100, 100, 400, 300);
  ASSERT_TRUE(MoveTo(hwnd, L"splitter"));
  EXPECT_EQ(CursorName(), "sizens");
  // The press gives splitter the mouse capture. The pointer then moves over the edit, yet the
  // cursor must stay "sizens".
  platform::input::Down(platform::input::Button::kLeft);
  PumpUntilIdle();
  ASSERT_TRUE(MoveTo(hwnd, L"e"));
  EXPECT_EQ(CursorName(), "sizens");
  // Releasing ends the capture, so the same move to the edit that kept "sizens" now gives "ibeam".
  platform::input::Up(platform::input::Button::kLeft);
  PumpUntilIdle();
  ASSERT_TRUE(MoveTo(hwnd, L"e"));
  EXPECT_EQ(CursorName(), "ibeam");
}

}  // namespace

namespace {

TEST_F(CursorTest, AMoveAfterTheTreeChangedFindsItsControlAfresh) {
  duitest::MarkupWindow w(duitest::InWindow(
      L"<VerticalLayout><Control name=\"top\" height=\"50\"/><Control name=\"below\"/></VerticalLayout>"));
  HWND hwnd = w.Open(100, 100, 400, 300);
  PumpUntilIdle();
  struct Case {
    const char* what;
    std::function<void(CPaintManagerUI&)> change;
    bool over_top;  // whether the move at (10, 10) lands on "top"
  } cases[] = {
      {"nothing changed", [](CPaintManagerUI&) {}, true},
      {"the control was hidden", [](CPaintManagerUI& pm) { pm.FindControl(L"top")->SetVisible(false); }, false},
      {"the control was removed",
       [](CPaintManagerUI& pm) { static_cast<CContainerUI*>(pm.GetRoot())->Remove(pm.FindControl(L"top")); }, false},
  };
  // The cases share one window and run in order, so "top" is already hidden when the last case
  // removes it.
  for (const Case& c : cases) {
    // Park the pointer outside, then ask for the cursor at (10, 10) as the router would.
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(390, 290));
    // The window opened at (100, 100), so screen (110, 110) is (10, 10) inside it, within the 50
    // pixels of "top".
    platform::input::Move(110, 110);  // sends set-cursor and posts the move
    // The tree changes while the move is still queued. A control remembered from the set-cursor
    // step would be hidden or removed by the time the move is handled.
    c.change(w.pm());
    PumpUntilIdle();
    CControlUI* hover = w.pm().GetHoverControl();
    // The hover control can be null, so its name is read only after that check.
    const bool on_top = hover && std::wstring(hover->GetName().str()) == L"top";
    EXPECT_EQ(on_top, c.over_top) << c.what;
  }
}

}  // namespace
