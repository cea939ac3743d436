// A headless test window holding one CLineChartExUI named "c" (800 x 300; the plot runs from
// x 50 to 750 and y 10 to 270) that records the characters and mouse moves it is sent.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UIlib.h"
#include "ui/controls/chart_registration.h"
#include "ui/controls/line_chart_ex_ui.h"

namespace seasonal_test {

// Puts a real chart control in a bare popup window, so that the frames the chart opens have a
// parent to live in. Messages are noted before the base class handles them, and the window may be
// destroyed ahead of this object.
class ChartWindow : public DuiLib::WindowImplBase {
 public:
  ChartWindow() {
    // The skin names LineChartEx, so the control has to be registered before Create builds the
    // layout from it.
    RegisterChartControls();
    Create(nullptr, L"season chart", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 800, 300);
    ShowWindow(true);
  }
  ~ChartWindow() override {
    // A test may already have destroyed the window while keeping this object, hence the check.
    if (IsWindow(GetHWND())) DestroyWindow(GetHWND());
  }
  CLineChartExUI* chart() { return dynamic_cast<CLineChartExUI*>(m_PaintManager.FindControl(L"c")); }
  DuiLib::CContainerUI* root() { return dynamic_cast<DuiLib::CContainerUI*>(m_PaintManager.GetRoot()); }

  const std::vector<wchar_t>& chars() const { return chars_; }
  const std::vector<POINT>& moves() const { return moves_; }

 protected:
  const wchar_t* GetWindowClassName() const override { return L"QrvlSeasonChartHost"; }
  DuiLib::CDuiString GetSkinFile() override {
    return L"<Window size=\"800,300\"><VerticalLayout><LineChartEx name=\"c\" yscalewidth=\"50\" "
           L"xscaleheight=\"30\"/></VerticalLayout></Window>";
  }
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_CHAR) chars_.push_back(static_cast<wchar_t>(wParam));
    // The casts to short keep positions left of or above the client area negative: 0xFFFB becomes
    // -5, not 65531.
    if (msg == WM_MOUSEMOVE) moves_.push_back(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
    return WindowImplBase::HandleMessage(msg, wParam, lParam);
  }

 private:
  std::vector<wchar_t> chars_;
  std::vector<POINT> moves_;
};

}  // namespace seasonal_test
