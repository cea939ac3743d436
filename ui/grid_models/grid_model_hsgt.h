// The Stock Connect grids: GridModelHSGT lists the top traded stocks of the northbound
// channels, GridModelGGT those of the southbound channels. Every figure comes from the web
// records the page hands to SetData; the models subscribe to nothing and never change their
// data after SetData (the page builds a new model for each answer).
//
// GridModelHSGT keeps its own record list (row i is record i) and leaves the base's security
// rows empty, so a header sort finds nothing to reorder and the SetData order stays.
// GridModelGGT keeps the base's security rows and finds a row's record by the stock's name: of
// two stocks sharing a name, the first after SetData's sort is kept and both rows show it.
//
// Thread safety: UI thread only (SetData from the page's web-answer handlers, the rest from the
// grid).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ui/grid_models/grid_model_hq_base.h"
#include "webapi/web_records.h"

using HsgtTopStock = data_web_signal::TopStockItem;
using GgtTopStock = data_web_signal::SnFundSouthStockItem;

class GridModelHSGT : public GridModelHQBase {
 public:
  GridModelHSGT();
  ~GridModelHSGT() override;

  // Layout 0 (the two top-traded grids) or 1 (the compact list); any other layout leaves no
  // columns. A non-empty list is copied and ordered by dealAmt, largest first.
  void SetData(const std::vector<HsgtTopStock>& stocks, int layout);
  GridCellData CreateRecordCell(const HsgtTopStock& record, int column_id) const;

  int GetRowCount() override;
  int GetHeaderData(int column, std::wstring& text, COLORREF& text_color, COLORREF& background,
                    UINT& format) override;
  void BuildRowCache(int row) override;
  std::shared_ptr<void> GetRowUserData(int row) override;
  // Every record in display order, whatever count is asked.
  void GetRowCodes(std::vector<StockCodeItem>& out, int count) override;

 private:
  std::vector<HsgtTopStock> m_vecStocks;
};

class GridModelGGT : public GridModelHQBase {
 public:
  GridModelGGT();
  ~GridModelGGT() override;

  // A non-empty list is ordered by px_change_rate, largest first, and becomes the rows.
  void SetData(const std::vector<GgtTopStock>& stocks);
  GridCellData CreateRecordCell(const GgtTopStock& record, int column_id) const;

  void BuildRowCache(int row) override;
  GridSortKey GetSortValue(int row, int column_id) override;

 private:
  const GgtTopStock* RecordOf(int row) const;

  std::map<std::string, GgtTopStock> m_mapStocks;  // by stock name
};
