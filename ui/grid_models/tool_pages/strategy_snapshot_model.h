// The strategy-stock model: the stocks a strategy article tagged, held or called out, with the
// floating result of a held stock against its pick price. The quotes are a snapshot: the model
// subscribes to its stocks' quotes and ends the subscription with the first answer after it
// could show a price.
//
// Thread safety: UI thread only, as the base.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/duilib/ui_defines.h"
#include "ui/grid_models/tool_pages/tool_model_common.h"
#include "webapi/web_records.h"

class GridModelGsStrategy : public GridModelHQBase {
 public:
  using TagStock = data_web_signal::GsclTagStock;

  GridModelGsStrategy();
  // Releases whatever is still registered: a model dropped before it showed a price must not
  // leave the server pushing quotes nobody shows.
  ~GridModelGsStrategy() override;

  // All tags of the article at once: registers their stocks, or, when no tag has any, tells
  // the data-ready listeners at once.
  void SetData(const std::map<int32_t, std::wstring>& tags, const std::map<int32_t, std::vector<TagStock>>& stocks,
               const std::string& select_text);
  // The rows of one tag; notifies the grid.
  void SetCodes(const std::vector<TagStock>& items);

  void StartGetData() override;
  // Ends the subscription only once a price was shown (until then hiding keeps it).
  void StopGetData() override;
  // A quote answer refreshes, tells the data-ready listeners and stops the feed when a price
  // was shown; a failed or empty answer only logs.
  void RegStockHqHandleData(const data_center::structs::RegStockHq_ans& ans,
                            const data_center::structs::RegStockHq_req& req,
                            const data_center::structs::ResultMsg& result) override;
  GridCellData CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                               const CodeInfo& info, int column_id) override;
  GridSortKey GetSortValue(int row, int column_id) override;

  // Offered the model itself when its data is ready (an answer arrived, or nothing to ask for).
  DuiLib::CEventSource m_evtDataReady;

  bool price_shown() const { return m_bPriceShown; }
  const grid_models::StockHqFeed& feed() const { return feed_; }

 private:
  // The item of a row (by the id in its flag); a default item when there is none.
  TagStock ItemOf(const HQGridRow& row) const;

  bool m_bPriceShown = false;
  std::string m_strSelectText;
  std::vector<data_center::structs::StkInfo> m_vecStocks;
  std::map<int32_t, TagStock> m_mapTagItems;
  grid_models::StockHqFeed feed_;
};
