// GridModelYZTP: the hot-money groups (游资) with the time their data was last updated; a
// followed group shows in cyan. The page fills it with the capital list reply and narrows it by
// its search text through ReplaceItems. Two columns of its own; subscribes to nothing.
//
// Thread safety: UI thread only.
#pragma once

#include <memory>
#include <vector>

#include "ui/grid_models/record_grid_model.h"
#include "webapi/web_records.h"

class GridModelYZTP : public RecordGridModel<data_web_signal::Cap> {
 public:
  GridModelYZTP();
  ~GridModelYZTP() override;

  // Columns rebuilt; an empty list returns 0 and keeps the items, otherwise non-zero.
  int SetData(const std::vector<data_web_signal::Cap>& items);
  // The items become a copy of |items| (which may be empty); the page then invalidates the grid.
  void ReplaceItems(const std::vector<data_web_signal::Cap>& items);

  GridCellData CreateRecordCell(const data_web_signal::Cap& item, int column_id) override;
  GridSortKey GetSortValue(int row, int column_id) override;
  // A shared copy of the row's Cap; empty outside the list.
  std::shared_ptr<void> GetRowUserData(int row) override;
};
