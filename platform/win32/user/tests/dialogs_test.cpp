/*
 * Checks how message boxes and colour dialogs are answered by code instead of a user. With no
 * handler a message box returns its default button and a colour dialog counts as cancelled; an
 * installed handler receives the request and picks the answer. The handler holds one callback for
 * each kind of dialog, and either may be left empty. It outlasts the call that set it, so the
 * fixture removes it after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "windows.h"

namespace {

namespace d = platform::dialogs;

// Restores "no handler" whatever the test installed.
class DialogsTest : public ::testing::Test {
 protected:
  void TearDown() override { d::SetHandler({}); }
};

TEST_F(DialogsTest, WithoutHandlerTheDefaultButtonAnswers) {
  struct Case {
    UINT type;
    int answer;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_OK | MB_DEFBUTTON2, IDOK},  // past the last button: the first
      {MB_OKCANCEL | MB_ICONQUESTION, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO, IDYES},
      {MB_YESNO | MB_DEFBUTTON2 | MB_ICONWARNING, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_YESNOCANCEL | MB_DEFBUTTON4, IDYES},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
      {MB_RETRYCANCEL, IDRETRY},
      {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE},
  };
  for (const Case& c : cases) {
    // The table is checked twice, through the Win32 call and through DefaultButton, so the two
    // cannot drift apart.
    EXPECT_EQ(MessageBoxW(nullptr, L"text", L"caption", c.type), c.answer) << std::hex << c.type;
    EXPECT_EQ(d::DefaultButton(c.type), c.answer) << std::hex << c.type;
  }
  // Cleared first, so that the error read below must come from the call with the unknown button
  // set.
  SetLastError(0);
  EXPECT_EQ(MessageBoxW(nullptr, L"text", L"caption", 0x7), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(DialogsTest, HandlerSeesTheDialogAndChoosesTheAnswer) {
  std::vector<d::MessageBoxRequest> seen;
  int reply = IDNO;
  // reply is captured by reference, so later assignments change the answer without installing a
  // new handler.
  d::SetHandler({[&](const d::MessageBoxRequest& r) {
                   seen.push_back(r);
                   return reply;
                 },
                 nullptr});
  // Not a real window: the value is merely compared with what the handler receives.
  HWND owner = reinterpret_cast<HWND>(0x1234);
  EXPECT_EQ(MessageBoxW(owner, L"Save changes?", L"Quorvel", MB_YESNO | MB_ICONQUESTION), IDNO);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].owner, owner);
  EXPECT_EQ(seen[0].text, L"Save changes?");
  EXPECT_EQ(seen[0].caption, L"Quorvel");
  EXPECT_EQ(seen[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  // The request carries the default button even though the handler answers IDNO.
  EXPECT_EQ(seen[0].default_button, IDYES);

  reply = 0;  // leaves it to the default button
  EXPECT_EQ(MessageBoxW(nullptr, nullptr, nullptr, MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].text, L"");
  EXPECT_EQ(seen[1].caption, L"Error");  // Windows' caption for a null one

  // ANSI text is GBK: "行情" (market data).
  reply = IDOK;
  EXPECT_EQ(MessageBoxA(nullptr, "\xD0\xD0\xC7\xE9", "t", MB_OK), IDOK);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2].text, L"\u884C\u60C5");

  // Removing the handler returns it and restores the defaults.
  d::Handler previous = d::SetHandler({});
  EXPECT_TRUE(static_cast<bool>(previous.message_box));
  EXPECT_EQ(MessageBoxW(nullptr, L"x", L"y", MB_YESNO | MB_DEFBUTTON2), IDNO);
  // Still three, so the removed handler was not called for the last box.
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(DialogsTest, ChooseColorIsCancelledUnlessTheHandlerPicks) {
  CHOOSECOLORW cc{};
  cc.rgbResult = RGB(1, 2, 3);
  cc.Flags = CC_RGBINIT | CC_FULLOPEN;
  EXPECT_FALSE(ChooseColorW(&cc));
  // A cancelled dialog leaves the caller's colour as it was.
  EXPECT_EQ(cc.rgbResult, RGB(1, 2, 3));
  EXPECT_FALSE(ChooseColorW(nullptr));

  d::ColorRequest asked{};
  bool pick = true;
  d::SetHandler({nullptr, [&](const d::ColorRequest& r, COLORREF* color) {
                   asked = r;
                   *color = RGB(200, 100, 50);
                   return pick;
                 }});
  EXPECT_TRUE(ChooseColorW(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(200, 100, 50));
  // The request holds the colour from before the call, although rgbResult has since been
  // overwritten with the pick.
  EXPECT_EQ(asked.initial, RGB(1, 2, 3));
  EXPECT_EQ(asked.flags, static_cast<DWORD>(CC_RGBINIT | CC_FULLOPEN));

  // Without CC_RGBINIT the dialog starts from black; a cancel leaves the result alone.
  cc.Flags = 0;
  pick = false;
  EXPECT_FALSE(ChooseColorW(&cc));
  // rgbResult holds 200,100,50 at this point, so black shows that the field is ignored without the
  // flag.
  EXPECT_EQ(asked.initial, RGB(0, 0, 0));
  EXPECT_EQ(cc.rgbResult, RGB(200, 100, 50));
  // A handler for message boxes only leaves colour dialogs cancelled, and the reverse.
  d::SetHandler({[](const d::MessageBoxRequest&) { return IDCANCEL; }, nullptr});
  EXPECT_FALSE(ChooseColorW(&cc));
  EXPECT_EQ(MessageBoxW(nullptr, L"x", L"y", MB_OKCANCEL), IDCANCEL);
}

}  // namespace
