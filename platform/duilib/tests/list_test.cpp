/*
 * Drives a list with a header and four rows through selection, mouse, keyboard, sorting, insertion
 * and reordering. Most checks concern one rule: a selection belongs to the row and not to its
 * position, so when rows move, the selected indexes move with them. Sorting and reordering change
 * the indexes at once, whereas the row rectangles follow when the pending layout runs, so the
 * tests pump before they read positions after such a change.
 */
#include <gtest/gtest.h>

#include "platform/display.h"
#include "platform/testing/ui_test.h"
#include "platform/testing/test_window.h"

using namespace DuiLib;

namespace {

class ListTest : public platform::testing::UiTest {
 protected:
  // Builds the shared list, with listAttrs going into the List tag. The header is 24 high and each
  // row 20, so the unscrolled row i has its top at 24 + 20 * i. A row's text starts out the same
  // as its name.
  static std::wstring Markup(const wchar_t* listAttrs = L"") {
    std::wstring rows;
    for (const wchar_t* name : {L"r0", L"r1", L"r2", L"r3"})
      rows += std::wstring(L"<ListLabelElement name=\"") + name + L"\" text=\"" + name + L"\" height=\"20\"/>";
    return duitest::InWindow(std::wstring(L"<List name=\"list\" ") + listAttrs +
                             L"><ListHeader height=\"24\"><ListHeaderItem name=\"h0\" text=\"名称\" width=\"100\"/>"
                             L"<ListHeaderItem name=\"h1\" text=\"价\" checkable=\"true\"/></ListHeader>" +
                             rows + L"</List>");
  }
};

TEST_F(ListTest, ItemSelectFiresOnProgrammaticSelectionAndReselection) {
  duitest::MarkupWindow w(Markup());
  w.Open(0, 0, 400, 300);
  PumpUntilIdle();
  platform::testing::NotifySpy spy(&w.pm());
  auto* list = static_cast<CListUI*>(w.pm().FindControl(L"list"));
  ASSERT_EQ(list->GetCount(), 4);
  ASSERT_TRUE(list->SelectItem(2));
  ASSERT_TRUE(list->SelectItem(2));
  ASSERT_TRUE(list->SelectItem(1));
  std::vector<std::pair<WPARAM, LPARAM>> seen;
  for (const auto& e : spy.entries())
    if (e.type == DUI_MSGTYPE_ITEMSELECT) seen.emplace_back(e.wParam, e.lParam);
  // Each pair holds the new index and the one selected before, with -1 for none. Selecting row 2
  // again still notifies, as {2, 2}.
  EXPECT_EQ(seen, (std::vector<std::pair<WPARAM, LPARAM>>{{2, -1}, {2, 2}, {1, 2}}));
  EXPECT_TRUE(static_cast<CListLabelElementUI*>(list->GetItemAt(1))->IsSelected());
  EXPECT_FALSE(static_cast<CListLabelElementUI*>(list->GetItemAt(2))->IsSelected());
}

TEST_F(ListTest, MouseAndKeyboardSelectAndActivate) {
  duitest::MarkupWindow w(Markup());
  HWND hwnd = w.Open(0, 0, 400, 300);
  PumpUntilIdle();
  platform::testing::NotifySpy spy(&w.pm());
  auto* list = static_cast<CListUI*>(w.pm().FindControl(L"list"));
  EXPECT_EQ(w.pm().FindControl(L"r0")->GetPos().top, 24);  // below the header
  // The steps build on each other: the click selects row 1, Down goes on from there to 2, End
  // jumps to the last row, and Return activates whichever row is then selected.
  ASSERT_TRUE(Click(hwnd, L"r1"));
  EXPECT_EQ(list->GetCurSel(), 1);
  EXPECT_EQ(spy.Seen(DUI_MSGTYPE_ITEMCLICK), (std::vector<std::wstring>{L"itemclick:r1"}));
  Key(VK_DOWN);
  EXPECT_EQ(list->GetCurSel(), 2);
  Key(VK_END);
  EXPECT_EQ(list->GetCurSel(), 3);
  Key(VK_RETURN);
  EXPECT_EQ(spy.Seen(DUI_MSGTYPE_ITEMACTIVATE), (std::vector<std::wstring>{L"itemactivate:r3"}));
  ASSERT_TRUE(RightClick(hwnd, L"r0"));
  EXPECT_EQ(list->GetCurSel(), 0);
  EXPECT_EQ(spy.Count(DUI_MSGTYPE_ITEMRCLICK), 1u);
  ASSERT_TRUE(DoubleClick(hwnd, L"r2"));
  // The count includes the earlier Return, so the double click adds one activation.
  EXPECT_EQ(spy.Count(DUI_MSGTYPE_ITEMACTIVATE), 2u);
}

TEST_F(ListTest, HeaderItemsReportClicksAndChecks) {
  duitest::MarkupWindow w(Markup());
  HWND hwnd = w.Open(0, 0, 400, 300);
  PumpUntilIdle();
  platform::testing::NotifySpy spy(&w.pm());
  ASSERT_TRUE(Click(hwnd, L"h0"));
  ASSERT_TRUE(Click(hwnd, L"h1"));
  ASSERT_EQ(spy.Count(DUI_MSGTYPE_HEADERCLICK), 2u);
  std::vector<std::pair<WPARAM, LPARAM>> checks;
  for (const auto& e : spy.entries())
    if (e.type == L"listheaditemchecked") checks.emplace_back(e.wParam, e.lParam);
  // Both header items report a click, but only h1 is checkable, so the two clicks give a single
  // check message.
  EXPECT_EQ(checks, (std::vector<std::pair<WPARAM, LPARAM>>{{1, 1}}));
  auto* list = static_cast<CListUI*>(w.pm().FindControl(L"list"));
  EXPECT_EQ(list->GetListInfo()->nColumns, 2);
  // The second column starts where the first one's fixed width of 100 ends.
  EXPECT_EQ(list->GetListInfo()->rcColumn[1].left, 100);
}

// The sort passes the row controls as integers, so they are cast back here. Negating the
// comparison gives the descending order.
int CALLBACK ByTextDescending(UINT_PTR a, UINT_PTR b, UINT_PTR) {
  return -reinterpret_cast<CControlUI*>(a)->GetText().Compare(reinterpret_cast<CControlUI*>(b)->GetText());
}

TEST_F(ListTest, SortMultiSelectAndEnsureVisible) {
  duitest::MarkupWindow w(Markup(L"multiselect=\"true\""));
  HWND hwnd = w.Open(0, 0, 400, 300);
  SetWindowPos(hwnd, nullptr, 0, 0, 400, 60, SWP_NOZORDER | SWP_NOMOVE);  // header + 1.8 rows
  PumpUntilIdle();
  auto* list = static_cast<CListUI*>(w.pm().FindControl(L"list"));
  list->SelectItem(0);
  list->SelectMultiItem(2);
  // The second call adds to the selection where SelectItem alone would have one row, which needs
  // the multiselect attribute.
  EXPECT_EQ(list->GetSelectedItems(), (std::vector<int>{0, 2}));
  ASSERT_TRUE(list->SortItems(ByTextDescending, 0));
  EXPECT_EQ(list->GetItemAt(0)->GetName(), L"r3");
  // Selection follows the items: r0 and r2 are now at 3 and 1.
  EXPECT_EQ(list->GetSelectedItems(), (std::vector<int>{1, 3}));
  // Unscrolled, row 3 would lie from 84 to 104, outside a window 60 high. Selecting it has to
  // scroll it fully between the header's lower edge at 24 and the bottom at 60.
  list->SelectItem(3);
  PumpUntilIdle();
  const RECT& row = list->GetItemAt(3)->GetPos();
  EXPECT_LE(row.bottom, 60);
  EXPECT_GE(row.top, 24);
}

// Compares the first character alone, so "b1" and "b2" count as equal and show whether the sort
// keeps their order.
int CALLBACK ByFirstLetter(UINT_PTR a, UINT_PTR b, UINT_PTR) {
  return reinterpret_cast<CControlUI*>(a)->GetText()[0] - reinterpret_cast<CControlUI*>(b)->GetText()[0];
}

// Rows that moved in a sort or an insert carry their new index, the selection follows its rows,
// equal keys keep their order, and the rows are laid out in their new places on the next paint.
TEST_F(ListTest, IndexesSelectionAndPlacesAfterSortAndInserts) {
  duitest::MarkupWindow w(Markup(L"multiselect=\"true\""));
  w.Open(0, 0, 400, 300);
  PumpUntilIdle();
  auto* list = static_cast<CListUI*>(w.pm().FindControl(L"list"));
  // The texts go to r0 to r3 in turn, so the two "a" rows are r1 and r3. The selected rows 1 and 2
  // are r1 and r2, which the sort moves to 0 and 3.
  const wchar_t* texts[] = {L"b1", L"a1", L"b2", L"a2"};
  for (int i = 0; i < 4; ++i) list->GetItemAt(i)->SetText(texts[i]);
  list->SelectItem(1);
  list->SelectMultiItem(2);
  // Besides collecting the names, each call checks that every row's stored index matches its
  // place.
  const auto names = [&] {
    std::vector<std::wstring> out;
    for (int i = 0; i < list->GetCount(); ++i) {
      auto* item = static_cast<CListLabelElementUI*>(list->GetItemAt(i));
      EXPECT_EQ(item->GetIndex(), i) << "row " << i;
      out.push_back(item->GetName().GetData());
    }
    return out;
  };
  ASSERT_TRUE(list->SortItems(ByFirstLetter, 0));
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"r1", L"r3", L"r0", L"r2"}));
  EXPECT_EQ(list->GetSelectedItems(), (std::vector<int>{0, 3}));
  PumpUntilIdle();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(list->GetItemAt(i)->GetPos().top, 24 + 20 * i) << "row " << i;

  auto* first = new CListLabelElementUI;
  first->SetText(L"0");
  first->SetName(L"n0");
  ASSERT_TRUE(list->AddAt(first, 0));
  auto* middle = new CListLabelElementUI;
  middle->SetText(L"0");
  middle->SetName(L"n2");
  ASSERT_TRUE(list->AddAt(middle, 2));
  auto* last = new CListLabelElementUI;
  last->SetText(L"0");
  last->SetName(L"n6");
  ASSERT_TRUE(list->Add(last));
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"n0", L"r1", L"n2", L"r3", L"r0", L"r2", L"n6"}));
  // The insert at 0 pushes both selected rows down by one, and the insert at 2 pushes only r2, so
  // 0 and 3 become 1 and 5.
  EXPECT_EQ(list->GetSelectedItems(), (std::vector<int>{1, 5}));
  EXPECT_EQ(list->GetCurSel(), 1);
  ASSERT_TRUE(list->SortItems(ByFirstLetter, 0));  // the new rows' equal keys sort first, in their order
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"n0", L"n2", L"n6", L"r1", L"r3", L"r0", L"r2"}));
  EXPECT_EQ(list->GetSelectedItems(), (std::vector<int>{3, 6}));
}

