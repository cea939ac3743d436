/*
 * Checks which background images a list row draws for its state, and in what order. A list with
 * five rows is put into its states by selecting and hovering, repainted, and the recorded drawing
 * operations of each named row are compared as "image@alpha" strings. The alpha matters because
 * some states share an image file and differ only in their fade.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/ui_test.h"
#include "platform/testing/test_window.h"

using namespace DuiLib;

namespace {

// An element that marks its selection itself, as menu items do, and so leaves the selected
// image out.
class OwnSelectionElementUI : public CListLabelElementUI {
 public:
  // The final false is what leaves the selected image out; the other state images are still drawn.
  void DrawItemBk(HDC hDC, const RECT& rcItem) override { DrawItemBkImages(hDC, rcItem, false); }
};

class ItemWindow : public duitest::MarkupWindow {
 public:
  using MarkupWindow::MarkupWindow;
  // Supplies the class for the custom tag used in the markup; null means this window does not know
  // the name.
  CControlUI* CreateControl(const wchar_t* cls) override {
    return std::wstring(cls) == L"OwnSelectionElement" ? new OwnSelectionElementUI : nullptr;
  }
};

class ListItemBkTest : public platform::testing::UiTest {};

TEST_F(ListItemBkTest, ItemImagesFollowTheItemState) {
  ItemWindow w(duitest::InWindow(
      L"<List name=\"l\" itembkcolor=\"#FFEEEEEE\" itembkimage=\"common/dot.png\" "
      L"itemselectedimage=\"common/button_bg.png\" itemhotimage=\"file='common/button_bg.png' fade='128'\" "
      L"itemdisabledimage=\"file='common/dot.png' fade='64'\">"
      L"<ListLabelElement name=\"plain\" text=\"a\"/>"
      L"<ListLabelElement name=\"chosen\" text=\"b\"/>"
      L"<ListLabelElement name=\"hot\" text=\"c\"/>"
      L"<ListLabelElement name=\"off\" text=\"d\" enabled=\"false\"/>"
      L"<OwnSelectionElement name=\"own\" text=\"e\"/>"
      L"</List>"));
  HWND hwnd = w.Open(0, 0, 400, 300);
  PumpUntilIdle();
  auto* list = Find<CListUI>(hwnd, L"l");
  ASSERT_NE(list, nullptr);
  list->SelectItem(1);
  ASSERT_TRUE(MoveTo(hwnd, L"hot"));
  auto ops = Repaint(hwnd);
  // Captures ops by reference, so after the second repaint is assigned to ops the same lambda
  // reads the new drawing.
  auto images = [&](const char* name) {
    std::vector<std::string> out;
    const platform::gdi::DrawOps in = ops.In(name);
    for (const auto& op : in.ops())
      if (!op.image.empty() && op.kind != "begin_control") out.push_back(op.image + "@" + std::to_string(op.alpha));
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(images("plain"), (V{"common/dot.png@255"}));
  EXPECT_EQ(images("chosen"), (V{"common/dot.png@255", "common/button_bg.png@255"}));
  EXPECT_EQ(images("hot"), (V{"common/dot.png@255", "common/button_bg.png@128"}));
  EXPECT_EQ(images("off"), (V{"common/dot.png@255", "common/dot.png@64"}));
  // The colour comes first, under the images.
  auto chosen = ops.In("chosen").ops();
  // The size stands for "not found", since no index can equal it. The loop then keeps the first
  // match of each kind, and a missing fill cannot pass the comparison below.
  size_t fill = chosen.size(), blt = chosen.size();
  for (size_t i = 0; i < chosen.size(); ++i) {
    if (fill == chosen.size() && chosen[i].kind != "begin_control" && chosen[i].image.empty()) fill = i;
    if (blt == chosen.size() && !chosen[i].image.empty()) blt = i;
  }
  EXPECT_LT(fill, blt);

  // Row 4 is the element that draws its own selection, so being selected must add no image.
  list->SelectItem(4);
  ops = Repaint(hwnd);
  EXPECT_EQ(images("own"), (V{"common/dot.png@255"})) << "an element may leave the selected image out";
}

}  // namespace
