// The standard cell painter over recorded ops, box fonts: fills, flash colours, sort arrows,
// image and rich cells.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include <gdiplus.h>

#include "UIlib.h"
#include "platform/gdi.h"
#include "platform/gdi_recorder.h"
#include "ui/grid/testing/table_model.h"

namespace {

using grid_testing::TableCell;
using grid_testing::TableColumn;
using grid_testing::TableModel;
using platform::gdi::DrawOps;

// Draws single cells into a small memory bitmap while a recorder collects the drawing calls, then
// checks their rectangles, colours, texts and order rather than pixels. The fixture supplies the
// DC, the font, a tagged arrow bitmap and a one-row model. Draw gives each call its own recorder,
// and the header arrow tests call DrawCell on models of their own. Expected positions rest on box
// font mode, where a letter of the 16 px font is 8 px wide, and on this rectangle, whose text area
// runs from x = 105 to 195.
constexpr RECT kCell{100, 0, 200, 28};

class CellPainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::gdi::SetBoxFontMode(true);
    dc_ = CreateCompatibleDC(nullptr);
    bmp_ = CreateCompatibleBitmap(dc_, 300, 40);
    old_bmp_ = SelectObject(dc_, bmp_);
    // A negative height asks GDI for a character height of 16 px; a positive one would mean the
    // cell height, leading included.
    font_ = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"微软雅黑");
    old_font_ = SelectObject(dc_, font_);
    arrow_ = CreateCompatibleBitmap(dc_, 14, 9);
    // The recorder reports this tag as the image of a blend, which is how the arrow test
    // recognises the bitmap.
    platform::gdi::SetBitmapTag(arrow_, "common/grid_arrow.png");
    model_.AddRow({TableCell::Number(1.5), TableCell::Text(L"AB")});
  }
  // The old font and bitmap go back first because a GDI object must not be deleted while it is
  // still selected into a DC.
  void TearDown() override {
    SelectObject(dc_, old_font_);
    SelectObject(dc_, old_bmp_);
    DeleteObject(font_);
    DeleteObject(arrow_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
  }
  // Returns the ops of exactly one DrawCell call, since the recorder lives only inside this
  // function. Row -1 draws the header; a sort_state of 0 passes neither arrow nor source
  // rectangle.
  DrawOps Draw(int row, int column, RECT rect, bool selected, bool hover, int sort_state = 0,
               DuiLib::CPaintManagerUI* pm = nullptr) {
    platform::gdi::Recorder rec;
    // The 14 x 9 bitmap holds two 7 px arrows side by side: state 1 takes the right half, any
    // other state the left.
    const RECT src = sort_state == 1 ? RECT{7, 0, 14, 9} : RECT{0, 0, 7, 9};
    model_.DrawCell(row, column, dc_, rect, selected, 0, hover, sort_state, sort_state ? arrow_ : nullptr,
                    sort_state ? &src : nullptr, pm);
    return rec.ops();
  }

  HDC dc_ = nullptr;
  HBITMAP bmp_ = nullptr, arrow_ = nullptr;
  HFONT font_ = nullptr;
  HGDIOBJ old_bmp_ = nullptr, old_font_ = nullptr;
  // Column 0 is right-aligned and column 1 left-aligned; the image test overrides the format on
  // the cell itself.
  TableModel model_{{{L"AB", 100, 0x26}, {L"AB", 100, 0x24}}};
};

