// GridModelZhishu: the index list of the global index page: 22 Shanghai and Shenzhen indexes
// (fixed rows with their own names) with live quotes through the kit's per-security feed. It
// masks what an index does not have yet: before the open (market status 2) a Shenzhen index's
// 涨幅 and 涨跌 (上证指数 keeps them), before the open and in the call auction (status 3) 振幅,
// 今开, 最高 and 最低.
//
// Thread safety: UI thread only, like the base.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ui/grid_models/grid_model_hq_base.h"
#include "ui/grid_models/grid_quote_feed.h"

class GridModelZhishu : public GridModelHQBase {
 public:
  GridModelZhishu();
  ~GridModelZhishu() override;

  // Builds the columns and the 22 rows; the category is 0 whatever |category| says.
  void SetType(int category);
  void StartGetData() override;
  void StopGetData() override;
  // Refreshes only for an answer that names one of the rows.
  void RegStockHqHandleData(const data_center::structs::RegStockHq_ans& ans,
                            const data_center::structs::RegStockHq_req& req,
                            const data_center::structs::ResultMsg& result) override;
  GridCellData CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                               const CodeInfo& info, int column_id) override;

  const std::vector<GridColumnDef>& columns() const { return m_vecColumns; }
  const grid_models::StockHqFeed& feed() const { return feed_; }
  // How often an answer refreshed the model.
  int refreshes() const { return refreshes_; }
  // The market status logged last by any index model (one value for the process).
  static int32_t LastLoggedStatus();
  static void ResetLastLoggedStatusForTesting();

 private:
  std::set<std::pair<int16_t, std::string>> keys_;  // the rows' securities
  int refreshes_ = 0;
  // Last: it stops handing answers on before the rest goes.
  grid_models::StockHqFeed feed_;
};
