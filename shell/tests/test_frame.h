// Windows for the shell's UI tests: a frame built from inline markup, and a plain window.
#pragma once

#include <string>
#include <utility>

#include "shell/frame_base.h"

namespace shell_test {

class MarkupFrame : public duilib_base::FrameBase {
 public:
  explicit MarkupFrame(std::wstring markup) : markup_(std::move(markup)) {}
  HWND Open(int width = 200, int height = 100) {
    return Create(nullptr, L"shell_test", WS_POPUP | WS_VISIBLE, 0, 0, 0, width, height);
  }

 protected:
  DuiLib::CDuiString GetSkinFile() override { return markup_; }

 private:
  std::wstring markup_;
};

inline LRESULT CALLBACK PlainWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// A visible popup of a plain class, for messages that only need a live window.
inline HWND MakePlainWindow(const wchar_t* name) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = PlainWindowProc;
  wc.lpszClassName = L"shell_test_plain";
  RegisterClassExW(&wc);
  return CreateWindowExW(0, L"shell_test_plain", name, WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                         nullptr, nullptr);
}

}  // namespace shell_test