TEST_F(CellPainterTest, OnlyTheThreeMarkedBackgroundsAreFilledAndFlashesForceTheTextColour) {
  struct Case {
    const char* name;
    COLORREF background;
    bool selected, hover;
    bool filled;
    COLORREF text_color;
  };
  const COLORREF model_color = RGB(230, 230, 230);
  // Both flash colours are filled whatever the hover or selection state, and they replace the text
  // colour. The marked background leaves the text colour alone and loses its fill on a hover row.
  // Any other background gives no fill op.
  const Case cases[] = {
      {"rise flash", RGB(57, 11, 8), false, false, true, RGB(255, 1, 0)},
      {"rise flash on the hover row", RGB(57, 11, 8), false, true, true, RGB(255, 1, 0)},
      {"fall flash", RGB(19, 45, 21), false, false, true, RGB(49, 237, 36)},
      {"fall flash selected", RGB(19, 45, 21), true, false, true, RGB(49, 237, 36)},
      {"marked background", 0x00050E20, false, false, true, model_color},
      {"marked background on an unselected hover row", 0x00050E20, false, true, false, model_color},
      {"marked background on a selected hover row", 0x00050E20, true, true, false, model_color},
      {"row background", RGB(28, 29, 33), false, false, false, model_color},
      {"any other background", RGB(1, 2, 3), false, false, false, model_color},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model_.At(0, 0).background = c.background;
    const DrawOps ops = Draw(0, 0, kCell, c.selected, c.hover);
    const DrawOps fills = ops.Of("fill_rect");
    if (c.filled && !(c.selected && c.background == 0x00050E20)) {
      ASSERT_EQ(fills.size(), 1u);
      EXPECT_EQ(fills[0].brush, c.background);
      const RECT want{100, 0, 199, 27};  // less its last pixel row and column
      EXPECT_TRUE(EqualRect(&fills[0].rect, &want));
    } else {
      EXPECT_TRUE(fills.empty());
    }
    const DrawOps texts = ops.Of("text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, L"1.50");
    EXPECT_EQ(texts[0].text_color, c.text_color);
    EXPECT_EQ(texts[0].rect.right, 195);  // narrowed by 5 on each side
  }
}

TEST_F(CellPainterTest, TheSortArrowFollowsTheHeaderAlignment) {
  // Box font 16 px: "AB" is 16 px wide; the text rectangle is 105..195.
  struct Case {
    UINT format;
    int sort_state;
    int arrow_x, arrow_w, src_x;
    int text_right;
  };
  const Case cases[] = {
      {0x26, -1, 188, 7, 0, 183},   // right: flush right, text shortened by 7 + 5
      {0x10, 1, 188, 7, 7, 183},    // word-wrapped counts as right
      {0x25, -1, 163, 7, 0, 195},   // centred: 5 px after the centred text (142..158)
      {0x24, 1, 126, 7, 7, 195},    // left: 5 px after the text (105..121)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    // The format belongs to the column, so each case builds its own model. It has no rows, because
    // a header needs only the columns.
    TableModel model({{L"AB", 100, c.format}});
    platform::gdi::Recorder rec;
    const RECT src = c.sort_state == 1 ? RECT{7, 0, 14, 9} : RECT{0, 0, 7, 9};
    model.DrawCell(-1, 0, dc_, kCell, false, 0, false, c.sort_state, arrow_, &src, nullptr);
    const DrawOps ops = rec.ops();
    const DrawOps blends = ops.Of("alpha_blend");
    ASSERT_EQ(blends.size(), 1u);
    EXPECT_EQ(blends[0].image, "common/grid_arrow.png");
    EXPECT_EQ(blends[0].rect.left, c.arrow_x);
    EXPECT_EQ(blends[0].rect.right - blends[0].rect.left, c.arrow_w);
    // Integer division gives 19 / 2 = 9, so the arrow's top is at 11.
    EXPECT_EQ(blends[0].rect.top, (28 - 9) / 2 + 2);
    const DrawOps texts = ops.Of("text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, L"AB");
    // The text is drawn first, then the arrow.
    EXPECT_EQ(ops[ops.size() - 1].kind, "alpha_blend");
  }
}

TEST_F(CellPainterTest, TheArrowIsCutToTheSpaceLeftOfALongLeftHeader) {
  // The text ends at 105 + 80 = 185 and the gap of 5 puts the arrow at 190, which leaves 5 of its
  // 7 px before the text area ends at 195.
  TableModel model({{L"ABCDEFGHIJ", 100, 0x24}});  // 80 px of text in 90: the arrow may take 5
  platform::gdi::Recorder rec;
  const RECT src{0, 0, 7, 9};
  model.DrawCell(-1, 0, dc_, kCell, false, 0, false, -1, arrow_, &src, nullptr);
  const DrawOps blends = rec.ops().Of("alpha_blend");
  ASSERT_EQ(blends.size(), 1u);
  EXPECT_EQ(blends[0].rect.left, 190);
  EXPECT_EQ(blends[0].rect.right, 195);
}

TEST_F(CellPainterTest, ZeroWidthAndOutOfRangeCellsDrawNothing) {
  const RECT empty{100, 0, 100, 28};
  // The header call also passes a sort state, so this shows that the arrow is skipped along with
  // the text.
  EXPECT_TRUE(Draw(-1, 0, empty, false, false, -1).empty());
  EXPECT_TRUE(Draw(0, 0, empty, false, false).empty());
  EXPECT_TRUE(Draw(5, 0, kCell, false, false).empty());   // row out of range
  EXPECT_TRUE(Draw(0, 7, kCell, false, false).empty());   // column out of range
  EXPECT_TRUE(Draw(-1, 7, kCell, false, false).empty());  // header beyond the columns
}

TEST_F(CellPainterTest, AnImageSitsRightAlignedOrAfterTheText) {
  // The empty wide literal makes the whole concatenated path wide.
  const std::wstring dot = L"" QRVL_SOURCE_DIR "/res/skin/common/dot.png";
  // The expected positions are computed from the picture's real size, so they still hold if the
  // file gets other dimensions.
  Gdiplus::Image probe(dot.c_str());
  const int w = static_cast<int>(probe.GetWidth()), h = static_cast<int>(probe.GetHeight());
  // A picture that failed to load reports a width of 0, which would make the position checks below
  // meaningless.
  ASSERT_GT(w, 0);
  struct Case {
    UINT format;
    int image_x;
    int text_right;
  };
  // On the right the picture ends where the text area does, at 195. On the left it starts 5 px
  // after the 16 px text: 105 + 16 + 5 = 126.
  const Case cases[] = {{0x26, 195 - w, 195 - w - 5}, {0x24, 105 + 16 + 5, 195}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    model_.At(0, 1).image = dot;
    model_.At(0, 1).format = c.format;
    const DrawOps ops = Draw(0, 1, kCell, false, false);
    const DrawOps images = ops.Of("gp_image");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].rect.left, c.image_x);
    EXPECT_EQ(images[0].rect.right - images[0].rect.left, w);
    EXPECT_EQ(images[0].rect.top, (28 - h) / 2 + 1);
    ASSERT_EQ(ops.Of("text").size(), 1u);
    EXPECT_EQ(ops[0].kind, "text");  // text first, then the picture
  }
}

