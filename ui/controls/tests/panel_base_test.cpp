// The panel base: creation, the routing of notifications through the frame's pump to the panels'
// maps, nesting without a pump, and what is left after a panel is destroyed.
#include "ui/controls/panel_base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/frame_base.h"
#include "platform/testing/ui_test.h"

namespace {

using Log = std::vector<std::wstring>;

// Each TestPanel is built from this same markup, so control names repeat within one window. The
// empty inner_host takes the nested panel, and opt is there to raise a selectchanged that
// TestPanel has no entry for.
constexpr const wchar_t* kPanelLayout =
    L"<VerticalLayout><Button name=\"named\" height=\"20\"/><Button name=\"other\" height=\"20\"/>"
    L"<Option name=\"opt\" height=\"20\"/><HorizontalLayout name=\"inner_host\" height=\"40\"/></VerticalLayout>";

// A frame whose own map records every "click" and "selectchanged" it gets.
class HostFrame : public duilib_base::FrameBase {
 public:
  explicit HostFrame(Log* log) : log_(log) {}
  HWND Open() { return Create(nullptr, L"panel_test", WS_POPUP | WS_VISIBLE, 0, 0, 0, 300, 400); }
  DuiLib::CContainerUI* Host(const wchar_t* name) {
    // The cast is unchecked, so the name must belong to a container. A name that is not found
    // comes back as null.
    return static_cast<DuiLib::CContainerUI*>(m_PaintManager.FindControl(name));
  }
  // The prefix plus the sender's name tells a test, from one string, which map handled the
  // message.
  void OnAnyClick(DuiLib::TNotifyUI& msg) { log_->push_back(L"frame:" + msg.pSender->GetName().str()); }
  void OnAnySelect(DuiLib::TNotifyUI& msg) { log_->push_back(L"frame-select:" + msg.pSender->GetName().str()); }
  DUI_DECLARE_MESSAGE_MAP()

 protected:
  // Returns the markup itself rather than a file name. Panels are attached under host, while
  // frame_btn stays outside it so that its clicks belong to no panel.
  DuiLib::CDuiString GetSkinFile() override {
    return L"<Window size=\"300,400\"><VerticalLayout><VerticalLayout name=\"host\" height=\"200\"/>"
           L"<Button name=\"frame_btn\" height=\"20\"/></VerticalLayout></Window>";
  }

 private:
  // Not owned. The fixture's log has to outlive the frame.
  Log* log_;
};

DUI_BEGIN_MESSAGE_MAP(HostFrame, duilib_base::FrameBase)
DUI_ON_MSGTYPE(L"click", HostFrame::OnAnyClick)
DUI_ON_MSGTYPE(L"selectchanged", HostFrame::OnAnySelect)
DUI_END_MESSAGE_MAP()

// A panel whose map has a named "click" entry, two type-only "click" entries (the later must
// win) and nothing for "selectchanged".
class TestPanel : public duilib_base::PanelBase<DuiLib::CContainerUI> {
 public:
  TestPanel(DuiLib::CPaintManagerUI* pm, const wchar_t* tag, Log* log)
      : PanelBase(pm, L"test_container"), tag_(tag), log_(log) {}
  void OnNamed(DuiLib::TNotifyUI& msg) { Record(L"named", msg); }
  void OnEarlierAny(DuiLib::TNotifyUI& msg) { Record(L"earlier", msg); }
  void OnLaterAny(DuiLib::TNotifyUI& msg) { Record(L"later", msg); }
  DUI_DECLARE_MESSAGE_MAP()

 private:
  // Writes tag, map entry and sender as one string: a click on "other" in panel A gives
  // "A:later:other". The tag separates panels whose controls have equal names.
  void Record(const wchar_t* entry, DuiLib::TNotifyUI& msg) {
    log_->push_back(tag_ + L":" + entry + L":" + msg.pSender->GetName().str());
  }
  std::wstring tag_;
  Log* log_;
};

DUI_BEGIN_MESSAGE_MAP(TestPanel, duilib_base::PanelBase<DuiLib::CContainerUI>)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"named", TestPanel::OnNamed)
DUI_ON_MSGTYPE(L"click", TestPanel::OnEarlierAny)
DUI_ON_MSGTYPE(L"click", TestPanel::OnLaterAny)
DUI_END_MESSAGE_MAP()

class PanelBaseTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    hwnd_ = frame_.Open();
    ASSERT_NE(nullptr, hwnd_);
    // Lets the messages queued by opening the window run before a test looks up controls or
    // attaches panels.
    PumpUntilIdle();
  }
  DuiLib::CPaintManagerUI* pm() { return &frame_.GetPaintManager(); }
  // The frame itself is the pump that the panels register with when it is passed to Create.
  DuiLib::CNotifyPump* pump() { return &frame_; }
  // Finds `name` inside `panel` (panels share control names, so the window's lookup will not do).
  static DuiLib::CControlUI* In(DuiLib::CContainerUI* panel, const wchar_t* name) {
    return panel->FindSubControl(name);
  }
  // The tests read the log straight after this call without pumping, so they rely on the
  // notification being delivered before it returns.
  void Send(DuiLib::CControlUI* c, const wchar_t* type) { pm()->SendNotify(c, type); }

  // Declared before frame_, which keeps its address. Members are destroyed in reverse order, so
  // the log is still there while the frame goes away.
  Log log_;
  HostFrame frame_{&log_};
  HWND hwnd_ = nullptr;
};

TEST_F(PanelBaseTest, RoutingTable) {
  // Panels that get a parent are allocated with new and not deleted by the test: the host takes
  // them as children and deletes them.
  auto* a = new TestPanel(pm(), L"A", &log_);
  auto* b = new TestPanel(pm(), L"B", &log_);
  ASSERT_TRUE(a->Create(frame_.Host(L"host"), kPanelLayout, pump()));
  ASSERT_TRUE(b->Create(frame_.Host(L"host"), kPanelLayout, pump()));
  // Both panels pass the same container string, so the names can differ only by what the base
  // class appends. Equal names would make the two panels indistinguishable to the pump.
  EXPECT_NE(a->GetBaseName(), b->GetBaseName());

  struct Case {
    DuiLib::CControlUI* sender;
    const wchar_t* type;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {In(a, L"named"), L"click", L"A:named:named"},   // a named entry beats the type-only ones
      {In(a, L"other"), L"click", L"A:later:other"},   // the last type-only entry wins
      {In(b, L"named"), L"click", L"B:named:named"},   // the other panel gets only its own
      {In(b, L"other"), L"click", L"B:later:other"},
      {In(a, L"opt"), L"selectchanged", L"frame-select:opt"},  // not in the panel's map: the frame's
      {pm()->FindControl(L"frame_btn"), L"click", L"frame:frame_btn"},  // outside every panel
  };
  for (const Case& c : cases) {
    ASSERT_NE(nullptr, c.sender) << c.expected;
    // Starting from an empty log makes the comparison below strict: it fails if no handler ran,
    // and also if a second one, such as the frame's, ran after the panel's.
    log_.clear();
    Send(c.sender, c.type);
    EXPECT_EQ(Log{c.expected}, log_);
  }
}

TEST_F(PanelBaseTest, SecondCreateIsRefusedAndBuildsNothing) {
  auto* a = new TestPanel(pm(), L"A", &log_);
  ASSERT_TRUE(a->Create(frame_.Host(L"host"), kPanelLayout, pump()));
  DuiLib::CControlUI* root = a->GetRoot();
  // Counted after the first Create, so an equal count later shows that the refused call did not
  // attach the panel a second time.
  const int host_items = frame_.Host(L"host")->GetCount();
  EXPECT_FALSE(a->Create(frame_.Host(L"host"), kPanelLayout, pump()));
  EXPECT_EQ(1, a->GetCount());
  EXPECT_EQ(root, a->GetRoot());
  EXPECT_EQ(host_items, frame_.Host(L"host")->GetCount());

  // May live on the stack because a null parent never takes ownership of it. A panel attached to a
  // host would be deleted twice this way.
  TestPanel orphan(pm(), L"C", &log_);
  EXPECT_FALSE(orphan.Create(nullptr, kPanelLayout, pump()));
  EXPECT_FALSE(orphan.IsCreated());
}

