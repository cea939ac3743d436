/*
 * Tests a list that shows thousands of data items through a small pool of item containers, which
 * it refills as it scrolls. LabelAdapter supplies the count, height and content, writing each data
 * index as text, so a container reveals which item it stands for. Open builds a window with such a
 * list, and ExpectConsistent compares every container's place with its text at the current scroll
 * position. The tests apply that check after scrolling, random jumps and resizing, alongside
 * checks of the pool size.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "platform/testing/test_window.h"
#include "platform/testing/ui_test.h"

using namespace DuiLib;

namespace {

// Shows each data index as a label's text and counts the labels it makes per item container.
class LabelAdapter : public IVirtualAdapter {
 public:
  LabelAdapter(int count, int height) : count_(count), height_(height) {}
  int GetCount() override { return count_; }
  int GetItemHeight() override { return height_; }
  // The first child is null for a container that has no content yet; only then is a label made and
  // counted. A recycled container passes its label back in and just gets new text, so made stays
  // at 1 for it however often it is refilled.
  void FillItem(int index, CControlUI* pFirstChild, CContainerUI* pItem) override {
    auto* label = static_cast<CLabelUI*>(pFirstChild);
    if (!label) {
      label = new CLabelUI;
      pItem->Add(label);
      ++made[pItem];
    }
    label->SetText(std::to_wstring(index).c_str());
  }
  std::map<CContainerUI*, int> made;
  int count_;
  int height_;
};

// Gives -1 for a container without a label, which matches no data index and so fails a comparison.
int ShownIndex(CVirtualListUI* list, int i) {
  auto* item = static_cast<CContainerUI*>(list->GetItemAt(i));
  auto* label = static_cast<CLabelUI*>(item->GetItemAt(0));
  return label ? std::stoi(label->GetText().GetData()) : -1;
}

class VirtualListTest : public platform::testing::UiTest {
 protected:
  // A 200 x `height` list inside a window, filled by `adapter`.
  CVirtualListUI* Open(IVirtualAdapter* adapter, int height = 300) {
    // Each call replaces window_, so a list from an earlier call must not be used afterwards.
    window_ = std::make_unique<duitest::MarkupWindow>(
        duitest::InWindow(L"<VerticalLayout name=\"host\"/>", 400, 400));
    hwnd_ = window_->Open(0, 0, 400, 400);
    PumpUntilIdle();
    auto* host = static_cast<CContainerUI*>(window_->pm().FindControl(L"host"));
    auto* list = new CVirtualListUI;
    list->SetName(L"vlist");
    list->SetFixedWidth(200);
    list->SetFixedHeight(height);
    // Size and adapter are set before the list joins the tree, and the pump that follows lays it
    // out, so callers receive a list already filled.
    list->SetAdapter(adapter);
    host->Add(list);
    PumpUntilIdle();
    return list;
  }
  // Every item sits one item height below the one before, starting where the scroll position
  // puts the first, and shows the data index its place implies.
  void ExpectConsistent(CVirtualListUI* list, const LabelAdapter& adapter) {
    const int d = adapter.height_;
    const int p = list->GetScrollPos().cy;
    const RECT rc = list->GetPos();
    for (int i = 0; i < list->GetCount(); ++i) {
      const RECT r = list->GetItemAt(i)->GetPos();
      // At position 45 with height 30, the first item starts 45 % 30 = 15 above the list's top,
      // and its index is (-15 + 45) / 30 = 1. An empty list passes, so the number of containers
      // needs its own check.
      ASSERT_EQ(r.top, rc.top - p % d + i * d) << "item " << i << " at position " << p;
      ASSERT_EQ(r.bottom - r.top, d);
      ASSERT_EQ(ShownIndex(list, i), (r.top - rc.top + p) / d) << "item " << i << " at position " << p;
    }
  }
  std::unique_ptr<duitest::MarkupWindow> window_;
  HWND hwnd_ = nullptr;
};

TEST_F(VirtualListTest, KeepsOnlyTheItemsItsHeightNeedsAndPretendsTheWholeRange) {
  // The pool covers the worst partial overlap. In 300 pixels, items of 30 can show 15 + 9 * 30 +
  // 15, which is 11 items; items of 40 can show 1 + 7 * 40 + 19, which is 9. Five items of 30 fill
  // only 150, so all five exist and nothing scrolls.
  struct Case {
    const char* name;
    int count, itemHeight, listHeight;
    int containers, range;
    bool bar;
  } cases[] = {
      {"taller than all items", 5, 30, 300, 5, 0, false},
      {"10,000 items", 10000, 30, 300, 11, 10000 * 30 - 300, true},
      {"height not a whole number of items", 10000, 40, 300, 300 / 40 + 2, 10000 * 40 - 300, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LabelAdapter adapter(c.count, c.itemHeight);
    CVirtualListUI* list = Open(&adapter, c.listHeight);
    EXPECT_EQ(list->GetCount(), c.containers);
    EXPECT_EQ(list->GetScrollRange().cy, c.range);
    // The bar is dereferenced even for the list that fits, so it has to exist there too; a range
    // of 0 counts as no bar.
    EXPECT_EQ(list->GetVerticalScrollBar()->IsVisible() && list->GetScrollRange().cy > 0, c.bar);
    EXPECT_EQ(std::wstring(list->GetClass()), L"VirtualListUI");
    EXPECT_EQ(list->GetControlFlags(), static_cast<UINT>(UIFLAG_TABSTOP));
    ExpectConsistent(list, adapter);
    // Scrolling a list that fits changes nothing.
    if (!c.bar) {
      list->SetScrollPos(SIZE{0, 100});
      EXPECT_EQ(list->GetScrollPos().cy, 0);
      EXPECT_EQ(ShownIndex(list, 0), 0);
    }
  }
}

TEST_F(VirtualListTest, WithoutItemsItIsAPlainVerticalLayout) {
  // With a count of 0 the adapter provides nothing, and children added by hand are kept and laid
  // out.
  LabelAdapter adapter(0, 30);
  CVirtualListUI* list = Open(&adapter);
  auto* a = new CControlUI;
  a->SetFixedHeight(40);
  auto* b = new CControlUI;
  list->Add(a);
  list->Add(b);
  PumpUntilIdle();
  ASSERT_EQ(list->GetCount(), 2);
  const RECT rc = list->GetPos();
  EXPECT_EQ(a->GetPos().top, rc.top);
  EXPECT_EQ(a->GetPos().bottom, rc.top + 40);
  EXPECT_EQ(b->GetPos().top, rc.top + 40);
  EXPECT_EQ(b->GetPos().bottom, rc.bottom);  // the stretched child takes the rest
  EXPECT_TRUE(adapter.made.empty());
}

TEST_F(VirtualListTest, ScrollingRecyclesItemsAndReportsTheLine) {
  LabelAdapter adapter(10000, 30);
  CVirtualListUI* list = Open(&adapter);
  platform::testing::NotifySpy spy(&window_->pm());
  const RECT rc = list->GetPos();

  list->SetScrollPos(SIZE{0, 45});
  ASSERT_EQ(list->GetCount(), 11);
  // 45 / 30 = 1 whole item is scrolled past, and 15 pixels of the next are hidden.
  EXPECT_EQ(list->GetTopIndex(), 1);
  EXPECT_EQ(list->GetItemAt(0)->GetPos().top, rc.top - 15);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(ShownIndex(list, i), 1 + i);
  ASSERT_EQ(spy.Count(DUI_MSGTYPE_SCROLL), 1u);
  const int line = list->GetVerticalScrollBar()->GetLineSize();
  // wParam carries a line number that starts at 1, computed from the bar's line size and not from
  // the item height.
  EXPECT_EQ(spy.entries().back().wParam, static_cast<WPARAM>(45 / line + 1));

  // Back to the top: the first item is data item 0 again, flush with the top edge.
  list->SetScrollPos(SIZE{0, 0});
  EXPECT_EQ(list->GetItemAt(0)->GetPos().top, rc.top);
  EXPECT_EQ(ShownIndex(list, 0), 0);
  ExpectConsistent(list, adapter);

  // The wheel goes through the same path.
  ASSERT_TRUE(Wheel(hwnd_, L"vlist", -WHEEL_DELTA));
  EXPECT_GT(list->GetScrollPos().cy, 0);
  ExpectConsistent(list, adapter);

  // Drops the notifications of the reset to the top and of the wheel, so the count below belongs
  // to EndDown alone.
  spy.Clear();
  list->EndDown();
  const int end = list->GetScrollPos().cy;
  EXPECT_EQ(end, 10000 * 30 - 300);
  ExpectConsistent(list, adapter);
  // The last data item ends exactly at the bottom edge.
  bool sawLast = false;
  // Searches for the index instead of taking the last container: at position 299700 the first one
  // shows 299700 / 30 = 9990, which puts 9999 in tenth place.
  for (int i = 0; i < list->GetCount(); ++i) {
    if (ShownIndex(list, i) != 9999) continue;
    sawLast = true;
    EXPECT_EQ(list->GetItemAt(i)->GetPos().bottom, rc.bottom);
  }
  EXPECT_TRUE(sawLast);
  ASSERT_EQ(spy.Count(DUI_MSGTYPE_SCROLL), 1u);
  EXPECT_EQ(spy.entries().back().wParam, static_cast<WPARAM>(end / line + 1));

  // Asked quietly, the list scrolls without a notification.
  spy.Clear();
  list->SetScrollPos(SIZE{0, 100}, false);
  EXPECT_EQ(list->GetScrollPos().cy, 100);
  EXPECT_EQ(spy.Count(DUI_MSGTYPE_SCROLL), 0u);
}

TEST_F(VirtualListTest, RandomStepsKeepEveryItemOnItsIndexAndMakeContentOnce) {
  LabelAdapter adapter(10000, 30);
  CVirtualListUI* list = Open(&adapter);
  // A fixed seed repeats the same steps on each run, so a failure can be reproduced.
  std::mt19937 rng(20261218);
  std::uniform_int_distribution<int> small(-120, 120);
  std::uniform_int_distribution<int> kind(0, 19);
  for (int step = 0; step < 400; ++step) {
    const int k = kind(rng);
    // The target may fall below 0 or past the end. ExpectConsistent reads the position back from
    // the list, so it checks against where the list really stopped.
    int to = list->GetScrollPos().cy + small(rng);
    if (k == 0) to = 0;
    if (k == 1) to = list->GetScrollRange().cy;
    if (k == 2) to = list->GetScrollPos().cy + 2000;  // further than the pool reaches
    if (k == 3) to = list->GetScrollPos().cy - 2000;
    list->SetScrollPos(SIZE{0, to});
    ExpectConsistent(list, adapter);
    // A failed ASSERT in ExpectConsistent returns only from that helper; without this the loop
    // would go on and repeat the failure.
    if (HasFatalFailure()) return;
  }
  // After 400 steps only the 11 containers needed for one view were ever filled, each with a
  // single label.
  ASSERT_EQ(adapter.made.size(), 11u);
  for (const auto& [item, made] : adapter.made) EXPECT_EQ(made, 1);
}

TEST_F(VirtualListTest, ShrinkingTheListDropsItemsAndKeepsTheRest) {
  LabelAdapter adapter(10000, 30);
  CVirtualListUI* list = Open(&adapter);
  list->SetScrollPos(SIZE{0, 95});
  list->SetFixedHeight(150);
  PumpUntilIdle();
  // 150 / 30 = 5 whole items, plus one for a partial overlap.
  EXPECT_EQ(list->GetCount(), 6);
  EXPECT_EQ(list->GetScrollRange().cy, 10000 * 30 - 150);
  ExpectConsistent(list, adapter);
  // Scrolling again shows that the smaller pool still recycles: at 40 the first item is index 1,
  // 10 pixels above the top.
  list->SetScrollPos(SIZE{0, 40});
  ExpectConsistent(list, adapter);
}

}  // namespace
