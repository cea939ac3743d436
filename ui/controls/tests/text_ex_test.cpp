// The link text control: link clicks, hover repaints, the cursor, measuring, raw text and
// clicks passed to the parent while the mouse is disabled.
#include "ui/controls/text_ex.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/tests/test_frame.h"
#include "platform/testing/ui_test.h"
#include "ui/controls/control_registration.h"

namespace {

using platform::testing::NotifySpy;
using shell_test::MarkupFrame;

// Counts its text paints, so a test can tell when the control was repainted.
class CountingTextEx : public DuiLib::CTextExUI {
 public:
  // Static because the control is created by the factory from markup, and the tests find it only
  // as its base class. SetUp sets it back to zero.
  static int paints;
  void PaintText(HDC dc) override {
    ++paints;
    CTextExUI::PaintText(dc);
  }
};
int CountingTextEx::paints = 0;

// A parent that records the mouse events its children pass up.
class RecordingLayout : public DuiLib::CVerticalLayoutUI {
 public:
  // Shared by all instances for the same reason, and likewise reset in SetUp.
  static int button_ups;
  // The event is counted first and then handled as usual, so the layout behaves like its base
  // class.
  void DoEvent(DuiLib::TEventUI& event) override {
    if (event.Type == DuiLib::UIEVENT_BUTTONUP) ++button_ups;
    CVerticalLayoutUI::DoEvent(event);
  }
};
int RecordingLayout::button_ups = 0;

class TextExTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterCommonControls();
    auto* factory = DuiLib::CControlFactory::GetInstance();
    // duilib puts "C" before and "UI" after a markup tag to get the class name, so
    // <CountingTextEx> finds this entry.
    factory->RegistControl(L"CCountingTextExUI", [] { return new CountingTextEx(); });
    factory->RegistControl(L"CRecordingLayoutUI", [] { return new RecordingLayout(); });
    CountingTextEx::paints = 0;
    RecordingLayout::button_ups = 0;
  }
  // Pumping gives the window time to lay out and paint before a test asks for link rectangles.
  HWND Open(MarkupFrame& frame) {
    HWND hwnd = frame.Open(300, 200);
    PumpUntilIdle();
    return hwnd;
  }
  static POINT Centre(RECT rc) { return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }
};

constexpr const wchar_t* kTwoLinks =
    L"<Window size=\"300,200\"><VerticalLayout>"
    L"<CountingTextEx name=\"t\" showhtml=\"true\" height=\"40\" width=\"280\""
    L" text=\"see {a first}one{/a} or {a second}two{/a} now\"/><Control/></VerticalLayout></Window>";

TEST_F(TextExTest, ClickOnTheSecondLinkSendsItsIndex) {
  MarkupFrame frame(kTwoLinks);
  HWND hwnd = Open(frame);
  auto* t = Find<DuiLib::CTextExUI>(hwnd, L"t");
  ASSERT_NE(nullptr, t);
  ASSERT_EQ(2, t->GetLinkCount());
  NotifySpy spy(&frame.GetPaintManager());
  ASSERT_TRUE(ClickAt(hwnd, Centre(t->GetLinkRect(1))));
  ASSERT_EQ(1u, spy.Count(L"link"));
  // Links count from 0, so the second one is sent as 1.
  EXPECT_EQ(1u, spy.entries().back().wParam);
  spy.Clear();
  // The point is still inside the 280 x 40 control, so it is the control itself that must find no
  // link there.
  ASSERT_TRUE(ClickAt(hwnd, POINT{278, 35}));  // beside the links
  EXPECT_EQ(0u, spy.Count(L"link"));
}

TEST_F(TextExTest, HoverRepaintsOnlyWhenTheHoveredLinkChanges) {
  MarkupFrame frame(kTwoLinks);
  HWND hwnd = Open(frame);
  auto* t = Find<DuiLib::CTextExUI>(hwnd, L"t");
  ASSERT_EQ(2, t->GetLinkCount());
  const RECT first = t->GetLinkRect(0);
  struct Step {
    POINT at;
    int hover;
    bool repaint;
  };
  // The steps build on one another, since a repaint is due only if the hovered link differs from
  // the step before. A hover of -1 means no link, and the last move stays within the control.
  const Step steps[] = {
      {Centre(first), 0, true},
      {POINT{first.left + 1, Centre(first).y}, 0, false},  // still the same link
      {Centre(t->GetLinkRect(1)), 1, true},
      {POINT{278, 35}, -1, true},
      {POINT{279, 36}, -1, false},
  };
  for (const Step& s : steps) {
    const int before = CountingTextEx::paints;
    MoveTo(hwnd, s.at);
    EXPECT_EQ(s.hover, t->GetHoverLink()) << s.at.x;
    // Only whether the control was painted is compared, because one change may cause more than one
    // paint.
    EXPECT_EQ(s.repaint, CountingTextEx::paints > before) << s.at.x;
  }
}

