// The top-trader statistics grids: how often a seat (GridModelBranchSeat) or a stock
// (GridModelStockSeat) was listed over a period and how the listed stocks fared 1 to 20 days
// later.
//
// GridModelBranchSeat has two modes. Paged (the page passes the server's total): the grid shows
// the server's full row count, only loaded items have cells, the server sorts, and a header
// click only fires sortKeyEvent with the column's reply key (a const std::wstring* as the
// parameter) so that the page asks again. File (total 0 or less): the items are sorted here.
// GridModelStockSeat's rows are securities joined with the live quotes of the full-market feed
// while shown.
//
// Thread safety: UI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UIlib.h"
#include "ui/grid_models/grid_quote_feed.h"
#include "ui/grid_models/lhb_records.h"
#include "ui/grid_models/record_grid_model.h"

class GridModelBranchSeat : public RecordGridModel<HeroBranchStatItem> {
 public:
  GridModelBranchSeat();
  ~GridModelBranchSeat() override;

  // Columns rebuilt; a non-empty list replaces the items (an empty one keeps them). |period|:
  // 1 week, 2 month, 3 three months, 4 year. |total_count|: the server's rows, or -1 for a file.
  void SetData(const std::vector<HeroBranchStatItem>& items, int period, int total_count);
  // Appends a page and refreshes; 0 for an empty list, else the number of loaded items.
  int AppendData(const std::vector<HeroBranchStatItem>& items);
  // Removes every item and refreshes.
  void ClearData();

  int GetRowCount() override;
  int GetCellData(int row, int column, bool selected, std::wstring& text, COLORREF& text_color,
                  COLORREF& background, UINT& format, bool& rich) override;
  // A HuShenLHB::GridLHBBranchSeatRowIndex; empty outside the loaded items.
  std::shared_ptr<void> GetRowUserData(int row) override;
  // Paged: 0, nothing reordered. File: the list sort.
  int Sort(int column, bool ascending, int& current_row, std::vector<int>& multi_selection) override;
  // Fires sortKeyEvent with the reply key of the header; false for a header without one.
  bool OnSortChanged(int column) override;
  GridCellData CreateRecordCell(const HeroBranchStatItem& item, int column_id) override;
  GridSortKey GetSortValue(int row, int column_id) override;

  bool paged() const { return m_nTotalCount > 0; }

  DuiLib::CEventSource sortKeyEvent;

 private:
  int m_nTotalCount = 0;
  int m_nPeriod = 0;
};

class GridModelStockSeat : public GridModelHQBase {
 public:
  GridModelStockSeat();
  ~GridModelStockSeat() override;

  // Columns rebuilt, period kept; a non-empty list replaces the items and the rows.
  void SetData(const std::vector<HeroStockStatItem>& items, int period);

  void StartGetData() override;
  void StopGetData() override;
  GridCellData CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance, const CodeInfo& info,
                               int column_id) override;
  GridSortKey GetSortValue(int row, int column_id) override;

  const grid_models::FullMarketFeed& feed() const { return m_feed; }

 private:
  const HeroStockStatItem* ItemOf(const HQGridRow& row) const;

  std::vector<HeroStockStatItem> m_vecItems;
  int m_nPeriod = 0;
  grid_models::FullMarketFeed m_feed;
};
