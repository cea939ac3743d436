/*
 * Runs the grid's data model only while the page is shown. The flag shown_ outlives any one model,
 * so a model that Replace brings in while the page is hidden waits for the next Show.
 */
#include "panels/market/longhubang/shown_grid_model.h"

#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/grid_data_model.h"

namespace longhubang {

void ShownGridModel::Replace(GridListDataModel* model, int frozen_columns) {
  if (!grid_) {
    delete model;
    return;
  }
  grid_->SetDataModel(model, frozen_columns);
  if (shown_ && model) model->SetVisible(true);
  grid_->Invalidate();
}

void ShownGridModel::Show() {
  shown_ = true;
  if (GridListDataModel* model = grid_ ? grid_->GetDataModel() : nullptr) model->SetVisible(true);
}

void ShownGridModel::Hide() {
  // Hide without an earlier Show leaves the model untouched.
  if (GridListDataModel* model = shown_ && grid_ ? grid_->GetDataModel() : nullptr) model->SetVisible(false);
  shown_ = false;
}

void ShownGridModel::FocusCurrentRow() {
  if (!grid_ || !shown_) return;
  if (DuiLib::CPaintManagerUI* manager = grid_->GetManager()) manager->SetFocus(grid_);
  grid_->SeleteRowFocus(grid_->GetCurRow());
}

}  // namespace longhubang
