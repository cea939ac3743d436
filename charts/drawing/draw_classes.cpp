/*
 * Pairs each drawing class with the tool ids it serves and passes the pairs to the store's creator
 * table, one id at a time. The table holds plain function pointers made from one template, so
 * registering builds no object.
 */
#include "charts/drawing/draw_classes.h"

#include <memory>

#include "charts/drawing/draw_levels.h"
#include "charts/drawing/draw_lines.h"
#include "charts/drawing/draw_shapes.h"
#include "charts/drawing/draw_studies.h"
#include "charts/drawing/draw_text_image.h"
#include "charts/drawing/draw_tools.h"

namespace {

template <typename T>
std::unique_ptr<CDrawBase> MakeDrawObject() {
  // The creator is not told which id was asked for, so a class serving several tools learns its
  // own only from SetType.
  return std::make_unique<T>();
}

struct ClassTools {
  DrawObjectCreator creator;
  // Six ids and the closing 0 fit; the CDrawPolygonal row is full, so a seventh id needs a larger
  // array and loop bound.
  int ids[7];  // ended by 0
};

const ClassTools kClassTools[] = {
    {&MakeDrawObject<CDrawHVLine>, {1, 10, 0}},
    {&MakeDrawObject<CDrawLine>, {20, 21, 22, 57, 58, 0}},
    {&MakeDrawObject<CDrawRect>, {41, 44, 45, 0}},
    {&MakeDrawObject<CDrawPolygonal>, {35, 36, 37, 38, 39, 59, 0}},
    {&MakeDrawObject<CDrawTriangle>, {42, 43, 0}},
    {&MakeDrawObject<CDrawParallel>, {23, 24, 0}},
    {&MakeDrawObject<CDrawRuler>, {9, 19, 0}},
    {&MakeDrawObject<CDrawText>, {54, 0}},
    {&MakeDrawObject<CDrawImage>, {55, 56, 0}},
    {&MakeDrawObject<CDrawGoldenRatio>, {2, 5, 0}},
    {&MakeDrawObject<CDrawGoldenRatioEx>, {3, 0}},
    {&MakeDrawObject<CDrawForecast>, {4, 0}},
    {&MakeDrawObject<CDrawScale>, {6, 0}},
    {&MakeDrawObject<CDrawGrid>, {8, 26, 0}},
    {&MakeDrawObject<CDrawCycle>, {11, 15, 0}},
    {&MakeDrawObject<CDrawGoldenTime>, {13, 14, 0}},
    {&MakeDrawObject<CDrawGannLine>, {32, 33, 34, 0}},
};

}  // namespace

void RegisterDrawObjectClasses() {
  for (const ClassTools& c : kClassTools) {
    for (int i = 0; i < 7 && c.ids[i] != 0; ++i) SetDrawObjectCreator(c.ids[i], c.creator);
  }
}
