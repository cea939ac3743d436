/*
 * Checks where a tile layout puts its children, by building markup in a real window and comparing
 * control rectangles. Tiles generates the usual five-tile markup, and the first test runs a table
 * of attribute sets through it, each in a fresh window. The second keeps one window and changes
 * scroll position, tile count and column count. Layout is read only after PumpUntilIdle, which
 * lets pending layout work finish.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/ui_test.h"
#include "platform/testing/test_window.h"

using namespace DuiLib;

namespace {

class TileLayoutTest : public platform::testing::UiTest {};

// Turns the four edges into text, so a failed comparison prints them readably.
std::string Str(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// Five tiles t0..t4 inside a 400x300 window, laid out by the tile attributes given.
std::wstring Tiles(const std::wstring& attrs, const std::wstring& tile_attrs = L"") {
  std::wstring body = L"<TileLayout name=\"tiles\" " + attrs + L">";
  for (int i = 0; i < 5; ++i)
    body += L"<Control name=\"t" + std::to_wstring(i) + L"\" " + tile_attrs + L"/>";
  return body + L"</TileLayout>";
}

TEST_F(TileLayoutTest, TileGeometry) {
  // With itemsize 120 in a 400 wide window, 400 / 120 gives 3 columns, widened to 400 / 3 = 133,
  // so t2 spans 266 to 399. With childpadding 10 the columns are (400 - 20) / 3 = 126 wide: t4,
  // second in the second row, starts at 126 + 10 = 136 across and 50 + 10 = 60 down.
  struct Case {
    const char* what;
    std::wstring body;
    const wchar_t* name;
    RECT want;
  } cases[] = {
      {"columns share the width", Tiles(L"columns=\"2\"", L"height=\"40\""), L"t1", {200, 0, 400, 40}},
      {"the next row starts under the first", Tiles(L"columns=\"2\"", L"height=\"40\""), L"t2", {0, 40, 200, 80}},
      {"an odd last tile sits in the first column", Tiles(L"columns=\"2\"", L"height=\"40\""), L"t4", {0, 80, 200, 120}},
      {"itemsize fits whole columns", Tiles(L"itemsize=\"120,50\""), L"t2", {266, 0, 399, 50}},
      {"itemsize wraps the rest", Tiles(L"itemsize=\"120,50\""), L"t3", {0, 50, 133, 100}},
      {"childpadding goes between tiles across and down",
       Tiles(L"itemsize=\"120,50\" childpadding=\"10\""), L"t4", {136, 60, 262, 110}},
      {"a tile wider than the room still gets one column", Tiles(L"itemsize=\"500,30\""), L"t1", {0, 30, 400, 60}},
      {"inset and the tile's padding", Tiles(L"columns=\"2\" inset=\"10,10,10,10\"", L"height=\"30\" padding=\"2,2,2,2\""),
       L"t1", {202, 12, 388, 42}},
      {"a row is as tall as its tallest tile",
       L"<TileLayout columns=\"2\"><Control name=\"a\" height=\"20\"/><Control name=\"b\" height=\"70\"/>"
       L"<Control name=\"c\" height=\"10\"/></TileLayout>",
       L"c", {0, 70, 200, 80}},
  };
  for (const Case& c : cases) {
    duitest::MarkupWindow w(duitest::InWindow(c.body));
    HWND hwnd = w.Open(0, 0, 400, 300);
    PumpUntilIdle();
    CControlUI* ctl = Find(hwnd, c.name);
    ASSERT_NE(ctl, nullptr) << c.what;
    EXPECT_EQ(Str(ctl->GetPos()), Str(c.want)) << c.what;
  }
}

TEST_F(TileLayoutTest, RowsScrollAndReflowWhenTilesChange) {
  duitest::MarkupWindow w(duitest::InWindow(Tiles(L"columns=\"1\" itemsize=\"0,100\" vscrollbar=\"true\"")));
  HWND hwnd = w.Open(0, 0, 400, 300);
  PumpUntilIdle();
  auto* tiles = Find<CTileLayoutUI>(hwnd, L"tiles");
  ASSERT_NE(tiles, nullptr);
  // One column of five tiles, each 100 high, is 500 of content in a 300 high view.
  EXPECT_EQ(tiles->GetScrollRange().cy, 500 - 300);
  tiles->SetScrollPos(SIZE{0, 150});
  PumpUntilIdle();
  EXPECT_EQ(Find(hwnd, L"t2")->GetPos().top, 200 - 150);
  // Filled at run time: new tiles take their place in the grid and extend the range.
  for (int i = 0; i < 2; ++i) tiles->Add(new CControlUI);
  tiles->SetColumns(2);
  PumpUntilIdle();
  // Seven tiles in two columns need four rows, the last one half filled.
  EXPECT_EQ(tiles->GetScrollRange().cy, 4 * 100 - 300);
  // Two columns beside the bar, which the tiles leave clear.
  ASSERT_NE(tiles->GetVerticalScrollBar(), nullptr);
  // t2 and t3 form the second row, so their edges meet.
  EXPECT_EQ(Find(hwnd, L"t3")->GetPos().left, Find(hwnd, L"t2")->GetPos().right);
  EXPECT_EQ(Find(hwnd, L"t3")->GetPos().right, tiles->GetVerticalScrollBar()->GetPos().left);
}

}  // namespace