TEST_F(PanelBaseTest, ALayoutThatBuildsNothingLeavesThePanelNotCreated) {
  auto* a = new TestPanel(pm(), L"A", &log_);
  // The markup breaks off inside its first tag, so no root control can come from it.
  EXPECT_FALSE(a->Create(frame_.Host(L"host"), L"<VerticalLayout", pump()));
  EXPECT_FALSE(a->IsCreated());
  EXPECT_EQ(0, frame_.Host(L"host")->GetItemIndex(a));  // it stays in the parent
}

TEST_F(PanelBaseTest, NestedPanelWithoutPumpJoinsTheOuterPanelsPump) {
  auto* outer = new TestPanel(pm(), L"outer", &log_);
  ASSERT_TRUE(outer->Create(frame_.Host(L"host"), kPanelLayout, pump()));
  auto* inner_host = static_cast<DuiLib::CContainerUI*>(In(outer, L"inner_host"));
  ASSERT_NE(nullptr, inner_host);
  auto* inner = new TestPanel(pm(), L"inner", &log_);
  // With a null pump the inner panel has to get one from the panels around it. The two clicks
  // below check both directions: the inner click does not reach the outer map, nor the outer click
  // the inner one.
  ASSERT_TRUE(inner->Create(inner_host, kPanelLayout, nullptr));

  Send(In(inner, L"other"), L"click");
  EXPECT_EQ(Log{L"inner:later:other"}, log_);
  log_.clear();
  Send(In(outer, L"other"), L"click");
  EXPECT_EQ(Log{L"outer:later:other"}, log_);
}

TEST_F(PanelBaseTest, PumpInterfaceNameIgnoresCase) {
  TestPanel panel(pm(), L"A", &log_);
  // Converted to CNotifyPump before it becomes void*, because a base subobject can lie at another
  // address than the whole panel. A plain &panel could compare unequal to a correct result.
  void* expected = static_cast<DuiLib::CNotifyPump*>(&panel);
  for (const wchar_t* name : {L"interface_notify_pump", L"INTERFACE_NOTIFY_PUMP", L"Interface_Notify_Pump"})
    EXPECT_EQ(expected, panel.GetInterface(name)) << name;
  EXPECT_EQ(static_cast<DuiLib::CContainerUI*>(&panel), panel.GetInterface(L"Container"));
  // One letter short of the real name, so a lookup that accepted a prefix would fail here.
  EXPECT_EQ(nullptr, panel.GetInterface(L"interface_notify_pum"));
}

TEST_F(PanelBaseTest, BaseNameCarriesTheWholeAddress) {
  TestPanel panel(pm(), L"A", &log_);
  // The address is expected in decimal at full pointer width. Cut to 32 bits, two panels in a
  // 64-bit process could end up with the same name.
  EXPECT_EQ(L"test_container_" + std::to_wstring(reinterpret_cast<intptr_t>(&panel)), panel.GetBaseName().str());
}

TEST_F(PanelBaseTest, ADestroyedPanelsNameFallsToTheFrame) {
  auto* a = new TestPanel(pm(), L"A", &log_);
  ASSERT_TRUE(a->Create(frame_.Host(L"host"), kPanelLayout, pump()));
  // Copied now because the panel no longer exists when the name is used below.
  const DuiLib::CDuiString old_name = a->GetBaseName();
  DuiLib::CControlUI* frame_btn = pm()->FindControl(L"frame_btn");
  ASSERT_TRUE(frame_.Host(L"host")->Remove(a));
  PumpUntilIdle();  // the host deletes removed children on the next pass of the loop

  // Built by hand, since the destroyed panel has no controls left to send it. The sender is a
  // living frame button, and only sVirtualWnd still refers to the panel.
  DuiLib::TNotifyUI msg;
  msg.sType = L"click";
  msg.sVirtualWnd = old_name;
  msg.pSender = frame_btn;
  EXPECT_TRUE(frame_.NotifyPump(msg));
  EXPECT_EQ(Log{L"frame:frame_btn"}, log_);
  // The name is free again: a new registration under it succeeds.
  TestPanel other(pm(), L"B", &log_);
  EXPECT_TRUE(frame_.AddVirtualWnd(old_name, &other));
  // Unregistered before the local panel goes out of scope, as frame_ outlives it and would
  // otherwise keep a pointer to a dead object.
  EXPECT_TRUE(frame_.RemoveVirtualWnd(old_name));
}

}  // namespace
