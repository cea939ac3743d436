// A toolkit window holding one grid control of 600 x 400 at the window's origin, the hot-key
// table loaded with the window as main window, and a pump that shows key messages to the hot-key
// manager before dispatching them (as the UI loop's observer does). Geometry with the wrapper's
// numbers: header 28, rows 28, row-number column 60, five 80 px columns; row k
// of the first page spans y = 28 + 28k .. 56 + 28k and column c x = 60 + 80c .. 140 + 80c.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shell/shortcut_mgr.h"
#include "platform/input.h"
#include "platform/testing/test_window.h"
#include "platform/testing/ui_test.h"
#include "ui/grid/testing/table_model.h"
#include "win32/format.h"

namespace grid_ui_test {

// Every notification with its raw values; the right click's point is read during the send.
class NotifyLog : public DuiLib::INotifyUI {
 public:
  struct Entry {
    std::wstring type;
    DuiLib::CControlUI* sender;
    WPARAM wparam;
    LPARAM lparam;
    POINT point;  // the right click's point, read while it is valid
  };
  void Notify(DuiLib::TNotifyUI& msg) override {
    Entry e{msg.sType.GetData(), msg.pSender, msg.wParam, msg.lParam, POINT{-1, -1}};
    if (e.type == L"notify_grid_right_click" && msg.lParam) e.point = *reinterpret_cast<POINT*>(msg.lParam);
    entries.push_back(e);
  }
  std::vector<Entry> Of(const std::wstring& type) const {
    std::vector<Entry> out;
    for (const Entry& e : entries) {
      if (e.type == type) out.push_back(e);
    }
    return out;
  }
  // Only the grids' own notifications, in order.
  std::vector<std::wstring> GridTypes() const {
    std::vector<std::wstring> out;
    for (const Entry& e : entries) {
      if (e.type.rfind(L"notify_grid_", 0) == 0) out.push_back(e.type);
    }
    return out;
  }
  std::vector<Entry> entries;
};

inline grid_testing::SpyModel* MakeSpyTable(int rows) {
  using grid_testing::TableCell;
  auto* m = new grid_testing::SpyModel(std::vector<grid_testing::TableColumn>{
      {L"code", 80, 0x24}, {L"price", 80}, {L"change", 80}, {L"volume", 80}, {L"amount", 80}});
  for (int r = 0; r < rows; ++r) {
    m->AddRow({TableCell::Text(platform::FormatW(L"%06d", 600000 + r)), TableCell::Number(1000.0 - r),
               TableCell::Number((r * 37 % 21) - 10.0), TableCell::Int((r * 7919) % 1000), TableCell::Int(r * 100)});
  }
  return m;
}

class GridWindowTest : public platform::testing::UiTest {
 protected:
  // Opens a window of the given size whose layout body is `body`.
  void OpenWith(const std::wstring& body, int width = 600, int height = 400) {
    ShortcutMgr::GetInstance()->LoadShortcut(ShortcutMgr::MakeShortcutIdList());
    window_ = std::make_unique<duitest::MarkupWindow>(duitest::InWindow(body, width, height));
    hwnd_ = window_->Open(100, 100, width, height);
    ShortcutMgr::GetInstance()->SetMainWnd(hwnd_);
    window_->pm().AddNotifier(&log_);
    PumpUntilIdle();
  }
  void TearDown() override {
    if (window_) window_->pm().RemoveNotifier(&log_);
    window_.reset();
    PumpUntilIdle();
    ShortcutMgr::GetInstance()->UnRegisterShortcut();
    ShortcutMgr::GetInstance()->SetMainWnd(nullptr);
    UiTest::TearDown();
  }
  // Dispatches what is queued, showing key messages to the hot-key manager first.
  void PumpKeys() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ShortcutMgr::GetInstance()->HandleKeyMessage(msg);
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    PumpUntilIdle();
  }
  void Press(UINT vk) {
    platform::input::KeyDown(vk);
    PumpKeys();
  }
  void Release(UINT vk) {
    platform::input::KeyUp(vk);
    PumpKeys();
  }
  void Stroke(UINT vk) {
    Press(vk);
    Release(vk);
  }
  POINT Screen(POINT client) const {
    ClientToScreen(hwnd_, &client);
    return client;
  }
  static POINT CellPoint(int visible_row, int column) { return POINT{100 + 80 * column, 42 + 28 * visible_row}; }
  void ClickCell(int visible_row, int column, platform::input::Button button = platform::input::Button::kLeft,
                 ULONG_PTR extra = 0) {
    const POINT p = Screen(CellPoint(visible_row, column));
    platform::input::Click(p.x, p.y, button, extra);
    PumpKeys();
  }
  // A click with Ctrl held: adds the row to the multi-selection.
  void CtrlClickCell(int visible_row, int column) {
    const POINT p = Screen(CellPoint(visible_row, column));
    platform::input::KeyDown(VK_CONTROL);
    platform::input::Click(p.x, p.y);
    platform::input::KeyUp(VK_CONTROL);
    PumpKeys();
  }
  void DoubleClickCell(int visible_row, int column) {
    const POINT p = Screen(CellPoint(visible_row, column));
    platform::input::Click(p.x, p.y);
    platform::input::Click(p.x, p.y);
    PumpKeys();
  }

  std::unique_ptr<duitest::MarkupWindow> window_;
  HWND hwnd_ = nullptr;
  NotifyLog log_;
};

}  // namespace grid_ui_test
