// GridModelHSHQ: the Shanghai-Shenzhen quote list. It lists every security of a quote category
// (A shares of both or one exchange, a board, B shares, the Beijing list) or the members of one
// block (category 9, keyed by the block code) or the components of one index (category 10,
// keyed by the index's security id in decimal), with the shared quote columns. While shown it
// holds the category's whole-market quote types through a FullMarketFeed, so the rows stay
// live across reconnects and a stop releases only what it registered. A code-table reload
// rebuilds the rows.
//
// With two or more rows multi-selected, a sort gathers the selected rows at the top in sorted
// order and leaves the others below in their previous order.
//
// Thread safety: UI thread only (the hub's answers arrive on the UI thread).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/ui_data/subscription.h"
#include "data_center/structs/answer_records_fwd.h"
#include "ui/grid_models/grid_model_hq_base.h"
#include "platform/threading/thread_checker.h"
#include "ui/grid_models/grid_quote_feed.h"

class GridModelHSHQ : public GridModelHQBase {
 public:
  // Members of the block named by the key; components of the index whose id the key holds.
  static constexpr int kBlockMembers = 9;
  static constexpr int kIndexComponents = 10;

  GridModelHSHQ();
  ~GridModelHSHQ() override;

  // Columns and rows afresh for |category| and |block_code| (a block code for 9, an index id in
  // decimal for 10, unused otherwise). May be called again on a live model; a started model then
  // holds the new category's quote types.
  void SetParam(int category, const std::string& block_code);
  // Makes the next refresh reset the grid, then tells every view that all data changed (0, 0).
  void MarkReloadAndNotify();

  void StartGetData() override;
  void StopGetData() override;
  void RegType2StockSimpleHandleData(const data_center::structs::RegType2StockSimple_ans& ans,
                                     const data_center::structs::RegType2StockSimple_req& req,
                                     const data_center::structs::ResultMsg& result) override;
  void RegType2Block2StockeHandleData(const data_center::structs::RegBlock2Stock_ans& ans,
                                      const data_center::structs::RegBlock2Stock_req& req,
                                      const data_center::structs::ResultMsg& result) override;
  // Slot of the hub's code-table signal: a whole new table (result 0, flag 1) rebuilds the rows.
  void RegCodesHandleData(const data_center::structs::RegCodes_ans& ans, const data_center::structs::RegCodes_req& req,
                          const data_center::structs::ResultMsg& result);
  int Sort(int column, bool ascending, int& current_row, std::vector<int>& multi_selection) override;

  int category() const { return category_; }
  const std::string& block_code() const { return block_code_; }
  // The quote types held: type -> registered on the current connection; empty while stopped.
  std::map<int32_t, bool> Registrations() const;

  // The columns of the quote list, in order, as every model that lists securities with the
  // quote list's figures shows them.
  static std::vector<GridColumnDef> QuoteListColumns();
  // The whole-market quote types of a category (none for an unknown one).
  static std::vector<int32_t> FullMarketTypesOf(int category);
  // Whether a whole-market answer of |market| refreshes a model of |category| (the Beijing
  // list, 6, takes market 3, whose type it holds).
  static bool AcceptsMarket(int category, int market);

 private:
  void BuildRows();

  int category_ = 0;
  std::string block_code_;
  std::unique_ptr<grid_models::FullMarketFeed> feed_;
  platform::ThreadChecker thread_checker_;
  // A new code table, whoever asked for it (the data-file updater announces one too). Last: it
  // stops delivering before the rest goes.
  ui_data::Subscription<data_center::answers::RegCodes> codes_{
      ui_data::DeliverTo<data_center::answers::RegCodes>(this, &GridModelHSHQ::RegCodesHandleData), nullptr};
};
