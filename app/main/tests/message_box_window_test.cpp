/*
 * Opens a message box for several button sets, checks its text, caption and buttons, ends it by a
 * button click or by WM_CLOSE, and compares the answer kept in the box object once the window is
 * gone.
 */
#include "app/main/message_box_window.h"

#include <gtest/gtest.h>

#include "platform/testing/ui_test.h"

namespace {

class MessageBoxWindowTest : public platform::testing::UiTest {};

TEST_F(MessageBoxWindowTest, ShowsTheBoxAndAnswersTheClickedButton) {
  struct BoxCase {
    UINT type;
    const wchar_t* click;  // null: closed by the title bar's close
    int answer;
  };
  // Buttons are named "btn" plus their Win32 id, so btn7 answers IDNO (7). Closing MB_YESNO, which
  // has no cancel button, is expected to answer IDNO too.
  const BoxCase cases[] = {
      {MB_OK | MB_ICONWARNING, L"btn1", IDOK},
      {MB_YESNO, L"btn7", IDNO},
      {MB_YESNOCANCEL, L"btn6", IDYES},
      {MB_OKCANCEL, nullptr, IDCANCEL},
      {MB_YESNO, nullptr, IDNO},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.type);
    platform::dialogs::MessageBoxRequest request{nullptr, L"/盘空间不足，请及时清理!", L"提示", c.type, IDOK};
    MessageBoxWindow box(request);
    HWND hwnd = box.Create(nullptr, L"提示", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 0, 380, 180);
    ASSERT_NE(hwnd, nullptr);
    PumpUntilIdle();
    auto* text = Find<DuiLib::CControlUI>(hwnd, L"text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::wstring(text->GetText().GetData()), L"/盘空间不足，请及时清理!");
    EXPECT_EQ(std::wstring(Find<DuiLib::CControlUI>(hwnd, L"caption")->GetText().GetData()), L"提示");
    for (int id : MessageBoxWindow::ButtonsOf(c.type))
      EXPECT_NE(Find<DuiLib::CControlUI>(hwnd, (L"btn" + std::to_wstring(id)).c_str()), nullptr) << id;
    if (c.type == (MB_OK | MB_ICONWARNING)) SavePng(hwnd, "message_box_low_disk");
    if (c.click) {
      ASSERT_TRUE(Click(hwnd, c.click));
    } else {
      // Posted, so the close is handled only when the pump below runs.
      PostMessageW(hwnd, WM_CLOSE, 0, 0);
    }
    PumpUntilIdle();
    EXPECT_EQ(box.answer(), c.answer);
    EXPECT_FALSE(IsWindow(hwnd));
  }
}

}  // namespace
