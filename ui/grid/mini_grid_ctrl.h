// MiniGridCtrl: the compact quote grid of the small floating window. It is GridCtrl with the
// compact switches on (see GridCtrl's protected constructor): it paints only the band of the
// floating window (y from 96 to 623 in host coordinates) with the header always at the band's
// top, rows of 35 px, its own colours, header lines only and no scroll bars; a new model drops
// the sort and selects nothing; F5, Ctrl+A and paging events are plain; columns stop at 500 px.
// Its wrapper is CMiniGridCtrlUI. UI thread only.
#pragma once

#include "ui/grid/grid_ctrl.h"

class MiniGridCtrl : public GridCtrl {
 public:
  MiniGridCtrl() : GridCtrl(true) {}

  // Takes ownership of `model` and deletes the previous one. With reset, the columns come from
  // the model, the first two are frozen and the sort order is forgotten. Nothing is selected.
  void setDataModel(GridListDataModel* model, bool reset);
  // Paints the band double-buffered into `dc` (the rectangle is not used beyond the band).
  void PaintTo(HDC dc, const RECT& rect);
};
