/*
 * Covers how notifications reach their handlers. The pump test sends messages through a derived
 * map, its base map and a virtual window, and reads from a shared log which handler answered. The
 * window tests compare immediate with queued notifications and remove a sender while its message
 * still waits. The last test checks the event source on its own: how it treats a repeated key and
 * a handler that returns false.
 */
#include <gtest/gtest.h>

#include "platform/testing/ui_test.h"
#include "platform/testing/test_window.h"

using namespace DuiLib;

namespace {

class BasePump : public CNotifyPump {
 public:
  // Handlers append here, so a test can tell both which one ran and how many did.
  std::vector<std::string> log;
  DUI_DECLARE_MESSAGE_MAP()
  void OnBaseClick(TNotifyUI&) { log.push_back("base-click"); }
  void OnBaseSelect(TNotifyUI&) { log.push_back("base-select"); }
};

// "base-click" is expected by no case: the click entries of DerivedPump answer before this map is
// consulted.
DUI_BEGIN_MESSAGE_MAP(BasePump, CNotifyPump)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, BasePump::OnBaseClick)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, BasePump::OnBaseSelect)
DUI_END_MESSAGE_MAP()

class DerivedPump : public BasePump {
 public:
  DUI_DECLARE_MESSAGE_MAP()
  void OnAnyFirst(TNotifyUI&) { log.push_back("any-first"); }
  void OnAnyLast(TNotifyUI&) { log.push_back("any-last"); }
  void OnOk(TNotifyUI&) { log.push_back("ok"); }
  void OnTimer(WPARAM w, LPARAM l) { log.push_back("timer " + std::to_string(w) + " " + std::to_string(l)); }
};

// The named entry stands between two type-only click entries, so the test shows that a matching
// name beats position. For a click from "other" the name does not match, and the later of the two
// type-only entries, OnAnyLast, runs.
DUI_BEGIN_MESSAGE_MAP(DerivedPump, BasePump)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, DerivedPump::OnAnyFirst)
DUI_ON_CLICK_CTRNAME(L"ok", DerivedPump::OnOk)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, DerivedPump::OnAnyLast)
DUI_ON_MSGTYPE_LWL(DUI_MSGTYPE_TIMER, DerivedPump::OnTimer)
DUI_END_MESSAGE_MAP()

class PanelPump : public CNotifyPump {
 public:
  // Borrowed from the pump under test and set before any message is sent, since OnClick uses it
  // unchecked. Sharing one list lets the size check catch a message handled by both pumps.
  std::vector<std::string>* log = nullptr;
  DUI_DECLARE_MESSAGE_MAP()
  void OnClick(TNotifyUI&) { log->push_back("panel-click"); }
};

DUI_BEGIN_MESSAGE_MAP(PanelPump, CNotifyPump)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, PanelPump::OnClick)
DUI_END_MESSAGE_MAP()

TEST(NotifyPumpTest, PrecedenceOfEntriesMapsAndVirtualWindows) {
  CControlUI ok, other;
  ok.SetName(L"ok");
  other.SetName(L"other");
  struct Case {
    const wchar_t* type;
    CControlUI* sender;
    const wchar_t* virtual_wnd;
    std::string expected;
  } cases[] = {
      {DUI_MSGTYPE_CLICK, &ok, L"", "ok"},                  // named over type-only
      {DUI_MSGTYPE_CLICK, &other, L"", "any-last"},         // last type-only entry wins
      {DUI_MSGTYPE_SELECTCHANGED, &ok, L"", "base-select"}, // falls through to the base map
      {DUI_MSGTYPE_TIMER, &ok, L"", "timer 3 4"},           // (wParam, lParam) signature
      {DUI_MSGTYPE_CLICK, &ok, L"PANEL", "panel-click"},    // virtual windows first, any case
      {DUI_MSGTYPE_SELECTCHANGED, &ok, L"panel", "base-select"},  // not handled there: own maps
      {DUI_MSGTYPE_CLICK, &ok, L"nowhere", "ok"},
  };
  for (const auto& c : cases) {
    // Fresh pumps for each case keep the log down to the entries of a single message.
    DerivedPump pump;
    PanelPump panel;
    panel.log = &pump.log;
    // Registered as "Panel" while the cases ask for "PANEL" and "panel", so the lookup has to
    // ignore case.
    pump.AddVirtualWnd(L"Panel", &panel);
    TNotifyUI msg;
    msg.sType = c.type;
    msg.pSender = c.sender;
    msg.sVirtualWnd = c.virtual_wnd;
    // Distinct values show that OnTimer gets both parameters in the right order: "timer 3 4", not
    // "timer 4 3".
    msg.wParam = 3;
    msg.lParam = 4;
    EXPECT_TRUE(pump.NotifyPump(msg));
    // Exactly one entry means that the search stops at the first handler chosen and does not go on
    // to the base map.
    ASSERT_EQ(pump.log.size(), 1u) << WideToUtf8(c.type);
    EXPECT_EQ(pump.log[0], c.expected) << WideToUtf8(c.type) << " " << WideToUtf8(c.virtual_wnd);
  }
  DerivedPump pump;
  TNotifyUI msg;
  // No map has an entry for this type, so NotifyPump reports false.
  msg.sType = L"unhandled";
  EXPECT_FALSE(pump.NotifyPump(msg));
  // The names "x" and "X" count as the same virtual window, so the second registration is refused.
  EXPECT_TRUE(pump.AddVirtualWnd(L"x", &pump));
  EXPECT_FALSE(pump.AddVirtualWnd(L"X", &pump));
}