TEST_F(TextExTest, HandCursorOverLinksOnly) {
  MarkupFrame frame(kTwoLinks);
  HWND hwnd = Open(frame);
  auto* t = Find<DuiLib::CTextExUI>(hwnd, L"t");
  MoveTo(hwnd, Centre(t->GetLinkRect(0)));
  EXPECT_EQ("hand", CursorName());
  // Still over the control, so the arrow shows that the hand belongs to the links and not to the
  // whole text.
  MoveTo(hwnd, POINT{278, 35});
  EXPECT_EQ("arrow", CursorName());
}

TEST_F(TextExTest, EstimateTextSizeOfThreeLines) {
  MarkupFrame frame(
      L"<Window size=\"300,200\"><VerticalLayout>"
      L"<TextEx name=\"one\" width=\"200\" textpadding=\"0,3,0,5\" text=\"x\"/>"
      L"<TextEx name=\"three\" width=\"200\" textpadding=\"0,3,0,5\" text=\"first&#10;second&#10;third\"/>"
      L"</VerticalLayout></Window>");
  HWND hwnd = Open(frame);
  auto* one = Find<DuiLib::CTextExUI>(hwnd, L"one");
  auto* three = Find<DuiLib::CTextExUI>(hwnd, L"three");
  ASSERT_NE(nullptr, three);
  // The 8 is the top and bottom text padding, 3 + 5, and taking it off leaves the height of one
  // line. The padding counts once however many lines there are: a line of 17 would give 3 * 17 + 8
  // = 59.
  const int line = one->EstimateTextSize().cy - 8;
  ASSERT_GT(line, 0);
  const SIZE sz = three->EstimateTextSize();
  EXPECT_EQ(3 * line + 8, sz.cy);
  EXPECT_LE(sz.cx, 200);
}

TEST_F(TextExTest, ATextThatIsAKeyIsDrawnAsTheKey) {
  // The resource manager is shared by the whole process and the entry is not removed, so no other
  // test may depend on this key.
  DuiLib::CResourceManager::GetInstance().SetText(L"IDR_TEXT_TEXTEX_PROBE", L"translated");
  MarkupFrame frame(
      L"<Window size=\"300,200\"><VerticalLayout>"
      L"<TextEx name=\"t\" height=\"30\" text=\"IDR_TEXT_TEXTEX_PROBE\"/>"
      L"<Text name=\"toolkit\" height=\"30\" text=\"IDR_TEXT_TEXTEX_PROBE\"/></VerticalLayout></Window>");
  HWND hwnd = Open(frame);
  // The recorded drawing is filtered by control name and then by kind, which shows the text as it
  // was really drawn.
  const auto ops = Repaint(hwnd);
  EXPECT_EQ(std::vector<std::wstring>{L"IDR_TEXT_TEXTEX_PROBE"}, ops.In("t").Of("text").Texts());
  EXPECT_EQ(std::vector<std::wstring>{L"translated"}, ops.In("toolkit").Of("text").Texts());  // the contrast
}

TEST_F(TextExTest, WithTheMouseDisabledAClickReachesTheParent) {
  MarkupFrame frame(
      L"<Window size=\"300,200\"><RecordingLayout name=\"parent\">"
      L"<TextEx name=\"t\" height=\"40\" mouse=\"false\" showhtml=\"true\" text=\"{a x}link{/a}\"/>"
      L"<Control/></RecordingLayout></Window>");
  HWND hwnd = Open(frame);
  auto* t = Find<DuiLib::CTextExUI>(hwnd, L"t");
  ASSERT_EQ(1, t->GetLinkCount());
  NotifySpy spy(&frame.GetPaintManager());
  // The event is handed straight to the control, because duilib's hit test passes over controls
  // whose mouse is disabled.
  DuiLib::TEventUI up{};
  up.Type = DuiLib::UIEVENT_BUTTONUP;
  up.pSender = t;
  up.ptMouse = Centre(t->GetLinkRect(0));
  t->DoEvent(up);
  EXPECT_EQ(1, RecordingLayout::button_ups);
  EXPECT_EQ(0u, spy.Count(L"link"));
  t->SetMouseEnabled(true);  // the contrast: the control takes the click on its link itself
  // The same event again: the parent's count stays at 1 and the link notification appears instead.
  t->DoEvent(up);
  EXPECT_EQ(1, RecordingLayout::button_ups);
  EXPECT_EQ(1u, spy.Count(L"link"));
}

}  // namespace
