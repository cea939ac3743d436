/*
 * Tests operations on a whole control tree inside a window: removing a control during its own
 * click, including other layout files, centring on an owner, markup in text, lookup by point or
 * class, and Tab order. Each test builds its own window from markup, drives it through simulated
 * input or direct calls, then asks the paint manager or the window what changed.
 */
#include <gtest/gtest.h>

#include "platform/testing/ui_test.h"
#include "platform/testing/test_window.h"

using namespace DuiLib;

namespace {

class TreeWindowTest : public platform::testing::UiTest {};

// A handler that removes the very control it is handling must not pull it from under the
// event still running: removal waits for the message to finish.
class SelfRemover : public duitest::MarkupWindow {
 public:
  using MarkupWindow::MarkupWindow;
  // The click's sender is still in use by the code that called Notify, so it must outlive this
  // call even though Remove takes it out of the box.
  void Notify(TNotifyUI& msg) override {
    if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender->GetName() == L"gone") {
      auto* box = static_cast<CContainerUI*>(m_PaintManager.FindControl(L"box"));
      box->Remove(msg.pSender);
      removed = true;
    }
  }
  // Tells a handler that ran from a click that never arrived.
  bool removed = false;
};

TEST_F(TreeWindowTest, ControlRemovedFromItsOwnClickIsDeletedLater) {
  SelfRemover w(duitest::InWindow(
      L"<HorizontalLayout name=\"box\"><Button name=\"gone\" width=\"80\"/><Control name=\"rest\"/></HorizontalLayout>"));
  HWND hwnd = w.Open(0, 0, 400, 300);
  ASSERT_TRUE(Click(hwnd, L"gone"));
  EXPECT_TRUE(w.removed);
  EXPECT_EQ(w.pm().FindControl(L"gone"), nullptr);
  // "rest" has moved into the 80 pixels that "gone" occupied, so the layout ran again too.
  EXPECT_EQ(w.pm().FindControl(L"rest")->GetPos().left, 0);
}

TEST_F(TreeWindowTest, IncludeInsertsAnotherLayoutAndRepeats) {
  duitest::MarkupWindow w(duitest::InWindow(
      L"<VerticalLayout name=\"box\"><Include source=\"control_layout/gallery_child.xml\" count=\"2\"/>"
      L"<Include source=\"no/such.xml\"/></VerticalLayout>"));
  w.Open(0, 0, 400, 300);
  PumpUntilIdle();
  auto* box = static_cast<CContainerUI*>(w.pm().FindControl(L"box"));
  // The count of 2 comes from the repeated include alone; the source that doesn't exist adds no
  // child and doesn't stop the rest from being built.
  ASSERT_EQ(box->GetCount(), 2);
  EXPECT_NE(w.pm().FindControl(L"child_label"), nullptr);
}

TEST_F(TreeWindowTest, CenterWindowStaysInsideTheWorkArea) {
  duitest::MarkupWindow owner(duitest::InWindow(L"<Control/>", 300, 200));
  // The owner's centre is at 1850,1000, so a centred 400 x 300 dialog would span 1650 to 2050
  // across and 850 to 1150 down.
  HWND ownerHwnd = owner.Open(1700, 900, 300, 200);
  duitest::MarkupWindow dlg(duitest::InWindow(L"<Control/>", 400, 300));
  HWND hwnd = dlg.Open(0, 0, 400, 300, ownerHwnd);
  dlg.CenterWindow();
  RECT rc{}, orc{};
  GetWindowRect(hwnd, &rc);
  GetWindowRect(ownerHwnd, &orc);
  MONITORINFO mi{};
  // GetMonitorInfoW fails unless the size is filled in.
  mi.cbSize = sizeof(mi);
  GetMonitorInfoW(MonitorFromWindow(ownerHwnd, MONITOR_DEFAULTTONEAREST), &mi);
  EXPECT_EQ(rc.right, mi.rcWork.right);    // centring on the owner would cross the edge
  EXPECT_EQ(rc.bottom, mi.rcWork.bottom);
  // The dialog is moved to fit, not narrowed.
  EXPECT_EQ(rc.right - rc.left, 400);
}

TEST_F(TreeWindowTest, AngleBracketMarkupAndFindByPointAndClass) {
  duitest::MarkupWindow w(duitest::InWindow(
      L"<HorizontalLayout><Text name=\"t\" width=\"200\" text=\"&lt;b&gt;bold&lt;/b&gt; &lt;&lt;x&gt; &lt;a go&gt;link&lt;/a&gt;\"/>"
      L"<Control name=\"float\" float=\"true\" pos=\"150,0,250,50\"/><Label name=\"l\"/></HorizontalLayout>"));
  HWND hwnd = w.Open(0, 0, 400, 300);
  auto ops = Repaint(hwnd);
  std::wstring texts;
  // Tags can split the text into several draw calls, so the pieces are joined before searching.
  for (const auto& s : ops.In("t").Texts()) texts += s;
  EXPECT_NE(texts.find(L"bold"), std::wstring::npos);
  // A doubled bracket draws one literal bracket, while <b> is consumed as a tag.
  EXPECT_NE(texts.find(L"<x>"), std::wstring::npos);
  EXPECT_EQ(texts.find(L"<b>"), std::wstring::npos);
  EXPECT_EQ(static_cast<CTextUI*>(w.pm().FindControl(L"t"))->GetLinkCount(), 1);
  // A floating control sits above its siblings for hit tests.
  EXPECT_EQ(w.pm().FindControl(POINT{160, 5}), w.pm().FindControl(L"float"));
  // x = 160 lies in both controls, x = 100 only in the text.
  EXPECT_EQ(w.pm().FindControl(POINT{100, 5}), w.pm().FindControl(L"t"));  // a label is one line high
  EXPECT_EQ(w.pm().FindSubControlByClass(nullptr, L"LabelUI"), w.pm().FindControl(L"l"));
  EXPECT_EQ(w.pm().FindSubControlsByClass(nullptr, L"TextUI").size(), 1u);
}

}  // namespace

namespace {

TEST_F(TreeWindowTest, TabMovesFocusThroughTabStops) {
  duitest::MarkupWindow w(duitest::InWindow(
      L"<VerticalLayout><Edit name=\"e1\" height=\"24\"/><Label height=\"20\"/><Button name=\"b\" height=\"24\"/>"
      L"<Button name=\"off\" height=\"24\" enabled=\"false\"/><Edit name=\"e2\" height=\"24\"/><Control/></VerticalLayout>"));
  HWND hwnd = w.Open(0, 0, 400, 300);
  ASSERT_TRUE(Click(hwnd, L"e1"));
  std::vector<std::wstring> order;
  // From e1, Tab skips the label and the disabled button, then wraps from e2 back to e1.
  for (int i = 0; i < 3; ++i) {
    Key(VK_TAB);
    order.push_back(w.pm().GetFocus() ? w.pm().GetFocus()->GetName().str() : L"-");
  }
  EXPECT_EQ(order, (std::vector<std::wstring>{L"b", L"e2", L"e1"}));
}

}  // namespace
