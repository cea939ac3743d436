/*
 * Checks what a Recorder captures from drawing calls: a painted scene is compared as text with a
 * golden file, then queried by control and by kind, and a last test covers nesting, threads and
 * lifetime. The shared scene painter has to run while a Recorder is alive, since earlier ops are
 * not kept. Both scene tests turn box fonts on first, because label text is cut by its measured
 * width.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/gdi_recorder.h"
#include "platform/win32/gdi/tests/gdi_test_util.h"

namespace {

using platform::gdi::Recorder;

// A small scene: a panel with a filled background, a label, a separator line and an icon.
void PaintScene(gdi_test::Canvas& canvas, gdi_test::Canvas& icon) {
  HDC dc = canvas.dc();
  HFONT font = CreateFontW(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, L"宋体");
  HBRUSH bg = CreateSolidBrush(RGB(0x20, 0x30, 0x40));
  HPEN pen = CreatePen(PS_DOT, 1, RGB(0x80, 0x80, 0x80));
  RECT panel{0, 0, 120, 40};
  platform::gdi::begin_control("panel", "Container", panel);
  FillRect(dc, &panel, bg);
  platform::gdi::begin_control("title", "Label", RECT{4, 4, 100, 20});
  HGDIOBJ old_font = SelectObject(dc, font);
  SetTextColor(dc, RGB(0xff, 0xcc, 0x00));
  SetBkMode(dc, TRANSPARENT);
  RECT text{4, 4, 100, 20};
  DrawTextW(dc, L"浦发银行 \"600000\"", -1, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  SelectObject(dc, old_font);
  // Closes the label while the panel stays open, so the separator line and the icon drawn next
  // belong to the panel.
  platform::gdi::end_control();
  HGDIOBJ old_pen = SelectObject(dc, pen);
  MoveToEx(dc, 0, 30, nullptr);
  LineTo(dc, 120, 30);
  SelectObject(dc, old_pen);
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 200, AC_SRC_ALPHA};
  AlphaBlend(dc, 100, 4, 16, 16, icon.dc(), 0, 0, 8, 8, bf);
  platform::gdi::end_control();
  DeleteObject(font);
  DeleteObject(bg);
  DeleteObject(pen);
}

// Binary mode keeps line endings as stored. A file that cannot be opened yields an empty string,
// which shows up as a mismatch with the dump.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(Recorder, SceneDumpMatchesGolden) {
  platform::gdi::SetBoxFontMode(true);
  gdi_test::Canvas canvas(120, 40, "scene");
  gdi_test::Canvas icon(8, 8, "common/grid_arrow.png");
  Recorder rec;
  PaintScene(canvas, icon);
  std::string dump = rec.ops().Dump();
  const std::string golden =
      std::string(QRVL_SOURCE_DIR) + "/platform/win32/gdi/tests/golden/recorder_scene.txt";
  // When the variable is set, the golden is rewritten first. The temporary stream closes at the
  // end of the statement, so the comparison below reads the new content.
  if (getenv("QRVL_UPDATE_GOLDEN")) {
    std::ofstream(golden, std::ios::binary) << dump;
  }
  EXPECT_EQ(dump, ReadFile(golden));
}

TEST(Recorder, QueriesByControlAndKind) {
  platform::gdi::SetBoxFontMode(true);
  gdi_test::Canvas canvas(120, 40, "scene");
  gdi_test::Canvas icon(8, 8, "icon");
  Recorder rec;
  PaintScene(canvas, icon);
  auto ops = rec.ops();
  ASSERT_EQ(ops.In("title").size(), 1u);
  EXPECT_EQ(ops.In("title")[0].kind, "text");
  EXPECT_EQ(ops.In("title")[0].font, "Noto Serif CJK SC 12px bold");
  // The label's text is cut to its rect with an ellipsis.
  EXPECT_EQ(ops.In("title").Texts(), std::vector<std::wstring>{L"浦发银行 \"600..."});
  EXPECT_EQ(ops.In("panel").Of("line").size(), 1u);
  EXPECT_EQ(ops.Of("alpha_blend")[0].image, "icon");
  EXPECT_EQ(ops.Of("alpha_blend")[0].alpha, 200);
  EXPECT_TRUE(ops.In("missing").empty());
}

TEST(Recorder, RecordsOnlyItsOwnThreadAndLifetime) {
  gdi_test::Canvas canvas(10, 10);
  RECT r{0, 0, 5, 5};
  FillRect(canvas.dc(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));  // before: not kept
  Recorder outer;
  {
    Recorder inner;  // nested: the innermost receives the ops
    FillRect(canvas.dc(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Joined while inner is alive, so the count of one shows that this fill was left out because
    // of its thread, not its timing.
    std::thread([&] {
      gdi_test::Canvas other(4, 4);
      FillRect(other.dc(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }).join();
    EXPECT_EQ(inner.ops().Of("fill_rect").size(), 1u);
  }
  EXPECT_TRUE(outer.ops().empty());
  MoveToEx(canvas.dc(), 0, 0, nullptr);
  LineTo(canvas.dc(), 3, 0);
  ASSERT_EQ(outer.ops().size(), 1u);
  // The recorded rect holds the line's end points, hence zero height; it is not a box of covered
  // pixels.
  EXPECT_EQ(gdi_test::Str(outer.ops()[0].rect), "(0,0,3,0)");
}

}  // namespace
