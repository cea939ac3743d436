// The stock-radar model: one page of stocks with their risk items, joined with the live quotes
// of the A-share boards.
#pragma once

#include <string>
#include <vector>

#include "ui/grid_models/tool_pages/tool_model_common.h"
#include "webapi/web_records.h"

class GridModelStockRadar : public grid_models::AShareFedModel {
 public:
  GridModelStockRadar();

  virtual void SetData(const std::vector<data_web_signal::StockRadarItem>& items);

  GridCellData CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                               const CodeInfo& info, int column_id) override;
  GridSortKey GetSortValue(int row, int column_id) override;

  // The image markup of a risk-item list: one image per key, in order. A key that is not a
  // plain name ([A-Za-z0-9_-], not empty) would name a file outside the radar images or break
  // the markup, so it draws nothing.
  static std::wstring RiskImagesText(const std::string& risk_list);

 private:
  // The first item of the security; an empty item (no risks) when there is none.
  data_web_signal::StockRadarItem FindItem(const HQGridRow& row) const;

  std::vector<data_web_signal::StockRadarItem> m_vecItems;
};
