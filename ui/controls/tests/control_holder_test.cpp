// The shared control holder: moving one control between containers without re-creating or
// re-initialising it, a container that refuses, deleting a never placed control, and the
// main-panel lookup.
#include "ui/controls/control_holder.h"

#include <gtest/gtest.h>

#include "shell/tests/test_frame.h"
#include "shell/ui_signals.h"
#include "platform/testing/ui_test.h"

namespace {

using shell_test::MarkupFrame;

// Shared by the creator and the controls it makes, so a test can still read what happened to a
// control after it has been deleted.
struct Counters {
  int created = 0;
  int inits = 0;
  bool deleted = false;
};

class HeldControl : public DuiLib::CControlUI {
 public:
  explicit HeldControl(Counters* c) : c_(c) {}
  ~HeldControl() override { c_->deleted = true; }
  // DuiLib calls this when a control is first attached to a window, so a count above 1 would mean
  // that a move initialised the control again.
  void DoInit() override { ++c_->inits; }

 private:
  Counters* c_;
};

// Makes a new control on each call. The created count therefore shows whether the holder keeps its
// first control or asks again.
class Creator : public duilib_base::CtrlHolderHandler {
 public:
  explicit Creator(Counters* c) : c_(c) {}
  DuiLib::CControlUI* CreateHeldControl() override {
    ++c_->created;
    return new HeldControl(c_);
  }

 private:
  Counters* c_;
};

// A container that never lets a child go.
class StickyContainer : public DuiLib::CVerticalLayoutUI {
 public:
  bool Remove(DuiLib::CControlUI*, bool) override { return false; }
};

// Opens a window with two empty pages side by side, "a" and "b", between which the tests move the
// held control.
class ControlHolderTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    hwnd_ = frame_.Open(300, 200);
    PumpUntilIdle();
  }
  DuiLib::CContainerUI* Page(const wchar_t* name) { return Find<DuiLib::CContainerUI>(hwnd_, name); }

  MarkupFrame frame_{L"<Window size=\"300,200\"><HorizontalLayout><VerticalLayout name=\"a\"/>"
                     L"<VerticalLayout name=\"b\"/></HorizontalLayout></Window>"};
  HWND hwnd_ = nullptr;
  Counters counters_;
  Creator creator_{&counters_};
};

TEST_F(ControlHolderTest, MovingKeepsOneControlWithItsState) {
  duilib_base::ControlHolder holder(&creator_);
  DuiLib::CControlUI* c = holder.GetControl();
  // Marks this one instance before it is placed anywhere; a control created afresh during a move
  // would come without the mark.
  c->SetUserData(L"loaded page");
  struct Step {
    const wchar_t* target;
    const wchar_t* other;
  };
  // The second step repeats "a", so moving to the container that already holds the control is
  // covered too: it must stay there once, at index 0. The last step returns to a page the control
  // has left before.
  const Step steps[] = {{L"a", L"b"}, {L"a", L"b"}, {L"b", L"a"}, {L"a", L"b"}};
  for (const Step& s : steps) {
    EXPECT_EQ(c, holder.MoveTo(Page(s.target))) << s.target;
    EXPECT_EQ(0, Page(s.target)->GetItemIndex(c));
    EXPECT_EQ(-1, Page(s.other)->GetItemIndex(c));
    EXPECT_EQ(&frame_.GetPaintManager(), c->GetManager());
    EXPECT_EQ(Page(s.target), c->GetParent());
    EXPECT_TRUE(c->IsVisible());
  }
  EXPECT_EQ(1, counters_.created);
  EXPECT_EQ(1, counters_.inits);
  EXPECT_EQ(L"loaded page", c->GetUserData().str());
  // A DuiLib container with auto destroy on deletes a child it removes, so the flag has to be off
  // during a move. Left off, the page would no longer delete its other children.
  EXPECT_TRUE(Page(L"a")->IsAutoDestroy());  // restored after each removal
  EXPECT_FALSE(counters_.deleted);
}

