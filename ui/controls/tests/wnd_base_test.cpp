// The modal window base: the owner's state around the modal loop in every way of closing, the
// end of the loop on WM_QUIT, hit testing and the rounded-corner region.
#include "ui/controls/wnd_base.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "shell/tests/test_frame.h"
#include "platform/input.h"
#include "platform/testing/ui_test.h"

namespace {

// Posted rather than sent, so that the action runs from inside the modal loop when the loop
// fetches it.
constexpr UINT kRunAction = WM_APP + 7;

// A modal window from inline markup that runs a test action when kRunAction arrives, and
// reports its own deletion.
class TestWnd : public CWndBase {
 public:
  // `deleted` may be null. Otherwise it must outlive the window, because the destructor writes
  // through it.
  TestWnd(std::wstring markup, bool* deleted) : markup_(std::move(markup)), deleted_(deleted) {}
  std::function<void(TestWnd*)> action;

 protected:
  // Protected, so a test can neither delete the object nor put it on the stack; the object goes
  // away with its window.
  ~TestWnd() override {
    if (deleted_) *deleted_ = true;
  }
  const wchar_t* GetWindowClassName() const override { return L"TestWndBaseClass"; }
  const wchar_t* GetWindowTitle() const override { return L"test"; }
  const wchar_t* GetSkinFile() const override { return markup_.c_str(); }
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == kRunAction) {
      // The action is moved to a local because it may close the window and destroy this object
      // while it runs. The callable then outlives the member, and nothing of the object is touched
      // afterwards.
      auto run = std::move(action);
      if (run) run(this);
      return 0;
    }
    return CWndBase::HandleMessage(msg, wp, lp);
  }

 private:
  std::wstring markup_;
  bool* deleted_;
};

// The hit-test points rely on these sizes: 4 px sizing borders, a 30 px caption, the label at x 0
// to 100, the button at 100 to 150, and the bare row from there to 200.
constexpr const wchar_t* kLayout =
    L"<Window size=\"200,150\" sizebox=\"4,4,4,4\" caption=\"0,0,0,30\"><VerticalLayout>"
    L"<HorizontalLayout height=\"30\"><Label name=\"cap_label\" width=\"100\"/>"
    L"<Button name=\"cap_btn\" width=\"50\"/></HorizontalLayout><Control/></VerticalLayout></Window>";

class WndBaseTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    owner_ = shell_test::MakePlainWindow(L"owner");
    ASSERT_NE(nullptr, owner_);
  }
  void TearDown() override {
    DestroyWindow(owner_);
    // Handles what is still queued before the base class tears the test environment down.
    PumpUntilIdle();
    UiTest::TearDown();
  }
  // The fixture does not own the result. Each test must see its window destroyed, by the modal
  // close or by DestroyWindow, and must not use the pointer after that.
  TestWnd* Make(const wchar_t* markup = kLayout) {
    auto* w = new TestWnd(markup, &deleted_);
    EXPECT_TRUE(w->CreateWnd(owner_, 0, 0));
    return w;
  }

  HWND owner_ = nullptr;
  // Set by the window's destructor and not cleared there, so a test that opens several windows
  // resets it before each one.
  bool deleted_ = false;
};

