// Helpers the drawing classes share for turning anchors into pixels and for drawing outlines
// with a pen made for the call.
#pragma once

#include <cstdio>
#include <string>

#include "charts/drawing/draw_base.h"
#include "charts/drawing/draw_obj_mgr.h"

namespace drawing {

// Pixel of anchor i through the store's owner; (-1, -1) without an owner.
inline POINT AnchorPixel(const CDrawBase& object, int i, CDrawObjMgr& store) {
  IRectMapData* owner = store.owner();
  if (owner == nullptr || i < 0 || i >= CDrawBase::kMaxPoints) return POINT{-1, -1};
  return POINT{owner->TimeToX(object.Anchor(i).time), owner->PriceToY(object.Anchor(i).price)};
}

// "%.2f  %.1f%%": a level's price and its ratio in percent.
inline std::wstring LevelLabel(double price, double ratio) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.2f  %.1f%%", price, ratio * 100);
  return std::wstring(buf, buf + std::char_traits<char>::length(buf));
}

// Draws a closed outline (polygon) or an ellipse / rectangle with a solid pen of the object's
// colour and width and a hollow brush; the pen is made and deleted within the call.
void DrawOutline(HDC hdc, const CDrawBase& object, const POINT* points, int count);
void DrawEllipseOutline(HDC hdc, const CDrawBase& object, const RECT& box);
void DrawRectOutline(HDC hdc, const CDrawBase& object, const RECT& box);

}  // namespace drawing
