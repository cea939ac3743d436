// CWindowImpl: message maps, chaining, bHandled, and the object's life around its window.
#include <gtest/gtest.h>

#include <atlwin.h>

#include <string>
#include <vector>

namespace {

constexpr UINT kBase = WM_APP + 10;     // handled by the base map only
constexpr UINT kDerived = WM_APP + 11;  // handled by the derived map
constexpr UINT kDeclined = WM_APP + 12;  // derived handler clears bHandled; base takes it
constexpr UINT kNobody = WM_APP + 13;   // falls through to DefWindowProc
constexpr UINT kRange = WM_APP + 20;    // range handler covers kRange..kRange+4

// Has handlers but no window of its own; messages reach it through the CHAIN_MSG_MAP entry of
// TestWindow.
class BaseMap : public CMessageMap {
 public:
  BEGIN_MSG_MAP(BaseMap)
    MESSAGE_HANDLER(kBase, OnBase)
    MESSAGE_HANDLER(kDeclined, OnBase)
  END_MSG_MAP()

  LRESULT OnBase(UINT uMsg, WPARAM, LPARAM, BOOL&) {
    // Logs the offset from WM_APP, so kBase appears as "base:10" and kDeclined as "base:12".
    log.push_back("base:" + std::to_string(uMsg - WM_APP));
    return 100;
  }
  std::vector<std::string> log;
};

// Inherits CMessageMap twice, through CWindowImpl and through BaseMap; the map declared here
// overrides ProcessWindowMessage for both. CNullTraits adds no default style, so the tests pass
// WS_POPUP themselves.
class TestWindow : public CWindowImpl<TestWindow, CWindow, CNullTraits>, public BaseMap {
 public:
  DECLARE_WND_CLASS(L"QrvlAtlTestWindow")
  BEGIN_MSG_MAP(TestWindow)
    MESSAGE_HANDLER(WM_CREATE, OnCreate)
    MESSAGE_HANDLER(kDerived, OnDerived)
    MESSAGE_HANDLER(kDeclined, OnDeclined)
    MESSAGE_RANGE_HANDLER(kRange, kRange + 4, OnRange)
    CHAIN_MSG_MAP(BaseMap)
  END_MSG_MAP()

  LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    // WindowProc sets m_hWnd before it dispatches the first message, so the member is already
    // valid here.
    created_with = m_hWnd;
    bHandled = FALSE;
    return 0;
  }
  LRESULT OnDerived(UINT, WPARAM wParam, LPARAM, BOOL&) {
    current_seen = GetCurrentMessage() && GetCurrentMessage()->message == kDerived;
    // Adding wParam shows that the argument arrives: sending 5 must return 205.
    return 200 + static_cast<LRESULT>(wParam);
  }
  LRESULT OnDeclined(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    log.push_back("derived-declined");
    bHandled = FALSE;
    // This value must not reach the sender: since bHandled is cleared, the chained handler
    // overwrites it with 100.
    return 999;
  }
  LRESULT OnRange(UINT uMsg, WPARAM, LPARAM, BOOL&) { return 300 + (uMsg - kRange); }

  void OnFinalMessage(HWND hWnd) override {
    // Keeps both the argument and the member, because WindowProc clears m_hWnd before this call
    // and the argument alone still names the window.
    final_hwnd = hWnd;
    final_member_hwnd = m_hWnd;
  }

  HWND created_with = nullptr;
  bool current_seen = false;
  HWND final_hwnd = nullptr;
  // Starts as a non-null marker, so finding nullptr later proves that OnFinalMessage ran and saw
  // the member cleared.
  HWND final_member_hwnd = reinterpret_cast<HWND>(1);
};

TEST(AtlWindowTest, MessageMapRoutesByHandlerChainAndHandledFlag) {
  TestWindow window;
  HWND hwnd = window.Create(nullptr, nullptr, L"test", WS_POPUP);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(window.m_hWnd, hwnd);
  EXPECT_EQ(window.created_with, hwnd);  // bound before WM_CREATE

  struct Case {
    UINT msg;
    WPARAM wparam;
    LRESULT expected;
  };
  const Case cases[] = {
      {kDerived, 5, 205},   // own handler
      {kBase, 0, 100},      // chained map
      {kDeclined, 0, 100},  // own handler declined, the chain answers
      {kRange + 2, 0, 302},
      {kRange + 5, 0, 0},   // outside the range: DefWindowProc
      {kNobody, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.msg - WM_APP);
    // The window belongs to this thread, so SendMessage runs the handler before it returns, and
    // the log is complete after the loop.
    EXPECT_EQ(window.SendMessage(c.msg, c.wparam, 0), c.expected);
  }
  EXPECT_TRUE(window.current_seen);
  EXPECT_EQ(window.log,
            (std::vector<std::string>{"base:10", "derived-declined", "base:12"}));
  // The destructor of the object does not destroy the window, so the test does it.
  window.DestroyWindow();
}