class NotifyOrderTest : public platform::testing::UiTest {};

TEST_F(NotifyOrderTest, AsyncNotificationsArriveAfterSyncOnesInOrder) {
  duitest::MarkupWindow w(duitest::InWindow(
      L"<VerticalLayout><Control name=\"a\"/><Control name=\"b\" virtualwnd=\"vw\"/></VerticalLayout>"));
  w.Open(0, 0, 400, 300);
  PumpUntilIdle();
  platform::testing::NotifySpy spy(&w.pm());
  CControlUI* a = w.pm().FindControl(L"a");
  CControlUI* b = w.pm().FindControl(L"b");
  std::vector<std::wstring> senderSaw;
  // The address of the vector serves as the key that identifies this handler.
  a->OnNotify.Add(&senderSaw, [&](void* p) {
    senderSaw.push_back(static_cast<TNotifyUI*>(p)->sType.str());
    // True lets the notification travel on to the spy; false would stop it, as the event source
    // test below shows.
    return true;
  });
  // The last argument queues the notification. "a1" is sent first but stays out of the spy's list
  // until the queue is drained, after "s1" and "s2".
  w.pm().SendNotify(a, L"a1", 0, 0, true);
  w.pm().SendNotify(a, L"s1");
  w.pm().SendNotify(b, L"a2", 0, 0, true);
  w.pm().SendNotify(b, L"s2");
  EXPECT_EQ(spy.Seen(), (std::vector<std::wstring>{L"s1:a", L"s2:b"}));
  PumpUntilIdle();
  EXPECT_EQ(spy.Seen(), (std::vector<std::wstring>{L"s1:a", L"s2:b", L"a1:a", L"a2:b"}));
  // Entry 3 is "a2" from b, so the virtualwnd attribute of the sender survives the queue.
  EXPECT_EQ(spy.entries()[3].virtual_wnd, L"vw");
  // The sender's own OnNotify sees its notifications first.
  EXPECT_EQ(senderSaw, (std::vector<std::wstring>{L"s1", L"a1"}));
}

TEST_F(NotifyOrderTest, QueuedNotificationOfARemovedControlIsDropped) {
  duitest::MarkupWindow w(duitest::InWindow(L"<VerticalLayout name=\"box\"><Control name=\"a\"/></VerticalLayout>"));
  w.Open(0, 0, 400, 300);
  PumpUntilIdle();
  platform::testing::NotifySpy spy(&w.pm());
  auto* box = static_cast<CContainerUI*>(w.pm().FindControl(L"box"));
  CControlUI* a = w.pm().FindControl(L"a");
  w.pm().SendNotify(a, L"late", 0, 0, true);
  // Makes Remove delete the control at once, while the queued "late" still names it as sender.
  // Delivering that message would reach a freed control.
  box->SetDelayedDestroy(false);
  box->Remove(a);
  PumpUntilIdle();
  EXPECT_EQ(spy.Count(L"late"), 0u);
  EXPECT_EQ(w.pm().FindControl(L"a"), nullptr);
}

TEST(EventSourceTest, DuplicatesIgnoredAndFirstFalseStops) {
  CEventSource src;
  std::string log;
  // Only the addresses matter: they are the keys under which handlers are added and removed.
  int key1 = 0, key2 = 0;
  src.Add(&key1, [&](void*) { log += "1"; return false; });
  src.Add(&key1, [&](void*) { log += "dup"; return true; });
  src.Add(&key2, [&](void*) { log += "2"; return true; });
  EXPECT_FALSE(src(nullptr));
  EXPECT_EQ(log, "1");
  // One Remove clears key1 completely because the second Add was ignored. The next call therefore
  // logs just "2", turning "1" into "12"; a stored duplicate would have added "dup".
  src.Remove(&key1);
  EXPECT_TRUE(src(nullptr));
  EXPECT_EQ(log, "12");
}

}  // namespace
