/*
 * Drives edit and text controls in an open window with simulated keys, input method text and mouse
 * clicks. It checks the typed text and its notifications, the link reported for a click, the
 * measuring and escaping of inline markup, and the colour of a hovered link. Tests that need link
 * rectangles repaint first, then aim at the centre of a rectangle. Notification spies are attached
 * late or cleared, so the counts cover just the action under test.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/input.h"
#include "platform/testing/ui_test.h"
#include "platform/testing/test_window.h"

using namespace DuiLib;

namespace {

class EditHtmlTest : public platform::testing::UiTest {};

TEST_F(EditHtmlTest, ImeCommitAndTypingLandInTheFocusedEdit) {
  duitest::MarkupWindow w(duitest::InWindow(
      L"<VerticalLayout><Edit name=\"e\" height=\"30\" maxchar=\"6\"/><Edit name=\"n\" height=\"30\" numberonly=\"true\"/>"
      L"<Control/></VerticalLayout>"));
  HWND hwnd = w.Open(0, 0, 400, 300);
  platform::testing::NotifySpy spy;
  PumpUntilIdle();
  // Attached once the window has settled, so notifications from opening it do not enter the
  // counts.
  spy.Attach(&w.pm());
  ASSERT_TRUE(Click(hwnd, L"e"));
  auto* e = static_cast<CEditUI*>(w.pm().FindControl(L"e"));
  EXPECT_EQ(w.pm().GetFocus(), e);
  EXPECT_EQ(spy.Count(DUI_MSGTYPE_SETFOCUS), 1u);
  Type(L"ab");
  platform::input::ImeCommit(L"中文");
  PumpUntilIdle();
  EXPECT_EQ(e->GetText(), L"ab中文");
  // The two typed characters and the two committed by the input method report one change apiece,
  // which makes four.
  EXPECT_EQ(spy.Count(DUI_MSGTYPE_TEXTCHANGED), 4u);
  // Puts the caret between the two committed characters, so the backspace takes the first of them
  // and leaves the last.
  Key(VK_LEFT);
  Key(VK_BACK);  // removes the character before the caret
  EXPECT_EQ(e->GetText(), L"ab文");
  // Three characters are present and the limit is six, so x, y and z fit and w is dropped. They go
  // in at the caret, before the last character.
  Type(L"xyzw");  // maxchar 6 stops the input
  EXPECT_EQ(e->GetText(), L"abxyz文");
  Key(VK_RETURN);
  EXPECT_EQ(spy.Count(DUI_MSGTYPE_RETURN), 1u);

  ASSERT_TRUE(Click(hwnd, L"n"));
  // Clicking the second edit takes the focus from the first, which reports the loss once.
  EXPECT_EQ(spy.Count(DUI_MSGTYPE_KILLFOCUS), 1u);
  // The letter is dropped without ending the input, so the 2 after it still arrives.
  Type(L"1a2");
  EXPECT_EQ(static_cast<CEditUI*>(w.pm().FindControl(L"n"))->GetText(), L"12");
}

TEST_F(EditHtmlTest, HtmlTextReportsTheLinkUnderEachClick) {
  duitest::MarkupWindow w(duitest::InWindow(
      L"<VerticalLayout><Text name=\"t\" height=\"60\" "
      L"text=\"go {a first}one{/a} or {b}{a second}two{/a}{/b}{n}{c #FF0000}red {{x}{/c} {zz} {a third}3{/a}\"/>"
      L"<Control/></VerticalLayout>"));
  HWND hwnd = w.Open(0, 0, 400, 300);
  platform::testing::NotifySpy spy;
  auto ops = Repaint(hwnd);
  spy.Attach(&w.pm());
  auto* t = static_cast<CTextUI*>(w.pm().FindControl(L"t"));
  ASSERT_EQ(t->GetLinkCount(), 3);
  // Joined into one string so that the searches do not depend on how the text is split into draw
  // calls.
  std::wstring texts;
  for (const auto& s : ops.In("t").Texts()) texts += s;
  EXPECT_NE(texts.find(L"{x}"), std::wstring::npos);   // "{{" is a literal brace
  EXPECT_NE(texts.find(L"{zz}"), std::wstring::npos);  // unknown tags print as text
  EXPECT_EQ(texts.find(L"{a"), std::wstring::npos);
  const wchar_t* expected[] = {L"first", L"second", L"third"};
  for (int i = 0; i < 3; ++i) {
    RECT r = t->GetLinkRect(i);
    // The rectangle must have width, or its centre would not be a point inside the link.
    ASSERT_GT(r.right, r.left);
    // Clearing first ties both the count and the last entry to this click.
    spy.Clear();
    ASSERT_TRUE(ClickAt(hwnd, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
    ASSERT_EQ(spy.Count(DUI_MSGTYPE_LINK), 1u) << i;
    // The notification carries the index of the link in wParam, and GetLinkContent turns that into
    // the text after "a" in the tag.
    int index = static_cast<int>(spy.entries().back().wParam);
    EXPECT_EQ(index, i);
    EXPECT_EQ(*t->GetLinkContent(index), expected[i]);
  }
  // The second line is below the first.
  EXPECT_GT(t->GetLinkRect(2).top, t->GetLinkRect(0).top);
  spy.Clear();
  RECT r0 = t->GetLinkRect(0);
  // A point at the height of the first link but 200 pixels past its end must not count as a link
  // click.
  ClickAt(hwnd, POINT{r0.right + 200, r0.top + 1});
  EXPECT_EQ(spy.Count(DUI_MSGTYPE_LINK), 0u);
}

TEST_F(EditHtmlTest, MarkupMeasuresAndEscapes) {
  // The opening characters are doubled and the closing ones left alone, since a doubled opener is
  // what prints as a literal.
  EXPECT_EQ(CRenderEngine::EscapeMarkup(L"a{b}<c>"), L"a{{b}<<c>");
  duitest::MarkupWindow w(duitest::InWindow(L"<Control/>"));
  w.Open(0, 0, 400, 300);
  PumpUntilIdle();
  HDC dc = CreateCompatibleDC(nullptr);
  int links = 0;
  // DT_CALCRECT replaces these generous bounds with the measured size and draws nothing.
  RECT one{0, 0, 1000, 1000}, two{0, 0, 1000, 1000};
  CRenderEngine::DrawHtmlText(dc, &w.pm(), one, L"abcd", 0, nullptr, nullptr, links, DT_CALCRECT | DT_WORDBREAK);
  CRenderEngine::DrawHtmlText(dc, &w.pm(), two, L"ab{n}cd", 0, nullptr, nullptr, links, DT_CALCRECT | DT_WORDBREAK);
  // "{n}" splits "abcd" into "ab" over "cd": twice the height and half the width. The exact half
  // needs both pairs to be equally wide.
  EXPECT_EQ(two.bottom - two.top, 2 * (one.bottom - one.top));
  EXPECT_EQ(two.right - two.left, (one.right - one.left) / 2);
  RECT esc{0, 0, 1000, 1000};
  CRenderEngine::DrawHtmlText(dc, &w.pm(), esc, CRenderEngine::EscapeMarkup(L"{n}"), 0, nullptr, nullptr,
                              links, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(esc.bottom - esc.top, one.bottom - one.top);  // escaped: printed, no line break
  DeleteDC(dc);
}

TEST_F(EditHtmlTest, TheHoveredLinkIsDrawnInTheHoverColour) {
  duitest::MarkupWindow w(
      L"<Window size=\"400,300\" linkfontcolor=\"#0000FF\" linkhoverfontcolor=\"#D3215F\">"
      L"<VerticalLayout><Text name=\"t\" height=\"60\" textcolor=\"#101010\" "
      L"text=\"go {a first}one{/a} {{ <a second>two</a> end\"/><Control name=\"away\"/></VerticalLayout></Window>");
  HWND hwnd = w.Open(0, 0, 400, 300);
  Repaint(hwnd);
  auto* t = static_cast<CTextUI*>(w.pm().FindControl(L"t"));
  ASSERT_EQ(t->GetLinkCount(), 2);
  // The colour each piece of text was drawn in.
  auto colours = [&]() {
    // Keyed by the drawn text, so if the same piece is drawn twice the later colour stays.
    std::map<std::wstring, COLORREF> m;
    platform::gdi::DrawOps texts = Repaint(hwnd).In("t").Of("text");
    for (const auto& op : texts.ops()) m[op.text] = op.text_color;
    return m;
  };
  // These repeat the colours in the markup above: the window's two link colours and the text
  // colour of the control.
  const COLORREF link = RGB(0, 0, 0xFF), hot = RGB(0xD3, 0x21, 0x5F), plain = RGB(0x10, 0x10, 0x10);
  struct Case {
    const char* where;
    int link;  // hover the centre of this link rect, or -1 for the control below
    COLORREF one, two;
  };
  const Case cases[] = {
      {"over the second link", 1, link, hot},
      {"over the first link", 0, hot, link},
      {"off the text", -1, link, link},
  };
  for (const Case& c : cases) {
    POINT pt;
    if (c.link >= 0) {
      RECT r = t->GetLinkRect(c.link);
      pt = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    } else {
      RECT r = w.pm().FindControl(L"away")->GetPos();
      pt = POINT{r.left + 5, r.top + 5};
    }
    // Link rectangles and control positions are relative to the window, while the simulated
    // pointer moves in screen coordinates.
    ClientToScreen(hwnd, &pt);
    platform::input::Move(pt.x, pt.y);
    PumpUntilIdle();
    auto m = colours();
    EXPECT_EQ(m[L"one"], c.one) << c.where;
    EXPECT_EQ(m[L"two"], c.two) << c.where;
    for (const auto& [text, colour] : m) {
      // The control character \x1 must not turn up in the drawn text in any hover state.
      EXPECT_EQ(text.find(L'\x1'), std::wstring::npos) << c.where;
      // The pieces around the links keep the control's own colour wherever the pointer is.
      if (text != L"one" && text != L"two") {
        EXPECT_EQ(colour, plain) << c.where;
      }
    }
  }
  // Link contents and clicks are unchanged by the hover drawing.
  EXPECT_EQ(*t->GetLinkContent(0), L"first");
  EXPECT_EQ(*t->GetLinkContent(1), L"second");
  platform::testing::NotifySpy spy(&w.pm());
  RECT r = t->GetLinkRect(1);
  ASSERT_TRUE(ClickAt(hwnd, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
  ASSERT_EQ(spy.Count(DUI_MSGTYPE_LINK), 1u);
  EXPECT_EQ(spy.entries().back().wParam, 1u);
}

}  // namespace
