/*
 * Exercises selection, caret and clipboard handling of the edit control from a table of cases. The
 * fixture turns a character index into a screen point by measuring the text in the edit's font,
 * and its helpers click, drag and press key chords there. For each case the test opens a new
 * window, sets the text and a known clipboard content, runs the steps, and compares text,
 * selection, number of changes and clipboard. The clipboard is shared by the whole desktop
 * session, so it is reset before each case.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/testing/ui_test.h"
#include "platform/testing/test_window.h"

using namespace DuiLib;

namespace {

// A failed ASSERT_TRUE returns from this helper alone: the failure is recorded, but the calling
// case carries on.
void SetClipboardText(const std::wstring& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // The clipboard takes movable global memory. One more character is allocated for the terminating
  // zero.
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  auto* p = static_cast<wchar_t*>(GlobalLock(mem));
  std::copy(text.begin(), text.end(), p);
  p[text.size()] = 0;
  GlobalUnlock(mem);
  // Once this succeeds the system owns the memory, so it is not freed here.
  EXPECT_NE(SetClipboardData(CF_UNICODETEXT, mem), nullptr);
  CloseClipboard();
}

// Returns an empty string when the clipboard holds no text. "<busy>" matches no expected value, so
// a clipboard that cannot be opened fails the comparison.
std::wstring ClipboardText() {
  std::wstring out;
  if (!OpenClipboard(nullptr)) return L"<busy>";
  // The handle stays the property of the clipboard: its text is copied before closing and the
  // handle is not freed.
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
    const auto* p = static_cast<const wchar_t*>(GlobalLock(h));
    if (p) out = p;
    GlobalUnlock(h);
  }
  CloseClipboard();
  return out;
}

class EditSelectionTest : public platform::testing::UiTest {
 public:
  // The case table's steps are plain functions given the fixture.
  using UiTest::DoubleClick;
  using UiTest::Key;
  using UiTest::Type;

  // Client x of the boundary before character i of the edit's text, as it is drawn.
  int BoundaryX(CEditUI* e, int i) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, e->GetManager()->GetFont(e->GetFont()));
    // A password edit draws asterisks, so the same number of asterisks is measured in place of the
    // real text.
    std::wstring shown = e->IsPasswordMode() ? std::wstring(e->GetText().GetLength(), L'*') : e->GetText().str();
    SIZE sz{};
    // For i = 0 the width stays zero and the result is the left edge of the text.
    if (i > 0) GetTextExtentPoint32W(dc, shown.c_str(), i, &sz);
    // The font belongs to the paint manager, so it is taken out of the device context before that
    // is deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    return e->GetPos().left + e->GetTextPadding().left + sz.cx;
  }
  // Aims one pixel right of the boundary, so the nearest caret position is the one before
  // character i. An index equal to the text length lands just past the last character. Needs hwnd_
  // to be set.
  POINT At(CEditUI* e, int i) {
    POINT pt{BoundaryX(e, i) + 1, (e->GetPos().top + e->GetPos().bottom) / 2};
    ClientToScreen(hwnd_, &pt);
    return pt;
  }
  void ClickChar(CEditUI* e, int i) {
    POINT pt = At(e, i);
    platform::input::Move(pt.x, pt.y);
    platform::input::Click(pt.x, pt.y);
    PumpUntilIdle();
  }
  // The queue is drained after the press, the move and the release, so the edit handles them as
  // separate steps. A from greater than to drags backwards.
  void Drag(CEditUI* e, int from, int to) {
    POINT a = At(e, from), b = At(e, to);
    platform::input::Move(a.x, a.y);
    platform::input::Down(platform::input::Button::kLeft);
    PumpUntilIdle();
    platform::input::Move(b.x, b.y);
    PumpUntilIdle();
    platform::input::Up(platform::input::Button::kLeft);
    PumpUntilIdle();
  }
  // Holds the modifier down over the whole list: VK_CONTROL with {'A', 'C'} selects all and then
  // copies.
  void Chord(UINT modifier, const std::vector<UINT>& keys) {
    platform::input::KeyDown(modifier);
    for (UINT k : keys) platform::input::Key(k);
    platform::input::KeyUp(modifier);
    PumpUntilIdle();
  }
  // Set by the test for each case before its steps run; At uses it to convert to screen
  // coordinates.
  HWND hwnd_ = nullptr;
};

TEST_F(EditSelectionTest, MouseKeysAndClipboardEditTheText) {
  using Fix = EditSelectionTest;
  struct Case {
    const char* what;
    const wchar_t* edit;
    const wchar_t* text;  // set before the case, with the clipboard holding "seed"
    std::function<void(Fix*, HWND, CEditUI*)> act;
    const wchar_t* expectText;
    // An empty string means that nothing is selected at the end.
    const wchar_t* expectSel;
    size_t changes;  // "textchanged" notifications
    const wchar_t* expectClip;
  };
  // Two rows are worth tracing. Pasting "12\nzz" at the end of "abcdef" stops at the line break
  // and gives "abcdef12". Pasting "a3b4c5d6" after "12" keeps the digits 3456, but maxchar 5
  // leaves room for three, so the text becomes "12345". Either paste counts as one change, however
  // many characters go in.
  const Case cases[] = {
      {"a click places the caret at the character", L"e", L"abcdef",
       [](Fix* f, HWND, CEditUI* e) { f->ClickChar(e, 3); f->Type(L"X"); },
       L"abcXdef", L"", 1, L"seed"},
      {"a drag selects", L"e", L"abcdef", [](Fix* f, HWND, CEditUI* e) { f->Drag(e, 1, 4); },
       L"abcdef", L"bcd", 0, L"seed"},
      {"a backward drag selects too", L"e", L"abcdef", [](Fix* f, HWND, CEditUI* e) { f->Drag(e, 5, 2); },
       L"abcdef", L"cde", 0, L"seed"},
      {"a double click selects all", L"e", L"abc def",
       [](Fix* f, HWND h, CEditUI*) { f->DoubleClick(h, L"e"); }, L"abc def", L"abc def", 0, L"seed"},
      {"shift+arrows extend from the caret", L"e", L"abcdef",
       [](Fix* f, HWND, CEditUI* e) { f->ClickChar(e, 2); f->Chord(VK_SHIFT, {VK_RIGHT, VK_RIGHT}); },
       L"abcdef", L"cd", 0, L"seed"},
      {"an arrow without shift drops the selection", L"e", L"abcdef",
       [](Fix* f, HWND, CEditUI* e) { f->Drag(e, 1, 4); f->Key(VK_LEFT); f->Type(L"_"); },
       L"a_bcdef", L"", 1, L"seed"},
      {"typing replaces the selection", L"e", L"abcdef",
       [](Fix* f, HWND, CEditUI* e) { f->Drag(e, 1, 4); f->Type(L"Z"); }, L"aZef", L"", 1, L"seed"},
      {"ctrl+a ctrl+c copies", L"e", L"abcdef",
       [](Fix* f, HWND, CEditUI* e) { f->ClickChar(e, 0); f->Chord(VK_CONTROL, {'A', 'C'}); },
       L"abcdef", L"abcdef", 0, L"abcdef"},
      {"ctrl+x cuts the selection", L"e", L"abcdef",
       [](Fix* f, HWND, CEditUI* e) { f->Drag(e, 0, 2); f->Chord(VK_CONTROL, {'X'}); },
       L"cdef", L"", 1, L"ab"},
      {"ctrl+v pastes the first line at the caret", L"e", L"abcdef",
       [](Fix* f, HWND, CEditUI* e) { SetClipboardText(L"12\nzz"); f->ClickChar(e, 6); f->Chord(VK_CONTROL, {'V'}); },
       L"abcdef12", L"", 1, L"12\nzz"},
      {"ctrl+c with nothing selected keeps the clipboard", L"e", L"abcdef",
       [](Fix* f, HWND, CEditUI* e) { f->ClickChar(e, 2); f->Chord(VK_CONTROL, {'C', 'X'}); },
       L"abcdef", L"", 0, L"seed"},
      {"nothing is copied or cut out of a password", L"p", L"secret",
       [](Fix* f, HWND, CEditUI* e) { f->ClickChar(e, 0); f->Chord(VK_CONTROL, {'A', 'C', 'X'}); },
       L"secret", L"secret", 0, L"seed"},
      {"a paste into a password replaces the selection", L"p", L"secret",
       [](Fix* f, HWND, CEditUI* e) { f->ClickChar(e, 0); f->Chord(VK_CONTROL, {'A', 'V'}); },
       L"seed", L"", 1, L"seed"},
      {"readonly copies but neither cuts nor pastes", L"r", L"locked",
       [](Fix* f, HWND, CEditUI* e) {
         f->ClickChar(e, 0);
         f->Chord(VK_CONTROL, {'A', 'X'});
         // The paste runs while the clipboard should still hold "seed". After the copy it would
         // put "locked" over "locked", and a paste that wrongly worked would go unnoticed.
         f->Chord(VK_CONTROL, {'V'});
         f->Chord(VK_CONTROL, {'C'});
       },
       L"locked", L"locked", 0, L"locked"},
      {"numberonly and maxchar filter a paste", L"n", L"12",
       [](Fix* f, HWND, CEditUI* e) { SetClipboardText(L"a3b4c5d6"); f->ClickChar(e, 2); f->Chord(VK_CONTROL, {'V'}); },
       L"12345", L"", 1, L"a3b4c5d6"},
      {"a paste with nothing allowed keeps the selection", L"n", L"12",
       [](Fix* f, HWND, CEditUI* e) { SetClipboardText(L"abc"); f->ClickChar(e, 0); f->Chord(VK_CONTROL, {'A', 'V'}); },
       L"12", L"12", 0, L"abc"},
  };
  // A new window for each case keeps focus, caret and selection from leaking into the next.
  for (const Case& c : cases) {
    duitest::MarkupWindow w(duitest::InWindow(
        L"<VerticalLayout><Edit name=\"e\" height=\"30\"/><Edit name=\"p\" height=\"30\" password=\"true\"/>"
        L"<Edit name=\"r\" height=\"30\" readonly=\"true\"/><Edit name=\"n\" height=\"30\" numberonly=\"true\" maxchar=\"5\"/>"
        L"<Control/></VerticalLayout>"));
    hwnd_ = w.Open(0, 0, 400, 300);
    PumpUntilIdle();
    auto* e = static_cast<CEditUI*>(w.pm().FindControl(c.edit));
    ASSERT_NE(e, nullptr) << c.what;
    e->SetText(c.text);
    // A known content lets a case tell "nothing was copied" from a copy, and gives the password
    // paste its text.
    SetClipboardText(L"seed");
    // Attached after SetText, so setting the starting text is not counted among the changes.
    platform::testing::NotifySpy spy(&w.pm());
    c.act(this, hwnd_, e);
    // The steps of each case click or drag in the edit, so it must have the focus afterwards.
    EXPECT_EQ(w.pm().GetFocus(), e) << c.what;
    EXPECT_EQ(e->GetText(), c.expectText) << c.what;
    EXPECT_EQ(e->GetSelText(), c.expectSel) << c.what;
    EXPECT_EQ(spy.Count(DUI_MSGTYPE_TEXTCHANGED), c.changes) << c.what;
    EXPECT_EQ(ClipboardText(), c.expectClip) << c.what;
  }
}

}  // namespace
