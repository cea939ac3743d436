/*
 * Checks who frees a child control once it leaves its container, by putting a control whose
 * destructor sets a caller's flag into a vertical layout and taking it out again. The first test
 * needs no window and crosses the auto-destroy setting with three ways of leaving. The second
 * repeats the switched-off case inside an open window, where the name lookup must forget the child
 * too. A child that survives is deleted by the test itself.
 */
#include <gtest/gtest.h>

#include "platform/testing/ui_test.h"
#include "platform/testing/test_window.h"

using namespace DuiLib;

namespace {

// A control that says when it is deleted.
class Tracked : public CControlUI {
 public:
  explicit Tracked(bool* deleted) : deleted_(deleted) {}
  ~Tracked() override { *deleted_ = true; }

 private:
  // Points at a local of the test, which must outlive this control because the destructor writes
  // through it.
  bool* deleted_;
};

enum class Leave { kContainerDestroyed, kRemoveAll, kRemove };

TEST(ContainerOwnershipTest, ChildrenAreDeletedOnlyWithAutoDestroy) {
  struct Case {
    const char* name;
    bool auto_destroy;
    Leave how;
    bool deleted;
  } cases[] = {
      {"container destroyed, auto-destroy on", true, Leave::kContainerDestroyed, true},
      {"container destroyed, auto-destroy off", false, Leave::kContainerDestroyed, false},
      {"remove all, auto-destroy on", true, Leave::kRemoveAll, true},
      {"remove all, auto-destroy off", false, Leave::kRemoveAll, false},
      {"remove, auto-destroy on", true, Leave::kRemove, true},
      {"remove, auto-destroy off", false, Leave::kRemove, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool deleted = false;
    auto* child = new Tracked(&deleted);
    auto* box = new CVerticalLayoutUI;
    box->SetAutoDestroy(c.auto_destroy);
    ASSERT_TRUE(box->Add(child));
    ASSERT_EQ(child->GetParent(), box);
    // With kContainerDestroyed neither branch runs, and the delete below is what parts the child
    // from the box.
    if (c.how == Leave::kRemoveAll) box->RemoveAll();
    if (c.how == Leave::kRemove) {
      EXPECT_TRUE(box->Remove(child));
    }
    delete box;
    ASSERT_EQ(deleted, c.deleted);
    // A deleted child is a dangling pointer from here on, so the loop moves on before touching it.
    if (deleted) continue;
    // The survivor no longer points at the container that is gone; its owner frees it.
    EXPECT_EQ(child->GetParent(), nullptr);
    delete child;
    EXPECT_TRUE(deleted);
  }
}

class ContainerInWindowTest : public platform::testing::UiTest {};

// A child that outlives its container and the window it was shown in is freed later without
// reaching either (ASan reports a use after free otherwise).
TEST_F(ContainerInWindowTest, ChildWithoutAutoDestroyOutlivesContainerAndWindow) {
  bool deleted = false;
  auto* child = new Tracked(&deleted);
  child->SetName(L"kept");
  {
    duitest::MarkupWindow w(duitest::InWindow(L"<VerticalLayout name=\"root\"><VerticalLayout name=\"box\"/></VerticalLayout>"));
    w.Open(0, 0, 400, 300);
    PumpUntilIdle();
    auto* root = static_cast<CContainerUI*>(w.pm().FindControl(L"root"));
    auto* box = static_cast<CContainerUI*>(w.pm().FindControl(L"box"));
    box->SetAutoDestroy(false);
    ASSERT_TRUE(box->Add(child));
    // The child can be found by name as soon as it is added, which gives the nullptr lookup after
    // the removal its meaning.
    ASSERT_EQ(w.pm().FindControl(L"kept"), child);
    // Without delayed destruction Remove deletes box at once, so the checks that follow run with
    // the container already gone.
    root->SetDelayedDestroy(false);
    ASSERT_TRUE(root->Remove(box));
    ASSERT_FALSE(deleted);
    EXPECT_EQ(w.pm().FindControl(L"kept"), nullptr);
    EXPECT_EQ(child->GetManager(), nullptr);
    w.Destroy();
    PumpUntilIdle();
  }
  ASSERT_FALSE(deleted);
  delete child;
  EXPECT_TRUE(deleted);
}

}  // namespace
