#include <gtest/gtest.h>

#include "platform/testing/ui_test.h"
#include "tests/test_window.h"

using namespace DuiLib;

namespace {

class LayoutGeometryTest : public platform::testing::UiTest {};

struct GeometryCase {
  const wchar_t* body;
  const wchar_t* name;
  RECT expected;
};

std::string Str(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

TEST_F(LayoutGeometryTest, ControlRectanglesFollowTheLayoutRules) {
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
      // pos on a non-floating child fixes its size
      {L"<HorizontalLayout><Control name=\"p\" pos=\"0,0,70,30\"/></HorizontalLayout>",
       L"p", {0, 0, 70, 30}},
  };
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
  EXPECT_EQ(list->GetScrollRange().cy, 100);
  list->LineDown();
  EXPECT_EQ(w.pm().FindControl(L"b")->GetPos().top, 170);
  list->SetScrollPos(SIZE{0, 1000});
  EXPECT_EQ(list->GetScrollPos().cy, 100);
  EXPECT_EQ(w.pm().FindControl(L"b")->GetPos().top, 100);
  (void)hwnd;
}

}  // namespace
