#include "panels/stock/detail_host/constituent_model.h"

#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid_models/grid_model_hshq.h"

namespace {
// The code and name columns stay fixed when the grid scrolls sideways.
constexpr int kLastFrozenColumn = 1;
}  // namespace

void GiveConstituentModel(CGridCtrlUI* grid, int category, const std::string& key) {
  if (!grid) return;
  if (auto* model = dynamic_cast<GridModelHSHQ*>(grid->GetDataModel())) {
    model->SetParam(category, key);
    model->MarkReloadAndNotify();
    return;
  }
  auto* model = new GridModelHSHQ();
  model->SetParam(category, key);
  grid->SetDataModel(model, kLastFrozenColumn);  // the grid owns it from here
}
