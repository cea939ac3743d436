// The common pop-ups and their manager: one window per type, a visible pop-up reloading in
// place, the owner filter, Escape and the blank page, and a destroyed manager's pop-ups
// hearing nothing.
#include <gtest/gtest.h>

#include "base/util/param_template.h"
#include "web/common_pop_web_frm.h"
#include "web/tests/popup_test_support.h"

namespace web_test {
namespace {

class CommonPopWebFrmTest : public PopupFixture {
 protected:
  // Gives the outer frame in screen coordinates, which shows a move as well as a resize; the
  // client sizes in the tests come from GetClientRect instead.
  static RECT Rect(HWND window) {
    RECT rc{};
    GetWindowRect(window, &rc);
    return rc;
  }
  static std::wstring Title(CommonPopWebFrm* frame) {
    return frame->GetPaintManager().FindControl(L"title")->GetText().GetData();
  }
};

// Takes one pop-up of type 3 through its first show, the same address again, a new address, Escape
// and a last show. Each stage starts from the window and page the one before left, so the stages
// cannot be reordered or split without new setup.
TEST_F(CommonPopWebFrmTest, AVisiblePopupReloadsInPlace) {
  StartEngine();
  CommonPopWebFrmMgr manager(hwnd_);
  const std::wstring first = L"https://pop.example/first";
  // Scripted before Show and under the address with AppendDateParam applied, because that is the
  // address the browser is created with, as the creation record below confirms.
  platform::cef::ScriptPage(AppendDateParam(first), platform::cef::ScriptedPage());
  manager.Show(L"第一", first, 3);
  CommonPopWebFrm* frame = manager.Find(3);
  ASSERT_NE(nullptr, frame);
  const HWND popup = frame->GetHWND();
  ASSERT_TRUE(WaitLoaded(frame->web()));
  RECT client{};
  GetClientRect(popup, &client);
  EXPECT_EQ(CommonPopWebFrm::kWidth, client.right - client.left);
  EXPECT_EQ(CommonPopWebFrm::kHeight, client.bottom - client.top);
  ASSERT_EQ(1u, platform::cef::GetRecords().creations.size());
  EXPECT_EQ(AppendDateParam(first), platform::cef::GetRecords().creations[0].url);

  // The same address while visible: the title, and to the top; no load, no move.
  SetWindowPos(popup, nullptr, 30, 40, 600, 500, SWP_NOZORDER | SWP_NOACTIVATE);
  // Opened over the pop-up, so that finding the pop-up on top after the second Show proves that
  // Show raised it.
  duitest::MarkupWindow above(duitest::InWindow(L"<VerticalLayout/>"));
  above.Open(0, 0, 100, 100);
  ASSERT_NE(popup, GetTopWindow(nullptr));
  // Without this the navigation check below could be answered by records of the first load.
  platform::cef::ClearRecords();
  manager.Show(L"第二", first, 3);
  // Lets pending work run first; an empty navigation list straight after Show would not rule out a
  // load still to come.
  Settle();
  EXPECT_EQ(frame, manager.Find(3));
  EXPECT_EQ(L"第二", Title(frame));
  EXPECT_EQ(popup, GetTopWindow(nullptr));
  EXPECT_TRUE(platform::cef::GetRecords().navigations.empty());
  const RECT moved = Rect(popup);
  EXPECT_EQ(30, moved.left);
  EXPECT_EQ(40, moved.top);
  EXPECT_EQ(600, moved.right - moved.left);

  // A new address loads where the window is.
  const std::wstring second = L"https://pop.example/second";
  platform::cef::ScriptPage(AppendDateParam(second), platform::cef::ScriptedPage());
  manager.Show(L"", second, 3);
  ASSERT_TRUE(WaitUntil([] { return !Navigations().empty(); }));
  EXPECT_EQ(AppendDateParam(second), Navigations().back().url);
  EXPECT_EQ(L"第二", Title(frame));  // an empty title leaves it
  const RECT still = Rect(popup);
  EXPECT_EQ(moved.left, still.left);
  EXPECT_EQ(moved.top, still.top);
  EXPECT_EQ(moved.right, still.right);
  EXPECT_EQ(moved.bottom, still.bottom);

  // Escape hides it with the blank page; shown again it loads its address afresh, full size.
  platform::cef::ClearRecords();
  EXPECT_EQ(1, frame->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0));
  EXPECT_EQ(1, frame->SendMessage(WM_KEYUP, VK_ESCAPE, 0));
  EXPECT_FALSE(IsWindowVisible(popup));
  // The frame's own address changes at once, while the browser's navigation to the blank page is
  // waited for below.
  EXPECT_EQ(L"about:blank", frame->current_url());
  ASSERT_TRUE(WaitUntil([] { return !Navigations().empty(); }));
  EXPECT_EQ(L"about:blank", Navigations().back().url);
  // Drops the blank page's navigation, which would otherwise satisfy the next wait before the new
  // load has begun.
  platform::cef::ClearRecords();
  // The same address as the last Show, yet this time a load is expected, because the blank page
  // has taken its place.
  manager.Show(L"", second, 3);
  EXPECT_TRUE(IsWindowVisible(popup));
  ASSERT_TRUE(WaitUntil([] { return !Navigations().empty(); }));
  EXPECT_EQ(AppendDateParam(second), Navigations().back().url);
  GetClientRect(popup, &client);
  EXPECT_EQ(CommonPopWebFrm::kWidth, client.right - client.left);
  SavePng(popup, "common_pop_web_frm");
}

// Sends each kind of event to a fresh frame. State 3 must minimise a pop-up that follows it and
// state 2 must restore it; with an owner, a window that is not the owner, or none at all, must
// leave the pop-up alone.
TEST_F(CommonPopWebFrmTest, OwnerFilter) {
  duitest::MarkupWindow other(duitest::InWindow(L"<VerticalLayout/>"));
  const HWND other_window = other.Open(0, 0, 100, 100);
  struct Case {
    const char* what;
    bool with_owner;
    HWND event_window;
    bool follows;
  };
  const Case cases[] = {
      {"owner: its own events", true, hwnd_, true},
      {"owner: another window's", true, other_window, false},
      {"owner: an event naming no window", true, nullptr, false},
      {"no owner: a window's event", false, other_window, true},
      {"no owner: an event naming no window", false, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CommonPopWebFrm frame(c.with_owner ? hwnd_ : nullptr);
    frame.ShowWebPopWindow(L"t", L"");
    const HWND popup = frame.GetHWND();
    GetMainWndStateSignal().emit(3, c.event_window);
    // IsIconic returns a BOOL whose true value may be any nonzero number, so it is turned into a
    // bool before the comparison.
    EXPECT_EQ(c.follows, IsIconic(popup) != FALSE);
    EXPECT_EQ(c.follows, frame.hidden_with_owner());
    GetMainWndStateSignal().emit(2, c.event_window);
    EXPECT_FALSE(IsIconic(popup));
    EXPECT_TRUE(IsWindowVisible(popup));
    // Hidden by the user, it stays hidden.
    frame.HideAndBlank();
    // Repeats the pair that restored a following pop-up above, now with the pop-up hidden by
    // HideAndBlank instead of by its owner.
    GetMainWndStateSignal().emit(3, c.event_window);
    GetMainWndStateSignal().emit(2, c.event_window);
    EXPECT_FALSE(IsWindowVisible(popup));
  }
}

TEST_F(CommonPopWebFrmTest, ItsPageCommandsActInTheOwnersWindow) {
  CommonPopWebFrmMgr manager(hwnd_);
  manager.Show(L"t", L"", 0);
  CommonPopWebFrm* frame = manager.Find(0);
  ASSERT_NE(nullptr, frame->web());
  // Calls are handed straight to the control, so no page has to run; the four fields are command,
  // callback id, JSON and origin.
  frame->web()->DispatchJsCall({"open.pdf", "1", R"({"url":"https://docs.example/a.pdf","title":"t"})", "https://pages.example"});
  frame->web()->DispatchJsCall({"popup.webwnd", "2", R"({"url":"https://pop.example/x","title":"t","type":4})", "https://pages.example"});
  frame->web()->DispatchJsCall({"open_browser", "3", R"({"url":"https://x.example"})", "https://pages.example"});
  // One tag after three commands shows that the pop-up and browser commands opened none.
  ASSERT_EQ(1u, handler_.web_tags.size());
  EXPECT_EQ(7, handler_.web_tags[0].web_type);
  ASSERT_NE(nullptr, handler_.manager);
  // Type 4 from the JSON is the key here, and it is looked up in the handler's manager, not in the
  // local one that holds type 0.
  EXPECT_NE(nullptr, handler_.manager->Find(4));
  EXPECT_FALSE(IsIconic(frame->GetHWND()));  // it does not minimise itself
}

TEST_F(CommonPopWebFrmTest, ADestroyedManagersPopupsHearNothing) {
  auto manager = std::make_unique<CommonPopWebFrmMgr>(hwnd_);
  manager->Show(L"a", L"", 0);
  manager->Show(L"b", L"", 1);
  // The handles are taken while the frames exist, since the frames cannot be asked for them after
  // the reset.
  const HWND first = manager->Find(0)->GetHWND();
  const HWND second = manager->Find(1)->GetHWND();
  manager.reset();
  EXPECT_FALSE(IsWindow(first));
  EXPECT_FALSE(IsWindow(second));
  // No check follows these events: a slot still connected would run on a destroyed frame, and the
  // test passes by getting through them and the messages they post.
  GetMainWndStateSignal().emit(3, hwnd_);
  GetMainWndStateSignal().emit(2, hwnd_);
  PumpUntilIdle();
}

}  // namespace
}  // namespace web_test