TEST_F(CellPainterTest, RichTextGoesThroughTheHtmlRendererInTheModelsColour) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = L"qrvl_grid_rich_host";
  RegisterClassExW(&wc);
  // The window is never shown; it is there to give the paint manager a handle to attach to.
  HWND host = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 300, 40, nullptr, nullptr, nullptr, nullptr);
  DuiLib::CPaintManagerUI pm;
  pm.Init(host);
  TableCell& cell = model_.At(0, 1);
  cell.text = L"up {b}5{/b}";
  cell.rich = true;
  cell.color = RGB(10, 20, 30);
  cell.background = RGB(57, 11, 8);  // a flash does not override a rich text's colour
  const DrawOps ops = Draw(0, 1, kCell, false, false, 0, &pm);
  // The renderer may emit one op for each run of text, so the pieces are joined before the markup
  // is looked for.
  std::wstring joined;
  const DrawOps texts = ops.Of("text");
  for (const auto& op : texts.ops()) {
    joined += op.text;
    EXPECT_EQ(op.text_color, RGB(10, 20, 30));
  }
  EXPECT_EQ(joined.find(L'{'), std::wstring::npos);  // markup was interpreted, not printed
  EXPECT_NE(joined.find(L'5'), std::wstring::npos);
  DestroyWindow(host);
}

}  // namespace
