// The three-star stock model: the day's picked stocks with their quotes, the main force's net
// buy over one, three and five days against the turnover of the period, and the industry. The
// page filters its list by those live figures, so the model tells it of every full-market
// answer (OnQuoteData, before the redraw) and takes the new list through UpdateRows, which
// keeps the rows that stay and their cached cells.
#pragma once

#include <vector>

#include "platform/duilib/ui_defines.h"
#include "ui/grid_models/tool_pages/tool_model_common.h"

class GridModelStockThreeStart : public grid_models::TypesFedModel {
 public:
  GridModelStockThreeStart();

  void SetData(const std::vector<data_center::structs::StkInfo>& items);
  // Removes the rows of securities not in |items| and appends rows for the new ones in
  // ascending security id; rows that stay keep their order and, above the first removed row,
  // their cached cells. The caller tells the grid.
  void UpdateRows(const std::vector<data_center::structs::StkInfo>& items);

  // Fires OnQuoteData with the model, whatever the result, then refreshes as the base.
  void RegType2StockSimpleHandleData(const data_center::structs::RegType2StockSimple_ans& ans,
                                     const data_center::structs::RegType2StockSimple_req& req,
                                     const data_center::structs::ResultMsg& result) override;
  GridCellData CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                               const CodeInfo& info, int column_id) override;
  GridSortKey GetSortValue(int row, int column_id) override;

  // Called with the model (a GridModelStockThreeStart*) on every full-market answer.
  DuiLib::CEventSource OnQuoteData;
};
