// GridModelBlockTrade: the rows of the single-stock panel's block-trade tab, one block trade of
// the stock per row, in the order of the reply: date, price, volume in hands, amount, premium,
// buyer and seller. Subscribes to nothing.
//
// Thread safety: UI thread only.
#pragma once

#include <vector>

#include "ui/grid_models/record_grid_model.h"
#include "webapi/web_records.h"

class GridModelBlockTrade : public RecordGridModel<data_web_signal::BlockTradeItem> {
 public:
  explicit GridModelBlockTrade(std::vector<data_web_signal::BlockTradeItem> items);

  GridCellData CreateRecordCell(const data_web_signal::BlockTradeItem& item, int column_id) override;
  GridSortKey GetSortValue(int row, int column_id) override;
};
