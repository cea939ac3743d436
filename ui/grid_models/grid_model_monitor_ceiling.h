// GridModelMonitorCeiling: the price-limit monitor's lists of a trading day, read by the page
// from the day's file: list type 0 the stocks at the upper limit, 1 those at the limit several
// days in a row, 2 those whose limit seal opened. A live list (the latest day) shows the store's
// live quote in the price columns; a past day's list shows the file's figures there. The sort
// always keys on the file's figures. UpdateData merges a reloaded list keeping the screen order
// and applies the remembered sort again.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/grid_models/ceiling_stock_item.h"
#include "ui/grid_models/grid_quote_feed.h"
#include "ui/grid_models/record_grid_model.h"

class GridModelMonitorCeiling : public RecordGridModel<CeilingStockItem> {
 public:
  GridModelMonitorCeiling();
  ~GridModelMonitorCeiling() override;

  // Columns for the list type, items replaced, rows rebuilt (once, on a new model).
  virtual void SetData(int list_type, bool live, const std::vector<CeilingStockItem>& items);
  // A reloaded list: stocks still present keep their place, new ones come last, the remembered
  // sort is applied again. The columns stay.
  virtual void UpdateData(int list_type, bool live, const std::vector<CeilingStockItem>& items);
  // The first item of that code and market; the last row when there is none (-1 when empty).
  int FindRow(const std::string& code, short market) const;

  std::shared_ptr<void> GetRowUserData(int row) override;
  void StartGetData() override;
  void StopGetData() override;
  int Sort(int column, bool ascending, int& current_row, std::vector<int>& multi_selection) override;
  void BuildRowCache(int row) override;
  GridCellData CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance, const CodeInfo& info,
                               int column_id) override;
  GridCellData CreateRecordCell(const CeilingStockItem& item, int column_id) override;
  GridSortKey GetSortValue(int row, int column_id) override;

  const grid_models::FullMarketFeed& feed() const { return m_feed; }

 private:
  void RebuildRows();
  const CeilingStockItem* Find(short market, const std::string& code) const;

  int m_nListType = 0;
  bool m_bLive = false;
  bool m_bSorted = false;
  int m_nSortColumn = -1;
  bool m_bSortAscending = false;
  int m_nSortCurrentRow = -1;
  std::vector<int> m_vecSortSelection;
  grid_models::FullMarketFeed m_feed;
};
