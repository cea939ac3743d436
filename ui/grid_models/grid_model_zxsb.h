// GridModelZxsb: the stocks of the latest top-trader list of a day, with the listing reason,
// the live change and price, the listed seats' share of the turnover, icons of the buying and
// selling seat types, the turnover, the buy and sell amounts and the industry. The page builds
// a new model for every list it shows; while shown, the model takes the full-market simple
// quotes of the Shanghai and Shenzhen A shares so that change and price stay live.
//
// Row i is item i; the base's security rows stay empty (no row codes).
//
// Thread safety: UI thread only (the feed's answers arrive on the UI thread).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/grid_models/grid_quote_feed.h"
#include "ui/grid_models/lhb_records.h"
#include "ui/grid_models/record_grid_model.h"

class GridModelZxsb : public RecordGridModel<OnListStockItem> {
 public:
  GridModelZxsb();
  ~GridModelZxsb() override;

  // Columns rebuilt; an empty list returns 0 and keeps the items, otherwise non-zero.
  int SetData(const std::vector<OnListStockItem>& items);

  void StartGetData() override;
  void StopGetData() override;
  // A HuShenLHB::GridLHBStockRowIndex of the item; empty outside the list.
  std::shared_ptr<void> GetRowUserData(int row) override;
  // Reads the item's live quote, finance and code-table records before building its cells.
  void BuildRowCache(int row) override;
  GridSortKey GetSortValue(int row, int column_id) override;

  // The cell of an item joined with its live records.
  GridCellData CreateRowCell(const OnListStockItem& item, const Quote& quote, const Finance& finance,
                             const CodeInfo& info, int column_id);
  // The cell without live records (as for a stock the store does not know).
  GridCellData CreateRecordCell(const OnListStockItem& item, int column_id) override;
  // The weight of a list of seat types: 6 for the leading seat down to 1 for an ordinary one,
  // 0 for a type not known.
  int SeatTypeScore(const std::vector<std::string>& seat_types) const;
  // The markup of one seat-type icon per entry, built from numbers only: a reply's text never
  // reaches the markup.
  std::wstring SeatIconMarkup(const std::vector<std::string>& seat_types) const;

  const grid_models::FullMarketFeed& feed() const { return m_feed; }

 private:
  std::map<std::string, int> m_mapSeatTypeRank;
  std::map<std::string, int> m_mapSeatTypeIcon;
  grid_models::FullMarketFeed m_feed;
};
