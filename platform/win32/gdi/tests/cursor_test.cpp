/*
 * Checks the stock cursors and which of them shows as the pointer moves over windows. The fixture
 * registers two classes, one with a cross and one with an I-beam, that share a procedure steered
 * by the window title. Tests create windows at known screen positions, drive the pointer with
 * platform::input::Move and read the result back through GetCursor and ShapeOfCursor. Before each
 * test the input state is reset and the wait cursor set, so a move that sets no cursor shows up as
 * kWait.
 */
#include <gtest/gtest.h>

#include <string>

#include <windows.h>

#include "platform/input.h"

namespace {

using platform::input::PointerShape;
using platform::input::ShapeOfCursor;

// Test windows say through their title what they do with the cursor:
//  "claim"       sets the hand and stops processing (beats the class cursor);
//  "claim-child" does that only for the set-cursor its children pass up;
//  "edge"        answers hit tests with HTLEFT (a sizing border);
//  anything else leaves it all to DefWindowProcW.
LRESULT CALLBACK CursorProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // GetWindowTextW sends WM_GETTEXT to a window of its own process, so reading the title for that
  // message too would recurse.
  if (msg != WM_NCHITTEST && msg != WM_SETCURSOR) return DefWindowProcW(hwnd, msg, wp, lp);
  wchar_t title[32] = {};
  GetWindowTextW(hwnd, title, 32);
  const std::wstring role = title;
  if (msg == WM_NCHITTEST && role == L"edge") return HTLEFT;
  if (msg == WM_SETCURSOR) {
    // For WM_SETCURSOR wp is the window under the pointer. A child's DefWindowProcW passes the
    // message to its parent with wp unchanged, so here it differs from hwnd.
    const bool from_child = reinterpret_cast<HWND>(wp) != hwnd;
    if (role == L"claim" || (role == L"claim-child" && from_child)) {
      SetCursor(LoadCursorW(nullptr, IDC_HAND));
      // TRUE ends the processing; after it the child's DefWindowProcW does not set the class
      // cursor.
      return TRUE;
    }
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

class CursorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = CursorProc;
    wc.lpszClassName = L"qrvl_cursor_cross";
    wc.hCursor = LoadCursorW(nullptr, IDC_CROSS);
    RegisterClassExW(&wc);
    wc.lpszClassName = L"qrvl_cursor_ibeam";
    wc.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
    RegisterClassExW(&wc);
  }
  void SetUp() override {
    platform::input::Reset();
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  }
  // Without a parent, x and y are screen coordinates of a borderless popup; with one, they are
  // relative to the parent's client area.
  HWND Make(const wchar_t* cls, const wchar_t* role, HWND parent, int x, int y) {
    return CreateWindowExW(0, cls, role, (parent ? WS_CHILD : WS_POPUP) | WS_VISIBLE, x, y, 100, 100, parent,
                           nullptr, nullptr, nullptr);
  }
};

TEST_F(CursorTest, StockCursorsAreSharedAndOnlyTheSystemsLoad) {
  struct Case {
    LPCWSTR id;
    PointerShape shape;
  } cases[] = {{IDC_ARROW, PointerShape::kArrow},     {IDC_HAND, PointerShape::kHand},
               {IDC_IBEAM, PointerShape::kIBeam},     {IDC_SIZEWE, PointerShape::kSizeWE},
               {IDC_SIZENS, PointerShape::kSizeNS},   {IDC_SIZEALL, PointerShape::kSizeAll},
               {IDC_CROSS, PointerShape::kCross},     {IDC_WAIT, PointerShape::kWait}};
  for (const Case& c : cases) {
    HCURSOR h = LoadCursorW(nullptr, c.id);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h, LoadCursorW(nullptr, c.id));
    EXPECT_EQ(ShapeOfCursor(h), c.shape) << platform::input::PointerShapeName(c.shape);
    EXPECT_TRUE(DestroyCursor(h));
    EXPECT_EQ(LoadCursorW(nullptr, c.id), h);  // still usable after a destroy
  }
  // A null module offers only the system cursors, and a non-null one does not offer those.
  EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
  HINSTANCE module = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x1000));
  EXPECT_EQ(LoadCursorW(module, IDC_ARROW), nullptr);
  HCURSOR before = SetCursor(LoadCursorW(nullptr, IDC_HAND));
  // The loop above loads cursors but never sets one, so the previous cursor is still the one from
  // SetUp.
  EXPECT_EQ(ShapeOfCursor(before), PointerShape::kWait);
  EXPECT_EQ(ShapeOfCursor(GetCursor()), PointerShape::kHand);
  EXPECT_EQ(platform::input::StockCursorByName(L"SizeWE"), LoadCursorW(nullptr, IDC_SIZEWE));
  EXPECT_EQ(platform::input::StockCursorByName(L"pointer"), nullptr);
}

