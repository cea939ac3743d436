/*
 * Checks where the layout engine puts controls by opening markup in a test window and comparing
 * the resulting rectangles as text. The first test walks a table of layouts, and the others resize
 * or scroll a window that is already open. Messages are pumped after opening because positions
 * mean nothing until the layout has run. The expected numbers come from a 400 by 300 area in which
 * a shown scroll bar takes 16, which is why 284 and 384 recur.
 */
#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/testing/ui_test.h"
#include "platform/testing/test_window.h"

using namespace DuiLib;

namespace {

class LayoutGeometryTest : public platform::testing::UiTest {};

// One expectation: the markup placed inside the window, the name of the control to look up in it,
// and that control's rectangle in window coordinates. A layout in which two controls matter
// appears twice, once for each name.
struct GeometryCase {
  const wchar_t* body;
  const wchar_t* name;
  RECT expected;
};

// Writes the edges as "left,top,right,bottom", so one comparison covers all four and a failure
// prints readable numbers.
std::string Str(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

TEST_F(LayoutGeometryTest, ControlRectanglesFollowTheLayoutRules) {
  // Some of the arithmetic: a 100 wide child with padding 5,6,7,8 runs from 5 to 105, and its
  // right padding of 7 puts the next one at 112. Three stretched children get 400 / 3 = 133, so
  // the last is 134 wide. A minheight of 200 leaves 100 for two siblings, so c starts at 250.
  // Float 0.5 of 400 by 300 is the point 200,150, and pos adds its offsets to that, ignoring the
  // inset. Float values 2 and -1 act as 1 and 0, so the left edge is 400 - 50 = 350.
  const GeometryCase cases[] = {
      // inset, fixed and stretched heights
      {L"<VerticalLayout inset=\"10,10,10,10\"><Control name=\"a\" height=\"50\"/><Control name=\"b\"/></VerticalLayout>",
       L"a", {10, 10, 390, 60}},
      {L"<VerticalLayout inset=\"10,10,10,10\"><Control name=\"a\" height=\"50\"/><Control name=\"b\"/></VerticalLayout>",
       L"b", {10, 60, 390, 290}},
      // childpadding between siblings only
      {L"<VerticalLayout childpadding=\"5\"><Control name=\"a\" height=\"50\"/><Control name=\"b\"/></VerticalLayout>",
       L"b", {0, 55, 400, 300}},
      // a child's padding takes space on both axes
      {L"<HorizontalLayout><Control name=\"a\" width=\"100\" padding=\"5,6,7,8\"/><Control name=\"b\"/></HorizontalLayout>",
       L"a", {5, 6, 105, 292}},
      {L"<HorizontalLayout><Control name=\"a\" width=\"100\" padding=\"5,6,7,8\"/><Control name=\"b\"/></HorizontalLayout>",
       L"b", {112, 0, 400, 300}},
      // stretched children share equally; the last takes the rounding rest
      {L"<HorizontalLayout><Control name=\"a\"/><Control name=\"b\"/><Control name=\"c\"/></HorizontalLayout>",
       L"b", {133, 0, 266, 300}},
      {L"<HorizontalLayout><Control name=\"a\"/><Control name=\"b\"/><Control name=\"c\"/></HorizontalLayout>",
       L"c", {266, 0, 400, 300}},
      // a stretched child held by maxwidth leaves the rest to the others
      {L"<HorizontalLayout><Control name=\"a\" maxwidth=\"50\"/><Control name=\"b\"/></HorizontalLayout>",
       L"b", {50, 0, 400, 300}},
      {L"<VerticalLayout><Control name=\"a\" minheight=\"200\"/><Control name=\"b\"/><Control name=\"c\"/></VerticalLayout>",
       L"c", {0, 250, 400, 300}},
      // a fixed size larger than the room is cut to the room across the stacking axis
      {L"<VerticalLayout><Control name=\"a\" width=\"900\" height=\"10\"/></VerticalLayout>",
       L"a", {0, 0, 400, 10}},
      // float: pos relative to the parent, percentages of the parent's size
      {L"<Container><Control name=\"f\" float=\"true\" pos=\"10,20,110,70\"/></Container>",
       L"f", {10, 20, 110, 70}},
      {L"<VerticalLayout inset=\"30,30,30,30\"><Control name=\"f\" float=\"0.5,0.5,0.5,0.5\" pos=\"-20,-10,20,10\"/></VerticalLayout>",
       L"f", {180, 140, 220, 160}},
      {L"<Container><Control name=\"f\" float=\"2,-1,1,1\" pos=\"-50,0,0,0\"/></Container>",
       L"f", {350, 0, 400, 300}},
      // alignment of fixed children
      {L"<VerticalLayout childalign=\"center\"><Control name=\"a\" width=\"100\" height=\"20\"/></VerticalLayout>",
       L"a", {150, 0, 250, 20}},
      {L"<HorizontalLayout childvalign=\"bottom\"><Control name=\"a\" width=\"100\" height=\"20\"/></HorizontalLayout>",
       L"a", {0, 280, 100, 300}},
      {L"<HorizontalLayout childalign=\"right\"><Control name=\"a\" width=\"100\"/><Control name=\"b\" width=\"50\"/></HorizontalLayout>",
       L"b", {350, 0, 400, 300}},
      // hidden children take no room
      {L"<VerticalLayout><Control name=\"h\" height=\"50\" visible=\"false\"/><Control name=\"b\"/></VerticalLayout>",
       L"b", {0, 0, 400, 300}},
      // nesting: the inner layout's inset is inside the outer child's rect
      {L"<VerticalLayout><Control height=\"100\"/><HorizontalLayout inset=\"4,4,4,4\" childpadding=\"2\"><Control name=\"x\" width=\"20\"/><Control name=\"y\"/></HorizontalLayout></VerticalLayout>",
       L"y", {26, 104, 396, 296}},
      // hscrollbar: a fixed width wider than the room is kept; the bar along the bottom takes
      // its height from stretched children; no bar while the content fits
      {L"<VerticalLayout hscrollbar=\"true\"><Control name=\"a\" width=\"900\" height=\"10\"/></VerticalLayout>",
       L"a", {0, 0, 900, 10}},
      {L"<HorizontalLayout hscrollbar=\"true\"><Control name=\"a\" width=\"300\"/><Control name=\"b\" width=\"300\"/></HorizontalLayout>",
       L"b", {300, 0, 600, 284}},
      {L"<HorizontalLayout hscrollbar=\"true\"><Control name=\"a\" width=\"300\"/></HorizontalLayout>",
       L"a", {0, 0, 300, 300}},
      // both bars: each shrinks the client area for the other
      {L"<VerticalLayout vscrollbar=\"true\" hscrollbar=\"true\"><Control name=\"a\" height=\"400\"/><Control name=\"b\" width=\"700\" height=\"10\"/></VerticalLayout>",
       L"a", {0, 0, 384, 400}},
      // pos on a non-floating child fixes its size
      {L"<HorizontalLayout><Control name=\"p\" pos=\"0,0,70,30\"/></HorizontalLayout>",
       L"p", {0, 0, 70, 30}},
  };
  // Each case opens its own window, so no layout or scroll state carries over from the case
  // before.
  for (const auto& c : cases) {
    duitest::MarkupWindow w(duitest::InWindow(c.body));
    HWND hwnd = w.Open(0, 0, 400, 300);
    ASSERT_NE(hwnd, nullptr);
    PumpUntilIdle();
    CControlUI* ctrl = w.pm().FindControl(c.name);
    ASSERT_NE(ctrl, nullptr) << DuiLib::WideToUtf8(c.body);
    EXPECT_EQ(Str(ctrl->GetPos()), Str(c.expected))
        << DuiLib::WideToUtf8(c.body) << " control " << DuiLib::WideToUtf8(c.name);
  }
}

TEST_F(LayoutGeometryTest, ResizingTheWindowLaysTheTreeOutAgain) {
  duitest::MarkupWindow w(duitest::InWindow(
      L"<VerticalLayout><Control name=\"top\" height=\"40\"/><Control name=\"rest\"/></VerticalLayout>"));
  HWND hwnd = w.Open(0, 0, 400, 300);
  PumpUntilIdle();
  // SWP_NOMOVE makes the two zeros ignored, so only the size changes, to 200 by 500. The fixed
  // control keeps its 40 and the stretched one takes the remaining 460.
  SetWindowPos(hwnd, nullptr, 0, 0, 200, 500, SWP_NOZORDER | SWP_NOMOVE);
  PumpUntilIdle();
  EXPECT_EQ(Str(w.pm().FindControl(L"rest")->GetPos()), "0,40,200,500");
}

TEST_F(LayoutGeometryTest, ScrollingMovesChildrenWithinTheRange) {
  duitest::MarkupWindow w(duitest::InWindow(
      L"<VerticalLayout name=\"list\" vscrollbar=\"true\" scrollstepsize=\"30\">"
      L"<Control name=\"a\" height=\"200\"/><Control name=\"b\" height=\"200\"/></VerticalLayout>"));
  HWND hwnd = w.Open(0, 0, 400, 300);
  PumpUntilIdle();
  auto* list = static_cast<CContainerUI*>(w.pm().FindControl(L"list"));
  // Two rows of 200 in a room of 300 leave 400 - 300 = 100 to scroll.
  EXPECT_EQ(list->GetScrollRange().cy, 100);
  // One step of 30 lifts b from 200 to 170. The position is read without pumping, so scrolling has
  // to move the children at once and not on a later layout.
  list->LineDown();
  EXPECT_EQ(w.pm().FindControl(L"b")->GetPos().top, 170);
  // A position past the range is held at its end, 100, which puts b at 200 - 100 = 100.
  list->SetScrollPos(SIZE{0, 1000});
  EXPECT_EQ(list->GetScrollPos().cy, 100);
  EXPECT_EQ(w.pm().FindControl(L"b")->GetPos().top, 100);
  (void)hwnd;
}

TEST_F(LayoutGeometryTest, HorizontalBarScrollsTheContentSideways) {
  // Content 900 wide in a 400 wide layout: range 500, step 30, page = the content width.
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing and get the list as
    // an argument.
    void (*act)(CContainerUI*);
    // The horizontal position expected after the action, counted from a freshly opened list at 0.
    LONG pos;
  };
  // Two pages of 400 would reach 800 and stop at 500, and one page back from the end gives 500 -
  // 400 = 100. The last case drives the bar instead of the container, to show that the link also
  // works in that direction.
  const Case cases[] = {
      {"line right", [](CContainerUI* c) { c->LineRight(); }, 30},
      {"line right then left", [](CContainerUI* c) { c->LineRight(); c->LineLeft(); }, 0},
      {"line left at the start", [](CContainerUI* c) { c->LineLeft(); }, 0},
      {"page right", [](CContainerUI* c) { c->PageRight(); }, 400},
      {"page right twice stops at the range", [](CContainerUI* c) { c->PageRight(); c->PageRight(); }, 500},
      {"page left from the end", [](CContainerUI* c) { c->EndRight(); c->PageLeft(); }, 100},
      {"set beyond the range", [](CContainerUI* c) { c->SetScrollPos(SIZE{1000, 0}); }, 500},
      {"the bar moves its owner", [](CContainerUI* c) { c->GetHorizontalScrollBar()->SetScrollPos(250); }, 250},
  };
  for (const Case& c : cases) {
    duitest::MarkupWindow w(duitest::InWindow(
        L"<VerticalLayout name=\"list\" hscrollbar=\"true\" scrollstepsize=\"30\">"
        L"<Control name=\"a\" width=\"900\" height=\"100\"/></VerticalLayout>"));
    w.Open(0, 0, 400, 300);
    PumpUntilIdle();
    auto* list = static_cast<CContainerUI*>(w.pm().FindControl(L"list"));
    // The bar is dereferenced below and the table's positions depend on a range of 500, so a
    // failure here ends the test before acting.
    ASSERT_NE(list->GetHorizontalScrollBar(), nullptr);
    ASSERT_EQ(list->GetScrollRange().cx, 500);
    EXPECT_EQ(Str(list->GetHorizontalScrollBar()->GetPos()), "0,284,400,300");
    c.act(list);
    EXPECT_EQ(list->GetScrollPos().cx, c.pos) << c.what;
    EXPECT_EQ(list->GetScrollPos().cy, 0) << c.what;
    // The container, its bar and the content have to agree: at position 400 the bar also reports
    // 400 and the child's left edge is at -400.
    EXPECT_EQ(list->GetHorizontalScrollBar()->GetScrollPos(), c.pos) << c.what;
    EXPECT_EQ(w.pm().FindControl(L"a")->GetPos().left, -c.pos) << c.what;
  }
}

TEST_F(LayoutGeometryTest, ShiftTurnsTheWheelSideways) {
  duitest::MarkupWindow w(duitest::InWindow(
      L"<VerticalLayout name=\"list\" vscrollbar=\"true\" hscrollbar=\"true\" scrollstepsize=\"30\">"
      L"<Control name=\"a\" width=\"900\" height=\"600\"/></VerticalLayout>"));
  HWND hwnd = w.Open(0, 0, 400, 300);
  PumpUntilIdle();
  auto* list = static_cast<CContainerUI*>(w.pm().FindControl(L"list"));
  // Without Shift, a negative turn moves down by one step of 30 and leaves the horizontal position
  // alone.
  ASSERT_TRUE(Wheel(hwnd, L"list", -WHEEL_DELTA));
  EXPECT_EQ(list->GetScrollPos().cx, 0);
  EXPECT_EQ(list->GetScrollPos().cy, 30);
  platform::input::KeyDown(VK_SHIFT);
  // With Shift held, two negative turns and a positive one come to 30 + 30 - 30 = 30 sideways,
  // while the vertical position keeps the 30 from the plain turn.
  ASSERT_TRUE(Wheel(hwnd, L"list", -WHEEL_DELTA));
  ASSERT_TRUE(Wheel(hwnd, L"list", -WHEEL_DELTA));
  ASSERT_TRUE(Wheel(hwnd, L"list", WHEEL_DELTA));
  platform::input::KeyUp(VK_SHIFT);
  PumpUntilIdle();
  EXPECT_EQ(list->GetScrollPos().cx, 30);
  EXPECT_EQ(list->GetScrollPos().cy, 30);
  // Both bars shown, each leaving the corner to the other.
  EXPECT_EQ(Str(list->GetVerticalScrollBar()->GetPos()), "384,0,400,284");
  EXPECT_EQ(Str(list->GetHorizontalScrollBar()->GetPos()), "0,284,384,300");
}

}  // namespace
