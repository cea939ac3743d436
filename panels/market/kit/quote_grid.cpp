#include "panels/market/kit/quote_grid.h"

#include "panels/market/kit/kit_page.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid_models/grid_model_hshq.h"

namespace page_kit {

GridModelHSHQ* ShowQuoteGrid(KitPage& page, CGridCtrlUI* grid, int category, const std::string& key) {
  auto* model = new GridModelHSHQ;
  model->SetParam(category, key);
  grid->SetDataModel(model, -1);
  // The grid deletes its model with itself, after the page's feeds have stopped.
  page.Follow([model] { model->SetVisible(true); }, [model] { model->SetVisible(false); });
  return model;
}

}  // namespace page_kit