// A sort leaves the list waiting for its layout; texts written then without a repaint of their
// own (a renumbering of every row) show on the next paint exactly as texts written with one.
TEST_F(ListTest, TextsWrittenWhileTheLayoutIsPendingShowOnTheNextPaint) {
  // Slot 0 holds the pixels after ordinary SetText calls, slot 1 those after the quiet ones.
  std::vector<uint32_t> painted[2];
  for (int quiet = 0; quiet < 2; ++quiet) {
    duitest::MarkupWindow w(Markup());
    HWND hwnd = w.Open(0, 0, 400, 300);
    PumpUntilIdle();
    auto* list = static_cast<CListUI*>(w.pm().FindControl(L"list"));
    EXPECT_FALSE(list->IsLayoutPending());
    const std::vector<uint32_t> before = platform::display::Snapshot(hwnd).pixels;
    ASSERT_TRUE(list->SortItems(ByTextDescending, 0));
    // SetTextBeforeLayout relies on this state: the coming layout repaints the rows, so the text
    // call need not ask for it.
    EXPECT_TRUE(list->IsLayoutPending());
    for (int i = 0; i < list->GetCount(); ++i) {
      const std::wstring text = L"第" + std::to_wstring(i + 1) + L"行";
      if (quiet) list->GetItemAt(i)->SetTextBeforeLayout(text.c_str());
      else list->GetItemAt(i)->SetText(text.c_str());
    }
    PumpUntilIdle();
    EXPECT_FALSE(list->IsLayoutPending());
    EXPECT_EQ(list->GetItemAt(3)->GetText(), L"第4行");
    painted[quiet] = platform::display::Snapshot(hwnd).pixels;
    ASSERT_FALSE(painted[quiet].empty());
    // Without a visible change, two equal but stale pictures would satisfy the final comparison.
    EXPECT_NE(painted[quiet], before);
  }
  EXPECT_EQ(painted[1], painted[0]);
}