TEST(AtlWindowTest, FinalMessageComesAfterTheWindowIsGoneAndTheObjectIsForgotten) {
  TestWindow window;
  HWND hwnd = window.Create(nullptr, nullptr, L"final", WS_POPUP);
  ASSERT_NE(hwnd, nullptr);
  // WM_NCDESTROY is handled inside this call. No outer message is in progress, so OnFinalMessage
  // has also run when it returns.
  EXPECT_TRUE(window.DestroyWindow());
  EXPECT_EQ(window.final_hwnd, hwnd);
  EXPECT_EQ(window.final_member_hwnd, nullptr);
  EXPECT_EQ(window.m_hWnd, nullptr);
  EXPECT_EQ(ATL::internal::LookupWindowObject(hwnd), nullptr);
}

TEST(AtlWindowTest, TwoObjectsOfOneClassEachGetTheirOwnMessages) {
  TestWindow first, second;
  ASSERT_NE(first.Create(nullptr, nullptr, L"1", WS_POPUP), nullptr);
  ASSERT_NE(second.Create(nullptr, nullptr, L"2", WS_POPUP), nullptr);
  // The cast goes through CWindowImplRoot because a direct one to CMessageMap would be ambiguous,
  // and it is that base's pointer the table holds.
  EXPECT_EQ(ATL::internal::LookupWindowObject(first.m_hWnd), static_cast<CMessageMap*>(
                                                                static_cast<CWindowImplRoot*>(&first)));
  first.SendMessage(kBase);
  second.SendMessage(kBase);
  second.SendMessage(kBase);
  // One message against two shows that objects sharing a window class keep separate logs.
  EXPECT_EQ(first.log.size(), 1u);
  EXPECT_EQ(second.log.size(), 2u);
  first.DestroyWindow();
  second.DestroyWindow();
}

TEST(AtlWindowTest, ObjectDestroyedBeforeItsWindowIsNoLongerReached) {
  HWND hwnd;
  {
    TestWindow window;
    hwnd = window.Create(nullptr, nullptr, L"orphan", WS_POPUP);
    ASSERT_NE(hwnd, nullptr);
  }
  // Leaving the block ran the destructor, which removed the table entry while the window still
  // exists.
  EXPECT_EQ(ATL::internal::LookupWindowObject(hwnd), nullptr);
  // With no object found, WindowProc uses DefWindowProcW and returns 0; OnDerived would have
  // answered 201.
  EXPECT_EQ(SendMessageW(hwnd, kDerived, 1, 0), 0);  // default handling only
  DestroyWindow(hwnd);
}

// Owns itself: closing destroys the window and OnFinalMessage deletes the object.
class SelfDeletingWindow : public CWindowImpl<SelfDeletingWindow, CWindow, CNullTraits> {
 public:
  // Objects must come from new, since OnFinalMessage deletes them, and the journal must outlive
  // the object.
  SelfDeletingWindow(std::vector<std::string>* journal, bool destroy_in_handler)
      : journal_(journal), destroy_in_handler_(destroy_in_handler) {}
  DECLARE_WND_CLASS(L"QrvlAtlTestSelfDeleting")
  BEGIN_MSG_MAP(SelfDeletingWindow)
    MESSAGE_HANDLER(WM_CLOSE, OnClose)
  END_MSG_MAP()

  LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    std::vector<std::string>* journal = journal_;  // the object may be gone below
    if (!destroy_in_handler_) {
      bHandled = FALSE;  // DefWindowProc destroys the window
      return 0;
    }
    // WM_NCDESTROY arrives while WM_CLOSE is still being handled, so WindowProc marks the final
    // message as pending and calls OnFinalMessage after this handler returns.
    DestroyWindow();
    journal->push_back("handler-returning");
    return 0;
  }
  void OnFinalMessage(HWND) override {
    // The entry is written before the delete, as journal_ is a member and gone afterwards.
    journal_->push_back("final");
    delete this;
  }

 private:
  std::vector<std::string>* journal_;
  bool destroy_in_handler_;
};

TEST(AtlWindowTest, SelfDeletionWaitsUntilTheMessageThatDestroyedTheWindowReturned) {
  struct Case {
    const char* title;
    bool destroy_in_handler;
    std::vector<std::string> expected;
  };
  // In the first case "handler-returning" must precede "final", which fails if the object is
  // deleted inside its handler. In the second, OnClose logs nothing before handing over.
  const Case cases[] = {
      {"handler destroys its own window", true, {"handler-returning", "final"}},
      {"WM_CLOSE left to DefWindowProc", false, {"final"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::vector<std::string> journal;
    auto* window = new SelfDeletingWindow(&journal, c.destroy_in_handler);
    HWND hwnd = window->Create(nullptr, nullptr, L"self", WS_POPUP);
    ASSERT_NE(hwnd, nullptr);
    // The object has deleted itself when this returns, so the checks below use hwnd and the
    // journal, never window.
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(journal, c.expected);
    EXPECT_EQ(ATL::internal::LookupWindowObject(hwnd), nullptr);
  }
}

}  // namespace