TEST_F(WndBaseTest, OwnerIsDisabledWhileOpenAndBackAfterEveryWayOfClosing) {
  struct Case {
    const char* way;
    std::function<void(TestWnd*)> close;
    int expected_result;
  };
  const Case cases[] = {
      // Close ends the loop before its WM_CLOSE is fetched; the caller's loop destroys the window.
      {"Close", [](TestWnd* w) { w->Close(5); }, 0},
      {"posted WM_CLOSE", [](TestWnd* w) { PostMessageW(w->GetHWND(), WM_CLOSE, 6, 0); }, 6},
      {"Alt+F4",
       [](TestWnd*) {
         // Alt is held around F4 and then released, so that the key state does not carry over into
         // the next case.
         platform::input::KeyDown(VK_MENU);
         platform::input::Key(VK_F4);
         platform::input::KeyUp(VK_MENU);
       },
       0},
      {"system menu close", [](TestWnd* w) { PostMessageW(w->GetHWND(), WM_SYSCOMMAND, SC_CLOSE, 0); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    deleted_ = false;
    TestWnd* w = Make();
    // Kept apart from the object, so the window can still be checked once `w` is gone.
    HWND hwnd = w->GetHWND();
    // Starts as true so that the check below also fails if the action never ran.
    bool owner_enabled_inside = true;
    auto close = c.close;
    w->action = [&, close](TestWnd* self) {
      owner_enabled_inside = IsWindowEnabled(owner_) != FALSE;
      close(self);
    };
    // Queued before ShowModal, so the modal loop picks it up and the action sees the owner as it
    // is while the dialog is open.
    PostMessageW(hwnd, kRunAction, 0, 0);
    EXPECT_EQ(c.expected_result, w->ShowModal());  // `w` may be gone from here on
    EXPECT_FALSE(owner_enabled_inside);
    EXPECT_TRUE(IsWindowEnabled(owner_));
    EXPECT_EQ(owner_, GetFocus());
    // After Close the window's WM_CLOSE is still in the queue; pumping delivers it, and only then
    // is the window gone.
    PumpUntilIdle();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_TRUE(deleted_);
  }
}

TEST_F(WndBaseTest, QuitEndsTheModalLoopAndThenTheOuterLoop) {
  TestWnd* w = Make();
  HWND hwnd = w->GetHWND();
  w->action = [](TestWnd*) { PostQuitMessage(3); };
  PostMessageW(hwnd, kRunAction, 0, 0);
  EXPECT_EQ(0, w->ShowModal());
  EXPECT_TRUE(IsWindowEnabled(owner_));
  MSG msg{};
  // The modal loop must leave the quit message, with its code 3, for the loop outside. Removing it
  // here keeps it from ending a later loop.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(3u, msg.wParam);
  EXPECT_TRUE(IsWindow(hwnd));
  // Quitting ends the loop without closing the window, so the test destroys it.
  DestroyWindow(hwnd);
  EXPECT_TRUE(deleted_);
}

TEST_F(WndBaseTest, HitTestTable) {
  TestWnd* w = Make();
  HWND hwnd = w->GetHWND();
  // A fixed 200 x 150 makes the points in the table fall on known borders and controls.
  SetWindowPos(hwnd, nullptr, 300, 200, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE);
  PumpUntilIdle();
  struct Case {
    int x, y;  // client point
    LRESULT normal, maximised;
  };
  // Points within 4 px of two edges are corners: 198 lies past 196 and 148 past 146. When
  // maximised, the top row shows what is under it: the label at 1 drags, the button at 100 is
  // client, and the bare row near the right edge drags.
  const Case cases[] = {
      {1, 1, HTTOPLEFT, HTCAPTION},      {100, 1, HTTOP, HTCLIENT},     {198, 1, HTTOPRIGHT, HTCAPTION},
      {1, 75, HTLEFT, HTCLIENT},         {198, 75, HTRIGHT, HTCLIENT},  {1, 148, HTBOTTOMLEFT, HTCLIENT},
      {100, 148, HTBOTTOM, HTCLIENT},    {198, 148, HTBOTTOMRIGHT, HTCLIENT},
      {50, 15, HTCAPTION, HTCAPTION},    // a label in the caption drags the window
      {125, 15, HTCLIENT, HTCLIENT},     // a button in the caption stays clickable
      {100, 75, HTCLIENT, HTCLIENT},
  };
  auto hit = [&](int x, int y) {
    RECT wr{};
    GetWindowRect(hwnd, &wr);
    return SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(wr.left + x, wr.top + y));
  };
  for (const Case& c : cases) EXPECT_EQ(c.normal, hit(c.x, c.y)) << c.x << "," << c.y;
  ShowWindow(hwnd, SW_MAXIMIZE);
  PumpUntilIdle();
  ASSERT_TRUE(IsZoomed(hwnd));
  // Maximised: no sizing borders. The edge points now land on whatever is there: the caption
  // row's label, its button (x 100..150) or the row itself.
  for (const Case& c : cases) {
    RECT cr{};
    GetClientRect(hwnd, &cr);
    // Points near the right and bottom keep their distance from that edge: 198 becomes the client
    // width less 2, and 148 the height less 2. The others keep their place.
    const int x = c.x > 150 ? cr.right - (200 - c.x) : c.x;
    const int y = c.y > 100 ? cr.bottom - (150 - c.y) : c.y;
    EXPECT_EQ(c.maximised, hit(x, y)) << c.x << "," << c.y;
  }
  DestroyWindow(hwnd);
}

TEST_F(WndBaseTest, RoundCornersGiveARegionAndZeroGivesNone) {
  struct Case {
    const wchar_t* markup;
    bool region;
  };
  const Case cases[] = {
      {L"<Window size=\"120,80\" roundcorner=\"6,6\"><Control/></Window>", true},
      {L"<Window size=\"120,80\" roundcorner=\"0,0\"><Control/></Window>", false},
  };
  for (const Case& c : cases) {
    TestWnd* w = Make(c.markup);
    HWND hwnd = w->GetHWND();
    SetWindowPos(hwnd, nullptr, 0, 0, 120, 80, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // GetWindowRgn copies into a region that must already exist. It returns 0 when the window has
    // none, which is what `kind` is tested for.
    HRGN probe = CreateRectRgn(0, 0, 0, 0);
    const int kind = GetWindowRgn(hwnd, probe);
    EXPECT_EQ(c.region, kind != 0) << c.markup;
    if (c.region) {
      RECT box{};
      GetRgnBox(probe, &box);
      // The region's box ends one past the window's 120 x 80.
      EXPECT_EQ(121, box.right);
      EXPECT_EQ(81, box.bottom);
    }
    DeleteObject(probe);
    DestroyWindow(hwnd);
  }
}

}  // namespace
