// A grid of 10,20 600 x 400 in a headless host, over a table model of `rows` rows and five
// 80 px columns: "code" (text), "price", "change", "volume", "amount". Geometry with the
// defaults: header 28, rows 28, row-number column 55, so 13 rows a page; row k of the first
// page spans y = 48 + 28k .. 76 + 28k and column c x = 65 + 80c .. 145 + 80c.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/grid/grid_ctrl.h"
#include "ui/grid/testing/table_model.h"
#include "ui/grid/tests/grid_test_host.h"
#include "win32/format.h"

namespace grid_test {

struct EventLog {
  std::vector<std::pair<INT_PTR, INT_PTR>> seen;
  void On(INT_PTR a, INT_PTR b) { seen.emplace_back(a, b); }
};

template <typename Model = grid_testing::TableModel>
Model* MakeTable(int rows, bool multi = false) {
  auto* m = new Model(std::vector<grid_testing::TableColumn>{
      {L"code", 80, 0x24}, {L"price", 80}, {L"change", 80}, {L"volume", 80}, {L"amount", 80}});
  for (int r = 0; r < rows; ++r) {
    using grid_testing::TableCell;
    // Prices fall with the row so that an ascending sort reverses the rows.
    m->AddRow({TableCell::Text(platform::FormatW(L"%06d", 600000 + r)), TableCell::Number(1000.0 - r),
               TableCell::Number((r * 37 % 21) - 10.0), TableCell::Int((r * 7919) % 1000),
               r % 10 == 9 ? TableCell::Missing() : TableCell::Int(r * 100)});
  }
  m->SetMultiSelect(multi);
  return m;
}

class GridTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    Make(false);
  }
  void Make(bool horizontal_bar) {
    Target() = nullptr;
    grid_ = std::make_unique<GridCtrl>();
    grid_->Create(10, 20, 600, 400, host_, horizontal_bar);
    grid_->LoadSortArrows(L"" QRVL_SOURCE_DIR "/res/skin/common/grid_arrow.png");
    Target() = grid_.get();
  }
  void TearDown() override {
    Target() = nullptr;
    grid_.reset();
    HostTest::TearDown();
  }
  template <typename Model = grid_testing::TableModel>
  Model* Bind(int rows, bool multi = false, int frozen = -1) {
    Model* m = MakeTable<Model>(rows, multi);
    grid_->setDataModel(m, true, frozen);
    return m;
  }
  // Middle of a body cell of the first page, in host-client coordinates.
  static POINT CellPoint(int visible_row, int column) { return POINT{105 + 80 * column, 62 + 28 * visible_row}; }
  static POINT HeaderPoint(int column) { return POINT{105 + 80 * column, 34}; }
  void Press(POINT p, UINT keys = 0) { grid_->ProcessMsg(WM_LBUTTONDOWN, MK_LBUTTON | keys, At(p.x, p.y)); }
  void Release(POINT p, UINT keys = 0) { grid_->ProcessMsg(WM_LBUTTONUP, keys, At(p.x, p.y)); }
  void Click(POINT p, UINT keys = 0) {
    Press(p, keys);
    Release(p, keys);
  }
  void MoveTo(POINT p, UINT keys = 0) { grid_->ProcessMsg(WM_MOUSEMOVE, keys, At(p.x, p.y)); }
  void KeyDown(UINT vk) { grid_->ProcessMsg(WM_KEYDOWN, vk, 0); }
  void KeyUp(UINT vk) { grid_->ProcessMsg(WM_KEYUP, vk, 0); }
  void Wheel(int delta) {
    POINT screen{200, 200};
    ClientToScreen(host_, &screen);
    grid_->ProcessMsg(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))),
                      MAKELPARAM(screen.x, screen.y));
  }

  std::unique_ptr<GridCtrl> grid_;
};

}  // namespace grid_test
