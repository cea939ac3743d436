// The star-chart stock model: the members of the chosen theme blocks with their quotes, the
// opening change, the daily-limit board label and every concept theme of the stock.
#pragma once

#include <vector>

#include "ui/grid_models/tool_pages/tool_model_common.h"

class GridModelThmr : public grid_models::TypesFedModel {
 public:
  GridModelThmr();

  // The rows as given, in their order and with their names.
  void SetData(const std::vector<HQGridRow>& rows);
  // A block-members answer the page hands on: logged, refreshes when it holds records.
  void RegType2Block2StockeHandleData(const data_center::structs::RegBlock2Stock_ans& ans,
                                      const data_center::structs::RegBlock2Stock_req& req,
                                      const data_center::structs::ResultMsg& result) override;
  GridCellData CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                               const CodeInfo& info, int column_id) override;
  GridSortKey GetSortValue(int row, int column_id) override;

  // The stock's concept themes joined by "|"; empty when it has none.
  static std::wstring ThemeText(int16_t market, const std::string& code);
};
