#include <gtest/gtest.h>

#include <string>

#include "platform/testing/test_window.h"
#include "platform/testing/ui_test.h"

using namespace DuiLib;

namespace {

// A control that covers its whole rectangle with one colour, and says so.
class OpaqueUI : public CControlUI {
 public:
  void DoPaint(HDC hDC, const RECT& rcPaint) override {
    RECT part;
    if (!IntersectRect(&part, &rcPaint, &m_rcItem)) return;
    const COLORREF old = SetDCBrushColor(hDC, RGB(200, 10, 10));
    FillRect(hDC, &part, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    SetDCBrushColor(hDC, old);
  }
  bool PaintsOpaque(const RECT& rect) const override {
    RECT inside;
    return IntersectRect(&inside, &rect, &m_rcItem) && EqualRect(&inside, &rect);
  }
};

class OpaqueWindow : public duitest::MarkupWindow {
 public:
  using MarkupWindow::MarkupWindow;
  CControlUI* CreateControl(const wchar_t* cls) override {
    return std::wstring(cls) == L"Opaque" ? new OpaqueUI : nullptr;
  }
};

class OpaqueChildrenTest : public platform::testing::UiTest {};

// A container paints its ground only where its children leave some of it showing; what the
// window shows is the same either way.
TEST_F(OpaqueChildrenTest, AContainerSkipsItsGroundOnlyWhereOpaqueChildrenCoverItWhole) {
  struct Case {
    const char* name;
    const wchar_t* children;
    const wchar_t* attributes;  // of the container
    bool ground;                // the container's fill is drawn
  };
  const Case cases[] = {
      {"two opaque children side by side", L"<Opaque/><Opaque/>", L"", false},
      {"a gap between them", L"<Opaque/><Opaque/>", L"childpadding=\"10\"", true},
      {"an inset around them", L"<Opaque/><Opaque/>", L"inset=\"4,4,4,4\"", true},
      {"one child that lets the ground through", L"<Opaque/><Control/>", L"", true},
      {"one of two halves hidden", L"<Opaque width=\"200\"/><Opaque width=\"200\" visible=\"false\"/>", L"", true},
      {"overlapping children that still leave a part bare", L"<Opaque width=\"300\"/><Opaque width=\"300\"/>",
       L"childpadding=\"-250\"", true},
      {"opaque children one layout down", L"<VerticalLayout><Opaque/><Opaque/></VerticalLayout>", L"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpaqueWindow w(duitest::InWindow(std::wstring(L"<HorizontalLayout name=\"box\" bkcolor=\"#FF336699\" ") +
                                     c.attributes + L">" + c.children + L"</HorizontalLayout>"));
    HWND hwnd = w.Open(0, 0, 400, 300);
    PumpUntilIdle();
    const platform::gdi::DrawOps ops = Repaint(hwnd);
    int grounds = 0;
    for (const auto& op : ops.ops()) grounds += op.kind == "fill_rect" && op.brush == RGB(0x33, 0x66, 0x99);
    EXPECT_EQ(grounds > 0, c.ground);
    // Where the ground was skipped the children show, from one corner to the other.
    HDC screen = GetDC(hwnd);
    const COLORREF child = GetPixel(screen, 5, 5), far = GetPixel(screen, 395, 295);
    ReleaseDC(hwnd, screen);
    if (!c.ground) {
      EXPECT_EQ(child, RGB(200, 10, 10));
      EXPECT_EQ(far, RGB(200, 10, 10));
    }
  }
}

}  // namespace
