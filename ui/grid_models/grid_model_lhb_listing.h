// The top-trader listing grids: GridModelBranchSeatStock lists the listings of one seat (the
// stocks it traded when listed), GridModelStockSeatStock those of one stock (without code and
// name columns, the page names the stock). One page of the web reply each; the page builds a
// new model per reply, and the models subscribe to nothing.
//
// Thread safety: UI thread only.
#pragma once

#include <memory>
#include <vector>

#include "ui/grid_models/lhb_records.h"
#include "ui/grid_models/record_grid_model.h"

// The cells and keys both listing models share.
class GridModelSeatStockBase : public RecordGridModel<SeatStockListingItem> {
 public:
  GridCellData CreateRecordCell(const SeatStockListingItem& item, int column_id) override;
  GridSortKey GetSortValue(int row, int column_id) override;

 protected:
  void BuildColumns(bool with_security);
  bool m_bWithSecurity = true;
};

class GridModelBranchSeatStock : public GridModelSeatStockBase {
 public:
  GridModelBranchSeatStock();
  ~GridModelBranchSeatStock() override;
  // Columns rebuilt; an empty list returns 0 and keeps the items; otherwise the items are
  // replaced, the security rows rebuilt in reply order and the item count returned.
  int SetData(const std::vector<SeatStockListingItem>& items);
  // A HuShenLHB::GridLHBStockRowIndex of the item; empty outside the list.
  std::shared_ptr<void> GetRowUserData(int row) override;
};

class GridModelStockSeatStock : public GridModelSeatStockBase {
 public:
  GridModelStockSeatStock();
  ~GridModelStockSeatStock() override;
  // Columns rebuilt; an empty list returns 0 and keeps the items, otherwise non-zero.
  int SetData(const std::vector<SeatStockListingItem>& items);
};
