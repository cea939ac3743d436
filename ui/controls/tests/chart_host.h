// A headless window holding one control built from markup, filling the client area, for the
// chart tests. The chart controls are registered once so layouts can name them.
#pragma once

#include <memory>
#include <string>

#include "UIlib.h"
#include "platform/testing/ui_test.h"
#include "ui/controls/chart_registration.h"

namespace charts_test {

// The series colours the chart tests draw with.
constexpr DWORD kRed = 0xFFEA2827;
constexpr DWORD kBlue = 0xFF2080F0;

class HostWindow : public DuiLib::WindowImplBase {
 public:
  HostWindow(const std::wstring& element, int w, int h)
      : markup_(L"<Window size=\"" + std::to_wstring(w) + L"," + std::to_wstring(h) + L"\"><VerticalLayout>" + element +
                L"</VerticalLayout></Window>") {
    RegisterChartControls();
    Create(nullptr, L"chart", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, w, h);
    ShowWindow(true);
  }
  ~HostWindow() override {
    if (IsWindow(GetHWND())) DestroyWindow(GetHWND());
  }
  const wchar_t* GetWindowClassName() const override { return L"QrvlChartHost"; }
  DuiLib::CDuiString GetSkinFile() override { return markup_; }
  DuiLib::CPaintManagerUI& pm() { return m_PaintManager; }
  template <typename T>
  T* Get(const wchar_t* name = L"c") {
    return dynamic_cast<T*>(m_PaintManager.FindControl(name));
  }

 private:
  std::wstring markup_;
};

// A test with one host window at a time: the control under test is named "c".
class ControlTest : public platform::testing::UiTest {
 protected:
  void TearDown() override {
    win_.reset();
    UiTest::TearDown();
  }
  template <typename T>
  T* Open(const std::wstring& element, int w, int h) {
    win_ = std::make_unique<HostWindow>(element, w, h);
    PumpUntilIdle();
    return win_->Get<T>();
  }
  // What a repaint of the window drew inside the control "c".
  platform::gdi::DrawOps Paint() { return Repaint(win_->GetHWND()).In("c"); }

  std::unique_ptr<HostWindow> win_;
};

// Mouse event straight to a control, as the router would deliver it.
inline void SendMouse(DuiLib::CControlUI* c, int type, int x, int y) {
  DuiLib::TEventUI e;
  e.Type = type;
  e.pSender = c;
  e.ptMouse = POINT{x, y};
  c->DoEvent(e);
}

inline COLORREF Ref(DWORD argb) { return DuiLib::CRenderEngine::ToColorRef(argb); }

inline bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace charts_test
