/*
 * Replaces the compact grid's data model within a single paint batch and subscribes the grid to
 * the new model's changes.
 */
#include "ui/grid/mini_grid_ctrl.h"

void MiniGridCtrl::setDataModel(GridListDataModel* model, bool reset) {
  PaintBatch batch(this);
  if (model_) {
    // Runs before the delete, while the old model can still be reached through model_.
    ResetState();
    delete model_;
    model_ = nullptr;
  }
  model_ = model;
  if (reset && model_) {
    RebuildColumns();
    const int n = model_->GetColumnCount();
    if (n >= 2) last_frozen_column_ = 1;
    if (n >= 3) first_scrolled_column_ = 2;
    model_->AddDataChangedHandler(new MemHandler<GridCtrl>(this, &GridCtrl::OnModelDataChanged));
    model_->AddRowsChangedHandler(new MemHandler<GridCtrl>(this, &GridCtrl::OnModelRowsChanged));
    model_->SetVisible(visible_);
  }
  Invalidate();
}

void MiniGridCtrl::PaintTo(HDC dc, const RECT& /*rect*/) { PaintBand(dc); }
