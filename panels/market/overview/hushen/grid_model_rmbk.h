// GridModelRMBK: the sector list of the hot-sector page. One row per sector (market 8) of one
// sector kind, in the order the block files give them, with the sector's index quote and its
// counts of rising, falling and unchanged members. While shown it holds the whole-market sector
// quotes (type 30) through a FullMarketFeed, so a stop releases only what it registered. A
// reload of the block files rebuilds the rows. A sector that has not traded yet shows "---" in
// its change, speed, volume and amount figures instead of zeros that read as a flat day.
//
// Sector kinds: 0 all (industry, concept, region, style, in that order), 1 industry, 2 concept,
// 3 region, 4 style, 6 the sectors whose codes SetParam names; any other kind lists nothing.
//
// Thread safety: UI thread only (the hub's answers arrive on the UI thread).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/ui_data/store_notices.h"
#include "platform/threading/thread_checker.h"
#include "ui/grid_models/grid_model_hq_base.h"
#include "ui/grid_models/grid_quote_feed.h"

class GridModelRMBK : public GridModelHQBase {
 public:
  // The kind of the listed codes.
  static constexpr int kListedSectors = 6;
  // The whole-market quote type of every sector.
  static constexpr int32_t kSectorQuotes = 30;
  // The market the rows and the sector answers carry.
  static constexpr int16_t kSectorMarket = 8;

  GridModelRMBK();
  ~GridModelRMBK() override;

  // Columns and rows afresh for |kind|; |codes| names the sectors of kind 6 and is kept for
  // its reloads.
  void SetParam(int kind, const std::vector<std::string>& codes);
  // The rows of the stored kind from the block files, replacing the old ones.
  void BuildBlockRows(const std::vector<std::string>& codes);

  void StartGetData() override;
  void StopGetData() override;
  void RegType2StockSimpleHandleData(const data_center::structs::RegType2StockSimple_ans& ans,
                                     const data_center::structs::RegType2StockSimple_req& req,
                                     const data_center::structs::ResultMsg& result) override;
  void RegType2Block2StockeHandleData(const data_center::structs::RegBlock2Stock_ans& ans,
                                      const data_center::structs::RegBlock2Stock_req& req,
                                      const data_center::structs::ResultMsg& result) override;
  GridCellData CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                               const CodeInfo& info, int column_id) override;
  // The store reloaded its block files.
  void OnBlockFileUpdated(const data_center::structs::ResultMsg& result);

  int kind() const { return kind_; }
  bool registered() const { return feed_.registered(kSectorQuotes); }

  static std::vector<GridColumnDef> SectorColumns();
  // Whether |quote| is of a sector with no trade yet (price, volume and amount all zero).
  static bool Untraded(const Quote& quote);

 private:
  int kind_ = 0;
  std::vector<std::string> codes_;
  platform::ThreadChecker thread_checker_;
  grid_models::FullMarketFeed feed_;
  // Last: it stops before the rest goes.
  ui_data::BlockFilesWatch block_files_{[this](const data_center::structs::ResultMsg& r) { OnBlockFileUpdated(r); }};
};
