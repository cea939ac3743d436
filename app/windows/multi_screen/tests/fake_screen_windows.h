// Fakes of the windows the multi-screen manager places: a window handler that records what it
// hears and acts on commands as the real root panels do, a main window, and secondary windows
// that close (and delete themselves) on the close command. Each has a real top-level window.
// Test thread only.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "app/windows/multi_screen/multi_screen_mgr.h"

namespace multi_screen_test {

inline HWND OpenFakeTopWindow(const wchar_t* title) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"qrvl_fake_screen_window";
    RegisterClassExW(&wc);
    registered = true;
  }
  return CreateWindowExW(0, L"qrvl_fake_screen_window", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 800, 600,
                         nullptr, nullptr, nullptr, nullptr);
}

class FakeScreenHandler : public multi_screen::IMultiScreenWndHandler {
 public:
  FakeScreenHandler(HWND window, int32_t number) : window_(window), number_(number) {}

  void OnCommand(int32_t target, const multi_screen::MultiScreenCommand* command) override {
    if (!command) return;
    heard.push_back(*command);
    targets.push_back(target);
    switch (command->kind) {
      case multi_screen::kCmdStart:
        start = command->start;
        if (command->start.window_number > 0) number_ = command->start.window_number;
        break;
      case multi_screen::kCmdWindowClosed:
        if (number_ > multi_screen::kMainWindowNo && number_ > command->closed_window) --number_;
        break;
      case multi_screen::kCmdClose:
        if (on_close) on_close();  // may delete this handler
        break;
      default:
        break;
    }
  }
  HWND GetWindow() const override { return window_; }
  multi_screen::StartCmd GetWndInfo() const override { return start; }
  void SetWndInfo(const multi_screen::StartCmd& s) override { start = s; }
  int32_t GetGroup() const override { return group; }
  void SetGroupNumber(int32_t g) override { group = g; }
  int32_t GetWndNo() const override { return number_; }

  std::vector<int32_t> Kinds() const {
    std::vector<int32_t> kinds;
    for (const auto& c : heard) kinds.push_back(c.kind);
    return kinds;
  }

  std::vector<multi_screen::MultiScreenCommand> heard;
  std::vector<int32_t> targets;
  multi_screen::StartCmd start;
  int32_t group = 0;
  std::function<void()> on_close;

 private:
  HWND window_;
  int32_t number_;
};

class FakeMainWindow : public multi_screen::IMainWindow {
 public:
  FakeMainWindow() : window_(OpenFakeTopWindow(L"main")), handler(window_, multi_screen::kMainWindowNo) {}
  ~FakeMainWindow() override { DestroyWindow(window_); }
  HWND MainWindowHandle() const override { return window_; }
  multi_screen::IMultiScreenWndHandler* RootHandler() override { return &handler; }
  void ShowMaxButton(bool show) override { max_button_shown.push_back(show); }

 private:
  HWND window_;

 public:
  FakeScreenHandler handler;
  std::vector<bool> max_button_shown;
};

// Secondary windows the creator made, by the order they were made; a closed one is null.
class FakeSubWindow;
struct FakeSubWindows {
  std::vector<FakeSubWindow*> made;
  std::vector<std::wstring> titles;
  size_t Open() const { return std::count_if(made.begin(), made.end(), [](FakeSubWindow* w) { return w; }); }
};

class FakeSubWindow : public multi_screen::ISubWindow {
 public:
  FakeSubWindow(FakeSubWindows* registry, const std::wstring& title)
      : registry_(registry), index_(registry->made.size()), window_(OpenFakeTopWindow(title.c_str())),
        handler(window_, 0) {
    registry_->made.push_back(this);
    registry_->titles.push_back(title);
    SetWindowPos(window_, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
    handler.on_close = [this] { Close(); };
  }
  ~FakeSubWindow() override = default;

  HWND WindowHandle() const override { return window_; }
  multi_screen::IMultiScreenWndHandler* Handler() override { return &handler; }
  DuiLib::CEventSource& ClosedEvent() override { return closed_; }
  void UpdateMaxRestoreButtons() override { ++button_updates; }

  // Ends the window as the real frame does: the closed event with the handler, then the window
  // and the frame go.
  void Close() {
    closed_(&handler);
    DestroyWindow(window_);
    registry_->made[index_] = nullptr;
    delete this;
  }

  int button_updates = 0;

 private:
  FakeSubWindows* registry_;
  size_t index_;
  HWND window_;
  DuiLib::CEventSource closed_;

 public:
  FakeScreenHandler handler;
};

inline multi_screen::SubWindowCreator FakeSubWindowCreator(FakeSubWindows* registry) {
  return [registry](const std::wstring& title) -> multi_screen::ISubWindow* {
    return new FakeSubWindow(registry, title);
  };
}

}  // namespace multi_screen_test
