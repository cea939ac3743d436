// CTreeMapUI: a squarified tree map of TreeMapNode records. Every node gets an area
// proportional to |weight|; a node with children is a titled group filled by its children, a
// node without is a coloured tile with up to two lines of text. Reports the tile under the
// mouse ("selectchanged"), single clicks ("click", 150 ms after the release so that a double
// click can cancel it) and double clicks ("dbclick"). UI thread only.
#pragma once

#include <vector>

#include "UIlib.h"
#include "ui/controls/chart_records.h"

// What "selectchanged" reports: the tile's rectangle and its node's id (0: no tile).
struct TreeMapSelection {
  RECT rect{-1, -1, -1, -1};
  int id = 0;
};

namespace charts {

// One float rectangle of the layout: size first, then position.
struct TreeMapRect {
  float w = 0, h = 0, x = 0, y = 0;
};

// The squarified layout of |values| (all >= 0, summing to more than 0) in the rectangle
// (w, h) at (x, y): one rectangle per value, in value order.
std::vector<TreeMapRect> Squarify(const std::vector<float>& values, float w, float h, float x, float y);

class TilePainter;

}  // namespace charts

class CTreeMapUI : public DuiLib::CContainerUI {
 public:
  static constexpr UINT kClickTimer = 20001;

  ~CTreeMapUI() override;
  void DoEvent(DuiLib::TEventUI& event) override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;

  // Replaces the nodes with a copy of |nodes|, laid out in the order given.
  void SetNodes(const std::vector<charts::TreeMapNode>& nodes);
  void ResetHover();

  // The nodes with the rectangles of the last paint, and the tiles it drew (rectangle and id),
  // in drawing order.
  const std::vector<charts::TreeMapNode>& nodes() const { return roots_; }
  const std::vector<TreeMapSelection>& drawnLeaves() const { return drawnLeaves_; }

 private:
  void DrawNodes(HDC hDC, charts::TilePainter& painter, std::vector<charts::TreeMapNode>& nodes, const RECT& rc);
  void UpdateHover();
  void Report();

  int titleFont_ = 1;
  int contentFont_ = 1;
  POINT mouse_{};
  std::vector<charts::TreeMapNode> roots_;
  const charts::TreeMapNode* hovered_ = nullptr;
  int clickedId_ = 0;  // the tile released on, until the click timer reports it
  TreeMapSelection hover_;
  TreeMapSelection lastReported_;
  std::vector<TreeMapSelection> drawnLeaves_;
  bool hoverFound_ = false;
};
