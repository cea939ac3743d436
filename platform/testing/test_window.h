// A toolkit window built from markup given in the test: the toolkit's own tests use it, and so
// do the tests of every layer above that needs a real window (pages, grids, charts). Header
// only; link platform_testing (or platform_duilib) for the toolkit.
//
// Thread safety: a window belongs to the thread that opens it; use it from the test's thread.
#pragma once

#include <string>

#include "UIlib.h"

namespace duitest {

class MarkupWindow : public DuiLib::WindowImplBase {
 public:
  explicit MarkupWindow(std::wstring xml) : xml_(std::move(xml)) {}
  const wchar_t* GetWindowClassName() const override { return L"QrvlTestMarkupWnd"; }
  DuiLib::CDuiString GetSkinFile() override { return xml_; }
  DuiLib::CPaintManagerUI& pm() { return m_PaintManager; }

  HWND Open(int x, int y, int w, int h, HWND owner = nullptr) {
    Create(owner, L"test", WS_POPUP | WS_CLIPCHILDREN, 0, x, y, w, h);
    ShowWindow(true);
    return GetHWND();
  }
  void Destroy() {
    if (IsWindow(GetHWND())) DestroyWindow(GetHWND());
  }
  ~MarkupWindow() override { Destroy(); }

 private:
  std::wstring xml_;
};

inline std::wstring InWindow(const std::wstring& body, int w = 400, int h = 300) {
  return L"<Window size=\"" + std::to_wstring(w) + L"," + std::to_wstring(h) + L"\">" + body + L"</Window>";
}

}  // namespace duitest
