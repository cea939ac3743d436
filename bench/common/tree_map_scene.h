// The tree-map scene of the benchmarks: a tree map attached to a headless window's paint
// manager, painted into a memory bitmap with real fonts. RandomTreeMapNodes gives the control's
// own case (5,000 leaves in 50 groups); a page's benchmark sets the nodes it builds.
#pragma once

#include <random>
#include <utility>
#include <vector>

#include <windows.h>

#include "UIlib.h"
#include "bench/common/host_window.h"
#include "platform/gdi.h"
#include "ui/controls/tree_map_ui.h"

namespace qrvl_bench {

// 50 groups of 100 leaves, weights between -10 and 10, from a fixed seed.
inline std::vector<charts::TreeMapNode> RandomTreeMapNodes() {
  std::mt19937 rng(5000);
  std::vector<charts::TreeMapNode> roots;
  const wchar_t* names[] = {L"浦发银行", L"平安银行", L"贵州茅台", L"宁德时代", L"比亚迪", L"东方财富"};
  int id = 1;
  for (int g = 0; g < 50; ++g) {
    charts::TreeMapNode group;
    group.name = L"板块";
    for (int i = 0; i < 100; ++i) {
      charts::TreeMapNode leaf;
      leaf.id = id++;
      leaf.weight = static_cast<double>(rng() % 2000) / 100.0 - 10.0;
      leaf.name = names[rng() % 6];
      leaf.valueText = L"+1.23%";
      leaf.color = leaf.weight >= 0 ? 0xFFB23036 : 0xFF2E8B4A;
      group.weight += leaf.weight >= 0 ? leaf.weight : -leaf.weight;
      group.children.push_back(leaf);
    }
    roots.push_back(std::move(group));
  }
  return roots;
}

class TreeMapScene {
 public:
  TreeMapScene(int width, int height, const std::vector<charts::TreeMapNode>& nodes) : width_(width), height_(height) {
    platform::gdi::SetBoxFontMode(false);
    host_ = CreateHostWindow(L"qrvl_tree_map_bench_host", width, height, WS_POPUP);
    pm_.Init(host_);
    map_ = new CTreeMapUI();
    pm_.AttachDialog(map_);
    map_->SetPos(RECT{0, 0, width, height}, false);
    map_->SetNodes(nodes);
    dc_ = CreateCompatibleDC(nullptr);
    bmp_ = CreateCompatibleBitmap(dc_, width, height);
    old_ = SelectObject(dc_, bmp_);
  }
  ~TreeMapScene() {
    SelectObject(dc_, old_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
    DestroyWindow(host_);
  }
  TreeMapScene(const TreeMapScene&) = delete;
  TreeMapScene& operator=(const TreeMapScene&) = delete;

  void SetNodes(const std::vector<charts::TreeMapNode>& nodes) { map_->SetNodes(nodes); }
  // Lays the nodes out and paints them.
  void Paint() { map_->DoPaint(dc_, RECT{0, 0, width_, height_}); }
  size_t Leaves() const { return map_->drawnLeaves().size(); }

 private:
  int width_;
  int height_;
  HWND host_ = nullptr;
  DuiLib::CPaintManagerUI pm_;
  CTreeMapUI* map_ = nullptr;  // owned by the paint manager's root
  HDC dc_ = nullptr;
  HBITMAP bmp_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

}  // namespace qrvl_bench
