// The block models of the tool pages:
//   - GridModelLeadingBlock: the hottest blocks of the web service, each with its leading stock
//     (the member with the largest circulating value when the list was set);
//   - GridModelGGBK: the blocks one stock belongs to, rebuilt when a block file is reloaded.
//
// Thread safety: UI thread only, as the base.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/ui_data/store_notices.h"
#include "shell/ui_data/subscription.h"
#include "ui/grid_models/tool_pages/tool_model_common.h"
#include "webapi/web_records.h"

// The leading stock of a block, as the block's member list names it.
struct BlockLeader {
  short market = 0;
  std::string code;
  std::string name;
};

// Rows are blocks (market 8). The model registers nothing: the page keeps the A-share boards
// and all blocks registered, and the model refreshes on every full-market answer from
// construction to destruction, shown or not.
class GridModelLeadingBlock : public GridModelHQBase {
 public:
  GridModelLeadingBlock();
  ~GridModelLeadingBlock() override;

  GridCellData CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                               const CodeInfo& info, int column_id) override;
  GridSortKey GetSortValue(int row, int column_id) override;

  // Replaces columns, rows, items and leaders; the caller refreshes.
  virtual void SetData(const std::vector<data_web_signal::LeadingBlockItem>& items);

  // The item of the block; a default item when there is none.
  data_web_signal::LeadingBlockItem FindBlockItem(const std::string& block_code) const;
  // False when the block has no leader (no member with a circulating value).
  bool FindBlockLeader(const std::string& block_code, BlockLeader& leader) const;

 private:
  grid_models::SecurityItems<data_web_signal::LeadingBlockItem> m_mapBlockItems;
  std::map<std::string, BlockLeader> m_mapBlockLeaders;
  // Every full-market answer, whichever model registered the types. Last: it stops delivering
  // before the rest goes.
  ui_data::Subscription<data_center::answers::Type2StockSimple> m_fullMarket{
      ui_data::DeliverTo<data_center::answers::Type2StockSimple>(static_cast<GridModelHQBase*>(this),
                                                                 &GridModelHQBase::RegType2StockSimpleHandleData),
      nullptr};
};

// Rows are the blocks of one stock (market 8), fed by the full-market quotes of all blocks
// while shown. A reload of a block list file rebuilds the rows for the same stock.
class GridModelGGBK : public GridModelHQBase {
 public:
  GridModelGGBK();
  ~GridModelGGBK() override;

  // Sets the columns and the stock, and builds the rows.
  void SetStock(short market, const std::wstring& code);
  // The rows from the block files: one per block listing the stock, in the store's order.
  void RefreshBlocks();

  void StartGetData() override;
  void StopGetData() override;
  void RegType2Block2StockeHandleData(const data_center::structs::RegBlock2Stock_ans& ans,
                                      const data_center::structs::RegBlock2Stock_req& req,
                                      const data_center::structs::ResultMsg& result) override;
  GridCellData CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                               const CodeInfo& info, int column_id) override;

  // The store reloaded its block files.
  void OnBlockFilesReloaded(const data_center::structs::ResultMsg& result);

  const grid_models::FullMarketFeed& feed() const { return feed_; }

  // The market status last written to the log by any instance (one value for the process,
  // so that a new model does not repeat what its predecessor wrote); back to 0 for tests.
  static int LoggedMarketStatus();
  static void ResetLoggedMarketStatusForTesting();

 private:
  std::wstring m_strCode;
  short m_nMarket = 1;
  grid_models::FullMarketFeed feed_;
  // Block members while getting data: no registration brings them, so whoever asked for them,
  // their answer refreshes.
  std::optional<ui_data::Subscription<data_center::answers::Block2Stock>> members_;
  // Last: it stops before the rest goes.
  ui_data::BlockFilesWatch block_files_{[this](const data_center::structs::ResultMsg& r) { OnBlockFilesReloaded(r); }};
};