// An order by present indexes must name every row once: a short, long, repeated or
// out-of-range order leaves the rows and the selection as they were.
TEST_F(ListTest, AnOrderByIndexMovesEveryRowOnceOrNothing) {
  duitest::MarkupWindow w(Markup());
  w.Open(0, 0, 400, 300);
  PumpUntilIdle();
  auto* list = static_cast<CListUI*>(w.pm().FindControl(L"list"));
  list->SelectItem(1);
  const auto names = [&] {
    std::wstring out;
    for (int i = 0; i < list->GetCount(); ++i) out += list->GetItemAt(i)->GetName().str();
    return out;
  };
  // In turn: too short, too long, 1 given twice, 4 past the end, and a negative index.
  const std::vector<int> refused[] = {{0, 1, 2}, {0, 1, 2, 3, 0}, {0, 1, 1, 3}, {0, 1, 2, 4}, {-1, 1, 2, 3}};
  for (const auto& order : refused) {
    EXPECT_FALSE(list->SetItemOrderByIndex(order));
    EXPECT_EQ(names(), L"r0r1r2r3");
    EXPECT_EQ(list->GetCurSel(), 1);
  }
  // Entry i names the present index of the row that is to stand at i. The next order is read
  // against this new arrangement, so {2, 0, 1, 3} applied to r3 r1 r0 r2 gives r0 r3 r1 r2.
  ASSERT_TRUE(list->SetItemOrderByIndex({3, 1, 0, 2}));
  EXPECT_EQ(names(), L"r3r1r0r2");
  EXPECT_EQ(list->GetCurSel(), 1);  // r1 stayed second
  ASSERT_TRUE(list->SetItemOrderByIndex({2, 0, 1, 3}));
  EXPECT_EQ(names(), L"r0r3r1r2");
  EXPECT_EQ(list->GetCurSel(), 2);
  for (int i = 0; i < list->GetCount(); ++i)
    EXPECT_EQ(static_cast<CListLabelElementUI*>(list->GetItemAt(i))->GetIndex(), i);
  PumpUntilIdle();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(list->GetItemAt(i)->GetPos().top, 24 + 20 * i) << "row " << i;
}

}  // namespace
