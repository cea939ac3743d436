/*
 * Checks that a repaint records a "begin_control" operation carrying the name of each named
 * visible control, both in a full gallery window and in the separate window of a drop-down. The
 * names found in the control tree or written in the markup are looked up in the set of recorded
 * markers.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/testing/ui_test.h"
#include "platform/testing/test_window.h"

using namespace DuiLib;

namespace {

class MarkersTest : public platform::testing::UiTest {};

// Used as a search callback that never reports a match, so the search goes on through the visible
// controls while their names gather in the set behind data.
CControlUI* CALLBACK CollectNamedVisible(CControlUI* c, LPVOID data) {
  if (!c->GetName().IsEmpty()) static_cast<std::set<std::string>*>(data)->insert(WideToUtf8(c->GetName().str()));
  return nullptr;
}

std::set<std::string> Marked(const platform::gdi::DrawOps& ops) {
  std::set<std::string> out;
  for (const auto& op : ops.ops())
    if (op.kind == "begin_control") out.insert(std::string(op.text.begin(), op.text.end()));
  return out;
}

TEST_F(MarkersTest, EveryNamedVisibleControlOfTheGalleryHasItsMarker) {
  // The resource index and the strings are loaded before the window that is built from them.
  ASSERT_TRUE(CPaintManagerUI::LoadResourceIndex(L"index.xml"));
  ASSERT_TRUE(CResourceManager::GetInstance().LoadText(L"IDR_I18N_STRING_XML"));
  duitest::MarkupWindow w(L"IDR_GALLERY_LAYOUT_XML");
  HWND hwnd = w.Open(0, 0, 100, 100);
  PumpUntilIdle();
  std::set<std::string> named;
  w.pm().GetRoot()->FindControl(CollectNamedVisible, &named, UIFIND_VISIBLE);
  // An almost empty set would let the loop below pass without proving anything.
  ASSERT_GT(named.size(), 5u);
  const std::set<std::string> marked = Marked(Repaint(hwnd));
  for (const std::string& n : named) EXPECT_EQ(marked.count(n), 1u) << n;
}

TEST_F(MarkersTest, DropDownItemsHaveTheirMarkers) {
  duitest::MarkupWindow w(duitest::InWindow(
      L"<VerticalLayout><Combo name=\"c\" height=\"24\"><ListLabelElement name=\"i0\" text=\"a\"/>"
      L"<ListLabelElement name=\"i1\" text=\"b\"/></Combo><Control/></VerticalLayout>"));
  HWND hwnd = w.Open(0, 0, 400, 300);
  ASSERT_TRUE(Click(hwnd, L"c"));
  auto* combo = Find<CComboUI>(hwnd, L"c");
  ASSERT_TRUE(combo->IsDropped());
  // The items are painted in the drop-down's own window, so that one is repainted and not the
  // opener.
  const std::set<std::string> marked = Marked(Repaint(combo->GetDropWindow()));
  EXPECT_EQ(marked.count("i0"), 1u);
  EXPECT_EQ(marked.count("i1"), 1u);
  combo->CloseDropDown();
  PumpUntilIdle();
}

}  // namespace