TEST_F(ControlHolderTest, ARefusingContainerKeepsTheControl) {
  auto* sticky = new StickyContainer();
  static_cast<DuiLib::IContainerUI*>(Page(L"a"))->Add(sticky);
  duilib_base::ControlHolder holder(&creator_);
  DuiLib::CControlUI* c = holder.MoveTo(sticky);
  ASSERT_NE(nullptr, c);
  // A refused removal has to stop the move before the control is added to the new page; otherwise
  // two containers would list the same control.
  EXPECT_EQ(nullptr, holder.MoveTo(Page(L"b")));
  EXPECT_EQ(0, sticky->GetItemIndex(c));
  EXPECT_EQ(-1, Page(L"b")->GetItemIndex(c));
  EXPECT_EQ(sticky, holder.GetContainer());
}

TEST_F(ControlHolderTest, TheHolderOfANeverPlacedControlDeletesIt) {
  { duilib_base::ControlHolder holder(&creator_); }
  EXPECT_TRUE(counters_.deleted);
  // The deleted flag is still set from the first block and would spoil the check below.
  counters_ = Counters{};
  {
    duilib_base::ControlHolder holder(&creator_);
    holder.MoveTo(Page(L"a"));
  }
  EXPECT_FALSE(counters_.deleted);  // the container owns it now
  // Without a handler there is nobody to create a control, so a move gives null, here with a null
  // target as well.
  duilib_base::ControlHolder empty(nullptr);
  EXPECT_EQ(nullptr, empty.MoveTo(nullptr));
}

TEST_F(ControlHolderTest, MainPanelHandlerOfAWindow) {
  // A null window and a window without a registered handler give the same answer, null.
  EXPECT_EQ(nullptr, duilib_base::GetMainPanelHandler(nullptr));
  EXPECT_EQ(nullptr, duilib_base::GetMainPanelHandler(hwnd_));
  int marker = 0;  // only the pointer's identity matters to the registry
  auto* handler = reinterpret_cast<global::IPageTagHandler*>(&marker);
  RegisterPageTagHandler(hwnd_, handler);
  EXPECT_EQ(handler, duilib_base::GetMainPanelHandler(hwnd_));
  UnRegisterPageTagHandler(hwnd_);
  EXPECT_EQ(nullptr, duilib_base::GetMainPanelHandler(hwnd_));
}

}  // namespace

namespace {

TEST_F(ControlHolderTest, ControlHolderIsTheHandlerOfTheControlsOwnWindow) {
  // A second window with its own handler: a page there reaches that one, not the first's.
  MarkupFrame second{L"<Window size=\"200,100\"><VerticalLayout name=\"page\"/></Window>"};
  HWND other = second.Open(200, 100);
  PumpUntilIdle();
  // Two separate variables give two different addresses, so the checks can tell which window's
  // handler came back.
  int first_marker = 0;
  int second_marker = 0;
  auto* first = reinterpret_cast<global::IPageTagHandler*>(&first_marker);
  auto* sub = reinterpret_cast<global::IPageTagHandler*>(&second_marker);
  RegisterPageTagHandler(hwnd_, first);
  RegisterPageTagHandler(other, sub);
  // Both handlers are registered by now, the second window's last, so a lookup that returned the
  // latest registration would fail here.
  EXPECT_EQ(first, duilib_base::GetControlHolder(Page(L"a")));
  EXPECT_EQ(sub, duilib_base::GetControlHolder(Find(other, L"page")));
  DuiLib::CControlUI loose;  // in no window yet
  EXPECT_EQ(nullptr, duilib_base::GetControlHolder(&loose));
  EXPECT_EQ(nullptr, duilib_base::GetControlHolder(nullptr));
  UnRegisterPageTagHandler(other);
  UnRegisterPageTagHandler(hwnd_);
  // The page still exists, but its window has no handler any more, so the lookup must not return a
  // remembered one.
  EXPECT_EQ(nullptr, duilib_base::GetControlHolder(Page(L"a")));
}

}  // namespace
