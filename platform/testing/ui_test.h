// UiTest: the fixture for headless UI tests. It sets up box fonts, a manual clock, temporary
// XDG / registry / QRVL_HOME folders, the skin from res/skin and endpoints at 127.0.0.1, and
// gives helpers to pump messages, advance time, find controls, send router input to named
// controls, watch notifications and record what a repaint draws. A dialog (MessageBox,
// ChooseColor) the test did not expect with ExpectMessageBox / ExpectChooseColor fails the test.
// Not thread safe: use from the test's thread, which is the UI thread.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "UIlib.h"
#include "platform/dialogs.h"
#include "platform/gdi_recorder.h"
#include "platform/tooltips.h"

namespace platform::testing {

// Records every notification of a paint manager it is attached to.
class NotifySpy : public DuiLib::INotifyUI {
 public:
  struct Entry {
    std::wstring type;
    std::wstring sender;  // sender's name
    DuiLib::CControlUI* control;
    WPARAM wParam;
    LPARAM lParam;
    std::wstring virtual_wnd;
  };
  explicit NotifySpy(DuiLib::CPaintManagerUI* pm = nullptr);
  ~NotifySpy() override;
  void Attach(DuiLib::CPaintManagerUI* pm);
  void Notify(DuiLib::TNotifyUI& msg) override;
  // "type:sender" for each entry of the given type (all types when empty).
  std::vector<std::wstring> Seen(const std::wstring& type = L"") const;
  size_t Count(const std::wstring& type) const;
  const std::vector<Entry>& entries() const { return entries_; }
  void Clear() { entries_.clear(); }

 private:
  DuiLib::CPaintManagerUI* pm_ = nullptr;
  std::vector<Entry> entries_;
};

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs sends, posts, async notifications, paints and due timers until the queue is empty.
  void PumpUntilIdle();
  // Moves the manual clock on and pumps.
  void Advance(uint64_t ms);

  template <typename T = DuiLib::CControlUI>
  T* Find(HWND hwnd, const wchar_t* name) {
    DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(hwnd);
    return pm ? dynamic_cast<T*>(pm->FindControl(name)) : nullptr;
  }

  // Router input at the centre of a named control (or a client point); pumps afterwards.
  bool Click(HWND hwnd, const wchar_t* name);
  bool RightClick(HWND hwnd, const wchar_t* name);
  bool DoubleClick(HWND hwnd, const wchar_t* name);
  bool ClickAt(HWND hwnd, POINT client);
  // Moves the pointer to the centre of a named control (or a client point) and pumps.
  bool MoveTo(HWND hwnd, const wchar_t* name);
  void MoveTo(HWND hwnd, POINT client);
  // The current cursor's shape name ("arrow", "hand", "ibeam", "sizewe", ...).
  std::string CursorName() const;
  // The tooltip shown now, if exactly one is; several at once fail the test.
  std::optional<platform::tooltips::VisibleTip> ShownTip() const;
  bool Wheel(HWND hwnd, const wchar_t* name, int delta);
  void Key(UINT vk);
  void Type(const std::wstring& text);

  // Invalidates the whole window and returns what its repaint drew.
  platform::gdi::DrawOps Repaint(HWND hwnd);
  // Saves the window as <QRVL_TEST_PNG_DIR>/<name>.png; does nothing without that variable.
  void SavePng(HWND hwnd, const std::string& name);

  // The next message box must have text containing `text_part`; it is answered `answer`.
  // Expectations are met in the order they were set.
  void ExpectMessageBox(const std::wstring& text_part, int answer = IDOK);
  // The next colour dialog picks `color`, or is cancelled when `color` is empty.
  void ExpectChooseColor(std::optional<COLORREF> color);
  // "caption: text" of every message box shown so far (expected or not).
  std::vector<std::wstring> MessageBoxesSeen();
  // Fails the test for every expected dialog that was not shown, then forgets them.
  // TearDown calls it.
  void VerifyDialogs();

  const std::string& TempDir() const { return temp_dir_; }
  static std::string SourceDir();

 private:
  struct ExpectedBox {
    std::wstring text_part;
    int answer;
  };
  bool PointOf(HWND hwnd, const wchar_t* name, POINT* screen);
  int OnMessageBox(const platform::dialogs::MessageBoxRequest& box);
  bool OnChooseColor(const platform::dialogs::ColorRequest& request, COLORREF* color);

  std::string temp_dir_;
  // Dialogs may open on any thread.
  std::mutex dialogs_mu_;
  std::deque<ExpectedBox> expected_boxes_;
  std::deque<std::optional<COLORREF>> expected_colors_;
  std::vector<std::wstring> boxes_seen_;
  platform::dialogs::Handler previous_handler_;
};

}  // namespace platform::testing