TEST_F(CursorTest, EachMoveAsksTheWindowUnderThePointer) {
  HWND plain = Make(L"qrvl_cursor_cross", L"plain", nullptr, 0, 0);
  HWND claim = Make(L"qrvl_cursor_cross", L"claim", nullptr, 200, 0);
  HWND parent = Make(L"qrvl_cursor_cross", L"claim-child", nullptr, 400, 0);
  // On screen this child starts at (410, 10), so (450, 50) hits it while (405, 95) still hits the
  // parent.
  HWND child = Make(L"qrvl_cursor_ibeam", L"plain", parent, 10, 10);
  HWND quiet_parent = Make(L"qrvl_cursor_cross", L"plain", nullptr, 600, 0);
  HWND quiet_child = Make(L"qrvl_cursor_ibeam", L"plain", quiet_parent, 10, 10);
  HWND edge = Make(L"qrvl_cursor_cross", L"edge", nullptr, 800, 0);
  Pump();
  struct Case {
    const char* what;
    POINT at;
    PointerShape want;
  } cases[] = {
      {"the class cursor of a plain window", {50, 50}, PointerShape::kCross},
      {"a window answering set-cursor beats its class cursor", {250, 50}, PointerShape::kHand},
      {"a parent claiming its child's cursor beats the child's class", {450, 50}, PointerShape::kHand},
      {"beside its child the parent shows its own class cursor", {405, 95}, PointerShape::kCross},
      {"a parent that passes leaves the child's class cursor", {650, 50}, PointerShape::kIBeam},
      {"a sizing border gives the sizing arrows", {850, 50}, PointerShape::kSizeWE},
  };
  for (const Case& c : cases) {
    // Clears the cursor left by the previous case, which might be the very shape this one expects.
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    platform::input::Move(c.at.x, c.at.y);
    Pump();
    EXPECT_EQ(ShapeOfCursor(GetCursor()), c.want) << c.what;
  }
  (void)child;
  (void)quiet_child;
  // The two children are not listed because destroying a parent destroys its children.
  for (HWND h : {plain, claim, parent, quiet_parent, edge}) DestroyWindow(h);
  Pump();
}

TEST_F(CursorTest, ACapturedPointerKeepsItsCursor) {
  HWND a = Make(L"qrvl_cursor_cross", L"plain", nullptr, 0, 0);
  HWND b = Make(L"qrvl_cursor_ibeam", L"plain", nullptr, 200, 0);
  platform::input::Move(50, 50);
  EXPECT_EQ(ShapeOfCursor(GetCursor()), PointerShape::kCross);
  SetCapture(a);
  // The pointer is now over b, but while a has the capture no window is asked for a cursor.
  platform::input::Move(250, 50);
  Pump();
  EXPECT_EQ(ShapeOfCursor(GetCursor()), PointerShape::kCross);
  ReleaseCapture();
  // After the release it takes another move, here by one pixel, to ask b and show its class
  // cursor.
  platform::input::Move(251, 50);
  EXPECT_EQ(ShapeOfCursor(GetCursor()), PointerShape::kIBeam);
  DestroyWindow(a);
  DestroyWindow(b);
  Pump();
}

}  // namespace
