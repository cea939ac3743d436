// The gene-match model (the matches of a pattern search, static) and the position-attribute
// model (stocks ticked by position attributes, live over the A-share boards).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/grid_models/grid_model_hq_base.h"
#include "ui/grid_models/tool_pages/tool_model_common.h"
#include "ui/grid_models/tool_pages/tool_page_records.h"
#include "webapi/web_records.h"

// The row user data of the gene grids: the match a selected row shows in its chart.
struct HQGeneStockRowIndex {
  short market = 0;
  std::wstring code;
  std::wstring name;
  int startDate = 0;
  int endDate = 0;
  double similarity = 0;
};

// The matches of one gene reply. Registers no quotes: the cells change only on a sort.
class GridModelGeneStock : public GridModelHQBase {
 public:
  GridModelGeneStock() = default;

  std::shared_ptr<void> GetRowUserData(int row) override;
  GridCellData CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                               const CodeInfo& info, int column_id) override;
  GridSortKey GetSortValue(int row, int column_id) override;

  // Five columns with |without_returns|, eleven without it; one row per item (a security
  // matched twice keeps both rows, both showing the later match).
  void SetData(const std::vector<data_web_signal::GeneExtractItem>& items, bool without_returns);
  // A default item when the security has no match.
  data_web_signal::GeneExtractItem FindGeneItem(int16_t market, const std::string& code) const;

 private:
  grid_models::SecurityItems<data_web_signal::GeneExtractItem> m_mapGeneItems;
};

// The ticked stocks with their quote columns and their attribute labels.
class GridModelKaWeiStock : public grid_models::AShareFedModel {
 public:
  GridModelKaWeiStock();

  GridCellData CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                               const CodeInfo& info, int column_id) override;
  GridSortKey GetSortValue(int row, int column_id) override;

  // Replaces columns, rows and items; the feed stays as it is.
  void SetData(const std::vector<KaWeiStockItem>& items);
  KaWeiStockItem FindKaWeiItem(int16_t market, const std::string& code) const;

 private:
  grid_models::SecurityItems<KaWeiStockItem> m_mapKaWeiItems;
};
