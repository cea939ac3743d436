// Full passes that copy body cells from their kept pictures give the pixels of a pass that draws
// every cell (a recorded pass draws them all), after each kind of change a grid meets: moves of
// the selection, hover and scroll, flashes, colour-only changes, re-sorts. With box glyphs and
// with real fonts, whose antialiased edges must land alike wherever a picture is put back.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi_recorder.h"
#include "ui/grid/tests/grid_fixture.h"

namespace {

using grid_testing::TableModel;

constexpr int kWidth = 600, kHeight = 400;  // the fixture's grid

class CellPicturesTest : public grid_test::GridTest {
 protected:
  void TearDown() override {
    platform::gdi::SetBoxFontMode(true);
    GridTest::TearDown();
  }
  std::vector<uint32_t> BackPixels() {
    HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bitmap = platform::gdi::CreateTopDownBitmap32(dc, kWidth, kHeight, &bits);
    HGDIOBJ old = SelectObject(dc, bitmap);
    BitBlt(dc, 0, 0, kWidth, kHeight, grid_->BackBufferDC(), 0, 0, SRCCOPY);
    std::vector<uint32_t> pixels(static_cast<const uint32_t*>(bits), static_cast<const uint32_t*>(bits) + kWidth * kHeight);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
  }
  static int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
  }
};

TEST_F(CellPicturesTest, APassFromPicturesDrawsWhatAFullDrawDoes) {
  for (const bool box_glyphs : {true, false}) {
    SCOPED_TRACE(box_glyphs ? "box glyphs" : "real fonts");
    platform::gdi::SetBoxFontMode(box_glyphs);
    Make(false);
    grid_->SetInputFlags(GridCtrl::kInputSelect);
    TableModel* m = Bind(200, true);
    auto visible = [&](int k) { return grid_->GetFirstVisibleRow() + k; };
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"nothing changed", [] {}},
        {"the next row selected", [&] { KeyDown(VK_DOWN); }},
        {"scrolled by the wheel", [&] { Wheel(-120); }},
        {"a row hovered", [&] { MoveTo(CellPoint(3, 1)); }},
        {"a row added to the selection", [&] { Click(CellPoint(6, 0), MK_CONTROL); }},
        {"a cell flashes", [&] { m->At(visible(2), 1).background = RGB(57, 11, 8); }},
        {"a cell's colour alone changes", [&] { m->At(visible(4), 2).color = RGB(1, 200, 3); }},
        {"a cell's text changes to another row's",
         [&] { m->At(visible(5), 0).text = m->At(visible(7), 0).text; }},
        {"re-sorted by price", [&] { Click(HeaderPoint(1)); }},
        {"re-sorted by change", [&] { Click(HeaderPoint(2)); }},
    };
    grid_->RepaintAll();
    for (const auto& [name, step] : steps) {
      SCOPED_TRACE(name);
      step();
      grid_->RepaintAll();
      const std::vector<uint32_t> pictured = BackPixels();
      EXPECT_GT(grid_->LastPaintPictureCells(), 0) << "no cell came from a picture";
      {
        platform::gdi::Recorder recorded;  // a recorded pass draws every cell
        grid_->RepaintAll();
      }
      EXPECT_EQ(0, grid_->LastPaintPictureCells());
      EXPECT_EQ(0, Differing(pictured, BackPixels())) << "pixels differ from a full draw";
    }
  }
}

}  // namespace
